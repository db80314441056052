// The desktop window, headless (Qt's offscreen platform): controls on open, the folder chooser
// scripted and cancelled, "Analyze" on the fixture tree against the command line, closing.
#include "app/gui/kelvorn_window.h"
#include "app/gui/window_start.h"
#include "app/lib/dialog_texts.h"

#include "app_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelvorn::gui {
namespace {

using namespace kelvorn::testing;

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets an environment variable (or removes it, given none) for as long as it lives.
class VariableFor {
public:
    VariableFor(const char* name, const std::optional<std::string>& value) : name_(name), saved_(variable(name))
    {
        set(value);
    }
    ~VariableFor() { set(saved_); }
    VariableFor(const VariableFor&) = delete;
    VariableFor& operator=(const VariableFor&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value) ::setenv(name_, value->c_str(), 1);
        else ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> saved_;
};

const QString kDefaultFolder = QString::fromUtf8("E:\\\u79D1\u7814\\\u5B66\u6821\u7C7B\u9879\u76EE\\\u86CB\u767D\u8D28\\data");

struct Shown {
    QString title, text;
    bool error;
};

class Window : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        w = std::make_unique<KelvornWindow>();
        w->surface().messageBox = [this](const QString& title, const QString& text, bool error) {
            shown.push_back({title, text, error});
        };
        w->surface().folderChooser = [this](const QString& title) {
            chooserTitles.push_back(title);
            return chooserAnswer;
        };
    }
    void TearDown() override
    {
        w.reset();
        ScratchDir::TearDown();
    }
    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(w->control(id)); }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(w->control(id)); }
    // Lets the batch run its course; the window's thread keeps serving events meanwhile.
    void waitForBatch()
    {
        for (int spin = 0; w->batchRunning() && spin < 600000; ++spin) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::usleep(100);
        }
        QCoreApplication::processEvents();
    }

    // The folder typed in, "Analyze" pressed, and the batch run to its end.
    void analyze(const QString& folder)
    {
        edit(1002)->setText(folder);
        QTest::mouseClick(button(1000), Qt::LeftButton);
        waitForBatch();
    }

    std::unique_ptr<KelvornWindow> w;
    std::vector<Shown> shown;
    std::vector<QString> chooserTitles;
    QString chooserAnswer;
};

TEST_F(Window, ControlsOnOpen)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->windowTitle(), "MERIDALE-Simple");
    const struct {
        int id;
        const char* text;
    } buttons[] = {{1, "Exit"}, {1000, "Analyze"}, {1001, "Data directory"}};
    for (const auto& b : buttons) {
        ASSERT_NE(button(b.id), nullptr) << b.id;
        EXPECT_EQ(button(b.id)->text(), b.text);
        EXPECT_EQ(button(b.id)->objectName(), QString::number(b.id));
    }
    EXPECT_TRUE(button(1)->isDefault());
    EXPECT_FALSE(button(1000)->isDefault());
    EXPECT_EQ(edit(1002)->text(), kDefaultFolder);
    EXPECT_EQ(w->controlText(1002), texts::kDefaultFolder);   // the dialog sees the GBK bytes
    EXPECT_EQ(edit(1006)->text(), "");
    auto* label = w->findChild<QLabel*>("static");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Last PDBID");
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);

    // Tab order as in the template, starting at "Exit", which has the focus.
    EXPECT_EQ(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == button(1), true);
    EXPECT_EQ(w->focusWidget(), button(1));
    std::vector<QWidget*> chain{button(1)};
    for (QWidget* x = button(1)->nextInFocusChain(); x != button(1) && chain.size() < 10; x = x->nextInFocusChain())
        if (x->focusPolicy() & Qt::TabFocus) chain.push_back(x);
    EXPECT_EQ(chain, (std::vector<QWidget*>{button(1), button(1000), button(1001), edit(1002), edit(1006)}));

    // Laid out in proportion to the 304 x 124 template: Exit right of Analyze, both at the bottom.
    EXPECT_GT(button(1)->x(), button(1000)->x());
    EXPECT_EQ(button(1)->y(), button(1000)->y());
    EXPECT_LT(edit(1002)->y(), edit(1006)->y());
    // 304 x 124 dialog units: about 2.2 times as wide as high with a usual font's base units.
    const double aspect = static_cast<double>(w->width()) / w->height();
    EXPECT_GT(aspect, 1.6);
    EXPECT_LT(aspect, 3.2);
    EXPECT_LE(button(1)->geometry().right(), w->width());
    EXPECT_LE(edit(1002)->geometry().right(), w->width());
    EXPECT_FALSE(w->windowIcon().isNull());

    if (const char* shot = std::getenv("KELVORN_SCREENSHOT")) {
        EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(shot)));
    }
}

