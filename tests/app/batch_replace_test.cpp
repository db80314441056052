// The three output files are replaced together or not at all: a write that fails part-way (a
// full disk, stood in for by a file that takes only so many bytes), a read-only file and a folder
// in a file's place each leave the previous three files exactly as they were, and no temporary.
#include "app/lib/kelvorn_dlg.h"

#include "batch_support.h"

#include <cerrno>
#include <cstdint>
#include <sstream>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

// A file on a disk that has room for `room` more bytes.
class FullDiskFile : public platform::OutputFile {
public:
    explicit FullDiskFile(std::size_t room) : room_(room) {}

protected:
    long WriteBytes(int fd, const char* data, std::size_t size) override
    {
        if (room_ == 0) {
            errno = ENOSPC;
            return -1;
        }
        const long n = OutputFile::WriteBytes(fd, data, size < room_ ? size : room_);
        if (n > 0) room_ -= static_cast<std::size_t>(n);
        return n;
    }

private:
    std::size_t room_;
};

// The dialog whose output file number `failing` (0 bad_file.txt, 1 Results.txt, 2 Pairs.txt)
// lands on a full disk.
class FullDiskDlg : public KelvornDlg {
public:
    using KelvornDlg::KelvornDlg;
    int failing = -1;
    std::size_t room = 0;

protected:
    std::unique_ptr<platform::OutputFile> NewOutputFile() override
    {
        return std::make_unique<FullDiskFile>(made_++ % 3 == failing ? room : SIZE_MAX);
    }

private:
    int made_ = 0;
};

class Replace : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
        // The files of an earlier batch, on another folder.
        fs::create_directories("earlier");
        fs::copy_file(fs::path(KELVORN_TEST_DATA) / "batch_tree" / "sub" / "1znf.pdb", "earlier/1znf.pdb");
        writeFile("earlier/junk.pdb", "not a structure\n");
        dlg.InitDialogControls();
        dlg.SetDlgItemText(kIdFolderEdit, "earlier");
        EXPECT_EQ(dlg.OnAnalyze(), 1);
        before = readThreeFiles();
        entries = folderEntries();
        dlg.SetDlgItemText(kIdFolderEdit, "batch");
    }

    // The batch failed with this message and left everything as it was.
    void expectUntouched(const std::string& message)
    {
        EXPECT_EQ(surface.errors(), std::vector<std::string>{message});
        EXPECT_EQ(surface.messages(), std::vector<std::string>{"OK"});   // of the earlier batch alone
        EXPECT_TRUE(readThreeFiles() == before);
        EXPECT_EQ(folderEntries(), entries);
    }

    std::ostringstream err;
    platform::ConsoleSurface surface{err};
    FullDiskDlg dlg{surface};
    ThreeFiles before;
    std::set<std::string> entries;
};

TEST_F(Replace, EarlierFilesAreThereToBeReplaced)
{
    EXPECT_FALSE(before.bad.empty());
    EXPECT_FALSE(before.results.empty());
    EXPECT_FALSE(before.pairs.empty());
    EXPECT_EQ(entries, (std::set<std::string>{"Pairs.txt", "Results.txt", "bad_file.txt", "batch", "earlier"}));
}

TEST_F(Replace, AFullDiskLeavesTheEarlierFiles)
{
    const struct {
        int file;
        std::size_t room;
        const char* message;
    } cases[] = {
        {0, 0, "cannot write bad_file.txt"},   {0, 10, "cannot write bad_file.txt"},
        {1, 0, "cannot write Results.txt"},    {1, 100, "cannot write Results.txt"},
        {2, 0, "cannot write Pairs.txt"},      {2, 100, "cannot write Pairs.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " after " + std::to_string(c.room) + " bytes");
        std::ostringstream caseErr;
        platform::ConsoleSurface caseSurface(caseErr);
        FullDiskDlg d(caseSurface);
        d.InitDialogControls();
        d.SetDlgItemText(kIdFolderEdit, "batch");
        d.failing = c.file;
        d.room = c.room;
        EXPECT_EQ(d.OnAnalyze(), 0);
        EXPECT_EQ(caseSurface.errors(), std::vector<std::string>{c.message});
        EXPECT_TRUE(caseSurface.messages().empty());
        EXPECT_TRUE(readThreeFiles() == before);
        EXPECT_EQ(folderEntries(), entries);
    }
    // With room for every byte, the same dialog writes the batch.
    EXPECT_EQ(dlg.OnAnalyze(), 1);
    EXPECT_FALSE(readThreeFiles() == before);
    EXPECT_EQ(folderEntries(), entries);
}

TEST_F(Replace, AFolderInPlaceOfAFileLeavesTheOthers)
{
    for (const char* name : {kBadFileName, kResultsName, kPairsName}) {
        SCOPED_TRACE(name);
        std::ostringstream caseErr;
        platform::ConsoleSurface caseSurface(caseErr);
        KelvornDlg d(caseSurface);
        d.InitDialogControls();
        d.SetDlgItemText(kIdFolderEdit, "batch");
        const std::string kept = readFile(name);
        fs::remove(name);
        fs::create_directory(name);
        EXPECT_EQ(d.OnAnalyze(), 0);
        EXPECT_EQ(caseSurface.errors(), std::vector<std::string>{std::string("cannot write ") + name});
        EXPECT_EQ(caseErr.str(), std::string("cannot write ") + name + "\n");
        EXPECT_TRUE(fs::is_directory(name));
        fs::remove(name);
        std::ofstream(name, std::ios::binary) << kept;
        EXPECT_TRUE(readThreeFiles() == before);
        EXPECT_EQ(folderEntries(), entries);
    }
}

TEST_F(Replace, AReadOnlyFileLeavesTheOthers)
{
    fs::create_directories("cli");
    fs::copy("batch", "cli/batch", fs::copy_options::recursive);
    for (const char* name : {kBadFileName, kResultsName, kPairsName}) fs::copy_file(name, fs::path("cli") / name);
    for (const char* name : {kBadFileName, kResultsName, kPairsName}) {
        SCOPED_TRACE(name);
        fs::permissions(fs::path("cli") / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        giveToUser("cli");
        const std::set<std::string> cliEntries = folderEntries("cli");
        const CommandResult r = runCommandAsUser(KELVORN_BIN, {"analyze", "batch"}, dir() / "cli");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("cannot write ") + name + "\n");
        EXPECT_TRUE(readThreeFiles("cli") == before);
        EXPECT_EQ(folderEntries("cli"), cliEntries);
        fs::permissions(fs::path("cli") / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
    // Writable again: the batch replaces all three.
    const CommandResult r = runCommandAsUser(KELVORN_BIN, {"analyze", "batch"}, dir() / "cli");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(readThreeFiles("cli").results != before.results);
}

TEST_F(Replace, ASuccessfulBatchKeepsModesAndLinks)
{
    fs::permissions(kResultsName, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories("kept");
    fs::rename(kPairsName, "kept/Pairs.txt");
    fs::create_symlink("kept/Pairs.txt", kPairsName);
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    EXPECT_EQ(fs::status(kResultsName).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(kPairsName));
    EXPECT_NE(readFile("kept/Pairs.txt"), before.pairs);
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Pairs.txt", "Results.txt", "bad_file.txt", "batch", "earlier", "kept"}));
    EXPECT_EQ(folderEntries("kept"), std::set<std::string>{"Pairs.txt"});
}

}  // namespace
}  // namespace kelvorn
