// The pictures of the symbol pane's buttons and sort marks, drawn by the program under their resource ids.
#pragma once

#include <QPixmap>

inline constexpr int IDB_SYMBOL_INSERT = 257;
inline constexpr int IDB_SYMBOL_ADD = 258;
inline constexpr int IDB_SYMBOL_DELETE = 259;
inline constexpr int IDB_GROUP_NEW = 260;
inline constexpr int IDB_GROUP_DELETE = 261;
inline constexpr int IDB_GROUP_RENAME = 262;
// Two 10-pixel images side by side: 0 ascending, 1 descending.
inline constexpr int IDB_SORT_MARKS = 293;

// The picture of bitmap `id` (16 pixels high; widths 40, 20, 20, 20, 20,
// 48 and 20), transparent where the design's magenta mask was; a null
// pixmap for another id.
QPixmap LoadSymbolBitmap(int id);
// One image of a strip: the `index`-th `width` pixels of bitmap `id`.
QPixmap SymbolBitmapImage(int id, int width, int index);
