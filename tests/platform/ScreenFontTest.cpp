#include <cstdint>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/FontCatalog.h"
#include "platform/FontTypes.h"
#include "platform/KernTable.h"
#include "platform/ScreenFont.h"
#include "tests/TestFonts.h"

namespace {

LOGFONT FaceFont(const char* face, LONG weight = FW_NORMAL, LONG height = 1000)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

MAT2 FlipY()
{
    MAT2 m{};
    m.eM11 = FixedFromRaw(65536);
    m.eM22 = FixedFromRaw(-65536);
    return m;
}

// The native buffer read back as polygons of records of raw 16.16 points.
struct Record {
    WORD type;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
};
struct Polygon {
    std::pair<std::int32_t, std::int32_t> start;
    std::vector<Record> records;
};

std::vector<Polygon> ReadNative(const std::vector<BYTE>& buffer)
{
    std::vector<Polygon> polygons;
    std::size_t at = 0;
    while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, buffer.data() + at, sizeof header);
        EXPECT_EQ(header.dwType, TT_POLYGON_TYPE);
        Polygon polygon;
        polygon.start = {RawFromFixed(header.pfxStart.x), RawFromFixed(header.pfxStart.y)};
        std::size_t r = at + sizeof header;
        while (r < at + header.cb) {
            WORD head[2];
            std::memcpy(head, buffer.data() + r, sizeof head);
            Record record{head[0], {}};
            for (WORD i = 0; i < head[1]; ++i) {
                POINTFX p;
                std::memcpy(&p, buffer.data() + r + 4 + 8 * i, sizeof p);
                record.points.emplace_back(RawFromFixed(p.x), RawFromFixed(p.y));
            }
            polygon.records.push_back(record);
            r += 4 + 8u * head[1];
        }
        EXPECT_EQ(r, at + header.cb);
        polygons.push_back(polygon);
        at += header.cb;
    }
    EXPECT_EQ(at, buffer.size());
    return polygons;
}

std::vector<BYTE> NativeOutline(const CScreenFont& font, UINT code, GLYPHMETRICS& gm)
{
    const MAT2 flip = FlipY();
    const DWORD size = font.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &flip);
    if (size == GDI_ERROR) return {};
    std::vector<BYTE> buffer(size);
    EXPECT_EQ(font.GetGlyphOutline(code, GGO_NATIVE, &gm, size, buffer.data(), &flip), size);
    return buffer;
}

std::pair<std::int32_t, std::int32_t> Fx(double x, double y)
{
    return {static_cast<std::int32_t>(x * 65536), static_cast<std::int32_t>(y * 65536)};
}

// Reference values read from a font file's own tables.
class CSfntReference {
public:
    explicit CSfntReference(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int count = U16(4);
        for (int i = 0; i < count; ++i) {
            const std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
            m_tables[m_data.substr(at, 4)] = U32(at + 8);
        }
        FT_Init_FreeType(&m_library);
        FT_New_Face(m_library, path.c_str(), 0, &m_face);
    }
    ~CSfntReference()
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    int S16(const char* table, std::size_t offset) const { return static_cast<std::int16_t>(U16(m_tables.at(table) + offset)); }
    int U16At(const char* table, std::size_t offset) const { return U16(m_tables.at(table) + offset); }
    int WinAscent() const { return U16At("OS/2", 74); }
    int WinDescent() const { return U16At("OS/2", 76); }
    int AvgWidth() const { return S16("OS/2", 2); }
    int UnitsPerEm() const { return U16At("head", 18); }
    int Ascender() const { return S16("hhea", 4); }
    int Descender() const { return S16("hhea", 6); }
    int LineGap() const { return S16("hhea", 8); }
    int MaxAdvance() const { return U16At("hhea", 10); }
    unsigned Glyph(char32_t c) const { return FT_Get_Char_Index(m_face, c); }
    int Advance(unsigned glyph) const
    {
        const unsigned metrics = static_cast<unsigned>(U16At("hhea", 34));
        return U16At("hmtx", 4 * (glyph < metrics ? glyph : metrics - 1));
    }
    // The first pair of the first kern subtable between two printable ASCII
    // characters, as characters.
    bool FirstAsciiKernPair(unsigned& first, unsigned& second, int& value) const
    {
        const int count = U16At("kern", 10);
        for (int i = 0; i < count; ++i) {
            const std::size_t at = 18 + 6 * static_cast<std::size_t>(i);
            first = CharOfGlyph(static_cast<unsigned>(U16At("kern", at)));
            second = CharOfGlyph(static_cast<unsigned>(U16At("kern", at + 2)));
            value = S16("kern", at + 4);
            if (first != 0 && second != 0) return true;
        }
        return false;
    }
    unsigned CharOfGlyph(unsigned glyph) const
    {
        FT_UInt g = 0;
        for (FT_ULong c = FT_Get_First_Char(m_face, &g); g != 0; c = FT_Get_Next_Char(m_face, c, &g)) {
            if (g == glyph && c >= 0x20 && c < 0x7F) return static_cast<unsigned>(c);
        }
        return 0;
    }

private:
    int U16(std::size_t at) const
    {
        return static_cast<unsigned char>(m_data[at]) << 8 | static_cast<unsigned char>(m_data[at + 1]);
    }
    std::uint32_t U32(std::size_t at) const
    {
        return static_cast<std::uint32_t>(U16(at)) << 16 | static_cast<std::uint32_t>(U16(at + 2));
    }
    std::string m_data;
    std::map<std::string, std::size_t> m_tables;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// round(v * num / den) half away from zero, the mapping's rounding.
int Mapped(long long v, long long num, long long den)
{
    const long long magnitude = (v < 0 ? -v : v) * num * 2 + den;
    const long long q = magnitude / (2 * den);
    return static_cast<int>(v < 0 ? -q : q);
}

class ScreenFontTest : public CFontTestBase {};

}  // namespace

