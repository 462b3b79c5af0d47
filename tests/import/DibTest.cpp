/*
 * Feeds small hand-built bitmaps to CDib and checks what it stores, refuses and gives back.
 * Pictures enter as an info block, a packed block, a blank 24-bit picture, a copy or clipboard
 * data, and are read back by pixel, by raw row bytes or whole through Packed. Two rules run
 * through the cases: rows are stored bottom first and padded to 4 bytes, and a refused call leaves
 * the picture already held as it was. Tests build their own pictures; the size limit is static, so
 * the test that changes it must put it back.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "import/Dib.h"
#include "platform/Clipboard.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"
#include "tests/PictureTestSupport.h"
#include "tests/import/DibTestSupport.h"

namespace {

// A picture of the header and the (2^bits entry) table, black.
void MakeFromInfo(CDib& dib, int width, int height, int bits, const std::vector<COLORREF>& colours = {})
{
    // Fields not assigned below, such as biCompression and biClrUsed, go to CreateFromInfo as the
    // allocation left them.
    BITMAPINFO* info = AllocBitmapInfo(DibTableEntries(bits));
    ASSERT_NE(info, nullptr);
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bits);
    const std::vector<BYTE> table = Table(colours);
    // The copy has no bound of its own, so `colours` may hold at most 2^bits entries. The guard
    // keeps the null pointer an empty vector may return out of memcpy.
    if (!table.empty()) std::memcpy(DibColors(info), table.data(), table.size());
    // A failed ASSERT leaves only this helper, so the calling test would go on with whatever `dib`
    // held before.
    ASSERT_TRUE(dib.CreateFromInfo(info));  // the picture owns the block now
}

std::vector<BYTE> Packed(const CDib& dib)
{
    std::vector<BYTE> out(dib.GetPackedDibSize());
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(dib.GetPackedDib(out.data(), out.size()));
    return out;
}

// A file whose every write fails, like a full disk.
class CFullFile : public CMemFile {
public:
    // The error arrives as an exception, so WriteBmpFile has to catch it to return FALSE.
    void Write(const void*, std::size_t) override { throw CFileException(CFileException::diskFull, 28, "full"); }
};

}  // namespace

TEST(Dib, ImageSizeIsStrideTimesHeight)
{
    struct Case {
        int width, height, bits, size;
    };
    // Rows round up to 4 bytes. 33 pixels at 1 bit need 5 bytes, stored as 8, and two rows make
    // 16; 3 pixels at 24 bits need 9, stored as 12, and two rows make 24.
    const Case cases[] = {
        {1, 1, 1, 4}, {33, 2, 1, 16}, {3, 2, 4, 8}, {5, 1, 8, 8}, {3, 2, 24, 24}, {1, 3, 16, 12}, {2, 1, 32, 8},
    };
    for (const Case& c : cases) {
        CDib dib;
        MakeFromInfo(dib, c.width, c.height, c.bits);
        EXPECT_EQ(dib.GetImageSize(), c.size) << c.width << "x" << c.height << "@" << c.bits;
        EXPECT_EQ(dib.GetInfoSize(), 40u + 4u * static_cast<unsigned>(DibTableEntries(c.bits)));
    }
}

TEST(Dib, Create24BitKeepsAPictureOfTheSameSizeWhateverItsDepth)
{
    CDib dib;
    MakeFromInfo(dib, 3, 2, 8);
    const BYTE* bits = dib.GetBits();
    // TRUE here means only that the size fits: the 8-bit picture and its buffer are kept, so a
    // caller that needs 24 bits must still look at the depth. Any change of size, as in the 4x2
    // call below, brings a new 24-bit picture.
    EXPECT_TRUE(dib.Create24Bit(3, 2));
    EXPECT_EQ(dib.GetBitCount(), 8);
    EXPECT_EQ(dib.GetBits(), bits);
    EXPECT_TRUE(dib.Create24Bit(4, 2));
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetWidth(), 4);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biPlanes, 1);
}

TEST(Dib, CreateFromInfoRefusesHeadersASectionCannotHaveAndKeepsThePicture)
{
    CDib dib;
    // This 24-bit picture of width 2 is what must survive every refusal below.
    MakeFromInfo(dib, 2, 2, 24);
    struct Case {
        const char* name;
        int width, height, bits;
        WORD planes;
        DWORD compression;
    };
    const Case cases[] = {
        {"no width", 0, 2, 8, 1, BI_RGB},       {"top-down", 2, -2, 8, 1, BI_RGB},
        {"two planes", 2, 2, 8, 2, BI_RGB},     {"3 bits", 2, 2, 3, 1, BI_RGB},
        {"run-length", 2, 2, 8, 1, BI_RLE8},    {"bit fields at 24", 2, 2, 24, 1, BI_BITFIELDS},
        {"JPEG rows", 2, 2, 24, 1, BI_JPEG},
    };
    for (const Case& c : cases) {
        // 256 entries are the most an indexed depth here needs, so one allocation serves all the
        // cases.
        BITMAPINFO* info = AllocBitmapInfo(256);
        info->bmiHeader.biSize = 40;
        info->bmiHeader.biWidth = c.width;
        info->bmiHeader.biHeight = c.height;
        info->bmiHeader.biPlanes = c.planes;
        info->bmiHeader.biBitCount = static_cast<WORD>(c.bits);
        info->bmiHeader.biCompression = c.compression;
        // Ownership passes only on success. Had a refused call kept or released the block, the
        // next line would free it twice.
        EXPECT_FALSE(dib.CreateFromInfo(info)) << c.name;
        FreeBitmapInfo(info);  // still the caller's
        EXPECT_EQ(dib.GetBitCount(), 24) << c.name;
        EXPECT_EQ(dib.GetWidth(), 2) << c.name;
    }
}

TEST(Dib, PixelColoursCountRowsFromTheTop)
{
    CDib dib;
    Make24Bit(dib, 2, 2, [](int x, int y) { return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), 0); });
    // The stored bytes of the top-left pixel are blue 10, green 20, red 30.
    BYTE* topLeft = dib.GetBits() + dib.GetStride();
    // With rows stored bottom first, the top row of a picture two high begins one stride into the
    // buffer.
    topLeft[0] = 10;
    topLeft[1] = 20;
    topLeft[2] = 30;
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(30, 20, 10));
    EXPECT_EQ(dib.GetPixelColor(1, 1), RGB(1, 1, 0));
    // A position outside the picture gives 0xFFFFFFFF. RGB leaves the high byte 0, so no real
    // colour can be mistaken for it.
    EXPECT_EQ(dib.GetPixelColor(2, 0), static_cast<COLORREF>(-1));
    EXPECT_EQ(dib.GetPixelColor(0, 2), static_cast<COLORREF>(-1));
    EXPECT_EQ(dib.GetPixelColor(-1, 0), static_cast<COLORREF>(-1));

    CDib palette;
    MakeFromInfo(palette, 2, 1, 8, {RGB(1, 2, 3), RGB(200, 100, 50)});
    // At 8 bits one byte is one pixel's table index, so this gives the second pixel entry 1 while
    // the first stays at entry 0.
    palette.GetBits()[1] = 1;
    EXPECT_EQ(palette.GetPixelColor(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(palette.GetPixelColor(1, 0), RGB(200, 100, 50));
    CDib four;
    MakeFromInfo(four, 2, 1, 4, {RGB(1, 2, 3)});
    // 4-bit pixels are not looked up, even at a valid position. Tests that check colours of such
    // pictures therefore call ConvertDepth first.
    EXPECT_EQ(four.GetPixelColor(0, 0), static_cast<COLORREF>(-1));
    CDib empty;
    EXPECT_EQ(empty.GetPixelColor(0, 0), static_cast<COLORREF>(-1));
}

TEST(Dib, PackedFormNeedsHeaderTableAndRows)
{
    CDib dib;
    Make24Bit(dib, 3, 2, [](int x, int y) { return RGB(static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 90), 7); });
    // 3 pixels take 9 bytes, padded to 12, so two rows and the header come to 64. There is no
    // table at 24 bits.
    const std::size_t need = 40 + 12 * 2;
    ASSERT_EQ(dib.GetPackedDibSize(), need);
    std::vector<BYTE> buffer(need);
    // The caller passes the room it has; one byte too few is refused rather than filled in part.
    EXPECT_FALSE(dib.GetPackedDib(buffer.data(), need - 1));
    EXPECT_FALSE(dib.GetPackedDib(nullptr, need));
    ASSERT_TRUE(dib.GetPackedDib(buffer.data(), need));
    EXPECT_EQ(0, std::memcmp(buffer.data(), dib.GetInfo(), 40));
    EXPECT_EQ(0, std::memcmp(buffer.data() + 40, dib.GetBits(), 24));

    CDib eight;
    MakeFromInfo(eight, 3, 2, 8);
    // biClrUsed is 0 here, which stands for the full table: 256 entries of 4 bytes, then two rows
    // of 3 pixels padded to 4.
    EXPECT_EQ(eight.GetPackedDibSize(), 40u + 1024u + 8u);
}

TEST(Dib, AShortColourTableIsReadAsDeclaredAndWrittenAsDeclared)
{
    // 8 bits per pixel but only 16 colours, as other programs put them on
    // the clipboard: the rows follow the 16th entry.
    std::vector<COLORREF> colours;
    // Red rises and blue falls with the index, so a wrong entry shows up as a wrong colour: entry
    // 3 is RGB(48, 0, 252).
    for (int i = 0; i < 16; ++i) colours.push_back(RGB(static_cast<BYTE>(i * 16), 0, static_cast<BYTE>(255 - i)));
    const std::vector<BYTE> rows = {3, 15, 0, 0, 7, 1, 0, 0};  // two rows of two pixels, padded
    const std::vector<BYTE> packed = Concat({InfoHeader(2, 2, 8, BI_RGB, 16), Table(colours), rows});
    CDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDib(packed.data(), packed.size()));
    EXPECT_EQ(dib.GetPixelColor(0, 1), colours[3]);  // bottom row is stored first
    EXPECT_EQ(dib.GetPixelColor(1, 1), colours[15]);
    EXPECT_EQ(dib.GetPixelColor(0, 0), colours[7]);
    // The count stays as declared while the table in memory still has room for all 256 indices, so
    // a pixel above 15 finds an entry.
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biClrUsed, 16u);
    // The entries the file does not have are black.
    EXPECT_EQ(DibColors(dib.GetInfo())[16].rgbBlue, 0);
    EXPECT_EQ(DibColors(dib.GetInfo())[255].rgbRed, 0);
    // The packed form holds exactly the 16 entries it declares.
    EXPECT_EQ(Packed(dib), packed);
}

TEST(Dib, ATableLongerThanTheDepthTakesOnlyWhatTheDepthUses)
{
    // 1 bit per pixel declaring 4 colours: two are taken, the rows follow all four.
    const std::vector<BYTE> rows = {0x80, 0, 0, 0};
    const std::vector<BYTE> packed = Concat(
        {InfoHeader(2, 1, 1, BI_RGB, 4), Table({RGB(9, 9, 9), RGB(250, 1, 1), RGB(1, 250, 1), RGB(1, 1, 250)}), rows});
    CDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDib(packed.data(), packed.size()));
    // The count goes back to 0, the full table of the depth, because two of the four declared
    // entries were dropped and 4 would no longer be true.
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biClrUsed, 0u);
    ASSERT_TRUE(dib.ConvertDepth(24));
    // The top bit is the leftmost pixel, so 0x80 reads as index 1, then 0. Had the rows been
    // sought right after two entries, the byte found would be 1, the blue of the third colour, and
    // both pixels would come out as entry 0.
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(250, 1, 1));
    EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(9, 9, 9));
}

TEST(Dib, PackedBlocksFromOutsideAreCheckedBeforeUse)
{
    // Enough for 2x2 at 8 bits: two rows of 2 bytes, padded to 4.
    const std::vector<BYTE> rows(8, 0);
    struct Case {
        const char* name;
        std::vector<BYTE> block;
    };
    // InfoHeader writes 40 bytes whatever size it declares, so the block is padded to the 64 it
    // claims. The refusal then comes from the header size itself, not from missing bytes.
    std::vector<BYTE> oddHeader = InfoHeader(2, 2, 24, BI_RGB, 0, 1, 64);
    oddHeader.resize(64, 0);
    // Left at 40 bytes, so the declared 4000 reaches far past the end of the block.
    std::vector<BYTE> tooLongHeader = InfoHeader(2, 2, 24, BI_RGB, 0, 1, 4000);
    std::vector<BYTE> cutHeader = InfoHeader(2, 2, 24);
    cutHeader.resize(30);
    // The parts not under test are filled in where it matters: "JPEG rows" still has the 16 bytes
    // that 2x2 at 24 bits needs, so only its compression can be the reason. Two cases aim at
    // overflow: 0xFFFFFFFF colours times 4 bytes wraps in 32 bits, and the largest picture would
    // take almost 2^64 bytes.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut short", cutHeader},
        {"64-byte header", Concat({oddHeader, std::vector<BYTE>(16, 0)})},
        {"header longer than the block", Concat({tooLongHeader, std::vector<BYTE>(16, 0)})},
        {"no planes", Concat({InfoHeader(2, 2, 24, BI_RGB, 0, 0), std::vector<BYTE>(16, 0)})},
        {"2 bits", Concat({InfoHeader(2, 2, 2), Table({0, 0, 0, 0}), rows})},
        {"0 bits", Concat({InfoHeader(2, 2, 0), rows})},
        {"JPEG rows", Concat({InfoHeader(2, 2, 24, BI_JPEG), std::vector<BYTE>(16, 0)})},
        {"PNG rows", Concat({InfoHeader(2, 2, 24, BI_PNG), std::vector<BYTE>(16, 0)})},
        {"alpha bit fields", Concat({InfoHeader(2, 2, 32, 6), std::vector<BYTE>(64, 0)})},
        {"RLE8 at 4 bits", Concat({InfoHeader(2, 2, 4, BI_RLE8), Table(std::vector<COLORREF>(16)), rows})},
        {"bit fields at 24 bits", Concat({InfoHeader(2, 2, 24, BI_BITFIELDS), std::vector<BYTE>(28, 0)})},
        {"bit fields without masks", InfoHeader(2, 2, 16, BI_BITFIELDS)},
        {"top-down run-length", Concat({InfoHeader(2, -2, 8, BI_RLE8), Table(std::vector<COLORREF>(256)), rows})},
        {"no width", Concat({InfoHeader(0, 2, 24), std::vector<BYTE>(16, 0)})},
        {"negative width", Concat({InfoHeader(-2, 2, 24), std::vector<BYTE>(16, 0)})},
        {"no height", Concat({InfoHeader(2, 0, 24), std::vector<BYTE>(16, 0)})},
        {"table past the block", Concat({InfoHeader(2, 2, 8, BI_RGB, 0xFFFFFFFFu), rows})},
        {"rows one byte short", Concat({InfoHeader(2, 2, 24), std::vector<BYTE>(15, 0)})},
        {"larger than any picture", Concat({InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 32), rows})},
    };
    for (const Case& c : cases) {
        // A new picture per case, so IsEmpty shows that a refusal leaves nothing half built.
        CDib dib;
        EXPECT_FALSE(dib.CreateFromPackedDib(c.block.data(), c.block.size())) << c.name;
        EXPECT_TRUE(dib.IsEmpty()) << c.name;
    }
    CDib dib;
    EXPECT_FALSE(dib.CreateFromPackedDib(nullptr, 100));
    // Exactly enough is enough.
    const std::vector<BYTE> exact = Concat({InfoHeader(2, 2, 24), std::vector<BYTE>(16, 0)});
    // 40 + 16 bytes. Together with the 15-byte case above this fixes the limit to the byte.
    EXPECT_TRUE(dib.CreateFromPackedDib(exact.data(), exact.size()));
}

TEST(Dib, PicturesAboveTheSizeLimitAreRefused)
{
    // The limit is shared by all pictures and the old value is restored on the last line. Keep to
    // EXPECT in this test: a failed ASSERT would return early and leave 64 in force for later
    // tests.
    const std::uint64_t old = CDib::SetSizeLimit(64);
    // 4 x 4 pixels of 4 bytes are exactly 64, so the limit itself is allowed, and the 40 header
    // bytes do not count towards it.
    const std::vector<BYTE> fits = Concat({InfoHeader(4, 4, 32), std::vector<BYTE>(64, 0)});
    const std::vector<BYTE> over = Concat({InfoHeader(4, 5, 32), std::vector<BYTE>(80, 0)});
    CDib dib;
    EXPECT_TRUE(dib.CreateFromPackedDib(fits.data(), fits.size()));
    EXPECT_FALSE(dib.CreateFromPackedDib(over.data(), over.size()));
    EXPECT_EQ(dib.GetHeight(), 4);
    // 10 pixels take 30 bytes, padded to 32, so ten rows need 320.
    EXPECT_FALSE(dib.Create24Bit(10, 10));
    CDib::SetSizeLimit(old);
}

TEST(Dib, TopDownRowsAreTurnedBottomUp)
{
    const std::vector<BYTE> rows = {1, 2, 3, 4, 5, 6, 0, 0,  // top row first
                                    7, 8, 9, 10, 11, 12, 0, 0};
    // The negative height marks the top row as first. CreateFromInfo refuses such a header, but a
    // packed block is accepted and its rows are reordered, after which the height is positive.
    const std::vector<BYTE> packed = Concat({InfoHeader(2, -2, 24), rows});
    CDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDib(packed.data(), packed.size()));
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(dib.GetPixelColor(1, 1), RGB(12, 11, 10));
    EXPECT_EQ(dib.GetBits()[0], 7);  // stored bottom row first
}

TEST(Dib, CoreHeadersAndBitFieldsAreRead)
{
    // 12-byte header, 3-byte colour entries.
    const std::vector<BYTE> core = CoreHeader(3, 1, 1);
    // Entries are blue, green, red with no fourth byte, so the row starts at 12 + 6. 0x40 sets the
    // second bit from the left: the pixels are 0, 1, 0.
    const std::vector<BYTE> coreBlock = Concat({core, {10, 20, 30, 40, 50, 60}, {0x40, 0, 0, 0}});
    CDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDib(coreBlock.data(), coreBlock.size()));
    // The old header is rewritten as a 40-byte one and its entries widened to 4 bytes, so later
    // code sees a single layout.
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biSize, 40u);
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(DibColors(dib.GetInfo())[1].rgbRed, 60);
    ASSERT_TRUE(dib.ConvertDepth(24));
    EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(60, 50, 40));
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(30, 20, 10));

    // 16 bits as 5-6-5 through masks after a 40-byte header: kept as they are.
    std::vector<BYTE> masks;
    // The masks go in the order red, green, blue and sit between header and rows, where a colour
    // table would be.
    Put<DWORD>(masks, 0xF800);
    Put<DWORD>(masks, 0x07E0);
    Put<DWORD>(masks, 0x001F);
    std::vector<BYTE> rows;
    Put<WORD>(rows, 0xF800);  // red
    Put<WORD>(rows, 0x07E0);  // green
    const std::vector<BYTE> fields = Concat({InfoHeader(2, 1, 16, BI_BITFIELDS), masks, rows});
    CDib f;
    ASSERT_TRUE(f.CreateFromPackedDib(fields.data(), fields.size()));
    EXPECT_EQ(f.GetInfo()->bmiHeader.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    // 40 + 12 + 4 bytes: the packed form must count the masks, or the row would be cut off.
    EXPECT_EQ(Packed(f).size(), fields.size());
    EXPECT_EQ(0, std::memcmp(Packed(f).data() + 40, masks.data(), 12));
    ASSERT_TRUE(f.ConvertDepth(24));
    // Fields are scaled to their full range: 31 of 31 gives 255, where a plain shift by 3 would
    // give 248. Green has 6 bits, and its 63 becomes 255 too.
    EXPECT_EQ(f.GetPixelColor(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(f.GetPixelColor(1, 0), RGB(0, 255, 0));

    // A 124-byte header carries its masks inside.
    std::vector<BYTE> v5 = InfoHeader(1, 1, 32, BI_BITFIELDS, 0, 1, 124);
    Put<DWORD>(v5, 0x0000FF00);  // red in the second byte
    Put<DWORD>(v5, 0x00FF0000);
    Put<DWORD>(v5, 0xFF000000);
    // The masks just added lie at offsets 40, 44 and 48, inside the declared 124 bytes. The pixel
    // follows the header directly; a reader that expected 12 more bytes of masks would run past
    // the block.
    v5.resize(124, 0);
    const std::vector<BYTE> v5Block = Concat({v5, {0, 11, 22, 33}});
    CDib g;
    ASSERT_TRUE(g.CreateFromPackedDib(v5Block.data(), v5Block.size()));
    ASSERT_TRUE(g.ConvertDepth(24));
    // Stored low byte first, 0, 11, 22, 33 gives red 11 from the second byte, green 22 and blue
    // 33.
    EXPECT_EQ(g.GetPixelColor(0, 0), RGB(11, 22, 33));
}

TEST(Dib, CopyIsExactAndNeedsASource)
{
    CDib source;
    MakeFromInfo(source, 3, 3, 4, {RGB(1, 2, 3), RGB(4, 5, 6)});
    // The high half of the byte is the left pixel, so the top-level comparison covers rows that
    // are not all zero.
    source.GetBits()[0] = 0x10;
    CDib copy;
    ASSERT_TRUE(copy.Copy(source));
    EXPECT_EQ(Packed(copy), Packed(source));
    // The copy has its own buffer, so changing or destroying one picture leaves the other alone.
    EXPECT_NE(copy.GetBits(), source.GetBits());
    CDib empty;
    // An empty source is refused before the target is touched; the 4-bit copy is still there.
    EXPECT_FALSE(copy.Copy(empty));
    EXPECT_EQ(copy.GetBitCount(), 4);
}

TEST(Dib, ConvertDepthKeepsColours)
{
    // 1 and 4 bits widened to 8 keep their table and indices.
    CDib one;
    MakeFromInfo(one, 9, 1, 1, {RGB(10, 20, 30), RGB(200, 210, 220)});
    // Nine pixels spill into a second byte: 0x81 sets pixels 0 and 7, and 0x80 sets pixel 8, so
    // the step between bytes is covered.
    one.GetBits()[0] = 0x81;
    one.GetBits()[1] = 0x80;
    ASSERT_TRUE(one.ConvertDepth(8));
    EXPECT_EQ(one.GetBitCount(), 8);
    EXPECT_EQ(one.GetInfo()->bmiHeader.biClrUsed, 0u);
    EXPECT_EQ(one.GetBits()[0], 1);
    EXPECT_EQ(one.GetBits()[1], 0);
    EXPECT_EQ(one.GetBits()[7], 1);
    EXPECT_EQ(one.GetBits()[8], 1);
    EXPECT_EQ(one.GetPixelColor(0, 0), RGB(200, 210, 220));
    EXPECT_EQ(one.GetPixelColor(1, 0), RGB(10, 20, 30));

    CDib four;
    MakeFromInfo(four, 3, 1, 4, {RGB(0, 0, 0), RGB(1, 1, 1), RGB(90, 80, 70)});
    // Two pixels per byte, left one in the high half: indices 2 and 1, then 2 with the low half
    // unused.
    four.GetBits()[0] = 0x21;
    four.GetBits()[1] = 0x20;
    ASSERT_TRUE(four.ConvertDepth(24));
    EXPECT_EQ(four.GetPixelColor(0, 0), RGB(90, 80, 70));
    EXPECT_EQ(four.GetPixelColor(1, 0), RGB(1, 1, 1));
    EXPECT_EQ(four.GetPixelColor(2, 0), RGB(90, 80, 70));

    // Deeper pictures reduced to 8 bits take the nearest of a fixed table.
    CDib deep;
    // Red, white and black come back unchanged, so exact comparison works here. Other colours may
    // shift to a neighbour in the table.
    Make24Bit(deep, 3, 1, [](int x, int) { return x == 0 ? RGB(255, 0, 0) : (x == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0)); });
    ASSERT_TRUE(deep.ConvertDepth(8));
    EXPECT_EQ(deep.GetPixelColor(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(deep.GetPixelColor(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(deep.GetPixelColor(2, 0), RGB(0, 0, 0));

    // 5-5-5 pixels at full scale become 255.
    std::vector<BYTE> rows;
    // Without masks, 16-bit pixels hold 5 bits each of red, green and blue from bit 14 down.
    // 0x7C00 is red 31, and 0x001F below is blue 31.
    Put<WORD>(rows, 0x7C00);
    Put<WORD>(rows, 0x001F);
    const std::vector<BYTE> sixteen = Concat({InfoHeader(2, 1, 16), rows});
    CDib s;
    ASSERT_TRUE(s.CreateFromPackedDib(sixteen.data(), sixteen.size()));
    ASSERT_TRUE(s.ConvertDepth(24));
    EXPECT_EQ(s.GetPixelColor(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.GetPixelColor(1, 0), RGB(0, 0, 255));

    // Other depths are refused and the picture stays.
    EXPECT_FALSE(s.ConvertDepth(16));
    EXPECT_FALSE(s.ConvertDepth(4));
    EXPECT_EQ(s.GetBitCount(), 24);
    CDib empty;
    EXPECT_FALSE(empty.ConvertDepth(24));
}

TEST(Dib, DrawStretchesTheWholePictureIntoTheRectangle)
{
    CDib dib;
    Make24Bit(dib, 4, 2, [](int, int) { return RGB(1, 2, 3); });
    RecordingDC dc;
    // The mode is set before drawing and recorded with the call, which shows that Draw leaves the
    // caller's choice in force.
    dc.SetStretchBltMode(HALFTONE);
    const CRect target(10, 20, 50, 40);
    ASSERT_TRUE(dib.Draw(&dc, &target));
    // Without a rectangle the picture is drawn at the origin in its own size, 4x2.
    ASSERT_TRUE(dib.Draw(&dc, nullptr));
    const auto calls = dc.CallsOf(RecordingDC::Op::StretchDIBits);
    // ASSERT, because the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].dest, target);
    EXPECT_EQ(calls[0].source, CRect(0, 0, 4, 2));
    EXPECT_EQ(calls[0].stretchMode, HALFTONE);
    EXPECT_EQ(calls[0].blitRop, static_cast<DWORD>(SRCCOPY));
    EXPECT_EQ(calls[0].dib, Packed(dib));
    EXPECT_EQ(calls[1].dest, CRect(0, 0, 4, 2));

    // Makes the device report failure, which Draw must hand on to its caller.
    dc.result = FALSE;
    EXPECT_FALSE(dib.Draw(&dc, &target));
    CDib empty;
    RecordingDC other;
    EXPECT_FALSE(empty.Draw(&other, &target));
    // An empty picture is turned down before the device is used at all.
    EXPECT_TRUE(other.calls.empty());
}

TEST(Dib, PasteTakesTheClipboardsBitmap)
{
    CDib source;
    Make24Bit(source, 2, 3, [](int x, int y) { return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), 99); });
    MemoryClipboard clipboard;
    // The clipboard format is the packed form: header, table and rows, without a file header.
    clipboard.formats[CF_DIB] = Packed(source);
    CDib dib;
    ASSERT_TRUE(dib.PasteFromClipboard(&clipboard));
    // The clipboard must be closed again after success and, as checked further down, after bad
    // data. One left open would keep others from using it.
    EXPECT_FALSE(clipboard.IsOpen());
    EXPECT_EQ(Packed(dib), Packed(source));

    // Stands for a clipboard that cannot be opened because someone else has it.
    clipboard.busy = true;
    CDib busy;
    EXPECT_FALSE(busy.PasteFromClipboard(&clipboard));
    clipboard.busy = false;

    // Three bytes cannot hold even the header's size field.
    clipboard.formats[CF_DIB] = {1, 2, 3};
    EXPECT_FALSE(dib.PasteFromClipboard(&clipboard));
    EXPECT_FALSE(clipboard.IsOpen());
    EXPECT_EQ(dib.GetHeight(), 3);  // the picture held stays

    clipboard.formats.clear();
    // Text alone offers no bitmap to take.
    clipboard.formats[CF_TEXT] = {'a'};
    EXPECT_FALSE(dib.PasteFromClipboard(&clipboard));
    EXPECT_FALSE(dib.PasteFromClipboard(nullptr));
}

TEST(Dib, BitmapFilesHaveTheFileHeaderTableAndRows)
{
    CDib dib;
    MakeFromInfo(dib, 3, 2, 8, {RGB(1, 2, 3)});
    CMemFile file;
    ASSERT_TRUE(dib.WriteBmpFile(file));
    const std::vector<BYTE>& bytes = file.Data();
    std::vector<BYTE> header = {'B', 'M'};
    // The file header is 14 bytes and the info header 40, hence 54. With the 1024-byte table and 8
    // bytes of rows the file is 1086 bytes long, and the rows start at 1078.
    Put<DWORD>(header, 54 + 1024 + 8);
    Put<DWORD>(header, 0);
    Put<DWORD>(header, 54 + 1024);
    ASSERT_EQ(bytes.size(), 54u + 1024u + 8u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 14), header);
    // Header and table are adjacent in memory and are written as they stand, so one comparison
    // covers both.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 14, dib.GetInfo(), 40 + 1024));

    CDib rgb;
    Make24Bit(rgb, 1, 1, [](int, int) { return RGB(7, 8, 9); });
    CMemFile file24;
    ASSERT_TRUE(rgb.WriteBmpFile(file24));
    std::vector<BYTE> header24 = {'B', 'M'};
    Put<DWORD>(header24, 54 + 4);
    Put<DWORD>(header24, 0);
    Put<DWORD>(header24, 54);
    EXPECT_EQ(std::vector<BYTE>(file24.Data().begin(), file24.Data().begin() + 14), header24);
    // Blue, green, red, then one zero to pad the 3-byte row to 4.
    EXPECT_EQ(std::vector<BYTE>(file24.Data().begin() + 54, file24.Data().end()), (std::vector<BYTE>{9, 8, 7, 0}));

    // A header that declares 16 colours is followed by those 16 and the rows.
    std::vector<COLORREF> colours;
    for (int i = 0; i < 16; ++i) colours.push_back(RGB(static_cast<BYTE>(i), 0, 0));
    const std::vector<BYTE> packed = Concat({InfoHeader(2, 2, 8, BI_RGB, 16), Table(colours), {3, 15, 0, 0, 7, 1, 0, 0}});
    CDib sixteen;
    ASSERT_TRUE(sixteen.CreateFromPackedDib(packed.data(), packed.size()));
    CMemFile file16;
    ASSERT_TRUE(sixteen.WriteBmpFile(file16));
    std::vector<BYTE> header16 = {'B', 'M'};
    // Both the length and the row offset must count the 16 declared entries, 64 bytes, not 256.
    // Otherwise a reader would look for the rows at 1078 in a file of 126 bytes.
    Put<DWORD>(header16, 54 + 64 + 8);
    Put<DWORD>(header16, 0);
    Put<DWORD>(header16, 54 + 64);
    EXPECT_EQ(std::vector<BYTE>(file16.Data().begin(), file16.Data().begin() + 14), header16);
    // Past the 14-byte file header the file is the packed block byte for byte.
    EXPECT_EQ(std::vector<BYTE>(file16.Data().begin() + 14, file16.Data().end()), packed);
}

TEST(Dib, AFailedBitmapWriteIsReported)
{
    CDib dib;
    Make24Bit(dib, 2, 2, [](int, int) { return RGB(1, 1, 1); });
    CFullFile full;
    // The exception from Write must not leave WriteBmpFile; the caller sees only FALSE.
    EXPECT_FALSE(dib.WriteBmpFile(full));
    CStdFile device;
    // On Linux this device opens normally and fails writes as a full disk does; where it is
    // absent, the check is skipped. If the stream buffers, these 70 bytes reach the device only on
    // a flush, so the result has to include that flush.
    if (device.Open("/dev/full", CFile::modeWrite)) {
        EXPECT_FALSE(dib.WriteBmpFile(device));
    }
    CDib empty;
    CMemFile file;
    // With no picture held there is nothing to write, and this is reported as a failure, not as an
    // empty file.
    EXPECT_FALSE(empty.WriteBmpFile(file));
}
