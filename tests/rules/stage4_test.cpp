// Stage 4: the strand clean-up rules as a table of short sequences with a preset stage-3
// prediction, the exact stage-4 strings, and the strand list the stage leaves for stage 5.
// In the tables '.' stands for a blank.
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvorn {
namespace {

using test_support::dots;
using test_support::reversed;
using test_support::undots;

using Segments = std::vector<std::pair<int, int>>;

// Turns the list's starts and ends into plain pairs, both ends inclusive, so that one expectation
// compares the whole strand list, order included.
Segments toPairs(const SegmentLists& lists)
{
    Segments out;
    for (std::size_t i = 0; i < lists.size(); ++i) out.emplace_back(lists.start(i), lists.end(i));
    return out;
}

// Gives the strand list expected for the reversed sequence: position p becomes n - 1 - p, so a
// start turns into an end. Walking from the back keeps the result ascending. With n = 12 the
// strand 5..10 becomes 1..6.
Segments mirrored(const Segments& segs, int n)
{
    Segments out;
    for (auto it = segs.rbegin(); it != segs.rend(); ++it) out.emplace_back(n - 1 - it->second, n - 1 - it->first);
    return out;
}

struct Protein : PredictionModel {
    explicit Protein(const std::string& seq)
    {
        test_support::PrepareProtein(*this, seq);
    }
};

// The four strings hold one character per residue. wantSegments gives 0-based inclusive strands in
// ascending order and is stated separately from wantPred, because a strand of two residues stays
// in the prediction without being listed.
struct Row {
    const char* what;
    std::string seq;
    std::string pred3;
    std::string wantPred;
    std::string wantIds;
    Segments wantSegments;
};

struct Outcome {
    std::string pred;
    std::string ids;
    Segments segments;
};

// Builds a new model for each call, so one row cannot influence the next, and returns the strings
// with '.' for blanks, ready to compare with the table.
Outcome runStage4(const std::string& seq, const std::string& pred3)
{
    Protein m(seq);
    m.StagePrediction(3) = dots(pred3);
    m.StagePrediction(4) = std::string(seq.size(), 'x');  // the driver replaces it by the copy
    // These positions lie past the end of every sequence tested here. If the stage appended to the
    // list instead of rebuilding it, the pair 99, 120 would turn up in the outcome.
    m.StrandSegments.add(99, 120);                        // left over from an earlier protein
    m.ApplyRuleStage4();
    // This has to be EXPECT: a fatal ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_EQ(undots(m.StagePrediction(3)), pred3);       // stage 3 is read, never written
    return {undots(m.StagePrediction(4)), undots(m.StageRuleIds(4)), toPairs(m.StrandSegments)};
}

void checkRows(const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ": " + r.seq);
        // A row whose strings differ in length ends the whole table here, so the rows after it are
        // not run.
        ASSERT_EQ(r.seq.size(), r.pred3.size());
        ASSERT_EQ(r.seq.size(), r.wantPred.size());
        ASSERT_EQ(r.seq.size(), r.wantIds.size());
        const Outcome got = runStage4(r.seq, r.pred3);
        EXPECT_EQ(got.pred, r.wantPred);
        EXPECT_EQ(got.ids, r.wantIds);
        EXPECT_EQ(got.segments, r.wantSegments);
        // Every rule of the stage is symmetric: the reversed input gives the reversed result.
        SCOPED_TRACE("mirrored");
        const int n = static_cast<int>(r.seq.size());
        // The mirrored expectations are derived from the row itself, so a table entry covers both
        // directions: GAKAP is also run as PAKAG, with the caps exchanged.
        const Outcome mir = runStage4(reversed(r.seq), reversed(r.pred3));
        EXPECT_EQ(mir.pred, reversed(r.wantPred));
        EXPECT_EQ(mir.ids, reversed(r.wantIds));
        EXPECT_EQ(mir.segments, mirrored(r.wantSegments, n));
    }
}

