// The recursive PDB listing: what is listed, in which order, links, failures; the identifier rule.
#include "app/lib/pdb_listing.h"

#include "app_test_support.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

// The listing order the file system gives, by an independent walk: depth first, a folder's
// files in place of its entry.
std::vector<std::string> walk(const std::string& folder)
{
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        // Names are joined with a plain "/" so that the strings can equal the listing's paths
        // exactly; the order is whatever directory_iterator yields, unsorted.
        const std::string name = e.path().filename().string();
        const std::string full = folder + "/" + name;
        // is_directory follows links, so this walk would not end on a link loop; it is called only
        // on the fixture's tree, which has no links.
        if (e.is_directory())
            for (const std::string& p : walk(full)) out.push_back(p);
        else if (name.find(".pdb") != std::string::npos)
            out.push_back(full);
    }
    return out;
}

// Fixture tree with twelve files, eight of which have ".pdb" in their name. The match is
// case-sensitive and not tied to the end of the name: 1ABC.PDB and the file named just "pdb" stay
// out, while notes.pdb.txt and x.pdb.gz count.
class PdbListing : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        for (const char* f : {"top/1abc.pdb", "top/notes.pdb.txt", "top/1ABC.PDB", "top/x.pdb.gz", "top/readme.txt",
                              "top/sub/2xyz.pdb", "top/sub/deeper/3def.pdb", "top/sub/deeper/pdb", "top/other/4ghi.pdb",
                              "top/a.pdb", "top/$(touch pwned);'x'.pdb", "top/empty/.keep"})
            writeFile(f, "x");
    }
};

TEST_F(PdbListing, ListsDepthFirstInFileSystemOrder)
{
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(ListPdbFiles("top", out, 1), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "kept");   // appended, not replaced
    out.erase(out.begin());
    const std::set<std::string> expected{"top/1abc.pdb",         "top/notes.pdb.txt",  "top/x.pdb.gz",
                                         "top/sub/2xyz.pdb",     "top/sub/deeper/3def.pdb", "top/other/4ghi.pdb",
                                         "top/a.pdb",            "top/$(touch pwned);'x'.pdb"};
    // The set ignores order and would hide duplicates, so the size check below is what catches a
    // path listed twice.
    EXPECT_EQ(std::set<std::string>(out.begin(), out.end()), expected);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_EQ(out, walk("top"));
    // One fixture name holds a shell substitution; a file "pwned" would appear if the listing ever
    // passed names through a shell.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(PdbListing, WithoutRecursionOnlyTheFolderItself)
{
    std::vector<std::string> out;
    EXPECT_EQ(ListPdbFiles("top/sub", out, 0), 0);
    EXPECT_EQ(out, std::vector<std::string>{"top/sub/2xyz.pdb"});
}

TEST_F(PdbListing, FolderThatCannotBeListed)
{
    // A backslash is no separator here, so "E:\\data" is a single name that does not exist; a
    // regular file gives ENOTDIR instead.
    const struct {
        const char* folder;
        int error;
    } cases[] = {{"missing", ENOENT}, {"top/1abc.pdb", ENOTDIR}, {"", ENOENT}, {"E:\\data", ENOENT}};
    for (const auto& c : cases) {
        std::vector<std::string> out;
        int error = 0;
        EXPECT_EQ(ListPdbFiles(c.folder, out, 1, &error), -1) << c.folder;
        EXPECT_EQ(error, c.error) << c.folder;
        EXPECT_TRUE(out.empty()) << c.folder;
    }
    // The line end in the folder name is written as a backslash and "n", so the message keeps to
    // two lines.
    EXPECT_EQ(SearchFailedMessage("a\nb", ENOENT),
              "\xCB\xD1\xCB\xF7\xCA\xA7\xB0\xDC!\na\\nb: No such file or directory");   // 搜索失败!
    std::vector<std::string> out;
    // A folder without matches is a success with nothing appended, distinct from the -1 of a
    // folder that cannot be listed.
    EXPECT_EQ(ListPdbFiles("top/empty", out, 1), 0);
    EXPECT_TRUE(out.empty());
}

// A sub-folder that cannot be listed is skipped, and said so by the result; the rest is listed.
TEST_F(PdbListing, SubFolderThatCannotBeListed)
{
    const std::string deep = makeFolderTooDeepToList("top/sub");
    writeFile("top/sub/5jkl.pdb", "x");
    std::vector<std::string> out;
    int error = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ListPdbFiles("top", out, 1, &error), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!\n" + deep + "\n");
    // The error number is set only when the top folder itself fails; a skipped sub-folder shows in
    // the result 1 and on the error stream.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(std::set<std::string>(out.begin(), out.end()).count("top/sub/5jkl.pdb"), 1u);
    // The fixture's eight matches plus 5jkl.pdb, which lies beside the folder that failed.
    EXPECT_EQ(out.size(), 9u);
    out.clear();
    EXPECT_EQ(ListPdbFiles("top", out, 0), 0);   // not entered without recursion
}

TEST_F(PdbListing, LinksAreFollowedButNeverIntoALoop)
{
    fs::create_directory_symlink("..", "top/sub/back");           // loops to top
    fs::create_directory_symlink("../other", "top/sub/again");    // a second way into other
    fs::create_directory_symlink(".", "top/self");
    fs::create_symlink("1abc.pdb", "top/link.pdb");
    fs::create_symlink("nowhere", "top/dangling.pdb");
    std::vector<std::string> out;
    EXPECT_EQ(ListPdbFiles("top", out, 1), 0);
    // A multiset, so that a path reached twice would give a count of 2.
    const std::multiset<std::string> got(out.begin(), out.end());
    EXPECT_EQ(got.count("top/sub/again/4ghi.pdb"), 1u);
    EXPECT_EQ(got.count("top/other/4ghi.pdb"), 1u);
    EXPECT_EQ(got.count("top/link.pdb"), 1u);
    EXPECT_EQ(got.count("top/dangling.pdb"), 1u);
    EXPECT_EQ(got.count("top/1abc.pdb"), 1u);
    for (const std::string& p : out) {
        EXPECT_EQ(p.find("/back/"), std::string::npos) << p;
        EXPECT_EQ(p.find("/self/"), std::string::npos) << p;
    }
    // Eight fixture matches plus again/4ghi.pdb, link.pdb and dangling.pdb. A folder reached by
    // two routes is listed under both, and a link counts by its own name even when its target is
    // absent.
    EXPECT_EQ(out.size(), 11u);
}

TEST(ProteinIdentifier, LastEightCharactersThenFirstFour)
{
    // The eight characters are taken from the path below the folder: "f/a.pdb" leaves "a.pdb",
    // shorter than eight, hence "a.pd", while "s/a.pdb" gives "s/a.". For "pdb1abc.ent.pdb" the
    // last eight are ".ent.pdb", hence ".ent".
    const struct {
        const char *folder, *path, *id;
    } cases[] = {
        {"f", "f/1abc.pdb", "1abc"},     {"f", "f/sub/1abc.pdb", "1abc"}, {"f", "f/a.pdb", "a.pd"},
        {"f", "f/s/a.pdb", "s/a."},      {"/data/x", "/data/x/pdb1abc.ent.pdb", ".ent"},
        {"f/", "f//2xyz.pdb", "2xyz"},   {"f", "f/notes.pdb.txt", ".pdb"}, {"f", "f/x", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProteinIdentifier(c.folder, c.path), c.id) << c.path;
}

}  // namespace
}  // namespace kelvorn
