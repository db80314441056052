/*
 * Checks the atom grid against a brute-force search over a table of point sets, from an empty one
 * to coordinates near the double limit. Each case builds one grid, walks its cells to check that
 * they partition the finite atoms, then gathers a list of boxes from that same grid. The
 * comparison is one-sided: a gather may return atoms somewhat outside the box, but it may not miss
 * one inside, repeat one, or return one that is not finite or lies too far away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/atom_grid.h"

namespace ke = kelvorn::engine;

namespace {

// Coordinates lie flat, three per atom; a single NaN or infinity among them rules the atom out.
bool finite_atom(const std::vector<double>& xyz, int i)
{
    return std::isfinite(xyz[3 * i]) && std::isfinite(xyz[3 * i + 1]) && std::isfinite(xyz[3 * i + 2]);
}

// Closed on both ends, so an atom exactly on a face counts as inside. Nothing requires lo <= hi:
// inverted and NaN bounds are used on purpose and hold no atom.
struct Box {
    double lo[3], hi[3];
};

// A box of half width `reach` about a point.
Box box_about(const double* p, double reach)
{
    return {{p[0] - reach, p[1] - reach, p[2] - reach}, {p[0] + reach, p[1] + reach, p[2] + reach}};
}

// The all-pairs answer: every atom with finite coordinates inside the box.
std::vector<int> atoms_inside(const std::vector<double>& xyz, const Box& box)
{
    std::vector<int> out;
    for (int i = 0; i < int(xyz.size() / 3); ++i) {
        // The box alone cannot decide this: with bounds of -inf and inf an atom at infinity would
        // pass the comparisons.
        bool inside = finite_atom(xyz, i);
        for (int a = 0; a < 3; ++a) inside = inside && box.lo[a] <= xyz[3 * i + a] && xyz[3 * i + a] <= box.hi[a];
        if (inside) out.push_back(i);
    }
    return out;
}

}  // namespace

TEST(AtomGrid, GathersWhatTheAllPairsSearchFinds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double fmax = double(std::numeric_limits<float>::max());
    struct Case {
        const char* what;
        double edge, reach;  // cell edge; half width of the box about each atom
        std::vector<double> xyz;
        std::vector<Box> boxes = {};  // more boxes to try
    };
    using Points = std::vector<double>;
    auto add = [](Points& v, double x, double y, double z) { v.insert(v.end(), {x, y, z}); };
    const Case cases[] = {
        {"no atom", 2.0, 2.0, {}, {{{-1, -1, -1}, {1, 1, 1}}}},
        {"one atom", 2.0, 2.0, {1.5, -2.0, 7.25}, {{{1.5, -2.0, 7.25}, {1.5, -2.0, 7.25}}, {{3.6, -2, 7}, {9, 9, 9}}}},
        {"only atoms that are not finite", 2.0, 2.0, {nan, 0, 0, inf, 1, 1, 0, -inf, 0, nan, nan, nan},
         {{{-inf, -inf, -inf}, {inf, inf, inf}}}},
        {"atoms on the cell borders and pairs exactly one reach apart", 2.0, 2.0,
         [&] {
             Points v;
             for (int i = 0; i <= 5; ++i)
                 for (int j = 0; j <= 2; ++j) add(v, 2.0 * i, 2.0 * j, -2.0 * (i % 2));
             // 0x1p-50 is the spacing of doubles from 4 up to 8, so this is the very next value
             // above the cell border; below 4 the spacing is half that, so the following atom sits
             // two steps under it.
             add(v, 4.0 + 0x1p-50, 2.0, 0.0);
             add(v, 4.0 - 0x1p-50, 2.0, 0.0);
             return v;
         }()},
        {"atoms on one point and on one plane", 3.0, 3.0,
         [&] {
             Points v;
             for (int i = 0; i < 12; ++i) add(v, 1.25, -3.5, 2.0);
             for (int i = 0; i < 12; ++i) add(v, 1.25, 0.5 * i, -0.75 * i);
             return v;
         }()},
        {"a small box over many cells, a large one over few", 1.0, 2.5,
         [&] {
             Points v;
             // The fixed seed and the defined wraparound of unsigned arithmetic make the sequence
             // repeatable; next() keeps 16 bits, giving values in [0, 1).
             unsigned seed = 2024;
             auto next = [&] {
                 seed = seed * 1103515245u + 12345u;
                 return double((seed >> 8) & 0xFFFF) / 65536.0;
             };
             for (int i = 0; i < 200; ++i) add(v, 12.0 * next(), 12.0 * next(), 12.0 * next());
             return v;
         }(),
         {{{3, 3, 3}, {3.5, 3.5, 3.5}}, {{-1, 2, 2}, {20, 6, 4}}, {{5, 5, 5}, {4, 6, 6}}}},
        {"far outliers, some past the span a lower bound can number", 2.0, 2.0,
         [&] {
             Points v;
             for (int i = 0; i < 20; ++i) add(v, 0.9 * (i % 5), 1.1 * (i / 5), 0.3 * i);
             for (const double far : {1e12, -1e13, 3e15, 1e200, -1e300, 1.7e308})
                 for (int k = 0; k < 3; ++k) add(v, far + k, -2.0 * k, far / 2.0);
             // One double above the atoms at 1e200. Those three share their x, since adding k = 1
             // or 2 is lost at that size, and differ only in y.
             add(v, std::nextafter(1e200, inf), 0.0, 5e199);
             return v;
         }(),
         {{{1e12 - 1, -5, 0}, {1e12 + 1, 1, 1e12}}}},
        {"non-finite atoms among finite ones", 2.0, 2.0,
         [&] {
             Points v;
             for (int i = 0; i < 30; ++i) {
                 add(v, 0.7 * (i % 4), 0.8 * (i / 4), 0.5 * (i % 3));
                 // One bad coordinate per atom, on a rotating axis: NaN in x for i = 0, inf in y
                 // for i = 1, -inf in z for i = 2.
                 add(v, i % 3 == 0 ? nan : 1.0, i % 3 == 1 ? inf : 1.0, i % 3 == 2 ? -inf : 1.0);
             }
             return v;
         }()},
        {"coordinates at the float limit, as acceptors can have them", 6.875, 6.875,
         [&] {
             Points v;
             for (int i = 0; i < 6; ++i) {
                 add(v, fmax, -fmax, fmax);
                 // The neighbouring float is about 2e31 away, many cells off, whereas adding the
                 // reach of 6.875 to fmax is lost in double rounding, so the boxes about these
                 // atoms shrink to a point on those axes.
                 add(v, double(std::nextafter(float(fmax), 0.0f)), -fmax, fmax);
                 add(v, 1.0e33, 3.0 * i, 0.0);
                 add(v, 2.0 * i, 1.5, -1.0);
             }
             return v;
         }()},
        {"an infinite edge: one cell", inf, inf, {0, 0, 0, 1e300, -5, 3, -1e300, 2, 2}},
        {"tiny cells and coordinates near the double limit", 1e-100, 3e-100,
         {0, 0, 0, 2e-100, 0, 0, 1.7e308, 1e-100, 0, -1.7e308, -1e-100, 1e300, std::nextafter(1.7e308, 0.0), 0, 0}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = int(c.xyz.size() / 3);
        const ke::AtomGrid grid(c.xyz.data(), n, c.edge);

        // Every atom with finite coordinates in exactly one cell, later input atoms first, the
        // cell's bounds those of its atoms; the others in none.
        std::vector<int> cell_of(n, -1);
        for (int cell = 0; cell < grid.cell_count(); ++cell) {
            // Empty cells are not allowed in the numbering.
            ASSERT_LT(grid.cell_begin(cell), grid.cell_end(cell));
            for (int p = grid.cell_begin(cell); p < grid.cell_end(cell); ++p) {
                const int i = grid.placed(p);
                ASSERT_TRUE(i >= 0 && i < n);
                EXPECT_EQ(cell_of[i], -1) << "atom " << i << " placed twice";
                cell_of[i] = cell;
                // Input indices strictly fall within a cell: atoms 2, 7 and 9 must come out as 9,
                // 7, 2.
                if (p > grid.cell_begin(cell)) {
                    EXPECT_LT(i, grid.placed(p - 1));
                }
                for (int a = 0; a < 3; ++a) {
                    EXPECT_LE(grid.cell_low(cell)[a], c.xyz[3 * i + a]);
                    EXPECT_GE(grid.cell_high(cell)[a], c.xyz[3 * i + a]);
                }
            }
        }
        // Compares two truth values, so it fails both for a finite atom left out and for a
        // non-finite one placed.
        for (int i = 0; i < n; ++i) EXPECT_EQ(cell_of[i] >= 0, finite_atom(c.xyz, i)) << "atom " << i;

        std::vector<Box> boxes = c.boxes;
        // Each such box contains at least its own atom, so an empty result is an error here. An
        // infinite reach makes it the whole space.
        for (int i = 0; i < n; ++i)
            if (finite_atom(c.xyz, i)) boxes.push_back(box_about(&c.xyz[3 * i], c.reach));
        boxes.push_back({{1, 1, 1}, {0, 2, 2}});      // lo above hi on x
        // The distance check below is false for any atom when a bound is NaN, so this box must
        // gather nothing at all.
        boxes.push_back({{nan, 0, 0}, {1, 1, 1}});    // a NaN bound
        // Reused without clearing, so gather has to replace the previous contents rather than
        // append to them.
        std::vector<int> gathered;
        for (const Box& box : boxes) {
            const std::string where = "box " + std::to_string(&box - boxes.data());
            grid.gather(box.lo, box.hi, gathered);
            // The order of the gathered atoms is not checked; both the duplicate search and the
            // binary search need a sorted copy.
            std::vector<int> sorted = gathered;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << where << ": an atom twice";
            for (int k : atoms_inside(c.xyz, box))
                EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), k)) << where << ": atom " << k << " missed";
            // Nothing gathered lies farther from the box than a cell and the rounding of its
            // coordinates.
            for (int k : gathered) {
                ASSERT_TRUE(k >= 0 && k < n && finite_atom(c.xyz, k)) << where << ": atom " << k;
                for (int a = 0; a < 3; ++a) {
                    const double x = c.xyz[3 * k + a];
                    // With a cell edge of 2 the slack is just over 3, so for the box starting at x
                    // = 3.6 the atom at 1.5 may be returned but need not be. The second term grows
                    // with the coordinate and dominates for the far outliers, where rounding
                    // exceeds a whole cell.
                    const double slack = 1.5 * grid.cell_edge(a) + std::fabs(x) * 0x1p-50;
                    EXPECT_TRUE(box.lo[a] - slack <= x && x <= box.hi[a] + slack) << where << ": atom " << k << " far";
                }
            }
        }
    }
}
