// The batch on several files at once writes the bytes of a serial run: the three files, the
// messages of every file replayed in listing order, and each record handed on in order.
#include "app/lib/kelvorn_dlg.h"

#include "batch_support.h"

#include <sstream>

namespace kelvorn {
namespace {

using namespace kelvorn::testing;

// The dialog with a note of each record as it is written, and of where Pairs.txt stood then.
class NotingDlg : public KelvornDlg {
public:
    using KelvornDlg::KelvornDlg;
    std::vector<std::string> written;

protected:
    void ProteinWritten(std::size_t index, const std::string& id) override
    {
        written.push_back(std::to_string(index) + " " + id + " " + std::to_string(static_cast<long long>(PairsLog.tellp())));
    }
};

struct BatchRun {
    int result = 0;
    ThreeFiles files;
    std::string out, err, lastId;
    std::vector<std::string> written;
    std::vector<std::size_t> progress;
};

BatchRun runBatch(const std::string& folder, unsigned jobs)
{
    std::ostringstream errors;
    platform::ConsoleSurface surface(errors);
    NotingDlg dlg(surface);
    CapturedMessages messages;
    BatchRun run;
    dlg.InitDialogControls();
    dlg.SetDlgItemText(kIdFolderEdit, folder);
    dlg.Jobs = jobs;
    dlg.Messages = &messages;
    dlg.BatchProgress = [&run](std::size_t done, std::size_t listed) {
        run.progress.push_back(done);
        EXPECT_EQ(listed, 32u);
    };
    run.result = dlg.OnAnalyze();
    run.files = readThreeFiles();
    run.out = messages.out;
    run.err = messages.err;
    run.lastId = surface.GetControlText(kIdLastPdbId);
    run.written = dlg.written;
    return run;
}

class Jobs : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        // Real structures, malformed files, the golden tree, and paths too long for the engine,
        // whose lines on the error stream go through the batch's own messages.
        copyTestStructures("many");
        fs::remove("many/1a0q.pdb");   // large and quiet: time better spent on the others
        fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "many/tree", fs::copy_options::recursive);
        for (int k = 0; k < 3; ++k) {
            const fs::path deep = fs::path("many") / ("deep" + std::to_string(k)) / std::string(250, 'd') /
                                  std::string(250, 'd') / std::string(250, 'd') / std::string(250, 'd') / "more";
            fs::create_directories(deep);
            fs::copy_file(realStructure(), deep / "1ii7.pdb");
        }
    }
};

TEST_F(Jobs, EveryCountWritesTheBytesOfASerialRun)
{
    const BatchRun serial = runBatch("many", 1);
    ASSERT_EQ(serial.result, 1);
    ASSERT_EQ(serial.written.size(), 32u);
    std::size_t longLines = 0;
    for (std::size_t at = serial.err.find("longer than"); at != std::string::npos; at = serial.err.find("longer than", at + 1))
        ++longLines;
    EXPECT_EQ(longLines, 3u);
    std::vector<std::size_t> everyFile(32);
    for (std::size_t i = 0; i < everyFile.size(); ++i) everyFile[i] = i + 1;
    EXPECT_EQ(serial.progress, everyFile);

    for (unsigned jobs : {3u, 64u}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        const BatchRun run = runBatch("many", jobs);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.files.bad == serial.files.bad);
        EXPECT_TRUE(run.files.results == serial.files.results);
        EXPECT_TRUE(run.files.pairs == serial.files.pairs);
        EXPECT_EQ(run.out, serial.out);
        EXPECT_EQ(run.err, serial.err);
        EXPECT_EQ(run.written, serial.written);
        EXPECT_EQ(run.lastId, serial.lastId);
        EXPECT_EQ(run.progress, everyFile);
    }
}

TEST_F(Jobs, CommandLineDefaultAndSerialAgree)
{
    const CommandResult serial = runCommand(KELVORN_BIN, {"analyze", "-j", "1", "many/tree"}, dir());
    ASSERT_EQ(serial.status, 0) << serial.err;
    const ThreeFiles want = readThreeFiles();
    for (const char* f : {kBadFileName, kResultsName, kPairsName}) fs::remove(f);
    const CommandResult all = runCommand(KELVORN_BIN, {"analyze", "many/tree"}, dir());
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(readThreeFiles() == want);
    EXPECT_EQ(all.out, serial.out);
}

}  // namespace
}  // namespace kelvorn
