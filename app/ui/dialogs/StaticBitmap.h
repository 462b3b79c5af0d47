// Pictures of the program's own drawing put into dialogs' picture controls.
#pragma once

#include <QPixmap>

#include "platform/Types.h"

class QLabel;

// The picture of a bitmap resource id, drawn by the program (null for an
// id it has no picture for).
QPixmap LoadDialogBitmap(UINT bitmapId);

// Puts the bitmap into the picture control (null does nothing), replacing
// the picture it held.
void SetStaticBitmap(QLabel* control, UINT bitmapId);
