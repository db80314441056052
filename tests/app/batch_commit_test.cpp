// The replace of the three files as one step, through the seam of its file-system steps: a step
// that fails, a process that dies before a step, hard links refused, two batches in one folder,
// leftovers of dead batches, damaged commit records and signals. After each, the three files are
// all old or all new, and nothing of the batch is left in the folder once the next one has run.
#include "app/lib/batch_files.h"
#include "app/lib/replace_record.h"
#include "platform/interrupt_cleanup.h"

#include "batch_support.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;
using Step = BatchFiles::Step;

const std::array<std::string, 3> kNames{kBadFileName, kResultsName, kPairsName};

ThreeFiles setOf(const std::string& tag) { return {tag + " bad\n", tag + " results\n", tag + " pairs\n"}; }

void writeSet(const ThreeFiles& set)
{
    std::ofstream(kBadFileName, std::ios::binary | std::ios::trunc) << set.bad;
    std::ofstream(kResultsName, std::ios::binary | std::ios::trunc) << set.results;
    std::ofstream(kPairsName, std::ios::binary | std::ios::trunc) << set.pairs;
}

// What a test does to the steps of a batch: the steps it makes fail, by their number in the run
// (from 0) or by their kind, and the step before which the process ends.
struct Plan {
    std::set<std::size_t> failAt;
    std::set<Step> refuse;   // every step of these kinds fails with EPERM
    std::optional<std::size_t> dieAt;
};

// The steps one batch took, in order, and the hook that carries out a plan on them.
struct StepLog {
    std::vector<std::pair<Step, std::string>> steps;

    BatchFiles::StepHook hook(const Plan& plan)
    {
        return [this, plan](Step s, const std::string& path) {
            const std::size_t n = steps.size();
            steps.emplace_back(s, path);
            if (plan.dieAt && *plan.dieAt == n) ::_exit(9);
            if (plan.refuse.count(s) != 0) return EPERM;
            return plan.failAt.count(n) != 0 ? EIO : 0;
        };
    }
    // The number of the step, the n-th (from 0) of its kind.
    std::size_t find(Step s, int nth = 0, const std::string& ending = "") const
    {
        for (std::size_t k = 0; k < steps.size(); ++k)
            if (steps[k].first == s && steps[k].second.size() >= ending.size() &&
                steps[k].second.compare(steps[k].second.size() - ending.size(), ending.size(), ending) == 0 && nth-- == 0)
                return k;
        ADD_FAILURE() << "no such step";
        return steps.size();
    }
};

// One batch that writes the set named tag: true when it was committed.
bool commitSet(const std::string& tag, BatchFiles::StepHook hook = {}, std::string* message = nullptr)
{
    BatchFiles out(kNames, {}, std::move(hook));
    bool ok = out.Open();
    if (ok) {
        const ThreeFiles set = setOf(tag);
        out.stream(BatchFiles::kBad) << set.bad;
        out.stream(BatchFiles::kResults) << set.results;
        out.stream(BatchFiles::kPairs) << set.pairs;
        ok = out.Commit();
    }
    if (!ok && message != nullptr) *message = out.failedName() + ": " + out.failedReason();
    return ok;
}

// A batch that writes the set "new" in a child process, which the plan ends before one of its steps.
void commitKilled(const Plan& plan)
{
    EXPECT_EXIT(
        {
            StepLog log;
            commitSet("new", log.hook(plan));
            ::_exit(0);
        },
        ::testing::ExitedWithCode(9), "");
}

