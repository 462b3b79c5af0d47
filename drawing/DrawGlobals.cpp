/*
 * Defines the process-wide drawing settings and a reset that repeats their initial values, so a
 * new default must be entered in both places.
 */
#include "drawing/DrawGlobals.h"

int g_nCurveTolerance = 50;
int g_nCurveAngle = 200;
int g_nCurveMinLength = 10;
int g_bShowDebug = 0;
COLORREF g_crObjectColor = 0;
COLORREF g_crSelectObjectColor = RGB(64, 108, 255);
int g_bDisableOutputSort = 0;

void ResetDrawGlobals()
{
    ResetDocVersion();
    g_nCurveTolerance = 50;
    g_nCurveAngle = 200;
    g_nCurveMinLength = 10;
    g_bShowDebug = 0;
    g_crObjectColor = 0;
    g_crSelectObjectColor = RGB(64, 108, 255);
    g_bDisableOutputSort = 0;
}
