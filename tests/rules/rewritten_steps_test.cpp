// Rule steps that were rewritten to cost time in proportion to the sequence, against the walks they
// replace, written out here as the rules had them: the pair-group screen of rule '3', the
// three-role test of rule 'Q', the helix trim of rule 'W', and the cysteine veto of stage-3 rule
// '1'. Random inputs are drawn from fixed seeds.
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"
#include "rules/segment/stage5_screen_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn {
namespace {

// Letters repeated in the alphabet are drawn more often, so callers weight residues by repeating
// them. The raw mt19937 output is fixed by the standard, while the library distributions are not,
// so a seed gives the same texts on every platform. The alphabet must not be empty, because its
// size is the divisor.
std::string randomText(std::mt19937& rng, int n, std::string_view letters)
{
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(letters[rng() % letters.size()]);
    return s;
}

// ---- the pair-group screen ----

// The screen with the explained positions in a list and each group zeroed by a walk over the list.
int walkScreen(const PredictionModel& m, const IntList& positions, IntList& groups)
{
    // Without positions the answer is 0 whatever the groups hold, and the groups are left as they
    // came.
    if (positions.empty()) return 0;
    const std::string& seq = m.ProteinSequence;
    const std::string& cls = m.ResidueClassString();
    const int n = m.length();
    // A position outside the sequence reads as '\0', which equals none of the letters compared
    // below, so the entries -1 and n fail the tests instead of indexing out of range.
    auto s = [&](int p) { return (p >= 0 && p < n) ? seq[static_cast<std::size_t>(p)] : '\0'; };
    auto c = [&](int p) { return (p >= 0 && p < n) ? cls[static_cast<std::size_t>(p)] : '\0'; };
    auto in = [&](int p, std::string_view g) { return p >= 0 && p < n && g.find(s(p)) != std::string_view::npos; };
    auto cin = [&](int p, std::string_view g) { return p >= 0 && p < n && g.find(c(p)) != std::string_view::npos; };
    // The lists may differ in length; only entries that have both a position and a group are
    // examined.
    const std::size_t count = std::min(positions.size(), groups.size());
    IntList explained;
    // A negative position is always free, and only the listed positions themselves count as
    // explained, not their neighbours.
    auto isFree = [&](int p) { return !(p >= 0 && PredictionModel::ListContains(explained, static_cast<std::uint32_t>(p))); };
    // The group is taken by value on purpose: callers pass groups[v], which this loop overwrites,
    // and a reference would turn to 0 halfway and leave later members of the group standing.
    auto zero = [&](std::uint32_t g) {
        for (std::uint32_t& x : groups)
            if (x == g) x = 0;
    };
    // Explaining one position clears its group at every index, earlier and later, and makes all
    // three residues of the run unavailable to later isFree tests.
    auto explain = [&](std::size_t v, int p0, int p1, int p2) {
        for (int p : {p0, p1, p2}) explained.push_back(static_cast<std::uint32_t>(p));
        zero(groups[v]);
    };
    // Positions whose group is already 0 still take part here and can add explained residues. List
    // order matters, since a run explained for one entry stops a later entry that starts inside
    // it; it also limits an entry to one match out of the four tests.
    for (std::size_t v = 0; v < count; ++v) {
        const int p = static_cast<int>(positions[v]);
        // When the middle residue is itself R or K, another R or K at p-2 or p+4 blocks the match:
        // in IKVAK with p = 0, the K at 4 leaves the run unexplained.
        if (in(p, "IVL") && cin(p + 1, "R") && in(p + 2, "IVL") && isFree(p) &&
            !(in(p + 1, "RK") && (in(p - 2, "RK") || in(p + 4, "RK"))))
            explain(v, p, p + 1, p + 2);
        if (in(p, "IVL") && cin(p - 1, "R") && in(p - 2, "IVL") && isFree(p) &&
            !(in(p - 1, "RK") && (in(p + 2, "RK") || in(p - 4, "RK"))))
            explain(v, p, p - 1, p - 2);
        if (in(p, "IVL") && in(p + 1, "TYF") && in(p + 2, "IVL") && isFree(p)) explain(v, p, p + 1, p + 2);
        if (in(p, "IVL") && in(p - 1, "TYF") && in(p - 2, "IVL") && isFree(p)) explain(v, p, p - 1, p - 2);
    }
    // The second pass needs the complete explained list, so it cannot be merged into the first.
    for (std::size_t v = 0; v < count; ++v) {
        if (groups[v] == 0) continue;
        const int p = static_cast<int>(positions[v]);
        const int lo = std::max(p - 2, 0), hi = std::min(p + 2, n - 1);
        bool word = false;
        // The window is clipped to the sequence; the guard keeps substr from being asked for a
        // start beyond the end.
        if (lo <= hi)
            for (std::string_view w : kScreenWords)
                if (std::string_view(seq).substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1)).find(w) !=
                    std::string_view::npos)
                    word = true;
        // A word ends the whole pass, not just this entry. The current group is still nonzero and
        // nothing later clears it, so the result is then 1.
        if (word) break;
        const bool hit =
            (p < n - 2 && s(p) == 'I' && s(p + 2) == 'I') || (p >= 2 && s(p) == 'I' && s(p - 2) == 'I') ||
            (p < n - 2 && s(p) == 'V' && s(p + 2) == 'V') || (p >= 2 && s(p) == 'V' && s(p - 2) == 'V') ||
            (p < n - 4 && s(p) == 'I' && s(p + 2) == 'L' && s(p + 4) == 'V' && isFree(p + 4)) ||
            (p < n - 4 && s(p) == 'V' && s(p + 2) == 'L' && s(p + 4) == 'I' && isFree(p + 4)) ||
            (p >= 4 && s(p) == 'I' && s(p - 2) == 'L' && s(p - 4) == 'V' && isFree(p - 4)) ||
            (p >= 4 && s(p) == 'V' && s(p - 2) == 'L' && s(p - 4) == 'I' && isFree(p - 4)) ||
            (p < n - 2 && s(p) == 'C' && s(p + 2) == 'C') || (p >= 2 && s(p) == 'C' && s(p - 2) == 'C') ||
            (in(p, "F") && p < n - 2 && c(p + 1) == 'R' && in(p + 2, "F")) ||
            (in(p, "F") && p >= 2 && c(p - 1) == 'R' && in(p - 2, "F")) ||
            (in(p, "ILV") && p < n - 4 && in(p + 2, "M") && in(p + 4, "ILV") && isFree(p + 4)) ||
            (in(p, "ILV") && p >= 4 && in(p - 2, "M") && in(p - 4, "ILV") && isFree(p - 4)) ||
            (in(p, "V") && p < n - 4 && in(p + 1, "IVL") && in(p + 3, "IVL") && in(p + 4, "V")) ||
            (in(p, "V") && p >= 4 && in(p - 1, "IVL") && in(p - 3, "IVL") && in(p - 4, "V") && isFree(p - 3) &&
             isFree(p - 4)) ||
            (in(p, "VIL") && p < n - 2 && in(p + 1, "S") && in(p + 2, "VIL")) ||
            (in(p, "VL") && p < n - 2 && in(p + 1, "G") && in(p + 2, "VL"));
        if (hit) zero(groups[v]);
    }
    // The whole list is read, so a nonzero group beyond the last position also gives 1.
    for (std::uint32_t g : groups)
        if (g > 0) return 1;
    return 0;
}

