// The kelvorn-assign command run as a user runs it, in the fixture folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assign_engine.h"
#include "engine/messages.h"
#include "engine_test_support.h"
#include "scratch_folder.h"

namespace {

using kelvorn::engine::testing_support::read_file;
using kelvorn::engine::testing_support::ScratchFolder;

const std::string kUsageStart = "\nAction: secondary structure assignment\n"
                                "Usage: kelvorn-assign [Options] InputFile [ > file ]\n";
const std::string kProtein = "1hel.pdb";
const std::string kGolden = "1hel_report_h.txt";

using Outcome = kelvorn::engine::testing_support::CommandOutcome;
using kelvorn::engine::testing_support::lines_of;
const auto scratch = kelvorn::engine::testing_support::scratch_path;

Outcome run(const std::string& arguments, const std::string& stdout_redirect = "")
{
    return kelvorn::engine::testing_support::run_assign_command(arguments, stdout_redirect);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// kelvorn-assign started without a shell in a folder, its arguments passed as they are (any
// bytes): the standard output goes to out_fd when one is given, else to a file that wait() reads
// back, as it does the error stream. The standard input is the null device. SIGINT, SIGTERM and
// SIGHUP take their default action, whatever the test runs under; before_start, when given, runs
// in the new process just before the command starts (a limit, another user).
class AssignProcess {
public:
    AssignProcess(const std::string& folder, const std::vector<std::string>& arguments, int out_fd = -1,
                  const std::function<void()>& before_start = {})
        : out_path_(scratch("process_stdout")), err_path_(scratch("process_stderr"))
    {
        std::vector<char*> argv{const_cast<char*>(KELVORN_ASSIGN_BIN)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ != 0) return;
        const int in = open("/dev/null", O_RDONLY);
        const int out = out_fd >= 0 ? out_fd : open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.c_str()) != 0 || in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0)
            _exit(127);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
        if (before_start) before_start();
        execv(KELVORN_ASSIGN_BIN, argv.data());
        _exit(127);
    }
    pid_t pid() const { return pid_; }
    // Waits for the process to end: its exit status (-1 when a signal ended it) and its streams.
    Outcome wait()
    {
        int status = 0;
        Outcome outcome;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        outcome.out = read_file(out_path_);
        outcome.err = read_file(err_path_);
        std::remove(out_path_.c_str());
        std::remove(err_path_.c_str());
        return outcome;
    }

private:
    std::string out_path_, err_path_;
    pid_t pid_ = -1;
};

Outcome run_in(const std::string& folder, const std::vector<std::string>& arguments)
{
    return AssignProcess(folder, arguments).wait();
}

// Everything in a folder: each file's bytes, each link's target, the other entries by name alone.
std::map<std::string, std::string> folder_state(const std::string& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string& seen = state[entry.path().filename().string()];
        if (entry.is_symlink()) seen = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) seen = read_file(entry.path());
    }
    return state;
}

bool has_line_starting(const std::string& text, const std::string& start)
{
    for (const std::string& line : lines_of(text))
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

// The full report with the hydrogen-bond listing of hen lysozyme, byte for byte. After a change of
// the assignment, regenerate it with: (cd tests/data && ../../build/app/kelvorn-assign -h
// 1hel.pdb > 1hel_report_h.txt) and read the difference before checking it in.
TEST(AssignCommand, GoldenReportWithHydrogenBonds)
{
    const Outcome outcome = run("-h " + kProtein);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, read_file(std::string(KELVORN_TEST_DATA) + "/" + kGolden));
    // Every line lies on the 80-column template with the PDB code at its end.
    for (const std::string& line : lines_of(outcome.out)) {
        ASSERT_EQ(line.size(), 79u) << line;
        EXPECT_EQ(line.substr(75), "1HEL") << line;
    }
}

