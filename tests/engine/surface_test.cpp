#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/surface.h"
#include "surface_test_support.h"

namespace ke = kelvorn::engine;

namespace {

using kelvorn::engine::surface_testing::Atoms;
using kelvorn::engine::surface_testing::read_heavy_atoms;

// The plain test: a dot is exposed when no other sphere holds it, every pair of atoms tried.
std::vector<double> brute_force_areas(const ke::UnitSphere& sphere, const Atoms& atoms)
{
    const auto exposed = ke::surface_testing::reference_exposed(sphere, atoms);
    const double area_per_dot = ke::kFourPi / sphere.n_dot;
    std::vector<double> areas(atoms.size());
    for (int i = 0; i < atoms.size(); ++i)
        areas[i] = atoms.radii[i] * atoms.radii[i] * area_per_dot * double(exposed[i].size());
    return areas;
}

ke::SurfaceResult run_surface(ke::UnitSphere& sphere, const Atoms& atoms, int mode, int density = ke::kAreaDotDensity)
{
    ke::SurfaceResult out;
    EXPECT_EQ(ke::nsc_dclm(sphere, atoms.xyz.data(), atoms.radii.data(), atoms.size(), density, mode, out), 0);
    return out;
}

}  // namespace

TEST(Surface, AtomRadiiCompareWholeNames)
{
    const struct { const char* name; double radius; } table[] = {
        {"O", 1.40}, {"N", 1.65}, {"CA", 1.87}, {"C", 1.76}, {"CB", 1.80}, {"OG", 1.80}, {"NZ", 1.80}, {"", 1.80}};
    for (const auto& row : table) EXPECT_DOUBLE_EQ(ke::atom_radius(row.name), row.radius) << row.name;
}

TEST(Surface, UnitSphereTypesAndDotCounts)
{
    const struct { int density; int type; int dots; } table[] = {
        {600, 10, 642}, {12, 10, 12}, {32, 9, 32}, {100, 9, 122}, {200, 10, 252}, {1, 10, 12}, {0, 10, 12},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.density);
        EXPECT_EQ(ke::unit_sphere_type(row.density), row.type);
        ke::UnitSphere sphere;
        int n = 0;
        ASSERT_EQ(ke::make_unsp(sphere, row.density, -row.type, &n, ke::kUnitSphereLattice), 0);
        EXPECT_EQ(n, row.dots);
        EXPECT_EQ(sphere.n_dot, row.dots);
        EXPECT_EQ(sphere.type, -row.type);
        ASSERT_EQ(sphere.dots.size(), 3u * row.dots);
        // Unit vectors, pairwise distinct, spread evenly enough to average to the centre.
        double sum[3] = {0, 0, 0};
        double closest = 10.0;
        for (int i = 0; i < n; ++i) {
            const double* u = &sphere.dots[3 * i];
            EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1.0, 1e-12);
            for (int a = 0; a < 3; ++a) sum[a] += u[a];
            for (int j = 0; j < i; ++j) {
                const double* w = &sphere.dots[3 * j];
                closest = std::min(closest, std::hypot(u[0] - w[0], u[1] - w[1], u[2] - w[2]));
            }
        }
        for (double s : sum) EXPECT_NEAR(s / n, 0.0, 1e-6);
        // Neighbouring dots of an even subdivision lie at about edge / t; none is a near copy.
        EXPECT_GT(closest, 0.5 * std::sqrt(4.0 * ke::kFourPi / (n * std::sqrt(3.0))) / 2.0);
    }
}

TEST(Surface, LatticeSortKeepsEveryCellTogether)
{
    ke::UnitSphere sphere;
    int n = 0;
    ASSERT_EQ(ke::make_unsp(sphere, 600, -10, &n, 4), 0);
    const int l = 4, l3 = l * l * l;
    ASSERT_EQ(sphere.lattice.size(), 2u * l3 + 1);
    EXPECT_DOUBLE_EQ(sphere.cell_edge, 0.5);
    int covered = 0;
    for (int cell = 0; cell < l3; ++cell) {
        const int count = sphere.lattice[cell], first = sphere.lattice[l3 + cell];
        covered += count;
        for (int d = first; d < first + count; ++d) {
            int idx[3];
            for (int a = 0; a < 3; ++a)
                idx[a] = std::clamp(int(std::floor((sphere.dots[3 * d + a] + 1.0) / 0.5)), 0, l - 1);
            EXPECT_EQ(idx[0] + l * (idx[1] + l * idx[2]), cell) << "dot " << d;
        }
    }
    EXPECT_EQ(covered, n);
    // Cells are laid out with x outermost: the first dots belong to the lowest x slab.
    EXPECT_LT(sphere.dots[0], -0.5);
}

