// DialogUnits: positions and sizes given in dialog units of a dialog's font, as pixels.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

// A quarter of the average character width across, an eighth of the
// character height down.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        across = (metrics.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
        down = metrics.height();
    }
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }
    int X(int units) const { return static_cast<int>(units * across / 4.0 + 0.5); }
    int Y(int units) const { return static_cast<int>(units * down / 8.0 + 0.5); }
    double across = 6.0;
    double down = 13.0;
};
