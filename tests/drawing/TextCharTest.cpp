/*
 * Checks how one text character turns its font's glyph into placed geometry, and how a text's bold
 * amount reaches its font. The plain cases use a character without a font and points worked out by
 * hand, so they pin down the transform and the angle on their own. The fixture's cases compare
 * cells, corners and outlines with the metrics and glyphs of a loaded font. In all of them y grows
 * downwards, so heights above the baseline are negative. The last cases separate a font changed in
 * place from one taken out of a document, where other texts may share it.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawText.h"
#include "drawing/TextPolylineChar.h"
#include "geometry/BezierPoint.h"
#include "tests/TestFonts.h"

namespace {

// Loads the test font file before the font is created, because the face has to be available by
// then. The font is declared after the file, so it is destroyed first and the file outlasts it.
class TextCharTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        CFontTestBase::SetUp();
        file = std::make_unique<CPrivateFontFile>(SimpleTestFont());
        // A failed assertion in SetUp keeps the test body from running, so no case works with a
        // font that was not created.
        ASSERT_TRUE(font.CreateFont("Vantrelia Test", kFontTrueType));
    }
    std::unique_ptr<CPrivateFontFile> file;
    CBoldTTFont font;
};

}  // namespace

TEST(TextPolylineChar, TransformSlantRotationStretch)
{
    CTextPolylineChar c(65);
    c.m_ptPos = CPoint(10, 20);
    // Slanted by 15 degrees: a point 1000 above the baseline leans right.
    c.m_dSlant = -std::tan(15 * kObjectDegToRad);
    // The slant is multiplied by y and added to x: -tan(15°) times -1000 is 267.9, rounded to 268.
    // The factor is negative because points above the baseline have negative y.
    EXPECT_EQ(c.Transform(0, -1000, 1.0, 0), CPoint(10 + 268, 20 - 1000));
    // Stretch acts on x before the rotation; a quarter turn maps x to y.
    c.m_dSlant = 0;
    c.m_dSin = 1.0;
    c.m_dCos = 0.0;
    // With sine 1 and cosine 0 a local (x, y) becomes (-y, x). Here 100 is stretched to 200 and
    // then turned into y.
    EXPECT_EQ(c.Transform(100, 0, 2.0, 0), CPoint(10, 20 + 200));
    // The stretch of 2.0 leaves y alone: 100 stays 100 and turns into x = -100.
    EXPECT_EQ(c.Transform(0, 100, 2.0, 0), CPoint(10 - 100, 20));
    // The vertical shift is added to y first.
    EXPECT_EQ(c.Transform(0, 0, 1.0, 50), CPoint(10 - 50, 20));
}

TEST(TextPolylineChar, GetAngleClampsAndIgnoresHeightWhenUnrotated)
{
    CTextPolylineChar c(65);
    // No font: the unrotated reference height is 0, so the angle comes from x alone.
    EXPECT_EQ(c.GetAngle(CPoint(1000, -5)), 89);
    // A reference height of 0 would mean a lean of 90 degrees, so the result stops at 89 on either
    // side.
    EXPECT_EQ(c.GetAngle(CPoint(-1000, -5)), -89);
    EXPECT_EQ(c.GetAngle(CPoint(1000, -5)), c.GetAngle(CPoint(1000, -99999)));
    // A rotated character reads the point's height: straight above its origin
    // in its own frame leans by 0.
    c.m_dSin = std::sin(0.3);
    c.m_dCos = std::cos(0.3);
    // The local point (0, -1000) turned by 0.3 radians, which is (296, -955). Rounding to whole
    // units shifts the lean by far less than a degree, so the angle is still 0.
    const CPoint above(static_cast<int>(std::lround(1000 * std::sin(0.3))), static_cast<int>(std::lround(-1000 * std::cos(0.3))));
    EXPECT_EQ(c.GetAngle(above), 0);
}

TEST_F(TextCharTest, GetAngleUsesTheAscentForAnUnrotatedCharacter)
{
    CTextPolylineChar c(65);
    c.m_pFont = &font;
    // Evaluated from the left, so the ascent is multiplied before the division: 1000 gives -800.
    // Grouping -8 / 10 first would give 0 in integers.
    const int b = font.m_nAscent * -8 / 10;
    // A point as far right as the reference height is high leans by 45 degrees.
    EXPECT_EQ(c.GetAngle(CPoint(-b, 12345)), 45);
    EXPECT_EQ(c.GetAngle(CPoint(b, 0)), -45);
}

TEST_F(TextCharTest, ReferencePointAtFourFifthsOfTheAscent)
{
    CTextPolylineChar c(65);
    c.m_pFont = &font;
    c.m_ptPos = CPoint(500, 700);
    // The stretch of 3.0 has nothing to act on, as the reference point lies straight above the
    // origin at x = 0.
    EXPECT_EQ(c.GetReferencePoint(3.0), CPoint(500, 700 + font.m_nAscent * -8 / 10));
    c.m_dSlant = -1.0;  // 45 degrees
    const int y0 = font.m_nAscent * -8 / 10;
    EXPECT_EQ(c.GetReferencePoint(1.0), CPoint(500 - y0, 700 + y0));
}

TEST_F(TextCharTest, CellsAndCornersOfCharactersBreaksAndTheEndMarker)
{
    CPolylineChar* space = font.GetChar(32, TRUE);
    CPolylineChar* a = font.GetChar('A', TRUE);
    ASSERT_NE(space, nullptr);
    ASSERT_NE(a, nullptr);
    const int asc = font.m_nAscent, desc = font.m_nDescent;
    struct Case {
        int code;
        // Expected right edge of the cell, measured from the character's origin. A line break
        // takes a quarter of the space's advance, the end marker no width, and another control
        // code the whole space.
        int right;
    } cases[] = {{'A', a->m_nAdvanceX}, {13, space->m_nAdvanceX / 4}, {0, 0}, {7, space->m_nAdvanceX}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        CTextPolylineChar c(k.code);
        c.m_pFont = &font;
        c.m_ptPos = CPoint(1000, 2000);
        CBezierPointArray outline;
        // Besides the outline this call fills the cell and the corners, so it has to come before
        // the checks.
        c.BuildOutline(&outline, 1.0);
        EXPECT_EQ(c.m_rcCell, CRect(0, -asc, k.right, desc));
        // The cell is relative to the character, while the corners include its position. They run
        // top left, top right, bottom right, bottom left.
        EXPECT_EQ(c.m_ptCorners[0], CPoint(1000, 2000 - asc));
        EXPECT_EQ(c.m_ptCorners[1], CPoint(1000 + k.right, 2000 - asc));
        EXPECT_EQ(c.m_ptCorners[2], CPoint(1000 + k.right, 2000 + desc));
        EXPECT_EQ(c.m_ptCorners[3], CPoint(1000, 2000 + desc));
        // Only the letter has contours: control codes take the space.
        EXPECT_EQ(outline.GetSize(), k.code == 'A' ? 1 : 0);
    }
}

TEST_F(TextCharTest, OutlineIsTheGlyphTransformedWithHandlesAfterRounding)
{
    CTextPolylineChar c('V');
    c.m_pFont = &font;
    c.m_ptPos = CPoint(100, 0);
    c.m_dSlant = 0.5;
    CBezierPointArray outline;
    c.BuildOutline(&outline, 2.0);
    const CBezierPointArray& glyph = *font.GetChar('V', TRUE)->m_pOutline;
    // Fatal, because the loop uses the glyph's indexes on the built outline.
    ASSERT_EQ(outline.GetSize(), glyph.GetSize());
    for (int i = 0; i < glyph.GetSize(); ++i) {
        const CBezierPoint& g = *glyph.GetAt(i);
        const CBezierPoint& o = *outline.GetAt(i);
        ASSERT_EQ(o.GetSize(), g.GetSize());
        EXPECT_EQ(o.closed, g.closed);
        for (int j = 0; j < g.GetSize(); ++j) {
            const CBezierSegment& s = g.GetAt(j);
            const CPoint p = c.Transform(s.x, s.y, 2.0, 0);
            EXPECT_EQ(o.GetAt(j).Anchor(), p);
            // The handle's end is transformed as a point and the rounded anchor is subtracted. An
            // anchor at 10.4 and an end at 20.8 round to 10 and 21, a handle of 11, whereas
            // rounding the difference of 10.4 would give 10.
            EXPECT_EQ(o.GetAt(j).outDx, c.Transform(s.x + s.outDx, s.y + s.outDy, 2.0, 0).x - p.x);
            EXPECT_EQ(o.GetAt(j).inDy, c.Transform(s.x + s.inDx, s.y + s.inDy, 2.0, 0).y - p.y);
            EXPECT_EQ(o.GetAt(j).kind, s.kind);
        }
    }
}

TEST(TextPolylineChar, WithoutAFontNothingChanges)
{
    CTextPolylineChar c(65);
    // An arbitrary cell, so that any write to it would show.
    c.m_rcCell = CRect(1, 2, 3, 4);
    CBezierPointArray outline;
    c.BuildOutline(&outline, 1.0);
    EXPECT_EQ(outline.GetSize(), 0);
    EXPECT_EQ(c.m_rcCell, CRect(1, 2, 3, 4));
}

TEST_F(TextCharTest, BoldThickensThePolylinesByEmTimesAmountTimesScale)
{
    // Em 25600 at scale y 0.5 and amount 400: 160 document units outwards.
    font.m_nEmHeight = 25600;
    auto text = MakeText("A", &font);
    text->m_dScaleX = text->m_dScaleY = 0.5;
    text->RecalcAspect();
    ASSERT_TRUE(text->Layout(0));
    // A copy, since the next layout changes the polylines.
    const CRect plain = text->m_pPolylines->GetBoundRect();
    text->m_nBoldAmount = 400;
    ASSERT_TRUE(text->Layout(0));
    const CRect bold = text->m_pPolylines->GetBoundRect();
    EXPECT_NEAR(plain.left - bold.left, 160, 1);
    EXPECT_NEAR(bold.right - plain.right, 160, 1);
    EXPECT_NEAR(plain.top - bold.top, 160, 1);
    EXPECT_NEAR(bold.bottom - plain.bottom, 160, 1);
    // A drag lays out coarsely and leaves the thickening for its end.
    ASSERT_TRUE(text->Layout(kDragCoarse));
    // The bold amount is still 400 here, so equal bounds show that the coarse layout skipped it.
    EXPECT_EQ(text->m_pPolylines->GetBoundRect(), plain);
}

TEST_F(TextCharTest, SetBoldAmountWithoutADocumentChangesTheFont)
{
    auto text = MakeText("A", &font);
    // Fetches a glyph first, so that the cache count of 0 below means the change of width emptied
    // the cache.
    font.GetChar('A', TRUE);
    text->SetBoldAmount(2500);
    EXPECT_EQ(text->m_nBoldAmount, 2500);
    // The text keeps the amount as given, while the font's width bits take 2000 for 2500 and,
    // further down, 0 for -5.
    EXPECT_EQ(font.m_nFlags & kFontExtraWidthMask, 2000u);
    EXPECT_EQ(font.GetCacheCount(), 0);
    text->SetBoldAmount(-5);
    EXPECT_EQ(text->m_nBoldAmount, -5);
    EXPECT_EQ(font.m_nFlags & kFontExtraWidthMask, 0u);
    EXPECT_EQ(font.m_nFlags & ~kFontExtraWidthMask, kFontTrueType);
}

TEST_F(TextCharTest, SetBoldAmountInADocumentTakesTheFontOfThatWidth)
{
    CFontDocument doc;
    CBoldTTFont* plain = doc.GetFont("Vantrelia Test", kFontTrueType);
    ASSERT_NE(plain, nullptr);
    auto one = MakeText("AA", plain, &doc);
    auto other = MakeText("AA", plain, &doc);
    // The second character's position depends on the advance of the first, so it would reveal a
    // changed font width.
    const int otherX = other->GetChars()[1].m_ptPos.x;
    one->SetBoldAmount(2500);
    EXPECT_EQ(one->m_nBoldAmount, 2500);
    ASSERT_NE(one->GetFont(), plain);
    EXPECT_EQ(one->GetFont()->m_nFlags, kFontTrueType | 2000u);
    for (const CTextPolylineChar& c : one->GetChars()) EXPECT_EQ(c.m_pFont, one->GetFont());
    // The shared font keeps its width: the other text lays out as before.
    EXPECT_EQ(plain->m_nFlags, kFontTrueType);
    ASSERT_TRUE(other->Layout(0));
    EXPECT_EQ(other->GetChars()[1].m_ptPos.x, otherX);
    one->SetBoldAmount(-5);
    // Width 0 asks for the original face and flags again, and the document answers with the same
    // font object.
    EXPECT_EQ(one->GetFont(), plain);
    // Detaches both texts before the locals are destroyed, which happens in reverse order: the
    // texts first, then the document.
    one->m_pDocument = other->m_pDocument = nullptr;
}
