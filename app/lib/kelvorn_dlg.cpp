#include "app/lib/kelvorn_dlg.h"

#include "app/lib/batch_files.h"
#include "app/lib/dialog_texts.h"
#include "app/lib/pdb_listing.h"
#include "engine/assign_engine.h"
#include "engine/options.h"
#include "platform/console_text.h"

#include <filesystem>
#include <new>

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

std::string cannotWrite(const std::string& name) { return "cannot write " + name; }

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

}  // namespace

int KelvornDlg::OnAnalyze()
{
    std::vector<std::string> files;
    ProteinTable table;
    engine::AssignEngine engine;

    const std::string folder = GetDlgItemText(kIdFolderEdit);
    if (ListPdbFiles(folder, files, 1) != 0) {
        // Nothing could be searched: the previous output files stay as they are.
        ErrorBox(texts::kSearchFailed);
        return 0;
    }

    BatchFiles out({kBadFileName, kResultsName, kPairsName}, [this] { return NewOutputFile(); });
    if (!out.Open()) {
        ErrorBox(cannotWrite(out.failedName()));
        return 0;
    }
    std::ostream& bad = out.stream(BatchFiles::kBad);
    std::ostream& results = out.stream(BatchFiles::kResults);
    const StreamRedirect pairs(PairsLog, out.buffer(BatchFiles::kPairs));

    for (const std::string& path : files) {
        // The engine refuses a path that its input field cannot hold whole; say which one.
        if (path.size() >= static_cast<std::size_t>(engine::kOptionPathSize))
            Messages->write(engine::Stream::err, "kelvorn: file name longer than " +
                                                     std::to_string(engine::kOptionPathSize - 1) +
                                                     " characters: " + platform::EscapedName(path) + "\n");
        const int ok = runEngine(engine, path, *Messages);
        if (ok == 0) bad << platform::EscapedName(path) << '\n';
        table.push_back(ProteinIdentifier(folder, path));
        table.push_back(engine.results.size() > 0 ? engine.results[0] : std::string());
        table.push_back(engine.results.size() > 1 ? engine.results[1] : std::string());
    }

    for (std::size_t i = 0; i < table.size() / 3; ++i) {
        ProteinSequence = table[3 * i + 1];
        ReferenceStructure = table[3 * i + 2];
        if (AnalyzeProtein() == 0) continue;
        const std::string& id = table[3 * i];
        SetDlgItemText(kIdLastPdbId, id);
        results << "PDBID:" << platform::EscapedName(id) << '\n'
                << ProteinSequence << '\n'
                << ReferenceStructure << '\n'
                << StagePrediction(5) << '\n';
        ProteinWritten(i, id);
    }

    PairsLog.flush();
    if (!out.Commit()) {
        ErrorBox(cannotWrite(out.failedName()));
        return 0;
    }
    MessageBox(texts::kOk);
    return 1;
}

}  // namespace kelvorn
