/*
 * Checks how a CDib picture is stored in a CArchive and loaded again, first at the level of
 * run-length packets and then as whole records. A record holds a form number, the length of the
 * header and table, and that block itself. Form 1 goes on with width, height, plane count and
 * packed pixels, while form 0 puts a byte count and plain rows before those three numbers. Round
 * trips compare packed blocks, and handmade streams pin the exact bytes. A damaged record must
 * throw and leave the target picture as it was.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "import/Dib.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "tests/ArchiveTestUtil.h"
#include "tests/PictureTestSupport.h"
#include "tests/import/DibTestSupport.h"

namespace {

std::vector<BYTE> Encode(const std::vector<BYTE>& data)
{
    std::vector<BYTE> out;
    RleEncode(data.data(), data.size(), out);
    return out;
}

// A control of 0 or more announces that many plus one bytes as they are; a negative one repeats
// the next byte one more time than its size. C(2) precedes three bytes, and C(-3), stored as 0xFD,
// means four copies.
BYTE C(int control) { return static_cast<BYTE>(static_cast<signed char>(control)); }

std::vector<BYTE> PackedOf(const CDib& dib)
{
    std::vector<BYTE> out(dib.GetPackedDibSize());
    dib.GetPackedDib(out.data(), out.size());
    return out;
}

}  // namespace

TEST(DibArchive, RunLengthPackets)
{
    struct Case {
        const char* name;
        std::vector<BYTE> data;
        std::vector<BYTE> coded;
    };
    // One packet holds at most 128 bytes, so 130 different values need a second packet for 128 and
    // 129.
    std::vector<BYTE> literal130(130);
    for (int i = 0; i < 130; ++i) literal130[i] = static_cast<BYTE>(i);
    // 128 bytes as they are, then the last two.
    std::vector<BYTE> literalCoded = Concat({{C(127)}, std::vector<BYTE>(literal130.begin(), literal130.begin() + 128),
                                             {C(1), 128, 129}});
    // These pin the encoder's choices as well as its format. A pair becomes a run even between
    // single bytes, so {1, 2, 2, 3} grows to six bytes. A single byte left over after a full run
    // of 128 is written as a literal, C(0), not as a run.
    const std::vector<Case> cases = {
        {"one byte", {7}, {C(0), 7}},
        {"four equal bytes", {5, 5, 5, 5}, {C(-3), 5}},
        {"130 equal bytes", std::vector<BYTE>(130, 9), {C(-127), 9, C(-1), 9}},
        {"three different bytes", {1, 2, 3}, {C(2), 1, 2, 3}},
        {"a pair inside", {1, 2, 2, 3}, {C(0), 1, C(-1), 2, C(0), 3}},
        {"a pair at the end", {1, 2, 2}, {C(0), 1, C(-1), 2}},
        {"129 equal bytes", std::vector<BYTE>(129, 4), {C(-127), 4, C(0), 4}},
        {"130 different bytes", literal130, literalCoded},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.data), c.coded) << c.name;
        // With no coded bytes there is no packet to read back.
        if (c.data.empty()) continue;
        std::vector<BYTE> back(c.data.size());
        LoadWith(c.coded, [&](CArchive& ar) { EXPECT_TRUE(RleDecode(ar, back.data(), back.size())); });
        EXPECT_EQ(back, c.data) << c.name;
    }
}

TEST(DibArchive, RunsThatDoNotFitAreRefused)
{
    struct Case {
        const char* name;
        std::vector<BYTE> coded;
        std::size_t size;
    };
    // The first two packets ask for six bytes where four fit, and four where three fit. Both must
    // be refused rather than shortened.
    const std::vector<Case> cases = {
        {"run longer than the room", {C(-5), 1}, 4},
        {"literal longer than the room", {C(3), 1, 2, 3, 4}, 3},
        {"the unused control byte", {C(-128), 1}, 4},
    };
    for (const Case& c : cases) {
        // Eight guard bytes follow the room that the decoder is told about, so an overrun shows up
        // as a changed 0xEE.
        std::vector<BYTE> out(c.size + 8, 0xEE);
        LoadWith(c.coded, [&](CArchive& ar) { EXPECT_FALSE(RleDecode(ar, out.data(), c.size)) << c.name; });
        // Nothing is written past the expected bytes.
        for (std::size_t i = c.size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.name;
    }
    std::vector<BYTE> out(4);
    // The packet promises two bytes but the stream holds one. Running out of data throws from the
    // archive, unlike a packet that does not fit, which returns false.
    LoadWith({C(1), 7}, [&](CArchive& ar) {
        EXPECT_THROW(RleDecode(ar, out.data(), out.size()), CArchiveException);
    });
}

TEST(DibArchive, PicturesRoundTripAtEveryDepth)
{
    std::vector<std::vector<BYTE>> blocks;
    blocks.push_back(Concat({InfoHeader(9, 3, 1), Table({RGB(1, 2, 3), RGB(250, 240, 230)}),
                             {0xAA, 0x80, 0, 0, 0xFF, 0, 0, 0, 0x0F, 0x00, 0, 0}}));
    blocks.push_back(Concat({InfoHeader(5, 2, 4, BI_RGB, 16), Table(std::vector<COLORREF>(16, RGB(9, 8, 7))),
                             {0x12, 0x34, 0x50, 0, 0xFE, 0xDC, 0xB0, 0}}));
    // Three 8-bit pixels pad to a row of 4 bytes. The padding bytes at 3, 7 and 11 are not zero
    // here.
    std::vector<BYTE> eightRows(4 * 3);
    for (std::size_t i = 0; i < eightRows.size(); ++i) eightRows[i] = static_cast<BYTE>(i % 5 == 0 ? 7 : i);
    blocks.push_back(Concat({InfoHeader(3, 3, 8), Table(std::vector<COLORREF>(256, RGB(1, 1, 1))), eightRows}));
    std::vector<BYTE> rgbRows;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) rgbRows.insert(rgbRows.end(), {static_cast<BYTE>(x), static_cast<BYTE>(y), 200});
        // Three pixels take 9 bytes, so 3 zero bytes bring the row to 12.
        rgbRows.insert(rgbRows.end(), 3, 0);
    }
    blocks.push_back(Concat({InfoHeader(3, 3, 24), rgbRows}));
    // With BI_BITFIELDS the three masks stand between the header and the rows, where a colour
    // table would otherwise be.
    std::vector<BYTE> masks;
    Put<DWORD>(masks, 0xF800);
    Put<DWORD>(masks, 0x07E0);
    Put<DWORD>(masks, 0x001F);
    blocks.push_back(Concat({InfoHeader(2, 1, 16, BI_BITFIELDS), masks, {0x00, 0xF8, 0x1F, 0x00}}));

    for (const auto& block : blocks) {
        CDib dib;
        ASSERT_TRUE(dib.CreateFromPackedDib(block.data(), block.size()));
        const std::vector<BYTE> stored = StoreRecord(dib);
        CDib back;
        LoadRecord(back, stored);
        EXPECT_EQ(PackedOf(back), PackedOf(dib)) << dib.GetBitCount() << " bits";
        // The planes field: 3 for 24 bits, 1 otherwise.
        std::int32_t planes = 0;
        // Skips the form and info length (8 bytes), the info block, then width and height (8
        // more).
        std::memcpy(&planes, stored.data() + 8 + dib.GetInfoSize() + 8, 4);
        EXPECT_EQ(planes, dib.GetBitCount() == 24 ? 3 : 1);
    }
}

TEST(DibArchive, TheTwentyFourBitFormStoresRedGreenBluePlanes)
{
    CDib dib;
    Make24Bit(dib, 2, 1, [](int x, int) { return x == 0 ? RGB(1, 2, 3) : RGB(4, 5, 6); });
    const std::vector<BYTE> stored = StoreRecord(dib);
    std::vector<BYTE> expected;
    Put<std::int32_t>(expected, 1);
    // A 24-bit picture has no table, so the info block is just the 40-byte header.
    Put<std::int32_t>(expected, 40);
    expected.insert(expected.end(), reinterpret_cast<const BYTE*>(dib.GetInfo()),
                    reinterpret_cast<const BYTE*>(dib.GetInfo()) + 40);
    Put<std::int32_t>(expected, 2);
    Put<std::int32_t>(expected, 1);
    Put<std::int32_t>(expected, 3);
    // The pixels (1, 2, 3) and (4, 5, 6) are split into red 1, 4, green 2, 5 and blue 3, 6, each
    // packed on its own. The row's two padding bytes are not stored.
    expected.insert(expected.end(), {C(1), 1, 4, C(1), 2, 5, C(1), 3, 6});
    EXPECT_EQ(stored, expected);
}

TEST(DibArchive, TheRawFormIsRead)
{
    const std::vector<BYTE> info = Concat({InfoHeader(2, 2, 8), Table(std::vector<COLORREF>(256, RGB(3, 3, 3)))});
    std::vector<BYTE> stream;
    Put<std::int32_t>(stream, 0);
    Put<std::int32_t>(stream, static_cast<std::int32_t>(info.size()));
    stream.insert(stream.end(), info.begin(), info.end());
    // The byte count covers padded rows: 4 bytes for each of the 2 rows.
    Put<std::int32_t>(stream, 8);
    stream.insert(stream.end(), {1, 2, 0, 0, 3, 4, 0, 0});
    Put<std::int32_t>(stream, 2);
    Put<std::int32_t>(stream, 2);
    Put<std::int32_t>(stream, 1);
    CDib dib;
    LoadRecord(dib, stream);
    ASSERT_FALSE(dib.IsEmpty());
    // Byte 4 starts the second stored row, so a 3 there shows that the padding was kept in place.
    EXPECT_EQ(dib.GetBits()[4], 3);
    EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(3, 3, 3));
}

TEST(DibArchive, DamagedFormsAreRefusedAndThePictureKept)
{
    CDib source;
    Make24Bit(source, 3, 2, [](int x, int y) { return RGB(static_cast<BYTE>(x * 50), static_cast<BYTE>(y * 9), 1); });
    const std::vector<BYTE> good = StoreRecord(source);
    // Overwrites one 32-bit field in a copy of the good record. The offsets used below are 4 for
    // the info length, 8 for the header's own size, and 48 and 52 for width and height after the
    // 40-byte header.
    auto patched = [&](std::size_t at, std::int32_t value) {
        std::vector<BYTE> s = good;
        std::memcpy(s.data() + at, &value, 4);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> stream;
    };
    std::vector<BYTE> eightBitPlanes;
    {
        CDib eight;
        // The empty table is made up by the zero bytes: 1024 for 256 entries and 4 for the single
        // row. That makes the info block 1064 bytes long, which the offset of the planes field
        // below relies on.
        const std::vector<BYTE> block = Concat({InfoHeader(2, 1, 8), Table({}), std::vector<BYTE>(1024 + 4, 0)});
        ASSERT_TRUE(eight.CreateFromPackedDib(block.data(), block.size()));
        eightBitPlanes = StoreRecord(eight);
        const std::int32_t three = 3;
        std::memcpy(eightBitPlanes.data() + 8 + 1064 + 8, &three, 4);
    }
    const std::vector<Case> cases = {
        {"info length too short", patched(4, 20)},
        {"info length too long", patched(4, 5000)},
        {"info length past the end", patched(4, 1000)},
        {"width unlike the header", patched(8 + 40, 4)},
        {"height unlike the header", patched(8 + 44, 3)},
        {"no width", patched(8 + 40, 0)},
        {"three planes at 8 bits", eightBitPlanes},
        {"rows cut short", std::vector<BYTE>(good.begin(), good.end() - 2)},
        {"bad header size", patched(8, 12)},
    };
    for (const Case& c : cases) {
        CDib dib;
        // The target starts with a known pixel, so a load that changed it before throwing would be
        // noticed.
        Make24Bit(dib, 1, 1, [](int, int) { return RGB(7, 7, 7); });
        EXPECT_THROW(LoadRecord(dib, c.stream), CArchiveException) << c.name;
        EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(7, 7, 7)) << c.name;
    }
}

TEST(DibArchive, AnEmptyPictureStoresNoHeader)
{
    CDib empty;
    const std::vector<BYTE> stored = StoreRecord(empty);
    // Form 1 followed by an info length of 0 is the whole record; no width, height or planes
    // follow.
    EXPECT_EQ(stored, (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0}));
    CDib dib;
    Make24Bit(dib, 1, 1, [](int, int) { return RGB(7, 7, 7); });
    // Loading an empty record succeeds and clears the picture that was there, unlike a damaged
    // one.
    LoadRecord(dib, stored);
    EXPECT_TRUE(dib.IsEmpty());
}
