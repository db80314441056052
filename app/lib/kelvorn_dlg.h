// The main dialog: the window side of Kelvorn over a dialog surface, and the prediction model
// whose members and rule stages the "Analyze" batch drives.
#pragma once

#include "engine/messages.h"
#include "platform/dialog_surface.h"
#include "platform/output_file.h"
#include "rules/core/prediction_model.h"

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
    // Where the engine's messages of each file go, and the batch's own about a file.
    engine::MessageSink* Messages = &engine::console_messages();

    // Presets the data directory and the pair-search residue set; true.
    bool InitDialogControls();
    // "Data directory": the chosen folder into edit box 1002, else the message "文件夹不存在".
    void OnDataDirectory();
    std::string BrowseForFolder();
    // "Analyze": the batch over the folder of edit box 1002. 1 when the three files were written
    // and "OK" shown; 0 when the folder could not be searched or an output file could not be
    // written, each with its message shown as an error, and the three files left as they were.
    int OnAnalyze();
    // "Exit", Enter, Esc and the close box.
    void OnExit();

protected:
    // Called after each protein's record is written, with its index in the table.
    virtual void ProteinWritten(std::size_t /*index*/, const std::string& /*identifier*/) {}
    // The file object each output file is written through.
    virtual std::unique_ptr<platform::OutputFile> NewOutputFile();
};

}  // namespace kelvorn
