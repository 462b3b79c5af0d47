// Bitmap 245: the three 14 x 14 kind icons of the font list box, drawn by the program.
#pragma once

#include <QColor>
#include <QPixmap>

// The kind icons side by side: 0 TrueType, 1 and 2 the program's own
// outline fonts, on a transparent background.
QPixmap LoadFontTypeImages();

// The colour each icon is drawn in, so that a reader of the pixels can tell
// them apart.
QColor FontTypeImageColor(int icon);
