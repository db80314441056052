// The data model of the sequence-rule prediction: the current protein, its per-residue result
// strings, the segment and pair lists that the rule stages share, and the rule stages themselves
// as member operations. The window class derives from this model; the rules never see a window.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn {

// Growable list of unsigned 32-bit integers; the rules compare its values as signed.
using IntList = std::vector<std::uint32_t>;

// Parallel lists of first and inclusive last positions, one entry per segment. The finders add
// segments in ascending order; a list built by hand may hold any entries.
class SegmentLists {
public:
    std::size_t size() const { return starts_.size(); }
    int start(std::size_t i) const { return static_cast<int>(starts_[i]); }
    int end(std::size_t i) const { return static_cast<int>(ends_[i]); }
    void clear()
    {
        starts_.clear();
        ends_.clear();
        ordered_ = true;
    }
    void add(int s, int e)
    {
        if (s > e || (!starts_.empty() && s <= end(size() - 1))) ordered_ = false;
        starts_.push_back(static_cast<std::uint32_t>(s));
        ends_.push_back(static_cast<std::uint32_t>(e));
    }
    // Every segment has start <= end and lies wholly after the one before it, so that at most one
    // segment holds a position and the starts ascend: the list can be searched by bisection.
    bool ordered() const { return ordered_; }
    // Index of the first segment in list order with start <= pos <= end; size() when none.
    std::size_t find(int pos) const;

private:
    IntList starts_;
    IntList ends_;
    bool ordered_ = true;
};

class PredictionModel;

// A rule's view from one anchor position i of stage k. Group tests at an offset never match
// outside the sequence; plain reads outside it give '\0' (the rules' bounds keep them inside).
//   // S[-1] not in "PNDGS", C[+2] = 'G', mark -2..0 'E' with '1'
//   if (a.notS(-1, "PNDGS") && a.c(+2) == 'G') a.mark(-2, 0, 'E', '1');
class AnchorView {
public:
    AnchorView(PredictionModel& model, int k, int i) : m_(model), k_(k), i_(i) {}

    int pos() const { return i_; }
    int stage() const { return k_; }

    bool S(int off, std::string_view group) const;      // S[off] in group
    bool notS(int off, std::string_view group) const;   // S[off] not in group (or outside)
    bool C(int off, std::string_view group) const;      // C[off] in group
    bool notC(int off, std::string_view group) const;
    bool P(int off, std::string_view group) const;      // this stage's prediction
    bool notP(int off, std::string_view group) const;
    bool Pj(int j, int off, std::string_view group) const;  // prediction of stage j
    bool notPj(int j, int off, std::string_view group) const;

    char s(int off) const;   // plain reads
    char c(int off) const;
    char p(int off) const;
    char pj(int j, int off) const;
    char id(int j, int off) const;   // StageRuleIds j

    // mark from..to (offsets, inclusive) with prediction letter and rule identifier.
    void mark(int from, int to, char pred, char ruleId) const;
    void mark(int off, char pred, char ruleId) const { mark(off, off, pred, ruleId); }
    // mark o1 and o2 (and further single offsets) with the same letter and identifier.
    void markAt(std::initializer_list<int> offs, char pred, char ruleId) const
    {
        for (int off : offs) mark(off, pred, ruleId);
    }
    void clear(int from, int to, char ruleId) const { mark(from, to, ' ', ruleId); }
    void markPredOnly(int from, int to, char pred) const;
    void markIdOnly(int from, int to, char ruleId) const;

private:
    PredictionModel& m_;
    int k_;
    int i_;
};

class PredictionModel {
public:
    PredictionModel();
    virtual ~PredictionModel();

    // ---- data of the current protein ----
    std::string ProteinSequence;
    std::string ReferenceStructure;
    // 0 class string; 2k-1 prediction of stage k; 2k identifiers of stage k (k = 1..5).
    std::array<std::string, 30> ResultStrings;
    std::string ZeroFillString;
    IntList UsedPositions;
    SegmentLists HelixSegments;
    IntList SpareIntList;
    SegmentLists StrandSegments;
    int PairWindowGroupMode = 0;
    IntList PairWindowTriples;
    std::ofstream PairsLog;   // "Pairs.txt", opened (binary, GBK bytes) by the batch
    int PairMode = 0;

    std::string& ResidueClassString() { return ResultStrings[0]; }
    std::string& StagePrediction(int k) { return ResultStrings[2 * k - 1]; }
    std::string& StageRuleIds(int k) { return ResultStrings[2 * k]; }
    const std::string& ResidueClassString() const { return ResultStrings[0]; }
    const std::string& StagePrediction(int k) const { return ResultStrings[2 * k - 1]; }
    const std::string& StageRuleIds(int k) const { return ResultStrings[2 * k]; }
    int length() const { return static_cast<int>(ProteinSequence.size()); }

