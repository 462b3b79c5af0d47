#include "app/ui/dialogs/StaticBitmap.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace {

// Three boxes of different sizes with equal gaps between them, and arrows
// that mark the gaps; vertical stacks them top to bottom.
QPixmap SpacingPicture(bool vertical)
{
    const QPalette palette = QApplication::palette();
    QPixmap pixmap(64, 48);
    pixmap.fill(palette.color(QPalette::Button));
    QPainter painter(&pixmap);
    const QColor ink = palette.color(QPalette::ButtonText);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(palette.color(QPalette::Base));
    const int sizes[3] = {12, 8, 14};
    int at = 4;
    const int gap = 6;
    for (int size : sizes) {
        if (vertical)
            painter.drawRect(32 - size, at / 2 + 1, size * 2, size / 2 + 2);
        else
            painter.drawRect(at, 24 - size, size, size * 2);
        at += size + gap;
    }
    // The gaps, marked by short double arrows.
    painter.setPen(QPen(QColor(0xC0, 0, 0), 1));
    at = 4;
    for (int k = 0; k < 2; ++k) {
        at += sizes[k];
        if (vertical) {
            const int y = at / 2 + 1;
            painter.drawLine(6, y, 6, y + gap / 2 + 1);
        } else {
            painter.drawLine(at + 1, 44, at + gap - 1, 44);
        }
        at += gap;
    }
    return pixmap;
}

// A grid of three by two copies: the original filled, its copies outlined,
// the gaps marked in red, and a dot at the corner where the material's
// origin lies; the rows grow away from it.
QPixmap MultiCopyPicture(bool originLower)
{
    const QPalette palette = QApplication::palette();
    QPixmap pixmap(96, 72);
    pixmap.fill(palette.color(QPalette::Button));
    QPainter painter(&pixmap);
    const QColor ink = palette.color(QPalette::ButtonText);
    const int cell = 20;
    const int gap = 8;
    const int left = 14;
    const int top = 10;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The original sits in the row next to the origin.
            const bool original = column == 0 && row == (originLower ? 1 : 0);
            painter.setPen(QPen(ink, 1));
            painter.setBrush(original ? ink : palette.color(QPalette::Base));
            painter.drawRect(left + column * (cell + gap), top + row * (cell + gap), cell, cell);
        }
    }
    painter.setPen(QPen(QColor(0xC0, 0, 0), 1));
    // Horizontal gap under the columns, vertical gap beside the rows.
    const int gx = left + cell;
    painter.drawLine(gx + 1, top + 2 * cell + gap + 4, gx + gap - 1, top + 2 * cell + gap + 4);
    const int gy = top + cell;
    painter.drawLine(left - 6, gy + 1, left - 6, gy + gap - 1);
    // The origin.
    painter.setBrush(QColor(0xC0, 0, 0));
    const int oy = originLower ? top + 2 * cell + gap + 2 : top - 6;
    painter.drawEllipse(QPoint(left - 6, oy + 2), 2, 2);
    return pixmap;
}

// A closed shape with its offset outline drawn dashed inside or outside it.
QPixmap OffsetPicture(bool outside)
{
    const QPalette palette = QApplication::palette();
    QPixmap pixmap(72, 64);
    pixmap.fill(palette.color(QPalette::Button));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette.color(QPalette::ButtonText);
    const QRectF shape(16, 14, 40, 36);
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRoundedRect(shape, 8, 8);
    QPen dashed(QColor(0xC0, 0, 0), 1.5, Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    const double d = 7;
    if (outside)
        painter.drawRoundedRect(shape.adjusted(-d, -d, d, d), 8 + d, 8 + d);
    else
        painter.drawRoundedRect(shape.adjusted(d, d, -d, -d), 3, 3);
    return pixmap;
}

}  // namespace

QPixmap LoadDialogBitmap(UINT bitmapId)
{
    switch (bitmapId) {
    case 291:
        return SpacingPicture(false);
    case 289:
        return SpacingPicture(true);
    case 248:
        return MultiCopyPicture(true);
    case 302:
        return MultiCopyPicture(false);
    case 251:
        return OffsetPicture(false);
    case 252:
        return OffsetPicture(true);
    default:
        return QPixmap();
    }
}

void SetStaticBitmap(QLabel* control, UINT bitmapId)
{
    if (control == nullptr) return;
    control->clear();
    control->setPixmap(LoadDialogBitmap(bitmapId));
}
