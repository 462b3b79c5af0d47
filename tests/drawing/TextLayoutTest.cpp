/*
 * Lays out short texts with a real font and checks where the characters land, on straight lines
 * and along base curves. A test takes a text from MakeText, changes its fields directly and calls
 * Layout(0), which rewrites the character positions and the local rectangle. Expected values
 * mostly come from the font's own metrics, so they hold whatever the installed face measures. Line
 * breaks and the closing end marker are characters with positions too, so they count in the
 * indexes used here. Y grows downwards: a later line has a larger y, and a rising curve has a
 * negative sine.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "geometry/Polyline.h"
#include "tests/TestFonts.h"

namespace {

class TextLayoutTest : public CFontTestBase {
protected:
    // The base set-up runs first. A fatal failure here keeps the test body from running, so the
    // tests can rely on the font's metrics.
    void SetUp() override
    {
        CFontTestBase::SetUp();
        ASSERT_TRUE(dejavu.CreateFont("DejaVu Sans", kFontTrueType));
    }
    // The step from character prev to character code: the place of code is the place of prev plus
    // this. A line break takes part as code 13.
    int Advance(int prev, int code) { return dejavu.GetAdvance(prev, code).x; }
    // The distance between the baselines of two lines when the line factor is 1.
    int LineHeight() const { return dejavu.m_nExternalLeading + dejavu.m_nAscent + dejavu.m_nDescent; }
    // Returns copies, so positions taken before a change can still be compared after the next
    // Layout. Breaks and the end marker are included: "AB\rCD" gives six points.
    static std::vector<CPoint> Positions(const CDrawText& t)
    {
        std::vector<CPoint> out;
        for (const CTextPolylineChar& c : t.GetChars()) out.push_back(c.m_ptPos);
        return out;
    }
    // A straight open curve through the points, in document units.
    static CDrawCurve* Line(std::initializer_list<CPoint> pts)
    {
        CPolyPolyline set;
        auto* l = new CPolyline;
        for (const CPoint& p : pts) l->Add(p);
        set.Add(l);
        // The caller gets a heap object. The tests hand it to a text's m_pBaseCurve and do not
        // delete it themselves.
        return new CDrawCurve(set);
    }
    CBoldTTFont dejavu;
};

}  // namespace

TEST_F(TextLayoutTest, EmptyTextIsOneEndMarkerAtTheOldTopLeft)
{
    CDrawText text;
    text.m_dScaleX = text.m_dScaleY = 1.0;
    text.m_rcLocal = CRect(300, -400, 900, 100);
    // Without even an end marker in the list, the layout has to put one in itself.
    text.m_chars.clear();
    text.SetFont(&dejavu);
    ASSERT_TRUE(text.Layout(0));
    ASSERT_EQ(text.GetChars().size(), 1u);
    EXPECT_EQ(text.GetChars()[0].m_nCode, 0);
    EXPECT_EQ(text.m_nLineCount, 1);
    // The end marker does not count towards the length of a line.
    EXPECT_EQ(text.m_nLongestLine, 0);
    // Laid out it sits at the start, a caret line of the cell's height.
    EXPECT_EQ(text.m_rcLocal, CRect(0, -dejavu.m_nAscent, 0, dejavu.m_nDescent));
    EXPECT_EQ(text.GetText(), "");
    ASSERT_NE(text.m_pSelectionOutline, nullptr);
    EXPECT_EQ(text.m_pSelectionOutline->GetSize(), 1);
}

TEST_F(TextLayoutTest, KerningPairMovesTheSecondCharacter)
{
    // Declared before the font that uses it, so it is destroyed after that font.
    CPrivateFontFile file(SimpleTestFont());
    CBoldTTFont test;
    ASSERT_TRUE(test.CreateFont("Vantrelia Test", kFontTrueType));
    // With the pair the place is 525 * 32 = 16800; "AO" below has no pair and gives 600 * 32 =
    // 19200.
    auto text = MakeText("AV", &test);
    // A advances 600, the pair (A, V) takes 75 off: font units are 32 per unit.
    EXPECT_EQ(text->GetChars()[1].m_ptPos, CPoint((600 - 75) * 32, 0));
    auto plain = MakeText("AO", &test);
    EXPECT_EQ(plain->GetChars()[1].m_ptPos, CPoint(600 * 32, 0));
}

TEST_F(TextLayoutTest, SpacingFactorsAndLineBreaks)
{
    struct Case {
        // Negative factors count as 0, which the last case checks for both directions.
        double pitch, line;
    } cases[] = {{1.0, 1.0}, {1.2, 1.0}, {0.7, 1.5}, {-1.0, -2.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pitch);
        auto text = MakeText("AB\rCD", &dejavu);
        text->m_dPitchFactor = k.pitch;
        text->m_dLineFactor = k.line;
        ASSERT_TRUE(text->Layout(0));
        const double pitch = std::max(k.pitch, 0.0), line = std::max(k.line, 0.0);
        // The cast cuts towards zero, so adding 0.5 rounds positive values only. With an average
        // width of 1000, factor 1.2 gives 200, while factor 0 gives -999.5 and so -999. The
        // expectation has to use this same formula to match to the unit.
        const int extra = static_cast<int>((pitch - 1.0) * dejavu.m_nAveCharWidth + 0.5);
        const int extraLine = static_cast<int>((line - 1.0) * LineHeight() + 0.5);
        EXPECT_EQ(text->m_nExtraPitch, extra);
        EXPECT_EQ(text->m_nExtraLinePitch, extraLine);
        const std::vector<CPoint> p = Positions(*text);
        ASSERT_EQ(p.size(), 6u);
        // The extra pitch is added before the clamp, so a tight pitch can pull a character back to
        // the line start but not beyond it.
        const int b = std::max(0, extra + Advance('A', 'B'));
        EXPECT_EQ(p[0], CPoint(0, 0));
        EXPECT_EQ(p[1], CPoint(b, 0));
        EXPECT_EQ(p[2], CPoint(std::max(0, b + extra + Advance('B', 13)), 0));
        // The line after a break starts at 0, one line height plus the extra lower.
        const int y = extraLine + LineHeight();
        // The first character after a break gets no extra pitch, just its advance from the break.
        EXPECT_EQ(p[3], CPoint(Advance(13, 'C'), y));
        EXPECT_EQ(p[4].y, y);
        EXPECT_EQ(text->m_nLineCount, 2);
        // Two characters in either line; the break and the end marker are not counted.
        EXPECT_EQ(text->m_nLongestLine, 2);
        EXPECT_EQ(text->GetText(), "AB\rCD");
    }
}

TEST_F(TextLayoutTest, NegativeAdvanceAtALineStartStopsAtZero)
{
    auto text = MakeText("..", &dejavu);
    text->m_dPitchFactor = 0.0;
    ASSERT_TRUE(text->Layout(0));
    // Checks the premise: at pitch factor 0 the extra takes off about one average width, and a
    // full stop must be narrower than that for the clamp to matter.
    ASSERT_LT(text->m_nExtraPitch + Advance('.', '.'), 0);
    EXPECT_EQ(text->GetChars()[1].m_ptPos.x, 0);
}

TEST_F(TextLayoutTest, RightAndCentreAlignment)
{
    auto text = MakeText("AB\rCDE", &dejavu);
    const std::vector<CPoint> left = Positions(*text);
    // A line's width is the left edge of its last visible character plus that character's advance.
    // Indexes: A and B are 0 and 1, the break 2, C to E are 3 to 5, the end marker 6.
    const int w0 = left[1].x + dejavu.GetChar('B', TRUE)->m_nAdvanceX;
    const int w1 = left[5].x + dejavu.GetChar('E', TRUE)->m_nAdvanceX;

    text->m_nAlignment = kTextAlignRight;
    ASSERT_TRUE(text->Layout(0));
    std::vector<CPoint> p = Positions(*text);
    // Right-aligned lines end at x = 0 and so lie on the negative side, shifted left by their own
    // width.
    EXPECT_EQ(p[0].x, -w0);
    EXPECT_EQ(p[1].x, left[1].x - w0);
    // Breaks and the end marker close their lines at x = 0.
    EXPECT_EQ(p[2].x, 0);
    EXPECT_EQ(p[3].x, left[3].x - w1);
    EXPECT_EQ(p[6].x, 0);

    text->m_nAlignment = kTextAlignCenter;
    ASSERT_TRUE(text->Layout(0));
    p = Positions(*text);
    EXPECT_EQ(p[0].x, -(w0 / 2));
    EXPECT_EQ(p[2].x, left[2].x - w0 / 2);
    EXPECT_EQ(p[3].x, left[3].x - w1 / 2);
    EXPECT_EQ(p[6].x, left[6].x - w1 / 2);
}

TEST_F(TextLayoutTest, JustifyThreeEmptyAndFiveCharacterLines)
{
    auto text = MakeText("ABC\r\rDEFGH", &dejavu);
    const std::vector<CPoint> left = Positions(*text);
    const CPolylineChar* h = dejavu.GetChar('H', TRUE);
    const int W = left[9].x + h->m_nAdvanceX;  // the widest line, from 0
    const int b0 = left[2].x + dejavu.GetChar('C', TRUE)->m_nAdvanceX;
    text->m_nAlignment = kTextAlignJustify;
    ASSERT_TRUE(text->Layout(0));
    const std::vector<CPoint> p = Positions(*text);
    // Three characters have two gaps, and character i moves by i steps. With W = 5000 and b0 =
    // 3000 the step is 1000, so B moves by 1000 and C by 2000.
    const int step = (W - b0) / 2;
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, left[1].x + step);
    EXPECT_EQ(p[2].x, left[2].x + 2 * step);
    // The empty line's break sits in the middle.
    EXPECT_EQ(p[4].x, W / 2);
    // The widest line keeps its places; the end marker closes it.
    EXPECT_EQ(p[9].x, left[9].x);
    EXPECT_EQ(p[10].x, p[9].x + h->m_nAdvanceX);
}

TEST_F(TextLayoutTest, JustifyToAFixedWidthAndASingleCharacter)
{
    auto text = MakeText("AB\rC", &dejavu);
    text->m_dScaleX = text->m_dScaleY = 0.5;
    text->m_nFixedWidth = 20000;  // document units: 40000 local units
    text->m_nAlignment = kTextAlignJustify;
    ASSERT_TRUE(text->Layout(0));
    const std::vector<CPoint> p = Positions(*text);
    const int b0 = Advance('A', 'B') + dejavu.GetChar('B', TRUE)->m_nAdvanceX;
    // The single gap takes the whole slack, which puts the right edge of B at exactly 40000.
    EXPECT_EQ(p[1].x, Advance('A', 'B') + (40000 - b0));
    // One character alone is centred.
    const int bC = dejavu.GetChar('C', TRUE)->m_nAdvanceX;
    EXPECT_EQ(p[3].x, (40000 - bC) / 2);
}

TEST_F(TextLayoutTest, StraightBaseCurveWithTheThreePlacements)
{
    const int ascent = dejavu.m_nAscent, descent = dejavu.m_nDescent, leading = dejavu.m_nInternalLeading;
    auto straight = MakeText("AB", &dejavu);
    const std::vector<CPoint> flat = Positions(*straight);
    struct Case {
        int mode;
        // How far the baseline lies below the curve. With ascent 900, descent 200 and internal
        // leading 100, centring gives 550 - 200 = 350, so the cell reaches from -550 to 550 about
        // the curve. The top placement gives 800, which puts the cell's top without its leading on
        // the curve.
        int shift;
    } cases[] = {{kTextOnCurveBottom, 0},
                 {kTextOnCurveCenter, (ascent + descent) / 2 - descent},
                 {kTextOnCurveTop, ascent - leading}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        auto text = MakeText("AB", &dejavu);
        text->m_pBaseCurve = Line({{0, 0}, {1000000, 0}});
        text->m_nPlacement = k.mode;
        ASSERT_TRUE(text->Layout(0));
        const std::vector<CPoint> p = Positions(*text);
        for (std::size_t i = 0; i < p.size(); ++i) {
            // One unit of tolerance allows for rounding when a distance along the curve becomes a
            // point.
            EXPECT_NEAR(p[i].x, flat[i].x, 1) << i;
            EXPECT_NEAR(p[i].y, k.shift, 1) << i;
            EXPECT_DOUBLE_EQ(text->GetChars()[i].m_dCos, 1.0);
        }
        EXPECT_EQ(text->GetBaseCurveLength(), 1000000);
    }
}

TEST_F(TextLayoutTest, PastTheEndOfThePathTheTextGoesStraightOn)
{
    auto text = MakeText("AAAA", &dejavu);
    const std::vector<CPoint> flat = Positions(*text);
    // A path up and to the right, shorter than the text.
    text->m_pBaseCurve = Line({{0, 0}, {30000, -40000}});
    ASSERT_TRUE(text->Layout(0));
    const std::vector<CTextPolylineChar>& c = text->GetChars();
    EXPECT_NEAR(c[0].m_dCos, 0.6, 1e-3);
    EXPECT_NEAR(c[0].m_dSin, -0.8, 1e-3);
    // The end lies beyond 50000 along: from the end point, horizontally.
    const CTextPolylineChar& last = c.back();
    ASSERT_GT(flat.back().x, 50000);
    // What is left of the distance after the path is used up is added to the x of its end point,
    // while y stays there.
    EXPECT_EQ(last.m_ptPos, CPoint(30000 + (flat.back().x - 50000), -40000));
    EXPECT_DOUBLE_EQ(last.m_dCos, 1.0);
    EXPECT_DOUBLE_EQ(last.m_dSin, 0.0);
}

TEST_F(TextLayoutTest, MirroredTextRunsTheOtherWayAlongTheCurve)
{
    auto plain = MakeText("AB", &dejavu);
    plain->m_pBaseCurve = Line({{0, 0}, {1000000, 0}});
    ASSERT_TRUE(plain->Layout(0));
    auto mirrored = MakeText("AB", &dejavu);
    mirrored->m_bMirrored = TRUE;
    // Called once the flag is set and before Layout, so that the text's transform reflects the
    // mirroring.
    mirrored->RecalcRotation();
    mirrored->m_pBaseCurve = Line({{0, 0}, {-1000000, 0}});
    ASSERT_TRUE(mirrored->Layout(0));
    for (std::size_t i = 0; i < plain->GetChars().size(); ++i) {
        // Compared in document coordinates, where the mirroring shows as an opposite x.
        const CPoint a = plain->LocalToDoc(plain->GetChars()[i].m_ptPos);
        const CPoint b = mirrored->LocalToDoc(mirrored->GetChars()[i].m_ptPos);
        EXPECT_NEAR(b.x, -a.x, 1) << i;
        EXPECT_NEAR(b.y, a.y, 1) << i;
    }
}

TEST_F(TextLayoutTest, DefaultArcOfA3000UnitText)
{
    CDrawText text;
    text.m_dScaleX = text.m_dScaleY = 1.0;
    text.m_nRotation = 30;
    text.m_rcLocal = CRect(0, -1000, 3000, 200);
    text.SetTextOnCurve(TRUE);
    CDrawCurve* curve = text.GetCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(text.m_nRotation, 0);
    const CBezierPoint& arc = *curve->m_outline.GetAt(0);
    ASSERT_EQ(arc.GetSize(), 3);
    EXPECT_EQ(arc.closed, 0);
    EXPECT_EQ(arc[0].Anchor(), CPoint(0, 200));
    // The middle anchor lies at half the width, 3000 / 8 = 375 above the bottom edge. Its handles
    // reach 3000 / 4 = 750 to either side.
    EXPECT_EQ(arc[1].Anchor(), CPoint(1500, 200 - 375));
    EXPECT_EQ(arc[1].inDx, -750);
    EXPECT_EQ(arc[1].outDx, 750);
    EXPECT_EQ(arc[1].kind, 1);
    EXPECT_EQ(arc[2].Anchor(), CPoint(3000, 200));
    // The reference arc points into the curve, so it is not used after this call.
    text.SetTextOnCurve(FALSE);
    EXPECT_EQ(text.GetCurve(), nullptr);
}

TEST_F(TextLayoutTest, CharactersFollowAnArc)
{
    auto text = MakeText("ABCDEFGH", &dejavu);
    text->SetTextOnCurve(TRUE);
    ASSERT_TRUE(text->Layout(0));
    const std::vector<CTextPolylineChar>& c = text->GetChars();
    // Rising at the start, falling at the end, turning steadily.
    EXPECT_LT(c.front().m_dSin, -0.1);
    // The last character before the end marker. The marker is left out here and in the loop
    // because it may lie past the end of the path, where text turns horizontal.
    EXPECT_GT(c[c.size() - 2].m_dSin, 0.1);
    for (std::size_t i = 1; i + 1 < c.size(); ++i) EXPECT_GE(c[i].m_dSin, c[i - 1].m_dSin - 1e-9) << i;
}

TEST_F(TextLayoutTest, BaseCurveWithoutPolylinesFailsTheLayout)
{
    auto text = MakeText("A", &dejavu);
    text->m_pBaseCurve = new CDrawCurve;
    // Freed before the pointer is cleared, since the curve can no longer reach it afterwards.
    delete text->m_pBaseCurve->m_pPolylines;
    text->m_pBaseCurve->m_pPolylines = nullptr;
    EXPECT_FALSE(text->Layout(0));
}

TEST_F(TextLayoutTest, ZeroLengthSegmentsAreSkipped)
{
    auto text = MakeText("AB", &dejavu);
    const std::vector<CPoint> flat = Positions(*text);
    // The first two points coincide. Dividing by that segment's length of 0 would make the cosine
    // not a number.
    text->m_pBaseCurve = Line({{0, 0}, {0, 0}, {1000000, 0}});
    ASSERT_TRUE(text->Layout(0));
    for (const CTextPolylineChar& c : text->GetChars()) EXPECT_FALSE(std::isnan(c.m_dCos));
    EXPECT_NEAR(text->GetChars()[1].m_ptPos.x, flat[1].x, 1);
}

TEST_F(TextLayoutTest, ACurveAcrossTheWholeCoordinateRangeStillCarriesTheText)
{
    // The ends of the path lie further apart than an int holds: in the
    // frame of a half-size text only, or already on the page, where the
    // length stops at the largest one there is.
    struct Case {
        const char* what;
        double scale;
        int reach;
        // At scale 0.5 the 2000000000 document units fit an int, but the 4000000000 local units do
        // not. At scale 1 the document length itself is 4000000000 and stops at 2147483647.
        int length;
    } cases[] = {{"a half-size text", 0.5, 1000000000, 2000000000},
                 {"ends near the edges of the page", 1.0, 2000000000, std::numeric_limits<int>::max()}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto text = MakeText("AB", &dejavu);
        text->m_dScaleX = text->m_dScaleY = k.scale;
        text->RecalcAspect();
        text->m_pBaseCurve = Line({{-k.reach, 0}, {k.reach, 0}});
        ASSERT_TRUE(text->Layout(0));
        EXPECT_EQ(text->GetBaseCurveLength(), k.length);
        // The characters run along the path from its start, left to right.
        for (const CTextPolylineChar& c : text->GetChars()) {
            // A difference of 4000000000 wrapped into an int would be negative and turn the
            // characters round.
            EXPECT_DOUBLE_EQ(c.m_dCos, 1.0);
            EXPECT_DOUBLE_EQ(c.m_dSin, 0.0);
            EXPECT_LT(text->LocalToDoc(c.m_ptPos).x, -k.reach / 2);
        }
    }
}

TEST_F(TextLayoutTest, SpacingFromABoxSize)
{
    auto text = MakeText("AB\rC", &dejavu);
    const CRect r = text->m_rcLocal;
    // Asking for the width the text has keeps the factor at 1.
    text->SetPitchFromWidth(r.Width());
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 1.0);
    text->SetPitchFromWidth(r.Width() + 2 * dejavu.m_nAveCharWidth);
    // The longest line has two characters, so two average widths more make one extra for each,
    // which is factor 2. The height works the same way with its two lines.
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 2.0);
    text->SetLineSpacingFromHeight(r.Height() + 2 * LineHeight());
    EXPECT_DOUBLE_EQ(text->m_dLineFactor, 2.0);
}

TEST_F(TextLayoutTest, TextWithoutFontKeepsItsCharactersInPlace)
{
    auto text = MakeText("AB", nullptr);
    ASSERT_EQ(text->GetChars().size(), 3u);
    for (const CTextPolylineChar& c : text->GetChars()) EXPECT_EQ(c.m_ptPos, CPoint(0, 0));
    EXPECT_EQ(text->m_outline.GetSize(), 0);
    // A bold amount must not make the layout fail when there is no font to take measures from.
    text->m_nBoldAmount = 400;
    EXPECT_TRUE(text->Layout(0));
}

TEST_F(TextLayoutTest, LayoutIsIdempotent)
{
    auto text = MakeText("Hello\rWorld", &dejavu);
    text->m_nBoldAmount = 400;
    text->SetTextOnCurve(TRUE);
    text->m_dScaleX = 1.5;
    ASSERT_TRUE(text->Layout(0));
    const std::vector<CPoint> first = Positions(*text);
    const CRect bounds = text->m_rcLocal;
    // The second run starts from the positions and bounds the first one wrote, so anything added
    // to the old values instead of replacing them would show here.
    ASSERT_TRUE(text->Layout(0));
    EXPECT_EQ(Positions(*text), first);
    EXPECT_EQ(text->m_rcLocal, bounds);
    EXPECT_DOUBLE_EQ(text->m_dScaleX, 1.5);
}
