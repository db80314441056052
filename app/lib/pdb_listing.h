// The recursive listing of a folder's PDB files and the protein identifier of a listed path.
#pragma once

#include <string>
#include <vector>

namespace kelvorn {

// Appends, depth first in the order the file system delivers the entries, the full path
// "folder/name" of every file below folder whose name contains ".pdb" (case-sensitive).
// Sub-folders are entered when recurse is 1; a link back into a folder being listed is not
// followed. A sub-folder that cannot be listed is reported on the error stream, with its path,
// and skipped. Returns 0 when every folder was listed, 1 when some sub-folder was skipped so, and
// -1 when folder itself cannot be listed: nothing is appended then, and *error, when given, is set
// to the system's error number.
int ListPdbFiles(const std::string& folder, std::vector<std::string>& out, int recurse, int* error = nullptr);

// "搜索失败!" for a folder that cannot be listed, and on the line after it the folder and the
// system's reason: "<folder>: No such file or directory".
std::string SearchFailedMessage(const std::string& folder, int error);

// The path without the folder and its separator, cut to its last 8 characters, then to the
// first 4 of those: folder/1abc.pdb and folder/sub/1abc.pdb both give 1abc.
std::string ProteinIdentifier(const std::string& folder, const std::string& path);

}  // namespace kelvorn
