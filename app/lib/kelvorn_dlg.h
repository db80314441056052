// The main dialog: the window side of Kelvorn over a dialog surface, and the prediction model
// whose members and rule stages the "Analyze" batch drives.
#pragma once

#include "engine/messages.h"
#include "platform/dialog_surface.h"
#include "platform/output_file.h"
#include "rules/core/prediction_model.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvorn {

// One triple per listed file, failed files included: identifier, sequence, assignment.
using ProteinTable = std::vector<std::string>;

class KelvornDlg : public PredictionModel, public platform::DialogBase {
public:
    explicit KelvornDlg(platform::DialogSurface& surface);
    ~KelvornDlg() override;

    int DialogIcon = 128;   // resource id of the application icon

    // Files the batch works on at once; 0 for one per hardware thread, 1 for one after another.
    unsigned Jobs = 0;
    // Where the batch replays each file's engine messages, in listing order.
    engine::MessageSink* Messages = &engine::console_messages();
    // Called after each file's record is written: (files done, files listed).
    std::function<void(std::size_t, std::size_t)> BatchProgress;

    // Presets the data directory and the pair-search residue set; true.
    bool InitDialogControls();
    // "Data directory": the chosen folder into edit box 1002, else the message "文件夹不存在".
    void OnDataDirectory();
    std::string BrowseForFolder();
    // "Analyze": the batch over the folder of edit box 1002. 1 when the three files were written
    // and "OK" shown; kSomeFoldersNotSearched when so, but a sub-folder could not be listed (its
    // path is on the error stream); 0 when the folder could not be searched or an output file
    // could not be written, each with its message shown as an error, and the three files left as
    // they were.
    // The files of the listing are run on Jobs models of their own (the engine and the rule
    // stages), and written, with their messages, in listing order: the bytes of one after another.
    int OnAnalyze();
    static constexpr int kSomeFoldersNotSearched = 2;
    // "Exit", Enter, Esc and the close box.
    void OnExit();

protected:
    // Called after each protein's record is written, with its index in the table.
    virtual void ProteinWritten(std::size_t /*index*/, const std::string& /*identifier*/) {}
    // The file object each output file is written through.
    virtual std::unique_ptr<platform::OutputFile> NewOutputFile();
};

}  // namespace kelvorn
