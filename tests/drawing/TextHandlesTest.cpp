// Texts on the sheet: the character hit test, handle counts and hits, slant
// and spacing drags, a text along a base curve, and the caret and selection
// drawn while a text is edited.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "platform/RecordingDC.h"
#include "tests/TestFonts.h"

namespace {

class TextHandlesTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        CFontTestBase::SetUp();
        ASSERT_TRUE(dejavu.CreateFont("DejaVu Sans", kFontTrueType));
    }
    // A text away from the origin, so that document and local points differ.
    std::unique_ptr<CDrawText> Placed(const std::string& s)
    {
        auto t = MakeText(s, &dejavu);
        CSize applied;
        t->MoveBy(applied, 50000, 80000);
        return t;
    }
    // The client point of a document point moved by (dx, dy) pixels, back in
    // document units (the view maps one to one).
    static CPoint Beside(const CPoint& doc, int dx, int dy) { return CPoint(doc.x + dx, doc.y + dy); }
    static CPoint FirstOrigin(CDrawText& t) { return t.LocalToDoc(t.GetChars().front().GetOrigin()); }

    CBoldTTFont dejavu;
    CFakeView view;
};

}  // namespace

TEST_F(TextHandlesTest, CharacterHitTestGivesTheCaretPositionPlusOne)
{
    auto t = Placed("AB\rx");
    const auto& ch = t->GetChars();
    // Points a quarter into each cell, at half the ascent.
    auto inCell = [&](int index, double across) {
        const CTextPolylineChar& c = ch[static_cast<std::size_t>(index)];
        const int x = c.m_ptPos.x + static_cast<int>(c.m_rcCell.Width() * across);
        return t->LocalToDoc(CPoint(x, c.m_ptPos.y - dejavu.m_nAscent / 2));
    };
    // Not being edited: no character is hit.
    const CPoint leftOfA = inCell(0, 0.25);
    EXPECT_EQ(t->HitTestHandle(leftOfA.x, leftOfA.y, &view), 0);

    t->SetSelectionMode(0, 1);
    struct Case {
        int index;
        double across;
        int expected;
    };
    for (const Case& c : {Case{0, 0.25, 1}, Case{0, 0.75, 2}, Case{1, 0.25, 2}, Case{1, 0.75, 3}}) {
        const CPoint p = inCell(c.index, c.across);
        EXPECT_EQ(t->HitTestHandle(p.x, p.y, &view), c.expected) << c.index << " " << c.across;
    }
    // Outside the bounds, and inside them beside the short second line.
    EXPECT_EQ(t->HitTestChar(t->m_rcBound.left - 10, t->m_rcBound.top), 0);
    const CPoint beside = t->LocalToDoc(CPoint(ch[1].m_ptPos.x + ch[1].m_rcCell.Width() * 3 / 4,
                                               ch[3].m_ptPos.y - dejavu.m_nAscent / 2));
    ASSERT_TRUE(t->m_rcBound.PtInRect(beside));
    EXPECT_EQ(t->HitTestChar(beside.x, beside.y), 0);
    const CPoint onX = inCell(3, 0.75);
    EXPECT_EQ(t->HitTestChar(onX.x, onX.y), 5);
}

TEST_F(TextHandlesTest, HandleCountsByModeAndGrouping)
{
    auto t = Placed("Ab");
    struct Case {
        int mode;
        int group;
        int expected;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 8}, Case{2, 0, 4}, Case{3, 0, 8}, Case{0, 7, 0}, Case{1, 7, 8},
                          Case{2, 7, 5}, Case{3, 7, 8}}) {
        t->m_nSelectionMode = c.mode;
        t->m_nGroupId = c.group;
        EXPECT_EQ(t->GetHandleCount(), c.expected) << c.mode << " " << c.group;
    }
}

namespace {
// A group frame that answers every hit test and drag with a mark of its own.
class CMarkFrame : public CDrawObject {
public:
    int drags = 0;
    int HitTestHandle(int, int, CDrawView*) override { return 42; }
    BOOL DragHandle(int, int, int, int) override { return ++drags; }
};
}  // namespace

TEST_F(TextHandlesTest, AGroupedTextHandsHitsAndDragsToItsFrame)
{
    auto t = Placed("Ab");
    t->SetSelectionMode(2, 0);
    t->m_nGroupId = 3;
    CPoint slant;
    ASSERT_TRUE(t->GetSlantHandle(slant));
    // Without its frame among the selection nothing is hit.
    EXPECT_EQ(t->HitTestHandle(slant.x, slant.y, &view), 0);
    CMarkFrame frame;
    view.frames[3] = &frame;
    EXPECT_EQ(t->HitTestHandle(slant.x, slant.y, &view), 42);
    CFakeDocument document;
    document.view = &view;
    t->m_pDocument = &document;
    EXPECT_TRUE(t->DragHandle(5, slant.x + 500, slant.y, 0));
    EXPECT_EQ(frame.drags, 1);
    EXPECT_EQ(t->m_nSlant, 0);
    t->m_pDocument = nullptr;
}

