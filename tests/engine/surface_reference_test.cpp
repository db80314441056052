// The surface against a plain reference, dot by dot: for every atom, every other atom tried as a
// neighbour with the plain overlap test, and every dot tried against every neighbour. Real
// structures and hostile shapes (stacked and far atoms, tiny, huge and negative radii, non-finite
// coordinates) must give the same exposed dots of the same atoms as the grid, the lattice screen
// and the neighbour ordering of nsc_dclm.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/surface.h"
#include "surface_test_support.h"

namespace ke = kelvorn::engine;
using kelvorn::engine::surface_testing::Atoms;
using kelvorn::engine::surface_testing::read_heavy_atoms;
using kelvorn::engine::surface_testing::reference_exposed;

namespace {

using Dot = std::array<double, 3>;

// Dots with a NaN coordinate are only counted; the others are compared as a sorted list.
struct DotSet {
    std::vector<Dot> finite;
    int with_nan = 0;
    void add(const Dot& dot)
    {
        if (std::isnan(dot[0]) || std::isnan(dot[1]) || std::isnan(dot[2])) ++with_nan;
        else finite.push_back(dot);
    }
    void sort() { std::sort(finite.begin(), finite.end()); }
};

void expect_same_as_reference(const Atoms& atoms)
{
    ke::UnitSphere sphere;
    ke::SurfaceResult out;
    ASSERT_EQ(ke::nsc_dclm(sphere, atoms.xyz.data(), atoms.radii.data(), atoms.size(), ke::kAreaDotDensity,
                           ke::kSurfaceAtomAreas | ke::kSurfaceDots, out),
              ke::kSurfaceOk);
    const auto exposed = reference_exposed(sphere, atoms);
    ASSERT_EQ(out.atom_areas.size(), exposed.size());
    // Per atom: the count of exposed dots, through the area it gives.
    const double area_per_dot = ke::kFourPi / sphere.n_dot;
    DotSet expected, found;
    for (int i = 0; i < atoms.size(); ++i) {
        const double ri = atoms.radii[i];
        const double area = ri * ri * area_per_dot * double(exposed[i].size());
        if (std::isnan(area)) EXPECT_TRUE(std::isnan(out.atom_areas[i])) << "atom " << i;
        else EXPECT_EQ(out.atom_areas[i], area) << "atom " << i << ": " << exposed[i].size() << " dots exposed";
        for (int d : exposed[i]) {
            Dot dot;
            for (int a = 0; a < 3; ++a) dot[a] = atoms.xyz[3 * i + a] + ri * sphere.dots[3 * d + a];
            expected.add(dot);
        }
    }
    // Which dots: the exposed dots themselves, as positions on their atom's sphere.
    ASSERT_EQ(out.dots.size(), 3 * std::size_t(out.n_dots));
    for (int d = 0; d < out.n_dots; ++d) found.add({out.dots[3 * d], out.dots[3 * d + 1], out.dots[3 * d + 2]});
    expected.sort();
    found.sort();
    EXPECT_EQ(found.with_nan, expected.with_nan);
    ASSERT_EQ(found.finite.size(), expected.finite.size());
    EXPECT_TRUE(found.finite == expected.finite);
}

}  // namespace

TEST(SurfaceReference, RealStructuresDotByDot)
{
    // Whole small structures, and the first atoms of a larger one (the reference is all-pairs).
    const struct { const char* file; int limit; } table[] = {{"1hel.pdb", 500}, {"2beg_ab.pdb", 1 << 30},
                                                            {"1a0q.pdb", 600}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        const Atoms atoms = read_heavy_atoms(std::string(KELVORN_TEST_DATA) + "/" + row.file, row.limit);
        ASSERT_GT(atoms.size(), 300);
        expect_same_as_reference(atoms);
    }
}

namespace {

// A piece of real structure moved to (x, y, z), with its radii scaled.
void add_piece(Atoms& atoms, const Atoms& from, int first, int count, double x, double y, double z, double scale = 1.0)
{
    for (int i = first; i < first + count; ++i)
        atoms.add(from.xyz[3 * i] - from.xyz[3 * first] + x, from.xyz[3 * i + 1] - from.xyz[3 * first + 1] + y,
                  from.xyz[3 * i + 2] - from.xyz[3 * first + 2] + z, from.radii[i] * scale);
}

}  // namespace

