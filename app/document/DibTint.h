// The faded display copy of a picture, tinted towards a colour.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Types.h"

// What tinting reads of a picture: its size and the colour of each pixel,
// whatever the picture's depth. Rows are counted from the top.
class CDibPixelSource {
public:
    virtual ~CDibPixelSource() = default;
    // FALSE when the picture has no header or no pixels.
    virtual BOOL HasImage() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual COLORREF GetPixelColor(int x, int y) const = 0;
};

// The display copy of a picture: a 24-bit image blended towards a colour,
// rows stored bottom-up as the picture format keeps them, blue, green, red,
// each row padded to a multiple of four bytes.
class CDibTint {
public:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<BYTE> m_bits;

    // Bytes per stored row.
    std::size_t GetStride() const { return (static_cast<std::size_t>(m_nWidth) * 3 + 3) & ~std::size_t{3}; }
    // The stored colour of the pixel (x, y), y counted from the top.
    COLORREF GetPixel(int x, int y) const;

    // Every channel becomes colour * (100 - p) / 100 + p * pixel / 100, each
    // term divided on its own; p is clamped to 0..100, so 100 copies the
    // picture and 0 gives a plain area of the colour. FALSE without a source
    // picture or when the copy cannot be made.
    BOOL Tint(const CDibPixelSource* source, COLORREF colour, int percent);
};
