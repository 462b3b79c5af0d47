/*
 * Writes small bitmap files to a temporary folder, loads them with CDib and compares the pixels as
 * plain colours, top row first. Well-formed files cover the depths, header kinds, row orders and
 * run-length codes, while broken ones must be refused without losing the picture already loaded.
 * Since pictures are compared after conversion to 24 bits, one set of expected colours serves
 * whatever depth the file had. The last test goes the other way, writing pictures out and
 * comparing their packed blocks after reading them back.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/Dib.h"
#include "tests/PictureTestSupport.h"
#include "tests/import/DibTestSupport.h"

namespace {

// The picture's pixels as rows of colours, top row first (any depth).
std::vector<std::vector<COLORREF>> Pixels(const CDib& dib)
{
    // Works on a copy, because converting the depth would change the picture under test. The
    // checks are EXPECT and not ASSERT since this function returns a value.
    CDib copy;
    EXPECT_TRUE(copy.Copy(dib));
    EXPECT_TRUE(copy.ConvertDepth(24));
    std::vector<std::vector<COLORREF>> rows(static_cast<std::size_t>(copy.GetHeight()));
    for (int y = 0; y < copy.GetHeight(); ++y)
        for (int x = 0; x < copy.GetWidth(); ++x) rows[y].push_back(copy.GetPixelColor(x, y));
    return rows;
}

std::vector<COLORREF> Greys(int count)
{
    std::vector<COLORREF> out;
    for (int i = 0; i < count; ++i) {
        // Spreads the greys evenly from 0 to 255: of 16, number 5 is 5 * 255 / 15 = 85. The count
        // must be at least 2, or this divides by zero.
        const auto v = static_cast<BYTE>(i * 255 / (count - 1));
        out.push_back(RGB(v, v, v));
    }
    return out;
}

class DibBmp : public ::testing::Test {
protected:
    // Loads a bitmap file made of the packed block; rows at pixelOffset.
    bool Load(CDib& dib, const std::vector<BYTE>& packed, std::size_t pixelOffset)
    {
        // The same file name is used again on each call, so a later load overwrites the earlier
        // file.
        const std::string path = folder.File("picture.bmp");
        WriteBytes(path, BmpFile(packed, static_cast<DWORD>(pixelOffset)));
        return dib.LoadBmpFile(path) != 0;
    }

    // The test framework builds a new fixture object for each test, so tests do not share this
    // member.
    CTempFolder folder{"bmp"};
};

}  // namespace

TEST_F(DibBmp, EveryDepthIsRead)
{
    const COLORREF k = RGB(0, 0, 0), w = RGB(255, 255, 255);
    struct Case {
        const char* name;
        std::vector<BYTE> packed;
        std::size_t offset;
        std::vector<std::vector<COLORREF>> expected;
    };
    std::vector<BYTE> rows16;
    // Plain 16-bit pixels have 5 bits for each colour, so 0x7FFF is white. Two of them fill 4
    // bytes and need no padding.
    Put<WORD>(rows16, 0x7FFF);
    Put<WORD>(rows16, 0x0000);
    // Blue, green, red and an unused byte for each pixel.
    std::vector<BYTE> rows32 = {30, 20, 10, 0, 3, 2, 1, 0};
    // Offsets count from the start of the packed block, so 48 is the 40-byte header plus two
    // entries. Rows in the files run from the bottom up, whereas the expected rows start at the
    // top: in the 1-bit case 0xA0 is the lower row, 101, and 0x40 the upper, 010.
    const std::vector<Case> cases = {
        {"1 bit", Concat({InfoHeader(3, 2, 1), Table({k, w}), {0xA0, 0, 0, 0, 0x40, 0, 0, 0}}), 48,
         {{k, w, k}, {w, k, w}}},
        {"4 bits", Concat({InfoHeader(3, 1, 4), Table(Greys(16)), {0x0F, 0x50, 0, 0}}), 40 + 64,
         {{k, w, RGB(85, 85, 85)}}},
        {"8 bits", Concat({InfoHeader(2, 1, 8), Table(Greys(256)), {200, 7, 0, 0}}), 40 + 1024,
         {{RGB(200, 200, 200), RGB(7, 7, 7)}}},
        {"16 bits", Concat({InfoHeader(2, 1, 16), rows16}), 40, {{w, k}}},
        {"24 bits", Concat({InfoHeader(1, 2, 24), {1, 2, 3, 0, 4, 5, 6, 0}}), 40, {{RGB(6, 5, 4)}, {RGB(3, 2, 1)}}},
        {"32 bits", Concat({InfoHeader(2, 1, 32), rows32}), 40, {{RGB(10, 20, 30), RGB(1, 2, 3)}}},
    };
    for (const Case& c : cases) {
        CDib dib;
        ASSERT_TRUE(Load(dib, c.packed, c.offset)) << c.name;
        EXPECT_EQ(Pixels(dib), c.expected) << c.name;
        // A positive height equal to the number of rows means that the loaded picture is kept
        // bottom row first.
        EXPECT_EQ(dib.GetInfo()->bmiHeader.biHeight, static_cast<LONG>(c.expected.size())) << c.name;
    }
}

TEST_F(DibBmp, RunLengthRowsAreExpanded)
{
    // RLE8, 4 x 2: bottom row one pixel of 1 then 1, 2 and 3 as they are
    // (padded to a word); top row moved one to the right, then one pixel of 3.
    const std::vector<BYTE> rle8 = {1, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 3, 0, 1};
    const std::vector<COLORREF> colours = {RGB(0, 0, 0), RGB(10, 10, 10), RGB(20, 20, 20), RGB(30, 30, 30)};
    std::vector<COLORREF> table8 = colours;
    table8.resize(256, 0);
    std::vector<BYTE> header8 = InfoHeader(4, 2, 8, BI_RLE8, 4);
    CDib dib;
    ASSERT_TRUE(Load(dib, Concat({header8, Table(colours), rle8}), 40 + 16));
    // The rows are expanded while loading, so the header must no longer claim to be compressed.
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(Pixels(dib), (std::vector<std::vector<COLORREF>>{{colours[0], colours[3], colours[0], colours[0]},
                                                               {colours[1], colours[1], colours[2], colours[3]}}));

    // RLE4: a run alternates its two pixels; 3 pixels as they are pad to a word.
    const std::vector<BYTE> rle4 = {4, 0x12, 0, 3, 0x31, 0x20, 0, 1};
    CDib four;
    ASSERT_TRUE(Load(four, Concat({InfoHeader(7, 1, 4, BI_RLE4, 4), Table(colours), rle4}), 40 + 16));
    EXPECT_EQ(Pixels(four), (std::vector<std::vector<COLORREF>>{
                                {colours[1], colours[2], colours[1], colours[2], colours[3], colours[1], colours[2]}}));
}

TEST_F(DibBmp, RunsOutsideThePictureWriteNothing)
{
    // Runs longer than the row, moves past the top, and a stream that just
    // stops: the picture is read and nothing is written outside it.
    const std::vector<BYTE> rle = {255, 1, 0, 2, 200, 200, 9, 2, 0, 0, 5};
    CDib dib;
    ASSERT_TRUE(Load(dib, Concat({InfoHeader(3, 2, 8, BI_RLE8, 3), Table({0, RGB(1, 1, 1), RGB(2, 2, 2)}), rle}),
                     40 + 12));
    EXPECT_EQ(Pixels(dib), (std::vector<std::vector<COLORREF>>{{0, 0, 0}, {RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1)}}));
}

TEST_F(DibBmp, TopDownOldAndVersionFourFilesAreRead)
{
    CDib top;
    // A negative height means that the file's first row is the top one, so the colours are
    // expected in file order.
    ASSERT_TRUE(Load(top, Concat({InfoHeader(1, -2, 24), {1, 2, 3, 0, 4, 5, 6, 0}}), 40));
    EXPECT_EQ(Pixels(top), (std::vector<std::vector<COLORREF>>{{RGB(3, 2, 1)}, {RGB(6, 5, 4)}}));

    const std::vector<BYTE> core = CoreHeader(2, 1, 8);
    std::vector<BYTE> coreTable;
    // Old tables have three bytes per entry with blue first, so entry i is a pure blue of strength
    // i and the table takes 768 bytes.
    for (int i = 0; i < 256; ++i) coreTable.insert(coreTable.end(), {static_cast<BYTE>(i), 0, 0});
    CDib old;
    ASSERT_TRUE(Load(old, Concat({core, coreTable, {5, 250, 0, 0}}), 12 + 768));
    EXPECT_EQ(Pixels(old), (std::vector<std::vector<COLORREF>>{{RGB(0, 0, 5), RGB(0, 0, 250)}}));

    std::vector<BYTE> v4 = InfoHeader(2, 1, 16, BI_BITFIELDS, 0, 1, 108);
    // The masks follow the first 40 bytes and so lie inside the 108-byte header; the rest is
    // filled with zeros and the rows start at 108.
    Put<DWORD>(v4, 0xF800);
    Put<DWORD>(v4, 0x07E0);
    Put<DWORD>(v4, 0x001F);
    v4.resize(108, 0);
    std::vector<BYTE> rows;
    Put<WORD>(rows, 0x001F);
    Put<WORD>(rows, 0x07E0);
    CDib fields;
    ASSERT_TRUE(Load(fields, Concat({v4, rows}), 108));
    EXPECT_EQ(fields.GetInfo()->bmiHeader.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    // The masks give blue 5 bits and green 6, and a full field must come out as 255 in both cases.
    EXPECT_EQ(Pixels(fields), (std::vector<std::vector<COLORREF>>{{RGB(0, 0, 255), RGB(0, 255, 0)}}));
}

TEST_F(DibBmp, OtherFilesAreRefused)
{
    const std::vector<BYTE> good = Concat({InfoHeader(1, 1, 24), {1, 2, 3, 0}});
    CDib dib;
    // This picture has to survive the failed loads that follow on the same object.
    ASSERT_TRUE(Load(dib, good, 40));

    std::vector<BYTE> notBm = BmpFile(good, 40);
    notBm[0] = 'X';
    const std::string path = folder.File("other.bmp");
    WriteBytes(path, notBm);
    EXPECT_FALSE(dib.LoadBmpFile(path));
    std::vector<BYTE> cut = BmpFile(good, 40);
    // The byte removed is only row padding, yet the file must still be refused as too short.
    cut.pop_back();
    WriteBytes(path, cut);
    EXPECT_FALSE(dib.LoadBmpFile(path));
    // The header now places the rows far beyond the end of the file.
    std::vector<BYTE> farRows = BmpFile(good, 4000);
    WriteBytes(path, farRows);
    EXPECT_FALSE(dib.LoadBmpFile(path));
    EXPECT_FALSE(Load(dib, Concat({InfoHeader(1, 1, 24, BI_JPEG), {1, 2, 3, 0}}), 40));
    // Two bits per pixel is refused even though the table of four entries and the offset of 56
    // agree with it.
    EXPECT_FALSE(Load(dib, Concat({InfoHeader(1, 1, 2), Table({0, 0, 0, 0}), {0, 0, 0, 0}}), 56));
    EXPECT_FALSE(dib.LoadBmpFile(folder.File("missing.bmp")));
    WriteBytes(path, {});
    EXPECT_FALSE(dib.LoadBmpFile(path));
    // The picture read first is still there.
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(3, 2, 1));
}

TEST_F(DibBmp, WrittenFilesReadBackTheSame)
{
    // Widths 9, 5, 3 and 2 all leave part of a row unused, so a mistake in the row length would
    // show.
    const std::vector<std::vector<BYTE>> blocks = {
        Concat({InfoHeader(9, 2, 1), Table({RGB(1, 2, 3), RGB(4, 5, 6)}), std::vector<BYTE>(8, 0x5A)}),
        Concat({InfoHeader(5, 3, 4), Table(Greys(16)), std::vector<BYTE>(12, 0x3C)}),
        Concat({InfoHeader(3, 2, 8), Table(Greys(256)), {1, 2, 3, 0, 4, 5, 6, 0}}),
        Concat({InfoHeader(2, 2, 24), {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}}),
    };
    for (const auto& block : blocks) {
        CDib dib;
        ASSERT_TRUE(dib.CreateFromPackedDib(block.data(), block.size()));
        const std::string path = folder.File("round.bmp");
        ASSERT_TRUE(WriteBmpFile(dib, path));
        CDib back;
        ASSERT_TRUE(back.LoadBmpFile(path));
        // Comparing whole packed blocks covers the header, table and rows together, and a
        // difference in size fails as well.
        std::vector<BYTE> a(dib.GetPackedDibSize()), b(back.GetPackedDibSize());
        dib.GetPackedDib(a.data(), a.size());
        back.GetPackedDib(b.data(), b.size());
        EXPECT_EQ(a, b);
    }
}
