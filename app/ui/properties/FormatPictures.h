// The small pictures of the Format pane: alignment, position on a curve, height reference, width and spacing.
#pragma once

#include <QPixmap>

#include "platform/Types.h"

// Picture ids of the pane.
enum : UINT {
    IDB_CURVE_BOTTOM = 263,
    IDB_ALIGN_CENTER = 264,
    IDB_ALIGN_JUSTIFY = 265,
    IDB_ALIGN_LEFT = 266,
    IDB_ALIGN_RIGHT = 267,
    IDB_CURVE_TOP = 268,
    IDB_CURVE_CENTER = 269,
    IDB_CURVE_ALIGN_CENTER = 270,
    IDB_CURVE_ALIGN_JUSTIFY = 271,
    IDB_CURVE_ALIGN_LEFT = 272,
    IDB_CURVE_ALIGN_RIGHT = 273,
    IDB_HEIGHT_BASELINE = 274,
    IDB_HEIGHT_DESCENDER = 275,
    IDB_CHAR_SPACING = 276,
    IDB_LINE_SPACING = 277,
    IDB_TEXT_WIDTH = 278,
};

// The picture of an id above; a null pixmap for any other id.
QPixmap LoadFormatPicture(UINT id);
