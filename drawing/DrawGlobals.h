#pragma once

#include "platform/DeviceContext.h"
#include "platform/DocVersion.h"

// Process-wide values that the drawing objects read. The application copies
// them from the preferences (and the document file header) when they change;
// until then they hold the values below.

// The document file version g_nDocVersion lives with the archive layer
// (platform/DocVersion.h) because the output records consult it too.
// Curve flattening: largest deviation (micrometres), largest turn between two
// flattened segments (hundredths of a degree) and shortest segment.
extern int g_nCurveTolerance;
extern int g_nCurveAngle;
extern int g_nCurveMinLength;
// Debug display flags: 1 vertex labels, 2 subpath labels, 4 dotted bounds.
extern int g_bShowDebug;
// The line colour that every new drawing object starts with (the
// preferences' object colour).
extern COLORREF g_crObjectColor;
// The preferences' colour of selected objects.
extern COLORREF g_crSelectObjectColor;
// The preferences' switch that skips the cut order of page output.
extern int g_bDisableOutputSort;

// Puts every value above back to its start value (for tests and new sessions).
void ResetDrawGlobals();