TEST(Surface, RefusedTypeWarnsAndFails)
{
    ke::UnitSphere sphere;
    int n = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ke::make_unsp(sphere, 600, 7, &n, 4), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, -1);
    EXPECT_EQ(err.rfind("\n---> WARNING : line ", 0), 0u) << err;
    EXPECT_NE(err.find("make_unsp: mode +7 not allowed ...!\n\n"), std::string::npos) << err;
}

TEST(Surface, NoAtomsWarnsAndWritesNothing)
{
    ke::UnitSphere sphere;
    ke::SurfaceResult out;
    out.total_area = -5.0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ke::nsc_dclm(sphere, nullptr, nullptr, 0, 600, ke::kSurfaceAtomAreas, out), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nsc_dclm: no surface atoms selected ...!\n\n"), std::string::npos) << err;
    EXPECT_EQ(out.total_area, -5.0);
    EXPECT_TRUE(out.atom_areas.empty());
}

TEST(Surface, AnalyticCases)
{
    ke::UnitSphere sphere;
    const double r_o = 1.40 + ke::kProbeRadius;
    const double full = ke::kFourPi * r_o * r_o;
    {
        SCOPED_TRACE("lone atom: the whole sphere");
        Atoms a;
        a.add(1.0, 2.0, 3.0, r_o);
        const auto out = run_surface(sphere, a, ke::kSurfaceAtomAreas);
        ASSERT_EQ(out.atom_areas.size(), 1u);
        EXPECT_NEAR(out.atom_areas[0], full, 1e-12 * full);
        EXPECT_DOUBLE_EQ(out.total_area, out.atom_areas[0]);
    }
    {
        SCOPED_TRACE("touching spheres bury nothing");
        Atoms a;
        a.add(0.0, 0.0, 0.0, r_o);
        a.add(2.0 * r_o, 0.0, 0.0, r_o);
        const auto out = run_surface(sphere, a, ke::kSurfaceAtomAreas);
        for (double area : out.atom_areas) EXPECT_NEAR(area, full, 1e-12 * full);
    }
    {
        SCOPED_TRACE("an atom inside a larger sphere is buried whole");
        Atoms a;
        a.add(0.0, 0.0, 0.0, 6.0);
        a.add(0.5, -0.3, 0.2, r_o);
        const auto out = run_surface(sphere, a, ke::kSurfaceAtomAreas);
        EXPECT_EQ(out.atom_areas[1], 0.0);
        EXPECT_NEAR(out.atom_areas[0], ke::kFourPi * 36.0, 1e-9);
    }
    {
        SCOPED_TRACE("two overlapping spheres: each loses its cap (a fine sphere of 5292 dots)");
        Atoms a;
        const double d = 3.0;
        a.add(0.0, 0.0, 0.0, r_o);
        a.add(d * 0.48, d * 0.6, d * 0.64, r_o);
        const auto out = run_surface(sphere, a, ke::kSurfaceAtomAreas | ke::kSurfaceVolume, 5000);
        // The cap of height h = r - d / 2 is buried: area 2 pi r h.
        const double expected = full - 2.0 * M_PI * r_o * (r_o - d / 2.0);
        for (double area : out.atom_areas) EXPECT_NEAR(area, expected, 0.005 * expected);
        // Union volume: two spheres less the lens.
        const double lens = M_PI * (4.0 * r_o + d) * (2.0 * r_o - d) * (2.0 * r_o - d) / 12.0;
        const double union_volume = 2.0 * 4.0 / 3.0 * M_PI * r_o * r_o * r_o - lens;
        EXPECT_NEAR(out.volume, union_volume, 0.005 * union_volume);
    }
}

TEST(Surface, ExposedDotsLieOnTheSphereInUnitSphereOrder)
{
    ke::UnitSphere sphere;
    Atoms a;
    a.add(1.0, -1.0, 2.0, 3.0);
    const auto out = run_surface(sphere, a, ke::kSurfaceDots | ke::kSurfaceVolume);
    ASSERT_EQ(out.n_dots, 642);
    ASSERT_EQ(out.dots.size(), 3u * 642);
    for (int d = 0; d < out.n_dots; ++d) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out.dots[3 * d + c], a.xyz[c] + 3.0 * sphere.dots[3 * d + c], 1e-12);
    }
    EXPECT_NEAR(out.volume, 4.0 / 3.0 * M_PI * 27.0, 1e-9);
    EXPECT_TRUE(out.atom_areas.empty()) << "areas were not asked for";
}

