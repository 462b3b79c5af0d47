/*
 * Draws the dialogs' illustrations with QPainter, so no image files are needed. PrintingPicture
 * turns a picture id into flags for CropMarks or Tiling, while CutterPicture reads its two flags
 * out of a small index. They share the small helpers for corner marks, arrows and the origin dot,
 * and one set of colours. Every call paints a new pixmap and keeps nothing between calls.
 */
#include "app/ui/dialogs/PrintingPictures.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace {

// The colours carry meaning across the pictures: kShape is the design, kAccent the origin and the
// measurements, kInk the outlines and marks.
const QColor kSheet(255, 255, 255);
const QColor kInk(40, 40, 40);
const QColor kAccent(0, 90, 200);
const QColor kShape(220, 60, 60);

// A corner mark of print-and-cut: an L of two strokes.
void CornerMark(QPainter& p, QPointF at, int dx, int dy)
{
    // dx and dy are 1 or -1 and point the strokes into the marked area: the bottom right corner
    // takes -1, -1, so its strokes run left and up.
    p.drawLine(at, at + QPointF(10 * dx, 0));
    p.drawLine(at, at + QPointF(0, 10 * dy));
}

// The head takes its colour from the current pen, so the caller sets the pen first and line and
// head match.
void Arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The floor of 1 avoids a division by zero when both points coincide; the direction is then
    // zero and the head shrinks to a point.
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u = d / len, n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - 6 * u + 3 * n);
    head.lineTo(to - 6 * u - 3 * n);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// The origin: a filled dot where the cut starts.
void Origin(QPainter& p, QPointF at)
{
    // Saving and restoring the painter keeps the caller's pen and brush as they were, so the dot
    // can be drawn at any stage.
    p.save();
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(at, 4, 4);
    p.restore();
}

QPixmap CropMarks(bool originLower, bool fourMarks, bool adjustment)
{
    QPixmap pixmap(150, 190);
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(10, 10, 130, 170);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kSheet);
    p.drawRect(sheet);
    // The area runs from (28, 36) to (122, 152) inside the sheet, which ends at (140, 180). That
    // leaves room for the W arrow at y = 166 and the L arrow at x = 132; a larger area would push
    // them off the sheet.
    const QRectF area(28, 36, 94, 116);
    // The design inside the marks.
    p.setPen(QPen(kShape, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(area.center(), 26, 32);
    p.setPen(QPen(kInk, 3));
    CornerMark(p, area.topLeft(), 1, 1);
    CornerMark(p, area.bottomLeft(), 1, -1);
    CornerMark(p, area.topRight(), -1, 1);
    // Without this one the picture shows three marks, with the bottom right corner left free.
    if (fourMarks) CornerMark(p, area.bottomRight(), -1, -1);
    // W and L.
    p.setPen(QPen(kAccent, 1));
    Arrow(p, QPointF(area.left(), area.bottom() + 14), QPointF(area.right(), area.bottom() + 14));
    Arrow(p, QPointF(area.right() + 10, area.bottom()), QPointF(area.right() + 10, area.top()));
    p.drawText(QPointF(area.center().x() - 4, area.bottom() + 26), QStringLiteral("W"));
    p.drawText(QPointF(area.right() + 12, area.center().y()), QStringLiteral("L"));
    const QPointF origin = originLower ? area.bottomLeft() : area.topLeft();
    Origin(p, origin);
    if (adjustment && originLower) {
        // The base point beside the origin mark.
        p.setPen(QPen(kAccent, 1, Qt::DashLine));
        p.drawLine(origin, origin + QPointF(-12, 12));
        p.drawText(origin + QPointF(-18, 24), QStringLiteral("X,Y"));
    }
    return pixmap;
}

QPixmap Tiling(bool tiled, bool originLower)
{
    QPixmap pixmap(150, 150);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    if (!tiled) {
        p.setBrush(kSheet);
        p.drawRect(QRectF(45, 15, 60, 120));
        p.setPen(QPen(kShape, 2));
        p.drawEllipse(QPointF(75, 75), 20, 30);
        return pixmap;
    }
    // Two by two sheets that overlap by the inner margin.
    const double w = 64, h = 64, overlap = 8;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            // Tiles are 64 wide but step by 56, so they start at 10 and 66 and share a strip of 8.
            // The block spans 10 to 130, with its centre at (70, 70), where the design is drawn.
            const QRectF tile(10 + column * (w - overlap), 10 + row * (h - overlap), w, h);
            // Slightly transparent white lets the edges of the tiles below show through in the
            // overlap.
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawRect(tile);
        }
    p.setPen(QPen(kShape, 2));
    p.drawEllipse(QPointF(70, 70), 48, 40);
    // The first tile is where the cut starts.
    const QPointF first = originLower ? QPointF(14, 124) : QPointF(14, 14);
    Origin(p, first);
    p.setPen(QPen(kAccent, 1));
    // The point given to drawText is the baseline, so the number goes 4 up from the lower dot but
    // 14 down from the upper one to stay inside the tile.
    p.drawText(first + QPointF(8, originLower ? -4 : 14), QStringLiteral("1"));
    return pixmap;
}

}  // namespace

QPixmap PrintingPicture(int id)
{
    switch (id) {
    case 295: return Tiling(true, true);
    case 299: return Tiling(true, false);
    // The origin flag has no effect here, because Tiling returns before reading it when tiled is
    // false.
    case 298: return Tiling(false, false);
    case 306: return CropMarks(true, true, false);
    case 250: return CropMarks(true, false, false);
    case 300: return CropMarks(false, false, false);
    case 305: return CropMarks(true, true, true);
    case 249: return CropMarks(true, false, true);
    case 301: return CropMarks(false, false, true);
    default: return QPixmap();
    }
}

QPixmap CutterPicture(int index)
{
    // Checked first, since the two flags below are meaningful only for 0 to 3.
    if (index < 0 || index > 3) return QPixmap();
    // The upper half of the range means the lower origin and an odd index means turned: 3 is both,
    // 2 is lower and unturned.
    const bool lower = index >= 2;
    const bool turned = index % 2 == 1;
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The cutter's body across the top, the material below it.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(3, 4, 50, 12), 3, 3);
    p.setBrush(kSheet);
    const QRectF sheet(10, 16, 36, 36);
    p.drawRect(sheet);
    // The letter shows how the design lies on the material.
    QFont font = p.font();
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kShape);
    p.save();
    // Moving to the sheet's centre before rotating turns the letter about its own middle; the text
    // box is therefore centred on (0, 0).
    p.translate(sheet.center());
    if (turned) p.rotate(90);
    p.drawText(QRectF(-10, -11, 20, 22), Qt::AlignCenter, QStringLiteral("F"));
    // The dot below uses sheet coordinates, so the shift and rotation have to be undone first.
    p.restore();
    Origin(p, lower ? sheet.bottomLeft() : sheet.topLeft());
    return pixmap;
}
