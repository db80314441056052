#include "app/lib/batch_files.h"

#include "app/lib/replace_record.h"
#include "engine/messages.h"
#include "platform/file_names.h"
#include "platform/system_reason.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvorn {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = ".kelvorn.lock";
constexpr const char* kRecordName = ".kelvorn.journal";
constexpr unsigned kNameAttempts = 100;
// A record is a few hundred bytes; one far larger is not a record.
constexpr std::size_t kMostRecordBytes = 1 << 20;

std::string join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileId idOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A regular file of the batch's effective user: the only kind of file that a batch of this user
// can have made, and so the only kind it acts on when it finds one.
bool ownRegular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// The identity of a regular file (not followed through a link); nothing when there is none.
std::optional<FileId> regularFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return idOf(st);
}

// The file at path is this one, and the batch's user's own.
bool isFile(const std::string& path, const FileId& id)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && ownRegular(st) && idOf(st) == id;
}

// A folder as a message names it: the current directory by its whole path.
std::string shownFolder(const std::string& folder) { return platform::WholePath(folder.empty() ? "." : folder); }


// A folder's entries made durable; a file system that cannot sync a folder has nothing to sync.
int syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int done = ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
    const int error = errno;
    ::close(fd);
    errno = error;
    return done;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a new file at path (it must not exist) from what fill writes to its descriptor, with the
// given mode, synced and closed; -1 with errno set, and no file, when any of it fails. id: of the
// file made.
int makeFile(const std::string& path, unsigned mode, const std::function<bool(int)>& fill, FileId* id = nullptr)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    bool ok = fill(fd) && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && (::fsync(fd) == 0 || errno == EINVAL) &&
              ::fstat(fd, &st) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    if (id != nullptr) *id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return 0;
}

// A copy of the file at from as a new file to, with the given mode; -1 with errno set.
int copyFile(const std::string& from, const std::string& to, unsigned mode, FileId& id)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return -1;
    const int done = makeFile(
        to, mode,
        [in](int out) {
            char chunk[1 << 16];
            for (;;) {
                const ssize_t n = ::read(in, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return n == 0;
                if (!writeAll(out, chunk, static_cast<std::size_t>(n))) return false;
            }
        },
        &id);
    const int error = errno;
    ::close(in);
    errno = error;
    return done;
}

// The bytes of a small regular file, and its status; nothing, with error set, when it cannot be
// read. It is opened only when it was a regular file a moment before, so that a device or a pipe
// in its place is never opened, and read only when it still is one.
std::optional<std::string> readSmallFile(const std::string& path, struct stat& st, int& error)
{
    if (::lstat(path.c_str(), &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > kMostRecordBytes) break;
    }
    error = ok ? 0 : errno == 0 ? EIO : errno;
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

// "DIGITS.DIGITS" + suffix: the tail of a temporary's or a saved file's name.
bool numberedTail(std::string_view tail, std::string_view suffix)
{
    if (tail.size() <= suffix.size() || tail.substr(tail.size() - suffix.size()) != suffix) return false;
    tail.remove_suffix(suffix.size());
    const std::size_t dot = tail.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (i != dot && (tail[i] < '0' || tail[i] > '9')) return false;
    return true;
}

// A temporary that no live batch holds: its flock can be taken.
bool abandoned(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool free = ::fstat(fd, &st) == 0 && ownRegular(st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A file system that keeps no locks: the batch goes on without them, as it did before it had any.
bool locksUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP; }

}  // namespace

// The exclusive lock on the output folder: a flock on its lock file. The holder that releases
// it removes the file; a batch that then finds its locked file no longer in place locks the one
// there now, so the file is never left behind by a batch that ends normally.
class BatchFiles::FolderLock {
public:
    ~FolderLock() { release(); }

    // What is at the lock's name when it is not a regular file: the lock cannot be taken there.
    static constexpr int kNotRegular = -1;

    // 0, kNotRegular, or the error that kept the lock from being taken. A folder, a named pipe,
    // a device or a link at the lock's name is never opened (a pipe would block the batch), nor
    // waited for.
    int acquire(const std::string& path, const BatchFiles& files)
    {
        for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
            int fd = -1;
            bool notRegular = false;
            const int error = files.step(Step::kLock, path, [&] {
                struct stat st {};
                const bool there = ::lstat(path.c_str(), &st) == 0;
                if (!there || S_ISREG(st.st_mode)) {
                    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
                    if (fd < 0) return -1;
                    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return 0;
                    ::close(fd);
                    fd = -1;
                }
                if (S_ISDIR(st.st_mode)) {
                    errno = EISDIR;
                    return -1;
                }
                notRegular = true;
                return 0;
            });
            if (notRegular) return kNotRegular;
            if (error != 0) return error;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                int waited = errno == EWOULDBLOCK ? files.step(Step::kLockWait, path, [&] {
                    while (::flock(fd, LOCK_EX) != 0)
                        if (errno != EINTR) return -1;
                    return 0;
                })
                                                  : errno;
                if (locksUnsupported(waited)) waited = 0;
                if (waited != 0) {
                    ::close(fd);
                    return waited;
                }
            }
            struct stat held {}, there {};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
                held.st_ino == there.st_ino) {
                fd_ = fd;
                path_ = path;
                // Another user's batch made this lock file, and its own removes it.
                own_ = held.st_uid == ::geteuid();
                if (own_) note_ = platform::RemovedOnInterrupt(path);
                return 0;
            }
            ::close(fd);
        }
        return EAGAIN;
    }

    void release()
    {
        if (fd_ < 0) return;
        note_.reset();
        if (own_) ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string path_;
    bool own_ = false;
    platform::RemovedOnInterrupt note_;
};

