// The illustrations of the tiling, printing setup, crop-mark and cutting setup dialogs.
#pragma once

#include <QPixmap>

// The pictures by their ids: 295, 298 and 299 (tiling), 249, 250, 300, 301,
// 305 and 306 (crop marks: origin side and number of marks). An unknown id
// gives an empty picture.
QPixmap PrintingPicture(int id);

// One 56 x 56 image of the cutting device strip (picture 243): 0 and 1 a
// cutter whose material starts at the upper side, unturned and turned a
// quarter clockwise; 2 and 3 the same from the lower side. Out of range: empty.
QPixmap CutterPicture(int index);
