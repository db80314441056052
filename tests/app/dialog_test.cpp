// The window side of the dialog over the console surface: preset texts, the folder chooser, Exit.
#include "app/lib/dialog_texts.h"
#include "app/lib/kelvorn_dlg.h"
#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kelvorn {
namespace {

TEST(KelvornDlg, OpensWithTheDefaultFolderAndAnEmptyLastIdentifier)
{
    std::ostringstream err;
    platform::ConsoleSurface surface(err);
    KelvornDlg dlg(surface);
    dlg.PairMode = 2;
    EXPECT_TRUE(dlg.InitDialogControls());
    EXPECT_EQ(surface.GetControlText(kIdFolderEdit), "E:\\\xBF\xC6\xD1\xD0\\\xD1\xA7\xD0\xA3\xC0\xE0\xCF\xEE\xC4\xBF\\\xB5\xB0\xB0\xD7\xD6\xCA\\data");
    EXPECT_EQ(surface.GetControlText(kIdLastPdbId), "");
    EXPECT_EQ(dlg.PairMode, 0);
    EXPECT_EQ(dlg.PairWindowGroupMode, 0);
    EXPECT_EQ(dlg.DialogIcon, 128);
}

TEST(KelvornDlg, DataDirectoryTakesTheChosenFolderOrKeepsTheText)
{
    std::ostringstream err;
    platform::ConsoleSurface surface(err);
    KelvornDlg dlg(surface);
    dlg.InitDialogControls();

    surface.scriptFolderChoice("/home/user/structures");
    dlg.OnDataDirectory();
    EXPECT_EQ(surface.GetControlText(kIdFolderEdit), "/home/user/structures");
    EXPECT_EQ(surface.lastChooserTitle(), "\xC7\xEB\xD1\xA1\xD4\xF1\xCE\xC4\xBC\xFE\xBC\xD0");
    EXPECT_TRUE(surface.messages().empty());

    dlg.OnDataDirectory();   // cancelled
    EXPECT_EQ(surface.GetControlText(kIdFolderEdit), "/home/user/structures");
    EXPECT_EQ(surface.messages(), std::vector<std::string>{"\xCE\xC4\xBC\xFE\xBC\xD0\xB2\xBB\xB4\xE6\xD4\xDA"});
    EXPECT_TRUE(err.str().empty());
    EXPECT_FALSE(surface.closed());
    dlg.OnExit();
    EXPECT_TRUE(surface.closed());
}

TEST(ConsoleText, GbkTextsAsTheTerminalShowsThem)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {texts::kSearchFailed, "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!"},   // 搜索失败!
        {texts::kFolderMissing, "\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8"},
        {"OK", "OK"},
        {"", ""},
        {"\xFF\xFF", "\xFF\xFF"},   // not GBK: passed through
        {"a\xC6", "a\xC6"},           // a cut-off character: passed through
        {"\xC0\xAF", "\xE8\x9C\xA1"},   // GBK 蜡, not UTF-8 (an overlong "/" there)
        // Line by line: a message and the path it names. A UTF-8 path stays as it is, although
        // its bytes (/data/蛋白) would also read as GBK; a GBK path (蛋白质) is converted; bytes that
        // are neither are passed through.
        {std::string(texts::kSearchFailed) + "\n/data/\xE8\x9B\x8B\xE7\x99\xBD: No such file or directory",
         "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!\n/data/\xE8\x9B\x8B\xE7\x99\xBD: No such file or directory"},
        {std::string(texts::kSearchFailed) + "\nE:\\\xB5\xB0\xB0\xD7\xD6\xCA\n",
         "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!\nE:\\\xE8\x9B\x8B\xE7\x99\xBD\xE8\xB4\xA8\n"},
        {std::string(texts::kSearchFailed) + "\n/data/\xFF",
         "\xE6\x90\x9C\xE7\xB4\xA2\xE5\xA4\xB1\xE8\xB4\xA5!\n/data/\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ConsoleText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kelvorn
