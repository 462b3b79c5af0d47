/*
 * Paints the small sample pictures of the preference pages with QPainter. LoadPreferencePicture
 * picks a drawing function by bitmap id; that function sets up a Canvas of fixed size, draws on it
 * in pixel coordinates and returns the finished pixmap through Take. Nothing is cached, so every
 * call draws its picture anew.
 */
#include "app/ui/dialogs/PreferencePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(40, 40, 40);
const QColor kAccent(0, 90, 200);
const QColor kSheet(255, 255, 255);
const QColor kOutline(96, 96, 96);

// A blank picture of the given size and its painter.
struct Canvas {
    Canvas(int width, int height) : pixmap(width, height)
    {
        // A new QPixmap has undefined contents, so it is cleared before anything is drawn.
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
    }
    QPixmap Take()
    {
        // Painting must end before the pixmap is handed out; the canvas cannot be drawn on
        // afterwards.
        painter.end();
        return pixmap;
    }
    // Declared before the painter and therefore destroyed after it, since a painter must not
    // outlive the device it paints on.
    QPixmap pixmap;
    QPainter painter;
};

void Arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // The barbs run back from the tip, and y grows downwards: an arrow from y 30 to y 40 gets
    // barbs ending at y 36. Only the vertical direction is considered, so this suits upright
    // arrows.
    const double dy = to.y() > from.y() ? -4 : 4;
    p.drawLine(to, to + QPointF(-3, dy));
    p.drawLine(to, to + QPointF(3, dy));
}

// "Ag" with the height marked from the cap line to the baseline or to the
// descender line.
QPixmap TextHeight(bool descender)
{
    Canvas c(64, 56);
    QPainter& p = c.painter;
    QFont font = p.font();
    // A size in pixels keeps the letters in proportion to the fixed canvas whatever the screen's
    // resolution.
    font.setPixelSize(34);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const double baseline = 40;
    // Up is toward smaller y, so the cap height is subtracted and the descent below is added. A
    // cap height of 24 would put the upper line at 16.
    const double top = baseline - metrics.capHeight();
    const double bottom = descender ? baseline + metrics.descent() : baseline;
    p.setPen(kInk);
    p.drawText(QPointF(16, baseline), QStringLiteral("Ag"));
    p.setPen(QPen(kAccent, 1, Qt::DashLine));
    p.drawLine(QPointF(12, top), QPointF(62, top));
    p.drawLine(QPointF(12, bottom), QPointF(62, bottom));
    p.setPen(QPen(kAccent, 1.5));
    // Both arrows start at the middle of the marked span and point outwards, forming one
    // double-headed arrow.
    Arrow(p, QPointF(6, (top + bottom) / 2), QPointF(6, top));
    Arrow(p, QPointF(6, (top + bottom) / 2), QPointF(6, bottom));
    return c.Take();
}

// The window's background running from its top colour to its bottom one,
// the sheet on it.
QPixmap Background()
{
    Canvas c(48, 64);
    QPainter& p = c.painter;
    QLinearGradient gradient(0, 0, 0, 64);
    gradient.setColorAt(0, QColor(64, 96, 128));
    gradient.setColorAt(1, QColor(163, 192, 255));
    p.fillRect(QRectF(0, 0, 48, 64), gradient);
    // The sheet's shadow, 3 pixels to the right and below; drawn first so that the sheet covers
    // all but its edge.
    p.fillRect(QRectF(14, 14, 24, 36), QColor(64, 64, 64));
    p.fillRect(QRectF(11, 11, 24, 36), kSheet);
    return c.Take();
}

// The sheet with a shape on it.
QPixmap Sheet()
{
    Canvas c(48, 32);
    QPainter& p = c.painter;
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kSheet);
    // The half-pixel offsets centre the 1-pixel pen on whole pixels, so antialiasing does not
    // smear the outline over two rows.
    p.drawRect(QRectF(4.5, 2.5, 39, 27));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 8, 20, 16));
    return c.Take();
}

// Grid lines over the sheet.
QPixmap Grid()
{
    Canvas c(48, 32);
    QPainter& p = c.painter;
    p.fillRect(QRectF(4, 2, 40, 28), kSheet);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    // Lines at x 8, 16, 24, 32 and 40, then at y 6, 14 and 22, all inside the sheet.
    for (int x = 8; x < 44; x += 8) p.drawLine(QPointF(x + 0.5, 2), QPointF(x + 0.5, 30));
    for (int y = 6; y < 30; y += 8) p.drawLine(QPointF(4, y + 0.5), QPointF(44, y + 0.5));
    return c.Take();
}

