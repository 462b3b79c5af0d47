/*
 * Paints small pictures on request, by id, instead of loading them. LoadFormatPicture checks the
 * id, makes a transparent pixmap and hands its painter to one drawing function; the four that show
 * a measure finish with DrawArrow. They share the picture size and three colours, and coordinates
 * are fixed pixels within 32 x 24. Nothing is cached, so each call paints anew, and as QPixmap
 * needs it, the application object must exist first.
 */
#include "app/ui/properties/FormatPictures.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;
const QColor kInk(40, 40, 40);
const QColor kMark(200, 40, 40);
const QColor kCurve(40, 90, 200);

// Three lines of "text" of the widths given, aligned 0 left, 1 centre, 2 right, 3 justified.
void DrawTextLines(QPainter& p, int alignment)
{
    const int widths[3] = {24, 18, 21};
    for (int line = 0; line < 3; ++line) {
        // Justified lines are 26 wide and run from 3 to 29, leaving 3 pixels on both sides; the
        // last keeps its own 21, like the end of a paragraph.
        int w = alignment == 3 && line < 2 ? 26 : widths[line];
        int x = 3;
        // Whole-number division: the widths 24, 18 and 21 start at 4, 7 and 5.
        if (alignment == 1) x = (kWidth - w) / 2;
        if (alignment == 2) x = kWidth - 3 - w;
        p.fillRect(x, 5 + line * 6, w, 2, kInk);
    }
}

// An arc rising in the middle, as a text's base curve.
QPainterPath Arc(double y)
{
    QPainterPath path;
    path.moveTo(2, y + 6);
    // The curve goes only halfway to its control point, so its top is at y itself: Arc(16) starts
    // and ends at 22 and peaks at 16.
    path.quadTo(16, y - 6, 30, y + 6);
    return path;
}

// Short strokes along the arc, placed as alignment on a curve places the text.
void DrawTextOnArc(QPainter& p, int alignment)
{
    const QPainterPath arc = Arc(16);
    p.setPen(QPen(kCurve, 1));
    p.drawPath(arc);
    double from = 0.05, to = 0.7;
    if (alignment == 1) from = 0.2, to = 0.8;
    if (alignment == 2) from = 0.3, to = 0.95;
    if (alignment == 3) from = 0.05, to = 0.95;
    p.setPen(QPen(kInk, 2));
    const int marks = 5;
    for (int i = 0; i < marks; ++i) {
        // Dividing by marks - 1 puts the last stroke exactly on the end: centred, they stand at
        // 0.2, 0.35, 0.5, 0.65 and 0.8 of the path.
        const double t = from + (to - from) * i / (marks - 1);
        const QPointF at = arc.pointAtPercent(t);
        p.drawLine(at - QPointF(0, 1), at - QPointF(0, 6));
    }
}

// A block of text below, on or above the curve.
void DrawCurvePosition(QPainter& p, int position)
{
    const QPainterPath arc = Arc(12);
    // The strokes are 5 long, so -6 ends 1 pixel above the curve, -2 crosses it and 2 starts below
    // it. The position indexes this array and must be 0 to 2.
    const double offsets[3] = {-6, -2, 2};  // bottom: text above the curve
    p.setPen(QPen(kInk, 2));
    for (int i = 0; i < 6; ++i) {
        const QPointF at = arc.pointAtPercent(0.1 + 0.16 * i);
        const double top = at.y() + offsets[position];
        p.drawLine(QPointF(at.x(), top), QPointF(at.x(), top + 5));
    }
    // The curve is drawn last, so it stays visible where strokes cross it.
    p.setPen(QPen(kCurve, 1));
    p.drawPath(arc);
}

