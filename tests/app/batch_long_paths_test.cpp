// Listed paths longer than the engine's input field holds: the file fails, its path goes to
// bad_file.txt whole, and a line on the error stream names it; a path that just fits is run. A
// file that runs out of memory is named the same way.
#include "batch_support.h"

#include <cstdio>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

// folder/ddd.../ddd.../NAME.pdb with exactly length characters.
std::string pathOfLength(const std::string& folder, std::size_t length)
{
    std::string p = folder;
    while (length - p.size() > 250) p += "/" + std::string(200, 'd');
    p += "/" + std::string(length - p.size() - 5, 'n') + ".pdb";
    return p;
}

class LongPaths : public ScratchDir {};

TEST_F(LongPaths, AreFailedFilesNamedOnTheErrorStream)
{
    const std::string fits = pathOfLength("deep", 1024);
    const std::string tooLong = pathOfLength("deep", 1025);
    const std::string farTooLong = pathOfLength("deep", 3000);
    for (const std::string& p : {fits, tooLong, farTooLong}) {
        fs::create_directories(fs::path(p).parent_path());
        fs::copy_file(realStructure(), p);
    }
    ASSERT_EQ(fits.size(), 1024u);
    ASSERT_EQ(tooLong.size(), 1025u);

    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "deep"}, dir());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string bad = readFile(kBadFileName);
    EXPECT_EQ(bad.find(fits), std::string::npos);
    for (const std::string& p : {tooLong, farTooLong}) {
        EXPECT_NE(bad.find(p + "\n"), std::string::npos) << p.size();
        EXPECT_NE(r.err.find("kelvorn: file name longer than 1024 characters: " + p + "\n"), std::string::npos)
            << p.size() << ": " << r.err;
    }
    EXPECT_EQ(r.err.find(fits + "\n"), std::string::npos);
    std::size_t badLines = 0;
    for (char c : bad) badLines += c == '\n';
    EXPECT_EQ(badLines, 2u);
    // The file that fits is run like any other: its record holds a sequence.
    const std::string results = readFile(kResultsName);
    EXPECT_NE(results.find("PDBID:nnnn\nDIHLG"), std::string::npos) << results.substr(0, 200);
}

// A file whose records need more memory than the batch may take fails alone, and the message
// names it; the batch goes on to write its three files.
TEST_F(LongPaths, AFileThatRunsOutOfMemoryIsNamed)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitized program cannot run under an address-space limit";
#else
    // 200,000 CA-only residues in 20 chains: about 400 MB of residue records.
    fs::create_directories("big");
    {
        std::ofstream out("big/odd\tbig.pdb");
        char line[96];
        int serial = 0;
        for (char chain = 'A'; chain < 'A' + 20; ++chain)
            for (int r = 1; r < 10000; ++r) {
                std::snprintf(line, sizeof line, "ATOM  %5d  CA  ALA %c%4d    %8.3f%8.3f%8.3f  1.00  0.00           C\n",
                              ++serial % 100000, chain, r, (r * 3.8) - 999.0 * static_cast<int>(r * 3.8 / 999.0),
                              (chain - 'A') * 5.0, 0.0);
                out << line;
            }
    }
    fs::copy_file(realStructure(), "big/1ii7.pdb");
    CommandSetting setting;
    setting.addressSpace = std::size_t(256) << 20;
    const CommandResult r = runCommand(KELVORN_BIN, {"analyze", "-j", "1", "big"}, dir(), setting);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Out of  memory in big/odd\\tbig.pdb\n");
    EXPECT_EQ(readFile(kBadFileName), "big/odd\\tbig.pdb\n");
    EXPECT_NE(readFile(kResultsName).find("PDBID:1ii7\n"), std::string::npos);
#endif
}

}  // namespace
}  // namespace kelvorn
