/*
 * Works out which file a name reaches. PlaceOf walks the links with FollowLinks, looks up device
 * and inode, then takes the whole path, and SamePlace compares two such results. A missing target
 * is still a result, so names can be compared before their file is made.
 */
#include "platform/file_names.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace kelvorn::platform {

namespace fs = std::filesystem;

namespace {

// Links followed from one name, as the system allows.
constexpr int kMostLinks = 40;

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name)
{
    // An empty folder stands for a bare relative name, which stays relative; the root must not get
    // a second slash.
    return folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

int FollowLinks(const std::string& name, std::string& path)
{
    std::string at = name;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        // Tested before the link is read, so 40 links are followed and a 41st gives ELOOP.
        if (links == kMostLinks) return ELOOP;
        std::error_code ec;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return ec.value();
        // A relative target counts from the link's own folder: /a/b pointing to c/d leads to
        // /a/c/d.
        at = to.is_absolute() ? to.string() : join(parentOf(at), to.string());
    }
    path = at;
    return 0;
}

std::string WholePath(const std::string& path)
{
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    if (ec) return path;
    // weakly_canonical resolves the leading part that exists and only normalises the rest, so a
    // file not made yet gets a path too.
    std::string canonical = fs::weakly_canonical(whole, ec).string();
    return ec ? whole.lexically_normal().string() : canonical;
}

int PlaceOf(const std::string& name, FilePlace& place)
{
    std::string path;
    if (const int error = FollowLinks(name, path)) return error;
    place = {};
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        place.exists = true;
        place.device = static_cast<std::uint64_t>(st.st_dev);
        place.inode = static_cast<std::uint64_t>(st.st_ino);
    } else if (errno != ENOENT) {
        return errno;
    }
    place.whole = WholePath(path);
    return 0;
}

bool FolderRefusesNewFile(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool SamePlace(const FilePlace& a, const FilePlace& b)
{
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.whole == b.whole;
}

}  // namespace kelvorn::platform
