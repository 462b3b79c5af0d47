/*
 * Checks how native glyph outlines become Bezier subpaths, and how a font turns codes into cached
 * glyphs, advances and kerning, in units of 1/32 logical unit. The conversion tests build outline
 * bytes by hand with CNativeBuffer and FU, run them through Convert and compare the nodes with
 * ExpectNodes. The font tests create a face by name, many from a small generated font file that
 * has to exist first, and then query it. Two tests switch the code page through an environment
 * variable; the page is reset after each change and put back at the end, because the whole process
 * shares it.
 */
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/BoldTTFont.h"
#include "drawing/PolyFontComboBox.h"
#include "drawing/PolylineFont.h"
#include "drawing/TrueTypeFont.h"
#include "geometry/BezierPoint.h"
#include "platform/CodePage.h"
#include "platform/FontCatalog.h"
#include "platform/FontTypes.h"
#include "platform/ScreenFont.h"
#include "tests/TestFonts.h"

namespace {

// A 16.16 point whose font-unit value (v * 32 + fraction >> 11) is (x, y).
POINTFX FU(int x, int y)
{
    // C++ division truncates towards zero, so a negative u is rounded down by hand; the remainder
    // is then 0 to 31 and fits the top five bits of the fraction. For -33, v is -(64 / 32) = -2
    // and the remainder 31, and -2 * 32 + 31 is -33 again.
    auto fixed = [](int u) {
        const int v = u >= 0 ? u / 32 : -((-u + 31) / 32);
        return FixedFromRaw(v * 65536 + ((u - v * 32) << 11));
    };
    return POINTFX{fixed(x), fixed(y)};
}

// Native outline buffers made by hand: polygons of line and spline records.
class CNativeBuffer {
public:
    // Has to be called before Record: Close writes the length at m_header, and without a header
    // there it would overwrite the record's own bytes.
    void Polygon(POINTFX start)
    {
        m_header = m_bytes.size();
        TTPOLYGONHEADER header{};
        header.dwType = TT_POLYGON_TYPE;
        header.pfxStart = start;
        Put(&header, sizeof header);
        Close();
    }
    void Record(WORD type, const std::vector<POINTFX>& points)
    {
        const WORD head[2] = {type, static_cast<WORD>(points.size())};
        Put(head, sizeof head);
        for (const POINTFX& p : points) Put(&p, sizeof p);
        Close();
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Put(const void* data, std::size_t size)
    {
        const auto* b = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), b, b + size);
    }
    // Rewrites the byte count of the polygon started last, the first field of its header, so the
    // buffer is consistent after each call and earlier polygons keep their lengths. A header of 16
    // bytes and a record of two points give 16 + 4 + 2 * 8 = 36.
    void Close()
    {
        const auto cb = static_cast<DWORD>(m_bytes.size() - m_header);
        std::memcpy(m_bytes.data() + m_header, &cb, sizeof cb);
    }
    std::vector<BYTE> m_bytes;
    // An offset and not a pointer, as growing the vector can move its bytes.
    std::size_t m_header = 0;
};

// The anchor is a position, while both handles are offsets from it. Kind 1 marks a node whose
// handles run straight through, kind 0 a corner.
struct ExpectedNode {
    int x, y, inDx, inDy, outDx, outDy, kind;
};

void ExpectNodes(const CBezierPoint& path, const std::vector<ExpectedNode>& nodes)
{
    // A fatal check in a helper leaves only the helper, so the calling test goes on. Here it keeps
    // the loop from reading past the expected nodes.
    ASSERT_EQ(path.GetSize(), static_cast<int>(nodes.size()));
    for (int i = 0; i < path.GetSize(); ++i) {
        SCOPED_TRACE(i);
        const CBezierSegment& s = path[i];
        const ExpectedNode& e = nodes[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.x, e.x);
        EXPECT_EQ(s.y, e.y);
        EXPECT_EQ(s.inDx, e.inDx);
        EXPECT_EQ(s.inDy, e.inDy);
        EXPECT_EQ(s.outDx, e.outDx);
        EXPECT_EQ(s.outDy, e.outDy);
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.state, 0);
    }
}

