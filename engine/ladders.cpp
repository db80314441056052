#include "engine/ladders.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace kelvorn::engine {

PatternResidues pattern_residues(const BridgePattern& p)
{
    const HBond& b1 = *p.first_bond;
    const HBond& b2 = *p.second_bond;
    return {b1.donor->residue,     b1.acceptor->residue,     b2.donor->residue,     b2.acceptor->residue,
            b1.donor->chain->id,   b1.acceptor->chain->id,   b2.donor->chain->id,   b2.acceptor->chain->id};
}

namespace {

bool two_residue(const PatternResidues& r) { return r.d1 == r.a2 && r.d2 == r.a1; }

// Residues lo..hi of the chain with this id.
struct ResidueRange {
    char chain;
    long long low, high;
};

// The patterns of one list with their residues, and the patterns near given residues: with the
// index, those with a bond end in the range (every (chain id, residue) of the four bond ends of
// every pattern, sorted); with the plain search, every pattern. Either way in list order.
class PatternIndex {
public:
    PatternIndex(const PatternList& patterns, int count, PatternSearch search) : search_(search)
    {
        residues_.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int k = 0; k < count; ++k)
            residues_.push_back(pattern_residues(*patterns[static_cast<std::size_t>(k)]));
        if (search_ == PatternSearch::kAllPairs)
            return;
        ends_.reserve(4 * residues_.size());
        for (int k = 0; k < count; ++k) {
            const PatternResidues& r = residues_[static_cast<std::size_t>(k)];
            ends_.push_back({r.cd1, r.d1, k});
            ends_.push_back({r.ca1, r.a1, k});
            ends_.push_back({r.cd2, r.d2, k});
            ends_.push_back({r.ca2, r.a2, k});
        }
        std::sort(ends_.begin(), ends_.end());
    }

    const PatternResidues& residues(int k) const { return residues_[static_cast<std::size_t>(k)]; }