TEST_F(ScreenFontTest, HandMadeFontMetricsFollowTheMapping)
{
    CPrivateFontFile file(SimpleTestFont());
    ASSERT_EQ(file.Faces(), 1);
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Test")));
    TEXTMETRIC tm;
    ASSERT_TRUE(font.GetTextMetrics(tm));
    // Cell 800 + 200 = 1000 design units at height 1000: k = 1.
    EXPECT_EQ(tm.tmAscent, 800);
    EXPECT_EQ(tm.tmDescent, 200);
    EXPECT_EQ(tm.tmHeight, 1000);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    // Line gap 90 less what the Windows values add to 750 + 250: nothing.
    EXPECT_EQ(tm.tmExternalLeading, 90);
    EXPECT_EQ(tm.tmAveCharWidth, 500);
    EXPECT_EQ(tm.tmMaxCharWidth, 700);
    EXPECT_EQ(tm.tmBreakChar, 32);
    EXPECT_EQ(tm.tmFirstChar, 30);
}

TEST_F(ScreenFontTest, NativeOutlineOfLinesAndSplinesWithTheFlippedAxis)
{
    CPrivateFontFile file(SimpleTestFont());
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Test")));

    GLYPHMETRICS gm{};
    std::vector<Polygon> a = ReadNative(NativeOutline(font, 'A', gm));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].start, Fx(100, 0));
    ASSERT_EQ(a[0].records.size(), 1u);
    EXPECT_EQ(a[0].records[0].type, TT_PRIM_LINE);
    // The polygon ends exactly on its start.
    const std::vector<std::pair<std::int32_t, std::int32_t>> lines = {Fx(100, -700), Fx(500, -700), Fx(500, 0),
                                                                       Fx(100, 0)};
    EXPECT_EQ(a[0].records[0].points, lines);
    EXPECT_EQ(gm.gmptGlyphOrigin, CPoint(100, 0));
    EXPECT_EQ(gm.gmBlackBoxX, 400u);
    EXPECT_EQ(gm.gmBlackBoxY, 700u);
    EXPECT_EQ(gm.gmCellIncX, 600);
    EXPECT_EQ(gm.gmCellIncY, 0);

    std::vector<Polygon> v = ReadNative(NativeOutline(font, 'V', gm));
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(v[0].records.size(), 2u);
    EXPECT_EQ(v[0].records[0].type, TT_PRIM_QSPLINE);
    EXPECT_EQ(v[0].records[0].points, (std::vector<std::pair<std::int32_t, std::int32_t>>{Fx(300, -600), Fx(600, 0)}));
    EXPECT_EQ(v[0].records[1].type, TT_PRIM_LINE);
    EXPECT_EQ(v[0].records[1].points, (std::vector<std::pair<std::int32_t, std::int32_t>>{Fx(0, 0)}));

    // Control points only: the polygon starts between the last and the first
    // and one spline record runs round to it.
    std::vector<Polygon> o = ReadNative(NativeOutline(font, 'O', gm));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].start, Fx(300, 0));
    ASSERT_EQ(o[0].records.size(), 1u);
    EXPECT_EQ(o[0].records[0].type, TT_PRIM_QSPLINE);
    EXPECT_EQ(o[0].records[0].points.size(), 5u);
    EXPECT_EQ(o[0].records[0].points.back(), Fx(300, 0));
}

