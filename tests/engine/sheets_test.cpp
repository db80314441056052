#include <gtest/gtest.h>

#include <string>

#include "assignment_support.h"
#include "engine/ladders.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing;

TEST(Ladders, BulgeGapsOfBothKinds)
{
    struct Case {
        bool parallel;
        int p[8];
        char c[4];
        int result, min_gap, max_gap;
    };
    const Case cases[] = {
        // Antiparallel: neighbours one residue on (gaps 1 and 1).
        {false, {11, 10, 29, 28, 10, 29, 11, 28}, {'A', 'A', 'A', 'A'}, 1, 1, 1},
        // Gaps of 3 and 3: one must be at most 2.
        {false, {13, 12, 23, 22, 10, 24, 14, 20}, {'A', 'A', 'A', 'A'}, 0, 0, 0},
        // A gap of 2 on one strand and 5 on the other is a bulge.
        {false, {11, 11, 24, 21, 10, 25, 12, 20}, {'A', 'A', 'A', 'A'}, 1, 2, 5},
        // Residues of different chains never link.
        {false, {11, 10, 29, 28, 10, 29, 11, 28}, {'A', 'B', 'A', 'A'}, 0, 0, 0},
        // Wrong order on the first strand.
        {false, {11, 10, 29, 28, 10, 29, 9, 28}, {'A', 'A', 'A', 'A'}, 0, 0, 0},
        // Parallel, both strands running up.
        {true, {11, 10, 20, 21, 10, 20, 11, 21}, {'A', 'A', 'B', 'B'}, 1, 1, 1},
        // Parallel, both running down.
        {true, {10, 11, 21, 20, 11, 21, 10, 20}, {'A', 'A', 'B', 'B'}, 1, 1, 1},
        // Parallel strands running against each other.
        {true, {11, 10, 21, 20, 10, 20, 11, 21}, {'A', 'A', 'B', 'B'}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int mn = 0, mx = 0;
        const auto test = c.parallel ? parallel_bulge_gaps : antiparallel_bulge_gaps;
        const int r = test(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], c.c[0], c.c[1], c.c[2],
                           c.c[3], mn, mx);
        EXPECT_EQ(r, c.result) << "case " << &c - cases;
        if (r) {
            EXPECT_EQ(mn, c.min_gap) << "case " << &c - cases;
            EXPECT_EQ(mx, c.max_gap) << "case " << &c - cases;
        }
    }
}

TEST(Ladders, LinkTestsAsWritten)
{
    struct Case {
        int q[6];
        int anti, par;
    };
    const Case cases[] = {
        {{5, 5, 3, 4, 4, 3}, 1, 1},   // q3 = q6 and q4 = q5
        {{2, 9, 3, 4, 9, 5}, 1, 0},   // q3 < q6 and q1 <= q3; parallel also needs q2 <= q4
        {{4, 9, 3, 9, 9, 5}, 0, 0},   // q3 < q6 but q1 > q3; q4 = q5
        {{9, 1, 8, 2, 3, 5}, 1, 0},   // q3 > q6, q1 >= q3; parallel needs q4 >= q5 too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(antiparallel_link_allowed(c.q[0], c.q[1], c.q[2], c.q[3], c.q[4], c.q[5]), c.anti)
            << "case " << &c - cases;
        EXPECT_EQ(parallel_link_allowed(c.q[0], c.q[1], c.q[2], c.q[3], c.q[4], c.q[5]), c.par)
            << "case " << &c - cases;
    }
    // second_neighbour_compatible: the s4 <= s8 test of its third branch is as the rule has it.
    EXPECT_EQ(second_neighbour_compatible(0, 0, 1, 2, 5, 0, 0, 3), 1);   // s8 < s5, s3 <= s5, s4 <= s8
    EXPECT_EQ(second_neighbour_compatible(0, 0, 1, 4, 5, 0, 0, 3), 0);   // s4 > s8
    EXPECT_EQ(second_neighbour_compatible(-1, 0, 9, 9, 5, 7, 7, 5), 1);  // equal ends, no first link
    EXPECT_EQ(second_neighbour_compatible(1, 9, 2, 9, 5, 7, 7, 5), 0);   // equal ends, on the first's side
    EXPECT_EQ(second_neighbour_compatible(9, 1, 2, 9, 5, 7, 7, 5), 1);
}

namespace {

// Bridge patterns with made-up bonds in one chain: pattern k joins residue d1 to a1 and d2 to a2.
struct PatternFixture {
    ChainList chains;
    std::vector<std::unique_ptr<HBondDonor>> donors;
    std::vector<std::unique_ptr<HBondAcceptor>> acceptors;
    std::vector<std::unique_ptr<HBond>> bonds;
    PatternList patterns;

