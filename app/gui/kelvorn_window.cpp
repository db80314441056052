/*
 * Shows a fixed-size Qt dialog and runs its batch on a second thread, with the widgets touched on
 * the window's own thread. The dialog logic in dlg_ talks to a surface: WindowSurface normally,
 * and a BatchSurface from onAnalyze() until the batch's queued completion swaps it back. Texts
 * travel as raw bytes by control id and become QString for display. The running_ flag ties this
 * together: it blocks a second batch and keeps the dialog open until the first one has been
 * joined.
 */
#include "app/gui/kelvorn_window.h"

#include "app/gui/window_start.h"
#include "app/lib/dialog_texts.h"
#include "platform/console_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringDecoder>

#include <clocale>
#include <cstdlib>
#include <memory>

namespace kelvorn::gui {

// The choice is made for the whole string: one invalid sequence sends all of it to ConsoleText.
// The GBK bytes D6 D0 fail, for instance, because D0 cannot continue the UTF-8 lead byte D6.
QString displayText(const std::string& bytes)
{
    const QByteArray raw = QByteArray::fromStdString(bytes);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder call is lazy: converting to QString does the decoding, so hasError() means
    // something only after this line.
    const QString asUtf8 = utf8(raw);
    if (!utf8.hasError()) return asUtf8;
    return QString::fromStdString(platform::ConsoleText(bytes));
}

namespace {

// The dialog surface the batch sees on its worker thread: the folder text as it was when
// "Analyze" was pressed, every change and message handed to the window's thread.
class BatchSurface : public platform::DialogSurface {
public:
    BatchSurface(KelvornWindow& window, std::string folder) : window_(window), folder_(std::move(folder)) {}
    void SetControlText(int id, const std::string& text) override
    {
        // The lambda owns a copy of text, since the caller's string may be gone when the window's
        // event loop gets to it. Queued calls from the worker run in the order they were posted.
        QMetaObject::invokeMethod(&window_, [w = &window_, id, text] { w->setControlText(id, text); }, Qt::QueuedConnection);
    }
    // Reading a widget from the worker thread is not allowed in Qt, so the folder is answered from
    // the copy and other ids give an empty string.
    std::string GetControlText(int id) const override { return id == kIdFolderEdit ? folder_ : std::string(); }
    void ShowMessage(const std::string& text) override
    {
        // Returns at once; the batch does not wait for the box to be closed.
        QMetaObject::invokeMethod(&window_, [w = &window_, text] { w->surface().ShowMessage(text); }, Qt::QueuedConnection);
    }
    void ShowError(const std::string& text) override
    {
        QMetaObject::invokeMethod(&window_, [w = &window_, text] { w->surface().ShowError(text); }, Qt::QueuedConnection);
    }
    std::string ChooseFolder(const std::string&) override { return {}; }
    void Close() override {}

private:
    KelvornWindow& window_;
    std::string folder_;
};

QFont dialogFont()
{
    // The template asks for 宋体 at 9 points; elsewhere a CJK-capable face of the same size.
    QFont f(QStringLiteral("SimSun"), 9);
    // Qt silently substitutes a missing font; exactMatch() tells whether the requested one was
    // really found.
    if (QFontInfo(f).exactMatch()) return f;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        QFont c(family, 9);
        if (QFontInfo(c).exactMatch()) return c;
    }
    QFont d = QApplication::font();
    d.setPointSize(9);
    return d;
}

}  // namespace

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(32, 96, 160));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        // a helix as three crossing strokes over a strand arrow
        p.setPen(QPen(QColor(255, 210, 64), size / 10.0));
        for (int k = 0; k < 3; ++k) {
            // At size 16 the strokes start at x = 3.2, 6.4 and 9.6, and each ends 3.2 further
            // right, where the next one starts.
            const double x = size * (0.2 + 0.2 * k);
            p.drawLine(QPointF(x, size * 0.2), QPointF(x + size * 0.2, size * 0.5));
        }
        p.setPen(QPen(Qt::white, size / 10.0));
        p.drawLine(QPointF(size * 0.2, size * 0.75), QPointF(size * 0.8, size * 0.75));
        p.drawLine(QPointF(size * 0.65, size * 0.62), QPointF(size * 0.8, size * 0.75));
        p.drawLine(QPointF(size * 0.65, size * 0.88), QPointF(size * 0.8, size * 0.75));
        icon.addPixmap(pm);
    }
    return icon;
}

