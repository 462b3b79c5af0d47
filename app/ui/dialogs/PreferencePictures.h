// The pictures of the preference pages (bitmaps 274, 275, 279 to 281, 284 to 287 and 315), drawn by the program.
#pragma once

#include <QPixmap>

// 274 and 275: a text's height measured to the baseline or to the
// descender line. 279 to 281, 315 and 284 to 287: samples of what the
// colours of the Colors page paint (background and sheet, sheet, grid,
// perforated cut line, shape handles, selected vertices, curve handles,
// insert point). A null picture for any other id.
QPixmap LoadPreferencePicture(int bitmapId);
