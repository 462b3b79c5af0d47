/*
 * Creates a black 32-bit image and hands it to the painter base, which paints on it.
 */
#include "platform/qt/ImageDC.h"

namespace {
QImage BlackImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}
}  // namespace

ImageDC::ImageDC(int width, int height) : ImageDCStorage{BlackImage(width, height)}, PainterDC(&image) {}
