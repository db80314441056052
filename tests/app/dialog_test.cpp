// The window side of the dialog over the console surface: preset texts, the folder chooser, Exit.
#include "app/lib/dialog_texts.h"
#include "app/lib/kelvorn_dlg.h"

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

}  // namespace
}  // namespace kelvorn
