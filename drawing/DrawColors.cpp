#include "drawing/DrawColors.h"

COLORREF g_crPerforationColor = RGB(255, 0, 0);
COLORREF g_crSheetColor = RGB(255, 255, 255);
COLORREF g_crTrackerColor = RGB(96, 96, 96);

void ResetDrawColors()
{
    g_crPerforationColor = RGB(255, 0, 0);
    g_crSheetColor = RGB(255, 255, 255);
    g_crTrackerColor = RGB(96, 96, 96);
}