TEST(AssignCommand, ReportVariants)
{
    const std::string full = run("-h " + kProtein).out;
    const Outcome plain = run(kProtein);
    EXPECT_EQ(plain.status, 0);
    const std::size_t hbonds = full.find("REM  ------------------ Mainchain hydrogen bonds");
    ASSERT_NE(hbonds, std::string::npos);
    // Without -h the report ends before the listing's "REM" line.
    EXPECT_EQ(plain.out, full.substr(0, full.rfind('\n', hbonds - 2) + 1));

    const Outcome summary = run("-o " + kProtein);
    EXPECT_EQ(summary.status, 0);
    const std::size_t start = full.find("REM  -------------------- Secondary structure summary");
    ASSERT_NE(start, std::string::npos);
    ASSERT_FALSE(summary.out.empty());
    EXPECT_EQ(full.substr(start, summary.out.size()), summary.out);
    EXPECT_EQ(summary.out.find("LOC  "), std::string::npos);
    EXPECT_EQ(summary.out.find("ASG  "), std::string::npos);

    const std::string report = scratch("report.txt");
    std::remove(report.c_str());
    const Outcome to_file = run("-h -f" + report + " " + kProtein);
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(read_file(report), full);
}

// Every refusal of the command: its status, the first line of its error stream and whether the
// usage text follows it, and whether anything reached the standard output. A refusal that is not a
// usage error is that one line alone: no report, no surface warning.
TEST(AssignCommand, RefusalsEndWithTheirStatusAndSayWhy)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string helix_only = folder / "helix_only.pdb";
    std::ofstream(helix_only) << "HELIX    1   1 SER B    3  LEU B    5  1\n";
    const struct {
        std::string arguments;
        int status;
        std::string first_line;
        bool usage;
        bool out_empty;
    } table[] = {
        // Usage errors: the usage text, status 2.
        {"-b -b 1hel.pdb", 2, "All options must be unique", true, true},
        {"-h -h 1hel.pdb", 2, "All options must be unique", true, true},
        {"-g 1hel.pdb", 2, "kelvorn-assign: unknown option '-g'", true, true},
        {"'-g\x01' 1hel.pdb", 2, "kelvorn-assign: unknown option '-g\\x01'", true, true},
        {"-i 1hel.pdb", 2, "kelvorn-assign: option '-i' is taken only with -$", true, true},
        {"-tha-100 1hel.pdb", 2, "kelvorn-assign: option '-tha-100' is taken only with -$", true, true},
        {"-$ -sxcnmapdxcnmapdxcnmap 1hel.pdb", 2, "", true, true},  // 20 stringent letters
        {"-$ -pxFile 1hel.pdb", 2, "kelvorn-assign: unknown option '-pxFile'", true, true},
        {"--1hel.pdb", 2, "kelvorn-assign: unknown option '--1hel.pdb'", true, true},
        {"", 2, "", true, true},  // no input file
        {"-o", 2, "", true, true},
        {"-$ -i", 2, "", true, true},
        {"1hel.pdb 1A1X.pdb", 2, "kelvorn-assign: more than one input file: 1hel.pdb 1A1X.pdb", true, true},
        {"-o 1hel.pdb 1hel.pdb", 2, "kelvorn-assign: more than one input file: 1hel.pdb 1hel.pdb", true, true},
        // Usage errors that one line says: status 2.
        {"-f out.txt 1hel.pdb", 2, "Option -f: no file name", false, true},
        {"-m 1hel.pdb", 2, "Option -m: no file name", false, true},
        {"-$ -d 1hel.pdb", 2, "Option -d: no file name", false, true},
        {"-$ -ph 1hel.pdb", 2, "Option -ph: no file name", false, true},
        {"-$ -pe 1hel.pdb", 2, "Option -pe: no file name", false, true},
        {"-r 1hel.pdb", 2, "Option -r: no chain list", false, true},
        {"-c 1hel.pdb", 2, "Option -c: no chain list", false, true},
        {"-$ -thaabc 1hel.pdb", 2, "Option -tha: not a number: abc", false, true},
        {"-$ -TEB1,5 1hel.pdb", 2, "Option -teb: not a number: 1,5", false, true},
        {"-$ -ll1e3 1hel.pdb", 2, "Option -ll: not a number: 1e3", false, true},
        {"-$ -ug 1hel.pdb", 2, "Option -ug: no number", false, true},
        // Inputs that give nothing to assign: status 1.
        {"batch_tree", 1, "kelvorn-assign: batch_tree is a folder", false, true},
        {"-q batch_tree", 1, "kelvorn-assign: batch_tree is a folder", false, true},
        {"reader_empty.pdb", 1, "kelvorn-assign: no atom records in reader_empty.pdb", false, true},
        {"reader_binary.pdb", 1, "kelvorn-assign: no atom records in reader_binary.pdb", false, true},
        {"reader_hetatm_only.pdb", 1, "kelvorn-assign: no atom records in reader_hetatm_only.pdb", false, true},
        {"-q reader_hetatm_only.pdb", 1, "kelvorn-assign: no atom records in reader_hetatm_only.pdb", false, true},
        {"-$ -sxnmcadp " + helix_only, 1, "kelvorn-assign: no atom records in " + helix_only, false, true},
        {"-rZ 1hel.pdb", 1, "kelvorn-assign: no chain selected in 1hel.pdb", false, true},
        {"-rZ -$ -w 1hel.pdb", 1, "kelvorn-assign: no chain selected in 1hel.pdb", false, true},
        {"-rZ reader_empty.pdb", 1, "kelvorn-assign: no atom records in reader_empty.pdb", false, true},
        // -c naming none of the chains: the report is still written, without a chain.
        {"-cZ 1hel.pdb", 1, "kelvorn-assign: no chain selected in 1hel.pdb", false, false},
        {"-cZ -q 1hel.pdb", 1, "kelvorn-assign: no chain selected in 1hel.pdb", false, true},
        {"-cZ -$ -k 1hel.pdb", 1, "kelvorn-assign: no chain selected in 1hel.pdb", false, true},
        // Help, and an empty -q (the standard output): status 0.
        {"--help", 0, "", false, false},
        {"-q 1hel.pdb", 0, "", false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.arguments);
        const Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(first_line(outcome.err), row.first_line);
        const std::string line = row.first_line.empty() ? "" : row.first_line + "\n";
        if (row.usage) EXPECT_EQ(outcome.err.rfind(line + kUsageStart, 0), 0u) << outcome.err;
        else EXPECT_EQ(outcome.err, line);
        EXPECT_EQ(outcome.out.empty(), row.out_empty) << outcome.out;
    }
    // Chains that the screening rejects, every one, still reach the surface, which says that it
    // has nothing to measure.
    EXPECT_NE(run("-$ -sx 1hel.pdb").err.find("\nnsc_dclm: no surface atoms selected ...!\n"), std::string::npos);
    // -$ -i without an input file still shows the detailed lines; --help shows the usage.
    EXPECT_NE(run("-$ -i").err.find("  -z             Measure differences with PDB and DSSP\n"), std::string::npos);
    EXPECT_EQ(run("--help").out.rfind(kUsageStart, 0), 0u);
    EXPECT_NE(run("-$ -i --help").out.find("  -z             Measure differences with PDB and DSSP\n"), std::string::npos);
    // With -$ the hidden letters are taken, and 19 stringent letters too.
    for (const char* arguments : {"-$ -i 1hel.pdb", "-$ -tha-100 1hel.pdb", "-$ -sxcnmapdxcnmapdxcnma 1hel.pdb"}) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.err.find(kUsageStart), std::string::npos) << arguments << ":\n" << outcome.err;
    }
}

