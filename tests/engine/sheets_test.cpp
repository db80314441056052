#include <gtest/gtest.h>

#include <array>
#include <random>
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

// Bridge patterns with made-up bonds in one chain (or between chains A and B): pattern k joins
// residue d1 to a1 and d2 to a2.
struct PatternFixture {
    ChainList chains;
    std::vector<std::unique_ptr<HBondDonor>> donors;
    std::vector<std::unique_ptr<HBondAcceptor>> acceptors;
    std::vector<std::unique_ptr<HBond>> bonds;
    PatternList patterns;

    PatternFixture(int residues, int chain_count = 1)
    {
        for (int n = 0; n < chain_count; ++n) {
            Chain& c = add_chain(chains, static_cast<char>('A' + n));
            for (int k = 0; k < residues; ++k)
                add_residue(c, "ALA");
        }
    }
    HBond* bond(int d, int a, int donor_chain = 0, int acceptor_chain = 0)
    {
        auto dn = std::make_unique<HBondDonor>();
        dn->chain = chains[static_cast<std::size_t>(donor_chain)].get();
        dn->residue = d;
        auto ac = std::make_unique<HBondAcceptor>();
        ac->chain = chains[static_cast<std::size_t>(acceptor_chain)].get();
        ac->residue = a;
        auto b = std::make_unique<HBond>();
        b->donor = dn.get();
        b->acceptor = ac.get();
        donors.push_back(std::move(dn));
        acceptors.push_back(std::move(ac));
        bonds.push_back(std::move(b));
        return bonds.back().get();
    }
    // d1 and a2 in chain c1, a1 and d2 in chain c2.
    BridgePattern* add(const char* name, int d1, int a1, int d2, int a2, int c1 = 0, int c2 = 0)
    {
        auto p = std::make_unique<BridgePattern>();
        p->first_bond = bond(d1, a1, c1, c2);
        p->second_bond = bond(d2, a2, c2, c1);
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

TEST(Ladders, LinkingUsesTheFirstTableAsWritten)
{
    // Made-up antiparallel patterns in one chain; pattern 0 is linked. Each case turns on a cell of
    // the first table that breaks the pattern of its neighbours: the link-allowed arguments of rows
    // 6, 7 and 8 and the stored pair J1D, J2D of row 8 (which the second neighbour's test reads).
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> patterns;  // d1, a1, d2, a2
        int neighbour1, neighbour2;                // indices, -1 for none
    };
    const Case cases[] = {
        {"row 6 allows J1A J1D", {{24, 17, 17, 11}, {25, 16, 7, 25}}, 1, -1},
        {"row 7 allows J2D J2A", {{21, 14, 18, 7}, {25, 10, 14, 25}}, 1, -1},
        {"row 8 allows J2A J2D", {{15, 14, 16, 5}, {10, 19, 16, 14}}, 1, -1},
        {"row 8 stores J1D J2D", {{10, 20, 20, 10}, {20, 11, 10, 20}, {9, 21, 21, 9}}, 1, -1},
    };
    for (const Case& c : cases) {
        PatternFixture f(40);
        for (const auto& p : c.patterns)
            f.add("1331", p[0], p[1], p[2], p[3]);
        link_antiparallel_patterns(f.patterns, static_cast<int>(f.patterns.size()));
        auto index = [&](const BridgePattern* q) {
            for (std::size_t k = 0; k < f.patterns.size(); ++k)
                if (f.patterns[k].get() == q)
                    return static_cast<int>(k);
            return -1;
        };
        EXPECT_EQ(index(f.patterns[0]->neighbour1), c.neighbour1) << c.what;
        EXPECT_EQ(index(f.patterns[0]->neighbour2), c.neighbour2) << c.what;
    }
}

TEST(Ladders, IndexedSearchGivesThePlainLoopsFlagsLinksAndLetters)
{
    // Random lists of ladders (runs of the kind's patterns with the odd bulge) and stray patterns,
    // in one chain and between two, crowded into 60 residues so that patterns meet, nest and chain
    // in many ways. Each list goes through the whole ladder stage twice, with the index and with the
    // plain loops: exists flags, links, the -i listing, every printed line and the letters agree.
    constexpr int kResidues = 60;
    for (const bool antiparallel : {true, false})
        for (const int chain_count : {1, 2})
            for (unsigned seed = 1; seed <= 40; ++seed) {
                std::mt19937 random(seed * 7919u + (antiparallel ? 1u : 0u) + 2u * static_cast<unsigned>(chain_count));
                auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
                const int c2 = chain_count - 1;
                std::vector<std::array<int, 7>> made;  // kind, d1, a1, d2, a2, c1, c2
                auto add = [&](int kind, int a, int b, bool swap) {
                    // a in the first chain, b in the second; the kinds of the pattern search.
                    static constexpr std::array<int, 4> kShapes[6] = {
                        {0, 1, 1, 0}, {1, 0, 2, 3}, {0, 1, 4, 0}, {0, 1, 1, 2},  // 1331 3124 13B1 133A
                        {1, 0, 2, 1}, {0, 1, 5, 0}};                             // 3123 1341
                    const int value[6] = {a, b, a + 2, b - 2, b - 1, b + 2};
                    const std::array<int, 4>& shape = kShapes[kind];
                    std::array<int, 7> p{kind, value[shape[0]], value[shape[1]], value[shape[2]], value[shape[3]],
                                         0, c2};
                    if (kind == 1 || kind == 4 || swap)
                        std::swap(p[5], p[6]);
                    made.push_back(p);
                };
                const int kinds_low = antiparallel ? 0 : 4, kinds_high = antiparallel ? 3 : 5;
                for (int ladder = pick(1, 4); ladder > 0; --ladder) {
                    int a = pick(0, kResidues - 1), b = pick(0, kResidues - 1);
                    for (int step = pick(1, 8); step > 0; --step) {
                        add(pick(kinds_low, kinds_high), a, b, false);
                        const int bulge = pick(0, 5) == 0 ? pick(1, 4) : 0;
                        a += 1 + bulge;
                        b += antiparallel ? -1 - pick(0, 1) * bulge : 1 + pick(0, 1) * bulge;
                    }
                }
                for (int stray = pick(0, 12); stray > 0; --stray)
                    add(pick(kinds_low, kinds_high), pick(0, kResidues - 1), pick(0, kResidues - 1), pick(0, 3) == 0);
                // Patterns of no shape the search makes, their four residues close together and
                // their chains at random: they reach the far corners of the bulge and nesting rules.
                for (int odd = pick(0, 30); odd > 0; --odd) {
                    const int centre = pick(0, kResidues - 1);
                    auto near = [&] { return centre + pick(-6, 6); };
                    made.push_back({pick(kinds_low, kinds_high), near(), near(), near(), near(), pick(0, c2),
                                    pick(0, c2)});
                    if (pick(0, 3) == 0)  // two-residue
                        made.back()[4] = made.back()[1], made.back()[3] = made.back()[2];
                }
                if (pick(0, 1))
                    std::shuffle(made.begin(), made.end(), random);

                auto run = [&](PatternSearch search) {
                    PatternFixture f(kResidues, chain_count);
                    static constexpr const char* kNames[6] = {"1331", "3124", "13B1", "133A", "3123", "1341"};
                    for (const auto& p : made)
                        f.add(kNames[p[0]], p[1], p[2], p[3], p[4], p[5], p[6]);
                    const int count = static_cast<int>(f.patterns.size());
                    std::string trace;
                    auto index = [&](const BridgePattern* q) {
                        for (int k = 0; k < count; ++k)
                            if (f.patterns[static_cast<std::size_t>(k)].get() == q)
                                return k;
                        return -1;
                    };
                    if (antiparallel) {
                        drop_nested_antiparallel(f.patterns, count, search);
                        link_antiparallel_patterns(f.patterns, count, search);
                    } else {
                        drop_nested_parallel(f.patterns, count, search);
                        link_parallel_patterns(f.patterns, count, search);
                    }
                    for (const auto& p : f.patterns)
                        trace += std::to_string(p->exists) + ":" + std::to_string(index(p->neighbour1)) + ","
                                 + std::to_string(index(p->neighbour2)) + " ";
                    EngineOptions options;
                    options.detailed_info = 1;
                    std::string bi(kResidues, 'C'), bj(kResidues, 'C');
                    ::testing::internal::CaptureStdout();
                    list_bridge_patterns(console_messages(), f.patterns, count, f.chains, 0, c2);
                    if (antiparallel)
                        fill_antiparallel_ladders(bi, bj, f.chains, 0, c2, f.patterns, count, options, search);
                    else
                        fill_parallel_ladders(bi, bj, f.chains, 0, c2, f.patterns, count, options, search);
                    mark_bridges(bi, bj, f.chains, 0, c2, f.patterns, count);
                    trace += "\n" + ::testing::internal::GetCapturedStdout() + bi + "\n" + bj;
                    return trace;
                };
                const std::string plain = run(PatternSearch::kAllPairs);
                const std::string indexed = run(PatternSearch::kIndexed);
                EXPECT_EQ(indexed, plain) << (antiparallel ? "antiparallel" : "parallel") << ", chains "
                                          << chain_count << ", seed " << seed;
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

TEST(Ladders, LadderEndsStayWhereATwoResiduePatternClosesThem)
{
    // Strand 1 from x1 = 2 to x3, strand 2 from y1 = 25 to y3 = 30; x2, x4, y2, y4 are the end
    // patterns' other residues. An open end is pulled in by one where its pattern spans two residues.
    struct Case {
        const char* what;
        bool near_pattern, far_pattern;  // two-residue patterns joining 2 and 30, and 25 and 7
        int x2, x3, x4, y2, y4;
        int result, start1, end1, start2, end2;
        bool reversed = false;  // the near pattern's first bond runs from 30 to 2
    };
    const Case cases[] = {
        {"near end closed, far end open", true, false, 2, 7, 5, 27, 30, 1, 2, 6, 26, 30},
        {"both ends closed", true, true, 2, 7, 5, 27, 30, 1, 2, 7, 25, 30},
        {"open ends of one residue stay", true, false, 2, 7, 7, 25, 30, 1, 2, 7, 25, 30},
        {"near end open", false, true, 3, 7, 5, 27, 29, 1, 3, 7, 25, 29},
        {"open near end of one residue stays", false, true, 2, 7, 5, 27, 30, 1, 2, 7, 25, 30},
        {"strand 1 out of order", true, false, 2, 4, 5, 27, 30, 0, -1, -1, -1, -1},
        {"a bond either way closes an end", true, false, 3, 7, 5, 27, 29, 1, 2, 6, 26, 30, true},
    };
    for (const PatternSearch search : {PatternSearch::kIndexed, PatternSearch::kAllPairs}) {
        for (const Case& c : cases) {
            PatternFixture f(40);
            if (c.near_pattern && c.reversed)
                f.add("1331", 30, 2, 2, 30);
            else if (c.near_pattern)
                f.add("1331", 2, 30, 30, 2);
            if (c.far_pattern)
                f.add("1331", 25, 7, 7, 25)->exists = 0;  // dropped patterns close ends too
            int start1 = -1, end1 = -1, start2 = -1, end2 = -1;
            char chain1 = ' ', chain2 = ' ';
            const int r = ladder_ends(start1, 2, c.x2, chain1, 'A', end1, c.x3, c.x4, 'A', start2, 25, c.y2, chain2,
                                      'A', end2, 30, c.y4, 'A', f.patterns, static_cast<int>(f.patterns.size()),
                                      search);
            EXPECT_EQ(r, c.result) << c.what;
            EXPECT_EQ(start1, c.start1) << c.what;
            EXPECT_EQ(end1, c.end1) << c.what;
            EXPECT_EQ(start2, c.start2) << c.what;
            EXPECT_EQ(end2, c.end2) << c.what;
            if (r) {
                EXPECT_EQ(chain1, 'A');
                EXPECT_EQ(chain2, 'A');
            }
        }
    }
}

TEST(Sheets, PatternsInTheirOrderWithTheirBoundsAndPrecedence)
{
    struct Bond {
        int dc, d, ac, a;
        float energy;
    };
    struct Mark {
        int chain, residue;
        char letter;
    };
    struct Case {
        const char* what;
        int chain_count;
        std::vector<Bond> bonds;
        std::vector<Mark> cells;    // residues moved to map cell 1 (map value 1.0)
        std::vector<Mark> preset;   // letters before the call
        std::vector<Mark> letters;  // letters after it (all others 'C')
        const char* holding;        // names of the patterns that hold, in the order tested
    };
    const float e = -400.0f;
    const Case cases[] = {
        {"1331 at b - a = 3", 1, {{0, 5, 0, 8, e}, {0, 8, 0, 5, e}}, {}, {}, {{0, 5, 'B'}, {0, 8, 'B'}}, "1331"},
        {"no 1331 at b - a = 2", 1, {{0, 5, 0, 7, e}, {0, 7, 0, 5, e}}, {}, {}, {}, ""},
        // 0.8 x -300 is exactly the threshold -240: not below it.
        {"threshold itself fails", 1, {{0, 5, 0, 20, -300.0f}, {0, 20, 0, 5, -300.0f}}, {}, {}, {}, ""},
        {"just below it holds", 1, {{0, 5, 0, 20, -300.01f}, {0, 20, 0, 5, -300.01f}}, {}, {},
         {{0, 5, 'B'}, {0, 20, 'B'}}, "1331"},
        {"13B1 needs b - a >= 6", 1, {{0, 5, 0, 10, e}, {0, 9, 0, 5, e}}, {}, {}, {}, ""},
        {"13B1 at b - a = 6", 1, {{0, 5, 0, 11, e}, {0, 10, 0, 5, e}}, {}, {}, {{0, 5, 'B'}, {0, 11, 'B'}},
         "13B1 13B1"},
        {"lone 133A gives b", 1, {{0, 5, 0, 20, e}, {0, 20, 0, 6, e}}, {}, {}, {{0, 6, 'b'}, {0, 20, 'b'}},
         "133A 133A"},
        // Both hold: each one blocks the other's append, and nothing is marked.
        {"133A and 13B1 block each other", 1, {{0, 5, 0, 20, e}, {0, 20, 0, 6, e}, {0, 19, 0, 5, e}}, {}, {}, {},
         "133A 13B1"},
        // b -> a and a+2 -> b-2 between chains, weighted by b-1 of chain B and a+1 of chain A.
        {"3124 reads its map residues in their own chains", 2, {{1, 20, 0, 5, -260.0f}, {0, 7, 1, 18, -260.0f}},
         {{1, 19, ' '}, {0, 6, ' '}}, {}, {{0, 6, 'B'}, {1, 19, 'B'}}, "3124"},
        {"the same residues in the other chains weigh nothing", 2,
         {{1, 20, 0, 5, -260.0f}, {0, 7, 1, 18, -260.0f}}, {{0, 19, ' '}, {1, 6, ' '}}, {}, {}, ""},
        // Chain i's helix letter gives way; chain j's strand letter stays.
        {"helix of i replaced, strand of j kept", 2, {{1, 20, 0, 5, -260.0f}, {0, 7, 1, 18, -260.0f}},
         {{1, 19, ' '}, {0, 6, ' '}}, {{0, 6, 'H'}, {1, 19, 'E'}}, {{0, 6, 'B'}, {1, 19, 'E'}}, "3124"},
    };
    for (const Case& c : cases) {
        BondFixture f(c.chain_count);
        for (const Bond& b : c.bonds)
            f.bond(b.dc, b.d, b.ac, b.a, b.energy);
        for (const Mark& m : c.cells)
            f.res(m.chain, m.residue).props.phi_cell = 1;
        for (const Mark& m : c.preset)
            f.res(m.chain, m.residue).props.assigned_letter = m.letter;
        EngineOptions options;
        default_options(options);
        options.detailed_info = 1;
        ::testing::internal::CaptureStdout();
        assign_sheets(f.chains, 0, c.chain_count - 1, f.table, options, f.map);
        const std::string out = ::testing::internal::GetCapturedStdout();

        std::string holding;
        std::size_t from = 0;
        for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = out.substr(from, end - from);
            if (line.size() >= 5 && line.compare(line.size() - 5, 5, " YES ") == 0)
                holding += (holding.empty() ? "" : " ") + line.substr(0, line.find(' '));
        }
        EXPECT_EQ(holding, c.holding) << c.what << "\n" << out;

        std::string expected(static_cast<std::size_t>(30 * c.chain_count), 'C'), got;
        for (const Mark& m : c.letters)
            expected[static_cast<std::size_t>(30 * m.chain + m.residue)] = m.letter;
        for (const auto& chain : f.chains)
            for (const Residue& r : chain->residues)
                got.push_back(r.props.assigned_letter);
        EXPECT_EQ(got, expected) << c.what;
    }
}