BatchFiles::BatchFiles(std::array<std::string, 3> names, FileMaker maker, StepHook hook)
    : names_(std::move(names)), maker_(std::move(maker)), hook_(std::move(hook)), folder_(parentOf(names_[0]))
{
    if (!maker_) maker_ = [] { return std::make_unique<platform::OutputFile>(); };
}

BatchFiles::~BatchFiles() { discard(); }

int BatchFiles::step(Step s, const std::string& path, const std::function<int()>& op) const
{
    if (hook_) {
        const int error = hook_(s, path);
        if (error != 0) return error;
    }
    return op() == 0 ? 0 : errno != 0 ? errno : EIO;
}

bool BatchFiles::note(std::size_t k, int error) { return note(names_[k], platform::SystemReason(error)); }

bool BatchFiles::note(const std::string& name, const std::string& reason, bool folder)
{
    if (!failed_) {
        failed_ = true;
        failedName_ = name;
        reason_ = reason;
        failedFolder_ = folder;
    }
    return false;
}

bool BatchFiles::fail(std::size_t k, int error) { return fail(k, platform::SystemReason(error)); }

bool BatchFiles::fail(std::size_t k, const std::string& reason) { return failOn(names_[k], reason); }

bool BatchFiles::failOn(const std::string& name, int error) { return failOn(name, platform::SystemReason(error)); }

bool BatchFiles::failOn(const std::string& name, const std::string& reason)
{
    note(name, reason);
    discard();
    return false;
}

bool BatchFiles::failInFolder(const std::string& folder, int error)
{
    note(shownFolder(folder), platform::SystemReason(error), true);
    discard();
    return false;
}

std::string BatchFiles::failedMessage() const
{
    return std::string("cannot write ") + (failedFolder_ ? "in " : "") + engine::printable(failedName_) + ": " + reason_;
}

void BatchFiles::notice(const std::string& record, std::uint64_t device, std::uint64_t inode, const std::string& why)
{
    const std::string line = "not acting on " + engine::printable(record) + ": " + why;
    if (!notices_ || !noticed_.insert(std::to_string(device) + ":" + std::to_string(inode) + ":" + line).second) return;
    notices_(line);
}

void BatchFiles::discard()
{
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        streams_[k].reset();
        files_[k].reset();
        if (!targets_[k].temporary.empty()) ::unlink(targets_[k].temporary.c_str());
        if (!targets_[k].saved.empty()) ::unlink(targets_[k].saved.c_str());
    }
    forget();
}

void BatchFiles::forget()
{
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        Target& t = targets_[k];
        streams_[k].reset();
        files_[k].reset();
        t.temporary.clear();
        t.temporaryNote.reset();
        t.saved.clear();
        t.savedNote.reset();
    }
}