class Commit : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        writeSet(setOf("old"));
        StepLog log;
        ASSERT_TRUE(commitSet("probe", log.hook({})));
        steps = log.steps;
        writeSet(setOf("old"));
        StepLog positions{steps};
        recordRename = positions.find(Step::kRename, 0, ".kelvorn.journal");
        firstRename = positions.find(Step::kRename, 1);
        lastRename = positions.find(Step::kRename, 3);
    }

    // Nothing but the three files (and what the test made) is in the folder.
    void expectNoLeftovers(const std::set<std::string>& others = {})
    {
        std::set<std::string> expected{kBadFileName, kResultsName, kPairsName};
        expected.insert(others.begin(), others.end());
        EXPECT_EQ(folderEntries(), expected);
    }

    // The steps of an undisturbed batch, and where its renames are among them.
    std::vector<std::pair<Step, std::string>> steps;
    std::size_t recordRename = 0, firstRename = 0, lastRename = 0;
};

TEST_F(Commit, TheStepsOfAReplace)
{
    // The record goes into place before the first file does, and the files one after another.
    EXPECT_LT(recordRename, firstRename);
    EXPECT_EQ(lastRename, firstRename + 2);
    EXPECT_EQ(steps[firstRename].second, kBadFileName);
    EXPECT_EQ(steps[lastRename].second, kPairsName);
    for (std::size_t k = recordRename + 1; k < firstRename; ++k) EXPECT_EQ(steps[k].first, Step::kSync);
    // Each new file is on the disk before the record that names it.
    std::vector<std::string> synced;
    for (std::size_t k = 0; k < recordRename; ++k)
        if (steps[k].first == Step::kFileSync) synced.push_back(steps[k].second);
    ASSERT_EQ(synced.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(synced[k].rfind("." + kNames[k] + ".", 0), 0u) << synced[k];
    EXPECT_TRUE(readThreeFiles() == setOf("old"));
    expectNoLeftovers();
}

// A step that fails: up to the last rename, the old set stays and the batch says why; after it
// (syncs and removals of what is no longer needed) the new set is in place. Nothing is left.
TEST_F(Commit, AFailedStepLeavesOneSetAndNoLeftovers)
{
    for (std::size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE("step " + std::to_string(n) + " fails");
        writeSet(setOf("old"));
        StepLog log;
        std::string message;
        const bool committed = commitSet("new", log.hook({{n}, {}, {}}), &message);
        // A refused link is made good by a copy.
        const bool replaced = n > lastRename || steps[n].first == Step::kLink;
        EXPECT_EQ(committed, replaced);
        EXPECT_TRUE(readThreeFiles() == setOf(replaced ? "new" : "old"));
        if (!committed) {
            EXPECT_NE(message.find(": Input/output error"), std::string::npos) << message;
        }
        // Once the files are in place, a record or a saved file that could not be removed is
        // left for the next batch.
        if (n <= lastRename) expectNoLeftovers();
        EXPECT_TRUE(commitSet("next"));
        EXPECT_TRUE(readThreeFiles() == setOf("next"));
        expectNoLeftovers();
    }
}

// A rename that fails after others succeeded puts the old files back, whether they were kept by
// a link or, where links are refused, by a copy; and a file that did not exist before is removed
// again.
TEST_F(Commit, ARenameFailingHalfWayPutsTheOldFilesBack)
{
    for (bool links : {true, false}) {
        for (std::size_t failing : {1u, 2u}) {
            for (bool badExisted : {true, false}) {
                SCOPED_TRACE(std::string(links ? "links" : "copies") + ", the rename of " + kNames[failing] +
                             " fails" + (badExisted ? "" : ", no bad_file.txt before"));
                const auto prepare = [&] {
                    writeSet(setOf("old"));
                    if (!badExisted) fs::remove(kBadFileName);
                    ::chmod(kResultsName, 0640);
                };
                Plan plan;
                if (!links) plan.refuse = {Step::kLink};
                StepLog probe;
                prepare();
                ASSERT_TRUE(commitSet("probe", probe.hook(plan)));
                prepare();
                struct stat was {};
                ::stat(kResultsName, &was);
                // Rename 0 puts the record in place, 1 to 3 the three files.
                plan.failAt = {probe.find(Step::kRename, static_cast<int>(failing) + 1)};
                StepLog log;
                std::string message;
                EXPECT_FALSE(commitSet("new", log.hook(plan), &message));
                EXPECT_EQ(message, kNames[failing] + ": Input/output error");
                EXPECT_EQ(fs::exists(kBadFileName), badExisted);
                if (badExisted) {
                    EXPECT_EQ(readFile(kBadFileName), "old bad\n");
                }
                EXPECT_EQ(readFile(kResultsName), "old results\n");
                EXPECT_EQ(readFile(kPairsName), "old pairs\n");
                struct stat now {};
                ::stat(kResultsName, &now);
                EXPECT_EQ(now.st_mode, was.st_mode);
                if (links) {
                    EXPECT_EQ(now.st_ino, was.st_ino);
                }
                std::set<std::string> expected{kResultsName, kPairsName};
                if (badExisted) expected.insert(kBadFileName);
                EXPECT_EQ(folderEntries(), expected);
            }
        }
    }
}

// Links refused: the old files are copied. Copies refused too: nothing can be kept, and the batch
// refuses before it touches any of the old files.
TEST_F(Commit, WithoutHardLinksTheOldFilesAreCopied)
{
    StepLog copied;
    EXPECT_TRUE(commitSet("new", copied.hook({{}, {Step::kLink}, {}})));
    EXPECT_TRUE(readThreeFiles() == setOf("new"));
    copied.find(Step::kCopy, 2);
    expectNoLeftovers();

    writeSet(setOf("old"));
    struct stat was {};
    ::stat(kResultsName, &was);
    StepLog refused;
    std::string message;
    EXPECT_FALSE(commitSet("new", refused.hook({{}, {Step::kLink, Step::kCopy}, {}}), &message));
    EXPECT_EQ(message, "bad_file.txt: Operation not permitted");
    for (const auto& [s, path] : refused.steps) EXPECT_NE(s, Step::kRename) << path;
    EXPECT_TRUE(readThreeFiles() == setOf("old"));
    struct stat now {};
    ::stat(kResultsName, &now);
    EXPECT_EQ(now.st_ino, was.st_ino);
    expectNoLeftovers();
}

// A batch that dies before any one step: the next batch finds the replace done whole when its
// record was on disk, else not at all, and clears what the dead one left. With links refused the
// steps differ, and so each of them is tried too.
TEST_F(Commit, ABatchKilledAtAnyStepIsFinishedOrUndoneByTheNext)
{
    for (bool links : {true, false}) {
        Plan base;
        if (!links) base.refuse = {Step::kLink};
        StepLog probe;
        writeSet(setOf("old"));
        ASSERT_TRUE(commitSet("probe", probe.hook(base)));
        const std::size_t committedAfter = probe.find(Step::kRename, 0, ".kelvorn.journal");
        for (std::size_t n = 0; n < probe.steps.size(); ++n) {
            SCOPED_TRACE(std::string(links ? "links" : "copies") + ", killed before step " + std::to_string(n));
            writeSet(setOf("old"));
            Plan plan = base;
            plan.dieAt = n;
            commitKilled(plan);
            BatchFiles(kNames).Recover();
            EXPECT_TRUE(readThreeFiles() == setOf(n > committedAfter ? "new" : "old"));
            expectNoLeftovers();
        }
    }
}

// A batch killed while it puts the old files back after a failed rename: the next one puts back
// the rest.
TEST_F(Commit, ABatchKilledWhilePuttingBackIsUndoneByTheNext)
{
    Plan failing;
    failing.failAt = {lastRename};
    StepLog probe;
    ASSERT_FALSE(commitSet("probe", probe.hook(failing)));
    for (std::size_t n = lastRename + 1; n < probe.steps.size(); ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        writeSet(setOf("old"));
        Plan plan = failing;
        plan.dieAt = n;
        commitKilled(plan);
        BatchFiles(kNames).Recover();
        EXPECT_TRUE(readThreeFiles() == setOf("old"));
        expectNoLeftovers();
    }
}

// Files that batches which died left: a temporary that no batch holds, saved old files and the
// record's own temporary go; a live batch's temporaries and files of other shapes stay.
TEST_F(Commit, LeftoversOfDeadBatchesGoAndALiveBatchKeepsItsTemporaries)
{
    const std::set<std::string> dead{".Results.txt.99999.0.tmp", ".Pairs.txt.99999.3.old", ".bad_file.txt.7.12.tmp",
                                     "..kelvorn.journal.99999.0.tmp"};
    const std::set<std::string> foreign{".Results.txt.backup", ".Other.txt.1.0.tmp", ".Results.txt.1.x.tmp",
                                        "Results.txt.1.0.tmp"};
    for (const std::string& name : dead) std::ofstream(name) << "left\n";
    for (const std::string& name : foreign) std::ofstream(name) << "not the batch's\n";

    BatchFiles live(kNames);
    ASSERT_TRUE(live.Open());
    std::set<std::string> held;
    for (const std::string& name : folderEntries())
        if (name.find(std::to_string(::getpid())) != std::string::npos) held.insert(name);
    EXPECT_EQ(held.size(), 3u);

    for (const std::string& name : dead) std::ofstream(name) << "left\n";
    BatchFiles(kNames).Recover();
    std::set<std::string> others = foreign;
    others.insert(held.begin(), held.end());
    expectNoLeftovers(others);

    live.stream(BatchFiles::kResults) << "live\n";
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ(readFile(kResultsName), "live\n");
    expectNoLeftovers(foreign);
}

// Two batches in one folder, their steps in every order one thread can give them: whichever
// commits last wins with all three of its files.
TEST_F(Commit, TwoBatchesInOneFolderNeverMix)
{
    enum Act { kOpenA, kOpenB, kCommitA, kCommitB };
    const std::vector<std::vector<Act>> orders{
        {kOpenA, kOpenB, kCommitA, kCommitB},
        {kOpenA, kOpenB, kCommitB, kCommitA},
        {kOpenB, kOpenA, kCommitA, kCommitB},
        {kOpenA, kCommitA, kOpenB, kCommitB},
    };
    for (const std::vector<Act>& order : orders) {
        writeSet(setOf("old"));
        std::optional<BatchFiles> a, b;
        a.emplace(kNames);
        b.emplace(kNames);
        std::string last;
        for (Act act : order) {
            BatchFiles& batch = act == kOpenA || act == kCommitA ? *a : *b;
            const std::string tag = act == kOpenA || act == kCommitA ? "A" : "B";
            if (act == kOpenA || act == kOpenB) {
                ASSERT_TRUE(batch.Open());
                const ThreeFiles set = setOf(tag);
                batch.stream(BatchFiles::kBad) << set.bad;
                batch.stream(BatchFiles::kResults) << set.results;
                batch.stream(BatchFiles::kPairs) << set.pairs;
            } else {
                ASSERT_TRUE(batch.Commit());
                last = tag;
                EXPECT_TRUE(readThreeFiles() == setOf(last));
            }
        }
        a.reset();
        b.reset();
        expectNoLeftovers();
    }
}

// A second batch that commits while the first is at any step of its replace waits for the
// folder lock, and then replaces the whole set.
TEST_F(Commit, ABatchCommittingDuringAnotherWaitsAndThenWinsWhole)
{
    // The steps of the first batch's commit from the one after it took the lock.
    const std::size_t locked = StepLog{steps}.find(Step::kLock, 1);
    for (std::size_t n = 0; n + locked + 1 < steps.size(); ++n) {
        SCOPED_TRACE("the second batch commits at step " + std::to_string(n) + " after the first took the lock");
        writeSet(setOf("old"));
        std::mutex m;
        std::condition_variable changed;
        bool waiting = false, secondDone = false;
        std::thread second;
        BatchFiles b(kNames, {}, [&](Step s, const std::string&) {
            if (s == Step::kLockWait) {
                const std::lock_guard<std::mutex> lock(m);
                waiting = true;
                changed.notify_all();
            }
            return 0;
        });
        ASSERT_TRUE(b.Open());
        const ThreeFiles set = setOf("B");
        b.stream(BatchFiles::kBad) << set.bad;
        b.stream(BatchFiles::kResults) << set.results;
        b.stream(BatchFiles::kPairs) << set.pairs;
        bool secondCommitted = false;
        int locks = 0;
        std::size_t afterLock = 0;
        EXPECT_TRUE(commitSet("A", [&](Step s, const std::string&) {
            if (locks == 2 && afterLock++ == n) {
                second = std::thread([&] {
                    secondCommitted = b.Commit();
                    const std::lock_guard<std::mutex> lock(m);
                    secondDone = true;
                    changed.notify_all();
                });
                // A second batch that does not wait is a fault, not a reason to hang.
                std::unique_lock<std::mutex> lock(m);
                changed.wait(lock, [&] { return waiting || secondDone; });
                EXPECT_TRUE(waiting);
            }
            if (s == Step::kLock) ++locks;
            return 0;
        }));
        second.join();
        EXPECT_TRUE(secondCommitted);
        EXPECT_TRUE(readThreeFiles() == setOf("B")) ;
        expectNoLeftovers();
    }
}

// The record read back: a name with any byte but NUL survives, and a record that is damaged, or
// names a file of another shape, is refused and acts on nothing.
TEST_F(Commit, ADamagedRecordActsOnNothing)
{
    ReplaceRecord odd;
    odd.process = 4242;
    odd.entries.emplace_back().target = "odd\nname";
    const std::optional<ReplaceRecord> oddBack = DecodeReplaceRecord(EncodeReplaceRecord(odd));
    ASSERT_TRUE(oddBack);
    EXPECT_EQ(oddBack->entries.at(0).target, "odd\nname");

    // A file shaped like a temporary of Results.txt, held as a live batch holds its temporaries so
    // that nothing but a record moves it: a sound record puts it over Results.txt.
    const std::string temporary = ".Results.txt.4242.0.tmp";
    std::ofstream(temporary) << "intruder\n";
    const int held = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(temporary.c_str(), &st), 0);
    ReplaceRecord record;
    record.process = 4242;
    ReplaceRecord::Entry& e = record.entries.emplace_back();
    e.target = kResultsName;
    e.temporary = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    const std::string sound = EncodeReplaceRecord(record);

    ReplaceRecord climbing = record;
    climbing.entries[0].target = "../victim";
    ReplaceRecord twice = record;
    twice.entries.push_back(record.entries[0]);
    std::string flipped = sound;
    flipped[30] ^= 1;
    // One byte changed inside a field, the rest of the record whole: only the checksum tells. The
    // record is made for a decoy that differs in that byte and acts on nothing, and the byte then
    // changed to what would act.
    const auto changedByte = [&](ReplaceRecord decoy, const std::string& actual, const std::string& faked) {
        std::string bytes = EncodeReplaceRecord(decoy);
        const std::size_t at = bytes.find(std::string(1, '\0') + faked + '\0');
        if (at == std::string::npos || faked.size() != actual.size()) ADD_FAILURE() << "no field " << faked;
        else bytes.replace(at + 1, faked.size(), actual);
        return bytes;
    };
    ReplaceRecord otherName = record;
    otherName.entries[0].target = "Results.txx";
    std::string inode = std::to_string(e.temporary.inode);
    std::string otherInode = inode;
    otherInode.back() = otherInode.back() == '9' ? '8' : static_cast<char>(otherInode.back() + 1);
    ReplaceRecord otherFile = record;
    otherFile.entries[0].temporary.inode = std::stoull(otherInode);
    // The sound record comes last: it moves the temporary-shaped file.
    const struct {
        const char* what;
        std::string bytes;
        bool acts;
    } cases[] = {
        {"cut short", sound.substr(0, sound.size() - 3), false},
        {"a byte changed", flipped, false},
        {"a byte added", sound + "x", false},
        {"a byte changed in a name", changedByte(otherName, kResultsName, "Results.txx"), false},
        {"a byte changed in an inode", changedByte(otherFile, inode, otherInode), false},
        {"a path out of the folder", EncodeReplaceRecord(climbing), false},
        {"one target twice", EncodeReplaceRecord(twice), false},
        {"empty", "", false},
        {"text", "Results.txt\n.Results.txt.1.0.tmp\n", false},
        {"sound", sound, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeReplaceRecord(c.bytes).has_value(), c.acts);
        std::ofstream(".kelvorn.journal", std::ios::binary) << c.bytes;
        BatchFiles(kNames).Recover();
        EXPECT_EQ(readFile(kResultsName), c.acts ? "intruder\n" : "old results\n");
        EXPECT_EQ(fs::exists(temporary), !c.acts);
        expectNoLeftovers(c.acts ? std::set<std::string>{} : std::set<std::string>{temporary});
    }
    ::close(held);
}

