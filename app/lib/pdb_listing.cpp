#include "app/lib/pdb_listing.h"

#include "app/lib/dialog_texts.h"
#include "engine/messages.h"
#include "platform/console_text.h"
#include "platform/directory.h"

#include <algorithm>
#include <iostream>

namespace kelvorn {

namespace {

using platform::FolderIdentity;

bool listFolder(const std::string& folder, std::vector<std::string>& out, int recurse,
                std::vector<FolderIdentity>& open, bool top)
{
    platform::DirectoryEnumeration dir;
    if (!dir.Open(folder)) {
        // The message says only that a search failed; the path on the next line says which.
        if (!top)
            std::cerr << platform::ConsoleText(texts::kSearchFailed) << '\n'
                      << engine::printable(folder) << '\n';
        return false;
    }
    open.push_back(dir.Identity());
    platform::DirectoryEntry entry;
    while (dir.Next(entry)) {
        const std::string full = folder + platform::kPathSeparator + entry.name;
        if (entry.isDirectory) {
            // A folder already being listed further up is a loop through a link: not entered again.
            if (recurse == 1 && std::find(open.begin(), open.end(), entry.identity) == open.end())
                listFolder(full, out, recurse, open, false);
        } else if (entry.name.find(".pdb") != std::string::npos) {
            out.push_back(full);
        }
    }
    open.pop_back();
    return true;
}

}  // namespace

int ListPdbFiles(const std::string& folder, std::vector<std::string>& out, int recurse)
{
    std::vector<FolderIdentity> open;
    return listFolder(folder, out, recurse, open, true) ? 0 : -1;
}

std::string ProteinIdentifier(const std::string& folder, const std::string& path)
{
    const std::size_t cut = folder.size() + 1;
    std::string rest = cut < path.size() ? path.substr(cut) : std::string();
    if (rest.size() > 8) rest = rest.substr(rest.size() - 8);
    return rest.substr(0, 4);
}

}  // namespace kelvorn
