/*
 * Exact-text tests of the engine's output functions, run on small chains built by hand, so no PDB
 * file is read. Some of these functions end the run by throwing, even on success; the tests call
 * them through a wrapper that turns the thrown stop into its exit status and sends its message to
 * stderr. Output is captured from stdout or stderr, or read back from a temporary file, and
 * compared as a whole. A capture has to begin before the call and be collected after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/outputs.h"
#include "engine/run_failure.h"
#include "engine_test_support.h"

namespace ke = kelvorn::engine;
using kelvorn::engine::testing_support::read_file;

namespace {

// Runs f and gives the exit status it stopped with. A return of -1 means that f came back without
// stopping, which neither expected status (0 or 1) can be mistaken for. Exceptions of other types
// pass through and fail the test.
template <typename F>
int stop_status(F&& f)
{
    try {
        f();
    } catch (const ke::RunStopped& stop) {
        std::fputs(stop.message().c_str(), stderr);  // as the catching command writes it
        return stop.exit_status();
    }
    return -1;
}

// Builds a path without creating the file. The path is the same on each run, so a file left by an
// earlier run may still be there.
std::string temp_path(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("kelvorn_outputs_" + name)).string();
}

// A chain of residues numbered from 1, one CA each, along x at the given spacing, with the letters.
std::unique_ptr<ke::Chain> make_chain(char id, const std::string& letters, float spacing = 3.8f, const char* name = "ALA")
{
    auto chain = ke::new_chain();
    chain->id = id;
    // These values come back in the expected texts: the file name in the script and in the
    // sequence header, the code in the contact order lines, the resolution as 1.500.
    ke::copy_text(chain->file_name, "/data/1abc.pdb");
    ke::copy_text(chain->pdb_code, "1ABC");
    chain->resolution = 1.5f;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        ke::Residue r;
        ke::copy_text(r.name, name);
        ke::copy_text(r.pdb_number, std::to_string(i + 1));
        // At 3.8 the CA atoms lie at 0, 3.8, 7.6 and so on, which brings neighbours alone below
        // the contact distance of 6.0. At 10 no two CA atoms are in contact.
        const float xyz[3] = {spacing * float(i), 0.0f, 0.0f};
        r.add_atom("CA", xyz);
        // The structure letter is independent of the residue name: the sequence test gives 'C'
        // throughout and still expects 'A' for ALA and 'G' for GLY.
        r.props.assigned_letter = letters[i];
        chain->residues.push_back(r);
    }
    return chain;
}

}  // namespace

// Both ends of a run are zero-based and inclusive, so a single letter gives {1, 1}. Letters
// compare by exact value: the 'b' in "EEbEE" splits the strand in two.
TEST(Outputs, FindRunsListsMaximalRunsInOrder)
{
    const struct { const char* letters; char letter; std::vector<std::pair<int, int>> runs; } table[] = {
        {"HHCCHH", 'H', {{0, 1}, {4, 5}}},
        {"HHH", 'H', {{0, 2}}},
        {"CHC", 'H', {{1, 1}}},
        {"CCC", 'E', {}},
        {"", 'C', {}},
        {"EEbEE", 'E', {{0, 1}, {3, 4}}},
    };
    for (const auto& row : table) {
        std::vector<ke::LetterRun> runs;
        const int n = ke::find_runs(row.letters, int(std::strlen(row.letters)), row.letter, runs);
        // Stops the test on a wrong count, as the loop below indexes the expected list up to n.
        ASSERT_EQ(n, int(row.runs.size())) << row.letters;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(runs[i].first, row.runs[i].first) << row.letters;
            EXPECT_EQ(runs[i].last, row.runs[i].second) << row.letters;
        }
    }
}

TEST(Outputs, MolScriptElementsShareTheirBoundaryResidues)
{
    ke::ChainList chains;
    // An element runs on to the residue after its last letter. The letters H at residues 2 to 4
    // give "A2 to A5", and E at 6 and 7 gives "A6 to A8". The final C at residue 8 has no
    // successor and ends on itself. Within the chain, helices come first, then strands, then
    // coils.
    chains.push_back(make_chain('A', "CHHHCEEC"));
    chains.push_back(make_chain('B', "GGGG"));
    // A chain with valid 0 leaves no trace in the script.
    chains.back()->valid = 0;
    chains.push_back(make_chain(' ', "HHH"));
    ke::EngineOptions options;
    const std::string path = temp_path("script.mol");
    ke::copy_text(options.molscript_file, path);
    EXPECT_TRUE(ke::write_molscript(chains, options));
    EXPECT_EQ(read_file(path),
              "plot\n"
              "read mol \"/data/1abc.pdb\";\n"
              "transform atom * by centre position in amino-acids\n"
              "by rotation z  0.0\t\n"
              "by rotation y -260.0\t\n"
              "by rotation x -40.0;\n"
              "helix from A2 to A5;\n"
              "strand from A6 to A8;\n"
              "coil from A1 to A2;\n"
              "coil from A5 to A6;\n"
              "coil from A8 to A8;\n"
              "helix from  1 to  3;\n"
              "end_plot\n");
    std::remove(path.c_str());
}

// A MolScript or sequence file that cannot be opened or written is reported: the script's writer
// returns false and the run goes on, the sequence file stops the run with status 1.
TEST(Outputs, FilesThatCannotBeWrittenAreReported)
{
    ke::ChainList chains;
    chains.push_back(make_chain('A', "HHH"));
    // On Linux /dev/full opens normally and fails on writing, which reaches the write error apart
    // from the open error. Systems without it skip those cases.
    const bool have_full = std::filesystem::exists("/dev/full");
    const struct {
        bool molscript;
        const char* path;
        const char* message;
    } cases[] = {
        {true, "/nonexistent/dir/x.mol", "\nCan not open molscript file /nonexistent/dir/x.mol\n\n"},
        {true, "/dev/full", "\nCan not write molscript file /dev/full: No space left on device\n\n"},
        {false, "/nonexistent/dir/seq.fasta", "Error writing sequence file /nonexistent/dir/seq.fasta\n"},
        {false, "/dev/full", "Error writing sequence file /dev/full: No space left on device\n"},
    };
    for (const auto& c : cases) {
        if (!have_full && std::string(c.path) == "/dev/full") continue;
        SCOPED_TRACE(c.path);
        ke::EngineOptions options;
        ke::copy_text(c.molscript ? options.molscript_file : options.sequence_file, c.path);
        // One capture serves both kinds: the script's writer prints its own message, while the
        // message of the stopped run is printed by stop_status.
        testing::internal::CaptureStderr();
        if (c.molscript) {
            EXPECT_FALSE(ke::write_molscript(chains, options));
        } else {
            EXPECT_EQ(stop_status([&] { ke::write_sequence_file(chains, options); }), 1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

TEST(Outputs, SequenceFileWrapsAtSixtyLettersAndAppends)
{
    ke::ChainList chains;
    // Exactly 60 letters fill one line with no empty line after it; the 61 letters of the next
    // chain leave a single G on a second line.
    chains.push_back(make_chain('A', std::string(60, 'C')));
    chains.push_back(make_chain(' ', std::string(61, 'C'), 3.8f, "GLY"));
    chains.push_back(make_chain('X', "CC"));
    chains.back()->valid = 0;
    ke::EngineOptions options;
    const std::string expected = ">/data/1abc.pdb A  60   1.500\n" + std::string(60, 'A') + "\n" +
                                 ">/data/1abc.pdb -  61   1.500\n" + std::string(60, 'G') + "\nG\n";

    // With no sequence file named, the text goes to stdout. Status 0 is still a stop of the run.
    testing::internal::CaptureStdout();
    EXPECT_EQ(stop_status([&] { ke::write_sequence_file(chains, options); }), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);

    const std::string path = temp_path("seq.fasta");
    // The writer appends, so a leftover file would put extra text in front of the expected one.
    std::remove(path.c_str());
    ke::copy_text(options.sequence_file, path);
    EXPECT_EQ(stop_status([&] { ke::write_sequence_file(chains, options); }), 0);
    // The second call has to add to the first one's text, hence the expected text twice.
    EXPECT_EQ(stop_status([&] { ke::write_sequence_file(chains, options); }), 0);
    EXPECT_EQ(read_file(path), expected + expected);
    std::remove(path.c_str());
}

TEST(Outputs, CaDistancesCoverAllOrderedPairs)
{
    ke::ChainList chains;
    chains.push_back(make_chain('A', "C"));
    chains.push_back(make_chain(' ', "C"));
    // Moves this CA to (0, 3, 4), which is sqrt(9 + 16) = 5 from the CA of chain A at the origin.
    // Pairs of a residue with itself are listed too, at 0.000.
    chains.back()->residues[0].coordinates[0][1] = 3.0f;
    chains.back()->residues[0].coordinates[0][2] = 4.0f;
    chains.push_back(make_chain('Z', "C"));
    chains.back()->valid = 0;
    ke::EngineOptions options;
    testing::internal::CaptureStdout();
    EXPECT_EQ(stop_status([&] { ke::print_ca_distances(chains, options); }), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "A 0 <-> A 0 :   0.000\n"
              "A 0 <-> - 0 :   5.000\n"
              "- 0 <-> A 0 :   5.000\n"
              "- 0 <-> - 0 :   0.000\n");
}

TEST(Outputs, ContactOrderRanges)
{
    ke::ChainList chains;
    // Five residues 3.8 apart: neighbours (separation 1) are in contact, residues two apart (7.6) not.
    chains.push_back(make_chain('A', "CCCCC"));
    // Shared by the blocks below, which depend on their order: the first needs the range unset,
    // the last keeps "2" as first residue from the second.
    ke::EngineOptions options;
    {
        // The mean separation is 4 / 4 = 1, and the divisor is the number of residues plus one:
        // 100 * 1 / 6 = 16.7.
        SCOPED_TRACE("whole chain: four contacts of separation 1, divisor 6");
        testing::internal::CaptureStdout();
        EXPECT_EQ(stop_status([&] { ke::print_contact_order(chains, options); }), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "1ABC A 0 ( 1 ) 4 ( 5 )  16.7\n");
    }
    {
        // Range 2 to 4 measures residues 2 and 3: one contact of separation 1, divisor 3, so 33.3.
        SCOPED_TRACE("the last range residue is not part of the range; its own number is shown");
        ke::copy_text(options.contact_first, "2");
        ke::copy_text(options.contact_last, "4");
        testing::internal::CaptureStdout();
        EXPECT_EQ(stop_status([&] { ke::print_contact_order(chains, options); }), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "1ABC A 1 ( 2 ) 2 ( 4 )  33.3\n");
    }
    {
        SCOPED_TRACE("a range without any contact gives 0.0");
        auto sparse = make_chain('B', "CCC", 10.0f);
        ke::ChainList far;
        far.push_back(std::move(sparse));
        // Fresh options, because the shared ones still hold the range 2 to 4.
        ke::EngineOptions defaults;
        testing::internal::CaptureStdout();
        EXPECT_EQ(stop_status([&] { ke::print_contact_order(far, defaults); }), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "1ABC B 0 ( 1 ) 2 ( 3 )   0.0\n");
    }
    {
        SCOPED_TRACE("a range number that the chain does not hold");
        ke::copy_text(options.contact_last, "99");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(stop_status([&] { ke::print_contact_order(chains, options); }), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Residue 99 does not exist in 1ABC chain A\n");
        // The range is checked before anything is printed.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(Outputs, ContactOrderSkipsOnlyAtomsNamedExactlyH)
{
    // CA atoms 10 apart: no contact among them. One more atom on residue 0 lies 5 from the CA atoms of
    // residues 1 and 2.
    for (const char* name : {"H", "HA"}) {
        auto chain = make_chain('A', "CCC", 10.0f);
        const float between[3] = {15.0f, 0.0f, 0.0f};
        chain->residues[0].add_atom(name, between);
        // "HA" counts and touches residues 1 and 2, so the separations 1 and 2 average 1.5, and
        // with divisor 4 the result is 37.5. For "H" no contact is left.
        const double expected = std::string(name) == "H" ? 0.0 : 100.0 * (1 + 2) / 2 / 4;
        EXPECT_DOUBLE_EQ(ke::contact_order(*chain, 0, 3), expected) << name;
    }
}

TEST(Outputs, ContactsAreMeasuredWithTheEngineDistance)
{
    // Two atoms a rounding step below 6.0 apart as the engine's distance sums the squares; the plain
    // float arithmetic of the components rounds the same pair to 6.0 exactly.
    const float a[3] = {43.6250229f, 30.2247543f, 29.6545944f};
    const float b[3] = {39.8977051f, 33.1286583f, 25.9566975f};
    // Checks the premise first, so that a change in the distance function shows here and not as a
    // puzzling contact order.
    ASSERT_LT(ke::distance(a, b), 6.0f);
    auto chain = make_chain('A', "CC", 10.0f);
    for (int c = 0; c < 3; ++c) {
        chain->residues[0].coordinates[0][c] = a[c];
        chain->residues[1].coordinates[0][c] = b[c];
    }
    // One contact of separation 1 over two residues has divisor 3; a missed contact would give 0.
    EXPECT_DOUBLE_EQ(ke::contact_order(*chain, 0, 2), 100.0 / 3.0);
}