// -f, -m or -q naming the input file itself, also through a link, is refused before anything is
// opened: the input keeps its bytes.
TEST(AssignCommand, OutputsNamingTheInputFileAreRefused)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string input = folder / "in.pdb";
    const std::string original = read_file(std::string(KELVORN_TEST_DATA) + "/" + kProtein);
    std::ofstream(input, std::ios::binary) << original;
    ASSERT_EQ(symlink(input.c_str(), (folder / "soft.pdb").c_str()), 0);
    ASSERT_EQ(link(input.c_str(), (folder / "hard.pdb").c_str()), 0);
    const struct {
        const char* option;
        const char* name;
    } table[] = {
        {"-f", "in.pdb"}, {"-F", "soft.pdb"}, {"-f", "hard.pdb"},
        {"-m", "in.pdb"}, {"-m", "soft.pdb"}, {"-M", "hard.pdb"},
        {"-q", "in.pdb"}, {"-q", "soft.pdb"}, {"-q", "hard.pdb"},
    };
    for (const auto& row : table) {
        const std::string arguments = std::string(row.option) + (folder / row.name) + " " + input;
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments;
        EXPECT_EQ(outcome.err, "kelvorn-assign: option -" + std::string(1, char(std::tolower(row.option[1]))) +
                                   " would write to the input file " + input + "\n");
        EXPECT_EQ(outcome.out, "") << arguments;
        ASSERT_EQ(read_file(input), original) << arguments;
    }
    // The input given through the link, and an output beside it: taken.
    const Outcome other = run("-f" + (folder / "report.txt") + " " + (folder / "soft.pdb"));
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_TRUE(read_file(folder / "report.txt") == run(folder / "soft.pdb").out);
}

