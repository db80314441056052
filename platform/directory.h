// Directory enumeration: the entries of one folder in the order the file system delivers them.
#pragma once

#include <cstdint>
#include <string>

namespace kelvorn::platform {

// Identity of a folder on disk, so that a walk can tell when a link leads back into itself.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

struct DirectoryEntry {
    std::string name;              // the bare entry name, never "." or ".."
    bool isDirectory = false;      // a folder, or a symbolic link to one
    FolderIdentity identity;       // set for folders
};

// One open enumeration; entries come in readdir order, "." and ".." left out.
class DirectoryEnumeration {
public:
    DirectoryEnumeration() = default;
    ~DirectoryEnumeration();
    DirectoryEnumeration(const DirectoryEnumeration&) = delete;
    DirectoryEnumeration& operator=(const DirectoryEnumeration&) = delete;

    // false when the folder cannot be opened (missing, not a folder, no permission); Error()
    // then tells why.
    bool Open(const std::string& folder);
    // false at the end of the listing.
    bool Next(DirectoryEntry& entry);
    void Close();
    // Identity of the open folder.
    const FolderIdentity& Identity() const { return identity_; }
    // The system's error number (errno) of the last Open that failed; 0 after one that succeeded.
    int Error() const { return error_; }

private:
    void* dir_ = nullptr;   // DIR*
    std::string folder_;
    FolderIdentity identity_;
    int error_ = 0;
};

// The path separator of this platform.
inline constexpr char kPathSeparator = '/';

}  // namespace kelvorn::platform
