#include "app/lib/pdb_listing.h"

#include "app/lib/dialog_texts.h"
#include "engine/messages.h"
#include "platform/console_text.h"
#include "platform/directory.h"

#include <algorithm>
#include <iostream>
#include <system_error>

namespace kelvorn {

namespace {

using platform::FolderIdentity;

// Lists folder into out; false when folder itself cannot be listed, with the system's reason in
// error. skipped is set when a folder below could not be listed.
bool listFolder(const std::string& folder, std::vector<std::string>& out, int recurse,
                std::vector<FolderIdentity>& open, bool& skipped, int& error)
{
    platform::DirectoryEnumeration dir;
    if (!dir.Open(folder)) {
        error = dir.Error();
        return false;
    }
    open.push_back(dir.Identity());
    platform::DirectoryEntry entry;
    while (dir.Next(entry)) {
        const std::string full = folder + platform::kPathSeparator + entry.name;
        if (entry.isDirectory) {
            // A folder already being listed further up is a loop through a link: not entered again.
            if (recurse != 1 || std::find(open.begin(), open.end(), entry.identity) != open.end()) continue;
            int subError = 0;
            if (!listFolder(full, out, recurse, open, skipped, subError)) {
                // The message says only that a search failed; the path on the next line says which.
                std::cerr << platform::ConsoleText(texts::kSearchFailed) << '\n' << engine::printable(full) << '\n';
                skipped = true;
            }
        } else if (entry.name.find(".pdb") != std::string::npos) {
            out.push_back(full);
        }
    }
    open.pop_back();
    return true;
}

}  // namespace

int ListPdbFiles(const std::string& folder, std::vector<std::string>& out, int recurse, int* error)
{
    std::vector<FolderIdentity> open;
    bool skipped = false;
    int reason = 0;
    if (!listFolder(folder, out, recurse, open, skipped, reason)) {
        if (error != nullptr) *error = reason;
        return -1;
    }
    return skipped ? 1 : 0;
}

std::string SearchFailedMessage(const std::string& folder, int error)
{
    return std::string(texts::kSearchFailed) + '\n' + engine::printable(folder) + ": " +
           std::generic_category().message(error);
}

std::string ProteinIdentifier(const std::string& folder, const std::string& path)
{
    const std::size_t cut = folder.size() + 1;
    std::string rest = cut < path.size() ? path.substr(cut) : std::string();
    if (rest.size() > 8) rest = rest.substr(rest.size() - 8);
    return rest.substr(0, 4);
}

}  // namespace kelvorn