bool BatchFiles::lockFolder(FolderLock& lock)
{
    const std::string path = join(folder_, kLockName);
    const int error = lock.acquire(path, *this);
    if (error == 0) return true;
    if (error == FolderLock::kNotRegular) return failOn(path, "not a regular file");
    // No lock file yet, and the folder refuses to make one.
    struct stat st {};
    if (platform::FolderRefusesNewFile(error) && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return failInFolder(folder_, error);
    return failOn(path, error);
}

void BatchFiles::Recover()
{
    FolderLock lock;
    if (lock.acquire(join(folder_, kLockName), *this) == 0) recoverLocked(true);
}

std::string BatchFiles::inFolder(const std::string& recorded) const
{
    return recorded[0] == '/' ? recorded : join(folder_, recorded);
}

bool BatchFiles::forwardable(const ReplaceRecord& record) const
{
    for (const ReplaceRecord::Entry& e : record.entries) {
        const std::string target = inFolder(e.target);
        if (!isFile(BesideName(target, record.process, e.temporaryNumber, ".tmp"), e.temporary) &&
            !isFile(target, e.temporary))
            return false;
    }
    return true;
}

int BatchFiles::forward(const ReplaceRecord& record, std::size_t& at) const
{
    for (at = 0; at < record.entries.size(); ++at) {
        const ReplaceRecord::Entry& e = record.entries[at];
        const std::string target = inFolder(e.target);
        const std::string temporary = BesideName(target, record.process, e.temporaryNumber, ".tmp");
        if (isFile(target, e.temporary)) continue;
        if (!isFile(temporary, e.temporary)) return ENOENT;
        const int error = step(Step::kRename, target, [&] { return ::rename(temporary.c_str(), target.c_str()); });
        if (error != 0) return error;
    }
    return 0;
}

bool BatchFiles::back(const ReplaceRecord& record, std::vector<std::size_t>* gone) const
{
    // The new files not in place go first: a batch that dies while it puts the old ones back
    // leaves a replace that can only be undone, and the next batch undoes the rest.
    for (const ReplaceRecord::Entry& e : record.entries) {
        const std::string temporary = BesideName(inFolder(e.target), record.process, e.temporaryNumber, ".tmp");
        if (isFile(temporary, e.temporary)) ::unlink(temporary.c_str());
    }
    bool restored = true;
    for (const ReplaceRecord::Entry& e : record.entries) {
        const std::string target = inFolder(e.target);
        const std::string saved = BesideName(target, record.process, e.savedNumber, ".old");
        if (isFile(target, e.temporary)) {
            // Put back what was there: the saved old file, or no file at all. An old file that is
            // gone cannot be put back; the new one stays.
            int error = 0;
            if (!e.saved)
                error = step(Step::kRemove, target, [&] { return ::unlink(target.c_str()); });
            else if (isFile(saved, e.savedFile))
                error = step(Step::kRename, target, [&] { return ::rename(saved.c_str(), target.c_str()); });
            else if (gone != nullptr)
                gone->push_back(static_cast<std::size_t>(&e - record.entries.data()));
            if (error != 0) restored = false;
        }
    }
    return restored;
}

int BatchFiles::syncStep(const std::string& folder) const
{
    return step(Step::kSync, folder.empty() ? "." : folder, [&] { return syncFolder(folder); });
}

int BatchFiles::syncFolders(const ReplaceRecord& record, std::string* failed) const
{
    std::set<std::string> folders{folder_};
    for (const ReplaceRecord::Entry& e : record.entries) folders.insert(parentOf(inFolder(e.target)));
    for (const std::string& f : folders) {
        const int error = syncStep(f);
        if (error == 0) continue;
        if (failed != nullptr) *failed = f;
        return error;
    }
    return 0;
}

void BatchFiles::retire(const ReplaceRecord& record) const
{
    // The renames are durable before the record goes, and the record is gone before the old
    // files that it names.
    syncFolders(record);
    const std::string path = join(folder_, kRecordName);
    step(Step::kRemove, path, [&] { return ::unlink(path.c_str()); });
    syncStep(folder_);
    for (const ReplaceRecord::Entry& e : record.entries) {
        if (!e.saved) continue;
        const std::string saved = BesideName(inFolder(e.target), record.process, e.savedNumber, ".old");
        if (isFile(saved, e.savedFile)) step(Step::kRemove, saved, [&] { return ::unlink(saved.c_str()); });
    }
}

int BatchFiles::recoverLocked(bool stale)
{
    const std::string path = join(folder_, kRecordName);
    int error = 0;
    struct stat st {};
    const std::optional<std::string> bytes = readSmallFile(path, st, error);
    const std::optional<ReplaceRecord> record = bytes ? DecodeReplaceRecord(*bytes) : std::nullopt;
    std::optional<std::string> foreign;
    if (!bytes) {
        // A folder, a pipe, a device or a link in the record's place: no batch made it.
        if (error == EISDIR || error == EINVAL) notice(path, st.st_dev, st.st_ino, "it is not a regular file");
        else if (error != ENOENT) return error;
    } else if (st.st_uid != ::geteuid()) {
        // Another user's record can name only what that user may write, and is theirs to finish.
        notice(path, st.st_dev, st.st_ino, "it is another user's file");
    } else if (!record) {
        // Not a record this batch can trust: it names nothing to act on, and goes.
        step(Step::kRemove, path, [&] { return ::unlink(path.c_str()); });
    } else if ((foreign = untrusted(*record))) {
        notice(path, st.st_dev, st.st_ino, "it names " + engine::printable(*foreign) + ", which is not one of the batch's files");
    } else {
        // Forward when every new file is there, else, or when a rename fails, back.
        std::size_t at = 0;
        error = forwardable(*record) ? forward(*record, at) : EIO;
        if (error != 0) error = back(*record) ? 0 : EIO;
        // What is left stays for the next batch, temporaries and saved files included.
        if (error != 0) return error;
        retire(*record);
    }
    if (stale) removeStale();
    return 0;
}

int BatchFiles::recordedTarget(const std::string& path, std::string& recorded) const
{
    // A file in the output folder by its name, any other by its absolute path.
    if (parentOf(path) == folder_) {
        recorded = nameOf(path);
        return 0;
    }
    std::error_code ec;
    recorded = fs::absolute(path, ec).string();
    return ec ? ec.value() : 0;
}

std::optional<std::string> BatchFiles::untrusted(const ReplaceRecord& record) const
{
    // What a batch of these three names records now: each name, and the file its link leads to.
    std::set<std::string> ours;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        std::string recorded;
        if (recordedTarget(names_[k], recorded) == 0) ours.insert(recorded);
        Target t;
        if (resolve(k, t) == 0 && recordedTarget(t.path, recorded) == 0) ours.insert(recorded);
    }
    for (const ReplaceRecord::Entry& e : record.entries)
        if (ours.count(e.target) == 0) return e.target;
    return std::nullopt;
}