TEST(RewrittenSteps, PairGroupScreenMatchesTheWalk)
{
    std::mt19937 rng(31);
    PredictionModel m;
    int open = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = 6 + static_cast<int>(rng() % 30);
        test_support::PrepareProtein(m, randomText(rng, n, "IVLIVLTYFKRMCSGAE"));
        IntList positions, groups;
        const int count = static_cast<int>(rng() % 14);
        for (int v = 0; v < count; ++v) {
            // Positions run from -1 to n, one step outside the sequence at either end; -1 wraps in
            // the unsigned list and is restored by the cast in the walk.
            positions.push_back(static_cast<std::uint32_t>(static_cast<int>(rng() % static_cast<unsigned>(n + 2)) - 1));
            groups.push_back(static_cast<std::uint32_t>(rng() % 5));   // 0 and repeated groups included
        }
        if (rng() % 4 == 0) groups.push_back(static_cast<std::uint32_t>(1 + rng() % 4));   // a group past the positions
        if (rng() % 4 == 0 && !groups.empty()) groups.pop_back();                          // or fewer groups
        // Both versions change the groups in place, so the walk gets its own copy before either
        // runs.
        IntList walked = groups;
        const int expected = walkScreen(m, positions, walked);
        open += expected;
        ASSERT_EQ(m.ScreenPairGroups(positions, groups), expected) << m.ProteinSequence << " round " << round;
        ASSERT_EQ(groups, walked) << m.ProteinSequence << " round " << round;
    }
    // Both outcomes are common.
    EXPECT_GT(open, 300);
    EXPECT_LT(open, 2700);
}

