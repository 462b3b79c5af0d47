// CVantreliaDib: the picture type of the program, with the tint of display copies; the image of picture objects.
#pragma once

#include <string>

#include "drawing/PictureImage.h"
#include "import/Dib.h"
#include "platform/DeviceContext.h"
#include "platform/Rect.h"
#include "platform/Types.h"

// The bitmap used everywhere outside the bitmap code. It is also the image
// that picture objects hold (CPictureImage).
class CVantreliaDib : public CDib, public CPictureImage {
public:
    CVantreliaDib() = default;
    ~CVantreliaDib() override = default;

    // Becomes a 24-bit picture of the source's size in which every channel
    // is colour * (100 - p) / 100 + p * pixel / 100, each term divided on
    // its own, p clamped to 0..100: 100 copies the picture, 0 gives a plain
    // area of the colour. Pixels are read as colours (GetPixelColor).
    // The progress, when given, follows the rows and can stop the blend,
    // which then fails.
    BOOL Tint(const CDib* source, COLORREF colour, int percent, const DibRowProgress& progress = {});

    // CPictureImage.
    BOOL HasImage() const override { return !IsEmpty(); }
    int GetWidth() const override { return CDib::GetWidth(); }
    int GetHeight() const override { return CDib::GetHeight(); }
    int GetBitCount() const override { return CDib::GetBitCount(); }
    BOOL CopyImage(const CPictureImage& source) override;
    BOOL ConvertDepth(int bits) override { return CDib::ConvertDepth(bits); }
    BOOL TintImage(const CPictureImage& source, COLORREF colour, int percent,
                   const DibRowProgress& progress) override;
    BOOL Draw(DeviceContext* dc, const CRect* rect) override { return CDib::Draw(dc, rect); }
    BOOL LoadFile(const std::string& path) override;
};

// Makes picture objects hold CVantreliaDib images (SetPictureImageMaker).
// The document calls it; calling it again does no harm.
void UsePictureImages();