TEST_F(Window, DataDirectoryChosenAndCancelled)
{
    chooserAnswer = QString::fromUtf8("/data/\u86CB\u767D\u8D28");
    QTest::mouseClick(button(1001), Qt::LeftButton);
    EXPECT_EQ(edit(1002)->text(), chooserAnswer);
    EXPECT_EQ(w->controlText(1002), "/data/\xE8\x9B\x8B\xE7\x99\xBD\xE8\xB4\xA8");   // file-system bytes
    ASSERT_EQ(chooserTitles.size(), 1u);
    EXPECT_EQ(chooserTitles[0], QString::fromUtf8("\u8BF7\u9009\u62E9\u6587\u4EF6\u5939"));
    EXPECT_TRUE(shown.empty());

    chooserAnswer.clear();
    QTest::mouseClick(button(1001), Qt::LeftButton);
    EXPECT_EQ(edit(1002)->text(), QString::fromUtf8("/data/\u86CB\u767D\u8D28"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromUtf8("\u6587\u4EF6\u5939\u4E0D\u5B58\u5728"));
    EXPECT_EQ(shown[0].title, QApplication::applicationName());
    EXPECT_FALSE(shown[0].error);
}

TEST_F(Window, AnalyzeWritesTheSameFilesAsTheCommandLine)
{
    const fs::path tree = fs::path(KELVORN_TEST_DATA) / "batch_tree";
    fs::copy(tree, "batch", fs::copy_options::recursive);
    fs::create_directories("cli");
    fs::copy(tree, "cli/batch", fs::copy_options::recursive);
    const CommandResult cli = runCommand(KELVORN_BIN, {"analyze", "batch"}, dir() / "cli");
    ASSERT_EQ(cli.status, 0) << cli.err;

    w->show();
    edit(1002)->setText("batch");   // typed by the user
    // Every text that 1006 takes while the batch runs, in order.
    std::vector<QString> lastIds;
    QObject::connect(edit(1006), &QLineEdit::textChanged, edit(1006),
                     [&lastIds](const QString& text) { lastIds.push_back(text); });
    QTest::mouseClick(button(1000), Qt::LeftButton);
    EXPECT_FALSE(button(1000)->isEnabled());
    EXPECT_FALSE(button(1001)->isEnabled());
    waitForBatch();
    EXPECT_TRUE(button(1000)->isEnabled());
    EXPECT_TRUE(button(1001)->isEnabled());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "OK");
    EXPECT_FALSE(shown[0].error);
    for (const char* f : {kBadFileName, kResultsName, kPairsName})
        EXPECT_EQ(readFile(f), readFile(dir() / "cli" / f)) << f;
    EXPECT_EQ("Last PDBID: " + edit(1006)->text().toStdString() + "\nOK\n", cli.out);

    // 1006 showed each protein's identifier as its record was written, in the order of the
    // records: 1ii7.pdb, broken.pdb, notes.pdb.txt, sub/1sp2.pdb and sub/1znf.pdb give 1ii7,
    // oken, .pdb, 1sp2 and 1znf; 1ABC.PDB is not listed. The listing follows the directory's own
    // order, so the order is taken from the records.
    std::vector<QString> recorded;
    std::istringstream records(readFile(dir() / "cli" / kResultsName));
    for (std::string line; std::getline(records, line);)
        if (line.rfind("PDBID:", 0) == 0) recorded.push_back(QString::fromStdString(line.substr(6)));
    std::vector<QString> sorted = recorded;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<QString>{".pdb", "1ii7", "1sp2", "1znf", "oken"}));
    EXPECT_EQ(lastIds, recorded);

    // A folder that cannot be searched: the message box, the files left as they were.
    const std::string results = readFile(kResultsName);
    analyze("batch/missing");
    ASSERT_EQ(shown.size(), 2u);
    // The folder and the system's reason (in the language the window runs in) on the next line.
    EXPECT_EQ(shown[1].text, QString::fromUtf8("\u641C\u7D22\u5931\u8D25!\nbatch/missing: ") +
                                 displayText(std::generic_category().message(ENOENT)));
    EXPECT_TRUE(shown[1].error);
    EXPECT_EQ(readFile(kResultsName), results);
}