TEST(Surface, OddGeometriesMatchThePlainTest)
{
    const double inf = std::numeric_limits<double>::infinity();
    (void)inf;
    struct Case {
        const char* what;
        Atoms atoms;
    };
    std::vector<Case> cases;
    {
        Case c{"all atoms at one x value", {}};
        for (int i = 0; i < 30; ++i) c.atoms.add(5.0, 1.3 * (i % 6), 1.1 * (i / 6), 3.0 + 0.1 * (i % 3));
        cases.push_back(c);
    }
    {
        Case c{"atoms on one line", {}};
        for (int i = 0; i < 40; ++i) c.atoms.add(0.0, 0.0, 1.5 * i, 3.2);
        cases.push_back(c);
    }
    {
        Case c{"clusters an absurd distance apart", {}};
        for (int i = 0; i < 8; ++i) c.atoms.add(1e7 * (i % 2), 1.2 * i, -1e7 * (i / 4), 3.0);
        cases.push_back(c);
    }
    {
        // Equal spheres on one centre bury none of each other's dots; a larger one buries a
        // smaller one whole. A hostile file can stack thousands of atoms like this.
        Case c{"atoms stacked on one point, mixed radii", {}};
        for (int i = 0; i < 60; ++i) c.atoms.add(1.0, 1.0, 1.0, 3.0 + 0.2 * (i % 3));
        c.atoms.add(1.0, 1.0, 3.5, 3.2);
        cases.push_back(c);
    }
    {
        Case c{"a dense random blob", {}};
        unsigned seed = 12345;
        auto next = [&] { seed = seed * 1103515245u + 12345u; return double((seed >> 8) & 0xFFFF) / 65536.0; };
        for (int i = 0; i < 300; ++i) c.atoms.add(20.0 * next(), 20.0 * next(), 20.0 * next(), 2.8 + 0.5 * next());
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ke::UnitSphere sphere;
        const auto out = run_surface(sphere, c.atoms, ke::kSurfaceAtomAreas);
        const auto expected = brute_force_areas(sphere, c.atoms);
        ASSERT_EQ(out.atom_areas.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out.atom_areas[i], expected[i]) << "atom " << i;
    }
}

TEST(Surface, NonFiniteCoordinatesDoNotBreakTheGrid)
{
    Atoms a;
    a.add(std::nan(""), 0.0, 0.0, 3.0);
    a.add(0.0, 0.0, 0.0, 3.0);
    a.add(std::numeric_limits<double>::infinity(), 1.0, 1.0, 3.0);
    a.add(2.0, 0.0, 0.0, 3.0);
    ke::UnitSphere sphere;
    ke::SurfaceResult out;
    EXPECT_EQ(ke::nsc_dclm(sphere, a.xyz.data(), a.radii.data(), a.size(), 600, ke::kSurfaceAtomAreas, out), 0);
    ASSERT_EQ(out.atom_areas.size(), 4u);
    EXPECT_GT(out.atom_areas[1], 0.0);
    EXPECT_LT(out.atom_areas[1], ke::kFourPi * 9.0);
}

namespace {

// The plain definition of the neighbours: every other atom at a finite distance whose sphere
// overlaps, but for a sphere on the same centre and no larger.
std::vector<std::vector<int>> all_pairs_neighbours(const Atoms& atoms)
{
    std::vector<std::vector<int>> out(atoms.size());
    for (int i = 0; i < atoms.size(); ++i)
        for (int k = 0; k < atoms.size(); ++k) {
            if (k == i) continue;
            double d2 = 0.0;
            bool same_centre = true;
            for (int a = 0; a < 3; ++a) {
                const double v = atoms.xyz[3 * k + a] - atoms.xyz[3 * i + a];
                d2 += v * v;
                same_centre = same_centre && v == 0.0;
            }
            const double r = atoms.radii[i] + atoms.radii[k];
            const bool no_larger = std::fabs(atoms.radii[k]) <= atoms.radii[i];
            if (std::isfinite(d2) && r * r >= d2 && !(same_centre && no_larger)) out[i].push_back(k);
        }
    return out;
}

// A small protein-like cluster: a zig-zag chain of 24 atoms about 1.5 apart around a centre.
void add_cluster(Atoms& atoms, double x, double y, double z)
{
    for (int i = 0; i < 24; ++i)
        atoms.add(x + 1.5 * i * 0.6, y + 1.2 * (i % 2) + 0.7 * (i % 3), z + 0.9 * ((i / 4) % 2), 3.0 + 0.1 * (i % 4));
}

}  // namespace