// Everything in a folder tree: each entry with its kind, its bytes or where its link leads, and
// its owner, so that a test sees that nothing was removed, renamed, truncated or written.
std::map<std::string, std::string> treeOf(const fs::path& folder = ".")
{
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        const std::string owner = " uid " + std::to_string(st.st_uid) + " inode " + std::to_string(st.st_ino);
        if (entry.is_symlink()) tree[entry.path()] = "link to " + fs::read_symlink(entry.path()).string() + owner;
        else if (entry.is_regular_file()) tree[entry.path()] = "file " + readFile(entry.path()) + owner;
        else tree[entry.path()] = "other" + owner;
    }
    return tree;
}

// Makes the file at path another user's, where the test can (as root); false where it cannot.
bool giveAway(const fs::path& path)
{
    return !permissionsApply() && ::lchown(path.c_str(), kNobody, kNobody) == 0;
}

// Records planted in the output folder, each shaped to make a recovering batch remove a file of
// the user's (the undo of a replace removes a "new" file when its old one was recorded as absent):
// none is acted on. The batch removes and renames nothing, says why once, and afterwards writes
// the three files as usual.
TEST_F(Commit, APlantedRecordIsNotActedOn)
{
    fs::create_directories("outside");
    fs::create_directories("kept");
    fs::create_directories("other");
    const std::string thesis = fs::absolute("outside/thesis.tex");
    const auto idOf = [](const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    };
    // The record that would remove victim: it is "the new file, in place", with no old file
    // recorded, and the second entry's new file is missing, so the replace can only be undone.
    const auto planted = [&](const std::string& target, const std::string& victim) {
        ReplaceRecord r;
        r.process = 4242;
        ReplaceRecord::Entry& first = r.entries.emplace_back();
        first.target = target;
        first.temporary = idOf(victim);
        ReplaceRecord::Entry& second = r.entries.emplace_back();
        second.target = kPairsName;
        second.temporary = {1, 1};
        return EncodeReplaceRecord(r);
    };
    const auto plantAs = [](const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    };
    const std::string notOurs = ", which is not one of the batch's files";
    const struct {
        const char* what;
        std::function<std::string()> plant;   // returns the victim
        bool anotherUser;
        std::string why;
    } cases[] = {
        {"another user's record naming a file outside the folder",
         [&] {
             plantAs(".kelvorn.journal", planted(thesis, thesis));
             return thesis;
         },
         true, "it is another user's file"},
        {"another user's record naming only the outputs",
         [&] {
             plantAs(".kelvorn.journal", planted(kResultsName, kResultsName));
             return std::string(kResultsName);
         },
         true, "it is another user's file"},
        {"the user's own record naming an absolute path outside",
         [&] {
             plantAs(".kelvorn.journal", planted(thesis, thesis));
             return thesis;
         },
         false, "it names " + thesis + notOurs},
        {"the user's own record naming a bare name that is not an output",
         [&] {
             plantAs("notes.txt", "notes\n");
             plantAs(".kelvorn.journal", planted("notes.txt", "notes.txt"));
             return std::string("notes.txt");
         },
         false, "it names notes.txt" + notOurs},
        {"a record naming an output through a link that now leads elsewhere",
         [&] {
             // Written when Results.txt led to kept/Results.txt; now it leads to other/.
             writeFile("kept/Results.txt", "kept results\n");
             writeFile("other/Results.txt", "other results\n");
             fs::remove(kResultsName);
             fs::create_symlink("other/Results.txt", kResultsName);
             const std::string kept = fs::absolute("kept/Results.txt");
             plantAs(".kelvorn.journal", planted(kept, kept));
             return kept;
         },
         false, "it names " + std::string(fs::absolute("kept/Results.txt")) + notOurs},
    };
    bool skipped = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("outside/thesis.tex", "chapter one\n");
        fs::remove(kResultsName);
        writeSet(setOf("old"));
        const std::string victim = c.plant();
        if (c.anotherUser && !giveAway(".kelvorn.journal")) {
            skipped = true;
            fs::remove(".kelvorn.journal");
            continue;
        }
        const std::map<std::string, std::string> before = treeOf();
        std::vector<std::string> notices;
        BatchFiles recovering(kNames);
        recovering.SetNoticeSink([&](const std::string& line) { notices.push_back(line); });
        recovering.Recover();
        recovering.Recover();
        EXPECT_EQ(treeOf(), before);
        EXPECT_EQ(notices, std::vector<std::string>{"not acting on .kelvorn.journal: " + c.why});
        ASSERT_TRUE(fs::exists(victim));

        // A normal batch afterwards writes the three files; a victim that is not one of them is
        // as it was.
        const std::string victimBytes = readFile(victim);
        EXPECT_TRUE(commitSet("next"));
        EXPECT_TRUE(readThreeFiles() == setOf("next"));
        if (victim != kResultsName) {
            EXPECT_EQ(readFile(victim), victimBytes);
        }
        fs::remove("notes.txt");
    }
    if (skipped) GTEST_SKIP() << "the cases of another user's record need root (to hand the record to nobody)";
}

