// The three output files are replaced together or not at all: a write that fails part-way (a
// full disk, stood in for by a file that takes only so many bytes), a read-only file, a folder
// in a file's place and two names for one file each leave the previous three files exactly as
// they were, and no temporary; the message names the file and the system's reason. A batch that
// fills the disk stops at the file whose write was refused, and names the file refused first.
#include "app/lib/batch_files.h"
#include "app/lib/kelvorn_dlg.h"
#include "app/lib/replace_record.h"

#include "batch_support.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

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

// One disk that the three files share: the first write it refuses, and how many files the batch
// had written when it did.
struct SharedDisk {
    std::size_t room = 0;
    int firstRefused = -1;
    std::size_t filesWritten = 0, filesWrittenAtRefusal = 0;
};

// A file on the shared disk, with a buffer so small that every record reaches the disk at once.
class SharedDiskFile : public platform::OutputFile {
public:
    SharedDiskFile(SharedDisk& disk, int which) : OutputFile(64), disk_(disk), which_(which) {}

protected:
    long WriteBytes(int fd, const char* data, std::size_t size) override
    {
        if (disk_.room == 0) {
            if (disk_.firstRefused < 0) {
                disk_.firstRefused = which_;
                disk_.filesWrittenAtRefusal = disk_.filesWritten;
            }
            errno = ENOSPC;
            return -1;
        }
        const long n = OutputFile::WriteBytes(fd, data, size < disk_.room ? size : disk_.room);
        if (n > 0) disk_.room -= static_cast<std::size_t>(n);
        return n;
    }

private:
    SharedDisk& disk_;
    int which_;
};

// The dialog whose output file number `failing` (0 bad_file.txt, 1 Results.txt, 2 Pairs.txt)
// lands on a full disk, or, with `shared`, whose three files share one disk.
class FullDiskDlg : public KelvornDlg {
public:
    using KelvornDlg::KelvornDlg;
    int failing = -1;
    std::size_t room = 0;
    SharedDisk* shared = nullptr;

protected:
    std::unique_ptr<platform::OutputFile> NewOutputFile() override
    {
        const int which = made_++ % 3;
        if (shared != nullptr) return std::make_unique<SharedDiskFile>(*shared, which);
        return std::make_unique<FullDiskFile>(which == failing ? room : SIZE_MAX);
    }

private:
    int made_ = 0;
};

// A dialog of its own for one case, with its folder box set.
template <class Dlg = KelvornDlg>
struct CaseDialog {
    explicit CaseDialog(const std::string& folder)
    {
        dlg.InitDialogControls();
        dlg.SetDlgItemText(kIdFolderEdit, folder);
    }
    std::ostringstream err;
    platform::ConsoleSurface surface{err};
    Dlg dlg{surface};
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
        {0, 0, "cannot write bad_file.txt: No space left on device"},
        {0, 10, "cannot write bad_file.txt: No space left on device"},
        {1, 0, "cannot write Results.txt: No space left on device"},
        {1, 100, "cannot write Results.txt: No space left on device"},
        {2, 0, "cannot write Pairs.txt: No space left on device"},
        {2, 100, "cannot write Pairs.txt: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " after " + std::to_string(c.room) + " bytes");
        CaseDialog<FullDiskDlg> one("batch");
        FullDiskDlg& d = one.dlg;
        d.failing = c.file;
        d.room = c.room;
        EXPECT_EQ(d.OnAnalyze(), 0);
        EXPECT_EQ(one.surface.errors(), std::vector<std::string>{c.message});
        EXPECT_TRUE(one.surface.messages().empty());
        EXPECT_TRUE(readThreeFiles() == before);
        EXPECT_EQ(folderEntries(), entries);
    }
    // With room for every byte, the same dialog writes the batch.
    EXPECT_EQ(dlg.OnAnalyze(), 1);
    EXPECT_FALSE(readThreeFiles() == before);
    EXPECT_EQ(folderEntries(), entries);
}

