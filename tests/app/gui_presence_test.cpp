// Says in the test report whether the desktop window and its headless tests were built.
#include <gtest/gtest.h>

TEST(DesktopWindow, BuiltWhenQt6IsFound)
{
#if KELVORN_GUI_BUILT
    SUCCEED() << "the Qt 6 window is built; its tests are kelvorn_gui_tests";
#else
    GTEST_SKIP() << "Qt 6 Widgets not found: the desktop window and its tests are not built "
                    "(install qt6-base-dev)";
#endif
}
