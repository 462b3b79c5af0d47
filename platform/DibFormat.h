// The layout of device-independent bitmaps: headers, colour entries, row strides and pixel reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Types.h"

// Compression values of a bitmap header.
enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5 };
// Colour-table usage of the bitmap calls: the table holds colours.
enum : UINT { DIB_RGB_COLORS = 0 };

// The 40-byte bitmap info header, as it lies in files and on the clipboard
// (little-endian; the program only runs on little-endian machines).
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: rows bottom-up; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The 12-byte header of old bitmap files, whose colour entries are 3 bytes.
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// A header followed by its colour table (or the three bit-field masks).
// Reach the entries through DibColors, never by indexing bmiColors.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Follows a long pass over a picture's rows (a depth change, a display
// copy): told the rows done and the rows in all after each row. FALSE asks
// the pass to stop; it then fails and leaves its target as it was.
using DibRowProgress = std::function<BOOL(int done, int total)>;

inline constexpr std::size_t kDibHeaderSize = sizeof(BITMAPINFOHEADER);
inline constexpr std::size_t kDibFileHeaderSize = 14;

// The colour table (or masks) right after a 40-byte header.
inline RGBQUAD* DibColors(BITMAPINFO* info)
{
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + kDibHeaderSize);
}
inline const RGBQUAD* DibColors(const BITMAPINFO* info)
{
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + kDibHeaderSize);
}

// Bytes of one stored row: whole bytes, padded to a multiple of 4.
inline std::uint64_t DibStride(std::int64_t width, int bits)
{
    const std::uint64_t w = width < 0 ? 0 : static_cast<std::uint64_t>(width);
    return ((static_cast<std::uint64_t>(bits) * w + 7) / 8 + 3) & ~std::uint64_t{3};
}

// 2^bits for 8 bits per pixel or fewer, else 0.
inline int DibTableEntries(int bits) { return bits >= 1 && bits <= 8 ? 1 << bits : 0; }

// Grey level of a colour with the published luminance weights.
inline BYTE DibGrey(BYTE r, BYTE g, BYTE b)
{
    return static_cast<BYTE>((r * 19595u + g * 38470u + b * 7471u) >> 16);
}

// A fixed table of 256 colours (3 bits red, 3 green, 2 blue) for pictures
// reduced to 8 bits from deeper ones, and the entry nearest to a colour.
const std::vector<RGBQUAD>& DibFixedColorTable();
BYTE DibFixedColorIndex(BYTE r, BYTE g, BYTE b);

// What it takes to read the pixels of an uncompressed bitmap described by a
// 40-byte header: 1, 4 or 8 bits with a colour table, 16 or 32 bits as 5-5-5
// and 8-8-8 or through bit-field masks, 24 bits blue, green, red.
class CDibReader {
public:
    // False for a header this reader does not describe (other header sizes,
    // compressed rows, depths other than 1, 4, 8, 16, 24 and 32, or empty).
    // For 8 bits or fewer the table must hold 2^bits entries after the
    // header; for bit fields the three masks follow the header.
    bool Describe(const BITMAPINFO* info);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }  // always positive
    int GetBitCount() const { return m_bits; }
    bool IsTopDown() const { return m_topDown; }
    std::uint64_t GetStride() const { return m_stride; }
    std::uint64_t GetImageSize() const { return m_stride * static_cast<std::uint64_t>(m_height); }

    // The stored row that holds picture row y (0 the top row).
    const BYTE* Row(const BYTE* bits, int y) const;
    // The colour of a pixel as 0x00RRGGBB.
    std::uint32_t Pixel(const BYTE* row, int x) const;
    // Picture row y (0 the top row) as 0x00RRGGBB values, width of them.
    void ReadRow(const BYTE* bits, int y, std::uint32_t* out) const;

private:
    struct Channel {
        DWORD mask = 0;
        int shift = 0;
        int width = 0;
    };
    static Channel MakeChannel(DWORD mask);
    static BYTE Expand(DWORD value, const Channel& channel);

    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    bool m_topDown = false;
    std::uint64_t m_stride = 0;
    const RGBQUAD* m_colors = nullptr;
    Channel m_channels[3];
};
