// The desktop window: dialog template 102 ("MERIDALE-Simple") as a Qt 6 Widgets dialog over the
// same KelvornDlg and batch as the command line. The batch runs on a worker thread; the window
// keeps repainting, "Analyze" and "Data directory" stay disabled until it ends.
#pragma once

#include "app/lib/kelvorn_dlg.h"
#include "platform/dialog_surface.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvorn::gui {

// Control texts are bytes: file-system bytes for folders, GBK for the system's own texts.
QString displayText(const std::string& bytes);

class KelvornWindow;

// The window's side of the dialog surface. The chooser and the message box can be replaced,
// so that tests script them and nothing blocks.
class WindowSurface : public platform::DialogSurface {
public:
    explicit WindowSurface(KelvornWindow& window) : window_(window) {}
    void SetControlText(int id, const std::string& text) override;
    std::string GetControlText(int id) const override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    std::string ChooseFolder(const std::string& title) override;
    void Close() override;

    // (title, text, isError); the default shows a modal message box with an OK button.
    std::function<void(const QString&, const QString&, bool)> messageBox;
    // title -> chosen folder or an empty string; the default is the toolkit's folder chooser.
    std::function<QString(const QString&)> folderChooser;

private:
    // Shows the box, or queues it behind the one that is open.
    void present(const std::string& text, bool isError);

    KelvornWindow& window_;
    std::deque<std::pair<std::string, bool>> pending_;   // (text, isError) of the boxes to show
    bool presenting_ = false;
};

class KelvornWindow : public QDialog {
    Q_OBJECT
public:
    explicit KelvornWindow(QWidget* parent = nullptr);
    ~KelvornWindow() override;

    WindowSurface& surface() { return surface_; }
    KelvornDlg& dialog() { return dlg_; }
    QWidget* control(int id) const;
    bool batchRunning() const { return running_; }

    // Control texts by id, bytes as the dialog sees them.
    void setControlText(int id, const std::string& text);
    std::string controlText(int id) const;

signals:
    void batchFinished(int result);

public slots:
    void onAnalyze();
    void onDataDirectory();

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setBusy(bool busy);

    WindowSurface surface_;
    KelvornDlg dlg_;
    QPushButton* exit_ = nullptr;
    QPushButton* analyze_ = nullptr;
    QPushButton* dataDirectory_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* lastLabel_ = nullptr;
    QLineEdit* lastId_ = nullptr;
    std::map<int, std::string> bytes_;   // the bytes behind each edit box's displayed text
    std::unique_ptr<platform::DialogSurface> batchSurface_;   // what the batch sees while it runs
    std::thread worker_;
    std::atomic<bool> running_{false};
};

// The application icon, one group of two images (16 and 32 pixels).
QIcon applicationIcon();

// What the program sets once its QApplication exists: the application's name and icon, and the C
// library's number format back to "C". Qt adopts the user's locale for the whole C library, and
// under a locale that writes 1,5 the engine would read the coordinate 1.500 as 1.
void PrepareApplication();

// Shows the window when a display platform answers; returns the exit status, or -1 without one.
int RunWindow(int argc, char** argv);

}  // namespace kelvorn::gui