// A perforated cut line: a dashed curve.
QPixmap Perforation()
{
    Canvas c(48, 32);
    QPainter& p = c.painter;
    QPainterPath path(QPointF(4, 24));
    // The control points lie on opposite sides of the line between the ends, which bends the curve
    // into an S.
    path.cubicTo(QPointF(16, 0), QPointF(32, 32), QPointF(44, 8));
    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::DashLine));
    p.drawPath(path);
    return c.Take();
}

void SquareMark(QPainter& p, QPointF at, bool filled)
{
    // A filled mark takes the colour of the current pen, so the caller sets the pen first. The
    // painter's brush is left changed.
    p.setBrush(filled ? QBrush(p.pen().color()) : QBrush(kSheet));
    p.drawRect(QRectF(at.x() - 2.5, at.y() - 2.5, 5, 5));
}

// A shape with its eight handles.
QPixmap ShapeHandles()
{
    Canvas c(48, 32);
    QPainter& p = c.painter;
    p.setPen(QPen(kOutline, 1));
    p.drawEllipse(QRectF(10, 6, 28, 20));
    // Off for the marks only, so that their 5-pixel squares keep hard edges while the ellipse
    // stays smooth.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF box(10, 6, 28, 20);
    // Three by three positions less the centre give the eight handles. The exact comparison works
    // because both sides come from the same calls on the same box.
    for (double x : {box.left(), box.center().x(), box.right()})
        for (double y : {box.top(), box.center().y(), box.bottom()})
            if (x != box.center().x() || y != box.center().y()) SquareMark(p, QPointF(x, y), true);
    return c.Take();
}

// A polyline whose middle vertex is selected.
QPixmap SelectedVertices()
{
    Canvas c(48, 32);
    QPainter& p = c.painter;
    const QPointF points[] = {{6, 26}, {18, 8}, {30, 22}, {42, 6}};
    p.setPen(QPen(kOutline, 1));
    p.drawPolyline(points, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 255), 1));
    // All four vertices get a mark, but only index 1 is filled, the others showing the sheet
    // colour.
    for (int i = 0; i < 4; ++i) SquareMark(p, points[i], i == 1);
    return c.Take();
}

// A curve node with its two handles: dotted lines and round points.
QPixmap CurveHandles()
{
    Canvas c(48, 64);
    QPainter& p = c.painter;
    // The handles lie 16 pixels either way of the node on one straight line, so the two curve
    // pieces meet there without a corner.
    const QPointF node(24, 34), in(8, 18), out(40, 50);
    QPainterPath path(QPointF(4, 52));
    path.quadTo(in, node);
    path.quadTo(out, QPointF(44, 20));
    p.setPen(QPen(kOutline, 1));
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 128, 128), 1, Qt::DotLine));
    p.drawLine(node, in);
    p.drawLine(node, out);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(kSheet);
    p.drawEllipse(in, 3, 3);
    p.drawEllipse(out, 3, 3);
    SquareMark(p, node, true);
    return c.Take();
}

// The mark where a point will be inserted on a segment.
QPixmap InsertPoint()
{
    Canvas c(48, 32);
    QPainter& p = c.painter;
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(4, 26), QPointF(44, 6));
    // The midpoint of the segment from (4, 26) to (44, 6), so the cross sits exactly on the line.
    const QPointF at(24, 16);
    p.setPen(QPen(QColor(255, 0, 0), 1.5));
    p.drawLine(at + QPointF(-4, -4), at + QPointF(4, 4));
    p.drawLine(at + QPointF(-4, 4), at + QPointF(4, -4));
    return c.Take();
}

}  // namespace

QPixmap LoadPreferencePicture(int bitmapId)
{
    switch (bitmapId) {
    case 274: return TextHeight(false);
    case 275: return TextHeight(true);
    case 279: return Background();
    case 280: return Sheet();
    case 281: return Grid();
    case 315: return Perforation();
    case 284: return ShapeHandles();
    case 285: return SelectedVertices();
    case 286: return CurveHandles();
    case 287: return InsertPoint();
    default: return QPixmap();
    }
}
