/*
 * Checks that ApplyDrawColors copies the colours of the preferences into the global variables used
 * for drawing. It first applies recognisable colours, then the defaults, which must match what the
 * drawing side resets itself to.
 */
#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/settings/DrawColorSettings.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"

namespace {

// The drawing colours are the process's: they go back to their start
// values when the test ends, however it ends.
struct DrawColorsRestore {
    ~DrawColorsRestore()
    {
        ResetDrawColors();
        ResetDrawGlobals();
    }
};

}  // namespace

TEST(DrawColorSettings, TheDrawingObjectsPaintWithThePreferencesColours)
{
    const DrawColorsRestore restore;
    CAppSettings settings;
    // The red parts run from 1 to 9 without repeats, so a colour copied into the wrong global is
    // noticed.
    settings.m_crObject = RGB(8, 0, 0);
    settings.m_crSelectObject = RGB(9, 0, 0);
    settings.m_crPerforation = RGB(1, 0, 0);
    settings.m_crSheet = RGB(2, 0, 0);
    settings.m_crTracker = RGB(3, 0, 0);
    settings.m_crSelectPoint = RGB(4, 0, 0);
    settings.m_crHandle = RGB(5, 0, 0);
    settings.m_crSupport = RGB(6, 0, 0);
    settings.m_crInsert = RGB(7, 0, 0);
    ApplyDrawColors(settings);
    EXPECT_EQ(g_crPerforationColor, RGB(1, 0, 0));
    EXPECT_EQ(g_crSheetColor, RGB(2, 0, 0));
    EXPECT_EQ(g_crTrackerColor, RGB(3, 0, 0));
    EXPECT_EQ(g_crSelectPointColor, RGB(4, 0, 0));
    EXPECT_EQ(g_crHandleColor, RGB(5, 0, 0));
    EXPECT_EQ(g_crSupportColor, RGB(6, 0, 0));
    EXPECT_EQ(g_crInsertColor, RGB(7, 0, 0));
    EXPECT_EQ(g_crObjectColor, RGB(8, 0, 0));
    EXPECT_EQ(g_crSelectObjectColor, RGB(9, 0, 0));
    // The defaults of both sides agree.
    ApplyDrawColors(CAppSettings());
    // Copies the values out, because ResetDrawColors overwrites the same globals. The object and
    // selected-object colours are not part of this comparison.
    const COLORREF applied[] = {g_crPerforationColor, g_crSheetColor, g_crTrackerColor, g_crSelectPointColor,
                                g_crHandleColor, g_crSupportColor, g_crInsertColor};
    ResetDrawColors();
    const COLORREF start[] = {g_crPerforationColor, g_crSheetColor, g_crTrackerColor, g_crSelectPointColor,
                              g_crHandleColor, g_crSupportColor, g_crInsertColor};
    // Both arrays list the globals in the same order, so index 2 is the tracker colour on either
    // side.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(applied[i], start[i]) << i;
}
