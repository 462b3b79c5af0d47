#include "drawing/DrawGlobals.h"

int g_nDocVersion = kCurrentDocVersion;
int g_nCurveTolerance = 50;
int g_nCurveAngle = 200;
int g_nCurveMinLength = 10;
int g_bShowDebug = 0;
COLORREF g_crObjectColor = 0;

void ResetDrawGlobals()
{
    g_nDocVersion = kCurrentDocVersion;
    g_nCurveTolerance = 50;
    g_nCurveAngle = 200;
    g_nCurveMinLength = 10;
    g_bShowDebug = 0;
    g_crObjectColor = 0;
}
