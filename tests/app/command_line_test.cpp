// The kelvorn command's arguments beyond the golden batch test: usage errors, -j, and the progress
// line that a terminal shows.
#include "app/lib/kelvorn_app.h"

#include "batch_support.h"

#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

// Runs the built kelvorn program as a child process in a scratch folder and compares its exit
// status and both streams with fixed text or with an earlier run of the same program. The fixture
// adds nothing to ScratchDir. Relative paths in a test and the dir() handed to the command have to
// name the same folder, since inputs are laid out through the one and read through the other.
// Tests that need input first copy the batch_tree folder, and those that compare output files read
// them before a later run writes them again. The progress test alone calls KelvornApp::Run in this
// process.
class CommandLine : public ScratchDir {};

TEST_F(CommandLine, UsageErrorsSayWhatIsWrong)
{
    // The counts sit just outside the range (0 and 1025), are missing, are negative or have a
    // trailing letter (-j2x). In "-x --help" the unknown option is met first and wins over the
    // help request. The last case holds a real escape byte, which the message must show as the
    // four characters \x1B, so that an argument cannot drive the terminal.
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
        {{"analyze", "-x"}, "kelvorn: unknown option '-x'\n"},
        {{"analyze", "batch", "--jobs=2"}, "kelvorn: unknown option '--jobs=2'\n"},
        {{"analyze", "-x", "--help"}, "kelvorn: unknown option '-x'\n"},
        {{"analyze", "-\x1B[2J"}, "kelvorn: unknown option '-\\x1B[2J'\n"},
    };
    for (const auto& c : cases) {
        const CommandResult r = runCommand(KELVORN_BIN, c.args, dir());
        EXPECT_EQ(r.status, 2) << c.message;
        // Searching backwards from position 0 can match only there, so this tests that the error
        // stream starts with the message; the usage text may follow it.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage: kelvorn analyze [FOLDER]\n"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    // Checked once after all the cases: one output file left by any of them would fail here.
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(CommandLine, JobsAreGivenAsSeparateOrJoinedCount)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    // One file at a time gives the reference that the parallel runs must match, in the output
    // files as well as on standard output.
    const CommandResult serial = runCommand(KELVORN_BIN, {"analyze", "-j", "1", "batch"}, dir());
    ASSERT_EQ(serial.status, 0) << serial.err;
    const ThreeFiles want = readThreeFiles();
    // The count is joined to the option, placed after the folder at its upper limit of 1024, and
    // followed by "--". The first list spells out its type because the bare braces after it give
    // the compiler nothing to deduce the element type from.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"analyze", "-j3", "batch"},
                                                 {"analyze", "batch", "-j", "1024"},
                                                 {"analyze", "-j", "2", "--", "batch"}}) {
        // Without this, a run that wrote nothing would have the serial run's results file compared
        // with itself.
        fs::remove(kResultsName);
        const CommandResult r = runCommand(KELVORN_BIN, args, dir());
        EXPECT_EQ(r.status, 0) << args[1];
        EXPECT_EQ(r.out, serial.out);
        EXPECT_TRUE(readThreeFiles() == want) << args[1];
    }
}

// What each argument list gives: its exit status and both streams, whole.
TEST_F(CommandLine, StatusAndStreamsOfEachArgumentList)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    // A folder whose name looks like an option, with the same content as "batch". Its cases expect
    // the streams of the "batch" run unchanged, which also requires that those streams do not name
    // the folder.
    fs::copy("batch", "-x", fs::copy_options::recursive);
    const CommandResult batch = runCommand(KELVORN_BIN, {"analyze", "batch"}, dir());
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::ostringstream usage;
    // The expected help comes from the function itself, so a change of wording needs no edit in
    // the table, only in the phrases looked for at the end of the test.
    KelvornApp::PrintUsage(usage);
    const std::string help = usage.str();
    const std::string searchFailed = "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!\n";   // 搜索失败!

    // Help is honoured after a folder or a complete -j option too, and then no batch runs. A lone
    // "-" counts as a folder name and not as an option, so it fails with status 1 as a missing
    // folder, not with 2 as a usage error.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, help, ""},
        {{"-h"}, 0, help, ""},
        {{"help"}, 0, help, ""},
        {{"analyze", "--help"}, 0, help, ""},
        {{"analyze", "-h"}, 0, help, ""},
        {{"analyze", "batch", "--help"}, 0, help, ""},
        {{"analyze", "-j", "2", "-h"}, 0, help, ""},
        // After "--" every argument is a folder.
        {{"analyze", "--", "-x"}, 0, batch.out, batch.err},
        {{"analyze", "-j2", "--", "-x"}, 0, batch.out, batch.err},
        {{"analyze", "--", "--help"}, 1, "", searchFailed + "--help: No such file or directory\n"},
        {{"analyze", "-"}, 1, "", searchFailed + "-: No such file or directory\n"},
        {{"analyze", "missing"}, 1, "", searchFailed + "missing: No such file or directory\n"},
        {{"analyze", "batch/1ii7.pdb"}, 1, "", searchFailed + "batch/1ii7.pdb: Not a directory\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        const CommandResult r = runCommand(KELVORN_BIN, c.args, dir());
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.out, c.out) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
    }
    // The help lists every exit status.
    for (const char* status :
         {"Exit status 0 after a batch; 1 when", "; 2 on a usage error; 3 when the three files were"})
        EXPECT_NE(help.find(status), std::string::npos) << status;
}

