// The Analyze batch end to end on a folder tree of real structures: the three output files byte
// for byte, a second click, a folder that cannot be searched, and the kelvorn command.
//
// The expected bytes live per listed file in tests/data/batch_expected/ (KEY.results, KEY.pairs,
// and bad_files.txt naming the files whose assignment fails), because the file system decides the
// listing order: the expected files are assembled in the order this machine lists the tree.
// Regenerate them after a change of the engine or the rules with tools/regen_batch_golden.sh
// (it runs this suite with KELVORN_REGEN=1).
#include "app/lib/dialog_texts.h"
#include "app/lib/kelvorn_dlg.h"

#include "app_test_support.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include <sys/stat.h>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

const fs::path kTree = fs::path(KELVORN_TEST_DATA) / "batch_tree";
const fs::path kGolden = fs::path(KELVORN_TEST_DATA) / "batch_expected";
const std::string kFolder = "batch";
const std::string kSearchFailed = "\xCB\xD1\xCB\xF7\xCA\xA7\xB0\xDC!";
// The same message as the terminal shows it (UTF-8).
const std::string kSearchFailedOnConsole = "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!";

bool regenerating()
{
    const char* v = std::getenv("KELVORN_REGEN");
    return v != nullptr && std::string(v) == "1";
}

// Relative paths of the files the batch lists, in the order the file system gives them.
std::vector<std::string> listingOrder(const fs::path& folder, const std::string& prefix = "")
{
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory())
            for (const std::string& p : listingOrder(e.path(), prefix + name + "/")) out.push_back(p);
        else if (name.find(".pdb") != std::string::npos)
            out.push_back(prefix + name);
    }
    return out;
}

std::string key(std::string rel)
{
    for (std::size_t p = rel.find('/'); p != std::string::npos; p = rel.find('/', p)) rel.replace(p, 1, "__");
    return rel;
}

// The dialog with a note of where each protein's lines end in "Pairs.txt".
class TracingDlg : public KelvornDlg {
public:
    using KelvornDlg::KelvornDlg;
    std::vector<std::string> ids;
    std::vector<std::streamoff> pairsEnds;

protected:
    void ProteinWritten(std::size_t, const std::string& id) override
    {
        ids.push_back(id);
        pairsEnds.push_back(static_cast<std::streamoff>(PairsLog.tellp()));
    }
};

struct Outputs {
    std::string bad, results, pairs;
    bool operator==(const Outputs&) const = default;
};

Outputs readOutputs()
{
    return {readFile(kBadFileName), readFile(kResultsName), readFile(kPairsName)};
}

class Batch : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        fs::copy(kTree, kFolder, fs::copy_options::recursive);
        order = listingOrder(kFolder);
        dlg.InitDialogControls();
        dlg.SetDlgItemText(kIdFolderEdit, kFolder);
    }

    // The expected files for this machine's listing order.
    Outputs expected() const
    {
        std::set<std::string> failing;
        std::istringstream in(readFile(kGolden / "bad_files.txt"));
        for (std::string line; std::getline(in, line);) failing.insert(line);
        Outputs e;
        for (const std::string& rel : order) {
            if (failing.count(rel)) e.bad += kFolder + "/" + rel + "\n";
            e.results += readFile(kGolden / (key(rel) + ".results"));
            e.pairs += readFile(kGolden / (key(rel) + ".pairs"));
        }
        return e;
    }

    // Splits this run's files into the per-file pieces of the expected folder.
    void regenerate(const Outputs& got) const
    {
        fs::create_directories(kGolden);
        for (const fs::directory_entry& e : fs::directory_iterator(kGolden)) fs::remove(e.path());
        std::set<std::string> failing;
        std::istringstream bad(got.bad);
        for (std::string line; std::getline(bad, line);) failing.insert(line.substr(kFolder.size() + 1));
        std::string list;
        for (const std::string& f : failing) list += f + "\n";
        writeFile(kGolden / "bad_files.txt", list);
        std::istringstream results(got.results);
        std::streamoff from = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            std::string record, line;
            for (int l = 0; l < 4 && std::getline(results, line); ++l) record += line + "\n";
            writeFile(kGolden / (key(order[i]) + ".results"), record);
            const std::streamoff to = dlg.pairsEnds.at(i);
            writeFile(kGolden / (key(order[i]) + ".pairs"), got.pairs.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
            from = to;
        }
    }

    std::ostringstream err;
    platform::ConsoleSurface surface{err};
    TracingDlg dlg{surface};
    std::vector<std::string> order;
};