// What looks like a batch's leftover but cannot be this user's batch's: another user's files
// with the batch's names, and a folder, a link or a pipe of such a name. All are kept.
TEST_F(Commit, LookalikeLeftoversAreKept)
{
    std::ofstream("elsewhere") << "elsewhere\n";
    ASSERT_EQ(::mkdir(".Results.txt.5.0.old", 0755), 0);
    ASSERT_EQ(::symlink("elsewhere", ".Pairs.txt.5.0.old"), 0);
    ASSERT_EQ(::symlink("elsewhere", ".Pairs.txt.5.1.tmp"), 0);
    ASSERT_EQ(::mkfifo(".bad_file.txt.5.0.tmp", 0600), 0);
    std::set<std::string> kept{"elsewhere", ".Results.txt.5.0.old", ".Pairs.txt.5.0.old", ".Pairs.txt.5.1.tmp",
                               ".bad_file.txt.5.0.tmp"};
    bool foreign = true;
    for (const char* name : {".Results.txt.99.0.old", ".Pairs.txt.98.0.tmp", "..kelvorn.journal.97.0.tmp"}) {
        std::ofstream(name) << "another user's\n";
        foreign = giveAway(name) && foreign;
        kept.insert(name);
    }
    const std::map<std::string, std::string> before = treeOf();
    BatchFiles(kNames).Recover();
    EXPECT_EQ(treeOf(), before);
    EXPECT_TRUE(commitSet("next"));
    EXPECT_TRUE(readThreeFiles() == setOf("next"));
    expectNoLeftovers(kept);
    if (!foreign) GTEST_SKIP() << "another user's leftovers need root (to hand them to nobody); the rest passed";
}

