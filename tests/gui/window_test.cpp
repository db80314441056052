// The desktop window, headless (Qt's offscreen platform): controls on open, the folder chooser
// scripted and cancelled, "Analyze" on the fixture tree against the command line, closing.
#include "app/gui/kelvorn_window.h"
#include "app/lib/dialog_texts.h"

#include "app_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kelvorn::gui {
namespace {

using namespace kelvorn::testing;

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
    edit(1002)->setText("batch/missing");
    QTest::mouseClick(button(1000), Qt::LeftButton);
    waitForBatch();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QString::fromUtf8("\u641C\u7D22\u5931\u8D25!"));
    EXPECT_TRUE(shown[1].error);
    EXPECT_EQ(readFile(kResultsName), results);
}

TEST_F(Window, AnalyzeReplacesNoFileWhenOneCannotBeWritten)
{
    fs::copy(fs::path(KELVORN_TEST_DATA) / "batch_tree", "batch", fs::copy_options::recursive);
    w->show();
    edit(1002)->setText("batch/sub");
    QTest::mouseClick(button(1000), Qt::LeftButton);
    waitForBatch();
    ASSERT_EQ(shown.size(), 1u);
    const std::string bad = readFile(kBadFileName);
    const std::string results = readFile(kResultsName);

    // A folder where Pairs.txt should go: the batch of the whole tree writes none of the three.
    fs::remove(kPairsName);
    fs::create_directory(kPairsName);
    edit(1002)->setText("batch");
    QTest::mouseClick(button(1000), Qt::LeftButton);
    waitForBatch();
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
