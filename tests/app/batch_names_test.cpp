// Paths and identifiers that would break the line formats: control characters and backslashes are
// written escaped wherever a name reaches the three files or the console, so that every record
// keeps its lines. A sub-folder that cannot be listed is named on the error stream.
#include "engine/messages.h"

#include "batch_support.h"

#include <sstream>

#include <dirent.h>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

const std::string kSearchFailedOnConsole = "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!";

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class OddNames : public ScratchDir {};

TEST_F(OddNames, KeepEveryRecordOnItsLines)
{
    const std::string garbage = "not a structure\n";
    const struct {
        std::string name;
        bool real;
        std::string escapedPath, id;   // id as Results.txt writes it
    } files[] = {
        {"evil\nfake_entry.pdb", false, "odd/evil\\nfake_entry.pdb", "ntry"},
        {"ab\ncd.pdb", true, "", "b\\ncd"},
        {"t\tab.pdb", true, "", "t\\tab"},
        {"back\\slash.pdb", false, "odd/back\\\\slash.pdb", "lash"},
        {"x\x7F\x01\r.pdb", false, "odd/x\\x7F\\x01\\r.pdb", "x\\x7F\\x01\\r"},
    };
    fs::create_directories("odd");
    std::multiset<std::string> bad, ids;
    for (const auto& f : files) {
        if (f.real)
            fs::copy_file(realStructure(), "odd/" + f.name);
        else
            writeFile("odd/" + f.name, garbage);
        if (!f.real) bad.insert(f.escapedPath);
        ids.insert("PDBID:" + f.id);
    }

    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "odd"}, dir());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> badLines = lines(readFile(kBadFileName));
    EXPECT_EQ(std::multiset<std::string>(badLines.begin(), badLines.end()), bad);
    const std::vector<std::string> results = lines(readFile(kResultsName));
    ASSERT_EQ(results.size(), 4 * std::size(files));
    std::multiset<std::string> recordIds;
    for (std::size_t k = 0; k < results.size(); k += 4) recordIds.insert(results[k]);
    EXPECT_EQ(recordIds, ids);
    // The last identifier on the console, escaped as well.
    const std::string last = results[results.size() - 4].substr(6);
    EXPECT_EQ(r.out, "Last PDBID: " + last + "\nOK\n");
}

TEST_F(OddNames, LastIdentifierOnTheConsole)
{
    fs::create_directories("one");
    fs::copy_file(realStructure(), "one/ab\ncd.pdb");
    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "one"}, dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Last PDBID: b\\ncd\nOK\n");
    EXPECT_EQ(readFile(kResultsName).rfind("PDBID:b\\ncd\nDIHLG", 0), 0u);
}

// Removes a tree whose paths may be longer than the system takes, one folder at a time.
void removeTree(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* d = ::fdopendir(fd);
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") entries.push_back(e->d_name);
    for (const std::string& e : entries) removeTree(fd, e.c_str());
    ::closedir(d);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

TEST_F(OddNames, ASubFolderThatCannotBeListedIsNamedAndSkipped)
{
    // Seventeen folders deep the path is longer than the system can open, whoever runs the test.
    fs::create_directories("tree");
    fs::copy_file(realStructure(), "tree/1ii7.pdb");
    const std::string path = makeFolderTooDeepToList("tree", "x\ny" + std::string(247, 'd'));
    ASSERT_GT(path.size(), 4096u);

    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "tree"}, dir());
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(kSearchFailedOnConsole + "\n" + engine::printable(path) + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nkelvorn: finished, but not every folder could be searched\n")) << r.err;
    EXPECT_EQ(readFile(kResultsName).rfind("PDBID:1ii7\nDIHLG", 0), 0u);
    EXPECT_EQ(r.out, "Last PDBID: 1ii7\nOK\n");
    removeTree(AT_FDCWD, "tree");
}

}  // namespace
}  // namespace kelvorn
