// The residue-pair search: residues three or four apart whose side chains can pack on one helix
// face, the five-residue windows that complete a triad i, i±3, i±4, and the "Pairs.txt" trace.
#include "rules/core/prediction_model.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kelvorn {

namespace {

// Anchor residues of the search for each PairMode; any other mode has no anchor.
std::string_view anchorSet(int pairMode)
{
    switch (pairMode) {
    case 0: return "LVIWMCAFKY";
    case 1: return "LVIWMCFKY";
    case 2: return "LVIKRMC";
    default: return {};
    }
}

// Residues that may complete a window anchored at a residue with this letter.
std::string_view partnerGroup(char anchor)
{
    switch (anchor) {
    case 'A': case 'C': case 'F': case 'I': case 'L': case 'M': case 'V': case 'W':
        return "LMFYICWVA";
    case 'K':
        return "VI";
    case 'Y':
        return "LMFICWVAG";
    default:
        return {};
    }
}

char letterAt(const std::string& s, int p)
{
    return (p >= 0 && p < static_cast<int>(s.size())) ? s[static_cast<std::size_t>(p)] : '\0';
}

// S(lo..hi) as a view, empty when the range is not inside the sequence.
std::string_view stretch(const std::string& s, int lo, int hi)
{
    if (lo < 0 || hi < lo || hi >= static_cast<int>(s.size())) return {};
    return std::string_view(s).substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1));
}

int asInt(std::uint32_t v) { return static_cast<int>(v); }

// The entries (low[k], high[k]) of a search's two lists, indexed as the lists grow, so that the
// tests "is this pair already listed" and "does a listed window drop this one" look up a few
// keys instead of walking every entry. The lists only grow during a search; sync indexes the
// entries added since the last call, up to the shorter list, as the walks over both lists read them.
class PairListIndex {
public:
    explicit PairListIndex(const std::string& seq) : seq_(seq) {}

    void sync(const IntList& low, const IntList& high)
    {
        const std::size_t n = std::min(low.size(), high.size());
        for (; indexed_ < n; ++indexed_) {
            const int l = asInt(low[indexed_]);
            const int h = asInt(high[indexed_]);
            pairs_.insert(pairKey(low[indexed_], high[indexed_]));
            const auto [it, fresh] = minHighByLow_.emplace(l, h);
            if (!fresh && h < it->second) it->second = h;
            if (h < l) inverted_.emplace_back(l, h);
            const std::string_view text = stretch(seq_, l, h);
            if (!text.empty()) texts_.insert(text);
        }
    }

    // Some entry k has low[k] = l and high[k] = h.
    bool hasPair(std::uint32_t l, std::uint32_t h) const { return pairs_.count(pairKey(l, h)) > 0; }

    // Some entry (l, h) drops the window lo..hi: its residues spell the same letters, or it starts
    // after lo and ends before lo + 6, or it starts before lo and after hi - 6.
    bool dropsWindow(int lo, int hi) const
    {
        if (texts_.count(stretch(seq_, lo, hi)) > 0) return true;
        // Starting before lo and after hi - 6.
        for (int l = hi - 5; l < lo; ++l)
            if (minHighByLow_.count(l) > 0) return true;
        // Starting after lo and ending before lo + 6: an entry with l <= h starts at lo+1..lo+5;
        // the entries that end before they start are few (the search never lists one) and are walked.
        for (int l = lo + 1; l <= lo + 5; ++l) {
            const auto it = minHighByLow_.find(l);
            if (it != minHighByLow_.end() && it->second < lo + 6) return true;
        }
        for (const auto& [l, h] : inverted_)
            if (l > lo && h < lo + 6) return true;
        return false;
    }

private:
    static std::uint64_t pairKey(std::uint32_t l, std::uint32_t h) { return (std::uint64_t{l} << 32) | h; }

    const std::string& seq_;
    std::size_t indexed_ = 0;
    std::unordered_set<std::uint64_t> pairs_;
    std::unordered_map<int, int> minHighByLow_;
    std::vector<std::pair<int, int>> inverted_;
    std::unordered_set<std::string_view> texts_;
};

// The window step of the search, with the index of the lists that the search keeps.
void addPairWindows(PredictionModel& m, PairListIndex& index, int anchor, const IntList& candidates, IntList& low,
                    IntList& high, IntList& third, int minLo, int maxHi)
{
    m.PairWindowGroupMode = 1;
    const std::string& seq = m.ProteinSequence;
    const std::string_view group = partnerGroup(letterAt(seq, anchor));
    if (group.empty()) return;

    for (std::uint32_t cq : candidates) {
        const int q = asInt(cq);
        if (m.MatchResidueGroup(seq, q, 0, group) == 0) continue;
        const bool forward = q > anchor;
        const int lo = forward ? anchor : anchor - 4;
        const int hi = forward ? anchor + 4 : anchor;
        const int direction = forward ? 0 : 1;
        if (lo < 0 || hi >= m.length()) continue;   // the candidate tests never produce such a window

        index.sync(low, high);
        if (index.dropsWindow(lo, hi) || lo < minLo || hi > maxHi) continue;

        const std::string_view letters = stretch(seq, lo, hi);
        low.push_back(static_cast<std::uint32_t>(lo));
        high.push_back(static_cast<std::uint32_t>(hi));
        third.push_back(static_cast<std::uint32_t>(direction));
        m.PairsLog << letters << std::endl;
        if (forward) {
            m.PairWindowTriples.push_back(static_cast<std::uint32_t>(lo));
            m.PairWindowTriples.push_back(static_cast<std::uint32_t>(q - lo == 3 ? lo + 4 : lo + 3));
        } else {
            m.PairWindowTriples.push_back(static_cast<std::uint32_t>(hi - q == 3 ? hi - 4 : hi - 3));
            m.PairWindowTriples.push_back(static_cast<std::uint32_t>(hi));
        }
        m.PairWindowTriples.push_back(cq);
    }
}

}  // namespace