CBezierPointArray* Convert(const CNativeBuffer& buffer, int dx = 0, int dy = 0)
{
    // Static, so the tests that come through here share one converter, and each conversion has to
    // be independent of those before it. The caller owns the returned outline, even when the
    // conversion has failed.
    static CTrueTypeFont converter;
    auto* outline = new CBezierPointArray;
    EXPECT_TRUE(converter.ConvertOutline(outline, nullptr, buffer.Bytes().data(),
                                         static_cast<int>(buffer.Bytes().size()), dx, dy));
    return outline;
}

using OutlineFontTest = CFontTestBase;

class TestFaceFontTest : public OutlineFontTest {
protected:
    void SetUp() override
    {
        OutlineFontTest::SetUp();
        m_file = std::make_unique<CPrivateFontFile>(SimpleTestFont());
        ASSERT_TRUE(font.CreateFont("Vantrelia Test", kFontTrueType));
    }
    void TearDown() override
    {
        // The cached glyphs go while the font file still exists, then the file, then the base. The
        // font object is a member and outlives all three steps.
        font.ClearCache();
        m_file.reset();
        OutlineFontTest::TearDown();
    }
    std::unique_ptr<CPrivateFontFile> m_file;
    CBoldTTFont font;
};

}  // namespace

TEST(ConvertOutline, LinesEndingOnTheStartAddNoNode)
{
    CNativeBuffer b;
    b.Polygon(FU(0, 0));
    // The second point equals the start but lies inside the record, so it becomes a node. The
    // fourth equals it too and is last, so it closes the path and is dropped. The offset is added
    // to each anchor: 320 + 5 = 325 and 320 - 7 = 313.
    b.Record(TT_PRIM_LINE, {FU(320, 0), FU(0, 0), FU(320, 320), FU(0, 0)});
    std::unique_ptr<CBezierPointArray> outline(Convert(b, 5, -7));
    ASSERT_EQ(outline->GetSize(), 1);
    const CBezierPoint& path = *outline->GetAt(0);
    EXPECT_TRUE(path.IsClosedPath());
    // Only the record's last point is compared with the start.
    ExpectNodes(path, {{5, -7, 0, 0, 0, 0, 0}, {325, -7, 0, 0, 0, 0, 0}, {5, -7, 0, 0, 0, 0, 0}, {325, 313, 0, 0, 0, 0, 0}});
}

TEST(ConvertOutline, QuadraticRecordsOfTwoAndThreePoints)
{
    CNativeBuffer b;
    b.Polygon(FU(0, 0));
    // Two points: one segment ending exactly on the second.
    b.Record(TT_PRIM_QSPLINE, {FU(32, 64), FU(64, 0)});
    // Three points: a midpoint between the two control points.
    b.Record(TT_PRIM_QSPLINE, {FU(96, 96), FU(160, 96), FU(192, 0)});
    b.Record(TT_PRIM_LINE, {FU(0, 0)});
    std::unique_ptr<CBezierPointArray> outline(Convert(b));
    // A handle's position is divided by 3 and truncated before the anchor is taken off. That is
    // why the incoming x of node 1 is 42 - 64 = -22, where truncating the offset -64 / 3 would
    // give -21.
    ASSERT_EQ(outline->GetSize(), 1);
    // Node 0 out = ((0 + 64) / 3, (0 + 128) / 3); node 1 in = ((64 + 64) / 3 - 64, 128 / 3).
    // Then (96, 96) to the midpoint (128, 96), and (160, 96) to (192, 0).
    ExpectNodes(*outline->GetAt(0), {{0, 0, 0, 0, 21, 42, 0},
                                     {64, 0, -22, 42, 21, 64, 0},
                                     {128, 96, -22, 0, 21, 0, 1},
                                     {192, 0, -22, 64, 0, 0, 0}});
}