void BatchFiles::removeStale() const
{
    // In each folder that a temporary goes to, the names of the files replaced there.
    std::set<std::pair<std::string, std::string>> places;
    places.insert({folder_, kRecordName});
    for (std::size_t k = 0; k < names_.size(); ++k) {
        Target t;
        if (resolve(k, t) == 0) places.insert({parentOf(t.path), nameOf(t.path)});
    }
    std::set<std::string> folders;
    for (const auto& place : places) folders.insert(place.first);
    for (const std::string& folder : folders) {
        DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
        if (d == nullptr) continue;
        std::vector<std::string> gone;
        while (const dirent* entry = ::readdir(d)) {
            const std::string_view name = entry->d_name;
            for (const auto& [f, target] : places) {
                if (f != folder || name.size() < target.size() + 2 || name[0] != '.' ||
                    name.substr(1, target.size()) != target || name[target.size() + 1] != '.')
                    continue;
                const std::string_view tail = name.substr(target.size() + 2);
                const std::string path = join(folder, std::string(name));
                // Saved old files no record names, the record's own temporaries (made only
                // under the lock), and temporaries whose batch has died; each a regular file of
                // this user, as a batch of this user makes them.
                const bool record = target == kRecordName;
                struct stat st {};
                if (::lstat(path.c_str(), &st) != 0 || !ownRegular(st)) continue;
                if ((!record && numberedTail(tail, ".old")) ||
                    (numberedTail(tail, ".tmp") && (record || abandoned(path))))
                    gone.push_back(path);
            }
        }
        ::closedir(d);
        for (const std::string& path : gone) step(Step::kRemove, path, [&] { return ::unlink(path.c_str()); });
    }
}

