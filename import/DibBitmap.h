// CDibBitmap: a packed picture with the pixel processing of contour tracing (grey, mean level, threshold, 1 bit).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/DibFormat.h"
#include "platform/Palette.h"
#include "platform/Rect.h"
#include "platform/Types.h"

// One packed block: the 40-byte header, GetColorCount() colour entries and
// the rows (bottom row first, padded to 4 bytes), at 1, 4, 8 or 24 bits per
// pixel. SetPackedDib copies a block in; the conversions replace it (or, for
// palette edits, change it in place); failures set the last error:
// 3 out of memory, 4 no picture.
class CDibBitmap {
public:
    enum : int { kErrorNone = 0, kErrorMemory = 3, kErrorNoPicture = 4 };

    CDibBitmap() = default;
    ~CDibBitmap() = default;
    CDibBitmap(const CDibBitmap&) = delete;
    CDibBitmap& operator=(const CDibBitmap&) = delete;

    // Copies a packed bitmap of `size` bytes in (the caller keeps its own).
    // Blocks are checked like every picture from outside; 12-byte headers
    // become 40-byte ones, and 16 and 32-bit pictures (bit fields too)
    // become 24-bit ones, so that the conversions below cover every block.
    BOOL SetPackedDib(const void* packed, std::size_t size);
    // Takes over a block the caller built itself (40-byte header with a
    // positive height, 1, 4, 8 or 24 bits, the colour table, the rows), as
    // the tracer's work images are made; the block is left empty. FALSE, and
    // nothing taken, when the block is shorter than its header says.
    BOOL AdoptPackedDib(std::vector<BYTE>& block);

    // The header's bit count for 1, 4 and 8 bits and whenever the used-colour
    // count is not 0; 24 otherwise.
    int GetBitCount() const;
    // The used-colour count when it is not 0, else 2, 16 or 256 for 1, 4 or 8
    // bits, else 0.
    int GetColorCount() const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetLastError() const { return m_nLastError; }

    // The packed block and its parts, for the tracer (null without a picture).
    const BYTE* GetPackedDib() const { return m_packed.empty() ? nullptr : m_packed.data(); }
    std::size_t GetPackedDibSize() const { return m_packed.size(); }
    const BITMAPINFOHEADER* GetHeader() const;
    const RGBQUAD* GetColorTable() const;
    const BYTE* GetBits() const;
    // The rows for changing pixels in place (null without a picture).
    BYTE* GetBits() { return m_packed.empty() ? nullptr : Bits(); }
    std::size_t GetStride() const;

    // 24-bit pictures become 8-bit grey (256 grey entries); palette pictures
    // get grey entries and keep their pixels.
    BOOL ConvertToGrey();
    // Mean grey level of the pixels (24-bit pictures are turned grey first);
    // -1 when it cannot be computed.
    int GetMeanLevel();
    // Two-colour 1-bit pictures: puts the darker colour in entry 0,
    // inverting the pixel bits when the entries swap.
    BOOL NormalizeMonochrome();
    // Black (or the colour; -1 means black) below the level, white from it;
    // the level is clamped to 0..255. Palette pictures change their entries,
    // 24-bit pictures their pixels.
    BOOL Threshold(int level, COLORREF colour);
    // 4, 8 and 24-bit pictures become 1-bit black and white: a pixel is white
    // when the blue part of its colour is not 0.
    BOOL ConvertToMonochrome();
    // Draws the picture at the destination (its own size at (0, 0) by
    // default) with the COLORONCOLOR stretch mode and a palette of its
    // colours (the halftone palette without a table).
    BOOL Draw(DeviceContext* dc, const CRect* destination);

private:
    BITMAPINFOHEADER* Header();
    RGBQUAD* Colors();
    BYTE* Bits();
    // The colour of a table index; indices beyond the table are black.
    RGBQUAD Entry(unsigned index) const;
    // The block of a new picture of this size, header copied with the new
    // depth, no used or important colours, `entries` colour entries.
    bool NewBlock(int bits, int entries, std::vector<BYTE>& block);
    // 24-bit rows as 8-bit grey; FALSE when memory runs out.
    BOOL GreyFrom24();

    std::vector<BYTE> m_packed;
    std::unique_ptr<CPalette> m_pPalette;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nLastError = kErrorNone;
};