// A sub-folder that cannot be read: the batch writes the three files of everything else, then
// ends with status 3 and says that not every folder was searched.
TEST_F(CommandLine, UnreadableSubFolderGivesStatusThree)
{
    // The tree sits one level down so that "cli", the command's working folder, can be handed over
    // as well: the user who runs the command must be able to create the three files there.
    fs::create_directories("cli");
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "cli/batch", fs::copy_options::recursive);
    fs::create_directories("cli/batch/locked");
    fs::copy_file(realStructure(), "cli/batch/locked/1ii7.pdb");
    // Comes after the last copy, because whatever root creates later would still belong to root.
    giveToUser("cli");
    fs::permissions("cli/batch/locked", fs::perms::none);
    const CommandResult r = runCommandAsUser(KELVORN_BIN, {"analyze", "batch"}, dir() / "cli");
    // Read now, since the second run writes its files to the same folder.
    const ThreeFiles written = readThreeFiles("cli");

    // An owner other than root cannot delete the content of a folder without permissions, so they
    // are given back before the removal.
    fs::permissions("cli/batch/locked", fs::perms::owner_all);
    fs::remove_all("cli/batch/locked");
    // The same tree without the locked folder is the reference: the first run must have written
    // exactly these files, with nothing from the structure inside "locked".
    const CommandResult without = runCommandAsUser(KELVORN_BIN, {"analyze", "batch"}, dir() / "cli");
    ASSERT_EQ(without.status, 0) << without.err;

    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, without.out);
    // The folder is named as the listing meets it, before the files' own messages.
    EXPECT_EQ(r.err, "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!\nbatch/locked\n" + without.err +
                         "kelvorn: finished, but not every folder could be searched\n");
    EXPECT_TRUE(written == readThreeFiles("cli"));
}