TEST_F(ScreenFontTest, EachOutlineCallAnswersForItsOwnCodeAndMatrix)
{
    CPrivateFontFile file(SimpleTestFont());
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Test")));
    GLYPHMETRICS gm{};
    const std::vector<BYTE> flippedA = NativeOutline(font, 'A', gm);
    const std::vector<BYTE> v = NativeOutline(font, 'V', gm);
    ASSERT_FALSE(flippedA.empty());
    ASSERT_NE(flippedA, v);

    // A size asked for one code, then the outline of another: the other's.
    const MAT2 flip = FlipY();
    ASSERT_EQ(font.GetGlyphOutline('A', GGO_NATIVE, &gm, 0, nullptr, &flip), flippedA.size());
    std::vector<BYTE> buffer(v.size());
    EXPECT_EQ(font.GetGlyphOutline('V', GGO_NATIVE, &gm, static_cast<DWORD>(buffer.size()), buffer.data(), &flip),
              v.size());
    EXPECT_EQ(buffer, v);
    EXPECT_EQ(gm.gmCellIncX, 650);

    // The same code without the flip keeps y upwards.
    buffer.assign(flippedA.size(), 0);
    EXPECT_EQ(font.GetGlyphOutline('A', GGO_NATIVE, &gm, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr),
              flippedA.size());
    const std::vector<Polygon> upright = ReadNative(buffer);
    ASSERT_EQ(upright.size(), 1u);
    EXPECT_EQ(upright[0].records[0].points[0], Fx(100, 700));
    EXPECT_EQ(NativeOutline(font, 'A', gm), flippedA);
    EXPECT_EQ(gm.gmCellIncX, 600);
}

TEST_F(ScreenFontTest, SpaceHasAnAdvanceAndNoOutline)
{
    CPrivateFontFile file(SimpleTestFont());
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Test")));
    GLYPHMETRICS gm{};
    const MAT2 flip = FlipY();
    EXPECT_EQ(font.GetGlyphOutline(' ', GGO_NATIVE, &gm, 0, nullptr, &flip), 0u);
    EXPECT_EQ(gm.gmCellIncX, 250);
    // Codes without a glyph fail; a buffer too small fails.
    EXPECT_EQ(font.GetGlyphOutline('Z', GGO_NATIVE, &gm, 0, nullptr, &flip), GDI_ERROR);
    EXPECT_EQ(font.GetGlyphOutline(0x4142, GGO_NATIVE, &gm, 0, nullptr, &flip), GDI_ERROR);
    BYTE small[8];
    EXPECT_EQ(font.GetGlyphOutline('A', GGO_NATIVE, &gm, sizeof small, small, &flip), GDI_ERROR);
    // Control codes the font maps have glyph data.
    EXPECT_GT(font.GetGlyphOutline(1, GGO_NATIVE, &gm, 0, nullptr, &flip), 16u);
}

TEST_F(ScreenFontTest, FixedPointValuesAreFlooredExactly)
{
    // Cell 2000 + 1000 = 3000 design units: one unit is 1/3 logical unit.
    TestFontSpec spec;
    spec.family = "Vantrelia Thirds";
    spec.winAscent = 2000;
    spec.winDescent = 1000;
    spec.unitsPerEm = 2048;
    spec.glyphs.push_back(TestGlyph{});
    spec.glyphs.push_back(BoxGlyph(1, -2, 5, 7, 1000));
    spec.cmap['I'] = 1;
    CPrivateFontFile file(spec);
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Thirds")));
    GLYPHMETRICS gm{};
    std::vector<Polygon> polygons = ReadNative(NativeOutline(font, 'I', gm));
    ASSERT_EQ(polygons.size(), 1u);
    // x 1 -> floor(65536000 / 3000) = 21845; y -2 negated -> floor(131072000 / 3000) = 43690.
    EXPECT_EQ(polygons[0].start, std::make_pair(21845, 43690));
    // y 7 negated: floor(-458752000 / 3000) = -152918 (a negative value with a fraction).
    EXPECT_EQ(polygons[0].records[0].points[0], std::make_pair(21845, -152918));
    EXPECT_EQ(FixedFromRaw(-152918).value, -3);
    EXPECT_EQ(FixedFromRaw(-152918).fract, 0xAAAA);
    // The box from x 1/3..5/3 and y -7/3..2/3, rounded outwards.
    EXPECT_EQ(gm.gmptGlyphOrigin, CPoint(0, 1));
    EXPECT_EQ(gm.gmBlackBoxX, 2u);
    EXPECT_EQ(gm.gmBlackBoxY, 4u);
    // Advance 1000 / 3 = 333.3; ascent 666.7 rounds to 667, descent 333.
    EXPECT_EQ(gm.gmCellIncX, 333);
    TEXTMETRIC tm;
    ASSERT_TRUE(font.GetTextMetrics(tm));
    EXPECT_EQ(tm.tmAscent, 667);
    EXPECT_EQ(tm.tmDescent, 333);
    EXPECT_EQ(tm.tmInternalLeading, 1000 - 683);
}