// An output that would spoil a file of the run: one that the run reads, or another output's. It is
// refused before anything is opened, with status 1, and every file stays as it was, the names
// through a link or a hard link, and the names of files not made yet, included. Outputs to devices
// may share one. A -f file that the run does not write its report to stays as it was too.
TEST(AssignCommand, OutputsThatWouldSpoilAFileOfTheRun)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string data = std::string(KELVORN_TEST_DATA) + "/";
    std::ofstream(folder / "x.pdb", std::ios::binary) << read_file(data + kProtein);
    std::ofstream(folder / "my.dssp", std::ios::binary) << read_file(data + "1hel.dssp");
    std::ofstream(folder / "map.txt") << "a map\n";
    std::ofstream(folder / "k.txt") << "keep\n";
    ASSERT_EQ(symlink("my.dssp", (folder / "soft.dssp").c_str()), 0);
    ASSERT_EQ(link((folder / "my.dssp").c_str(), (folder / "hard.dssp").c_str()), 0);
    const auto before = folder_state(folder.path());
    const auto same = [](const char* a, const char* b, const char* name) {
        return std::string("kelvorn-assign: options ") + a + " and " + b + " name the same file " + name + "\n";
    };
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } table[] = {
        {{"-$", "-fmy.dssp", "-dmy.dssp", "x.pdb"}, 1, same("-f", "-d", "my.dssp")},
        {{"-$", "-mmy.dssp", "-dmy.dssp", "x.pdb"}, 1, same("-m", "-d", "my.dssp")},
        {{"-$", "-qmy.dssp", "-dmy.dssp", "x.pdb"}, 1, same("-q", "-d", "my.dssp")},
        {{"-$", "-z", "-dsoft.dssp", "-fhard.dssp", "x.pdb"}, 1, same("-f", "-d", "hard.dssp")},
        {{"-$", "-fmap.txt", "-phmap.txt", "x.pdb"}, 1, same("-f", "-ph", "map.txt")},
        {{"-$", "-pemap.txt", "-q./map.txt", "x.pdb"}, 1, same("-q", "-pe", "./map.txt")},
        {{"-fs.txt", "-ms.txt", "x.pdb"}, 1, same("-f", "-m", "s.txt")},
        {{"-q./s.txt", "-fs.txt", "x.pdb"}, 1, same("-f", "-q", "s.txt")},
        {{"-msoft.dssp", "-qhard.dssp", "x.pdb"}, 1, same("-m", "-q", "soft.dssp")},
        {{"-$", "-fnew.dssp", "-dnew.dssp", "x.pdb"}, 1, same("-f", "-d", "new.dssp")},
        {{"-f/dev/null", "-m/dev/null", "-q/dev/null", "x.pdb"}, 0, ""},
        // An existing -f file changes only when the report is written there.
        {{"-fk.txt", "-q", "x.pdb"}, 0, ""},
        {{"-fk.txt", "-$", "-w", "x.pdb"}, 0, ""},
        {{"-fk.txt", "-$", "-k", "x.pdb"}, 0, ""},
        {{"-fk.txt", "-$", "-z", "x.pdb"}, 1, "NODSSP Dssp file for x.pdb not found\n"},
        {{"-fk.txt", "-$", "-phmap.txt", "x.pdb"}, 1, "Error reading PhiPsiMap file map.txt\n"},
        {{"-fk.txt", "-cZ", "-q", "x.pdb"}, 1, "kelvorn-assign: no chain selected in x.pdb\n"},
    };
    for (const auto& row : table) {
        std::string arguments;
        for (const std::string& argument : row.arguments) arguments += " " + argument;
        SCOPED_TRACE(arguments);
        const Outcome outcome = run_in(folder.path(), row.arguments);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.err, row.err);
        EXPECT_TRUE(folder_state(folder.path()) == before);
    }
}

