#include "output/ui/OutputBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>

namespace {

// A solid triangle pointing right (dx = 1) or left (dx = -1) with its tip at x.
void Chevron(QPainter& p, qreal x, qreal dx, const QColor& ink)
{
    QPolygonF tri;
    tri << QPointF(x, 8) << QPointF(x - 5 * dx, 3) << QPointF(x - 5 * dx, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(tri);
}

// A solid triangle pointing up (dy = -1) or down (dy = 1), shifted by `offset`.
void UpDown(QPainter& p, int dy, QPointF offset, const QColor& ink)
{
    QPolygonF tri;
    const qreal tip = dy < 0 ? 4 : 12;
    const qreal base = dy < 0 ? 11 : 5;
    tri << QPointF(8, tip) << QPointF(2.5, base) << QPointF(13.5, base);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(tri.translated(offset));
}

// A sheet of paper with its shadow and four corner marks: the whole page fits the window.
void Fit(QPainter& p, const QPalette& pal)
{
    const QColor ink = pal.color(QPalette::Active, QPalette::ButtonText);
    p.fillRect(QRect(6, 6, 10, 12), pal.color(QPalette::Active, QPalette::Dark));
    p.setPen(QPen(ink, 1));
    p.setBrush(pal.color(QPalette::Active, QPalette::Light));
    p.drawRect(QRect(4, 4, 10, 12));
    p.setPen(QPen(pal.color(QPalette::Active, QPalette::Mid), 1));
    for (int y = 7; y <= 13; y += 2) p.drawLine(6, y, 12, y);
    p.setPen(QPen(ink, 1));
    // Corner marks just outside the page.
    p.drawPolyline(QPolygon{QPoint(1, 4), QPoint(1, 1), QPoint(4, 1)});
    p.drawPolyline(QPolygon{QPoint(14, 1), QPoint(17, 1), QPoint(17, 4)});
    p.drawPolyline(QPolygon{QPoint(1, 15), QPoint(1, 19), QPoint(4, 19)});
    p.drawPolyline(QPolygon{QPoint(14, 19), QPoint(18, 19), QPoint(18, 15)});
}

// A magnifier with a plus in its lens.
void Zoom(QPainter& p, const QPalette& pal)
{
    const QColor ink = pal.color(QPalette::Active, QPalette::ButtonText);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pal.color(QPalette::Active, QPalette::Dark), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 13), QPointF(18, 18));
    p.setPen(QPen(ink, 1.5));
    p.setBrush(pal.color(QPalette::Active, QPalette::Light));
    p.drawEllipse(QPointF(8.5, 8.5), 6, 6);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(5.5, 8.5), QPointF(11.5, 8.5));
    p.drawLine(QPointF(8.5, 5.5), QPointF(8.5, 11.5));
}

}  // namespace

QPixmap LoadOutputBitmap(int id, const QPalette& palette)
{
    const bool large = id == IDB_OUTPUT_FIT || id == IDB_OUTPUT_ZOOM;
    switch (id) {
    case IDB_OUTPUT_FIT: case IDB_OUTPUT_ZOOM: case IDB_COLOR_ADD_ALL: case IDB_COLOR_ADD:
    case IDB_COLOR_REMOVE_ALL: case IDB_COLOR_REMOVE: case IDB_COLOR_UP: case IDB_COLOR_DOWN:
    case IDB_COLOR_UP_DISABLED: case IDB_COLOR_DOWN_DISABLED: break;
    default: return {};
    }
    QPixmap picture(large ? 20 : 16, large ? 20 : 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
    switch (id) {
    case IDB_OUTPUT_FIT: Fit(p, palette); break;
    case IDB_OUTPUT_ZOOM: Zoom(p, palette); break;
    case IDB_COLOR_ADD: Chevron(p, 10.5, 1, ink); break;
    case IDB_COLOR_ADD_ALL:
        Chevron(p, 8, 1, ink);
        Chevron(p, 14, 1, ink);
        break;
    case IDB_COLOR_REMOVE: Chevron(p, 5.5, -1, ink); break;
    case IDB_COLOR_REMOVE_ALL:
        Chevron(p, 2, -1, ink);
        Chevron(p, 8, -1, ink);
        break;
    case IDB_COLOR_UP: UpDown(p, -1, {}, ink); break;
    case IDB_COLOR_DOWN: UpDown(p, 1, {}, ink); break;
    // Disabled: the arrow etched into the button, a light copy under a shadow one.
    case IDB_COLOR_UP_DISABLED:
    case IDB_COLOR_DOWN_DISABLED: {
        const int dy = id == IDB_COLOR_UP_DISABLED ? -1 : 1;
        UpDown(p, dy, {1, 1}, palette.color(QPalette::Active, QPalette::Light));
        UpDown(p, dy, {}, palette.color(QPalette::Active, QPalette::Dark));
        break;
    }
    }
    return picture;
}
