// What a dialog needs of the platform: control texts by id, message boxes, a folder chooser and
// closing. The command line and the desktop window each implement it; tests script it.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace kelvorn::platform {

class DialogSurface {
public:
    virtual ~DialogSurface();
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string GetControlText(int id) const = 0;
    // A message box with an OK button under the application's title.
    virtual void ShowMessage(const std::string& text) = 0;
    // A failure the user must see: a message box in a window, the error stream on a console.
    virtual void ShowError(const std::string& text) = 0;
    // The chosen folder's full path, or an empty string when cancelled.
    virtual std::string ChooseFolder(const std::string& title) = 0;
    virtual void Close() = 0;
};

// The dialog base: a window class derives from it and talks to whichever surface it was given.
class DialogBase {
public:
    explicit DialogBase(DialogSurface& surface) : surface_(&surface) {}
    virtual ~DialogBase();

    void SetDlgItemText(int id, const std::string& text) { surface_->SetControlText(id, text); }
    std::string GetDlgItemText(int id) const { return surface_->GetControlText(id); }
    void MessageBox(const std::string& text) { surface_->ShowMessage(text); }
    void ErrorBox(const std::string& text) { surface_->ShowError(text); }
    std::string ChooseFolder(const std::string& title) { return surface_->ChooseFolder(title); }
    void EndDialog() { surface_->Close(); }

    DialogSurface& surface() { return *surface_; }
    void setSurface(DialogSurface& surface) { surface_ = &surface; }

private:
    DialogSurface* surface_;
};

// The console surface: control texts live in memory, messages are collected in order and errors
// go to the error stream at once, as UTF-8 for the terminal; a chooser has nothing to offer and is
// always cancelled unless a folder was scripted for it.
class ConsoleSurface : public DialogSurface {
public:
    explicit ConsoleSurface(std::ostream& err);
    void SetControlText(int id, const std::string& text) override;
    std::string GetControlText(int id) const override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    std::string ChooseFolder(const std::string& title) override;
    void Close() override;

    const std::vector<std::string>& messages() const { return messages_; }
    const std::vector<std::string>& errors() const { return errors_; }
    bool closed() const { return closed_; }
    void scriptFolderChoice(const std::string& path) { chooserAnswer_ = path; }
    const std::string& lastChooserTitle() const { return chooserTitle_; }

private:
    std::ostream& err_;
    std::map<int, std::string> texts_;
    std::vector<std::string> messages_;
    std::vector<std::string> errors_;
    std::string chooserAnswer_;
    std::string chooserTitle_;
    bool closed_ = false;
};

}  // namespace kelvorn::platform