TEST_F(TextHandlesTest, RotateModeHandlesAreHitInsideTheirWindow)
{
    auto t = Placed("Ab\rcd");
    t->SetSelectionMode(2, 0);
    CPoint slant, pitch, line;
    ASSERT_TRUE(t->GetSlantHandle(slant));
    ASSERT_TRUE(t->GetSpacingHandle(pitch, FALSE));
    ASSERT_TRUE(t->GetSpacingHandle(line, TRUE));
    // The handle's client point minus the pointer's must lie in -4..+3.
    struct Case {
        int d;
        bool hit;
    };
    for (const auto& [handle, at] : {std::pair{5, slant}, std::pair{6, pitch}, std::pair{7, line}}) {
        for (const Case& c : {Case{-4, true}, Case{3, true}, Case{-5, false}, Case{4, false}}) {
            const CPoint px = Beside(at, -c.d, 0), py = Beside(at, 0, -c.d);
            EXPECT_EQ(t->HitTestHandle(px.x, px.y, &view) == handle, c.hit) << handle << " x " << c.d;
            EXPECT_EQ(t->HitTestHandle(py.x, py.y, &view) == handle, c.hit) << handle << " y " << c.d;
        }
    }
    // A vertical font swaps the two spacing handles.
    CBoldTTFont vertical;
    ASSERT_TRUE(vertical.CreateFont("@IPAGothic", kFontVertical | kFontTrueType));
    auto v = MakeText("ab\rc", &vertical);
    CPoint vPitch;
    ASSERT_TRUE(v->GetSpacingHandle(vPitch, FALSE));
    EXPECT_EQ(vPitch, v->LocalToDoc(v->m_ptLineHandle));
}

TEST_F(TextHandlesTest, OneLineHasNoLineSpacingHandle)
{
    auto t = Placed("Abc");
    t->SetSelectionMode(2, 0);
    CPoint line;
    EXPECT_FALSE(t->GetSpacingHandle(line, TRUE));
    // Where the bottom-middle handle would be, nothing answers 7.
    const CPoint bottom = t->LocalToDoc(t->m_ptLineHandle);
    for (int d = -4; d <= 3; ++d) EXPECT_NE(t->HitTestHandle(bottom.x + d, bottom.y + d, &view), 7) << d;
    RecordingDC dc;
    t->DrawHandles(&dc, &view);
    // Four rotate glyphs, then the slant and the character-spacing boxes.
    int boxes = 0;
    for (const auto& call : dc.CallsOf(RecordingDC::Op::PatBlt)) boxes += call.blitRop == PATINVERT;
    EXPECT_EQ(boxes, 2);
    auto two = Placed("Ab\rc");
    two->SetSelectionMode(2, 0);
    RecordingDC dc2;
    two->DrawHandles(&dc2, &view);
    boxes = 0;
    for (const auto& call : dc2.CallsOf(RecordingDC::Op::PatBlt)) boxes += call.blitRop == PATINVERT;
    EXPECT_EQ(boxes, 3);
    // The slant handle's dotted line runs to the first character's origin.
    const auto lines = dc2.CallsOf(RecordingDC::Op::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.style, PS_DOT);
    EXPECT_EQ(lines[0].rop, R2_NOTXORPEN);
    EXPECT_EQ(lines[0].points.back(), view.DocToClient(FirstOrigin(*two)));
}

TEST_F(TextHandlesTest, SlantDragLimitsAndSnapsTheAngle)
{
    struct Case {
        int angle;
        int flags;
        int expected;
    };
    for (const Case& c : {Case{44, kDragConstrain, 30}, Case{-80, kDragConstrain, -75}, Case{44, 0, 44},
                          Case{-80, 0, -75}, Case{-44, kDragConstrain, -30}, Case{10, 0, 10}}) {
        auto t = Placed("Ab");
        t->SetSelectionMode(2, 0);
        const CTextPolylineChar& first = t->GetChars().front();
        // An unrotated character leans by the horizontal offset from its
        // origin at 80 % of the ascent.
        const double offset = dejavu.m_nAscent * 8 / 10 * std::tan(c.angle * kObjectDegToRad);
        const CPoint to = t->LocalToDoc(CPoint(first.m_ptPos.x + static_cast<int>(std::lround(offset)), 0));
        t->DragHandle(5, to.x, to.y, c.flags);
        EXPECT_EQ(t->m_nSlant, c.expected) << c.angle << " " << c.flags;
        EXPECT_DOUBLE_EQ(t->m_dCharSlant, -std::tan(c.expected * kObjectDegToRad));
        EXPECT_DOUBLE_EQ(t->GetChars().back().m_dSlant, t->m_dCharSlant);
    }
}