// Whatever cannot be written ends the command with status 1 and the system's reason: the standard
// output full or closed, whichever output goes there, and the files of -f, -m and -q.
TEST(AssignCommand, WritesThatFailEndWithStatusOne)
{
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string report = folder / "report.txt";
    const std::string full = "kelvorn-assign: write error: No space left on device\n";
    const std::string closed = "kelvorn-assign: write error: Bad file descriptor\n";
    enum class Report { none, whole };  // what the -f file holds afterwards: nothing at all, or the report
    const struct {
        std::string arguments;
        std::string redirect;
        int status;
        std::string err;
        Report report = Report::none;
    } table[] = {
        {kProtein, ">/dev/full", 1, full},
        {"-q " + kProtein, ">/dev/full", 1, full},
        {"-$ -w " + kProtein, ">/dev/full", 1, full},
        {"-$ -k " + kProtein, ">/dev/full", 1, full},
        {"--help", ">/dev/full", 1, full},
        {kProtein, ">&-", 1, closed},
        {"-q " + kProtein, ">&-", 1, closed},
        {"-$ -w " + kProtein, ">&-", 1, closed},
        {"--help", ">&-", 1, closed},
        // The sequence of -q goes to the closed output, and no report file is made.
        {"-q -f" + report + " " + kProtein, ">&-", 1, closed},
        // Nothing for the closed output: nothing lost.
        {"-f" + report + " " + kProtein, ">&-", 0, "", Report::whole},
        {"-g " + kProtein, ">/dev/full", 2, ""},  // the usage goes to the error stream
        {"-f/dev/full " + kProtein, ">/dev/null", 1, "kelvorn-assign: write error: /dev/full: No space left on device\n"},
        {"-q/dev/full " + kProtein, ">/dev/null", 1, "Error writing sequence file /dev/full: No space left on device\n"},
        {"-m/dev/full " + kProtein, ">/dev/null", 1, "\nCan not write molscript file /dev/full: No space left on device\n\n"},
    };
    const std::string whole = run(kProtein).out;
    for (const auto& row : table) {
        SCOPED_TRACE(row.arguments + " " + row.redirect);
        std::remove(report.c_str());
        const Outcome outcome = run(row.arguments, row.redirect);
        EXPECT_EQ(outcome.status, row.status);
        if (row.err.empty()) EXPECT_EQ(outcome.err.find("write error"), std::string::npos) << outcome.err;
        else EXPECT_EQ(outcome.err, row.err);
        if (row.report == Report::whole) EXPECT_TRUE(read_file(report) == whole);
        else EXPECT_FALSE(std::filesystem::exists(report));
    }
    // A MolScript file that cannot be written still leaves the report.
    const Outcome molscript = run("-m/dev/full " + kProtein);
    EXPECT_EQ(molscript.status, 1);
    EXPECT_TRUE(molscript.out == whole);
}

TEST(AssignCommand, FilesThatCannotBeOpened)
{
    {
        const Outcome outcome = run("/nonexistent/file.pdb");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "kelvorn-assign: can't open file /nonexistent/file.pdb mode r\n");
    }
    {
        const Outcome outcome = run("-f/nonexistent/dir/report.txt " + kProtein);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "kelvorn-assign: can't open file /nonexistent/dir/report.txt mode w\n");
    }
    {
        SCOPED_TRACE("a MolScript file that cannot be opened is reported and the report still written");
        const Outcome outcome = run("-m/nonexistent/dir/plot.mol " + kProtein);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "\nCan not open molscript file /nonexistent/dir/plot.mol\n\n");
        EXPECT_EQ(outcome.out, run(kProtein).out);
    }
    {
        const Outcome outcome = run("-q/nonexistent/dir/seq.fasta " + kProtein);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "Error writing sequence file /nonexistent/dir/seq.fasta\n");
    }
}