TEST(ConvertOutline, SplineClosingOnTheStartSetsItsIncomingHandle)
{
    CNativeBuffer b;
    b.Polygon(FU(0, 0));
    b.Record(TT_PRIM_LINE, {FU(300, 0)});
    // The first half has the control point (300, 300), so the handle leaving (300, 0) is two
    // thirds of 300, which is 200. The second half ends on the start, which gets the incoming
    // handle (0, 200) in place of a new node.
    b.Record(TT_PRIM_QSPLINE, {FU(300, 300), FU(0, 300), FU(0, 0)});
    std::unique_ptr<CBezierPointArray> outline(Convert(b));
    const CBezierPoint& path = *outline->GetAt(0);
    // (300, 0) -> mid (150, 300) -> start: no third node.
    ExpectNodes(path, {{0, 0, 0, 200, 0, 0, 0}, {300, 0, 0, 0, 0, 200, 0}, {150, 300, 100, 0, -100, 0, 1}});
}

TEST(ConvertOutline, SmoothNodesWithinTwoDegrees)
{
    struct Case {
        int controlX;  // outgoing handle = 2/3 of the control offset
        int kind;
    };
    // Incoming handle (0, 2000); outgoing (-66, -2000) is 1.89 degrees off
    // the straight line, (-74, -2000) 2.12 degrees.
    for (const Case& c : {Case{-99, 1}, Case{-111, 0}, Case{0, 1}, Case{99, 1}, Case{111, 0}}) {
        SCOPED_TRACE(c.controlX);
        CNativeBuffer b;
        b.Polygon(FU(0, 6000));
        b.Record(TT_PRIM_QSPLINE, {FU(0, 3000), FU(0, 0)});
        b.Record(TT_PRIM_QSPLINE, {FU(c.controlX, -3000), FU(c.controlX, -6000)});
        b.Record(TT_PRIM_LINE, {FU(0, 6000)});
        std::unique_ptr<CBezierPointArray> outline(Convert(b));
        // Node 1 is (0, 0), where the two splines meet. The control offsets are multiples of 3, so
        // the outgoing handle is exact and the angle alone decides the kind.
        const CBezierSegment& node = (*outline->GetAt(0))[1];
        EXPECT_EQ(node.inDx, 0);
        EXPECT_EQ(node.inDy, 2000);
        EXPECT_EQ(node.outDx, c.controlX * 2 / 3);
        EXPECT_EQ(node.kind, c.kind);
    }
}

TEST(ConvertOutline, NegativeFixedFractionsAndSeveralPolygons)
{
    EXPECT_EQ(FU(-16, 0).x.value, -1);
    EXPECT_EQ(FU(-16, 0).x.fract, 0x8000);
    CNativeBuffer b;
    b.Polygon(POINTFX{FixedFromRaw(-32768), FixedFromRaw(-1)});  // -0.5 and -1/65536
    // The last point equals the start only after conversion: its y has the fraction 31 << 11 =
    // 63488, the start's has 65535, and both shift down to 31. The path still closes, so the
    // comparison has to be made in font units.
    b.Record(TT_PRIM_LINE, {FU(-33, 5), FU(-16, -1)});
    b.Polygon(FU(100, 100));
    b.Record(TT_PRIM_LINE, {FU(200, 100), FU(100, 100)});
    std::unique_ptr<CBezierPointArray> outline(Convert(b));
    ASSERT_EQ(outline->GetSize(), 2);
    // -0.5 -> -32 + 16; -1/65536 -> -32 + 31.
    ExpectNodes(*outline->GetAt(0), {{-16, -1, 0, 0, 0, 0, 0}, {-33, 5, 0, 0, 0, 0, 0}});
    ExpectNodes(*outline->GetAt(1), {{100, 100, 0, 0, 0, 0, 0}, {200, 100, 0, 0, 0, 0, 0}});
}

