// Malformed and hostile PDB files: each run fails or succeeds on its own file, leaves two strings
// of equal length, and the process goes on to the next file.
//
// The fixtures are the first 20 residues of 1hel (hostile_base_1hel_20.pdb, a helix over residues
// 5-14) bent out of shape one way each: numbers that are not finite, geometry that cannot bond,
// ids and records beyond the engine's capacities, odd line ends and model records.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assign_engine.h"
#include "engine/options.h"
#include "engine_test_support.h"

namespace kelvorn::engine {
namespace {

using testing_support::data_path;

const std::string kSequence = "KVFGRCELAAAMKRHGLDNY";
const std::string kAssignment = "CCCCHHHHHHHHHHCCCCCC";

// What a run must leave.
enum class Expect {
    kNothingRead,    // 0, two empty strings: the reader refused the file
    kSameAsBase,     // 1, the base file's sequence and assignment
    kWellFormed,     // 1, the base sequence and some assignment of its length
    kNoBondsOnlyTurns,  // 0, the base sequence; no hydrogen bond, so only 'C' and beta-turn 'T'
    kAllCoil,        // 0, the base sequence and 'C' everywhere (no chain accepted)
};

struct HostileCase {
    const char* fixture;
    std::vector<std::string> options;  // besides the file; empty for the batch's own run
    Expect expect;
};

const HostileCase kCases[] = {
    {"hostile_base_1hel_20.pdb", {}, Expect::kSameAsBase},
    {"hostile_truncated_line.pdb", {}, Expect::kNothingRead},
    {"hostile_nonfinite_numbers.pdb", {}, Expect::kWellFormed},
    {"hostile_nonfinite_numbers.pdb", {"-h", "-$", "-i"}, Expect::kWellFormed},
    // With -s the temperature factor "1e999" has no decimal point where the format puts it.
    {"hostile_nonfinite_numbers.pdb", {"-$", "-s"}, Expect::kNothingRead},
    {"hostile_one_point.pdb", {}, Expect::kNoBondsOnlyTurns},
    {"hostile_collinear_backbone.pdb", {}, Expect::kNoBondsOnlyTurns},
    {"hostile_duplicate_atoms.pdb", {}, Expect::kSameAsBase},
    {"hostile_insertion_codes.pdb", {}, Expect::kNoBondsOnlyTurns},
    {"hostile_chain_id_bytes.pdb", {}, Expect::kWellFormed},
    {"hostile_chain_id_bytes.pdb", {"-c\xFF"}, Expect::kWellFormed},
    {"hostile_too_many_chains.pdb", {}, Expect::kNothingRead},
    {"hostile_record_floods.pdb", {}, Expect::kSameAsBase},
    {"hostile_record_floods.pdb", {"-$", "-b", "-o"}, Expect::kSameAsBase},
    {"hostile_record_floods.pdb", {"-$", "-b", "-sa"}, Expect::kAllCoil},
    {"hostile_crlf_long_lines.pdb", {}, Expect::kSameAsBase},
    {"hostile_endmdl_first.pdb", {}, Expect::kNothingRead},
};

std::string describe(const HostileCase& c)
{
    std::string text = c.fixture;
    for (const std::string& o : c.options) text += " " + o;
    return text;
}

TEST(HostileInput, EachFileFailsOrSucceedsOnItsOwn)
{
    AssignEngine engine;  // one engine over all files, as the batch uses it
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(describe(c));
        ::testing::internal::CaptureStdout();  // the listings of -i
        ::testing::internal::CaptureStderr();
        int result = -1;
        if (c.options.empty()) {
            result = engine.run(data_path(c.fixture));
        } else {
            std::vector<std::string> arguments{data_path(c.fixture)};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            EngineOptions options;
            parse_options(arguments, options);
            result = engine.run_with_options(options);
        }
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(engine.stop_status(), -1) << "the run was stopped";
        ASSERT_EQ(engine.results.size(), 2u);
        const std::string& sequence = engine.results[0];
        const std::string& assignment = engine.results[1];
        ASSERT_EQ(sequence.size(), assignment.size());
        switch (c.expect) {
        case Expect::kNothingRead:
            EXPECT_EQ(result, 0);
            EXPECT_EQ(sequence, "");
            break;
        case Expect::kSameAsBase:
            EXPECT_EQ(result, 1);
            EXPECT_EQ(sequence, kSequence);
            EXPECT_EQ(assignment, kAssignment);
            break;
        case Expect::kWellFormed:
            EXPECT_EQ(result, 1);
            EXPECT_EQ(sequence, kSequence);
            EXPECT_EQ(assignment.find_first_not_of("CHGIEBbT"), std::string::npos) << assignment;
            break;
        case Expect::kNoBondsOnlyTurns:
            EXPECT_EQ(result, 0);
            EXPECT_EQ(sequence, kSequence);
            EXPECT_EQ(assignment.find_first_not_of("CT"), std::string::npos) << assignment;
            break;
        case Expect::kAllCoil:
            EXPECT_EQ(result, 0);
            EXPECT_EQ(sequence, kSequence);
            EXPECT_EQ(assignment, std::string(kSequence.size(), 'C'));
            break;
        }
    }
}

}  // namespace
}  // namespace kelvorn::engine