TEST(Surface, GridFindsWhatAllPairsFindOnNonFiniteAndFarAtoms)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double fmax = double(std::numeric_limits<float>::max());
    struct Case {
        const char* what;
        Atoms atoms;
    };
    std::vector<Case> cases;
    {
        Case c{"normal cluster among NaN, infinite and far atoms", {}};
        add_cluster(c.atoms, 0.0, 0.0, 0.0);
        for (int i = 0; i < 20; ++i) {
            c.atoms.add(nan, nan, nan, 3.0);                      // every coordinate NaN
            c.atoms.add(1.0 + 0.1 * i, nan, 0.5, 3.0);            // one coordinate NaN, inside the cluster
            c.atoms.add(inf, 1.0, 1.0, 3.0);                      // infinite, in pairs at one point
            c.atoms.add(-inf, -inf, 2.0 * i, 3.2);
            c.atoms.add(1.234e13 * (i + 1), -4.0e12 * i, 7.0e11, 3.0);  // exponent-text coordinates, apart
        }
        add_cluster(c.atoms, 3.0, 1.0, 0.5);  // overlapping the first cluster
        cases.push_back(c);
    }
    {
        Case c{"clusters far out: overlaps where doubles are still fine, stacks where they are not", {}};
        add_cluster(c.atoms, 1.0e13, -1.0e13, 5.0e12);
        add_cluster(c.atoms, -3.0e9, 2.0, 1.0);
        for (int i = 0; i < 10; ++i) {
            c.atoms.add(0x1p60 + 256.0 * i, 0x1p60, -0x1p60, 3.0);  // one double step apart: no overlap
            c.atoms.add(fmax, -fmax, fmax, 3.0 + 0.1 * i);           // stacked at the float limit
        }
        add_cluster(c.atoms, 5.0, 5.0, 5.0);
        cases.push_back(c);
    }
    {
        Case c{"a span no cell number from the lower bound can hold", {}};
        c.atoms.add(-1.0e300, 0.0, 0.0, 3.0);
        c.atoms.add(1.0e300, 0.0, 0.0, 3.0);
        c.atoms.add(1.0e300, 1.0, 0.0, 3.0);
        add_cluster(c.atoms, 0.0, 0.0, 0.0);
        add_cluster(c.atoms, 1.0e16, 4.0, -2.0);
        for (int i = 0; i < 8; ++i) c.atoms.add(-7.5e200 * i, 3.0e150, 2.0 * i, 2.9);
        c.atoms.add(nan, 0.0, 0.0, 3.0);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto grid = ke::surface_neighbours(c.atoms.xyz.data(), c.atoms.radii.data(), c.atoms.size());
        const auto plain = all_pairs_neighbours(c.atoms);
        ASSERT_EQ(grid.size(), plain.size());
        int pairs = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(grid[i], plain[i]) << "atom " << i;
            pairs += int(plain[i].size());
        }
        EXPECT_GT(pairs, 100) << "the clusters overlap";
        ke::UnitSphere sphere;
        const auto out = run_surface(sphere, c.atoms, ke::kSurfaceAtomAreas);
        const auto expected = brute_force_areas(sphere, c.atoms);
        ASSERT_EQ(out.atom_areas.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out.atom_areas[i], expected[i]) << "atom " << i;
    }
}

TEST(Surface, RealProteinMatchesThePlainTestExactly)
{
    const Atoms atoms = read_heavy_atoms(std::string(KELVORN_TEST_DATA) + "/1hel.pdb");
    ASSERT_GT(atoms.size(), 300);
    ke::UnitSphere sphere;
    const auto out = run_surface(sphere, atoms, ke::kSurfaceAtomAreas);
    const auto expected = brute_force_areas(sphere, atoms);
    double total = 0.0;
    for (int i = 0; i < atoms.size(); ++i) {
        EXPECT_EQ(out.atom_areas[i], expected[i]) << "atom " << i;
        total += expected[i];
    }
    EXPECT_NEAR(out.total_area, total, 1e-9 * total);
    // The same sphere is reused by a second call and gives the same areas.
    const auto again = run_surface(sphere, atoms, ke::kSurfaceAtomAreas);
    EXPECT_EQ(again.atom_areas, out.atom_areas);
}