TEST(ConvertOutline, DamagedBuffersStopAtTheDamage)
{
    CNativeBuffer good;
    good.Polygon(FU(0, 0));
    good.Record(TT_PRIM_LINE, {FU(32, 0), FU(32, 32)});
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int polygons;
    };
    // The header still claims 36 bytes while 32 are left, so the polygon is not taken at all.
    std::vector<BYTE> cut = good.Bytes();
    cut.resize(cut.size() - 4);
    std::vector<BYTE> longHeader = good.Bytes();
    longHeader[0] = 0xFF;  // cb beyond the buffer
    std::vector<BYTE> longRecord = good.Bytes();
    // Byte 18 is the low byte of the point count, behind the 16-byte header and the 2-byte type.
    // Nine points need 72 bytes where 16 are left, so the record is refused and the polygon keeps
    // its start node.
    longRecord[18] = 9;  // nine points claimed
    std::vector<BYTE> otherType = good.Bytes();
    otherType[4] = 25;
    CNativeBuffer loneControl;
    loneControl.Polygon(FU(0, 0));
    // A spline needs a control point and an end point. With one point there is no segment to
    // build, and the start node stays alone.
    loneControl.Record(TT_PRIM_QSPLINE, {FU(32, 32)});
    for (const Case& c : {Case{"cut short", cut, 0}, Case{"polygon too long", longHeader, 0},
                          Case{"record too long", longRecord, 1}, Case{"not a polygon", otherType, 0},
                          Case{"a lone control point", loneControl.Bytes(), 1}}) {
        SCOPED_TRACE(c.what);
        CTrueTypeFont converter;
        CBezierPointArray outline;
        // Damage is not reported as a failure: the call returns true, and the outline holds what
        // came before the damage.
        EXPECT_TRUE(converter.ConvertOutline(&outline, nullptr, c.bytes.data(), static_cast<int>(c.bytes.size()), 0, 0));
        EXPECT_EQ(outline.GetSize(), c.polygons);
        if (c.polygons == 1) {
            EXPECT_EQ(outline.GetAt(0)->GetSize(), 1);
        }
    }
}

TEST_F(TestFaceFontTest, MetricsAreThirtyTwoFontUnitsPerLogicalUnit)
{
    EXPECT_EQ(font.m_nAscent, 800 * 32);
    EXPECT_EQ(font.m_nDescent, 200 * 32);
    EXPECT_EQ(font.m_nHeight, 1000 * 32);
    EXPECT_EQ(font.m_nAveCharWidth, 500 * 32);
    EXPECT_EQ(font.m_nExternalLeading, 90 * 32);
    EXPECT_EQ(font.m_nInternalLeading, 0);
    EXPECT_EQ(font.m_nMaxCharWidth, 700 * 32);
    EXPECT_EQ(font.m_nEmHeight, 1000 * 32);
    std::string face;
    UINT flags = 0;
    font.GetFontName(face, &flags);
    EXPECT_EQ(face, "Vantrelia Test");
    EXPECT_EQ(flags, kFontTrueType);
    ASSERT_NE(font.GetLogFont(), nullptr);
    EXPECT_EQ(font.GetLogFont()->lfHeight, 1000);
    EXPECT_EQ(font.GetLogFont()->lfWidth, 0);
}

TEST_F(TestFaceFontTest, SpaceHasAnAdvanceAndAnEmptyOutline)
{
    CPolylineChar* space = font.GetChar(32, TRUE);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->m_nAdvanceX, 250 * 32);
    // A blank glyph still has an outline object, so its size can be asked without a null check.
    EXPECT_EQ(space->m_pOutline->GetSize(), 0);
}

TEST_F(TestFaceFontTest, ControlCodesWithGlyphDataYieldNoGlyph)
{
    for (int code = 1; code < 32; ++code) EXPECT_EQ(font.GetChar(code, TRUE), nullptr) << code;
    EXPECT_EQ(font.GetCacheCount(), 0);
}