// ---- the three-role test ----

int walkThreeRoles(int from, int to, const IntList& a, const IntList& b, const IntList& c)
{
    // The range test also keeps the width below from being computed for an inverted range.
    if (a.empty() || b.empty() || c.empty() || to < from) return 0;
    const std::size_t width = static_cast<std::size_t>(to - from) + 1;
    std::vector<int> roles(width, 0);
    // Roles are added, not or-ed, so a repeated entry counts again: a position listed twice in a
    // scores 2, the same as one listed once in b.
    auto add = [&](const IntList& list, int bit) {
        for (std::uint32_t p : list) {
            const long long idx = static_cast<long long>(static_cast<int>(p)) - from;
            if (idx >= 0 && idx < static_cast<long long>(width)) roles[static_cast<std::size_t>(idx)] += bit;
        }
    };
    add(a, 1);
    add(b, 2);
    add(c, 4);
    std::string code(width, '0');
    for (std::size_t i = 0; i < width; ++i) code[i] = static_cast<char>('0' + roles[i]);
    // A list with a single entry has no other choice, so it claims its position outright. When two
    // single lists name the same position the later call wins, and the earlier role is lost there.
    auto fix = [&](const IntList& list, char digit) {
        if (list.size() != 1) return;
        const long long idx = static_cast<long long>(static_cast<int>(list[0])) - from;
        if (idx >= 0 && idx < static_cast<long long>(width)) code[static_cast<std::size_t>(idx)] = digit;
    };
    fix(a, '1');
    fix(b, '2');
    fix(c, '4');
    // A role nobody holds yet takes the first shared position, trying two-role digits before '7'.
    // With a = {0,1}, b = {0,1}, c = {2} over 0..2 the code goes 334, 134, 124, and the answer is
    // 1.
    auto place = [&](char digit, std::initializer_list<char> options) {
        if (code.find(digit) != std::string::npos) return;
        for (char o : options) {
            const std::size_t at = code.find(o);
            if (at != std::string::npos) {
                code[at] = digit;
                return;
            }
        }
    };
    place('1', {'3', '5', '7'});
    place('2', {'3', '6', '7'});
    place('4', {'5', '6', '7'});
    return (code.find('1') != std::string::npos && code.find('2') != std::string::npos &&
            code.find('4') != std::string::npos)
               ? 1
               : 0;
}

TEST(RewrittenSteps, ThreeRoleTestMatchesTheWalk)
{
    std::mt19937 rng(5);
    PredictionModel m;
    int yes = 0;
    for (int round = 0; round < 20000; ++round) {
        const int from = static_cast<int>(rng() % 6) - 1;
        const int to = from - 1 + static_cast<int>(rng() % 9);
        auto list = [&] {
            IntList l;
            const int count = static_cast<int>(rng() % 4);   // empty and repeated entries included
            // Entries lie between from-2 and from+9, so some fall outside the range on either side
            // and must be ignored.
            for (int i = 0; i < count; ++i) l.push_back(static_cast<std::uint32_t>(from - 2 + static_cast<int>(rng() % 12)));
            return l;
        };
        const IntList a = list(), b = list(), c = list();
        const int expected = walkThreeRoles(from, to, a, b, c);
        yes += expected;
        ASSERT_EQ(m.CanAssignThreeRoles(from, to, a, b, c), expected) << "round " << round;
    }
    EXPECT_GT(yes, 1000);
}

// ---- the helix trim ----

