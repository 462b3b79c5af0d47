/*
 * Tests how device-independent bitmaps are drawn on a QPainter surface: row order, stretching,
 * mirroring, source rectangles, colour depths and raster operations. A helper assembles header,
 * colour table and rows in memory; the tests stretch the result onto a small image and compare
 * pixels once the context is gone. The source pixels have distinct colours, so a wrong row, column
 * or byte order shows up as a wrong colour.
 */
#include <cstring>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "platform/DibFormat.h"
#include "platform/qt/PainterDC.h"

// Bitmaps drawn on a QPainter surface (the Qt application comes from the
// environment of PainterDCTest.cpp, which shares this test program).

namespace {

// A header followed by the table (2^bits entries) or masks, as the devices take it.
struct Dib {
    // The bytes that Info() presents as a BITMAPINFO. The returned pointer lasts only as long as
    // this vector is neither resized nor destroyed.
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Builds a bitmap from rows that the caller has already padded to multiples of four bytes. A
// negative height marks the rows as top-down.
Dib MakeDib(int width, int height, int bitCount, std::vector<BYTE> rows, std::vector<RGBQUAD> table = {},
            DWORD compression = BI_RGB)
{
    Dib d;
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = compression;
    // Room for the full table is reserved even if fewer colours are given, and resize fills the
    // rest with zeros. BI_BITFIELDS adds 12 bytes for three masks, which the caller has to fill
    // in.
    d.info.resize(40 + 4 * static_cast<std::size_t>(DibTableEntries(bitCount)) + (compression == BI_BITFIELDS ? 12 : 0));
    std::memcpy(d.info.data(), &h, 40);
    if (!table.empty()) std::memcpy(d.info.data() + 40, table.data(), 4 * table.size());
    d.bits = std::move(rows);
    return d;
}

// Four colours: bottom row red, green; top row blue, white (24 bits).
Dib Quadrants()
{
    // Pixels are stored as blue, green, red. Two of them take 6 bytes, so two zeros pad each row
    // to 8, and the bottom row comes first.
    return MakeDib(2, 2, 24, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
}

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

}  // namespace

TEST(PainterDib, RowsAreDrawnTopRowFirstAndStretched)
{
    QImage image = Blank(20, 20);
    {
        PainterDC dc(&image);
        dc.SetStretchBltMode(COLORONCOLOR);
        const Dib d = Quadrants();
        // The result counts source rows, 2 here, not the 20 rows painted.
        EXPECT_EQ(dc.StretchDIBits(0, 0, 20, 20, 0, 0, 2, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(17, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 17), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(17, 17), qRgb(0, 255, 0));
    // Each source pixel becomes a 10 by 10 block, so this is the last pixel of the blue one, right
    // where blending would show.
    EXPECT_EQ(image.pixel(9, 9), qRgb(0, 0, 255));  // no blending without HALFTONE
}

TEST(PainterDib, HalftoneBlendsAndNegativeSizesMirror)
{
    const Dib d = Quadrants();
    QImage smooth = Blank(20, 20);
    {
        PainterDC dc(&smooth);
        dc.SetStretchBltMode(HALFTONE);
        dc.StretchDIBits(0, 0, 20, 20, 0, 0, 2, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    }
    // Without blending this pixel would belong to the green block alone, so red and blue can only
    // come from its neighbours.
    const QRgb middle = smooth.pixel(10, 10);
    EXPECT_GT(qRed(middle), 0);
    EXPECT_GT(qGreen(middle), 0);
    EXPECT_GT(qBlue(middle), 0);

    QImage mirrored = Blank(20, 20);
    {
        PainterDC dc(&mirrored);
        dc.SetStretchBltMode(COLORONCOLOR);
        // Starting at x = 20 with width -20 covers the same area from right to left. The left half
        // then shows the right column: white above, green below.
        dc.StretchDIBits(20, 0, -20, 20, 0, 0, 2, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    }
    EXPECT_EQ(mirrored.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(mirrored.pixel(17, 17), qRgb(255, 0, 0));
}

TEST(PainterDib, SourceRectanglesCountFromTheBottomRow)
{
    const Dib d = Quadrants();
    QImage image = Blank(10, 10);
    {
        PainterDC dc(&image);
        // The bottom-right pixel only.
        dc.StretchDIBits(0, 0, 10, 10, 1, 0, 1, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 255, 0));
}

TEST(PainterDib, EveryDepthIsDrawn)
{
    // RGBQUAD also stores blue first, so {10, 20, 30} is expected as qRgb(30, 20, 10).
    const std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {10, 20, 30, 0}, {40, 50, 60, 0}};
    std::vector<RGBQUAD> full = table;
    // The 8-bit case passes a table of all 256 entries; those after the third are zero.
    full.resize(256);
    std::vector<BYTE> fieldRows(4);
    const WORD red565 = 0xF800;
    std::memcpy(fieldRows.data(), &red565, 2);
    Dib fields = MakeDib(1, 1, 16, fieldRows, {}, BI_BITFIELDS);
    // The masks for red, green and blue take 5, 6 and 5 bits. They go right behind the 40-byte
    // header, and the pixel 0xF800 has just the red bits set.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(fields.info.data() + 40, masks, 12);
    struct Case {
        const char* name;
        Dib dib;
        int sy;  // the row drawn: from the bottom, or from the top for top-down rows
        QRgb expected;
    };
    // Packed pixels start at the high end of a byte: 0x80 selects entry 1 at 1 bit, 0x20 entry 2
    // at 4 bits. The plain 16-bit pixel is 0x7FFF, five full bits per colour, and 31 has to scale
    // up to 255. In the last two cases the row in memory is first for top-down with 0, second for
    // bottom-up with 1.
    const std::vector<Case> cases = {
        {"1 bit", MakeDib(1, 1, 1, {0x80, 0, 0, 0}, {table[0], table[1]}), 0, qRgb(30, 20, 10)},
        {"4 bits", MakeDib(1, 1, 4, {0x20, 0, 0, 0}, {table[0], table[1], table[2]}), 0, qRgb(60, 50, 40)},
        {"8 bits", MakeDib(1, 1, 8, {2, 0, 0, 0}, full), 0, qRgb(60, 50, 40)},
        {"16 bits", MakeDib(1, 1, 16, {0xFF, 0x7F, 0, 0}), 0, qRgb(255, 255, 255)},
        {"16-bit fields", fields, 0, qRgb(255, 0, 0)},
        {"32 bits", MakeDib(1, 1, 32, {7, 8, 9, 0}), 0, qRgb(9, 8, 7)},
        {"top-down, first row", MakeDib(1, -2, 24, {1, 2, 3, 0, 4, 5, 6, 0}), 0, qRgb(3, 2, 1)},
        {"bottom-up, top row", MakeDib(1, 2, 24, {1, 2, 3, 0, 4, 5, 6, 0}), 1, qRgb(6, 5, 4)},
    };
    for (const Case& c : cases) {
        QImage image = Blank(4, 4);
        {
            PainterDC dc(&image);
            EXPECT_NE(dc.StretchDIBits(0, 0, 4, 4, 0, c.sy, 1, 1, c.dib.bits.data(), c.dib.Info(),
                                       DIB_RGB_COLORS, SRCCOPY),
                      0)
                << c.name;
        }
        EXPECT_EQ(image.pixel(2, 2), c.expected) << c.name;
    }
}

TEST(PainterDib, XorAndRefusals)
{
    const Dib d = MakeDib(1, 1, 24, {0xFF, 0x00, 0xFF, 0});
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    {
        PainterDC dc(&image);
        // White combined with (255, 0, 255) by exclusive or gives the green checked at the end.
        // The refused calls after it must return 0 and leave that green untouched.
        EXPECT_NE(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 1, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCINVERT), 0);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 1, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS, PATINVERT), 0);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 1, 1, nullptr, d.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
        // The table is complete, so the compression is what gets this bitmap refused.
        const Dib rle = MakeDib(1, 1, 8, {0, 0, 0, 0}, std::vector<RGBQUAD>(256), BI_RLE8);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 1, 1, rle.bits.data(), rle.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
        // Rows copied at their size go the same way.
        EXPECT_NE(dc.SetDIBitsToDevice(0, 0, 1, 1, 0, 0, 0, 1, d.bits.data(), d.Info(), DIB_RGB_COLORS), 0);
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 255, 0));
    // The unstretched copy covers just this one pixel and replaces the green with the source
    // colour.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 255));
}