TEST(AssignCommand, OutputsThatFinishTheCommand)
{
    {
        const Outcome outcome = run("-q " + kProtein);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, ">1hel.pdb A  129   1.700\n"
                               "KVFGRCELAAAMKRHGLDNYRGYSLGNWVCAAKFESNFNTQATNRNTDGSTDYGILQINS\n"
                               "RWWCNDGRTPGSRNLCNIPCSALLSSDITASVNCAKKIVSDGNGMNAWVAWRNRCKGTDV\n"
                               "QAWIRGCRL\n");
    }
    {
        const Outcome outcome = run("-$ -k -x10 -y20 " + kProtein);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out.rfind("1HEL A 9 ( 10 ) 18 ( 20 ) ", 0), 0u) << outcome.out;
    }
    {
        const Outcome outcome = run("-$ -k -y999 " + kProtein);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "Residue 999 does not exist in 1HEL chain A\n");
    }
    {
        const Outcome outcome = run("-$ -w " + kProtein);
        EXPECT_EQ(outcome.status, 0);
        const auto lines = lines_of(outcome.out);
        ASSERT_EQ(lines.size(), 129u * 129u);
        EXPECT_EQ(lines[0], "A 0 <-> A 0 :   0.000");
    }
    {
        const std::string plot = scratch("plot.mol");
        std::remove(plot.c_str());
        const Outcome outcome = run("-m" + plot + " " + kProtein);
        EXPECT_EQ(outcome.status, 0);
        const auto lines = lines_of(read_file(plot));
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[1], "read mol \"1hel.pdb\";");
        EXPECT_EQ(lines.back(), "end_plot");
    }
}

// The comparison with the file's own records and with mkdssp's classic output for the same file.
TEST(AssignCommand, ComparisonWithDsspAndFileRecords)
{
    const Outcome z = run("-$ -z -d1hel.dssp " + kProtein);
    ASSERT_EQ(z.status, 0) << z.err;
    std::string line;
    for (const std::string& l : lines_of(z.out))
        if (l.rfind("DIFF", 0) == 0) line = l;
    EXPECT_EQ(line + "\n", read_file(std::string(KELVORN_TEST_DATA) + "/1hel_diff_el.txt"));
    // The listing carries the file's and DSSP's letters and DSSP's area: residue 2 is a bridge for
    // mkdssp and for the engine, coil for the file's records.
    EXPECT_NE(z.out.find("\nASG  VAL A    2    2    B C B    Bridge   -100.28    105.17      98.2   98.0 EL\n"),
              std::string::npos);

    const Outcome bd = run("-$ -b -d1hel.dssp " + kProtein);
    ASSERT_EQ(bd.status, 0) << bd.err;
    EXPECT_NE(bd.out.find("\nDIFF "), std::string::npos);
    EXPECT_EQ(run("-$ -b " + kProtein).out.find("DIFF"), std::string::npos);

    const Outcome missing = run("-$ -z -dno_such.dssp " + kProtein);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "NODSSP Dssp file for " + kProtein + " not found\n");

    // A DSSP file of another protein: its chain differs residue by residue.
    std::string other = read_file(std::string(KELVORN_TEST_DATA) + "/1hel.dssp");
    const std::size_t first = other.find("\n    1    1 A K");
    ASSERT_NE(first, std::string::npos);
    other[first + 14] = 'W';
    const std::string path = scratch("other.dssp");
    std::ofstream(path, std::ios::binary) << other;
    const Outcome differs = run("-$ -z -d" + path + " " + kProtein);
    EXPECT_EQ(differs.status, 1);
    EXPECT_EQ(differs.err, "PDBDSSPDIF Chain " + path + "A differs from " + kProtein + "A\n");
}

