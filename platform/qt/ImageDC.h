#pragma once

#include <QImage>

#include "platform/qt/PainterDC.h"

// Holds the image so that it exists before the painter begins on it.
struct ImageDCStorage {
    QImage image;
};

// A device context on an image of its own, cleared to black: the memory
// surface of glyphs that are copied onto a view in XOR.
class ImageDC : private ImageDCStorage, public PainterDC {
public:
    ImageDC(int width, int height);

    const QImage& GetImage() const { return image; }
};