TEST(Stage4Rule1, ShortCappedStrands)
{
    // In GAKAP the strand 1..3 lies between G at 0 and P at 4 and is cleared. A strand that
    // touches either end of the sequence lacks one neighbour and stays.
    checkRows({
        {"G before, P after", "GAKAP", ".EEE.", ".....", ".111.", {}},
        {"'e' runs are strands too", "GAKAP", ".eee.", ".....", ".111.", {}},
        {"V-A-V stays", "GVAVP", ".EEE.", ".EEE.", ".....", {{1, 3}}},
        {"V-A-A is cleared", "GVAAP", ".EEE.", ".....", ".111.", {}},
        {"strand at position 0", "AKAP", "EEE.", "EEE.", "....", {{0, 2}}},
        {"strand ending at n-1", "GAKA", ".EEE", ".EEE", "....", {{1, 3}}},
        {"four hydrophobic-class residues", "GAAAAP", ".EEEE.", ".EEEE.", "......", {{1, 4}}},
        {"three of VIL in four", "GVILKP", ".EEEE.", ".EEEE.", "......", {{1, 4}}},
        {"four residues, capped", "GAKSAP", ".EEEE.", "......", ".1111.", {}},
        {"DNS cap: N-D before", "NDAKAP", "..EEE.", "......", "..111.", {}},
        {"DNS cap: A-D before is no cap", "ADAKAP", "..EEE.", "..EEE.", "......", {{2, 4}}},
        {"G cap two away with class R between", "GKAKAP", "..EEE.", "......", "..111.", {}},
        {"G two away with class G between is no cap", "GAAKAP", "..EEE.", "..EEE.", "......", {{2, 4}}},
        {"one cap only", "LAKAP", ".EEE.", ".EEE.", ".....", {{1, 3}}},
        {"two residues: not listed", "GAKP", ".EE.", ".EE.", "....", {}},
        {"five residues are left to rule 3", "GAKAKAP", ".EEEEE.", ".EEEEE.", ".......", {{1, 5}}},
        {"helix letters stay; the list keeps the long strand", "GAKAPLLLLLLL", "HEEEHEEEEEEH", "H...HEEEEEEH",
         ".111........", {{5, 10}}},
    });
}

TEST(Stage4Rule2, FourResidueStrandsWithAPolarResidueInside)
{
    // In GIVDLP the strand 1..4 contains I, V and L, and three of VIL in four residues stop rule 1
    // in spite of both caps. The identifier 2 proves which rule cleared it.
    checkRows({
        {"I-V-D-L", "AIVDLA", ".EEEE.", "......", ".2222.", {}},
        {"L-N-V-I", "ALNVIA", ".EEEE.", "......", ".2222.", {}},
        {"I-V-Q-L", "AIVQLA", ".EEEE.", "......", ".2222.", {}},
        {"I-V-E-L", "AIVELA", ".EEEE.", ".EEEE.", "......", {{1, 4}}},
        {"capped and vetoed by rule 1, then cleared by rule 2", "GIVDLP", ".EEEE.", "......", ".2222.", {}},
        {"five residues", "AIVDLLA", ".EEEEE.", ".EEEEE.", ".......", {{1, 5}}},
    });
}

TEST(Stage4Rule3, PolarFiveResidueStrands)
{
    checkRows({
        {"S-N-D-T-A", "LSNDTAL", ".EEEEE.", ".......", ".33333.", {}},
        {"two T", "LTTSNDL", ".EEEEE.", ".EEEEE.", ".......", {{1, 5}}},
        {"two A", "LAASNDL", ".EEEEE.", ".EEEEE.", ".......", {{1, 5}}},
        {"starts and ends in VIL", "LISNDVL", ".EEEEE.", ".EEEEE.", ".......", {{1, 5}}},
        {"only two small polar residues", "LSNLLLL", ".EEEEE.", ".EEEEE.", ".......", {{1, 5}}},
        {"six residues", "LSNDTSAL", ".EEEEEE.", ".EEEEEE.", "........", {{1, 6}}},
    });
}

TEST(Stage4, EmptySequence)
{
    Protein m("");
    // The leftover strand must go even when there is no residue to scan.
    m.StrandSegments.add(1, 4);
    m.ApplyRuleStage4();
    EXPECT_EQ(m.StagePrediction(4), "");
    EXPECT_EQ(m.StageRuleIds(4), "");
    EXPECT_EQ(m.StrandSegments.size(), 0u);
}

TEST(Stage4, FinalListIsEveryRunOfAtLeastThree)
{
    // The list stage 5 starts from: runs of 'E' and 'e' of three or more, after all three rules.
    const Outcome got = runStage4("LLLLLLLLLGAKAPLLLLLLLL", "EE.EEe.HH.EEE.EEEEEEEE");
    // The run 0..1 is too short to be listed, 3..5 counts as one run although it mixes 'E' and
    // 'e', and 10..12 falls to rule 1 between G at 9 and P at 13. The run 14..21 reaches the last
    // residue and must still be closed.
    EXPECT_EQ(got.pred, "EE.EEe.HH.....EEEEEEEE");
    EXPECT_EQ(got.ids, "..........111.........");
    EXPECT_EQ(got.segments, (Segments{{3, 5}, {14, 21}}));
}

}  // namespace
}  // namespace kelvorn