// An option value or an input file too long for its field ends the command with status 1 before
// anything is opened, and names the option. Cut at 1024 characters, each path below would name
// another file ("victim"): nothing may be written to it, nor read from it in its place.
TEST(AssignCommand, ValuesTooLongForTheirFieldsAreRefused)
{
    const std::string victim = scratch("victim.txt");
    // The victim's path, padded with separators to exactly 1024 characters, plus one character.
    const auto just_past = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return path.substr(0, slash) + std::string(1024 - path.size(), '/') + path.substr(slash) + "x";
    };
    const std::string long_victim = just_past(victim);
    ASSERT_EQ(long_victim.size(), 1025u);
    const std::string long_input = just_past(std::string(KELVORN_TEST_DATA) + "/" + kProtein);
    const struct {
        std::string arguments;
        std::string message;
    } table[] = {
        {"-f" + long_victim + " " + kProtein, "Option -f: file name longer than 1024 characters\n"},
        {"-q" + long_victim + " " + kProtein, "Option -q: file name longer than 1024 characters\n"},
        {"-m" + long_victim + " " + kProtein, "Option -m: file name longer than 1024 characters\n"},
        {"-$ -d" + long_victim + " " + kProtein, "Option -d: file name longer than 1024 characters\n"},
        {"-$ -z -d" + long_victim + " " + kProtein, "Option -d: file name longer than 1024 characters\n"},
        {"-$ -ph" + long_victim + " " + kProtein, "Option -ph: file name longer than 1024 characters\n"},
        {"-$ -pe" + long_victim + " " + kProtein, "Option -pe: file name longer than 1024 characters\n"},
        {"-r" + std::string(101, 'A') + " " + kProtein, "Option -r: chain list longer than 100 characters\n"},
        {"-c" + std::string(101, 'A') + " " + kProtein, "Option -c: chain list longer than 100 characters\n"},
        {"-$ -k -x100000 " + kProtein, "Option -x: residue number longer than 5 characters\n"},
        {"-$ -k -y100000 " + kProtein, "Option -y: residue number longer than 5 characters\n"},
        {long_input, "Input file: file name longer than 1024 characters\n"},
        {"-f" + long_victim + " " + long_input, "Option -f: file name longer than 1024 characters\n"},
    };
    for (const auto& row : table) {
        std::ofstream(victim, std::ios::binary | std::ios::trunc) << "untouched\n";
        const Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.status, 1) << row.message;
        EXPECT_EQ(outcome.out, "") << row.message;
        EXPECT_EQ(outcome.err, row.message);
        EXPECT_EQ(read_file(victim), "untouched\n") << row.message;
    }
    std::remove(victim.c_str());
}

// A file name with a line end in it and chain ids that are control bytes, through every output of
// the command that carries them and through the messages that the batch replays: each is written
// escaped, and each line stays one line.
TEST(AssignCommand, OddNamesAndChainIdsAreWrittenEscaped)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    // The ATOM records of hen lysozyme's first twenty residues: residues 1-3 in a chain whose id is
    // \x01 (too short to be assigned), the others in a chain whose id is a tab.
    const std::string name = "a\nb.pdb";
    {
        std::istringstream in(read_file(std::string(KELVORN_TEST_DATA) + "/" + kProtein));
        std::ofstream out(folder / name, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("ATOM  ", 0) != 0 || std::stoi(line.substr(22, 4)) > 20) continue;
            line[21] = std::stoi(line.substr(22, 4)) <= 3 ? '\x01' : '\t';
            out << line << '\n';
        }
    }
    const Outcome report = run_in(folder.path(), {name});
    const Outcome sequence = run_in(folder.path(), {"-q", name});
    ASSERT_EQ(run_in(folder.path(), {"-mplot.mol", name}).status, 0);
    const std::string plot = read_file(folder / "plot.mol");
    kelvorn::engine::AssignEngine engine;
    kelvorn::engine::BufferedSink batch;
    engine.run(folder / name, batch);
    const struct {
        const char* what;
        std::string text;
        std::string line_start;
    } table[] = {
        {"IGNORED line", report.err, "IGNORED a\\nb.pdb \\x01 (less than 5 residues)"},
        {"IGNORED line of a batch run",  batch.text(kelvorn::engine::Stream::err),
         "IGNORED " + kelvorn::engine::printable(folder / name) + " \\x01 (less than 5 residues)"},
        {"CHN line", report.out, "CHN  a\\nb.pdb \\t "},
        {"read mol line", plot, "read mol \"a\\nb.pdb\";"},
        {"helix line", plot, "helix from \\t5 to \\t15;"},
        {"FASTA header", sequence.out, ">a\\nb.pdb \\t  17 "},
    };
    for (const auto& row : table) EXPECT_TRUE(has_line_starting(row.text, row.line_start)) << row.what << ":\n" << row.text;
}

// A standard output that is a pipe nobody reads: the command ends with the write error, and a
// report that goes to a file is written whole all the same.
TEST(AssignCommand, APipeWithoutReaderEndsWithAWriteError)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string report = folder / "report.txt";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } table[] = {
        {{kProtein}, 1, "kelvorn-assign: write error: Broken pipe\n"},
        {{"-q", kProtein}, 1, "kelvorn-assign: write error: Broken pipe\n"},
        {{"-f" + report, kProtein}, 0, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.arguments.front());
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        AssignProcess process(KELVORN_TEST_DATA, row.arguments, ends[1]);
        close(ends[1]);
        const Outcome outcome = process.wait();
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.err, row.err);
    }
    EXPECT_TRUE(read_file(report) == run(kProtein).out);
}