TEST(SurfaceReference, HostileShapesDotByDot)
{
    const Atoms real = read_heavy_atoms(std::string(KELVORN_TEST_DATA) + "/1hel.pdb");
    ASSERT_GT(real.size(), 300);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Atoms atoms;
    };
    std::vector<Case> cases;
    {
        Case c{"stacked atoms: equal, larger and smaller spheres on shared points", {}};
        add_piece(c.atoms, real, 0, 60, 0.0, 0.0, 0.0);
        for (int i = 0; i < 150; ++i) c.atoms.add(real.xyz[3 * (i % 5)], real.xyz[3 * (i % 5) + 1], real.xyz[3 * (i % 5) + 2], 2.8 + 0.3 * (i % 4));
        for (int i = 0; i < 40; ++i) c.atoms.add(50.0, 50.0, 50.0, 3.0);
        c.atoms.add(50.0, 50.0, 50.0, -4.0);  // |rk| > ri on the same centre: buries everything
        c.atoms.add(real.xyz[3 * 7], real.xyz[3 * 7 + 1], real.xyz[3 * 7 + 2], -2.0);
        cases.push_back(c);
    }
    {
        Case c{"far atoms: pieces at exponent coordinates, lone atoms far apart", {}};
        add_piece(c.atoms, real, 0, 50, 1.234e13, -5.0e12, 7.0e11);
        add_piece(c.atoms, real, 100, 50, -3.0e9, 4.0e9, 1.0);
        add_piece(c.atoms, real, 200, 50, 0.0, 0.0, 0.0);
        for (int i = 0; i < 60; ++i) c.atoms.add(1.0e10 * (i - 30), -1.0e12 * (i % 7), 1.0e14 * (i % 3), 3.0);
        for (int i = 0; i < 6; ++i) c.atoms.add(3.0e38, -3.0e38, 1.0e30 * i, 3.0);
        c.atoms.add(-1.0e300, 0.0, 0.0, 3.0);  // a span no cell count from the lower bound holds
        cases.push_back(c);
    }
    {
        Case c{"tiny radii: zero, subnormal squares and small spheres among normal ones", {}};
        add_piece(c.atoms, real, 0, 80, 0.0, 0.0, 0.0);
        add_piece(c.atoms, real, 0, 80, 0.0, 0.0, 0.0, 1e-3);
        for (int i = 0; i < 20; ++i) {
            c.atoms.add(1e-170 * i, 0.0, 1e-171, 1e-170);
            c.atoms.add(real.xyz[3 * i], real.xyz[3 * i + 1] + 1e-200, real.xyz[3 * i + 2], 0.0);
        }
        cases.push_back(c);
    }
    {
        // Squares of these radii and distances underflow to 0, so spheres 1e-165 apart overlap.
        Case c{"only tiny radii, with squares below the double range", {}};
        for (int i = 0; i < 30; ++i) c.atoms.add(1e-166 * i, 3e-166 * (i % 4), 0.0, 1e-170);
        for (int i = 0; i < 10; ++i) c.atoms.add(1e-300 * i, 1.0, 1.0, 1e-305);
        cases.push_back(c);
    }
    {
        Case c{"huge and negative radii: spheres that hold the others, radii whose squares overflow", {}};
        add_piece(c.atoms, real, 0, 60, 0.0, 0.0, 0.0);
        c.atoms.add(5.0, 5.0, 5.0, 1.0e6);
        c.atoms.add(1.0e7, 0.0, 0.0, 1.0e160);
        c.atoms.add(2.0e7, 0.0, 0.0, 1.0e160);
        c.atoms.add(-4.0, 2.0, 1.0, -3.0);
        c.atoms.add(-4.5, 2.0, 1.0, -2.5);
        cases.push_back(c);
    }
    {
        // |ri + rk| reaches beyond twice the largest positive radius: pairs of radius -5 at 8 to
        // 9.9 apart, at offsets that put them two or three cells of the positive radii apart.
        Case c{"negative radii beyond the positive ones", {}};
        add_piece(c.atoms, real, 0, 40, 0.0, 0.0, 0.0);
        for (int i = 0; i < 12; ++i) {
            const double x = 100.0 + 31.7 * i + 0.37 * i * i;
            c.atoms.add(x, 20.0, 20.0, -5.0);
            c.atoms.add(x + 8.0 + 0.16 * i, 20.0, 20.0, -5.0);
        }
        cases.push_back(c);
    }
    {
        Case c{"non-finite coordinates among a real piece", {}};
        add_piece(c.atoms, real, 300, 120, 0.0, 0.0, 0.0);
        for (int i = 0; i < 30; ++i) {
            c.atoms.add(nan, nan, nan, 3.0);
            c.atoms.add(real.xyz[3 * (300 + i)], nan, real.xyz[3 * (300 + i) + 2], 3.0);
            c.atoms.add(inf, real.xyz[3 * (300 + i) + 1], 0.0, 3.0);
            c.atoms.add(-inf, -inf, inf, 2.9);
        }
        c.atoms.add(inf, 0.0, 0.0, 1.0e160);  // infinite position and a radius whose square overflows
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same_as_reference(c.atoms);
    }
}
