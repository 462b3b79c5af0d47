#pragma once

#include "platform/DeviceContext.h"

// Colours of the preferences that the drawing objects paint with. The
// application copies them from the preferences at start-up and whenever the
// preferences change; until then they hold the preferences' defaults.

// Screen colour of perforated cut lines.
extern COLORREF g_crPerforationColor;
// The sheet colour: the pen of the handle glyphs.
extern COLORREF g_crSheetColor;
// Shape handles; glyphs and marks are filled with its inverse.
extern COLORREF g_crTrackerColor;

// ---- node marks of curves
// Frames of selected anchors and handles.
extern COLORREF g_crSelectPointColor;
// Circles of the handles.
extern COLORREF g_crHandleColor;
// Dotted lines from an anchor to its handles.
extern COLORREF g_crSupportColor;
// The mark of a chosen segment point.
extern COLORREF g_crInsertColor;

// Puts the colours above back to their start values.
void ResetDrawColors();