    // The indices of the patterns with a bond end in one of the ranges, ascending, in `out`.
    void near(std::initializer_list<ResidueRange> ranges, std::vector<int>& out) const
    {
        out.clear();
        if (search_ == PatternSearch::kAllPairs) {
            for (int k = 0; k < static_cast<int>(residues_.size()); ++k)
                out.push_back(k);
            return;
        }
        for (const ResidueRange& r : ranges) {
            if (r.low > r.high || r.high < INT_MIN || r.low > INT_MAX)
                continue;
            const int low = static_cast<int>(std::max<long long>(r.low, INT_MIN));
            const int high = static_cast<int>(std::min<long long>(r.high, INT_MAX));
            for (auto it = std::lower_bound(ends_.begin(), ends_.end(), End{r.chain, low, INT_MIN});
                 it != ends_.end() && it->chain == r.chain && it->residue <= high; ++it)
                out.push_back(it->pattern);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    struct End {
        char chain;
        int residue;
        int pattern;
        auto operator<=>(const End&) const = default;
    };
    PatternSearch search_;
    std::vector<PatternResidues> residues_;
    std::vector<End> ends_;
};

bool within(int low, int x, int high) { return low <= x && x <= high; }

// One containment test of the nested-pattern rule: J's residues x1, x2 within [lo1, hi1] with x2 in
// chain c_x2 equal to chain1, and y1, y2 within [lo2, hi2] with y2's chain equal to chain2.
bool contained(int lo1, int hi1, int x1, int x2, char cx2, char chain1, int lo2, int hi2, int y1, int y2, char cy2,
               char chain2)
{
    return within(lo1, x1, hi1) && within(lo1, x2, hi1) && cx2 == chain1 && within(lo2, y1, hi2)
           && within(lo2, y2, hi2) && cy2 == chain2;
}

// The pair tests of both nesting rules for one orientation of I's ranges [lo1, hi1] (first strand,
// chain of I1D) and [lo2, hi2] (second strand, chain of I2D).
bool nested_in(const PatternResidues& I, const PatternResidues& J, int lo1, int hi1, int lo2, int hi2)
{
    return contained(lo1, hi1, J.a1, J.d2, J.cd2, I.cd1, lo2, hi2, J.a2, J.d1, J.cd1, I.cd2)
           || contained(lo1, hi1, J.a2, J.d1, J.cd1, I.cd1, lo2, hi2, J.a1, J.d2, J.cd2, I.cd2);
}

// Every pattern that a nesting test can drop for I: each of the tests needs a bond end of J in the
// chain of I's first donor within I.d1..I.a2 (taken either way round).
void nesting_candidates(const PatternIndex& index, const PatternResidues& I, std::vector<int>& out)
{
    index.near({{I.cd1, std::min(I.d1, I.a2), std::max(I.d1, I.a2)}}, out);
}

}  // namespace

void drop_nested_antiparallel(PatternList& patterns, int count, PatternSearch search)
{
    const PatternIndex index(patterns, count, search);
    std::vector<int> candidates;
    for (int x = 0; x < count; ++x) {
        if (!patterns[x]->exists)
            continue;
        const PatternResidues& I = index.residues(x);
        nesting_candidates(index, I, candidates);
        for (const int y : candidates) {
            if (y == x || !patterns[y]->exists)
                continue;
            const PatternResidues& J = index.residues(y);
            if (two_residue(J) && I.d1 != I.a2 && I.d2 != I.a1) {
                if ((J.d1 == I.d1 && J.a1 == I.a1) || (J.d1 == I.a1 && J.a1 == I.d1)
                    || (J.d1 == I.a2 && J.a1 == I.d2) || (J.d1 == I.d2 && J.a1 == I.a2))
                    continue;
            }
            bool drop = false;
            if (I.d1 < I.a2 || I.d2 < I.a1)
                drop = nested_in(I, J, I.d1, I.a2, I.d2, I.a1);
            if (!drop && (I.a2 < I.d1 || I.a1 < I.d2))
                drop = nested_in(I, J, I.a2, I.d1, I.a1, I.d2);
            if (drop)
                patterns[y]->exists = 0;
        }
    }
}

void drop_nested_parallel(PatternList& patterns, int count, PatternSearch search)
{
    const PatternIndex index(patterns, count, search);
    std::vector<int> candidates;
    for (int x = 0; x < count; ++x) {
        if (!patterns[x]->exists)
            continue;
        const PatternResidues& I = index.residues(x);
        nesting_candidates(index, I, candidates);
        for (const int y : candidates) {
            if (y == x || !patterns[y]->exists)
                continue;
            const PatternResidues& J = index.residues(y);
            bool drop = false;
            if (I.a1 >= I.d2 && I.d1 >= I.a2)
                drop = nested_in(I, J, I.a2, I.d1, I.d2, I.a1);
            if (!drop && I.a2 >= I.d1 && I.d2 >= I.a1)
                drop = nested_in(I, J, I.d1, I.a2, I.a1, I.d2);
            if (drop)
                patterns[y]->exists = 0;
        }
    }
}

namespace {

// Steps 4 to 6 of both bulge rules.
int finish_gaps(int g1, int big1, int g2, int big2, int& min_gap, int& max_gap)
{
    if (g1 < 0 || g2 < 0 || std::max(big1, g1) < 0 || std::max(big2, g2) < 0)
        return 0;
    if (!((g1 <= 2 && g2 <= 5) || (g1 <= 5 && g2 <= 2)))
        return 0;
    min_gap = std::min(g1, g2);
    max_gap = std::max(std::max(big1, g1), std::max(big2, g2));
    return min_gap <= max_gap ? 1 : 0;
}

}  // namespace

int antiparallel_bulge_gaps(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, char c1, char c2,
                            char c3, char c4, int& min_gap, int& max_gap)
{
    if (!(c1 == c2 && c3 == c4))
        return 0;
    if (!(p5 <= p2 && p2 <= p1 && p1 <= p7 && p8 <= p4 && p4 <= p3 && p4 <= p6))
        return 0;
    const int u = p5 == p2 ? p2 : p2 - 1;
    const int v = p1 == p7 ? p1 : p1 + 1;
    const int g1 = v - u;
    const int big1 = v - p5;
    const int u2 = p3 == p6 ? p3 : p3 + 1;
    const int v2 = p4 == p8 ? p4 : p4 - 1;
    const int g2 = u2 - v2;
    const int big2 = p6 - v2;
    return finish_gaps(g1, big1, g2, big2, min_gap, max_gap);
}

int parallel_bulge_gaps(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, char c1, char c2, char c3,
                        char c4, int& min_gap, int& max_gap)
{
    if (!(c1 == c2 && c3 == c4))
        return 0;
    int g1, big1, g2, big2;
    if (p5 <= p2 && p2 <= p1 && p1 <= p7 && p3 <= p4 && p6 <= p4 && p4 <= p8) {
        const int u = p5 == p2 ? p2 : p2 - 1;
        const int v = p1 == p7 ? p1 : p1 + 1;
        g1 = v - u;
        big1 = v - p5;
        const int u2 = p3 == p6 ? p3 : p3 - 1;
        const int v2 = p4 == p8 ? p4 : p4 + 1;
        g2 = v2 - u2;
        big2 = v2 - p6;
    } else if (p5 >= p2 && p2 >= p1 && p1 >= p7 && p3 >= p4 && p6 >= p4 && p4 >= p8) {
        const int u = p5 == p2 ? p2 : p2 + 1;
        const int v = p1 == p7 ? p1 : p1 - 1;
        g1 = u - v;
        big1 = p1 - p7;
        const int u2 = p3 == p6 ? p3 : p3 + 1;
        const int v2 = p4 == p8 ? p4 : p4 - 1;
        g2 = u2 - v2;
        big2 = u2 - p8;
    } else {
        return 0;
    }
    return finish_gaps(g1, big1, g2, big2, min_gap, max_gap);
}

int antiparallel_link_allowed(int q1, int q2, int q3, int q4, int q5, int q6)
{
    return ((q3 == q6 && q4 == q5) || (q3 < q6 && q1 <= q3) || (q3 > q6 && q1 >= q3) || (q4 < q5 && q2 <= q4)
            || (q4 > q5 && q2 >= q4))
               ? 1
               : 0;
}

int parallel_link_allowed(int q1, int q2, int q3, int q4, int q5, int q6)
{
    return ((q3 == q6 && q4 == q5) || (q3 < q6 && q1 < q6 && q1 <= q3 && q4 <= q5 && q2 <= q5 && q2 <= q4)
            || (q3 > q6 && q1 > q6 && q1 >= q3 && q4 >= q5 && q2 >= q5 && q2 >= q4)
            || (q4 < q5 && q2 < q5 && q2 <= q4 && q3 <= q6 && q1 <= q6 && q1 <= q3)
            || (q4 > q5 && q2 > q5 && q2 >= q4 && q3 >= q6 && q1 >= q6 && q1 >= q3))
               ? 1
               : 0;
}

int second_neighbour_compatible(int s1, int s2, int s3, int s4, int s5, int s6, int s7, int s8)
{
    if ((s7 < s6 && s4 <= s6 && s4 <= s7) || (s7 > s6 && s4 >= s6 && s4 >= s7) || (s8 < s5 && s3 <= s5 && s4 <= s8)
        || (s8 > s5 && s3 >= s5 && s3 >= s8))
        return 1;
    if (!(s7 == s6 && s8 == s5))
        return 0;
    if (s1 == -1)
        return 1;
    if ((s3 <= s8 && s1 <= s8 && s4 >= s7 && s2 >= s7) || (s3 >= s8 && s1 >= s8 && s4 <= s7 && s2 <= s7))
        return 0;
    return 1;
}

void store_first_neighbour(int& link1, int value1, int& link2, int value2, BridgePattern*& neighbour,
                           BridgePattern* pattern, int& best_min, int min_gap, int& best_max, int max_gap,
                           int& best_index, int index)
{
    link1 = value1;
    link2 = value2;
    neighbour = pattern;
    best_min = min_gap;
    best_max = max_gap;
    best_index = index;
}

void store_second_neighbour(BridgePattern*& neighbour, BridgePattern* pattern, int& best_min, int min_gap,
                            int& best_max, int max_gap)
{
    neighbour = pattern;
    best_min = min_gap;
    best_max = max_gap;
}

namespace {

// The residues of the processed pattern I and the candidate J, named as in the linking tables.
enum Slot { I1D, I1A, I2D, I2A, J1D, J1A, J2D, J2A };

struct Slots {
    int v[8];
    char c[8];
};

Slots make_slots(const PatternResidues& I, const PatternResidues& J)
{
    return {{I.d1, I.a1, I.d2, I.a2, J.d1, J.a1, J.d2, J.a2},
            {I.cd1, I.ca1, I.cd2, I.ca2, J.cd1, J.ca1, J.cd2, J.ca2}};
}

struct FirstRow {
    Slot p[8];
    Slot q[6];
    Slot l1, l2;
};

// The stored pair of row 8 (J1D, J2D) is as the rule has it, not the J1A, J1D its neighbours suggest.
constexpr FirstRow kFirstTable[8] = {
    {{I1D, J1D, J1A, I1A, J2A, J2D, I2A, I2D}, {J1A, J1D, I1A, I1D, I2A, I2D}, J2D, J2A},
    {{I1D, J1A, J1D, I1A, J2D, J2A, I2A, I2D}, {J1D, J1A, I1A, I1D, I2A, I2D}, J2A, J2D},
    {{I1D, J2D, J2A, I1A, J1A, J1D, I2A, I2D}, {J2A, J2D, I1A, I1D, I2A, I2D}, J1D, J1A},
    {{I1D, J2A, J2D, I1A, J1D, J1A, I2A, I2D}, {J2D, J2A, I1A, I1D, I2A, I2D}, J1A, J1D},
    {{I1A, J1D, J1A, I1D, J2A, J2D, I2D, I2A}, {J1A, J1D, I1A, I1D, I2A, I2D}, J2A, J2D},
    {{I1A, J1A, J1D, I1D, J2D, J2A, I2D, I2A}, {J1A, J1D, I1A, I1D, I2A, I2D}, J2D, J2A},
    {{I1A, J2D, J2A, I1D, J1A, J1D, I2D, I2A}, {J2D, J2A, I1A, I1D, I2A, I2D}, J1A, J1D},
    {{I1A, J2A, J2D, I1D, J1D, J1A, I2D, I2A}, {J2A, J2D, I1A, I1D, I2A, I2D}, J1D, J2D},
};

struct SecondRow {
    Slot p[8];
    Slot s3, s4;
};

constexpr SecondRow kSecondTable[8] = {
    {{I2D, J1D, J1A, I2A, J2A, J2D, I1A, I1D}, J2A, J2D}, {{I2D, J1A, J1D, I2A, J2D, J2A, I1A, I1D}, J2D, J2A},
    {{I2D, J2D, J2A, I2A, J1A, J1D, I1A, I1D}, J1A, J1D}, {{I2D, J2A, J2D, I2A, J1D, J1A, I1A, I1D}, J1D, J1A},
    {{I2A, J1D, J1A, I2D, J2A, J2D, I1D, I1A}, J2D, J2A}, {{I2A, J1A, J1D, I2D, J2D, J2A, I1D, I1A}, J2A, J2D},
    {{I2A, J2D, J2A, I2D, J1A, J1D, I1D, I1A}, J1D, J1A}, {{I2A, J2A, J2D, I2D, J1D, J1A, I1D, I1A}, J1A, J1D},
};

using BulgeTest = int (*)(int, int, int, int, int, int, int, int, char, char, char, char, int&, int&);
using LinkTest = int (*)(int, int, int, int, int, int);

int bulge(BulgeTest test, const Slots& s, const Slot (&p)[8], int& min_gap, int& max_gap)
{
    return test(s.v[p[0]], s.v[p[1]], s.v[p[2]], s.v[p[3]], s.v[p[4]], s.v[p[5]], s.v[p[6]], s.v[p[7]], s.c[p[0]],
                s.c[p[1]], s.c[p[2]], s.c[p[3]], min_gap, max_gap);
}

bool better(int min_gap, int max_gap, int best_min, int best_max)
{
    return (min_gap < best_min && max_gap <= best_max) || (min_gap <= best_min && max_gap < best_max);
}

// Both bulge rules fail unless p1 and p2 lie in chains of one id and at most this far apart: the
// first gap is at least |p1 - p2| and at most 5.
constexpr int kMaxBulgeReach = 5;

ResidueRange bulge_reach(char chain, int residue)
{
    const long long r = residue;
    return {chain, r - kMaxBulgeReach, r + kMaxBulgeReach};
}

void link_patterns(PatternList& patterns, int count, BulgeTest bulge_test, LinkTest link_test, PatternSearch search)
{
    const PatternIndex index(patterns, count, search);
    std::vector<int> candidates;
    for (int x = 0; x < count; ++x) {
        BridgePattern& pi = *patterns[x];
        if (!pi.exists)
            continue;
        const PatternResidues& I = index.residues(x);
        int best_min = 1000, best_max = 1000, best_index = -1, link1 = -1, link2 = -1;
        int second_min = 1000, second_max = 1000;
        // p1 of the first table is I1D or I1A, p2 a residue of J.
        index.near({bulge_reach(I.cd1, I.d1), bulge_reach(I.ca1, I.a1)}, candidates);
        for (const int y : candidates) {
            if (y == x || !patterns[y]->exists)
                continue;
            const Slots s = make_slots(I, index.residues(y));
            for (const FirstRow& row : kFirstTable) {
                int mn = 0, mx = 0;
                if (!bulge(bulge_test, s, row.p, mn, mx) || !better(mn, mx, best_min, best_max))
                    continue;
                if (!link_test(s.v[row.q[0]], s.v[row.q[1]], s.v[row.q[2]], s.v[row.q[3]], s.v[row.q[4]],
                               s.v[row.q[5]]))
                    continue;
                store_first_neighbour(link1, s.v[row.l1], link2, s.v[row.l2], pi.neighbour1, patterns[y].get(),
                                      best_min, mn, best_max, mx, best_index, y);
            }
        }
        // p1 of the second table is I2D or I2A.
        index.near({bulge_reach(I.cd2, I.d2), bulge_reach(I.ca2, I.a2)}, candidates);
        for (const int y : candidates) {
            if (y == x || y == best_index || !patterns[y]->exists)
                continue;
            const Slots s = make_slots(I, index.residues(y));
            for (const SecondRow& row : kSecondTable) {
                int mn = 0, mx = 0;
                if (!bulge(bulge_test, s, row.p, mn, mx) || !better(mn, mx, second_min, second_max))
                    continue;
                if (!second_neighbour_compatible(link1, link2, s.v[row.s3], s.v[row.s4], I.a1, I.d1, I.a2, I.d2))
                    continue;
                store_second_neighbour(pi.neighbour2, patterns[y].get(), second_min, mn, second_max, mx);
            }
        }
    }
}

}  // namespace

void link_antiparallel_patterns(PatternList& patterns, int count, PatternSearch search)
{
    link_patterns(patterns, count, antiparallel_bulge_gaps, antiparallel_link_allowed, search);
}

void link_parallel_patterns(PatternList& patterns, int count, PatternSearch search)
{
    link_patterns(patterns, count, parallel_bulge_gaps, parallel_link_allowed, search);
}

namespace {

// The first bonds of the two-residue patterns of a list, which close ladder ends: as sorted
// (donor residue, chain, acceptor residue, chain) keys, or, with the plain search, by a scan of
// the list. Patterns count whether they exist or not.
class ClosingBonds {
public:
    ClosingBonds(const PatternList& patterns, int count, PatternSearch search)
        : patterns_(patterns), count_(count), search_(search)
    {
        if (search_ == PatternSearch::kAllPairs)
            return;
        for (int k = 0; k < count; ++k) {
            const PatternResidues p = pattern_residues(*patterns[static_cast<std::size_t>(k)]);
            if (two_residue(p))
                keys_.emplace_back(p.d1, p.cd1, p.a1, p.ca1);
        }
        std::sort(keys_.begin(), keys_.end());
    }