// The disk fills while the records are written: the message names the file whose write was
// refused first, with the reason, and no file after the one being written is worked on.
TEST_F(Replace, AFullDiskStopsTheBatchAndNamesTheFileRefusedFirst)
{
    const std::array<std::string, 3> names{kBadFileName, kResultsName, kPairsName};
    for (unsigned jobs : {1u, 4u}) {
        for (std::size_t room : {0u, 100u, 300u}) {
            SCOPED_TRACE(std::to_string(jobs) + " jobs, room for " + std::to_string(room) + " bytes");
            SharedDisk disk;
            disk.room = room;
            CaseDialog<FullDiskDlg> one("batch");
            FullDiskDlg& d = one.dlg;
            d.Jobs = jobs;
            d.shared = &disk;
            std::size_t listed = 0;
            d.BatchProgress = [&](std::size_t done, std::size_t all) {
                disk.filesWritten = done;
                listed = all;
            };
            EXPECT_EQ(d.OnAnalyze(), 0);
            ASSERT_GE(disk.firstRefused, 0);
            // Records are larger than a line of bad_file.txt: another file fills the disk first.
            EXPECT_NE(disk.firstRefused, 0);
            EXPECT_EQ(one.surface.errors(),
                      std::vector<std::string>{"cannot write " + names[disk.firstRefused] + ": No space left on device"});
            EXPECT_EQ(disk.filesWritten, disk.filesWrittenAtRefusal + 1);
            EXPECT_LT(disk.filesWritten, listed);
            EXPECT_TRUE(readThreeFiles() == before);
            EXPECT_EQ(folderEntries(), entries);
        }
    }
}

