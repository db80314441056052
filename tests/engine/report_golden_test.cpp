// The full report with hydrogen bonds (kelvorn-assign -h) of a few real structures, byte for byte,
// both streams: the torsions, bonds, sheets, turns and accessible areas of every residue are in it.
// The files were written by the engine as it stood when they were taken; after a change that alters
// the report on purpose, regenerate them with
//   (cd tests/data && for f in 1A1X 1a0q 2beg_ab 1LCD prot4; do
//      ../../build/app/kelvorn-assign -h $f.pdb >report_golden/${f}_h.out 2>report_golden/${f}_h.err; done)
// and read the difference before checking it in.
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

namespace {

using kelvorn::engine::testing_support::read_file;
using kelvorn::engine::testing_support::run_assign_command;

// Two chains of an antibody fragment (1a0q), a fibril whose strands pair only across its chains
// (2beg_ab), chains too short to keep (1LCD, IGNORED lines), and a ladder walk that meets a cycle
// (prot4, "Cycle Anti" lines on the standard output).
const char* const kStructures[] = {"1A1X", "1a0q", "2beg_ab", "1LCD", "prot4"};

}  // namespace

TEST(ReportGolden, HydrogenBondReportsOfRealStructures)
{
    for (const char* name : kStructures) {
        const std::string golden = std::string(KELVORN_TEST_DATA) + "/report_golden/" + name + "_h";
        const auto outcome = run_assign_command(std::string("-h ") + name + ".pdb");
        EXPECT_EQ(outcome.status, 0) << name;
        EXPECT_EQ(outcome.out, read_file(golden + ".out")) << name;
        EXPECT_EQ(outcome.err, read_file(golden + ".err")) << name;
    }
}