// A rename that fails, and then the rename that would put an old file back fails too: the record
// stays, and with it the saved old files, and the next batch puts the old set back.
TEST_F(Commit, AFailedUndoLeavesTheRecordForTheNextBatch)
{
    Plan plan;
    plan.failAt = {lastRename, lastRename + 1};
    StepLog log;
    std::string message;
    EXPECT_FALSE(commitSet("new", log.hook(plan), &message));
    EXPECT_EQ(log.steps.at(lastRename + 1).first, Step::kRename);
    EXPECT_TRUE(fs::exists(".kelvorn.journal"));
    EXPECT_FALSE(readThreeFiles() == setOf("old"));
    BatchFiles(kNames).Recover();
    EXPECT_TRUE(readThreeFiles() == setOf("old"));
    expectNoLeftovers();
}

// An old file that someone removed while it was kept cannot be put back when a later rename
// fails: its output keeps this run's file, and the message says which.
TEST_F(Commit, AnOldFileThatCannotBePutBackIsNamed)
{
    Plan plan;
    plan.failAt = {lastRename};
    StepLog probe;
    std::string message;
    EXPECT_FALSE(commitSet("new", [&](Step s, const std::string& path) {
        if (probe.steps.size() == lastRename)
            for (const std::string& name : folderEntries())
                if (name.rfind(".Results.txt.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".old")
                    fs::remove(name);
        return probe.hook(plan)(s, path);
    }, &message));
    EXPECT_EQ(message, "Pairs.txt: Input/output error; Results.txt could not be put back: it holds this run's file");
    EXPECT_EQ(readFile(kResultsName), "new results\n");
    EXPECT_EQ(readFile(kBadFileName), "old bad\n");
    EXPECT_EQ(readFile(kPairsName), "old pairs\n");
    expectNoLeftovers();
}

// SIGINT, SIGTERM and SIGHUP end a batch with 130, 143 and 129: before its record is on disk they
// remove its temporaries and saved files and leave the old set; after, the replace is finished first.
TEST_F(Commit, SignalsEndTheBatchWithOneSetAndNoLeftovers)
{
    const struct {
        int signal, status;
        std::optional<Step> at;   // the signal comes at the first step of this kind; else after Open
        int nth;
        bool newSet;
    } cases[] = {
        {SIGINT, 130, std::nullopt, 0, false},
        {SIGTERM, 143, std::nullopt, 0, false},
        {SIGHUP, 129, std::nullopt, 0, false},
        {SIGTERM, 143, Step::kRecord, 0, false},   // the old files are saved, no record yet
        {SIGINT, 130, Step::kRename, 1, true},     // the record is on disk: the replace goes on
        {SIGHUP, 129, Step::kRemove, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.signal) + (c.at ? " during the replace" : " after Open"));
        writeSet(setOf("old"));
        EXPECT_EXIT(
            {
                platform::InstallInterruptCleanup();
                int seen = 0;
                BatchFiles out(kNames, {}, [&](Step s, const std::string&) {
                    if (c.at && s == *c.at && seen++ == c.nth) std::raise(c.signal);
                    return 0;
                });
                if (!out.Open()) ::_exit(1);
                const ThreeFiles set = setOf("new");
                out.stream(BatchFiles::kBad) << set.bad;
                out.stream(BatchFiles::kResults) << set.results;
                out.stream(BatchFiles::kPairs) << set.pairs;
                if (!c.at) std::raise(c.signal);
                out.Commit();
                ::_exit(0);
            },
            ::testing::ExitedWithCode(c.status), "");
        EXPECT_TRUE(readThreeFiles() == setOf(c.newSet ? "new" : "old"));
        expectNoLeftovers();
    }
}

}  // namespace
}  // namespace kelvorn