void DrawArrow(QPainter& p, QPointF a, QPointF b)
{
    p.setPen(QPen(kMark, 1));
    p.drawLine(a, b);
    // A step of 3 pixels from a towards b; the lower limit of 1 avoids dividing by zero when both
    // points meet. From (4, 20) to (28, 20), d is (3, 0) and n is (0, 3), so the head at a ends at
    // (7, 23) and (7, 17).
    const QPointF d = (b - a) / std::max(1.0, QLineF(a, b).length()) * 3;
    const QPointF n(-d.y(), d.x());
    for (const QPointF& end : {a, b}) {
        const QPointF in = end == a ? d : -d;
        p.drawLine(end, end + in + n);
        p.drawLine(end, end + in - n);
    }
}

// A letter "Ag" with its baseline and the height measured from the baseline
// or from the descender line.
void DrawHeight(QPainter& p, bool descender)
{
    QFont font;
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(2, 2, 20, 18), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Ag"));
    p.setPen(QPen(kCurve, 1, Qt::DotLine));
    // Both heights are fixed, not taken from the font's metrics; 20 is the bottom of the text box.
    p.drawLine(0, 16, 22, 16);
    p.drawLine(0, 20, 22, 20);
    DrawArrow(p, QPointF(27, 5), QPointF(27, descender ? 20 : 16));
}

void DrawWidth(QPainter& p)
{
    p.fillRect(6, 4, 20, 12, QColor(210, 210, 210));
    p.fillRect(6, 4, 20, 1, kInk);
    p.fillRect(6, 15, 20, 1, kInk);
    DrawArrow(p, QPointF(4, 20), QPointF(28, 20));
}

void DrawCharSpacing(QPainter& p)
{
    p.fillRect(3, 4, 8, 12, kInk);
    p.fillRect(21, 4, 8, 12, kInk);
    // Runs between the middles of the blocks, 3 + 4 = 7 and 21 + 4 = 25, not just across the gap.
    DrawArrow(p, QPointF(7, 20), QPointF(25, 20));
}

void DrawLineSpacing(QPainter& p)
{
    p.fillRect(3, 4, 18, 3, kInk);
    p.fillRect(3, 16, 18, 3, kInk);
    DrawArrow(p, QPointF(26, 4), QPointF(26, 17));
}

}  // namespace

QPixmap LoadFormatPicture(UINT id)
{
    // An id outside the range gives a null pixmap.
    if (id < IDB_CURVE_BOTTOM || id > IDB_TEXT_WIDTH) return QPixmap();
    QPixmap picture(kWidth, kHeight);
    // A new pixmap's contents are undefined, so it must be cleared before painting.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (id) {
    case IDB_ALIGN_LEFT: DrawTextLines(p, 0); break;
    case IDB_ALIGN_CENTER: DrawTextLines(p, 1); break;
    case IDB_ALIGN_RIGHT: DrawTextLines(p, 2); break;
    case IDB_ALIGN_JUSTIFY: DrawTextLines(p, 3); break;
    case IDB_CURVE_ALIGN_LEFT: DrawTextOnArc(p, 0); break;
    case IDB_CURVE_ALIGN_CENTER: DrawTextOnArc(p, 1); break;
    case IDB_CURVE_ALIGN_RIGHT: DrawTextOnArc(p, 2); break;
    case IDB_CURVE_ALIGN_JUSTIFY: DrawTextOnArc(p, 3); break;
    case IDB_CURVE_BOTTOM: DrawCurvePosition(p, 0); break;
    case IDB_CURVE_CENTER: DrawCurvePosition(p, 1); break;
    case IDB_CURVE_TOP: DrawCurvePosition(p, 2); break;
    case IDB_HEIGHT_BASELINE: DrawHeight(p, false); break;
    case IDB_HEIGHT_DESCENDER: DrawHeight(p, true); break;
    case IDB_TEXT_WIDTH: DrawWidth(p); break;
    case IDB_CHAR_SPACING: DrawCharSpacing(p); break;
    case IDB_LINE_SPACING: DrawLineSpacing(p); break;
    // An id within the range but without a case gives an empty transparent picture, not a null
    // one.
    default: break;
    }
    return picture;
}