// Rule 'W' with every break's clear written as it is found, on a prediction without strand
// letters (so that rule 'V' before it changes nothing).
void walkTrim(PredictionModel& m, int k)
{
    // Segments are found once, before any clear, so hs and he stay those of the uncut helix for
    // every break in it.
    m.FindHelixSegments(std::string(m.StagePrediction(k)));
    for (std::size_t h = 0; h < m.HelixSegments.size(); ++h) {
        const int hs = m.HelixSegments.start(h), he = m.HelixSegments.end(h);
        for (int j = hs; j <= he - 3; ++j) {
            auto a = m.at(k, j);
            // An 'A' may replace a class 'R' residue at 0 or at +3, but not at both.
            const bool brk = a.S(-1, "IVL") && a.S(+4, "IVL") && a.C(+1, "R") && a.C(+2, "R") &&
                             ((a.C(0, "R") && a.C(+3, "R")) || (a.C(0, "R") && a.s(+3) == 'A') ||
                              (a.C(+3, "R") && a.s(0) == 'A'));
            if (!brk) continue;
            // The side with a partner is kept; with none on either side nothing is cleared.
            const bool left = a.S(-4, "IVLF") || a.S(-5, "IVLF");
            const bool right = a.S(+7, "IVLF") || a.S(+8, "IVLF");
            if (left && !right) a.clear(+2, he - j, 'W');
            else if (right && !left) a.clear(hs - j, +1, 'W');
            else if (left && right) {
                // With partners on both sides the shorter part goes. For hs = 0, he = 9, j = 3
                // both measure 4, and the tie clears the right part, here from +1 rather than +2.
                if ((j + 1) - hs < he - (j + 2)) a.clear(hs - j, +1, 'W');
                else a.clear(+1, he - j, 'W');
            }
        }
    }
}

TEST(RewrittenSteps, HelixTrimMatchesTheWalk)
{
    std::mt19937 rng(11);
    PredictionModel m, w;
    int trimmed = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = 10 + static_cast<int>(rng() % 60);
        const std::string seq = randomText(rng, n, "LIVFAKEDRQKEA");
        std::string pred = randomText(rng, n, "HHHHHHHHHHHHHHHh  ");
        for (auto* x : {&m, &w}) {
            test_support::PrepareProtein(*x, seq);
            // Set after PrepareProtein, which blanks every result string.
            x->StagePrediction(5) = pred;
        }
        m.Stage5RulesVW(5);
        walkTrim(w, 5);
        ASSERT_EQ(m.StagePrediction(5), w.StagePrediction(5)) << seq << " round " << round;
        ASSERT_EQ(m.StageRuleIds(5), w.StageRuleIds(5)) << seq << " round " << round;
        if (m.StagePrediction(5) != pred) ++trimmed;
    }
    EXPECT_GT(trimmed, 300);
}

// ---- the cysteine veto of stage-3 rule '1' ----

// A glycine in a hydrophobic run, marked on both sides, with one cysteine dl before it and one
// dr after it (0: none); the veto holds when both are there and dl + dr < 6.
TEST(RewrittenSteps, CysteineVetoOfStage3Rule1AtEveryDistance)
{
    constexpr int kAt = 12;
    for (int dl = 0; dl <= 9; ++dl) {
        for (int dr = 0; dr <= 9; ++dr) {
            std::string seq(25, 'A');
            seq[kAt] = 'G';
            seq[kAt - 1] = 'V';
            seq[kAt + 1] = 'L';
            // Written after the V and L, so at distance 1 the cysteine replaces the neighbour.
            if (dl > 0) seq[static_cast<std::size_t>(kAt - dl)] = 'C';
            if (dr > 0) seq[static_cast<std::size_t>(kAt + dr)] = 'C';
            PredictionModel m;
            test_support::PrepareProtein(m, seq);
            m.StagePrediction(3) = std::string(seq.size(), 'E');
            m.Stage3Rules1to3(3);
            // Distances 2 and 3 sum to 5 and veto the mark; 3 and 3 reach 6 and do not.
            const bool veto = dl > 0 && dr > 0 && dl + dr < 6;
            EXPECT_EQ(m.StageRuleIds(3)[kAt], veto ? ' ' : '1') << seq;
        }
    }
}

}  // namespace
}  // namespace kelvorn