int PredictionModel::IsHydrophobicPair(char a, char b)
{
    if (a == b) return std::string_view("LVIWMCAFK").find(a) != std::string_view::npos ? 1 : 0;
    auto is = [&](char x, char y) { return (a == x && b == y) || (a == y && b == x); };
    return (is('V', 'I') || is('V', 'L') || is('I', 'L') || is('M', 'C')) ? 1 : 0;
}

int PredictionModel::SearchResiduePairs(int from, int to, IntList& low, IntList& high, IntList& third, int mode,
                                        int inside)
{
    const std::string_view anchors = anchorSet(PairMode);
    const std::string& seq = ProteinSequence;
    const int n = length();
    PairWindowTriples.clear();
    PairsLog << "\xC6\xF0 " << from << " \xD6\xC1 " << to << ' ' << std::endl;

    PairListIndex index(seq);
    const int first = std::max(from, 0);
    const int last = std::min(to, n - 1);
    for (int i = first; i <= last; ++i) {
        if (MatchResidueGroup(seq, i, 0, anchors) == 0) continue;
        const char c = seq[static_cast<std::size_t>(i)];
        IntList candidates;
        auto add = [&](int q) { candidates.push_back(static_cast<std::uint32_t>(q)); };
        // Pair with i-3: the triad's third residue is i-4.
        if (i >= 3 && IsHydrophobicPair(c, letterAt(seq, i - 3)) && mode == 1 && i >= 4 &&
            (inside == 0 || i - 4 >= from))
            add(i - 4);
        // Pair with i-4: the third residue is i-3.
        if (i >= 4 && IsHydrophobicPair(c, letterAt(seq, i - 4)) && mode == 1 && (inside == 0 || i - 3 >= from))
            add(i - 3);
        // Pair with i+3, taken only while i+4 is still in the sequence.
        if (i < n - 3 && IsHydrophobicPair(c, letterAt(seq, i + 3)) && i + 4 < n) {
            if (mode == 2) {
                if (i + 3 <= to) add(i + 3);
            } else if (mode == 1 && (inside == 0 || i + 4 <= to)) {
                add(i + 4);
            }
        }
        // Pair with i+4.
        if (i < n - 4 && IsHydrophobicPair(c, letterAt(seq, i + 4))) {
            if (mode == 2) {
                if (i + 4 <= to) add(i + 4);
            } else if (mode == 1 && (inside == 0 || i + 3 <= to)) {
                add(i + 3);
            }
        }

        if (mode == 1) {
            if (!candidates.empty()) addPairWindows(*this, index, i, candidates, low, high, third, from, to);
        } else if (mode == 2) {
            for (std::uint32_t q : candidates) {
                index.sync(low, high);
                if (index.hasPair(static_cast<std::uint32_t>(i), q)) continue;
                low.push_back(static_cast<std::uint32_t>(i));
                high.push_back(q);
                third.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    return low.empty() ? 0 : 1;
}

void PredictionModel::AddPairWindows(int anchor, const IntList& candidates, IntList& low, IntList& high,
                                     IntList& third, int minLo, int maxHi)
{
    PairListIndex index(ProteinSequence);
    addPairWindows(*this, index, anchor, candidates, low, high, third, minLo, maxHi);
}

void PredictionModel::FilterPairs(IntList& low, IntList& high, IntList& third) const
{
    const std::string& seq = ProteinSequence;
    const int n = length();
    auto in = [&](int p, int off, std::string_view g) { return MatchResidueGroup(seq, p, off, g) == 1; };
    std::vector<bool> rejected(low.size(), false);
    for (std::size_t i = 0; i < low.size() && i < high.size(); ++i) {
        const int a = asInt(low[i]);
        const int b = asInt(high[i]);
        if (in(a, 0, "FY") && in(b, 0, "FY") && (in(a, 1, "FY") || in(b, -1, "FY")))
            rejected[i] = true;
        else if (a > 0 && letterAt(seq, a - 1) == 'P')
            rejected[i] = true;
        else if (b < n - 1 && letterAt(seq, b + 1) == 'P')
            rejected[i] = true;
        else if (letterAt(seq, a) == 'K' && !in(a, 1, "VI") && !in(b, -1, "VI"))
            rejected[i] = true;
        else if (letterAt(seq, a) == 'A' && letterAt(seq, b) == 'A' &&
                 (letterAt(seq, a + 1) == 'Y' || letterAt(seq, b - 1) == 'Y'))
            rejected[i] = true;
    }
    auto compact = [&](IntList& list) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r)
            if (r >= rejected.size() || !rejected[r]) list[w++] = list[r];
        list.resize(w);
    };
    compact(low);
    compact(high);
    compact(third);
}

}  // namespace kelvorn