TEST_F(ScreenFontTest, KerningPairsAreCodesWithScaledAmounts)
{
    CPrivateFontFile file(SimpleTestFont());
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Test")));
    ASSERT_EQ(font.GetKerningPairs(0, nullptr), 1u);
    KERNINGPAIR pair{};
    ASSERT_EQ(font.GetKerningPairs(1, &pair), 1u);
    EXPECT_EQ(pair.wFirst, 'A');
    EXPECT_EQ(pair.wSecond, 'V');
    EXPECT_EQ(pair.iKernAmount, -75);
}

TEST_F(ScreenFontTest, SymbolEncodedFaceMapsCodesAboveF000)
{
    CPrivateFontFile file(SymbolTestFont());
    const auto family = CFontCatalog::Get().FindFamily("Vantrelia Symbols");
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->symbol);
    EXPECT_EQ(family->logFont.lfCharSet, SYMBOL_CHARSET);
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(family->logFont));
    GLYPHMETRICS gm{};
    EXPECT_EQ(ReadNative(NativeOutline(font, 'A', gm)).size(), 1u);
    EXPECT_EQ(gm.gmCellIncX, 600);
    const MAT2 flip = FlipY();
    EXPECT_EQ(font.GetGlyphOutline('B', GGO_NATIVE, &gm, 0, nullptr, &flip), GDI_ERROR);
    EXPECT_EQ(font.GetGlyphOutline(0x141, GGO_NATIVE, &gm, 0, nullptr, &flip), GDI_ERROR);
}

TEST_F(ScreenFontTest, InstalledFacesMatchTheMappingOfTheirTables)
{
    struct Case {
        const char* face;
        LONG weight;
        const char* file;
    };
    for (const Case& c : {Case{"DejaVu Sans", FW_NORMAL, "DejaVuSans.ttf"},
                          Case{"Liberation Sans", FW_NORMAL, "LiberationSans-Regular.ttf"},
                          Case{"Liberation Sans", FW_BOLD, "LiberationSans-Bold.ttf"}}) {
        SCOPED_TRACE(c.face);
        CScreenFont font;
        ASSERT_TRUE(font.CreateFontIndirect(FaceFont(c.face, c.weight)));
        ASSERT_NE(font.GetFace(), nullptr);
        EXPECT_EQ(std::filesystem::path(font.GetFace()->file).filename(), c.file);
        const CSfntReference ref(font.GetFace()->file);
        const long long cell = ref.WinAscent() + ref.WinDescent();
        TEXTMETRIC tm;
        ASSERT_TRUE(font.GetTextMetrics(tm));
        EXPECT_EQ(tm.tmAscent, Mapped(ref.WinAscent(), 1000, cell));
        EXPECT_EQ(tm.tmDescent, Mapped(ref.WinDescent(), 1000, cell));
        EXPECT_EQ(tm.tmInternalLeading, tm.tmAscent + tm.tmDescent - Mapped(ref.UnitsPerEm(), 1000, cell));
        const long long gap = ref.LineGap() - (cell - (ref.Ascender() - ref.Descender()));
        EXPECT_EQ(tm.tmExternalLeading, std::max(0, Mapped(gap, 1000, cell)));
        EXPECT_EQ(tm.tmAveCharWidth, Mapped(ref.AvgWidth(), 1000, cell));
        EXPECT_EQ(tm.tmMaxCharWidth, Mapped(ref.MaxAdvance(), 1000, cell));

        for (char32_t ch : {U'A', U'g', U'W'}) {
            GLYPHMETRICS gm{};
            const MAT2 flip = FlipY();
            ASSERT_NE(font.GetGlyphOutline(ch, GGO_NATIVE, &gm, 0, nullptr, &flip), GDI_ERROR);
            EXPECT_EQ(gm.gmCellIncX, Mapped(ref.Advance(ref.Glyph(ch)), 1000, cell));
        }

        unsigned first = 0, second = 0;
        int value = 0;
        ASSERT_TRUE(ref.FirstAsciiKernPair(first, second, value));
        std::vector<KERNINGPAIR> pairs(font.GetKerningPairs(0, nullptr));
        ASSERT_FALSE(pairs.empty());
        pairs.resize(font.GetKerningPairs(static_cast<DWORD>(pairs.size()), pairs.data()));
        bool found = false;
        for (const KERNINGPAIR& p : pairs) {
            if (p.wFirst == first && p.wSecond == second) {
                EXPECT_EQ(p.iKernAmount, Mapped(value, 1000, cell));
                found = true;
            }
        }
        EXPECT_TRUE(found) << first << " " << second;
    }
}