TEST_F(Replace, AFolderOrAPipeInPlaceOfAFileLeavesTheOthers)
{
    const struct {
        const char* what;
        bool folder;
        const char* reason;
    } kinds[] = {{"a folder", true, ": Is a directory"}, {"a named pipe", false, ": not a regular file"}};
    for (const auto& kind : kinds) {
        for (const char* name : {kBadFileName, kResultsName, kPairsName}) {
            SCOPED_TRACE(std::string(kind.what) + " as " + name);
            CaseDialog one("batch");
            KelvornDlg& d = one.dlg;
            const std::string kept = readFile(name);
            fs::remove(name);
            if (kind.folder)
                fs::create_directory(name);
            else
                ASSERT_EQ(::mkfifo(name, 0600), 0);
            EXPECT_EQ(d.OnAnalyze(), 0);
            const std::string message = std::string("cannot write ") + name + kind.reason;
            EXPECT_EQ(one.surface.errors(), std::vector<std::string>{message});
            EXPECT_EQ(one.err.str(), message + "\n");
            EXPECT_EQ(fs::is_directory(name), kind.folder);
            EXPECT_EQ(fs::is_fifo(name), !kind.folder);
            fs::remove(name);
            std::ofstream(name, std::ios::binary) << kept;
            EXPECT_TRUE(readThreeFiles() == before);
            EXPECT_EQ(folderEntries(), entries);
        }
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
        EXPECT_EQ(r.err, std::string("cannot write ") + name + ": Permission denied\n");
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
    // A link to a file not made yet: the batch makes it, as writing through the link would.
    fs::remove(kBadFileName);
    fs::create_symlink("kept/bad.txt", kBadFileName);
    ASSERT_EQ(dlg.OnAnalyze(), 1);
    EXPECT_EQ(fs::status(kResultsName).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(kPairsName));
    EXPECT_TRUE(fs::is_symlink(kBadFileName));
    EXPECT_NE(readFile("kept/Pairs.txt"), before.pairs);
    EXPECT_EQ(readFile("kept/bad.txt"), readFile(kBadFileName));
    EXPECT_FALSE(readFile("kept/bad.txt").empty());
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Pairs.txt", "Results.txt", "bad_file.txt", "batch", "earlier", "kept"}));
    EXPECT_EQ(folderEntries("kept"), (std::set<std::string>{"Pairs.txt", "bad.txt"}));
}

// Two of the names lead to one file: the batch would leave one file for two, and refuses before it
// writes anything, naming both.
TEST_F(Replace, TwoNamesForOneFileAreRefused)
{
    const struct {
        const char* what;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"two links to one file",
         [] {
             std::ofstream("T.txt") << "kept\n";
             fs::create_symlink("T.txt", kResultsName);
             fs::create_symlink("T.txt", kPairsName);
         },
         "cannot write Pairs.txt: it is the same file as Results.txt"},
        {"a hard link",
         [] {
             std::ofstream("T.txt") << "kept\n";
             fs::create_hard_link("T.txt", kResultsName);
             fs::create_hard_link("T.txt", kPairsName);
         },
         "cannot write Pairs.txt: it is the same file as Results.txt"},
        {"two links to one missing file",
         [] {
             fs::create_symlink("missing.txt", kResultsName);
             fs::create_symlink("missing.txt", kPairsName);
         },
         "cannot write Pairs.txt: it is the same file as Results.txt"},
        {"a link to another of the names",
         [] { fs::create_symlink(kBadFileName, kResultsName); },
         "cannot write Results.txt: it is the same file as bad_file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kResultsName);
        fs::remove(kPairsName);
        c.make();
        const std::set<std::string> made = folderEntries();
        const std::string t = readFile("T.txt");
        const std::string bad = readFile(kBadFileName);
        CaseDialog one("batch");
        KelvornDlg& d = one.dlg;
        EXPECT_EQ(d.OnAnalyze(), 0);
        EXPECT_EQ(one.surface.errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(folderEntries(), made);
        EXPECT_EQ(readFile("T.txt"), t);
        EXPECT_EQ(readFile(kBadFileName), bad);
        fs::remove("T.txt");
    }
}

// The lock's name taken by something that is not a regular file, a named pipe that would block
// whoever opens it or a folder: the batch ends at once, naming the lock file, with status 1 and
// the earlier files as they were.
TEST_F(Replace, ALockNameThatIsNotAFileEndsTheBatchAtOnce)
{
    const struct {
        const char* what;
        bool folder;
        const char* message;
    } cases[] = {
        {"a named pipe", false, "cannot write .kelvorn.lock: not a regular file\n"},
        {"a folder", true, "cannot write .kelvorn.lock: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder)
            fs::create_directory(".kelvorn.lock");
        else
            ASSERT_EQ(::mkfifo(".kelvorn.lock", 0600), 0);
        CommandSetting setting;
        setting.timeLimit = 120;   // a batch that waits on the pipe is ended, and fails here
        const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "batch"}, dir(), setting);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
        EXPECT_TRUE(readThreeFiles() == before);
        EXPECT_EQ(fs::is_directory(".kelvorn.lock"), c.folder);
        EXPECT_EQ(fs::is_fifo(".kelvorn.lock"), !c.folder);
        fs::remove(".kelvorn.lock");
        EXPECT_EQ(folderEntries(), entries);
    }
}

// An output folder that takes no new file, while the three files in it could be written: the
// folder is named, with or without a lock file left in it.
TEST_F(Replace, AFolderThatTakesNoNewFileIsNamed)
{
    fs::create_directories("locked");
    for (const char* name : {kBadFileName, kResultsName, kPairsName}) fs::copy_file(name, fs::path("locked") / name);
    for (bool lockFileThere : {false, true}) {
        SCOPED_TRACE(lockFileThere ? "a lock file in the folder" : "no lock file");
        if (lockFileThere) std::ofstream("locked/.kelvorn.lock");
        for (const char* name : {kBadFileName, kResultsName, kPairsName}) fs::permissions(fs::path("locked") / name, fs::perms::all);
        giveToUser("locked");
        const std::set<std::string> inside = folderEntries("locked");
        fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const CommandResult r = runCommandAsUser(KELVORN_BIN, {"analyze", "../batch"}, dir() / "locked");
        fs::permissions("locked", fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "cannot write in " + fs::canonical("locked").string() + ": Permission denied\n");
        EXPECT_TRUE(readThreeFiles("locked") == before);
        EXPECT_EQ(folderEntries("locked"), inside);
    }
}

// A standard output whose reader has gone (kelvorn analyze | true) is a write error like any other:
// status 1 with its message, and the three files are written as they would be otherwise.
TEST_F(Replace, AStandardOutputWithoutAReaderStillGetsTheFilesWritten)
{
    CommandSetting setting;
    setting.output = CommandSetting::Output::brokenPipe;
    const CommandResult piped = runCommand(KELVORN_BIN, {"analyze", "-j", "1", "batch"}, dir(), setting);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "kelvorn: write error: Broken pipe\n");
    const ThreeFiles written = readThreeFiles();
    EXPECT_FALSE(written == before);
    EXPECT_EQ(folderEntries(), entries);
    const CommandResult plain = runCommand(KELVORN_BIN, {"analyze", "-j", "1", "batch"}, dir());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(readThreeFiles() == written);
}

