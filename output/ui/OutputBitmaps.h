// The button pictures of the output dialogs, drawn by the program under their resource ids.
#pragma once

#include <QPixmap>

class QPalette;

inline constexpr int IDB_OUTPUT_FIT = 313;
inline constexpr int IDB_OUTPUT_ZOOM = 314;
inline constexpr int IDB_COLOR_ADD_ALL = 345;
inline constexpr int IDB_COLOR_ADD = 1306;
inline constexpr int IDB_COLOR_REMOVE_ALL = 1307;
inline constexpr int IDB_COLOR_REMOVE = 1308;
inline constexpr int IDB_COLOR_UP = 1309;
inline constexpr int IDB_COLOR_DOWN = 1310;
inline constexpr int IDB_COLOR_UP_DISABLED = 1311;
inline constexpr int IDB_COLOR_DOWN_DISABLED = 1312;

// The picture of bitmap `id`, its greys and white taken from the palette's button colours
// (shadow, face, light) so it sits on the buttons of any desktop theme; a null pixmap for an
// id that names none of them.
QPixmap LoadOutputBitmap(int id, const QPalette& palette);