// A sub-folder that cannot be listed: the batch writes the rest, then says after "OK" that not
// everything was searched.
TEST_F(Window, AnalyzeTellsOfASubFolderLeftOut)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    fs::create_directories("cli");
    fs::copy("batch", "cli/batch", fs::copy_options::recursive);
    const CommandResult cli = runCommand(KELVORN_BIN, {"analyze", "batch"}, dir() / "cli");
    ASSERT_EQ(cli.status, 0) << cli.err;
    makeFolderTooDeepToList("batch/sub");

    w->show();
    analyze("batch");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "OK");
    EXPECT_FALSE(shown[0].error);
    EXPECT_EQ(shown[1].text, "finished, but not every folder could be searched");
    EXPECT_TRUE(shown[1].error);
    for (const char* f : {kBadFileName, kResultsName, kPairsName})
        EXPECT_EQ(readFile(f), readFile(dir() / "cli" / f)) << f;
}

// Whether a window can be opened is asked of the platform Qt would use, before Qt starts.
TEST_F(Window, PlatformThatAnswers)
{
    // A socket that accepts, as a compositor's does.
    const fs::path socketPath = dir() / "wayland-test";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    const std::string runtime = dir().string();
    const std::string noServer = noX11Display();

    using Variables = std::map<std::string, std::string>;
    const struct {
        Variables env;
        bool answers;
    } cases[] = {
        {{}, false},
        {{{"DISPLAY", noServer}}, false},
        {{{"DISPLAY", ""}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", noServer}}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", noServer}}, false},
        {{{"QT_QPA_PLATFORM", "XCB:dpi=96"}, {"DISPLAY", noServer}}, false},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", noServer}}, true},
        {{{"QT_QPA_PLATFORM", ";xcb;"}, {"DISPLAY", noServer}}, false},
        {{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", noServer}}, false},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "absent"}, {"XDG_RUNTIME_DIR", runtime}}, false},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", runtime}}, true},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-test"}}, false},
        {{{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", socketPath.string()}}, true},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}}, true},
        // Without QT_QPA_PLATFORM, Qt tries Wayland first where the session names it, then X11.
        {{{"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", runtime}}, true},
        {{{"WAYLAND_DISPLAY", "absent"}, {"XDG_RUNTIME_DIR", runtime}, {"DISPLAY", noServer}}, false},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", runtime}, {"WAYLAND_DISPLAY", "wayland-test"}}, true},
        {{{"XDG_SESSION_TYPE", "x11"}, {"XDG_RUNTIME_DIR", runtime}}, false},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        const Environment env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(PlatformAnswers(env), c.answers) << shown;
    }
    ::close(listening);
}

// Without XDG_RUNTIME_DIR the window sets up the folder Qt falls back to, <temporary
// folder>/runtime-<user>, the user's with mode 0700, unless something else stands there.
TEST_F(Window, RuntimeFolderAsQtExpectsIt)
{
    const std::string user = ::getpwuid(::geteuid())->pw_name;
    const fs::path folder = dir() / ("runtime-" + user);
    const VariableFor temporary("TMPDIR", dir().string() + "/");
    const VariableFor runtime("XDG_RUNTIME_DIR", std::nullopt);
    const struct {
        const char* what;
        std::function<void()> make;
        bool named;
    } cases[] = {
        {"nothing there", [] {}, true},
        {"a folder too open", [&] { fs::create_directory(folder); fs::permissions(folder, fs::perms::all); }, true},
        {"a link to a folder",
         [&] {
             fs::create_directory("elsewhere");
             fs::create_directory_symlink("elsewhere", folder);
         },
         false},
        {"a file", [&] { writeFile(folder, "x"); }, false},
    };
    for (const auto& c : cases) {
        ::unsetenv("XDG_RUNTIME_DIR");
        c.make();
        PrepareRuntimeFolder();
        const std::optional<std::string> named = variable("XDG_RUNTIME_DIR");
        EXPECT_EQ(named.has_value(), c.named) << c.what;
        if (c.named) {
            EXPECT_EQ(named, folder.string()) << c.what;
            struct stat st {};
            EXPECT_EQ(::lstat(folder.c_str(), &st), 0) << c.what;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
            EXPECT_EQ(st.st_uid, ::geteuid()) << c.what;
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::remove_all("elsewhere", ec);
    }
    // A runtime folder that is named already is left as it is.
    ::setenv("XDG_RUNTIME_DIR", "/somewhere", 1);
    PrepareRuntimeFolder();
    EXPECT_EQ(variable("XDG_RUNTIME_DIR"), "/somewhere");
    EXPECT_FALSE(fs::exists(folder));

}

TEST_F(Window, AnalyzeReplacesNoFileWhenOneCannotBeWritten)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    w->show();
    analyze("batch/sub");
    ASSERT_EQ(shown.size(), 1u);
    const std::string bad = readFile(kBadFileName);
    const std::string results = readFile(kResultsName);

    // A folder where Pairs.txt should go: the batch of the whole tree writes none of the three.
    fs::remove(kPairsName);
    fs::create_directory(kPairsName);
    analyze("batch");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "cannot write Pairs.txt: Is a directory");
    EXPECT_TRUE(shown[1].error);
    EXPECT_EQ(readFile(kBadFileName), bad);
    EXPECT_EQ(readFile(kResultsName), results);
    EXPECT_TRUE(fs::is_directory(kPairsName));
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Pairs.txt", "Results.txt", "bad_file.txt", "batch"}));
}

