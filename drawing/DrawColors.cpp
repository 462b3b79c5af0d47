/*
 * Holds the drawing colours as globals that can be put back to their start values. Each start
 * value stands both at the definition and in the reset function, so the two must be changed
 * together.
 */
#include "drawing/DrawColors.h"

COLORREF g_crPerforationColor = RGB(255, 0, 0);
COLORREF g_crSheetColor = RGB(255, 255, 255);
COLORREF g_crTrackerColor = RGB(96, 96, 96);

// ---- node marks of curves
COLORREF g_crSelectPointColor = RGB(0, 0, 255);
COLORREF g_crHandleColor = RGB(0, 0, 128);
COLORREF g_crSupportColor = RGB(255, 128, 128);
COLORREF g_crInsertColor = RGB(255, 0, 0);

void ResetDrawColors()
{
    g_crPerforationColor = RGB(255, 0, 0);
    g_crSheetColor = RGB(255, 255, 255);
    g_crTrackerColor = RGB(96, 96, 96);

    g_crSelectPointColor = RGB(0, 0, 255);
    g_crHandleColor = RGB(0, 0, 128);
    g_crSupportColor = RGB(255, 128, 128);
    g_crInsertColor = RGB(255, 0, 0);
}
