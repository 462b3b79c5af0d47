#pragma once

#include "platform/Types.h"

// String ids of the drawing objects' messages.
inline constexpr UINT IDS_OFFSET_TOO_LARGE = 189;
inline constexpr UINT IDS_SHAPES_NOT_OVERLAPPING = 1203;
inline constexpr UINT IDS_STRAIGHT_LINE_SELECTED = 1204;

// Adds the drawing objects' English texts to the string table, leaving any
// entry that is already there (a translation) alone.
void EnsureDrawingStrings();
