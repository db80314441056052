// The kelvorn command's arguments beyond the golden batch test: usage errors, -j, and the progress
// line that a terminal shows.
#include "app/lib/kelvorn_app.h"

#include "batch_support.h"

#include <sstream>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

class CommandLine : public ScratchDir {};

TEST_F(CommandLine, UsageErrorsSayWhatIsWrong)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"gui", "extra"}, "kelvorn: gui takes no argument\n"},
        {{"gui", "a", "b"}, "kelvorn: gui takes no argument\n"},
        {{"frobnicate"}, "kelvorn: unknown command 'frobnicate'\n"},
        {{"analyze", "a", "b"}, "kelvorn: analyze takes at most one folder\n"},
        {{"analyze", "-j"}, "kelvorn: -j takes a number of files from 1 to 1024\n"},
        {{"analyze", "-j", "0", "f"}, "kelvorn: -j takes a number of files from 1 to 1024\n"},
        {{"analyze", "-j", "1025"}, "kelvorn: -j takes a number of files from 1 to 1024\n"},
        {{"analyze", "-j", "-3"}, "kelvorn: -j takes a number of files from 1 to 1024\n"},
        {{"analyze", "-j2x"}, "kelvorn: -j takes a number of files from 1 to 1024\n"},
        {{"analyze", "-j", "2", "a", "b"}, "kelvorn: analyze takes at most one folder\n"},
    };
    for (const auto& c : cases) {
        const CommandResult r = runCommand(KELVORN_BIN, c.args, dir());
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage: kelvorn analyze [FOLDER]\n"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(CommandLine, JobsAreGivenAsSeparateOrJoinedCount)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    const CommandResult serial = runCommand(KELVORN_BIN, {"analyze", "-j", "1", "batch"}, dir());
    ASSERT_EQ(serial.status, 0) << serial.err;
    const ThreeFiles want = readThreeFiles();
    for (const std::vector<std::string>& args : {std::vector<std::string>{"analyze", "-j3", "batch"},
                                                 {"analyze", "batch", "-j", "1024"},
                                                 {"analyze", "-j", "2", "--", "batch"}}) {
        fs::remove(kResultsName);
        const CommandResult r = runCommand(KELVORN_BIN, args, dir());
        EXPECT_EQ(r.status, 0) << args[1];
        EXPECT_EQ(r.out, serial.out);
        EXPECT_TRUE(readThreeFiles() == want) << args[1];
    }
}

TEST_F(CommandLine, HelpTellsOfJobs)
{
    const CommandResult help = runCommand(KELVORN_BIN, {"--help"}, dir());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("kelvorn analyze -j N [FOLDER]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("-j N  works on N files at once"), std::string::npos) << help.out;
}

// On a terminal the error stream shows one line that is rewritten as files are done, and is taken
// away at the end; elsewhere nothing of it is written.
TEST_F(CommandLine, ProgressLineOnlyOnATerminal)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    std::string args[] = {"kelvorn", "analyze", "-j", "2", "batch"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
    for (bool terminal : {false, true}) {
        KelvornApp app({}, terminal);
        std::ostringstream out, err;
        ASSERT_EQ(app.Run(5, argv, out, err), 0);
        if (!terminal) {
            EXPECT_EQ(err.str(), "");
            continue;
        }
        const std::string shown = err.str();
        for (int done = 1; done < 5; ++done)
            EXPECT_NE(shown.find("\r" + std::to_string(done) + " of 5 files, "), std::string::npos) << shown;
        EXPECT_EQ(shown.find("5 of 5 files"), std::string::npos);
        EXPECT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K");
        EXPECT_EQ(out.str().rfind("Last PDBID: ", 0), 0u);
    }
}

}  // namespace
}  // namespace kelvorn