TEST_F(ScreenFontTest, ChoosesTheFaceNearestTheWeightAndGivesItsStyleName)
{
    std::string regular, bold;
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("DejaVu Sans", FW_NORMAL)));
    ASSERT_TRUE(font.GetFontStyleName(regular));
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("DejaVu Sans", FW_BOLD)));
    ASSERT_TRUE(font.GetFontStyleName(bold));
    EXPECT_NE(regular, bold);
    EXPECT_EQ(bold, "Bold");
    // A family without a bold face realises its regular face at 700.
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("IPAGothic", FW_BOLD)));
    ASSERT_TRUE(font.GetFontStyleName(bold));
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("IPAGothic", FW_NORMAL)));
    ASSERT_TRUE(font.GetFontStyleName(regular));
    EXPECT_EQ(regular, bold);
}

TEST_F(ScreenFontTest, MissingFacesAndUnusableHeightsAreRefused)
{
    CScreenFont font;
    EXPECT_FALSE(font.CreateFontIndirect(FaceFont("No Such Face")));
    EXPECT_FALSE(font.IsRealized());
    EXPECT_FALSE(font.CreateFontIndirect(FaceFont("DejaVu Sans", FW_NORMAL, 100000)));
    TEXTMETRIC tm;
    EXPECT_FALSE(font.GetTextMetrics(tm));
    EXPECT_EQ(font.GetGlyphOutline('A', GGO_NATIVE, nullptr, 0, nullptr, nullptr), GDI_ERROR);
}

TEST(KernTable, ReadsTheFirstHorizontalFormatZeroSubtable)
{
    const std::string table = CTrueTypeBuilder::KernTable({{{3, 4}, -120}, {{5, 6}, 40}});
    const auto pairs = ParseKernTable(reinterpret_cast<const BYTE*>(table.data()), table.size());
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].left, 3);
    EXPECT_EQ(pairs[0].right, 4);
    EXPECT_EQ(pairs[0].value, -120);
    EXPECT_EQ(pairs[1].value, 40);
}

TEST(KernTable, DamagedTablesGiveNoPairs)
{
    const std::string good = CTrueTypeBuilder::KernTable({{{3, 4}, -120}, {{5, 6}, 40}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string countTooLarge = good;
    countTooLarge[11] = 3;  // three pairs claimed, two present
    std::string hugeCount = good;
    hugeCount[10] = static_cast<char>(0xFF);
    hugeCount[11] = static_cast<char>(0xFF);
    std::string appleVersion = good;
    appleVersion[1] = 1;
    std::string crossStream = good;
    crossStream[9] = 0x05;
    std::string manyTables = good.substr(0, 4);
    manyTables[3] = static_cast<char>(0xFF);
    for (const Case& c : {Case{"empty", ""}, Case{"header only", good.substr(0, 4)},
                          Case{"cut in the pairs", good.substr(0, good.size() - 1)},
                          Case{"count beyond the table", countTooLarge}, Case{"count 65535", hugeCount},
                          Case{"other version", appleVersion}, Case{"cross-stream", crossStream},
                          Case{"subtables missing", manyTables}}) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ParseKernTable(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()).empty());
    }
}

TEST_F(ScreenFontTest, HostileKernTableLeavesTheFontWithoutKerning)
{
    TestFontSpec spec = SimpleTestFont("Vantrelia Bad Kern");
    std::string kern = CTrueTypeBuilder::KernTable({{{2, 3}, -75}});
    kern[10] = 0x7F;  // 32512 pairs claimed
    spec.rawKern = kern;
    CPrivateFontFile file(spec);
    CScreenFont font;
    ASSERT_TRUE(font.CreateFontIndirect(FaceFont("Vantrelia Bad Kern")));
    EXPECT_EQ(font.GetKerningPairs(0, nullptr), 0u);
    GLYPHMETRICS gm{};
    EXPECT_FALSE(NativeOutline(font, 'A', gm).empty());
}