TEST_F(TextHandlesTest, SpacingDragsKeepTheFirstCharacterInPlace)
{
    struct Case {
        int handle;
        int dx;
        int dy;
        int flags;
        double (*factor)(const CDrawText&);
        int expect;  // the factor's side of 1.0
    };
    auto pitch = [](const CDrawText& t) { return t.m_dPitchFactor; };
    auto line = [](const CDrawText& t) { return t.m_dLineFactor; };
    for (int alignment : {kTextAlignLeft, kTextAlignCenter, kTextAlignRight}) {
        for (const Case& c : {Case{6, 20000, 0, 0, pitch, 1}, Case{6, -8000, 0, 0, pitch, -1},
                              Case{6, -8000, 0, kDragConstrain, pitch, 0}, Case{7, 0, 30000, 0, line, 1},
                              Case{7, 0, -10000, 0, line, -1}, Case{7, 0, -10000, kDragConstrain, line, 0}}) {
            auto t = Placed("Abc\rde");
            t->m_nAlignment = alignment;
            t->Layout(0);
            t->SetSelectionMode(2, 0);
            const CPoint before = FirstOrigin(*t);
            CPoint handle;
            ASSERT_TRUE(t->GetSpacingHandle(handle, c.handle == 7));
            EXPECT_TRUE(t->DragHandle(c.handle, handle.x + c.dx, handle.y + c.dy, c.flags));
            const double f = c.factor(*t);
            const int side = f > 1.0 ? 1 : (f < 1.0 ? -1 : 0);
            EXPECT_EQ(side, c.expect) << c.handle << " " << c.dx << " " << c.dy << " " << c.flags;
            EXPECT_EQ(FirstOrigin(*t), before) << "alignment " << alignment << " handle " << c.handle;
        }
    }
}

TEST_F(TextHandlesTest, TextOnACurveMovesMirrorsAndFollowsTheReshapedCurve)
{
    auto t = Placed("Curve");
    t->SetTextOnCurve(TRUE);
    ASSERT_TRUE(t->Layout(0));
    CDrawCurve* curve = t->m_pBaseCurve;
    ASSERT_NE(curve, nullptr);

    // Handles, pivot and reference points are the curve's.
    t->SetSelectionMode(1, 0);
    EXPECT_EQ(curve->m_nSelectionMode, 1);
    for (int h = 0; h <= 8; ++h) {
        CPoint a, b;
        EXPECT_EQ(t->GetHandlePoint(a, h), curve->GetHandlePoint(b, h));
        EXPECT_EQ(a, b) << h;
    }
    EXPECT_EQ(t->GetPivot(), curve->GetPivot());

    // A move takes the curve, the characters and the caret along.
    t->SetSelectionMode(0, 1);
    t->SetSel(1, 1);
    const CPoint caret = t->m_pSelectionOutline->GetAt(0)->GetAt(0);
    const CPoint origin = FirstOrigin(*t);
    const CRect curveBounds = curve->GetBoundRect();
    CSize applied;
    t->MoveBy(applied, 3000, -2000);
    EXPECT_EQ(applied, CSize(3000, -2000));
    EXPECT_EQ(curve->GetBoundRect(), CRect(curveBounds.left + 3000, curveBounds.top - 2000,
                                           curveBounds.right + 3000, curveBounds.bottom - 2000));
    EXPECT_EQ(FirstOrigin(*t), CPoint(origin.x + 3000, origin.y - 2000));
    EXPECT_EQ(t->m_pSelectionOutline->GetAt(0)->GetAt(0), CPoint(caret.x + 3000, caret.y - 2000));
    // Laid out again on the moved curve, nothing changes.
    t->Layout(0);
    EXPECT_NEAR(FirstOrigin(*t).x, origin.x + 3000, 2);
    EXPECT_NEAR(FirstOrigin(*t).y, origin.y - 2000, 2);
    t->SetSelectionMode(1, 0);

    // Mirrored about a vertical line, the curve turns over and the text with it.
    const CPoint start = curve->m_pPolylines->GetAt(0)->GetAt(0);
    const CPoint moved = FirstOrigin(*t);
    const int axis = 200000;
    t->Mirror(0, &axis);
    EXPECT_TRUE(curve->m_bMirrored);
    EXPECT_NEAR(curve->m_pPolylines->GetAt(0)->GetAt(0).x, 2 * axis - start.x, 2);
    EXPECT_NEAR(FirstOrigin(*t).x, 2 * axis - moved.x, 2);
    EXPECT_NEAR(FirstOrigin(*t).y, moved.y, 2);

    // Reshaped through a handle, the characters stay until the drag ends.
    const CPoint beforeDrag = FirstOrigin(*t);
    CPoint corner;
    ASSERT_TRUE(t->GetHandlePoint(corner, 3));
    CPoint start2;
    t->BeginDrag(start2, 3, corner.x, corner.y);
    EXPECT_EQ(start2, corner);
    EXPECT_TRUE(t->DragHandle(3, corner.x + 20000, corner.y + 30000, 0));
    EXPECT_EQ(FirstOrigin(*t), beforeDrag);
    t->RefreshOffsetOutline();
    EXPECT_NE(FirstOrigin(*t), beforeDrag);
    const CPoint followed = FirstOrigin(*t);
    t->Layout(0);
    EXPECT_EQ(FirstOrigin(*t), followed);
}