TEST_F(Window, ExitEnterEscAndTheCloseBoxClose)
{
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(button(1), Qt::LeftButton); },
        [&] { QTest::keyClick(edit(1002), Qt::Key_Return); },
        [&] { QTest::keyClick(button(1000), Qt::Key_Return); },
        [&] { QTest::keyClick(w.get(), Qt::Key_Escape); },
        [&] { w->close(); },
    };
    int n = 0;
    for (const auto& way : ways) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        edit(1002)->setFocus();
        way();
        EXPECT_FALSE(w->isVisible()) << "way " << n;
        ++n;
    }
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace kelvorn::gui

int main(int argc, char** argv)
{
    // Headless everywhere, test discovery included.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a runtime folder of the user's own; where none is named, one of this process's,
    // removed at the end (test discovery during the build starts this program too).
    std::optional<kelvorn::testing::ScratchFolder> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace("kelvorn_gui_runtime_" + std::to_string(::getpid()));
        std::filesystem::permissions(runtime->path(), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->path().string()));
    }
#ifdef KELVORN_COMMA_LOCALE_PATH
    // A user whose locale writes 1,5: the window must still read the files' decimals.
    qputenv("LOCPATH", KELVORN_COMMA_LOCALE_PATH);
    qputenv("LC_ALL", "de_DE.UTF-8");
#endif
    QApplication app(argc, argv);
    kelvorn::gui::PrepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