TEST_F(TestFaceFontTest, GlyphBoxAndOutlineInFontUnits)
{
    CPolylineChar* a = font.GetChar('A', TRUE);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nAdvanceX, 600 * 32);
    EXPECT_EQ(a->m_nAdvanceY, 0);
    EXPECT_EQ(a->m_nLeft, 100 * 32);
    EXPECT_EQ(a->m_nTop, 0);
    // Right and bottom lie one logical unit beyond the outline: 501 * 32 = 16032 against the
    // anchor at 16000, and -22432 against -22400. A width taken from this box has to lose 32
    // again.
    EXPECT_EQ(a->m_nRight, 100 * 32 + 401 * 32);
    EXPECT_EQ(a->m_nBottom, -700 * 32 - 32);
    ASSERT_EQ(a->m_pOutline->GetSize(), 1);
    const CBezierPoint& box = *a->m_pOutline->GetAt(0);
    // The glyph space is mirrored: the box's top is at y -700 * 32.
    ASSERT_EQ(box.GetSize(), 4);
    EXPECT_EQ(box[0].Anchor(), CPoint(3200, 0));
    EXPECT_EQ(box[1].Anchor(), CPoint(3200, -22400));
    EXPECT_EQ(box[2].Anchor(), CPoint(16000, -22400));
    EXPECT_EQ(box[3].Anchor(), CPoint(16000, 0));
}

TEST_F(TestFaceFontTest, MissingCodeGetsTheBreakCharacterUnderItsOwnCodeAndIsCached)
{
    CPolylineChar* z = font.GetChar('Z', TRUE);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->m_nCode, 'Z');
    EXPECT_EQ(z->m_nAdvanceX, 250 * 32);
    EXPECT_EQ(z->m_pOutline->GetSize(), 0);
    // The same pointer comes back, so the substitute was stored under the requested code and not
    // under that of the break character.
    EXPECT_EQ(font.GetChar('Z', TRUE), z);
    EXPECT_EQ(font.GetCacheCount(), 1);
    // Without the cache the caller owns a fresh glyph.
    std::unique_ptr<CPolylineChar> own(font.GetChar('Z', FALSE));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), z);
    EXPECT_EQ(font.GetCacheCount(), 1);
}

TEST_F(TestFaceFontTest, CacheHoldsCapacityPlusOneAndDropsTheLeastRecentlyUsed)
{
    // Codes beyond the code page build as the break character: any code has a glyph.
    const int first = 1000;
    for (int i = 0; i < 257; ++i) ASSERT_NE(font.GetChar(first + i, TRUE), nullptr);
    EXPECT_EQ(font.GetCacheCount(), 257);
    // A code found in the cache moves to the head.
    font.GetChar(first, TRUE);
    EXPECT_TRUE(font.IsMostRecent(first));
    // Code 1257 needs room. Code 1000 has just moved to the head, so 1001 is the oldest and goes;
    // had the lookup left the order alone, 1000 would have gone.
    font.GetChar(first + 257, TRUE);
    EXPECT_EQ(font.GetCacheCount(), 257);
    EXPECT_TRUE(font.IsCached(first));
    EXPECT_FALSE(font.IsCached(first + 1));
    EXPECT_TRUE(font.IsMostRecent(first + 257));
    font.ClearCache();
    EXPECT_EQ(font.GetCacheCount(), 0);
}

TEST_F(TestFaceFontTest, AdvancesWithKerningLineBreaksAndExtraWidth)
{
    struct Case {
        int code, next;
        CPoint expected;
    };
    // A followed by V is kerned by -75 but V followed by A is not, so the order of a pair counts.
    // A next code of 0 means no neighbour and gives the plain advance.
    for (const Case& c : {Case{'A', 'V', CPoint(600 * 32 - 75 * 32, 0)}, Case{'V', 'A', CPoint(650 * 32, 0)},
                          Case{'A', 0, CPoint(600 * 32, 0)}, Case{0, 'A', CPoint(0, 0)}, Case{0, 0, CPoint(0, 0)},
                          Case{13, 'A', CPoint(0, 0)}, Case{'Z', 'A', CPoint(250 * 32, 0)}}) {
        EXPECT_EQ(font.GetAdvance(c.code, c.next), c.expected) << c.code << " " << c.next;
    }
    // Extra width: added to every non-zero code, a line break included.
    ASSERT_TRUE(font.CreateFont("Vantrelia Test", kFontTrueType | 300));
    EXPECT_EQ(font.GetAdvance('A', 'V'), CPoint(600 * 32 - 75 * 32 + 300, 0));
    EXPECT_EQ(font.GetAdvance(13, 'A'), CPoint(300, 0));
    EXPECT_EQ(font.GetAdvance(0, 'A'), CPoint(0, 0));
}

