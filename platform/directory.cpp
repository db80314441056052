/*
 * Lists one folder through a single readdir stream. Open starts the stream and records the
 * folder's identity, Next hands out one entry per call until it returns false, and Close, which
 * Open and the destructor also call, releases the stream. The device and inode pairs let a caller
 * compare a subfolder with the folders it is already inside.
 */
#include "platform/directory.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace kelvorn::platform {

namespace {
FolderIdentity identityOf(const struct stat& st)
{
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
}  // namespace

DirectoryEnumeration::~DirectoryEnumeration() { Close(); }

bool DirectoryEnumeration::Open(const std::string& folder)
{
    Close();
    error_ = 0;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) {
        error_ = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(::dirfd(d), &st) != 0) {
        error_ = errno;
        ::closedir(d);
        return false;
    }
    // dir_ is set only once both steps have succeeded; after a failed Open it stays null and Next
    // returns false.
    dir_ = d;
    folder_ = folder;
    identity_ = identityOf(st);
    return true;
}

bool DirectoryEnumeration::Next(DirectoryEntry& entry)
{
    if (dir_ == nullptr) return false;
    DIR* d = static_cast<DIR*>(dir_);
    for (;;) {
        const dirent* e = ::readdir(d);
        if (e == nullptr) return false;
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        entry.name = name;
        entry.isDirectory = false;
        entry.identity = {};
        // Links and unknown types are resolved through the target; a dangling link is a plain entry.
        if (e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            // Flags of 0 make fstatat follow a link, and the name is resolved against the open
            // folder rather than the working directory.
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
                entry.isDirectory = true;
                entry.identity = identityOf(st);
            }
        }
        return true;
    }
}

void DirectoryEnumeration::Close()
{
    if (dir_ != nullptr) ::closedir(static_cast<DIR*>(dir_));
    dir_ = nullptr;
}

}  // namespace kelvorn::platform