    // Does a two-residue pattern's first bond join residue r (chain cr) and s (chain cs), as donor
    // and acceptor in either order?
    bool joins(int r, char cr, int s, char cs) const
    {
        if (search_ == PatternSearch::kIndexed)
            return std::binary_search(keys_.begin(), keys_.end(), Key{r, cr, s, cs})
                   || std::binary_search(keys_.begin(), keys_.end(), Key{s, cs, r, cr});
        for (int k = 0; k < count_; ++k) {
            const PatternResidues p = pattern_residues(*patterns_[static_cast<std::size_t>(k)]);
            if (two_residue(p)
                && ((p.d1 == r && p.cd1 == cr && p.a1 == s && p.ca1 == cs)
                    || (p.d1 == s && p.cd1 == cs && p.a1 == r && p.ca1 == cr)))
                return true;
        }
        return false;
    }

private:
    using Key = std::tuple<int, char, int, char>;
    const PatternList& patterns_;
    int count_;
    PatternSearch search_;
    std::vector<Key> keys_;
};

int find_ladder_ends(int& start1, int x1, int x2, char& chain1, char cx, int& end1, int x3, int x4, char cy,
                     int& start2, int y1, int y2, char& chain2, char cz, int& end2, int y3, int y4, char cw,
                     const ClosingBonds& closing)
{
    if (!(x1 <= x2 && x2 <= x4 && x4 <= x3 && y1 <= y2 && y2 <= y4 && y4 <= y3 && cx == cy && cz == cw))
        return 0;
    start1 = x1;
    end1 = x3;
    chain1 = cx;
    start2 = y1;
    end2 = y3;
    chain2 = cz;
    const bool near_end = closing.joins(x1, cx, y3, cz);
    const bool far_end = closing.joins(y1, cz, x3, cx);
    if (!near_end) {
        if (x2 != x1)
            start1 = x1 + 1;
        if (y4 != y3)
            end2 = y3 - 1;
    }
    if (!far_end) {
        if (x4 != x3)
            end1 = x3 - 1;
        if (y2 != y1)
            start2 = y1 + 1;
    }
    return 1;
}

}  // namespace

int ladder_ends(int& start1, int x1, int x2, char& chain1, char cx, int& end1, int x3, int x4, char cy, int& start2,
                int y1, int y2, char& chain2, char cz, int& end2, int y3, int y4, char cw,
                const PatternList& patterns, int count, PatternSearch search)
{
    return find_ladder_ends(start1, x1, x2, chain1, cx, end1, x3, x4, cy, start2, y1, y2, chain2, cz, end2, y3, y4,
                            cw, ClosingBonds(patterns, count, search));
}

namespace {

// Residues of the start pattern S (lower case) and the end pattern E (capitals) of a ladder.
enum End { sd1, sa1, sd2, sa2, ED1, EA1, ED2, EA2 };

struct EndPair {
    End a, b;
};

struct EndRow {
    EndPair x12, x34, y12, y34;
};

// Antiparallel ladder ends: strand 1 from x1 x2 to x3 x4, strand 2 from y1 y2 to y3 y4.
constexpr EndRow kAntiparallelEnds[16] = {
    {{sd1, sa2}, {EA2, ED1}, {ED2, EA1}, {sa1, sd2}}, {{sd1, sa2}, {ED1, EA2}, {EA1, ED2}, {sa1, sd2}},
    {{sd1, sa2}, {EA1, ED2}, {ED1, EA2}, {sa1, sd2}}, {{sd1, sa2}, {ED2, EA1}, {EA2, ED1}, {sa1, sd2}},
    {{sa1, sd2}, {ED2, EA1}, {EA2, ED1}, {sd1, sa2}}, {{sa1, sd2}, {EA1, ED2}, {ED1, EA2}, {sd1, sa2}},
    {{sa1, sd2}, {ED1, EA2}, {EA1, ED2}, {sd1, sa2}}, {{sa1, sd2}, {EA2, ED1}, {ED2, EA1}, {sd1, sa2}},
    {{ED1, EA2}, {sa2, sd1}, {sd2, sa1}, {EA1, ED2}}, {{ED1, EA2}, {sd1, sa2}, {sa1, sd2}, {EA1, ED2}},
    {{ED1, EA2}, {sa1, sd2}, {sd1, sa2}, {EA1, ED2}}, {{ED1, EA2}, {sd2, sa1}, {sa2, sd1}, {EA1, ED2}},
    {{EA1, ED2}, {sd2, sa1}, {sa2, sd1}, {ED1, EA2}}, {{EA1, ED2}, {sa1, sd2}, {sd1, sa2}, {ED1, EA2}},
    {{EA1, ED2}, {sd1, sa2}, {sa1, sd2}, {ED1, EA2}}, {{EA1, ED2}, {sa2, sd1}, {sd2, sa1}, {ED1, EA2}},
};

// Parallel ladder ends: strand 1 as in the antiparallel rows, strand 2 running the other way.
constexpr EndRow kParallelEnds[16] = {
    {{sd1, sa2}, {EA2, ED1}, {sa1, sd2}, {ED2, EA1}}, {{sd1, sa2}, {ED1, EA2}, {sa1, sd2}, {EA1, ED2}},
    {{sd1, sa2}, {EA1, ED2}, {sa1, sd2}, {ED1, EA2}}, {{sd1, sa2}, {ED2, EA1}, {sa1, sd2}, {EA2, ED1}},
    {{sa1, sd2}, {ED2, EA1}, {sd1, sa2}, {EA2, ED1}}, {{sa1, sd2}, {EA1, ED2}, {sd1, sa2}, {ED1, EA2}},
    {{sa1, sd2}, {ED1, EA2}, {sd1, sa2}, {EA1, ED2}}, {{sa1, sd2}, {EA2, ED1}, {sd1, sa2}, {ED2, EA1}},
    {{ED1, EA2}, {sa2, sd1}, {EA1, ED2}, {sd2, sa1}}, {{ED1, EA2}, {sd1, sa2}, {EA1, ED2}, {sa1, sd2}},
    {{ED1, EA2}, {sa1, sd2}, {EA1, ED2}, {sd1, sa2}}, {{ED1, EA2}, {sd2, sa1}, {EA1, ED2}, {sa2, sd1}},
    {{EA1, ED2}, {sd2, sa1}, {ED1, EA2}, {sa2, sd1}}, {{EA1, ED2}, {sa1, sd2}, {ED1, EA2}, {sd1, sa2}},
    {{EA1, ED2}, {sd1, sa2}, {ED1, EA2}, {sa1, sd2}}, {{EA1, ED2}, {sa2, sd1}, {ED1, EA2}, {sd2, sa1}},
};

struct EndSlots {
    int v[8];
    char c[8];
};

// When i = j, the rows of group g (rows 2g and 2g+1) are skipped if this holds.
bool skip_antiparallel_group(int g, const EndSlots& e)
{
    const int d1 = e.v[sd1], d2 = e.v[sd2], D1 = e.v[ED1], D2 = e.v[ED2];
    switch (g) {
    case 0: return D1 >= D2;
    case 1: return D2 >= D1;
    case 2: return D2 >= D1;
    case 3: return D1 >= D2;
    case 4: return d1 >= d2;
    case 5: return d2 >= d1;
    case 6: return d2 >= d1;
    default: return d1 >= d2;
    }
}

bool skip_parallel_group(int g, const EndSlots& e)
{
    const int d1 = e.v[sd1], d2 = e.v[sd2], a2 = e.v[sa2], D1 = e.v[ED1], D2 = e.v[ED2], A2 = e.v[EA2];
    switch (g) {
    case 0: return std::abs(D1 - a2) >= std::abs(D2 - a2);
    case 1: return std::abs(D2 - a2) >= std::abs(D1 - a2);
    case 2: return std::abs(a2 - D1) >= std::abs(a2 - D2);
    case 3: return std::abs(a2 - D2) >= std::abs(a2 - D1);
    case 4: return std::abs(d1 - A2) >= std::abs(d2 - A2);
    case 5: return std::abs(d2 - A2) >= std::abs(d1 - A2);
    case 6: return std::abs(A2 - d1) >= std::abs(A2 - d2);
    default: return std::abs(A2 - d2) >= std::abs(A2 - d1);
    }
}

bool has_neighbour(const BridgePattern& p, const BridgePattern* q) { return p.neighbour1 == q || p.neighbour2 == q; }

// PDB numbers of d1, a1, d2, a2 of a pattern, d1 and a2 read in the chain of the first donor when
// that chain has chain i's id (else in chain j), a1 and d2 in the other.
void print_pattern_numbers(MessageSink& messages, const BridgePattern& p, const ChainList& chains, int i, int j)
{
    const PatternResidues r = pattern_residues(p);
    const Chain& ci = *chains[static_cast<std::size_t>(i)];
    const Chain& cj = *chains[static_cast<std::size_t>(j)];
    const Chain& first = r.cd1 == ci.id ? ci : cj;
    const Chain& other = r.cd1 == ci.id ? cj : ci;
    auto number = [](const Chain& c, int k) { return k >= 0 && k < c.residue_count() ? c.residues[k].pdb_number : "?"; };
    messages.out("%s %s %s %s \n", number(first, r.d1), number(other, r.a1), number(other, r.d2), number(first, r.a2));
}

void mark_range(std::string& buffer, int from, int to, char letter)
{
    for (int k = std::max(from, 0); k <= to && k < static_cast<int>(buffer.size()); ++k)
        buffer[static_cast<std::size_t>(k)] = letter;
}

void fill_ladders(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                  PatternList& patterns, int count, const EngineOptions& options, bool antiparallel,
                  PatternSearch search)
{
    const Chain& ci = *chains[static_cast<std::size_t>(i)];
    const ClosingBonds closing(patterns, count, search);
    const EndRow* rows = antiparallel ? kAntiparallelEnds : kParallelEnds;
    for (int k = 0; k < count; ++k) {
        BridgePattern* s = patterns[k].get();
        if ((s->neighbour1 != nullptr) == (s->neighbour2 != nullptr))
            continue;
        const PatternResidues sr = pattern_residues(*s);
        if (options.detailed_info) {
            messages_of(options).out("From: %c %c ", sr.cd1, sr.cd2);
            print_pattern_numbers(messages_of(options), *s, chains, i, j);
        }
        // Walk to the other end of the ladder. A ring of links has no end: the walk is bounded by
        // the number of patterns and stops with a message there.
        BridgePattern* previous = s;
        BridgePattern* current = s->neighbour1 ? s->neighbour1 : s->neighbour2;
        int steps = 0;
        while (current->neighbour1 && current->neighbour2) {
            BridgePattern* next = nullptr;
            if (has_neighbour(*current->neighbour1, current) && current->neighbour1 != previous)
                next = current->neighbour1;
            else if (has_neighbour(*current->neighbour2, current) && current->neighbour2 != previous)
                next = current->neighbour2;
            if (!next || ++steps > count) {
                if (antiparallel)
                    messages_of(options).out("Cycle Anti%s%s i = %d \n", printable(ci.file_name).c_str(), printable(ci.id).c_str(), k);
                else if (next)
                    messages_of(options).out("Cycle Para%s%s i = %d \n", printable(ci.file_name).c_str(), printable(ci.id).c_str(), k);
                break;
            }
            previous = current;
            current = next;
        }
        BridgePattern* e = current;
        const PatternResidues er = pattern_residues(*e);
        if (options.detailed_info) {
            messages_of(options).out("To: %c %c ", er.cd1, er.cd2);
            print_pattern_numbers(messages_of(options), *e, chains, i, j);
        }

        const EndSlots slots{{sr.d1, sr.a1, sr.d2, sr.a2, er.d1, er.a1, er.d2, er.a2},
                             {sr.cd1, sr.ca1, sr.cd2, sr.ca2, er.cd1, er.ca1, er.cd2, er.ca2}};
        int start1 = 0, end1 = 0, start2 = 0, end2 = 0;
        char chain1 = ' ', chain2 = ' ';
        bool found = false;
        for (int row = 0; row < 16 && !found; ++row) {
            const int group = row / 2;
            if (i == j && (antiparallel ? skip_antiparallel_group(group, slots) : skip_parallel_group(group, slots))) {
                ++row;  // the group's second row goes too
                continue;
            }
            const EndRow& r = rows[row];
            found = find_ladder_ends(start1, slots.v[r.x12.a], slots.v[r.x12.b], chain1, slots.c[r.x12.a], end1,
                                     slots.v[r.x34.a], slots.v[r.x34.b], slots.c[r.x34.a], start2,
                                     slots.v[r.y12.a], slots.v[r.y12.b], chain2, slots.c[r.y12.a], end2,
                                     slots.v[r.y34.a], slots.v[r.y34.b], slots.c[r.y34.a], closing)
                    == 1;
        }
        if (found) {
            const char letter = antiparallel ? 'N' : 'P';
            std::string& first = chain1 == ci.id ? buffer_i : buffer_j;
            std::string& second = chain1 == ci.id ? buffer_j : buffer_i;
            mark_range(first, start1, end1, letter);
            mark_range(second, start2, end2, letter);
        }
        s->neighbour1 = s->neighbour2 = nullptr;
        e->neighbour1 = e->neighbour2 = nullptr;
    }
}

}  // namespace

void fill_antiparallel_ladders(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                               PatternList& patterns, int count, const EngineOptions& options, PatternSearch search)
{
    fill_ladders(buffer_i, buffer_j, chains, i, j, patterns, count, options, true, search);
}

void fill_parallel_ladders(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                           PatternList& patterns, int count, const EngineOptions& options, PatternSearch search)
{
    fill_ladders(buffer_i, buffer_j, chains, i, j, patterns, count, options, false, search);
}

}  // namespace kelvorn::engine
