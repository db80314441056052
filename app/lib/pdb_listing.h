// The recursive listing of a folder's PDB files and the protein identifier of a listed path.
#pragma once

#include <string>
#include <vector>

namespace kelvorn {

// Appends, depth first in the order the file system delivers the entries, the full path
// "folder/name" of every file below folder whose name contains ".pdb" (case-sensitive).
// Sub-folders are entered when recurse is 1; a link back into a folder being listed is not
// followed. Returns 0, or -1 when folder itself cannot be listed (nothing is appended then).
// A sub-folder that cannot be listed is reported on the error stream, with its path, and skipped.
int ListPdbFiles(const std::string& folder, std::vector<std::string>& out, int recurse);

// The path without the folder and its separator, cut to its last 8 characters, then to the
// first 4 of those: folder/1abc.pdb and folder/sub/1abc.pdb both give 1abc.
std::string ProteinIdentifier(const std::string& folder, const std::string& path);

}  // namespace kelvorn