// Standard output closed or on a full disk: the system's reason on the error stream and status
// 1; the batch still writes its three files, which are not standard output's.
TEST_F(CommandLine, StandardOutputThatCannotBeWritten)
{
    // Each write to this device fails as on a full disk; systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    // A structure whose run writes to standard output while the files are open: a closed
    // standard output must not lend its number to one of them.
    fs::copy_file(fs::path(KELVORN_TEST_DATA) / "prot4.pdb", "batch/prot4.pdb");
    const CommandResult normal = runCommand(KELVORN_BIN, {"analyze", "batch"}, dir());
    ASSERT_EQ(normal.status, 0) << normal.err;
    // Makes sure that the added structure really prints during the run; otherwise the
    // closed-output case would prove nothing about the open files.
    ASSERT_NE(normal.out.find("Cycle Anti"), std::string::npos) << normal.out;
    const ThreeFiles files = readThreeFiles();

    using Output = CommandSetting::Output;
    const struct {
        std::vector<std::string> args;
        Output output;
        std::string reason;
    } cases[] = {
        {{"--help"}, Output::full, "No space left on device"},
        {{"--help"}, Output::closed, "Bad file descriptor"},
        {{"analyze", "--help"}, Output::full, "No space left on device"},
        {{"analyze", "-h"}, Output::closed, "Bad file descriptor"},
        {{"analyze", "batch"}, Output::full, "No space left on device"},
        {{"analyze", "batch"}, Output::closed, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const std::string shown = c.args.back() + (c.output == Output::full ? " > /dev/full" : " >&-");
        // The files of the run before must go, so that a batch case is judged on what it wrote
        // itself and a help case can expect "batch" alone in the folder. Removing a file that is
        // not there is no error.
        for (const char* f : {kBadFileName, kResultsName, kPairsName}) fs::remove(f);
        CommandSetting setting;
        setting.output = c.output;
        const CommandResult r = runCommand(KELVORN_BIN, c.args, dir(), setting);
        EXPECT_EQ(r.status, 1) << shown;
        const bool batch = c.args.back() == "batch";
        // The write error comes last, after the messages a normal batch gives; a help case has
        // nothing before it.
        EXPECT_EQ(r.err, (batch ? normal.err : "") + "kelvorn: write error: " + c.reason + "\n") << shown;
        // The GoogleTest macros are built to stand in an unbraced if, so the else below belongs to
        // this condition.
        if (batch) EXPECT_TRUE(readThreeFiles() == files) << shown;
        else EXPECT_TRUE(folderEntries() == std::set<std::string>{"batch"}) << shown;
    }
}

// Without a display that answers, kelvorn points to the batch, with status 1: no display named,
// or one named with no server on it (where Qt would end the program instead).
TEST_F(CommandLine, NoDisplayPointsToTheBatch)
{
    std::ostringstream usage;
    KelvornApp::PrintUsage(usage);
    const std::string pointer = "kelvorn: no desktop window is available here; run the batch with\n"
                                "  kelvorn analyze [FOLDER]\n" + usage.str();
    const std::string display = noX11Display();
    using Variables = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // In the last case Wayland is named too: its socket would be the file "absent" in the scratch
    // folder, which does not exist, so neither kind of display answers.
    const struct {
        std::vector<std::string> args;
        Variables set;
    } cases[] = {
        {{}, {}},
        {{"gui"}, {}},
        {{}, {{"DISPLAY", display}}},
        {{"gui"}, {{"DISPLAY", display}}},
        {{}, {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}}},
        {{}, {{"WAYLAND_DISPLAY", "absent"}, {"XDG_RUNTIME_DIR", dir().string()}, {"DISPLAY", display}}},
    };
    for (const auto& c : cases) {
        CommandSetting setting;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            setting.environment.emplace_back(name, std::nullopt);
        // The case's own variables follow the entries without a value, which keep out the desktop
        // the tests may be running on. The order matters: DISPLAY can be in the list twice, and
        // the later entry has to count.
        setting.environment.insert(setting.environment.end(), c.set.begin(), c.set.end());
        std::string shown = c.args.empty() ? std::string("(no argument) ") : c.args[0] + " ";
        for (const auto& [name, value] : c.set) shown += name + "=" + value.value_or("") + " ";
        const CommandResult r = runCommand(KELVORN_BIN, c.args, dir(), setting);
        EXPECT_EQ(r.status, 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, pointer) << shown;
    }
}

// Looks for two phrases only, which leaves the rest of the help free to change.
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
    // Run takes writable character pointers as main does. The strings own the bytes, so they must
    // outlive argv, and the count passed to Run must match the five pointers.
    std::string args[] = {"kelvorn", "analyze", "-j", "2", "batch"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
    for (bool terminal : {false, true}) {
        // Whether the error stream is a terminal is told to the constructor, so plain string
        // streams can stand in for both outputs.
        KelvornApp app({}, terminal);
        std::ostringstream out, err;
        ASSERT_EQ(app.Run(5, argv, out, err), 0);
        if (!terminal) {
            EXPECT_EQ(err.str(), "");
            continue;
        }
        const std::string shown = err.str();
        // The tree lists five files, so the counts 1 to 4 must each appear, even with two files
        // worked on at once. The carriage return before the count moves back to the start of the
        // line, which makes each text overwrite the last.
        for (int done = 1; done < 5; ++done)
            EXPECT_NE(shown.find("\r" + std::to_string(done) + " of 5 files, "), std::string::npos) << shown;
        // With the fifth file the work is over, and the line is taken away instead of showing a
        // full count.
        EXPECT_EQ(shown.find("5 of 5 files"), std::string::npos);
        EXPECT_GE(shown.size(), 4u);
        // The last four characters are a carriage return and the three-character terminal sequence
        // that erases to the end of the line, so nothing may be written to this stream after the
        // line is cleared.
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K");
        EXPECT_EQ(out.str().rfind("Last PDBID: ", 0), 0u);
    }
}

}  // namespace
}  // namespace kelvorn
