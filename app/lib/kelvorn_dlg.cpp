#include "app/lib/kelvorn_dlg.h"

#include "app/lib/batch_files.h"
#include "app/lib/dialog_texts.h"
#include "app/lib/ordered_work.h"
#include "app/lib/pdb_listing.h"
#include "engine/assign_engine.h"
#include "engine/options.h"
#include "platform/console_text.h"

#include <filesystem>
#include <new>
#include <sstream>

namespace kelvorn {

KelvornDlg::KelvornDlg(platform::DialogSurface& surface) : PredictionModel(), DialogBase(surface)
{
    PairWindowGroupMode = 0;
}

KelvornDlg::~KelvornDlg() = default;

bool KelvornDlg::InitDialogControls()
{
    SetDlgItemText(kIdFolderEdit, texts::kDefaultFolder);
    PairMode = 0;
    return true;
}

void KelvornDlg::OnDataDirectory()
{
    const std::string path = BrowseForFolder();
    if (!path.empty())
        SetDlgItemText(kIdFolderEdit, path);
    else
        MessageBox(texts::kFolderMissing);
}

std::string KelvornDlg::BrowseForFolder() { return ChooseFolder(texts::kChooseFolder); }

void KelvornDlg::OnExit() { EndDialog(); }

std::unique_ptr<platform::OutputFile> KelvornDlg::NewOutputFile() { return std::make_unique<platform::OutputFile>(); }

namespace {

// The three output files, by the names the batch writes them under.
BatchFiles batchFiles(BatchFiles::FileMaker maker = {})
{
    return BatchFiles({kBadFileName, kResultsName, kPairsName}, std::move(maker));
}

// One engine run; a run that cannot get its memory is a failed file like any other. A listed name
// that is not a regular file (a named pipe, a device, a link to one) fails without being opened:
// opening a pipe waits for a writer and a device may never end, either of which would hold up the
// whole batch.
int runEngine(engine::AssignEngine& engine, const std::string& path, engine::MessageSink& messages)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        engine.results.assign(2, std::string());
        return 0;
    }
    try {
        return engine.run(path, messages);
    } catch (const std::bad_alloc&) {
        messages.write(engine::Stream::err, engine::out_of_memory(path));
        engine.results.assign(2, std::string());
        return 0;
    }
}

// Points a stream at another buffer for as long as it lives.
class StreamRedirect {
public:
    StreamRedirect(std::ostream& stream, std::streambuf* to) : stream_(stream), was_(stream.rdbuf(to)) {}
    ~StreamRedirect() { stream_.rdbuf(was_); }
    StreamRedirect(const StreamRedirect&) = delete;
    StreamRedirect& operator=(const StreamRedirect&) = delete;

private:
    std::ostream& stream_;
    std::streambuf* was_;
};

// What one listed file gave, kept from its run until it is written.
struct FileRun {
    int ok = 0;
    int analyzed = 0;
    std::string sequence, structure, prediction, pairs;
    engine::BufferedSink messages;
};

// The tools of one worker: an engine, a model for the rule stages and the buffer of its pair trace.
struct Worker {
    engine::AssignEngine engine;
    PredictionModel model;
    std::stringbuf trace;
};

}  // namespace

int KelvornDlg::OnAnalyze()
{
    // A replace that a killed batch left half done is finished or undone first, whatever follows.
    BatchFiles out = batchFiles([this] { return NewOutputFile(); });
    out.SetNoticeSink([this](const std::string& line) { Messages->write(engine::Stream::err, "kelvorn: " + line + "\n"); });
    out.Recover();
    std::vector<std::string> files;
    const std::string folder = GetDlgItemText(kIdFolderEdit);
    int error = 0;
    const int listed = ListPdbFiles(folder, files, 1, &error);
    if (listed < 0) {
        // Nothing could be searched: the previous output files stay as they are.
        ErrorBox(SearchFailedMessage(folder, error));
        return 0;
    }

    if (!out.Open()) {
        ErrorBox(out.failedMessage());
        return 0;
    }
    std::ostream& bad = out.stream(BatchFiles::kBad);
    std::ostream& results = out.stream(BatchFiles::kResults);
    const StreamRedirect pairs(PairsLog, out.buffer(BatchFiles::kPairs));

    // Each worker has an engine and a model of its own: a protein's prediction and pair trace
    // depend on nothing that the proteins before it left in a model.
    unsigned workers = Jobs == 0 ? DefaultWorkers() : Jobs;
    if (workers > files.size()) workers = files.empty() ? 1 : static_cast<unsigned>(files.size());
    std::vector<std::unique_ptr<Worker>> tools;
    std::vector<std::unique_ptr<StreamRedirect>> traces;
    for (unsigned w = 0; w < workers; ++w) {
        tools.push_back(std::make_unique<Worker>());
        traces.push_back(std::make_unique<StreamRedirect>(tools.back()->model.PairsLog, &tools.back()->trace));
    }
    std::vector<FileRun> runs(files.size());

    const auto work = [&](unsigned w, std::size_t i) {
        Worker& tool = *tools[w];
        FileRun& run = runs[i];
        const std::string& path = files[i];
        // The engine refuses a path that its input field cannot hold whole; say which one.
        if (path.size() >= static_cast<std::size_t>(engine::kOptionPathSize))
            run.messages.write(engine::Stream::err, "kelvorn: file name longer than " +
                                                        std::to_string(engine::kOptionPathSize - 1) +
                                                        " characters: " + engine::printable(path) + "\n");
        run.ok = runEngine(tool.engine, path, run.messages);
        std::vector<std::string>& r = tool.engine.results;
        run.sequence = r.size() > 0 ? std::move(r[0]) : std::string();
        run.structure = r.size() > 1 ? std::move(r[1]) : std::string();

        PredictionModel& m = tool.model;
        m.PairMode = PairMode;
        m.PairWindowGroupMode = PairWindowGroupMode;
        m.ProteinSequence = run.sequence;
        m.ReferenceStructure = run.structure;
        run.analyzed = m.AnalyzeProtein();
        run.prediction = m.StagePrediction(5);
        m.PairsLog.flush();
        run.pairs = tool.trace.str();
        tool.trace.str(std::string());
    };
    const auto emit = [&](std::size_t i) {
        FileRun& run = runs[i];
        run.messages.replay(*Messages);
        if (run.ok == 0) bad << engine::printable(files[i]) << '\n';
        PairsLog.write(run.pairs.data(), static_cast<std::streamsize>(run.pairs.size()));
        if (run.analyzed != 0) {
            const std::string id = ProteinIdentifier(folder, files[i]);
            SetDlgItemText(kIdLastPdbId, id);
            results << "PDBID:" << engine::printable(id) << '\n'
                    << run.sequence << '\n'
                    << run.structure << '\n'
                    << run.prediction << '\n';
            ProteinWritten(i, id);
        }
        run.sequence = {};
        run.structure = {};
        run.prediction = {};
        run.pairs = {};
        if (BatchProgress) BatchProgress(i + 1, files.size());
        // A write that failed (a full disk) ends the batch here: nothing more can be written.
        return !out.failed();
    };
    RunInOrder(files.size(), workers, work, emit);
    Messages->flush();

    PairsLog.flush();
    if (!out.Commit()) {
        ErrorBox(out.failedMessage());
        return 0;
    }
    MessageBox(texts::kOk);
    return listed == 0 ? 1 : kSomeFoldersNotSearched;
}

}  // namespace kelvorn
