/*
 * Draws the symbol pane's small pictures in code, so no image files are loaded. Small helpers
 * paint one motif each at a given offset, and the loader combines them on a transparent pixmap
 * whose width depends on the id. The strip function builds the whole picture again on each call
 * and cuts one image out of it. No state is kept between calls.
 */
#include "app/ui/symbols/SymbolBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

const QColor kInk(40, 40, 40);
const QColor kFolder(230, 190, 80);
const QColor kFolderEdge(150, 110, 30);
const QColor kPaper(255, 255, 255);
const QColor kAccent(0, 110, 200);
const QColor kRemove(200, 30, 30);

// Each helper sets the pen and brush it needs and leaves its last ones in the painter, so whatever
// is drawn next must set its own.
void Folder(QPainter& p, int x, int y)
{
    p.setPen(kFolderEdge);
    p.setBrush(kFolder);
    QPolygon outline;
    outline << QPoint(x, y + 2) << QPoint(x + 5, y + 2) << QPoint(x + 7, y + 4) << QPoint(x + 14, y + 4)
            << QPoint(x + 14, y + 13) << QPoint(x, y + 13);
    p.drawPolygon(outline);
}

void Sheet(QPainter& p, int x, int y)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, 10, 13);
    // A small star: the kind of shape the library keeps.
    QPolygon star;
    star << QPoint(x + 5, y + 3) << QPoint(x + 6, y + 6) << QPoint(x + 9, y + 6) << QPoint(x + 7, y + 8)
         << QPoint(x + 8, y + 11) << QPoint(x + 5, y + 9) << QPoint(x + 2, y + 11) << QPoint(x + 3, y + 8)
         << QPoint(x + 1, y + 6) << QPoint(x + 4, y + 6);
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawPolygon(star);
}

void Cross(QPainter& p, int x, int y)
{
    p.setPen(QPen(kRemove, 2));
    p.drawLine(x, y, x + 6, y + 6);
    p.drawLine(x + 6, y, x, y + 6);
}

void Plus(QPainter& p, int x, int y)
{
    p.setPen(QPen(kAccent, 2));
    p.drawLine(x + 3, y, x + 3, y + 6);
    p.drawLine(x, y + 3, x + 6, y + 3);
}

void Arrow(QPainter& p, int x, int y, int length)
{
    p.setPen(QPen(kAccent, 2));
    p.drawLine(x, y, x + length, y);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    QPolygon head;
    head << QPoint(x + length + 4, y) << QPoint(x + length - 1, y - 4) << QPoint(x + length - 1, y + 4);
    p.drawPolygon(head);
}

}  // namespace

// The first switch picks the width and turns away unknown ids before a painter exists; the second
// draws. A new id needs a case in both, or it comes out null or fully transparent.
QPixmap LoadSymbolBitmap(int id)
{
    int width = 0;
    switch (id) {
    case IDB_SYMBOL_INSERT: width = 40; break;
    case IDB_GROUP_RENAME: width = 48; break;
    case IDB_SYMBOL_ADD:
    case IDB_SYMBOL_DELETE:
    case IDB_GROUP_NEW:
    case IDB_GROUP_DELETE:
    case IDB_SORT_MARKS: width = 20; break;
    default: return QPixmap();
    }
    QPixmap pixmap(width, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (id) {
    case IDB_SYMBOL_INSERT:
        // A symbol going onto the sheet.
        Sheet(p, 1, 1);
        // The shaft runs from x 14 to 24 and the tip reaches 28, just short of the target sheet at
        // 30.
        Arrow(p, 14, 8, 10);
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(30, 1, 9, 13);
        break;
    case IDB_SYMBOL_ADD:
        Sheet(p, 1, 1);
        Plus(p, 13, 1);
        break;
    case IDB_SYMBOL_DELETE:
        Sheet(p, 1, 1);
        // The mark goes on after the sheet or folder, since it overlaps the folder's right edge
        // and must stay on top.
        Cross(p, 13, 8);
        break;
    case IDB_GROUP_NEW:
        Folder(p, 0, 1);
        Plus(p, 13, 0);
        break;
    case IDB_GROUP_DELETE:
        Folder(p, 0, 1);
        Cross(p, 13, 8);
        break;
    case IDB_GROUP_RENAME: {
        Folder(p, 0, 1);
        // A name field with the text cursor in it.
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(18, 3, 28, 10);
        p.setPen(kAccent);
        // Four dashes, starting at x 21, 25, 29 and 33, stand for the text before the cursor at
        // 39.
        for (int x = 21; x < 36; x += 4) p.drawLine(x, 8, x + 2, 8);
        p.setPen(kInk);
        p.drawLine(39, 5, 39, 11);
        break;
    }
    case IDB_SORT_MARKS: {
        // Image 0: ascending (point up); image 1: descending (point down).
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 110));
        QPolygon up;
        // Each triangle keeps within its own 10-pixel half, x 1 to 9 and 11 to 19, so cutting the
        // strip at 10 splits neither.
        up << QPoint(5, 5) << QPoint(9, 10) << QPoint(1, 10);
        QPolygon down;
        down << QPoint(11, 6) << QPoint(19, 6) << QPoint(15, 11);
        p.drawPolygon(up);
        p.drawPolygon(down);
        break;
    }
    default: break;
    }
    return pixmap;
}

QPixmap SymbolBitmapImage(int id, int width, int index)
{
    const QPixmap strip = LoadSymbolBitmap(id);
    // With the 20-pixel sort marks and width 10, index 1 ends at 20 and passes, while index 2
    // would end at 30 and gives a null pixmap.
    if (strip.isNull() || width <= 0 || index < 0 || (index + 1) * width > strip.width()) return QPixmap();
    return strip.copy(index * width, 0, width, strip.height());
}
