/*
 * Feeds small packed blocks to CDibBitmap and checks the header, colour table and rows after each
 * operation. Grey, threshold and monochrome changes happen in place, and asking for the mean level
 * can convert the picture too, so separate cases start from a fresh bitmap. For pictures with a
 * table the grey and threshold work is done on the entries, while 24-bit pictures have their
 * pixels rewritten. Drawing goes to a RecordingDC, whose logged calls are examined afterwards.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "import/DibBitmap.h"
#include "platform/RecordingDC.h"
#include "tests/import/DibTestSupport.h"

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper. The
// calling test goes on, with whatever the bitmap then holds.
void Set(CDibBitmap& bitmap, const std::vector<BYTE>& packed)
{
    ASSERT_TRUE(bitmap.SetPackedDib(packed.data(), packed.size()));
}

std::vector<BYTE> Rows(const CDibBitmap& bitmap)
{
    // The stride includes row padding, so expected rows in the tests must list the padding bytes
    // as well.
    const std::size_t size = bitmap.GetStride() * static_cast<std::size_t>(bitmap.GetHeight());
    return std::vector<BYTE>(bitmap.GetBits(), bitmap.GetBits() + size);
}

COLORREF EntryOf(const CDibBitmap& bitmap, int i)
{
    // RGBQUAD keeps blue first in memory while COLORREF keeps red lowest, so the parts are picked
    // by name instead of copying the four bytes.
    const RGBQUAD& q = bitmap.GetColorTable()[i];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// A 1-bit picture of six pixels, white in entry 0, black in entry 1.
std::vector<BYTE> WhiteFirst()
{
    // 0xF0 gives 111100 for the six pixels, four black and then two white, and leaves the last two
    // bits as padding.
    return Concat({InfoHeader(6, 1, 1), Table({RGB(255, 255, 255), RGB(0, 0, 0)}), {0xF0, 0, 0, 0}});
}

}  // namespace

TEST(DibBitmap, SetPackedDibCopiesTheBlockAndKeepsItsSize)
{
    CDibBitmap bitmap;
    EXPECT_FALSE(bitmap.SetPackedDib(nullptr, 100));
    EXPECT_EQ(bitmap.GetLastError(), CDibBitmap::kErrorNoPicture);
    const std::vector<BYTE> bad = {1, 2, 3};
    EXPECT_FALSE(bitmap.SetPackedDib(bad.data(), bad.size()));
    EXPECT_EQ(bitmap.GetLastError(), CDibBitmap::kErrorNoPicture);

    struct Case {
        const char* name;
        std::vector<BYTE> packed;
        int bits, colours, width, height;
        std::size_t size;
    };
    // The old header is 12 bytes with 3-byte table entries. It must come out as a 40-byte header
    // with 4-byte entries, so its 6 table bytes become 8.
    const std::vector<BYTE> core = CoreHeader(3, 1, 1);
    // The last number is header plus table plus padded rows. Two 16-bit pixels fill 4 bytes a row,
    // but as 24-bit they take 6, padded to 8, so the two rows grow from 8 bytes to 16.
    const std::vector<Case> cases = {
        {"1 bit", WhiteFirst(), 1, 2, 6, 1, 40 + 8 + 4},
        {"4 bits", Concat({InfoHeader(3, 2, 4), Table(std::vector<COLORREF>(16)), std::vector<BYTE>(8, 0)}), 4, 16, 3,
         2, 40 + 64 + 8},
        {"8 bits of 16 colours",
         Concat({InfoHeader(2, 2, 8, BI_RGB, 16), Table(std::vector<COLORREF>(16)), std::vector<BYTE>(8, 0)}), 8, 16, 2,
         2, 40 + 64 + 8},
        {"24 bits", Concat({InfoHeader(2, 2, 24), std::vector<BYTE>(16, 0)}), 24, 0, 2, 2, 40 + 16},
        {"16 bits become 24", Concat({InfoHeader(2, 2, 16), std::vector<BYTE>(8, 0)}), 24, 0, 2, 2, 40 + 16},
        {"old header", Concat({core, {0, 0, 0, 255, 255, 255}, {0x20, 0, 0, 0}}), 1, 2, 3, 1, 40 + 8 + 4},
    };
    for (const Case& c : cases) {
        CDibBitmap b;
        ASSERT_TRUE(b.SetPackedDib(c.packed.data(), c.packed.size())) << c.name;
        EXPECT_EQ(b.GetBitCount(), c.bits) << c.name;
        EXPECT_EQ(b.GetColorCount(), c.colours) << c.name;
        EXPECT_EQ(b.GetWidth(), c.width) << c.name;
        EXPECT_EQ(b.GetHeight(), c.height) << c.name;
        EXPECT_EQ(b.GetPackedDibSize(), c.size) << c.name;
        EXPECT_EQ(b.GetHeader()->biSize, 40u) << c.name;
    }
}

TEST(DibBitmap, ConvertToGreyMakesGreyEntriesOrAGreyPicture)
{
    CDibBitmap rgb;
    // Pixels are stored blue, green, red: the first is pure red, the second pure blue, and two
    // padding bytes follow.
    Set(rgb, Concat({InfoHeader(2, 1, 24), {0, 0, 255, 255, 0, 0, 0, 0}}));
    ASSERT_TRUE(rgb.ConvertToGrey());
    EXPECT_EQ(rgb.GetBitCount(), 8);
    EXPECT_EQ(rgb.GetColorCount(), 256);
    EXPECT_EQ(rgb.GetHeader()->biSizeImage, 4u);
    // Zero colours used stands for the full table, which is why the count above is still 256.
    EXPECT_EQ(rgb.GetHeader()->biClrUsed, 0u);
    EXPECT_EQ(rgb.GetPackedDibSize(), 40u + 1024u + 4u);
    EXPECT_EQ(EntryOf(rgb, 200), RGB(200, 200, 200));
    // Red 255 weighs 76, blue 255 weighs 29.
    EXPECT_EQ(Rows(rgb), (std::vector<BYTE>{76, 29, 0, 0}));

    CDibBitmap palette;
    Set(palette, Concat({InfoHeader(2, 1, 4, BI_RGB, 2), Table({RGB(255, 0, 0), RGB(0, 255, 0)}), {0x01, 0, 0, 0}}));
    ASSERT_TRUE(palette.ConvertToGrey());
    EXPECT_EQ(palette.GetBitCount(), 4);
    EXPECT_EQ(EntryOf(palette, 0), RGB(76, 76, 76));
    // The usual green weight of 0.587 gives 149.7 for 255, so the fraction is dropped, not
    // rounded.
    EXPECT_EQ(EntryOf(palette, 1), RGB(149, 149, 149));
    // Only the entries turn grey; the pixels still hold the same indices 0 and 1.
    EXPECT_EQ(Rows(palette), (std::vector<BYTE>{0x01, 0, 0, 0}));

    CDibBitmap empty;
    EXPECT_FALSE(empty.ConvertToGrey());
    EXPECT_EQ(empty.GetLastError(), CDibBitmap::kErrorNoPicture);
}

TEST(DibBitmap, MeanLevels)
{
    CDibBitmap eight;
    std::vector<COLORREF> greys;
    for (int i = 0; i < 256; ++i) greys.push_back(RGB(static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i)));
    // The fourth byte is padding. Counting it as a pixel would give 61 / 4, or 15, instead of 20.
    Set(eight, Concat({InfoHeader(3, 1, 8), Table(greys), {10, 20, 31, 0}}));
    EXPECT_EQ(eight.GetMeanLevel(), 20);  // 61 / 3, truncated

    // The 24-bit picture is left as 8-bit grey.
    CDibBitmap rgb;
    // One white and one black pixel: 255 / 2 is 127 after truncation.
    Set(rgb, Concat({InfoHeader(2, 1, 24), {255, 255, 255, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(rgb.GetMeanLevel(), 127);
    EXPECT_EQ(rgb.GetBitCount(), 8);

    // 1 bit: the two entries after ordering.
    CDibBitmap one;
    Set(one, WhiteFirst());
    // The mean is that of entries 0 and 255, not of the pixels. Two white pixels out of six would
    // give 85.
    EXPECT_EQ(one.GetMeanLevel(), 127);
    EXPECT_EQ(EntryOf(one, 0), RGB(0, 0, 0));

    // 4 bits reading indices beyond the table count them as black.
    CDibBitmap four;
    // 0x1F holds the indices 1 and 15. Entry 1 counts with its red part of 200 and index 15 with
    // 0, so the mean is 100; a weighted grey would come out far lower.
    Set(four, Concat({InfoHeader(2, 1, 4, BI_RGB, 2), Table({RGB(100, 0, 0), RGB(200, 0, 0)}), {0x1F, 0, 0, 0}}));
    EXPECT_EQ(four.GetMeanLevel(), 100);

    CDibBitmap empty;
    EXPECT_EQ(empty.GetMeanLevel(), -1);
}

TEST(DibBitmap, NormalizeMonochromePutsTheDarkColourFirst)
{
    CDibBitmap bitmap;
    Set(bitmap, WhiteFirst());
    ASSERT_TRUE(bitmap.NormalizeMonochrome());
    EXPECT_EQ(EntryOf(bitmap, 0), RGB(0, 0, 0));
    // Swapping the entries alone would invert the picture, so the indices must change with them.
    // 111100 becomes 000011, and with two zero padding bits that is 0x0C, not 0x0F.
    EXPECT_EQ(EntryOf(bitmap, 1), RGB(255, 255, 255));
    // The six pixel bits turn over; the padding stays zero.
    EXPECT_EQ(Rows(bitmap), (std::vector<BYTE>{0x0C, 0, 0, 0}));
    // Already in order: nothing changes.
    ASSERT_TRUE(bitmap.NormalizeMonochrome());
    EXPECT_EQ(Rows(bitmap), (std::vector<BYTE>{0x0C, 0, 0, 0}));

    CDibBitmap three;
    // With a single table entry there is no second colour to put in order, so the call fails
    // although a picture is loaded.
    Set(three, Concat({InfoHeader(2, 1, 1, BI_RGB, 1), Table({RGB(1, 1, 1)}), {0, 0, 0, 0}}));
    EXPECT_FALSE(three.NormalizeMonochrome());
    CDibBitmap empty;
    EXPECT_FALSE(empty.NormalizeMonochrome());
    EXPECT_EQ(empty.GetLastError(), CDibBitmap::kErrorNoPicture);
}

// Levels are clamped to 0 to 255. A table entry whose red part reaches the level becomes white; a
// lower one takes the given colour, or black when the colour is -1.
TEST(DibBitmap, ThresholdLevels)
{
    struct Case {
        const char* name;
        int level;
        COLORREF colour;
        COLORREF first, second;
    };
    // Entries red 254 and 255.
    const std::vector<Case> cases = {
        {"level 0 makes both white", 0, static_cast<COLORREF>(-1), RGB(255, 255, 255), RGB(255, 255, 255)},
        {"256 is 255", 256, static_cast<COLORREF>(-1), RGB(0, 0, 0), RGB(255, 255, 255)},
        {"255", 255, static_cast<COLORREF>(-1), RGB(0, 0, 0), RGB(255, 255, 255)},
        {"a colour below", 255, RGB(10, 20, 30), RGB(10, 20, 30), RGB(255, 255, 255)},
        {"-5 is 0", -5, RGB(10, 20, 30), RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        CDibBitmap bitmap;
        Set(bitmap, Concat({InfoHeader(2, 1, 8, BI_RGB, 2), Table({RGB(254, 0, 0), RGB(255, 0, 0)}), {0, 1, 0, 0}}));
        ASSERT_TRUE(bitmap.Threshold(c.level, c.colour)) << c.name;
        EXPECT_EQ(EntryOf(bitmap, 0), c.first) << c.name;
        EXPECT_EQ(EntryOf(bitmap, 1), c.second) << c.name;
        // The indices stay as they were, since the change is made in the table.
        EXPECT_EQ(Rows(bitmap), (std::vector<BYTE>{0, 1, 0, 0})) << c.name;
    }

    CDibBitmap rgb;
    // 100 reaches the level and turns white, 99 does not. The third pixel is pure red and still
    // goes black, so red alone does not decide here; its grey value is 76.
    Set(rgb, Concat({InfoHeader(3, 1, 24), {100, 100, 100, 99, 99, 99, 0, 0, 255, 0, 0, 0}}));
    ASSERT_TRUE(rgb.Threshold(100, RGB(1, 2, 3)));
    // Dark pixels become black, not RGB(1, 2, 3): the colour argument has no effect on a 24-bit
    // picture.
    EXPECT_EQ(Rows(rgb), (std::vector<BYTE>{255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    CDibBitmap one;
    Set(one, WhiteFirst());
    ASSERT_TRUE(one.Threshold(128, static_cast<COLORREF>(-1)));
    EXPECT_EQ(EntryOf(one, 0), RGB(0, 0, 0));
    // A 1-bit picture ends up with the dark entry first and its pixel bits turned to match.
    EXPECT_EQ(Rows(one), (std::vector<BYTE>{0x0C, 0, 0, 0}));
}

TEST(DibBitmap, ConvertToMonochromeTakesTheBluePart)
{
    CDibBitmap eight;
    // Any blue at all makes a pixel white. Yellow has blue 0 and turns black, while the nearly
    // black entry 1 has blue 1 and turns white.
    Set(eight, Concat({InfoHeader(10, 1, 8, BI_RGB, 2), Table({RGB(255, 255, 0), RGB(0, 0, 1)}),
                       {0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0}}));
    ASSERT_TRUE(eight.ConvertToMonochrome());
    EXPECT_EQ(eight.GetBitCount(), 1);
    EXPECT_EQ(eight.GetColorCount(), 2);
    EXPECT_EQ(EntryOf(eight, 0), RGB(0, 0, 0));
    EXPECT_EQ(EntryOf(eight, 1), RGB(255, 255, 255));
    EXPECT_EQ(eight.GetHeader()->biSizeImage, 4u);
    // The indices 0, 1, 1, 0, 0, 0, 0, 0 pack to 0x60, highest bit first, and the last two, 0 and
    // 1, to 0x40. Two bytes then pad the row to 4.
    EXPECT_EQ(Rows(eight), (std::vector<BYTE>{0x60, 0x40, 0, 0}));

    CDibBitmap rgb;
    // The first pixel has blue 1 and sets the top bit; the second is yellow and leaves its bit
    // clear.
    Set(rgb, Concat({InfoHeader(2, 1, 24), {1, 0, 0, 0, 255, 255, 0, 0}}));
    ASSERT_TRUE(rgb.ConvertToMonochrome());
    EXPECT_EQ(Rows(rgb), (std::vector<BYTE>{0x80, 0, 0, 0}));

    CDibBitmap one;
    Set(one, WhiteFirst());
    ASSERT_TRUE(one.ConvertToMonochrome());
    EXPECT_EQ(EntryOf(one, 0), RGB(255, 255, 255));  // untouched
    CDibBitmap empty;
    EXPECT_FALSE(empty.ConvertToMonochrome());
}

TEST(DibBitmap, DrawSetsRowsOrStretchesThemWithItsColours)
{
    CDibBitmap bitmap;
    Set(bitmap, Concat({InfoHeader(2, 2, 8, BI_RGB, 2), Table({RGB(1, 2, 3), RGB(4, 5, 6)}), {0, 1, 0, 0, 1, 0, 0, 0}}));
    RecordingDC dc;
    // Without a rectangle the picture goes to the origin in its own size, through
    // SetDIBitsToDevice. A rectangle selects StretchDIBits, and each path must be used exactly
    // once.
    ASSERT_TRUE(bitmap.Draw(&dc, nullptr));
    const CRect stretched(5, 5, 25, 45);
    ASSERT_TRUE(bitmap.Draw(&dc, &stretched));
    const auto set = dc.CallsOf(RecordingDC::Op::SetDIBitsToDevice);
    const auto stretch = dc.CallsOf(RecordingDC::Op::StretchDIBits);
    ASSERT_EQ(set.size(), 1u);
    ASSERT_EQ(stretch.size(), 1u);
    EXPECT_EQ(set[0].dest, CRect(0, 0, 2, 2));
    EXPECT_EQ(stretch[0].dest, stretched);
    EXPECT_EQ(stretch[0].stretchMode, COLORONCOLOR);
    // The device gets a full table: 2 entries of colour, the rest black.
    ASSERT_EQ(stretch[0].dib.size(), 40u + 1024u + 8u);
    // Offset 44 is the blue byte of entry 1, which is 6. Offset 48 starts entry 2, beyond the
    // picture's own two colours.
    EXPECT_EQ(stretch[0].dib[40 + 4], 6);
    EXPECT_EQ(stretch[0].dib[40 + 8], 0);
    EXPECT_EQ(dc.SelectPalette(nullptr, FALSE), nullptr);  // the old palette is back

    CDibBitmap empty;
    EXPECT_FALSE(empty.Draw(&dc, nullptr));
    EXPECT_EQ(empty.GetLastError(), CDibBitmap::kErrorNoPicture);
}
