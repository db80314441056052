/*
 * Runs the whole assignment on coordinate files and checks what comes back: a return value, a
 * sequence string with an assignment string of the same length, and the messages. Input is either
 * a stored file or a small text written by the test. Most tests go through an engine object, two
 * call the pipeline on run records directly, and the last ones use the command with its arguments.
 * A return of 0 can still come with a sequence, so tests look at the value and the strings
 * separately.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/assign_engine.h"
#include "engine_test_support.h"
#include "scratch_folder.h"

using namespace kelvorn::engine;
using namespace kelvorn::engine::testing_support;

namespace {

// Holds copies of what a run left behind, so outcomes of several runs on one engine can be
// compared after the engine's own results have been replaced. The starting value -1 is none of the
// returns the tests expect.
struct RunOutcome {
    int result = -1;
    std::vector<std::string> results;
    std::string error_output;
};

RunOutcome run_engine(AssignEngine& engine, const std::string& path)
{
    RunOutcome out;
    ::testing::internal::CaptureStderr();
    // The capture covers this call alone and has to be ended before the next one starts, since
    // GoogleTest allows only one capture of the stream at a time.
    out.result = engine.run(path);
    out.error_output = ::testing::internal::GetCapturedStderr();
    out.results = engine.results;
    return out;
}

// Uses a new engine for each call, so nothing can carry over from another file. Tests of reuse
// pass their own engine to the other overload.
RunOutcome run_engine(const std::string& path)
{
    AssignEngine engine;
    return run_engine(engine, path);
}

// The one-letter sequence of each chain as the file's SEQRES records list it, in record order.
std::vector<std::pair<char, std::string>> seqres_chains(const std::string& path)
{
    // Serves as an independent source for the expected sequence, read from the records and not
    // from the atoms. The chain id is at index 11 and the residue names start at index 19, so
    // shorter lines are skipped before either is read. A new entry starts whenever the id differs
    // from that of the previous record.
    std::vector<std::pair<char, std::string>> chains;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SEQRES", 0) != 0 || line.size() < 20) continue;
        const char id = line[11];
        if (chains.empty() || chains.back().first != id) chains.emplace_back(id, std::string());
        std::istringstream names(line.substr(19));
        std::string name;
        while (names >> name) chains.back().second.push_back(one_letter_code(name.c_str()));
    }
    return chains;
}

// Gives each chain the same eight residues, numbered from 1 again and spaced by 3.8, which read as
// "MKHBXZWC". Eight is enough to pass the limit of five residues. ASX and GLX give B and Z, while
// MSE has no letter of its own and gives X.
std::string pdb_text_of_chains(const std::string& chains_in_order)
{
    static const char* names[] = {"MET", "LYS", "HIS", "ASX", "MSE", "GLX", "TRP", "CYS"};
    int serial = 1;
    std::string text;
    for (const char id : chains_in_order) {
        for (int i = 0; i < 8; ++i) {
            text += residue_lines(serial, names[i], id, std::to_string(i + 1).c_str(), 3.8f * i);
        }
    }
    return text;
}

// The assignment string parallels the sequence and holds only assignment letters.
void expect_assignment_letters(const std::vector<std::string>& results)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It guards the indexing
    // below. The accepted letters do not include the digits that stand for turn types in the
    // report.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].size(), results[0].size());
    EXPECT_EQ(results[1].find_first_not_of("HGIEBbTC"), std::string::npos) << results[1];
}

// The command's error and output streams together (its messages and usage go to the error stream).
struct CombinedOutcome {
    int status = -1;
    std::string output;
};

CombinedOutcome run_command(const std::string& arguments)
{
    const CommandOutcome run = run_assign_command(arguments);
    // The error text is put first whatever order the two were written in. The usage test depends
    // on this, as it compares the very start of the output.
    return {run.status, run.err + run.out};
}

}  // namespace

TEST(RunPipeline, UnreadableFilesGiveZeroAndTwoEmptyStrings)
{
    // This file names chain B but has no atoms, so a chain is known and still has no residues. The
    // outcome must be the same as for a file that cannot be opened: two empty strings, not an
    // empty list.
    const std::string helix_only =
        write_temp_file("helix_only.pdb", "HELIX    1   1 SER B    3  LEU B    5  1\n");
    for (const std::string& path :
         {std::string("/nonexistent/file.pdb"), data_path("reader_empty.pdb"), data_path("reader_binary.pdb"),
          data_path("reader_hetatm_only.pdb"), data_path("reader_truncated_atoms.pdb"),
          data_path("reader_nonnumeric_coordinates.pdb"), data_path("reader_75_atoms.pdb"),
          data_path("reader_altloc_b_only.pdb"), helix_only}) {
        const RunOutcome out = run_engine(path);
        EXPECT_EQ(out.result, 0) << path;
        EXPECT_EQ(out.results, (std::vector<std::string>{"", ""})) << path;
    }
}

// The batch runs many files into one stream: the surface's warning for a run with nothing to
// measure names the file. A file that gives no chain does not reach the surface at all. The
// one-file command's pipeline keeps the warning as it was; its input is on its command line.
TEST(RunPipeline, TheSurfaceWarningOfABatchRunNamesItsFile)
{
    const std::string warning = "nsc_dclm: no surface atoms selected";
    const ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    // The tab in the name shows that the warning prints the path escaped. The raw path would not
    // match the expected text below.
    const std::string helix_only = folder / "helix\tonly.pdb";
    const std::string four = folder / "four.pdb";
    std::ofstream(helix_only) << "HELIX    1   1 SER B    3  LEU B    5  1\n";
    {
        // The block closes the stream, so the four residues are written out before the engine
        // opens the file. Four is one below the limit, which leaves the surface step with nothing
        // to measure.
        int serial = 1;
        std::ofstream out(four);
        for (int i = 0; i < 4; ++i) out << residue_lines(serial, "ALA", 'A', std::to_string(i + 1).c_str(), 3.8f * i);
    }
    const struct {
        std::string path;
        bool warned;
    } cases[] = {
        {data_path("reader_empty.pdb"), false},
        {data_path("reader_binary.pdb"), false},
        {data_path("reader_hetatm_only.pdb"), false},
        {data_path("reader_altloc_b_only.pdb"), false},
        {helix_only, true},  // a chain without residues, left out by the screening
        {four, true},
    };
    // One engine serves all cases, as in a batch, but each case gets its own sink, so a warning
    // from one file cannot be found in the text of the next.
    AssignEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        BufferedSink batch;
        EXPECT_EQ(engine.run(c.path, batch), 0);
        const std::string err = batch.text(Stream::err);
        if (c.warned) {
            EXPECT_NE(err.find(warning + " in " + printable(c.path) + " ...!\n\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find(warning), std::string::npos) << err;
        }

        // The same file goes through the pipeline the way the command runs it. The results must
        // match those of the engine, but here the warning goes straight on to " ...!" without "
        // in" and the path.
        BufferedSink command;
        RunRecords run;
        run.options.messages = &command;
        copy_text(run.options.input_file, c.path);
        std::vector<std::string> results;
        EXPECT_EQ(run_pipeline(run, results), 0);
        EXPECT_EQ(results, engine.results);
        const std::string command_err = command.text(Stream::err);
        if (c.warned) {
            EXPECT_NE(command_err.find(warning + " ...!\n\n"), std::string::npos) << command_err;
        } else {
            EXPECT_EQ(command_err.find(warning), std::string::npos) << command_err;
        }
    }
}

TEST(RunPipeline, RejectedChainsKeepTheirSequenceWithCoil)
{
    // The four names cover a known residue, water, an ambiguous one and a lower-case name. They
    // give "AXBX": HOH has no letter, and "ala" is not taken for ALA. The chain is too short to be
    // assigned, so the run returns 0, but the sequence stays, with one 'C' for each residue.
    int serial = 1;
    std::string text;
    const char* names[] = {"ALA", "HOH", "ASX", "ala"};
    for (int i = 0; i < 4; ++i) text += residue_lines(serial, names[i], 'A', std::to_string(i + 1).c_str(), 3.8f * i);
    const RunOutcome out = run_engine(write_temp_file("four.pdb", text));
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.results, (std::vector<std::string>{"AXBX", "CCCC"}));
    EXPECT_NE(out.error_output.find("(less than 5 residues)\n"), std::string::npos);
}

TEST(RunPipeline, ChainOrderFollowsTheFirstMentionOfEachChain)
{
    // Chain B is named by a HELIX record ahead of the atoms of chain A; its residues start with GLY.
    std::string chain_b = pdb_text_of_chains("B");
    // Replacing three letters with three keeps the fixed columns of the atom lines. The changed
    // first residue tells the chains apart in the result: the part that starts with G is chain B,
    // and it comes first although its atoms are last in the file.
    for (std::size_t at = chain_b.find("MET"); at != std::string::npos; at = chain_b.find("MET", at)) {
        chain_b.replace(at, 3, "GLY");
    }
    const RunOutcome out = run_engine(write_temp_file(
        "order_run.pdb", "HELIX    1   1 LYS B    2  HIS B    3  1\n" + pdb_text_of_chains("A") + chain_b));
    ASSERT_EQ(out.results.size(), 2u);
    EXPECT_EQ(out.results[0], "GKHBXZWC" "MKHBXZWC");
    expect_assignment_letters(out.results);
}

TEST(RunPipeline, RealFilesGiveTheirSequences)
{
    const struct {
        const char* file;
        int skipped_at_start;  // SEQRES residues missing from the coordinates at the chain start
        std::size_t residues;
    } cases[] = {
        {"1hel.pdb", 0, 129},
        {"1A1X.pdb", 2, 106},
        {"1LCD.pdb", 0, 51},  // three models, and two DNA chains without CA atoms
    };
    // The expected sequence is joined from the SEQRES records and then cut at the front by the
    // residues without coordinates. For 1A1X two are dropped and 106 remain. The 51 residues of
    // 1LCD must appear once, not once for each model.
    for (const auto& c : cases) {
        const RunOutcome out = run_engine(data_path(c.file));
        EXPECT_EQ(out.result, 1) << c.file;
        ASSERT_EQ(out.results.size(), 2u);
        EXPECT_EQ(out.results[0].size(), c.residues) << c.file;
        expect_assignment_letters(out.results);
        std::string protein;
        for (const auto& [id, sequence] : seqres_chains(data_path(c.file))) {
            // Nucleotide names have no amino acid letter, so a DNA chain reads as X throughout.
            // Such chains are left out of the expected text because they give no residues in the
            // result.
            if (sequence.find_first_not_of('X') != std::string::npos) protein += sequence;
        }
        EXPECT_EQ(out.results[0], protein.substr(static_cast<std::size_t>(c.skipped_at_start))) << c.file;
    }
}

TEST(RunPipeline, InsertionCodesMakeResiduesOfTheirOwn)
{
    // If the residues with insertion codes were folded into the numbers they follow, the six named
    // below would be lost and the length would be 410 at most.
    const RunOutcome out = run_engine(data_path("1a0q.pdb"));
    EXPECT_EQ(out.result, 1);
    ASSERT_EQ(out.results.size(), 2u);
    EXPECT_EQ(out.results[0].size(), 416u);  // light chain L, then heavy chain H with 52A, 82A-C, 100A-B
    expect_assignment_letters(out.results);
    EXPECT_EQ(out.results[0].substr(0, 10), "IELTQSPSSL");
}

TEST(RunPipeline, EachRunKeepsOnlyItsOwnResults)
{
    // Runs a long file, a short one, a missing one and the first again on one engine. Residues or
    // letters left from an earlier run would lengthen the second result, fill the third or change
    // the fourth.
    AssignEngine engine;
    const RunOutcome first = run_engine(engine, data_path("1hel.pdb"));
    ASSERT_EQ(first.result, 1);
    const RunOutcome second = run_engine(engine, write_temp_file("two_chains.pdb", pdb_text_of_chains("XY")));
    ASSERT_EQ(second.results.size(), 2u);
    EXPECT_EQ(second.results[0], "MKHBXZWCMKHBXZWC");
    expect_assignment_letters(second.results);
    const RunOutcome third = run_engine(engine, "/nonexistent.pdb");
    EXPECT_EQ(third.results, (std::vector<std::string>{"", ""}));
    // A file that cannot be read is not a stopped run, so the status stays at -1 although the
    // results are empty.
    EXPECT_EQ(engine.stop_status(), -1);
    const RunOutcome fourth = run_engine(engine, data_path("1hel.pdb"));
    EXPECT_EQ(fourth.results, first.results);
}

TEST(RunPipeline, PathsTooLongForTheInputFieldFail)
{
    // The path is 2004 characters long. The failure is reported like that of an unreadable file,
    // through the return value and two empty strings.
    const RunOutcome out = run_engine(std::string(2000, 'a') + ".pdb");
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.results, (std::vector<std::string>{"", ""}));
}

TEST(RunPipeline, AStoppedRunKeepsTheSequenceWithCoilOnceTheChainsWereRead)
{
    RunRecords run;
    copy_text(run.options.input_file, data_path("1hel.pdb"));
    // The list starts with one old entry, so the pipeline has to replace the contents and not add
    // to them.
    std::vector<std::string> results{"stale"};
    ASSERT_EQ(run_pipeline(run, results), 1);
    const std::string sequence = results[0];
    for (auto& chain : run.chains) {
        // Every residue is set to helix by hand, so a result of coil alone proves that letters
        // from an unfinished run are not passed on.
        for (Residue& residue : chain->residues) residue.props.assigned_letter = 'H';
    }
    collect_stopped_results(run, results);
    EXPECT_EQ(results, (std::vector<std::string>{sequence, std::string(sequence.size(), 'C')}));

    // The chains still hold their residues here. The flag alone decides that they do not count as
    // read, and both strings come back empty.
    run.chains_read = false;
    collect_stopped_results(run, results);
    EXPECT_EQ(results, (std::vector<std::string>{"", ""}));
}

TEST(AssignCommand, UsageErrorsEndWithStatusTwo)
{
    // The usage text begins with a line feed, and any message stands before it. The search is
    // limited to position 0, so an empty second column means that nothing may come ahead of the
    // usage.
    const std::string usage_start = "\nAction: secondary structure assignment\nUsage: kelvorn-assign";
    const struct {
        std::string arguments;
        std::string before_usage;
    } table[] = {
        {"", ""},
        {"-q", ""},
        {"-tha-10 x.pdb", "kelvorn-assign: option '-tha-10' is taken only with -$\n"},
        {"-o -o x.pdb", "All options must be unique\n"},
    };
    for (const auto& row : table) {
        const CombinedOutcome out = run_command(row.arguments);
        EXPECT_EQ(out.status, 2) << row.arguments;
        EXPECT_EQ(out.output.rfind(row.before_usage + usage_start, 0), 0u) << row.arguments << ": " << out.output;
    }
}

// The stringent test of the file's own assignment sees the letters of the file's HELIX and SHEET
// records and the torsions: lysozyme, with records over about half its residues, is accepted.
TEST(AssignCommand, StringentFileAssignmentTestSeesTheFilesRecords)
{
    // Both streams are searched together, so the test does not depend on which of them carries the
    // verdict. A single "IGNORED" anywhere fails it, even next to an "ACCEPTED ".
    const CombinedOutcome out = run_command("-$ -sa -o '" + std::string(KELVORN_TEST_DATA) + "/1hel.pdb'");
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("ACCEPTED "), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find("IGNORED"), std::string::npos) << out.output;
}