void WindowSurface::SetControlText(int id, const std::string& text) { window_.setControlText(id, text); }
std::string WindowSurface::GetControlText(int id) const { return window_.controlText(id); }

void WindowSurface::ShowMessage(const std::string& text) { present(text, false); }

void WindowSurface::ShowError(const std::string& text) { present(text, true); }

void WindowSurface::present(const std::string& text, bool isError)
{
    // A box waits in its event loop until it is closed, and the events it serves meanwhile can
    // ask for another (the end of a batch while its "OK" is open): that one is shown after it.
    pending_.push_back({text, isError});
    // A nested call stops here with its text queued; the outer call's loop shows it.
    if (presenting_) return;
    presenting_ = true;
    while (!pending_.empty()) {
        // Copied, not referenced, because pop_front() destroys the element before the box is
        // shown.
        const auto [boxText, boxIsError] = pending_.front();
        pending_.pop_front();
        const QString title = QApplication::applicationName();
        if (messageBox) {
            messageBox(title, displayText(boxText), boxIsError);
            continue;
        }
        QMessageBox box(boxIsError ? QMessageBox::Warning : QMessageBox::NoIcon, title, displayText(boxText),
                        QMessageBox::Ok, &window_);
        box.exec();
    }
    presenting_ = false;
}

std::string WindowSurface::ChooseFolder(const std::string& title)
{
    const QString t = displayText(title);
    const QString chosen = folderChooser ? folderChooser(t)
                                         : QFileDialog::getExistingDirectory(&window_, t, QString(),
                                                                             QFileDialog::ShowDirsOnly);
    // An empty result means that the choice was cancelled. Otherwise the name goes back to
    // file-system bytes.
    return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen).toStdString();
}

void WindowSurface::Close() { window_.accept(); }

KelvornWindow::KelvornWindow(QWidget* parent) : QDialog(parent), surface_(*this), dlg_(surface_)
{
    setWindowTitle(QString::fromLatin1(texts::kCaption));
    setWindowIcon(applicationIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Set before buildControls(), which measures this font to size everything.
    setFont(dialogFont());
    buildControls();
    // The widgets must exist by now: setControlText() drops a text whose control is still null.
    dlg_.InitDialogControls();
    connect(exit_, &QPushButton::clicked, this, [this] { dlg_.OnExit(); });
    connect(analyze_, &QPushButton::clicked, this, &KelvornWindow::onAnalyze);
    connect(dataDirectory_, &QPushButton::clicked, this, &KelvornWindow::onDataDirectory);
}

KelvornWindow::~KelvornWindow()
{
    // Destroying a joinable std::thread terminates the process. The join also keeps dlg_ and
    // batchSurface_ alive until the worker has stopped using them.
    if (worker_.joinable()) worker_.join();
}

void KelvornWindow::buildControls()
{
    // Dialog units to pixels from the dialog font, as the template's layout is given.
    const QFontMetrics fm(font());
    const int baseX = std::max(1, fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52);
    const int baseY = std::max(1, fm.height());
    auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
        // A horizontal unit is a quarter of baseX, a vertical one an eighth of baseY; adding half
        // the divisor rounds to nearest. With baseX 6 and baseY 12, "Exit" lands at (314, 155), 75
        // by 21 pixels.
        w->setGeometry((x * baseX + 2) / 4, (y * baseY + 4) / 8, (cx * baseX + 2) / 4, (cy * baseY + 4) / 8);
    };
    setFixedSize((304 * baseX + 2) / 4, (124 * baseY + 4) / 8);

    exit_ = new QPushButton(QString::fromLatin1(texts::kExit), this);
    analyze_ = new QPushButton(QString::fromLatin1(texts::kAnalyze), this);
    dataDirectory_ = new QPushButton(QString::fromLatin1(texts::kDataDirectory), this);
    folder_ = new QLineEdit(this);
    lastLabel_ = new QLabel(QString::fromLatin1(texts::kLastPdbIdLabel), this);
    lastId_ = new QLineEdit(this);
    place(exit_, 209, 103, 50, 14);
    place(analyze_, 102, 103, 50, 14);
    place(dataDirectory_, 13, 20, 64, 14);
    place(folder_, 84, 17, 209, 21);
    place(lastLabel_, 15, 48, 67, 12);
    place(lastId_, 84, 45, 120, 21);

    exit_->setObjectName(QStringLiteral("1"));
    analyze_->setObjectName(QStringLiteral("1000"));
    dataDirectory_->setObjectName(QStringLiteral("1001"));
    folder_->setObjectName(QStringLiteral("1002"));
    lastId_->setObjectName(QStringLiteral("1006"));
    lastLabel_->setObjectName(QStringLiteral("static"));

    // "Exit" is the default button: Enter anywhere in the dialog presses it.
    exit_->setDefault(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // take Enter away from "Exit".
    exit_->setAutoDefault(false);
    analyze_->setAutoDefault(false);
    dataDirectory_->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{exit_, analyze_, dataDirectory_, folder_, lastId_})
        w->setFocusPolicy(Qt::StrongFocus);
    lastLabel_->setFocusPolicy(Qt::NoFocus);
    setTabOrder(exit_, analyze_);
    setTabOrder(analyze_, dataDirectory_);
    setTabOrder(dataDirectory_, folder_);
    setTabOrder(folder_, lastId_);
    exit_->setFocus();
}