TEST(Surface, AKeptSphereGivesWhatAFreshOneGives)
{
    // One sphere kept over calls of other densities and other atoms, as an engine keeps it over
    // its runs: it is rebuilt, screen cells included, whenever the density changes.
    const Atoms protein = read_heavy_atoms(std::string(KELVORN_TEST_DATA) + "/1hel.pdb");
    Atoms blob;
    for (int i = 0; i < 40; ++i) blob.add(1.1 * (i % 4), 1.3 * ((i / 4) % 3), 0.9 * (i / 12), 3.0 + 0.05 * i);
    ke::UnitSphere kept;
    const struct { const Atoms* atoms; int density; } calls[] = {
        {&protein, 600}, {&blob, 32}, {&protein, 600}, {&blob, 2000}, {&blob, 600}, {&protein, 12}, {&protein, 600}};
    for (const auto& call : calls) {
        SCOPED_TRACE(call.density);
        ke::UnitSphere fresh;
        const auto expected = run_surface(fresh, *call.atoms, ke::kSurfaceAtomAreas, call.density);
        const auto got = run_surface(kept, *call.atoms, ke::kSurfaceAtomAreas, call.density);
        EXPECT_EQ(kept.n_dot, fresh.n_dot);
        EXPECT_EQ(got.atom_areas, expected.atom_areas);
        EXPECT_EQ(got.total_area, expected.total_area);
    }
}

namespace {

ke::Residue make_residue(const char* name, std::initializer_list<std::pair<const char*, std::array<float, 3>>> atoms)
{
    ke::Residue residue;
    ke::copy_text(residue.name, name);
    for (const auto& [atom, xyz] : atoms) residue.add_atom(atom, xyz.data());
    return residue;
}

}  // namespace

TEST(Surface, ResidueAreasSkipHydrogensAndInvalidChains)
{
    ke::ChainList chains;
    chains.push_back(ke::new_chain());
    chains.push_back(ke::new_chain());
    ke::Chain& valid = *chains[0];
    ke::Chain& rejected = *chains[1];
    rejected.valid = 0;
    valid.residues.push_back(make_residue("GLY", {{"N", {0, 0, 0}}, {"H", {0.5f, 0.5f, 0}}, {"CA", {1.4f, 0, 0}}}));
    valid.residues.push_back(make_residue("HOH", {{"1HB", {30, 0, 0}}, {"HA", {30, 1, 0}}}));
    valid.residues.push_back(make_residue("ALA", {{"O", {60, 0, 0}}, {"2HB", {60.2f, 0, 0}}}));
    rejected.residues.push_back(make_residue("ALA", {{"O", {0.3f, 0, 0}}}));
    rejected.residues[0].props.area = 7.5f;

    ke::compute_residue_area(chains);

    // The two bonded heavy atoms of the first residue, with no hydrogen and no atom of the rejected
    // chain among their neighbours.
    ke::Residue alone = make_residue("GLY", {{"N", {0, 0, 0}}, {"CA", {1.4f, 0, 0}}});
    ke::ChainList reference;
    reference.push_back(ke::new_chain());
    reference[0]->residues.push_back(alone);
    ke::compute_residue_area(reference);
    EXPECT_EQ(valid.residues[0].props.area, reference[0]->residues[0].props.area);
    EXPECT_GT(valid.residues[0].props.area, 0.0f);
    EXPECT_EQ(valid.residues[1].props.area, 0.0f) << "a residue of hydrogens only";
    EXPECT_FLOAT_EQ(valid.residues[2].props.area, float(ke::kFourPi * 2.8 * 2.8)) << "a lone oxygen";
    EXPECT_EQ(rejected.residues[0].props.area, 7.5f);
}

TEST(Surface, NoHeavyAtomGivesZeroAreas)
{
    ke::ChainList chains;
    chains.push_back(ke::new_chain());
    chains[0]->residues.push_back(make_residue("GLY", {{"H", {0, 0, 0}}}));
    chains[0]->residues[0].props.area = 3.0f;
    testing::internal::CaptureStderr();
    ke::compute_residue_area(chains);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nsc_dclm: no surface atoms selected"), std::string::npos);
    EXPECT_EQ(chains[0]->residues[0].props.area, 0.0f);
}