TEST_F(OutlineFontTest, EveryKerningPairOfTheTableIsFoundAndADoubledPairKeepsItsFirstAmount)
{
    // Listed out of order: V A, control codes (glyph 4) before A, A V, A A,
    // then A V again with another amount. Control codes advance as the space.
    TestFontSpec spec = SimpleTestFont("Vantrelia Kerned");
    // Pairs are listed by glyph index, 2 for A and 3 for V, and have to be turned into codes.
    // Glyph 4 serves codes 1 to 31, so its single entry becomes 31 pairs and the total is 35.
    spec.kern = {{{3, 2}, -40}, {{4, 2}, -10}, {{2, 3}, -75}, {{2, 2}, 5}, {{2, 3}, -20}};
    CPrivateFontFile file(spec);
    CBoldTTFont kerned;
    ASSERT_TRUE(kerned.CreateFont("Vantrelia Kerned", kFontTrueType));
    EXPECT_EQ(kerned.GetKerningPairCount(), 1 + 31 + 1 + 1 + 1);
    struct Case {
        int code, next, advance;
    };
    // The doubled pair A V takes -75, not -20 or the sum of -95. The last case sets a bit above
    // the low 16 of V: if the code were cut to 16 bits, it would match A V and lose 75.
    for (const Case& c : {Case{'V', 'A', 650 - 40}, Case{'A', 'V', 600 - 75}, Case{'A', 'A', 600 + 5},
                          Case{1, 'A', 250 - 10}, Case{31, 'A', 250 - 10}, Case{'A', 1, 600}, Case{'V', 'V', 650},
                          Case{'A', 'O', 600}, Case{'A', 'V' + 0x10000, 600}}) {
        EXPECT_EQ(kerned.GetAdvance(c.code, c.next), CPoint(c.advance * 32, 0)) << c.code << " " << c.next;
    }
}

TEST_F(TestFaceFontTest, VerticalFontsAdvanceOneCellDownWithoutKerning)
{
    ASSERT_TRUE(font.CreateFont("Vantrelia Test", kFontVertical | kFontTrueType | 300));
    EXPECT_EQ(font.GetKerningPairCount(), 0);
    // One cell of 1000 * 32 down, with neither the kerning nor the extra width of 300.
    EXPECT_EQ(font.GetAdvance('A', 'V'), CPoint(0, 32000));
    EXPECT_EQ(font.GetAdvance(13, 'A'), CPoint(0, 0));
    EXPECT_EQ(font.GetAdvance(0, 'A'), CPoint(0, 0));
    // The black box is centred on the average width (500): left at 50.
    CPolylineChar* a = font.GetChar('A', TRUE);
    ASSERT_NE(a, nullptr);
    // The box is 400 wide, so its left is (500 - 400) / 2 = 50 in place of the 100 of the
    // horizontal glyph. The outline has to shift by the same amount.
    EXPECT_EQ(a->m_nLeft, 50 * 32);
    EXPECT_EQ(a->m_pOutline->GetAt(0)->GetAt(0).x, 50 * 32);
}

TEST_F(TestFaceFontTest, ExtraWidthIsLimitedTo2000)
{
    ASSERT_TRUE(font.CreateFont("Vantrelia Test", 0x00840000u | 3000));
    std::string face;
    UINT flags = 0;
    font.GetFontName(face, &flags);
    EXPECT_EQ(flags, 0x00840000u | 2000);
    // Re-creating empties the cache.
    font.GetChar('A', TRUE);
    ASSERT_TRUE(font.CreateFont("Vantrelia Test", kFontTrueType));
    EXPECT_EQ(font.GetCacheCount(), 0);
}

