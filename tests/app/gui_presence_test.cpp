// Says in the test report whether the desktop window and its headless tests were built, and if
// not, why.
#include <gtest/gtest.h>

TEST(DesktopWindow, BuiltWhenQt6IsFound)
{
#if KELVORN_GUI_BUILT
    SUCCEED() << "the Qt 6 window is built; its tests are kelvorn_gui_tests";
#else
    GTEST_SKIP() << KELVORN_GUI_LEFT_OUT;
#endif
}