TEST_F(Batch, ListsTheTreeAsExpected)
{
    const std::set<std::string> listed(order.begin(), order.end());
    EXPECT_EQ(listed, (std::set<std::string>{"1ii7.pdb", "broken.pdb", "notes.pdb.txt", "sub/1sp2.pdb", "sub/1znf.pdb"}));
}

TEST_F(Batch, GoldenFilesByteForByte)
{
    ASSERT_EQ(dlg.OnAnalyze(), 1) << err.str();
    const Outputs got = readOutputs();
    ASSERT_EQ(dlg.pairsEnds.size(), order.size());
    if (regenerating()) {
        regenerate(got);
        GTEST_SKIP() << "expected files regenerated in " << kGolden;
    }
    const Outputs want = expected();
    EXPECT_EQ(got.bad, want.bad);
    EXPECT_EQ(got.results, want.results);
    EXPECT_EQ(got.pairs, want.pairs);

    std::vector<std::string> ids;
    for (const std::string& rel : order) ids.push_back(rel.substr(rel.size() >= 8 ? rel.size() - 8 : 0, 4));
    EXPECT_EQ(dlg.ids, ids);
    EXPECT_EQ(surface.GetControlText(kIdLastPdbId), ids.back());
    EXPECT_EQ(surface.messages(), std::vector<std::string>{"OK"});
    EXPECT_TRUE(surface.errors().empty());
    // Every listed file has its four lines, failed files included.
    std::size_t lines = 0;
    for (char c : got.results) lines += c == '\n';
    EXPECT_EQ(lines, 4 * order.size());
}

TEST_F(Batch, AnalyzeTwiceGivesTheSameFiles)
{
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    const Outputs first = readOutputs();
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    EXPECT_TRUE(readOutputs() == first);
    EXPECT_EQ(surface.messages(), (std::vector<std::string>{"OK", "OK"}));
}

TEST_F(Batch, FolderThatCannotBeSearchedLeavesEarlierFilesUntouched)
{
    // Before any batch: nothing is created.
    dlg.SetDlgItemText(kIdFolderEdit, "batch/missing");
    EXPECT_EQ(dlg.OnAnalyze(), 0);
    EXPECT_FALSE(fs::exists(kBadFileName));
    EXPECT_FALSE(fs::exists(kResultsName));
    EXPECT_FALSE(fs::exists(kPairsName));

    dlg.SetDlgItemText(kIdFolderEdit, kFolder);
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    const Outputs earlier = readOutputs();
    const std::string lastId = surface.GetControlText(kIdLastPdbId);
    for (const char* folder : {"batch/missing", "batch/1ii7.pdb", "", "E:\\data"}) {
        dlg.SetDlgItemText(kIdFolderEdit, folder);
        EXPECT_EQ(dlg.OnAnalyze(), 0) << folder;
        EXPECT_TRUE(readOutputs() == earlier) << folder;
    }
    EXPECT_EQ(surface.messages(), std::vector<std::string>{"OK"});
    // Each says which folder, and why.
    const std::vector<std::string> reasons{
        "batch/missing: No such file or directory", "batch/missing: No such file or directory",
        "batch/1ii7.pdb: Not a directory", ": No such file or directory", "E:\\\\data: No such file or directory"};
    std::vector<std::string> shown;
    std::string errors;
    for (const std::string& reason : reasons) {
        shown.push_back(kSearchFailed + "\n" + reason);
        errors += kSearchFailedOnConsole + "\n" + reason + "\n";
    }
    EXPECT_EQ(surface.errors(), shown);
    EXPECT_EQ(err.str(), errors);
    EXPECT_EQ(surface.GetControlText(kIdLastPdbId), lastId);
}

TEST_F(Batch, FolderWithoutPdbFilesWritesThreeEmptyFiles)
{
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    fs::create_directories("nothing/here");
    writeFile("nothing/1ABC.PDB", "x");
    dlg.SetDlgItemText(kIdFolderEdit, "nothing");
    EXPECT_EQ(dlg.OnAnalyze(), 1);
    EXPECT_TRUE(readOutputs() == Outputs{});
    EXPECT_TRUE(fs::exists(kPairsName));
    EXPECT_EQ(surface.messages(), (std::vector<std::string>{"OK", "OK"}));
}

