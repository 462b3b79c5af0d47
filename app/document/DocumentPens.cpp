/*
 * Fills the shared pen array from a fixed colour table and later blanks it; creating again
 * overwrites every entry, including those swapped in meanwhile.
 */
#include "app/document/DocumentPens.h"

LogPen g_pens[kDocumentPenCount];

LogPen GetDefaultDocumentPen(int index)
{
    // Indexed by pen number; an entry left out would silently become 0, which is black.
    static const COLORREF kColours[kDocumentPenCount] = {
        RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(128, 128, 128),
        RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(128, 128, 128),
        RGB(0, 0, 128),     RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 255),
    };
    LogPen pen;
    // An index outside 0 to 15 gets a default-constructed pen, never a read past the table.
    if (index < 0 || index >= kDocumentPenCount) return pen;
    pen.style = PS_SOLID;
    pen.width = index == 14 ? 3 : 0;
    pen.color = kColours[index];
    return pen;
}

void CreateDocumentPens()
{
    for (int i = 0; i < kDocumentPenCount; ++i) g_pens[i] = GetDefaultDocumentPen(i);
}

void DeleteDocumentPens()
{
    for (LogPen& pen : g_pens) pen = LogPen{PS_NULL, 0, 0};
}
