#pragma once

#include "platform/DeviceContext.h"

// Process-wide values that the drawing objects read. The application copies
// them from the preferences (and the document file header) when they change;
// until then they hold the values below.

// Version of the document file being read: 140 unless a reader sets it from
// a file header for the duration of the read.
extern int g_nDocVersion;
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

inline constexpr int kCurrentDocVersion = 140;

// Puts every value above back to its start value (for tests and new sessions).
void ResetDrawGlobals();