int BatchFiles::resolve(std::size_t k, Target& t) const
{
    // Writing through a link writes the file it leads to, which may not exist yet: that file is
    // what is replaced.
    return platform::FollowLinks(names_[k], t.path);
}

bool BatchFiles::checkTargets(bool resolveNames)
{
    std::array<platform::FilePlace, 3> places;
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        Target& t = targets_[k];
        // At the commit, the files are those the names led to when the temporaries were made
        // beside them.
        if (resolveNames)
            if (const int error = resolve(k, t)) return fail(k, error);
        struct stat st {};
        t.existed = ::stat(t.path.c_str(), &st) == 0;
        if (!t.existed && errno != ENOENT) return fail(k, errno);
        if (t.existed) {
            // A folder, a device or a pipe of that name is not a file the batch may replace.
            if (S_ISDIR(st.st_mode)) return fail(k, EISDIR);
            if (!S_ISREG(st.st_mode)) return fail(k, "not a regular file");
            if (::access(t.path.c_str(), W_OK) != 0) return fail(k, errno);
            t.mode = static_cast<unsigned>(st.st_mode & 07777);
            t.device = static_cast<std::uint64_t>(st.st_dev);
            t.inode = static_cast<std::uint64_t>(st.st_ino);
        }
        places[k] = {t.existed, t.device, t.inode, platform::WholePath(t.path)};
        // Two names that lead to one file (two links to it, a hard link, two links to one
        // missing file) would leave one file for two.
        for (std::size_t j = 0; j < k; ++j)
            if (platform::SamePlace(places[j], places[k])) return fail(k, "it is the same file as " + names_[j]);
    }
    return true;
}

bool BatchFiles::Open()
{
    FolderLock lock;
    if (!lockFolder(lock)) return false;
    if (const int error = recoverLocked(true)) return failOn(join(folder_, kRecordName), error);
    if (!checkTargets(true)) return false;
    const long process = static_cast<long>(::getpid());
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        Target& t = targets_[k];
        files_[k] = maker_();
        files_[k]->SetFailureListener([this, k](int error) { note(k, error); });
        for (unsigned n = 0;; ++n) {
            const std::string name = BesideName(t.path, process, n, ".tmp");
            t.temporaryNote = platform::RemovedOnInterrupt(name);
            const int error = step(Step::kCreate, name, [&] { return files_[k]->Create(name) ? 0 : -1; });
            if (error == 0) {
                t.temporary = name;
                t.number = n;
                break;
            }
            t.temporaryNote.reset();
            // The file may be written, but its folder takes no new file beside it.
            if (platform::FolderRefusesNewFile(error)) return failInFolder(parentOf(t.path), error);
            if (error != EEXIST || n + 1 == kNameAttempts) return fail(k, error);
        }
        files_[k]->SetSyncStep([this, name = t.temporary](const std::function<int()>& sync) {
            return step(Step::kFileSync, name, sync);
        });
        // Held from now on, so that a batch clearing the leftovers of dead ones passes it by.
        if (!files_[k]->Lock() && !locksUnsupported(errno)) return fail(k, errno);
        if (t.existed && !files_[k]->SetMode(t.mode)) return fail(k, errno);
        streams_[k] = std::make_unique<std::ostream>(files_[k].get());
    }
    return true;
}