QWidget* KelvornWindow::control(int id) const
{
    switch (id) {
    case kIdExit: return exit_;
    case kIdAnalyze: return analyze_;
    case kIdDataDirectory: return dataDirectory_;
    case kIdFolderEdit: return folder_;
    case kIdLastPdbId: return lastId_;
    default: return nullptr;
    }
}

void KelvornWindow::setControlText(int id, const std::string& text)
{
    QWidget* w = control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Kept beside the displayed text because decoding cannot always be reversed to the same
        // bytes.
        bytes_[id] = text;
        e->setText(displayText(text));
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(displayText(text));
    }
}

std::string KelvornWindow::controlText(int id) const
{
    QWidget* w = control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Unedited text keeps its bytes (the built-in folder is GBK); typed text is UTF-8.
        const auto it = bytes_.find(id);
        // An edit makes the comparison fail, but typing the original text back makes the stored
        // bytes valid again.
        if (it != bytes_.end() && displayText(it->second) == e->text()) return it->second;
        return QFile::encodeName(e->text()).toStdString();
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text().toStdString();
    return {};
}

void KelvornWindow::setBusy(bool busy)
{
    running_ = busy;
    analyze_->setEnabled(!busy);
    dataDirectory_->setEnabled(!busy);
}

void KelvornWindow::onAnalyze()
{
    if (running_) return;
    // The folder is read here, on the window's thread, before the worker starts.
    batchSurface_ = std::make_unique<BatchSurface>(*this, controlText(kIdFolderEdit));
    dlg_.setSurface(*batchSurface_);
    setBusy(true);
    worker_ = std::thread([this] {
        const int result = dlg_.OnAnalyze();
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // The wait is short, as posting this call is the worker's last act. Joining first
                // lets the surface go and leaves worker_ free for another batch.
                if (worker_.joinable()) worker_.join();
                // dlg_ must leave the batch surface before that is destroyed.
                dlg_.setSurface(surface_);
                batchSurface_.reset();
                // Cleared before the signal, so that a listener may start another batch or close
                // the window.
                setBusy(false);
                emit batchFinished(result);
                // Last, because the default box blocks until it is closed.
                if (result == KelvornDlg::kSomeFoldersNotSearched) surface_.ShowError(texts::kNotEverySearched);
            },
            Qt::QueuedConnection);
    });
}

void KelvornWindow::onDataDirectory()
{
    if (!running_) dlg_.OnDataDirectory();
}

void KelvornWindow::done(int r)
{
    // accept() and reject(), and so the Escape key, end in done(); this one test covers them.
    if (running_) return;   // the batch ends first
    QDialog::done(r);
}

void KelvornWindow::closeEvent(QCloseEvent* event)
{
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void PrepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Kelvorn"));
    QApplication::setWindowIcon(applicationIcon());
    // Has to follow the construction of QApplication, which would otherwise set the locale again.
    std::setlocale(LC_NUMERIC, "C");
}

int RunWindow(int argc, char** argv)
{
    if (!PlatformAnswers([](const char* name) -> const char* { return std::getenv(name); })) return -1;
    // Changes the environment, so it comes before Qt reads it.
    PrepareRuntimeFolder();
    QApplication app(argc, argv);
    PrepareApplication();
    // Declared after app and so destroyed before it, as widgets need a living QApplication.
    KelvornWindow window;
    window.show();
    window.exec();
    return 0;
}

}  // namespace kelvorn::gui