TEST_F(TextHandlesTest, HitTestOutlineTakesTheNearerOfTextAndCurve)
{
    auto t = Placed("Ab");
    t->SetTextOnCurve(TRUE);
    ASSERT_TRUE(t->Layout(0));
    const CPoint onCurve = t->m_pBaseCurve->m_pPolylines->GetAt(0)->GetAt(0);
    EXPECT_EQ(t->HitTestOutline(onCurve.x, onCurve.y, &view), 0);
    EXPECT_EQ(t->HitTestOutline(t->m_rcBound.left - 100000, t->m_rcBound.top - 100000, &view), -1);
}

TEST_F(TextHandlesTest, CaretAndSelectionAreDrawnWhileEditing)
{
    auto t = Placed("ab\rcd");
    view.scale = 0.01;
    t->SetSelectionMode(0, 1);
    t->SetSel(1, 1);
    RecordingDC caret;
    t->DrawHandles(&caret, &view);
    const auto polylines = caret.CallsOf(RecordingDC::Op::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].pen, (LogPen{PS_SOLID, 2, 0}));
    const CPolyline* caretLine = t->m_pSelectionOutline->GetAt(0);
    EXPECT_EQ(polylines[0].points,
              (std::vector<CPoint>{view.DocToClient(caretLine->GetAt(0)), view.DocToClient(caretLine->GetAt(1))}));
    EXPECT_TRUE(caret.CallsOf(RecordingDC::Op::PolyPolygon).empty());

    // One line selected, then two (the line break belongs to the first):
    // one polygon set, inverted, winding.
    for (const auto& [end, counts] : {std::pair{2, std::vector<int>{9}}, std::pair{4, std::vector<int>{13, 5}}}) {
        t->SetSel(0, end);
        RecordingDC dc;
        t->DrawHandles(&dc, &view);
        const auto sets = dc.CallsOf(RecordingDC::Op::PolyPolygon);
        ASSERT_EQ(sets.size(), 1u) << end;
        EXPECT_EQ(sets[0].counts, counts);
        EXPECT_EQ(sets[0].rop, R2_NOTXORPEN);
        EXPECT_EQ(sets[0].fillMode, WINDING);
        EXPECT_EQ(sets[0].pen.style, PS_NULL);
        EXPECT_EQ(sets[0].brush, (LogBrush{false, 0}));
        EXPECT_EQ(sets[0].points.front(), view.DocToClient(t->m_pSelectionOutline->GetAt(0)->GetAt(0)));
        // Everything is put back afterwards.
        dc.Polyline(sets[0].points.data(), 2);
        const auto after = dc.calls.back();
        EXPECT_EQ(after.rop, R2_COPYPEN);
        EXPECT_EQ(after.fillMode, ALTERNATE);
        EXPECT_EQ(after.pen, LogPen{});
    }
    // While edited no pivot mark is shown.
    RecordingDC pivot;
    view.scale = 1.0;
    t->DrawPivotMark(&pivot, &view);
    EXPECT_TRUE(pivot.calls.empty());
}

TEST_F(TextHandlesTest, TheBaseCurveIsGreyWhileTheTextIsEdited)
{
    auto t = Placed("Ab");
    t->SetTextOnCurve(TRUE);
    ASSERT_TRUE(t->Layout(0));
    t->m_crColor = 0x123456;
    t->SetSelected(TRUE);
    t->SetSelectionMode(0, 1);
    RecordingDC dc;
    t->Draw(&dc, &view, 0, 0);
    const auto lines = dc.CallsOf(RecordingDC::Op::Polyline);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen, (LogPen{PS_SOLID, 0, 0xC0C0C0}));
    EXPECT_EQ(lines.back().pen.color, 0x123456u);
    // Not edited, or on a printing device: only the characters.
    for (bool printing : {false, true}) {
        RecordingDC other;
        other.printing = printing;
        t->SetSelectionMode(printing ? 0 : 1, printing ? 1 : 0);
        t->Draw(&other, &view, 0, 0);
        for (const auto& call : other.CallsOf(RecordingDC::Op::Polyline)) EXPECT_NE(call.pen.color, 0xC0C0C0u);
    }
}
