// What a file name leads to, for programs that must know which file a write will reach before
// they write: the file at the end of its chain of links (which need not exist yet), and whether
// two names reach one file.
#pragma once

#include <cstdint>
#include <string>

namespace kelvorn::platform {

// The links from name followed to the name they end at, as opening it for writing would: 0, with
// path set, or the error (ELOOP past the system's limit of links). A name that is not a link is
// its own end.
int FollowLinks(const std::string& name, std::string& path);

// The whole path of path: absolute, without "." or "..", and with the links of its folders (and
// of its own name, where that leads to a file) resolved.
std::string WholePath(const std::string& path);

// Where a name ends up, links followed: the file's identity when it exists, and its whole path
// (absolute, without "." or ".." and with the links of its folders resolved) in any case.
struct FilePlace {
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::string whole;   // WholePath of the name the links end at
};
// 0 with place set, or the error that keeps the name from being followed or looked at (a missing
// file is no error).
int PlaceOf(const std::string& name, FilePlace& place);
// Two names for one file: one existing file (hard links count), or one path not made yet.
bool SamePlace(const FilePlace& a, const FilePlace& b);

// The error of making a new file tells that its folder takes none (no right to write there, or a
// read-only file system), though a file already in it may still be written.
bool FolderRefusesNewFile(int error);

}  // namespace kelvorn::platform