// Names that are not regular files fail on their own, without being opened: a named pipe would
// wait for a writer and a device such as /dev/zero never ends, so either would hold up the batch.
TEST_F(Batch, PipesAndDevicesFailWithoutHoldingUpTheBatch)
{
    fs::create_directories("odd");
    fs::copy_file(kTree / "1ii7.pdb", "odd/1ii7.pdb");
    ASSERT_EQ(::mkfifo("odd/pipe.pdb", 0600), 0);
    fs::create_symlink("/dev/zero", "odd/zero.pdb");
    fs::create_symlink("1ii7.pdb", "odd/link.pdb");
    const std::vector<std::string> listed = listingOrder("odd");
    ASSERT_EQ(listed.size(), 4u);
    dlg.SetDlgItemText(kIdFolderEdit, "odd");
    ASSERT_EQ(dlg.OnAnalyze(), 1);

    std::string bad;
    std::string results;
    const std::string record = readFile(kGolden / "1ii7.pdb.results").substr(std::string("PDBID:1ii7\n").size());
    for (const std::string& name : listed) {
        const bool odd = name == "pipe.pdb" || name == "zero.pdb";
        if (odd) bad += "odd/" + name + "\n";
        results += "PDBID:" + name.substr(0, 4) + "\n" + (odd ? std::string("\n\n\n") : record);
    }
    EXPECT_EQ(readFile(kBadFileName), bad);
    EXPECT_EQ(readFile(kResultsName), results);
}

TEST_F(Batch, CommandLineWritesTheSameFiles)
{
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    const Outputs inProcess = readOutputs();
    for (const char* f : {kBadFileName, kResultsName, kPairsName}) fs::remove(f);

    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", kFolder}, dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Last PDBID: " + surface.GetControlText(kIdLastPdbId) + "\nOK\n");
    // The error stream carries only the engine's own warnings about failing files.
    EXPECT_EQ(r.err.find(kSearchFailed), std::string::npos) << r.err;
    EXPECT_TRUE(readOutputs() == inProcess);

    const CommandResult missing = runCommand(KELVORN_BIN, {"analyze", "batch/missing"}, dir());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, kSearchFailedOnConsole + "\nbatch/missing: No such file or directory\n");
    EXPECT_TRUE(readOutputs() == inProcess);

    // Without a folder the built-in default folder is searched, which does not exist here.
    const CommandResult byDefault = runCommand(KELVORN_BIN, {"analyze"}, dir());
    EXPECT_EQ(byDefault.status, 1);
    // E:\科研\学校类项目\蛋白质\data, its backslashes written escaped.
    EXPECT_EQ(byDefault.err, kSearchFailedOnConsole +
                                 "\nE:\\\\\xE7\xA7\x91\xE7\xA0\x94\\\\\xE5\xAD\xA6\xE6\xA0\xA1\xE7\xB1\xBB\xE9\xA1\xB9\xE7\x9B\xAE"
                                 "\\\\\xE8\x9B\x8B\xE7\x99\xBD\xE8\xB4\xA8\\\\data: No such file or directory\n");
}

TEST_F(Batch, CommandLineUsage)
{
    const CommandResult help = runCommand(KELVORN_BIN, {"--help"}, dir());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: kelvorn analyze [FOLDER]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Results.txt"), std::string::npos);
    // The default folder as the terminal shows it: E:\科研\学校类项目\蛋白质\data in UTF-8.
    EXPECT_NE(help.out.find("\"E:\\\xE7\xA7\x91\xE7\xA0\x94\\\xE5\xAD\xA6\xE6\xA0\xA1\xE7\xB1\xBB\xE9\xA1\xB9\xE7\x9B\xAE\\"
                            "\xE8\x9B\x8B\xE7\x99\xBD\xE8\xB4\xA8\\data\""),
              std::string::npos)
        << help.out;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"analyze", "a", "b"}, {"frobnicate"}}) {
        const CommandResult bad = runCommand(KELVORN_BIN, args, dir());
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find("Usage: kelvorn analyze [FOLDER]"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(kResultsName));
}

}  // namespace
}  // namespace kelvorn
