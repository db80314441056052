// The batch's three output files, replaced together or not at all. Each is written under a
// temporary name beside the file it replaces; only when all three are completely written, synced
// and closed are they renamed over the old ones. Until then, and after any failure, the old files
// stay exactly as they were and the temporaries are removed.
//
// The replace is one step for every reader and every other batch:
// - An exclusive lock on the output folder (the folder of the three names; a flock on
//   ".kelvorn.lock" there, removed by the batch that releases it) is held while the temporaries
//   are made and for the whole replace, never while the files are computed, so that two batches
//   in one folder compute at once and the one that commits last wins, whole.
// - Before the first rename, the old files are kept (a hard link, else a synced copy) and a commit
//   record, ".kelvorn.journal", is written and synced in the output folder. It is removed after
//   the last rename. A batch that finds one (a batch killed during its replace) first finishes
//   that replace when every new file is still there, else puts the old files back.
// - Each temporary is flocked by its batch from the moment it exists; under the folder lock, a
//   temporary whose lock can be taken, and a saved old file that no record names, were left by
//   a batch that died, and are removed.
// - Only what this user's batches can have left is acted on, so that nothing another user puts
//   in a shared output folder can make a batch remove or rename anything else: a record is
//   followed only when it is a regular file of the batch's effective user and names nothing but
//   the three files (each by its name, or as the file its link leads to now), and a leftover is
//   removed only when it is a regular file of that user with a name the batch gives.
// - SIGINT, SIGTERM and SIGHUP, with the handler of platform/interrupt_cleanup.h installed, remove
//   the temporaries and leave the old files; once the record is on disk the replace is done first.
#pragma once

#include "platform/interrupt_cleanup.h"
#include "platform/output_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kelvorn {

struct ReplaceRecord;

class BatchFiles {
public:
    enum Which { kBad = 0, kResults = 1, kPairs = 2 };
    // Makes the file object each temporary is written through; tests make one that fails.
    using FileMaker = std::function<std::unique_ptr<platform::OutputFile>()>;

    // The file-system steps of a replace, in the order a batch takes them.
    enum class Step {
        kLock,       // the folder lock is taken (path: the lock file)
        kLockWait,   // another batch holds it; the batch waits for it
        kCreate,     // a temporary is created
        kFileSync,   // a finished temporary is forced to the disk (path: the temporary)
        kLink,       // an old file is kept by a hard link (path: the saved name)
        kCopy,       // ... or, when that is refused, by a copy
        kRecord,     // the commit record is written under its temporary name
        kRename,     // a rename: the record into place, a temporary over its target, or back
        kSync,       // a folder is synced (path: the folder)
        kRemove,     // a file is removed: the record, a saved old file, a stale temporary
    };
    // Called before each step with the path it acts on: 0 lets the step run, an errno value
    // makes it fail with that error. Tests make a chosen step fail here, or end the process.
    using StepHook = std::function<int(Step, const std::string&)>;

    // Told one line (no line end) for each thing in the output folder that the batch leaves alone
    // although it looks like its own: a commit record it cannot trust to have come from itself.
    using NoticeSink = std::function<void(const std::string&)>;

    // The three files by their names, bad_file.txt, Results.txt and Pairs.txt in that order; the
    // three names are in one folder, the output folder.
    BatchFiles(std::array<std::string, 3> names, FileMaker maker = {}, StepHook hook = {});
    ~BatchFiles();   // removes the temporaries of files not put in place
    BatchFiles(const BatchFiles&) = delete;
    BatchFiles& operator=(const BatchFiles&) = delete;

    // Where the notices go; nowhere until one is set. Each is told once per object.
    void SetNoticeSink(NoticeSink sink) { notices_ = std::move(sink); }