bool BatchFiles::keepOld(std::size_t k)
{
    Target& t = targets_[k];
    const long process = static_cast<long>(::getpid());
    for (unsigned n = 0; n < kNameAttempts; ++n) {
        const std::string name = BesideName(t.path, process, n, ".old");
        t.savedNote = platform::RemovedOnInterrupt(name);
        int error = step(Step::kLink, name, [&] { return ::link(t.path.c_str(), name.c_str()); });
        FileId id{t.device, t.inode};
        // No hard links here (some network and FAT file systems): a copy serves as well.
        if (error != 0 && error != EEXIST)
            error = step(Step::kCopy, name, [&] { return copyFile(t.path, name, t.mode, id); });
        if (error == EEXIST) continue;
        if (error != 0) {
            t.savedNote.reset();
            return fail(k, error);
        }
        t.saved = name;
        t.savedNumber = n;
        t.savedDevice = id.device;
        t.savedInode = id.inode;
        return true;
    }
    t.savedNote.reset();
    return fail(k, EEXIST);
}

int BatchFiles::writeRecord(const ReplaceRecord& record, std::optional<platform::InterruptsHeld>& held)
{
    const std::string path = join(folder_, kRecordName);
    const std::string bytes = EncodeReplaceRecord(record);
    for (unsigned n = 0; n < kNameAttempts; ++n) {
        const std::string name = BesideName(path, record.process, n, ".tmp");
        platform::RemovedOnInterrupt temporary(name);
        int error = step(Step::kRecord, name, [&] {
            return makeFile(name, 0644, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
        });
        if (error == EEXIST) continue;
        if (error != 0) return error;
        // From here on the replace is done whole: an interrupt waits for it.
        held.emplace();
        error = step(Step::kRename, path, [&] { return ::rename(name.c_str(), path.c_str()); });
        if (error != 0) {
            ::unlink(name.c_str());
            return error;
        }
        temporary.reset();
        error = syncStep(folder_);
        if (error != 0) ::unlink(path.c_str());
        return error;
    }
    return EEXIST;
}

bool BatchFiles::Commit()
{
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        if (!files_[k]) return fail(k, EBADF);
        streams_[k]->flush();
        const bool written = !streams_[k]->fail();
        if (!files_[k]->Finish() || !written) note(k, files_[k]->error() != 0 ? files_[k]->error() : EIO);
    }
    if (failed_) {
        discard();
        return false;
    }

    FolderLock lock;
    if (!lockFolder(lock)) return false;
    // A replace that a batch left unfinished is finished or undone first; this one comes after.
    if (const int error = recoverLocked(false)) return failOn(join(folder_, kRecordName), error);
    // The old files may have changed while the batch ran; test them again before touching any.
    if (!checkTargets(false)) return false;
    for (std::size_t k = 0; k < targets_.size(); ++k)
        if (targets_[k].existed && !keepOld(k)) return false;

    ReplaceRecord record;
    record.process = static_cast<long>(::getpid());
    for (const Target& t : targets_) {
        ReplaceRecord::Entry e;
        if (const int error = recordedTarget(t.path, e.target))
            return fail(static_cast<std::size_t>(&t - targets_.data()), error);
        e.temporaryNumber = t.number;
        const std::optional<FileId> id = regularFile(t.temporary);
        if (!id) return fail(static_cast<std::size_t>(&t - targets_.data()), ENOENT);
        e.temporary = *id;
        e.saved = t.existed;
        e.savedNumber = t.savedNumber;
        e.savedFile = {t.savedDevice, t.savedInode};
        record.entries.push_back(std::move(e));
    }
    // The temporaries and the saved files are on disk before the record that names them.
    std::string folder;
    if (const int error = syncFolders(record, &folder)) return failOn(shownFolder(folder), error);

    std::optional<platform::InterruptsHeld> held;
    if (const int error = writeRecord(record, held)) {
        failOn(join(folder_, kRecordName), error);
        held.reset();
        return false;
    }
    std::size_t at = 0;
    const int error = forward(record, at);
    // A file that could not take its new one: those renamed already get their old ones back. When
    // even that fails, the record stays, and with it the files it names, for the next batch. An
    // old file that someone removed meanwhile cannot be put back: its output keeps the new file.
    std::vector<std::size_t> gone;
    if (error == 0 || back(record, &gone)) retire(record);
    forget();
    held.reset();
    if (error == 0) return true;
    std::string reason = platform::SystemReason(error);
    for (std::size_t k : gone) reason += "; " + names_[k] + " could not be put back: it holds this run's file";
    return note(names_[at], reason);
}

}  // namespace kelvorn
