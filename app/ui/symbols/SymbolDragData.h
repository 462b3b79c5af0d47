// What a symbol dragged from the symbol pane carries to the view.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

class QMimeData;

// The private MIME type of symbols dragged from the symbol pane.
inline constexpr char kSymbolMimeType[] = "application/x-vantrelia-symbols";

// The symbol files of a drag and where their centre lies relative to the
// mouse (the icon view's drop offset, in pixels).
struct tagSymbolDrag {
    std::vector<std::string> paths;
    QPoint dropOffset;
};

// Puts the drag into MIME data of the private type (the caller owns it).
QMimeData* EncodeSymbolDrag(const tagSymbolDrag& drag);
// Reads it back; false for data that is not a well-formed symbol drag
// (it may come from another program).
bool DecodeSymbolDrag(const QMimeData* data, tagSymbolDrag& drag);
