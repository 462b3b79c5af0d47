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

}  // namespace

QPixmap LoadDialogBitmap(UINT bitmapId)
{
    switch (bitmapId) {
    case 291:
        return SpacingPicture(false);
    case 289:
        return SpacingPicture(true);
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