// The report written over an existing file replaces it whole and keeps its permission bits; a
// link to it stays a link, and its target is replaced. Nothing else is left in the folder.
TEST(AssignCommand, AReportReplacesTheFileWhole)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string whole = run(kProtein).out;
    const std::string old = std::string(whole.size() + 1000, 'o');  // longer than the report
    std::ofstream(folder / kProtein, std::ios::binary) << read_file(std::string(KELVORN_TEST_DATA) + "/" + kProtein);
    const struct {
        const char* name;   // the -f name
        const char* file;   // the file it leads to
    } table[] = {{"report.txt", "report.txt"}, {"link.txt", "target.txt"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        std::ofstream(folder / row.file, std::ios::binary) << old;
        ASSERT_EQ(chmod((folder / row.file).c_str(), 0640), 0);
        if (std::string(row.name) != row.file) {
            ASSERT_EQ(symlink(row.file, (folder / row.name).c_str()), 0);
        }
        const auto before = folder_state(folder.path());
        const Outcome outcome = run_in(folder.path(), {"-f" + std::string(row.name), kProtein});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        struct stat st {};
        ASSERT_EQ(stat((folder / row.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        auto expected = before;
        expected[row.file] = whole;
        EXPECT_TRUE(folder_state(folder.path()) == expected);
    }
}

// A report that cannot be written whole (here a file-size limit) leaves the old file as it was,
// and no temporary; so does a signal that ends the command while its temporary exists.
TEST(AssignCommand, AReportNotWrittenWholeLeavesTheOldFile)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    std::ofstream(folder / "x.pdb", std::ios::binary) << read_file(std::string(KELVORN_TEST_DATA) + "/" + kProtein);
    std::ofstream(folder / "report.txt") << "old\n";
    const auto before = folder_state(folder.path());
    {
        SCOPED_TRACE("a file-size limit");
        const Outcome outcome = AssignProcess(folder.path(), {"-freport.txt", "x.pdb"}, -1, [] {
            const struct rlimit limit {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }).wait();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "kelvorn-assign: write error: report.txt: File too large\n");
        EXPECT_TRUE(folder_state(folder.path()) == before);
    }
    // The DSSP file of -d is a pipe: the command waits there, its temporary made, until the pipe
    // has a writer.
    ASSERT_EQ(mkfifo((folder / "wait.dssp").c_str(), 0600), 0);
    const auto with_pipe = folder_state(folder.path());
    const struct {
        int signal;
        int status;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& row : signals) {
        SCOPED_TRACE(row.signal);
        AssignProcess process(folder.path(), {"-$", "-dwait.dssp", "-freport.txt", "x.pdb"});
        const int writer = open((folder / "wait.dssp").c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        const std::string temporary = ".report.txt." + std::to_string(process.pid()) + ".0.tmp";
        EXPECT_TRUE(std::filesystem::exists(folder / temporary));
        kill(process.pid(), row.signal);
        const Outcome outcome = process.wait();
        close(writer);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_TRUE(folder_state(folder.path()) == with_pipe);
    }
}

// Where the folder takes no new file but the file in it may be written, the report is written
// into the file itself, which changes only when the report is written. The command runs as a user
// without rights to the folder (root is refused nothing).
TEST(AssignCommand, AFolderThatTakesNoTemporary)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string whole = run(kProtein).out;
    std::ofstream(folder / kProtein, std::ios::binary) << read_file(std::string(KELVORN_TEST_DATA) + "/" + kProtein);
    std::ofstream(folder / "report.txt") << std::string(whole.size() + 1000, 'o');
    ASSERT_EQ(chmod((folder / "report.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod((folder / kProtein).c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    const auto another_user = [] {
        if (geteuid() != 0) return;
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    };
    const auto before = folder_state(folder.path());
    const Outcome sequence = AssignProcess(folder.path(), {"-freport.txt", "-q", kProtein}, -1, another_user).wait();
    EXPECT_EQ(sequence.status, 0) << sequence.err;
    EXPECT_TRUE(folder_state(folder.path()) == before);
    const Outcome outcome = AssignProcess(folder.path(), {"-freport.txt", kProtein}, -1, another_user).wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    auto expected = before;
    expected["report.txt"] = whole;
    EXPECT_TRUE(folder_state(folder.path()) == expected);
    chmod(folder.path().c_str(), 0755);
}