    AnchorView at(int k, int i) { return AnchorView(*this, k, i); }

    // The part of ProteinSequence from a to b inclusive, clipped to the sequence (empty when a > b).
    std::string_view SequenceWindow(int a, int b) const;
    // The window a..b holds word as a substring.
    bool WindowContains(int a, int b, std::string_view word) const
    {
        return SequenceWindow(a, b).find(word) != std::string_view::npos;
    }
    // Writes pred and ruleId at every position a..b (absolute, inclusive) of stage k.
    void MarkSpan(int k, int a, int b, char pred, char ruleId) { at(k, a).mark(0, b - a, pred, ruleId); }

    // ---- per-protein driver and residue classes ----
    static char ResidueClass(char letter);
    // Prepares the strings for ProteinSequence and runs the five stages; returns 1.
    int AnalyzeProtein();

    // ---- rule primitives ----
    int MatchResidueGroup(std::string_view s, int pos, int off, std::string_view group,
                          int checkUsed = 0, std::string_view between = {}) const;
    static int ListContains(const IntList& list, std::uint32_t value);
    void FindHelixSegments(const std::string& s);
    void FindStrandSegments(int k, int mode, int minLen);
    int FindStrandSegmentAt(int pos, int* start, int* end) const;
    void MarkMotifOccurrences(std::string_view word, char predChar, char ruleChar, int k, int off);
    void FindPartnerOffStrand(const std::string& s, int pos, int off, char ch, int* lo, int* hi) const;
    void MarkSerThrAndBreakers(int k);

    // ---- residue-pair search and pair trace ----
    static int IsHydrophobicPair(char a, char b);
    int SearchResiduePairs(int from, int to, IntList& low, IntList& high, IntList& third, int mode,
                           int inside);
    void AddPairWindows(int anchor, const IntList& candidates, IntList& low, IntList& high,
                        IntList& third, int minLo, int maxHi);
    void FilterPairs(IntList& low, IntList& high, IntList& third) const;

    // ---- stage 1 (rules/residue/stage1_*.cpp) ----
    void ApplyRuleStage1();
    void Stage1Rules1to3(int k);
    void Stage1Rules4toA(int k);
    void Stage1RulesBtoF(int k);
    void Stage1RulesGtoK(int k);
    void Stage1RulesLtoP(int k);
    void Stage1RulesPR(int k);
    // stage 1 helpers (add below this line)

    // ---- stage 2 (rules/residue/stage2_*.cpp) ----
    void ApplyRuleStage2();
    void Stage2Rules1to5(int k);
    void Stage2Rules6toA(int k);
    void Stage2RulesBtoF(int k);
    void Stage2RulesGtoK(int k);
    void Stage2RulesLtoO(int k);
    void Stage2RulesQtoS(int k);
    // stage 2 helpers (add below this line)

    // ---- stage 3 (rules/residue/stage3_*.cpp) ----
    void ApplyRuleStage3();
    void Stage3Rules1to3(int k);
    void Stage3Rules5toA(int k);
    void Stage3RulesBtoF(int k);
    void Stage3RulesGtoK(int k);
    void Stage3RulesLtoP(int k);
    void Stage3RulesQtoU(int k);
    void Stage3RulesVtoZ(int k);
    int NeighbourInGroup(int pos, std::string_view group) const;
    int NeighbourIsResidue(int pos, char residue) const;
    // stage 3 helpers (add below this line)

    // ---- stage 4 (rules/residue/stage4.cpp) ----
    void ApplyRuleStage4();
    // stage 4 helpers (add below this line)

    // ---- stage 5, rules '1' to 'F' (rules/segment/stage5_driver.cpp, stage5_rules_6_to_a.cpp,
    //      stage5_rules_b_to_f.cpp) ----
    void ApplyRuleStage5(int prev);
    void Stage5Rules1to5(int k);
    void Stage5Rules6toA(int k);
    void Stage5RulesBtoF(int k);
    int ScreenPairGroups(const IntList& positions, IntList& groups);
    int HasSupportingMotif(const IntList& triples) const;
    // stage 5 '1'..'F' helpers (add below this line)

    // ---- stage 5, rules 'G' to 'W' (rules/segment/stage5_rules_g_to_k.cpp, _l_to_p, _q_to_u,
    //      _v_w) ----
    void Stage5RulesGtoK(int k);
    void Stage5RulesLtoP(int k);
    void Stage5RulesQtoU(int k);
    void Stage5RulesVW(int k);
    int CanAssignThreeRoles(int from, int to, const IntList& a, const IntList& b, const IntList& c) const;
    // stage 5 'G'..'W' helpers (add below this line)
};

}  // namespace kelvorn
