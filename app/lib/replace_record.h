// The commit record of a replace of several files: for each file replaced, its path and the
// temporary that replaces it, and the saved copy of the old file when there was one, each
// temporary and saved copy recognised by its device and inode. It is written and synced before
// the first rename, and removed after the last, so that a batch that finds one knows that a
// replace was cut short, and can finish it or undo it.
//
// Temporaries and saved copies are not stored by name: their names follow from the target, the
// recording process and a number (".NAME.PID.N.tmp" and ".NAME.PID.N.old" beside the target),
// so a damaged or foreign record can name no other file to rename or remove. The encoding holds
// any byte but NUL in a path, newlines included, and ends with a checksum of all that precedes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn {

struct FileId {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};

struct ReplaceRecord {
    struct Entry {
        // Relative paths are relative to the folder of the record; a relative one is a bare file
        // name, an absolute one any path (the target of a link).
        std::string target;
        unsigned temporaryNumber = 0;
        FileId temporary;
        bool saved = false;   // the target existed and its old file was kept
        unsigned savedNumber = 0;
        FileId savedFile;
    };
    long process = 0;   // the pid that named the temporaries and saved copies
    std::vector<Entry> entries;
};

// ".NAME.PID.N" + suffix beside path: the name of a temporary (".tmp") or saved file (".old").
std::string BesideName(const std::string& path, long process, unsigned number, const char* suffix);

std::string EncodeReplaceRecord(const ReplaceRecord& record);
// The record, or nothing when the bytes are not a whole, undamaged record of a sound shape.
std::optional<ReplaceRecord> DecodeReplaceRecord(std::string_view bytes);

}  // namespace kelvorn