    PatternFixture(int residues)
    {
        Chain& c = add_chain(chains, 'A');
        for (int k = 0; k < residues; ++k)
            add_residue(c, "ALA");
    }
    HBond* bond(int d, int a)
    {
        auto dn = std::make_unique<HBondDonor>();
        dn->chain = chains[0].get();
        dn->residue = d;
        auto ac = std::make_unique<HBondAcceptor>();
        ac->chain = chains[0].get();
        ac->residue = a;
        auto b = std::make_unique<HBond>();
        b->donor = dn.get();
        b->acceptor = ac.get();
        donors.push_back(std::move(dn));
        acceptors.push_back(std::move(ac));
        bonds.push_back(std::move(b));
        return bonds.back().get();
    }
    BridgePattern* add(const char* name, int d1, int a1, int d2, int a2)
    {
        auto p = std::make_unique<BridgePattern>();
        p->first_bond = bond(d1, a1);
        p->second_bond = bond(d2, a2);
        copy_text(p->name, name);
        patterns.push_back(std::move(p));
        return patterns.back().get();
    }
};

}  // namespace

TEST(Ladders, AWalkRoundARingOfLinksStopsAndSaysSo)
{
    PatternFixture f(40);
    BridgePattern* s = f.add("1331", 2, 30, 30, 2);
    BridgePattern* x = f.add("1331", 4, 28, 28, 4);
    BridgePattern* y = f.add("1331", 6, 26, 26, 6);
    BridgePattern* z = f.add("1331", 8, 24, 24, 8);
    // S leads into a ring X - Y - Z - X in which every pattern links back to both of its neighbours.
    s->neighbour1 = x;
    x->neighbour1 = y, x->neighbour2 = z;
    y->neighbour1 = x, y->neighbour2 = z;
    z->neighbour1 = y, z->neighbour2 = x;
    std::string bi(40, 'C'), bj(40, 'C');
    EngineOptions options;
    for (const bool antiparallel : {true, false}) {
        PatternFixture g(40);
        PatternList& list = antiparallel ? f.patterns : g.patterns;
        if (!antiparallel) {
            BridgePattern* s2 = g.add("3123", 2, 20, 22, 2);
            BridgePattern* x2 = g.add("3123", 4, 22, 24, 4);
            BridgePattern* y2 = g.add("3123", 6, 24, 26, 6);
            BridgePattern* z2 = g.add("3123", 8, 26, 28, 8);
            s2->neighbour1 = x2;
            x2->neighbour1 = y2, x2->neighbour2 = z2;
            y2->neighbour1 = x2, y2->neighbour2 = z2;
            z2->neighbour1 = y2, z2->neighbour2 = x2;
        }
        const ChainList& chains = antiparallel ? f.chains : g.chains;
        ::testing::internal::CaptureStdout();
        if (antiparallel)
            fill_antiparallel_ladders(bi, bj, chains, 0, 0, list, static_cast<int>(list.size()), options);
        else
            fill_parallel_ladders(bi, bj, chains, 0, 0, list, static_cast<int>(list.size()), options);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(antiparallel ? "Cycle Antitest.pdbA i = 0 \n" : "Cycle Paratest.pdbA i = 0 \n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(list[0]->neighbour1, nullptr);  // the start pattern's links are used up
    }
}

TEST(Ladders, NestedAntiparallelPatternIsDropped)
{
    PatternFixture f(40);
    f.add("3124", 20, 5, 7, 18);   // I: residues 5..7 against 18..20
    f.add("1331", 6, 19, 19, 6);   // J: a two-residue pattern inside I
    f.add("1331", 2, 30, 30, 2);   // outside
    drop_nested_antiparallel(f.patterns, 3);
    EXPECT_EQ(f.patterns[0]->exists, 1);
    EXPECT_EQ(f.patterns[1]->exists, 0);
    EXPECT_EQ(f.patterns[2]->exists, 1);
}

TEST(Sheets, LoneBridgesMarkTheirResidues)
{
    struct Case {
        const char* name;
        int d1, a1, d2, a2;
        int first, second;  // marked residues
        char letter;
    };
    const Case cases[] = {
        {"1331", 5, 20, 20, 5, 5, 20, 'B'},  // a, b
        {"3124", 20, 5, 7, 18, 19, 6, 'B'},  // b-1, a+1
        {"3123", 20, 5, 7, 20, 20, 6, 'B'},  // b, a+1
        {"1341", 5, 20, 22, 5, 5, 21, 'B'},  // a, b+1
        {"13B1", 5, 20, 19, 5, 5, 20, 'B'},  // a, b
        {"133A", 5, 20, 20, 6, 6, 20, 'b'},  // a+1, b
    };
    for (const Case& c : cases) {
        PatternFixture f(40);
        f.add(c.name, c.d1, c.a1, c.d2, c.a2);
        std::string bi(40, 'C'), bj(40, 'C');
        mark_bridges(bi, bj, f.chains, 0, 0, f.patterns, 1);
        std::string expected(40, 'C');
        for (int k : {c.first, c.second})
            expected[k] = c.letter;
        std::string both = bi;
        for (int k = 0; k < 40; ++k)
            if (bj[k] != 'C')
                both[k] = bj[k];
        EXPECT_EQ(both, expected) << c.name;
    }
}