// A record the batch will not act on is named once on the error stream, however often the batch
// looks at it; the batch then goes on as if it were not there.
TEST_F(Replace, ARecordThatIsNotActedOnIsNamedOnce)
{
    std::ofstream("notes.txt") << "notes\n";
    ReplaceRecord record;
    record.process = 4242;
    record.entries.emplace_back().target = "notes.txt";
    std::ofstream(".kelvorn.journal", std::ios::binary) << EncodeReplaceRecord(record);
    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "batch"}, dir());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "kelvorn: not acting on .kelvorn.journal: it names notes.txt, which is not one of the batch's files\n");
    EXPECT_EQ(readFile("notes.txt"), "notes\n");
    EXPECT_FALSE(readThreeFiles() == before);
    fs::remove("notes.txt");
    EXPECT_EQ(folderEntries(), entries);
}

// A batch killed during its replace is finished (the record was on disk) or undone (it was not)
// by the next batch, even one that then finds no folder to search.
TEST_F(Replace, TheNextBatchRecoversEvenWhenItsFolderIsMissing)
{
    const std::array<std::string, 3> names{kBadFileName, kResultsName, kPairsName};
    const struct {
        const char* what;
        BatchFiles::Step step;
        int occurrence;   // the killed batch dies before this step's n-th time (from 0)
        bool newSet;
    } cases[] = {
        {"before the record", BatchFiles::Step::kRecord, 0, false},
        {"between the renames", BatchFiles::Step::kRename, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                int seen = 0;
                BatchFiles killed(names, {}, [&](BatchFiles::Step s, const std::string&) {
                    if (s == c.step && seen++ == c.occurrence) ::_exit(9);
                    return 0;
                });
                if (!killed.Open()) ::_exit(1);
                for (int k = 0; k < 3; ++k) killed.stream(static_cast<BatchFiles::Which>(k)) << "new " << k << '\n';
                killed.Commit();
                ::_exit(0);
            },
            ::testing::ExitedWithCode(9), "");
        EXPECT_NE(folderEntries(), entries);   // the killed batch left its files
        CaseDialog one("missing");
        KelvornDlg& d = one.dlg;
        EXPECT_EQ(d.OnAnalyze(), 0);
        EXPECT_EQ(folderEntries(), entries);
        if (c.newSet) {
            EXPECT_TRUE(readThreeFiles() == (ThreeFiles{"new 0\n", "new 1\n", "new 2\n"}));
            {
                std::ofstream(kBadFileName, std::ios::binary) << before.bad;
                std::ofstream(kResultsName, std::ios::binary) << before.results;
                std::ofstream(kPairsName, std::ios::binary) << before.pairs;
            }
        } else {
            EXPECT_TRUE(readThreeFiles() == before);
        }
    }
}

}  // namespace
}  // namespace kelvorn