    // Under the folder lock: finishes or undoes a replace that a batch left unfinished in the
    // output folder, and removes the temporaries and saved files of batches that died. Quietly
    // does nothing when the folder cannot be locked. Open and Commit do it too.
    void Recover();
    // Creates the three temporaries. false when one of the files cannot be replaced (a read-only
    // file, a folder of that name, two names for one file) or its temporary cannot be created.
    bool Open();
    std::ostream& stream(Which which) { return *streams_[which]; }
    std::streambuf* buffer(Which which) { return files_[which].get(); }
    // A write has failed: Commit will fail, and the batch may stop.
    bool failed() const { return failed_; }
    // Finishes the three temporaries and renames them over the old files. false, with nothing
    // replaced and the temporaries removed, when any write failed or a file cannot be replaced.
    bool Commit();
    // The first failure in time: the name of its file, as given (or the lock file, the record, or
    // the folder that refused a new file), and why (the system's reason).
    const std::string& failedName() const { return failedName_; }
    const std::string& failedReason() const { return reason_; }
    // "cannot write NAME: REASON", or "cannot write in FOLDER: REASON" when a folder refused a new
    // file; names are shown as a line may carry them.
    std::string failedMessage() const;

private:
    struct Target {
        std::string path;        // the file that is replaced (a link is replaced at its target)
        std::string temporary;   // beside it
        unsigned number = 0;     // in the temporary's name
        bool existed = false;
        unsigned mode = 0;       // of the file replaced, given to its successor
        std::uint64_t device = 0, inode = 0;
        std::string saved;       // the old file kept for the replace, beside it
        unsigned savedNumber = 0;
        std::uint64_t savedDevice = 0, savedInode = 0;
        platform::RemovedOnInterrupt temporaryNote, savedNote;
    };
    class FolderLock;

    int step(Step s, const std::string& path, const std::function<int()>& op) const;
    bool note(std::size_t k, int error);
    bool note(const std::string& name, const std::string& reason, bool folder = false);
    bool fail(std::size_t k, int error);
    bool fail(std::size_t k, const std::string& reason);
    bool failOn(const std::string& name, int error);
    bool failOn(const std::string& name, const std::string& reason);
    bool failInFolder(const std::string& folder, int error);
    void notice(const std::string& record, std::uint64_t device, std::uint64_t inode, const std::string& why);
    void discard();   // removes the temporaries and saved files, and forgets them
    void forget();    // forgets them: they were put in place, or are left for the next batch
    bool lockFolder(FolderLock& lock);
    int recoverLocked(bool stale);
    std::optional<std::string> untrusted(const ReplaceRecord& record) const;
    int recordedTarget(const std::string& path, std::string& recorded) const;
    bool checkTargets(bool resolveNames);
    int resolve(std::size_t k, Target& t) const;
    bool keepOld(std::size_t k);
    int writeRecord(const ReplaceRecord& record, std::optional<platform::InterruptsHeld>& held);
    std::string inFolder(const std::string& recorded) const;
    bool forwardable(const ReplaceRecord& record) const;
    int forward(const ReplaceRecord& record, std::size_t& at) const;
    // false when a file could not be put back; gone: the outputs whose old file was gone, and
    // which keep the new file for that reason.
    bool back(const ReplaceRecord& record, std::vector<std::size_t>* gone = nullptr) const;
    void retire(const ReplaceRecord& record) const;
    int syncStep(const std::string& folder) const;
    // failed: the folder that could not be synced.
    int syncFolders(const ReplaceRecord& record, std::string* failed = nullptr) const;
    void removeStale() const;

    std::array<std::string, 3> names_;
    FileMaker maker_;
    StepHook hook_;
    std::string folder_;   // of the three names; empty for the current directory
    std::array<Target, 3> targets_;
    std::array<std::unique_ptr<platform::OutputFile>, 3> files_;
    std::array<std::unique_ptr<std::ostream>, 3> streams_;
    bool failed_ = false;
    std::string failedName_, reason_;
    bool failedFolder_ = false;
    NoticeSink notices_;
    std::set<std::string> noticed_;   // what was told, so that it is told once
};

}  // namespace kelvorn