TEST_F(OutlineFontTest, FreshFontsAndMissingFaces)
{
    CBoldTTFont font;
    std::string face = "x";
    UINT flags = 0;
    font.GetFontName(face, &flags);
    EXPECT_EQ(face, "");
    EXPECT_EQ(flags, kFontTrueType);
    EXPECT_FALSE(font.CreateFont("No Such Face", kFontTrueType));
    EXPECT_FALSE(font.CreateFont("", kFontTrueType));
    CPolylineFont base;
    EXPECT_FALSE(base.CreateFont("DejaVu Sans", 0));
    EXPECT_EQ(base.GetChar('A', TRUE), nullptr);
    EXPECT_EQ(base.GetLogFont(), nullptr);
    // The base class does not write the flags, so the 7 has to survive. The derived font above
    // replaced them even before it was created.
    flags = 7;
    base.GetFontName(face, &flags);
    EXPECT_EQ(flags, 7u);
}

TEST_F(OutlineFontTest, ArialRealisesLiberationSansAndKeepsItsName)
{
    CBoldTTFont arial;
    ASSERT_TRUE(arial.CreateFont("Arial", kFontTrueType));
    std::string face;
    arial.GetFontName(face, nullptr);
    EXPECT_EQ(face, "Arial");
    // The family has a bold face of its own: the lookup chooses weight 700.
    EXPECT_EQ(arial.GetLogFont()->lfWeight, FW_BOLD);
    // A copy with only the face name changed, so the reference font has the same size and weight
    // and its metrics can be compared directly.
    LOGFONT liberation = *arial.GetLogFont();
    std::strcpy(liberation.lfFaceName, "Liberation Sans");
    CScreenFont reference;
    ASSERT_TRUE(reference.CreateFontIndirect(liberation));
    EXPECT_EQ(std::filesystem::path(reference.GetFace()->file).filename(), "LiberationSans-Bold.ttf");
    TEXTMETRIC tm;
    ASSERT_TRUE(reference.GetTextMetrics(tm));
    EXPECT_EQ(arial.m_nAscent, tm.tmAscent * 32);
    EXPECT_EQ(arial.m_nDescent, tm.tmDescent * 32);
    EXPECT_EQ(arial.m_nEmHeight, (tm.tmHeight - tm.tmInternalLeading) * 32);
    EXPECT_GT(arial.GetKerningPairCount(), 0);

    CPolylineChar* a = arial.GetChar('A', TRUE);
    ASSERT_NE(a, nullptr);
    ASSERT_GE(a->m_pOutline->GetSize(), 2);
    for (int i = 0; i < a->m_pOutline->GetSize(); ++i) EXPECT_TRUE(a->m_pOutline->GetAt(i)->IsClosedPath());
    // Outline points lie in the glyph's box (mirrored: y up to the baseline).
    const CRect bounds = a->m_pOutline->GetBoundRect();
    EXPECT_GE(bounds.left, a->m_nLeft - 32);
    EXPECT_LE(bounds.right, a->m_nRight);
    EXPECT_LE(bounds.bottom, 32);
    EXPECT_GT(-bounds.top, 500 * 32);
}

TEST_F(OutlineFontTest, SymbolEncodedFaceGivesGlyphs)
{
    CPrivateFontFile file(SymbolTestFont());
    CBoldTTFont font;
    ASSERT_TRUE(font.CreateFont("Vantrelia Symbols", kFontTrueType));
    CPolylineChar* a = font.GetChar('A', TRUE);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_pOutline->GetSize(), 1);
    EXPECT_EQ(a->m_nAdvanceX, 600 * 32);
    // A code the symbol face lacks is its blank.
    CPolylineChar* b = font.GetChar('B', TRUE);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_pOutline->GetSize(), 0);
    font.ClearCache();
}

