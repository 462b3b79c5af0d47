// The image a picture object shows: the narrow interface the drawing objects need of a bitmap.
#pragma once

#include <memory>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/DibFormat.h"
#include "platform/Rect.h"
#include "platform/Types.h"

// A picture held in memory. Picture objects keep their image and its faded
// display copy through this interface; the bitmap class of the import
// library implements it, and the program installs the maker of new images
// (SetPictureImageMaker) before any document is read.
class CPictureImage {
public:
    virtual ~CPictureImage() = default;

    // FALSE while the image holds no picture.
    virtual BOOL HasImage() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetBitCount() const = 0;

    // Becomes an exact copy of the source; FALSE (unchanged) when the source
    // is empty or the copy cannot be made.
    virtual BOOL CopyImage(const CPictureImage& source) = 0;
    // Converts to 8 or 24 bits per pixel; FALSE leaves the picture unchanged.
    virtual BOOL ConvertDepth(int bits) = 0;
    // Becomes a 24-bit copy of the source blended towards the colour: every
    // channel colour * (100 - p) / 100 + pixel * p / 100, p clamped to 0..100.
    // The progress, when given, follows the rows and can stop the blend,
    // which then fails.
    virtual BOOL TintImage(const CPictureImage& source, COLORREF colour, int percent,
                           const DibRowProgress& progress) = 0;
    // Draws the picture stretched into the rectangle with the device's
    // stretch mode, or at its own size at (0, 0) without one.
    virtual BOOL Draw(DeviceContext* dc, const CRect* rect) = 0;
    // Reads a picture file (a UTF-8 path); FALSE when no reader takes it.
    virtual BOOL LoadFile(const std::string& path) = 0;
};

// Makes new, empty images; null until the program installs a maker.
using PictureImageMaker = std::unique_ptr<CPictureImage> (*)();
// Installs the maker; returns the previous one.
PictureImageMaker SetPictureImageMaker(PictureImageMaker maker);
// A new empty image, or null when no maker is installed.
std::unique_ptr<CPictureImage> NewPictureImage();
