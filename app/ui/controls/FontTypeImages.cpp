#include "app/ui/controls/FontTypeImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "drawing/PolyFontComboBox.h"

QColor FontTypeImageColor(int icon)
{
    switch (icon) {
    case 1: return QColor(176, 32, 32);
    case 2: return QColor(24, 128, 48);
    default: return QColor(32, 64, 160);
    }
}

QPixmap LoadFontTypeImages()
{
    const int w = kFontTypeIconWidth;
    QPixmap strip(3 * w, w);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, false);

    // 0: two overlapping capitals T, the outline font of the system.
    p.setPen(Qt::NoPen);
    p.setBrush(FontTypeImageColor(0));
    p.drawRect(0, 1, 8, 2);
    p.drawRect(3, 1, 2, 9);
    p.setBrush(FontTypeImageColor(0).lighter(140));
    p.drawRect(5, 5, 8, 2);
    p.drawRect(8, 5, 2, 8);

    // 1: an outlined capital A, a shape font of the program's own.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(FontTypeImageColor(1), 1.5));
    QPainterPath a;
    a.moveTo(w + 1.5, 12.5);
    a.lineTo(w + 7, 1.5);
    a.lineTo(w + 12.5, 12.5);
    a.moveTo(w + 4, 8.5);
    a.lineTo(w + 10, 8.5);
    p.drawPath(a);

    // 2: an S curve, the program's other outline font.
    p.setPen(QPen(FontTypeImageColor(2), 2));
    QPainterPath s;
    s.moveTo(2 * w + 11, 2.5);
    s.cubicTo(2 * w + 3, 0, 2 * w + 1, 7, 2 * w + 7, 7);
    s.cubicTo(2 * w + 13, 7, 2 * w + 11, 14, 2 * w + 2.5, 11.5);
    p.drawPath(s);
    return strip;
}
