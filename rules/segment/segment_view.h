// The segment form of the anchor view, for the stage-5 rules that judge whole strand or helix
// segments. A segment [s, e] holds both ends. Inside it a scan j = a..b visits a to b ascending,
// both included, and reads relative to j through the anchor view (at(j).S(+1, "KR"), at(j).s(0));
// S(p), C(p) and P(p) read at the absolute position p. Plain reads outside the sequence give '\0',
// which equals no letter; group tests never match outside it.
//
//   // scan j = s..e-4: S[0] in "CFWMYA", S[+1] in "NDEQ", ... ; mark s..e 'H' with '4'
//   if (g.any(g.s, g.e - 4, [](const AnchorView& a) { return a.S(0, "CFWMYA") && ...; }))
//       g.mark('H', '4');
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rules/core/prediction_model.h"

namespace kelvorn {

using WordList = std::span<const std::string_view>;

class SegmentView {
public:
    SegmentView(PredictionModel& model, int k, int s, int e) : s(s), e(e), m_(model), k_(k) {}

    const int s;
    const int e;

    int n() const { return m_.length(); }
    AnchorView at(int j) const { return m_.at(k_, j); }

    // Absolute plain reads.
    char S(int p) const { return read(m_.ProteinSequence, p); }
    char C(int p) const { return read(m_.ResidueClassString(), p); }
    char P(int p) const { return read(m_.StagePrediction(k_), p); }
    char Id(int p) const { return read(m_.StageRuleIds(k_), p); }

    // The part of the sequence from a to b inclusive (clipped to the sequence; empty when a > b).
    std::string_view window(int a, int b) const
    {
        const int lo = a < 0 ? 0 : a;
        const int hi = b >= n() ? n() - 1 : b;
        if (lo > hi) return {};
        return std::string_view(m_.ProteinSequence).substr(static_cast<std::size_t>(lo),
                                                            static_cast<std::size_t>(hi - lo + 1));
    }
    // The window a..b contains word / one of the words.
    bool has(int a, int b, std::string_view word) const
    {
        return window(a, b).find(word) != std::string_view::npos;
    }
    bool hasAny(int a, int b, WordList words) const
    {
        for (std::string_view w : words)
            if (has(a, b, w)) return true;
        return false;
    }
    bool hasAny(WordList words) const { return hasAny(s, e, words); }
    // Absolute position of the first occurrence of word in the window a..b, -1 when none.
    int first(int a, int b, std::string_view word) const
    {
        const std::size_t x = window(a, b).find(word);
        return x == std::string_view::npos ? -1 : (a < 0 ? 0 : a) + static_cast<int>(x);
    }

    // Scan j = a..b; true at the first j where test holds.
    template <class Test>
    bool any(int a, int b, Test test) const
    {
        for (int j = a; j <= b; ++j)
            if (test(at(j))) return true;
        return false;
    }

    // Mark a..b (absolute, inclusive) with the prediction letter and the rule's identifier.
    void mark(int a, int b, char pred, char ruleId) const { at(0).mark(a, b, pred, ruleId); }
    void mark(char pred, char ruleId) const { mark(s, e, pred, ruleId); }
    void clear(int a, int b, char ruleId) const { mark(a, b, ' ', ruleId); }

private:
    static char read(const std::string& str, int p)
    {
        return (p >= 0 && p < static_cast<int>(str.size())) ? str[static_cast<std::size_t>(p)] : '\0';
    }

    PredictionModel& m_;
    int k_;
};

// The segments of a list that lie inside the current sequence, in list order. A list that the
// rule inherits keeps what the last rebuild left; a list left over from another protein (or set
// by hand) may name positions past the end, and those entries are passed over.
template <class Body>
void forEachSegment(PredictionModel& m, int k, const SegmentLists& list, Body body)
{
    for (std::size_t x = 0; x < list.size(); ++x) {
        const int s = list.start(x);
        const int e = list.end(x);
        if (s < 0 || e < s || e >= m.length()) continue;
        body(SegmentView(m, k, s, e));
    }
}

inline void rebuildStrands(PredictionModel& m, int k, int minLen) { m.FindStrandSegments(k, 0, minLen); }
inline void rebuildHelices(PredictionModel& m, int k)
{
    const std::string copy = m.StagePrediction(k);
    m.FindHelixSegments(copy);
}

// One header line of "Pairs.txt" (GBK bytes), ended and flushed.
inline void writePairsHeader(PredictionModel& m, std::string_view text)
{
    m.PairsLog << text << std::endl;
}

}  // namespace kelvorn