TEST_F(OutlineFontTest, AccentedLettersAreBuiltFromTheirComponents)
{
    setenv("VANTRELIA_CODEPAGE", "1252", 1);
    ResetAnsiCodePage();
    CBoldTTFont font;
    ASSERT_TRUE(font.CreateFont("DejaVu Sans", kFontTrueType));
    CPolylineChar* a = font.GetChar('A', TRUE);
    // A with diaeresis: the letter and its two dots, at the letter's advance.
    CPolylineChar* umlaut = font.GetChar(0xC4, TRUE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(umlaut, nullptr);
    EXPECT_EQ(umlaut->m_pOutline->GetSize(), a->m_pOutline->GetSize() + 2);
    EXPECT_EQ(umlaut->m_nAdvanceX, a->m_nAdvanceX);
    // The dots reach higher (the glyph space is mirrored).
    EXPECT_LT(umlaut->m_nBottom, a->m_nBottom);
    font.ClearCache();
    unsetenv("VANTRELIA_CODEPAGE");
    ResetAnsiCodePage();
}

TEST_F(OutlineFontTest, DoubleByteCodesOfTheCodePage)
{
    setenv("VANTRELIA_CODEPAGE", "932", 1);
    ResetAnsiCodePage();
    // Family names depend on the code page's language, so the catalogue is reset after the switch
    // and before the families are listed.
    CFontCatalog::Get().Reset();
    {
        // Families are listed by the name of the code page's language.
        const std::string gothic = Utf8ToAnsi("IPA\u30B4\u30B7\u30C3\u30AF", 932);
        CPolyFontComboBox families;
        const LOGFONT* lf = families.FindLogFont(gothic.c_str(), 1);
        ASSERT_NE(lf, nullptr);
        EXPECT_EQ(lf->lfCharSet, SHIFTJIS_CHARSET);

        CBoldTTFont font;
        ASSERT_TRUE(font.CreateFont(gothic.c_str(), kFontTrueType));
        // Shift-JIS 0x93FA and 0x967B: two kanji of the full width; 0xB1 a
        // katakana of half the width.
        CPolylineChar* sun = font.GetChar(0x93FA, TRUE);
        CPolylineChar* book = font.GetChar(0x967B, TRUE);
        CPolylineChar* half = font.GetChar(0xB1, TRUE);
        ASSERT_NE(sun, nullptr);
        ASSERT_NE(book, nullptr);
        ASSERT_NE(half, nullptr);
        EXPECT_GE(sun->m_pOutline->GetSize(), 1);
        EXPECT_GE(half->m_pOutline->GetSize(), 1);
        EXPECT_EQ(sun->m_nAdvanceX, book->m_nAdvanceX);
        EXPECT_NEAR(2 * half->m_nAdvanceX, sun->m_nAdvanceX, 64);
        // A lead byte alone is half a character: the break character stands in.
        CPolylineChar* lead = font.GetChar(0x93, TRUE);
        CPolylineChar* space = font.GetChar(' ', TRUE);
        ASSERT_NE(lead, nullptr);
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(lead->m_nCode, 0x93);
        EXPECT_EQ(lead->m_pOutline->GetSize(), 0);
        EXPECT_EQ(lead->m_nAdvanceX, space->m_nAdvanceX);

        CBoldTTFont vertical;
        ASSERT_TRUE(vertical.CreateFont(("@" + gothic).c_str(), kFontVertical | kFontTrueType));
        EXPECT_EQ(vertical.GetAdvance(0x93FA, 0x967B), CPoint(0, 32000));
        CPolylineChar* standing = vertical.GetChar(0x93FA, TRUE);
        ASSERT_NE(standing, nullptr);
        // Centred on the average width.
        EXPECT_EQ(standing->m_nLeft, (vertical.m_nAveCharWidth - (standing->m_nRight - standing->m_nLeft - 32)) / 32 / 2 * 32);
        font.ClearCache();
        vertical.ClearCache();
    }
    // The block has ended, so the fonts and the family list are destroyed before the code page is
    // put back.
    unsetenv("VANTRELIA_CODEPAGE");
    ResetAnsiCodePage();
}
