/*
 * Checks how the window record is stored and loaded. The rectangle is kept as a corner and a size,
 * so saving subtracts and loading adds, and both must stay within 32 bits.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/app/TempSettings.h"
#include "app/settings/WindowSettings.h"

namespace {

TEST(WindowSettings, RectangleIsStoredAsPositionAndSize)
{
    TempSettings settings;
    CWindowSettings w;
    w.m_nShowCmd = 3;
    // The stored size is 900 - 100 = 800 by 650 - 50 = 600.
    w.m_rcNormal = CRect(100, 50, 900, 650);
    w.m_nSymbolBarDockWidth = 200;
    w.m_sizeSymbolBarFloat = CSize(320, 400);
    w.Save();
    EXPECT_EQ(settings.ReadFile(), "[Window]\nShowCmd=3\nPosition=\"100,50\"\nSize=\"800,600\"\n"
                                   "SymbolBarDockWidth=200\nSymbolBarFloatSize=\"320,400\"\n");
    settings.Reopen();
    CWindowSettings r;
    r.Load();
    EXPECT_TRUE(r == w);
}

TEST(WindowSettings, MissingValuesAndDamagedSizes)
{
    TempSettings settings;
    settings.WriteFile("[Window]\nPosition=\"10\"\nSize=\"2147483647,2147483647\"\nSymbolBarFloatSize=\"50\"\n");
    CWindowSettings w;
    w.m_rcNormal = CRect(1, 2, 3, 4);  // replaced: position and size default to 0,0
    w.Load();
    EXPECT_EQ(w.m_nShowCmd, 1);
    // 10 + 2147483647 would overflow, so the right edge stops at the largest int.
    EXPECT_EQ(w.m_rcNormal, CRect(10, 0, 2147483647, 2147483647));  // the far edge stays in range
    EXPECT_EQ(w.m_nSymbolBarDockWidth, 240);
    EXPECT_EQ(w.m_sizeSymbolBarFloat, CSize(50, 480));

    // The true width is 4294967295, too large for an int, so 2147483647 is stored.
    w.m_rcNormal = CRect(-2147483647 - 1, 0, 2147483647, 10);
    w.Save();
    EXPECT_EQ(settings.Store().GetString("Window", "Size"), "2147483647,10");
}

}  // namespace
