#include "app/lib/batch_files.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvorn {

namespace fs = std::filesystem;

namespace {

// A name of the folder of path that no other file holds: ".NAME.PID.N.SUFFIX".
std::string besideName(const std::string& path, int n, const char* suffix)
{
    const fs::path p(path);
    const std::string folder = p.parent_path().string();
    return (folder.empty() ? std::string() : folder + "/") + "." + p.filename().string() + "." +
           std::to_string(::getpid()) + "." + std::to_string(n) + suffix;
}

constexpr int kTemporaryAttempts = 100;

}  // namespace

BatchFiles::BatchFiles(std::array<std::string, 3> names, FileMaker maker)
    : names_(std::move(names)), maker_(std::move(maker))
{
    if (!maker_) maker_ = [] { return std::make_unique<platform::OutputFile>(); };
}

BatchFiles::~BatchFiles() { removeTemporaries(); }

bool BatchFiles::replaceable(std::size_t k)
{
    Target& t = targets_[k];
    // Writing through a link wrote its target: the target is what is replaced.
    std::error_code ec;
    fs::path p(names_[k]);
    if (fs::is_symlink(fs::symlink_status(p, ec))) {
        p = fs::weakly_canonical(p, ec);
        if (ec) return false;
    }
    t.path = p.string();
    struct stat st {};
    if (::stat(t.path.c_str(), &st) != 0) {
        t.existed = false;
        return errno == ENOENT;
    }
    // A folder, a device or a pipe of that name is not a file the batch may replace.
    if (!S_ISREG(st.st_mode) || ::access(t.path.c_str(), W_OK) != 0) return false;
    t.existed = true;
    t.mode = static_cast<unsigned>(st.st_mode & 07777);
    return true;
}

bool BatchFiles::fail(std::size_t k)
{
    failed_ = k;
    removeTemporaries();
    return false;
}

void BatchFiles::removeTemporaries()
{
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        streams_[k].reset();
        files_[k].reset();
        if (!targets_[k].temporary.empty()) ::unlink(targets_[k].temporary.c_str());
        targets_[k].temporary.clear();
    }
}

bool BatchFiles::Open()
{
    for (std::size_t k = 0; k < targets_.size(); ++k)
        if (!replaceable(k)) return fail(k);
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        Target& t = targets_[k];
        files_[k] = maker_();
        for (int n = 0;; ++n) {
            const std::string name = besideName(t.path, n, ".tmp");
            if (files_[k]->Create(name)) {
                t.temporary = name;
                break;
            }
            if (errno != EEXIST || n + 1 == kTemporaryAttempts) return fail(k);
        }
        if (t.existed && !files_[k]->SetMode(t.mode)) return fail(k);
        streams_[k] = std::make_unique<std::ostream>(files_[k].get());
    }
    return true;
}

bool BatchFiles::Commit()
{
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        if (!files_[k]) return fail(k);
        streams_[k]->flush();
        const bool written = !streams_[k]->fail();
        if (!files_[k]->Finish() || !written) return fail(k);
    }
    // The old files may have changed while the batch ran; test them again before touching any.
    for (std::size_t k = 0; k < targets_.size(); ++k)
        if (!replaceable(k)) return fail(k);

    // Second names for the old files, so that a rename failing half-way can put them back.
    std::array<std::string, 3> kept;
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        if (!targets_[k].existed) continue;
        const std::string name = besideName(targets_[k].path, 0, ".old");
        if (::link(targets_[k].path.c_str(), name.c_str()) == 0) kept[k] = name;
    }
    auto dropKept = [&kept] {
        for (std::string& name : kept)
            if (!name.empty()) ::unlink(name.c_str());
    };
    for (std::size_t k = 0; k < targets_.size(); ++k) {
        if (::rename(targets_[k].temporary.c_str(), targets_[k].path.c_str()) == 0) {
            targets_[k].temporary.clear();
            continue;
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (!kept[j].empty() && ::rename(kept[j].c_str(), targets_[j].path.c_str()) == 0)
                kept[j].clear();
            else if (!targets_[j].existed)
                ::unlink(targets_[j].path.c_str());
        }
        dropKept();
        return fail(k);
    }
    dropKept();
    return true;
}

}  // namespace kelvorn
