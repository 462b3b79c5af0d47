#include "app/ui/view/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/view/ViewHost.h"

namespace {

constexpr int kSize = 32;

// Lines drawn twice, white under black, so that they show on any sheet.
void Stroke(QPainter& painter, const QPainterPath& path, qreal width = 1.0)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

// A cross-hair whose centre is the hot spot (8, 8).
void CrossHair(QPainter& painter)
{
    QPainterPath path;
    path.moveTo(8.5, 0.5);
    path.lineTo(8.5, 16.5);
    path.moveTo(0.5, 8.5);
    path.lineTo(16.5, 8.5);
    Stroke(painter, path);
}

// The arrow of the system pointer, tip at the hot spot (1, 1).
void Arrow(QPainter& painter)
{
    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(1, 18);
    path.lineTo(5.5, 13.5);
    path.lineTo(9, 21);
    path.lineTo(12, 19.5);
    path.lineTo(8.5, 12.5);
    path.lineTo(14, 12.5);
    path.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// A small box at the lower right of the arrow with a plus or minus sign,
// or an empty box for a plain pick.
void SignBox(QPainter& painter, int sign)
{
    const QRectF box(16.5, 18.5, 11, 11);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    QPainterPath path;
    if (sign != 0) {
        path.moveTo(19, 24);
        path.lineTo(25, 24);
    }
    if (sign > 0) {
        path.moveTo(22, 21);
        path.lineTo(22, 27);
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPath(path);
}

// A text I-beam whose middle is the hot spot (8, 12).
void IBeam(QPainter& painter)
{
    QPainterPath path;
    path.moveTo(5.5, 1.5);
    path.lineTo(11.5, 1.5);
    path.moveTo(8.5, 1.5);
    path.lineTo(8.5, 22.5);
    path.moveTo(5.5, 22.5);
    path.lineTo(11.5, 22.5);
    Stroke(painter, path);
}

QPixmap Draw(int cursorId)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (cursorId) {
    case IDC_CURVE_SMOOTH: {
        CrossHair(painter);
        QPainterPath curve;
        curve.moveTo(14, 28);
        curve.cubicTo(16, 14, 24, 30, 29, 16);
        Stroke(painter, curve, 1.5);
        break;
    }
    case IDC_CURVE_CORNER: {
        CrossHair(painter);
        QPainterPath line;
        line.moveTo(13, 28);
        line.lineTo(18, 17);
        line.lineTo(23, 26);
        line.lineTo(29, 15);
        Stroke(painter, line, 1.5);
        break;
    }
    case IDC_ROTATE: {
        // A three-quarter circle around the hot spot with an arrow head.
        QPainterPath arc;
        arc.arcMoveTo(QRectF(5, 5, 22, 22), 60);
        arc.arcTo(QRectF(5, 5, 22, 22), 60, 270);
        Stroke(painter, arc, 2);
        QPainterPath head;
        head.moveTo(21, 1);
        head.lineTo(23, 9);
        head.lineTo(15, 8);
        head.closeSubpath();
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::black);
        painter.drawPath(head);
        QPainterPath dot;
        dot.addEllipse(QPointF(16, 16), 1.5, 1.5);
        Stroke(painter, dot);
        break;
    }
    case IDC_NODE_SEGMENT: {
        CrossHair(painter);
        QPainterPath ring;
        ring.addEllipse(QPointF(8.5, 8.5), 4.5, 4.5);
        Stroke(painter, ring);
        break;
    }
    case IDC_TEXT_ON_OUTLINE: {
        // The new text will run along the curve beside the I-beam.
        IBeam(painter);
        QPainterPath curve;
        curve.moveTo(13, 29);
        curve.cubicTo(16, 17, 24, 31, 30, 18);
        Stroke(painter, curve, 1.5);
        break;
    }
    case IDC_TEXT_NO_OUTLINE: {
        // A no-entry sign: this outline cannot carry a text.
        IBeam(painter);
        const QPointF centre(23, 23);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 6, 6);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawEllipse(centre, 6, 6);
        painter.drawLine(QPointF(18.8, 18.8), QPointF(27.2, 27.2));
        break;
    }
    case IDC_SELECT_ADD:
    case IDC_SELECT:
    case IDC_SELECT_REMOVE:
        Arrow(painter);
        SignBox(painter, cursorId == IDC_SELECT_ADD ? 1 : (cursorId == IDC_SELECT_REMOVE ? -1 : 0));
        break;
    default: break;
    }
    return pixmap;
}

}  // namespace

bool MakeToolCursor(int cursorId, QCursor& cursor)
{
    switch (cursorId) {
    case IDC_CURVE_SMOOTH:
    case IDC_CURVE_CORNER:
    case IDC_NODE_SEGMENT: cursor = QCursor(Draw(cursorId), 8, 8); return true;
    case IDC_ROTATE: cursor = QCursor(Draw(cursorId), 16, 16); return true;
    case IDC_TEXT_ON_OUTLINE:
    case IDC_TEXT_NO_OUTLINE: cursor = QCursor(Draw(cursorId), 8, 12); return true;
    case IDC_SELECT_ADD:
    case IDC_SELECT:
    case IDC_SELECT_REMOVE: cursor = QCursor(Draw(cursorId), 1, 1); return true;
    default: return false;
    }
}
