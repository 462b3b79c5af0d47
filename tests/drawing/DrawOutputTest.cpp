#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawStrings.h"
#include "drawing/DrawWindow.h"
#include "drawing/OffsetDlg.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

using Op = RecordingDC::Op;

// A bare object with the given document polylines.
std::unique_ptr<CDrawObject> WithPolylines(const std::vector<std::vector<CPoint>>& lines)
{
    // The polyline list and its lines are raw allocations handed to the object; this helper
    // deletes none of them. An empty inner list still adds a polyline, one without points, which
    // the skipping tests depend on.
    auto o = std::make_unique<CDrawObject>();
    o->m_pPolylines = new CPolyPolyline;
    for (const auto& points : lines) {
        auto* line = new CPolyline;
        for (const CPoint& p : points) line->Add(p);
        o->m_pPolylines->Add(line);
    }
    return o;
}

// Returns a copy, so a snapshot taken before a command stays unchanged if the object is modified
// later. The object must hold at least one polyline.
std::vector<CPoint> FirstPolylineOf(const CDrawObject& o)
{
    const CPolyline* line = o.m_pPolylines->GetAt(0);
    return std::vector<CPoint>(line->begin(), line->end());
}

// Adds a settable grid type to the fake view. The default 0 gives no pivot mark, so a test has to
// opt in.
class SnapView : public CFakeView {
public:
    int gridType = 0;
    int GetGridType() const override { return gridType; }
};

class DrawOutputTest : public ::testing::Test {
protected:
    // Tests overwrite globals such as g_bShowDebug and g_crTrackerColor. Resetting on both sides
    // keeps a value from an earlier test out of this one, and this test's values out of later
    // ones.
    void SetUp() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
    }
    void TearDown() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
    }
    CFakeView view;  // scale 1, no origin
};

}  // namespace

// ---------------------------------------------------------------- drawing

TEST_F(DrawOutputTest, ScreenDrawingUsesOnePenPerPolyline)
{
    // The offset passed to Draw is in document units and is scaled with the points. With scale
    // 0.5, origin (100, 200) and offset (20, -10), point (0, 0) becomes (20 * 0.5 + 100, -10 * 0.5
    // + 200) = (110, 195), and (10, 0) becomes (115, 195).
    auto o = WithPolylines({{{0, 0}, {10, 0}}, {{5, 5}, {6, 6}, {7, 5}}});
    o->m_crColor = RGB(1, 2, 3);
    view.scale = 0.5;
    view.origin = CPoint(100, 200);

    struct Case {
        BYTE perforated;
        COLORREF pen;
    };
    // A perforated object is drawn in red on screen, whatever its own colour is.
    for (const Case& c : {Case{0, RGB(1, 2, 3)}, Case{1, RGB(255, 0, 0)}}) {
        o->m_bPerforated = c.perforated;
        RecordingDC dc;
        // An unusual pen is selected first so that its return at the end can be told apart from a
        // default pen. Clearing the log afterwards leaves just the calls made by Draw: select,
        // polyline and restore for each of two lines, six in all.
        dc.SelectPen(LogPen{PS_DASH, 3, 77});
        dc.calls.clear();
        o->Draw(&dc, &view, 20, -10);
        const auto lines = dc.CallsOf(Op::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& l : lines) EXPECT_EQ(l.pen, (LogPen{PS_SOLID, 1, c.pen}));
        EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{110, 195}, {115, 195}}));
        EXPECT_EQ(lines[1].points.size(), 3u);
        // Each pen is put back after its polyline.
        ASSERT_EQ(dc.calls.size(), 6u);
        EXPECT_EQ(dc.calls.back().op, Op::SelectPen);
        EXPECT_EQ(dc.calls.back().pen, (LogPen{PS_DASH, 3, 77}));
    }
}

TEST_F(DrawOutputTest, PrintingDrawsWithTheCallersPen)
{
    // The colour set on both objects is green, which is neither of the pen colours used below, so
    // an object that picked its own colour while printing would fail the comparison.
    auto plain = WithPolylines({{{0, 0}, {100, 0}, {100, 100}}});
    auto perforated = WithPolylines({{{0, 0}, {0, 50}}});
    perforated->m_bPerforated = 1;
    plain->m_crColor = perforated->m_crColor = RGB(0, 128, 0);

    // What the page does for a cutter: red for perforated lines when the
    // driver takes them, black otherwise.
    for (unsigned capabilities : {0u, 0x4000u}) {
        for (CDrawObject* o : {plain.get(), perforated.get()}) {
            RecordingDC dc;
            dc.printing = true;
            // Red needs both the 0x4000 bit and a perforated object, so one of the four
            // combinations prints red and the other three print black.
            const COLORREF color = (capabilities & 0x4000) && o->m_bPerforated ? RGB(255, 0, 0) : 0;
            const LogPen old = dc.SelectPen(LogPen{PS_SOLID, 1, color});
            o->Draw(&dc, &view, 0, 0);
            dc.SelectPen(old);
            const auto lines = dc.CallsOf(Op::Polyline);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].pen.color, color) << capabilities;
            // The object selects no pen of its own on a printing device.
            EXPECT_EQ(dc.CallsOf(Op::SelectPen).size(), 2u);
        }
    }
}

TEST_F(DrawOutputTest, HiddenOrEmptyObjectsDrawNothing)
{
    // Two separate reasons to draw nothing: output is switched off on an object that has a line,
    // and an enabled object has no polylines. Both must hold on screen and on a printer, and not
    // even a pen selection may be recorded.
    auto hidden = WithPolylines({{{0, 0}, {10, 0}}});
    hidden->m_bOutputEnabled = 0;
    CDrawObject empty;
    for (bool printing : {false, true}) {
        RecordingDC dc;
        dc.printing = printing;
        hidden->Draw(&dc, &view, 0, 0);
        empty.Draw(&dc, &view, 0, 0);
        EXPECT_TRUE(dc.calls.empty());
    }
}

TEST_F(DrawOutputTest, DrawPolylinesUsesDocumentUnits)
{
    // DrawPolylines receives no view, so the points reach the device unscaled and unshifted,
    // negative ones included. It selects no pen either, which leaves that choice to the caller.
    auto o = WithPolylines({{{1000, 2000}, {3000, 4000}}, {{-5, -6}, {7, 8}}});
    RecordingDC dc;
    o->DrawPolylines(&dc);
    const auto lines = dc.CallsOf(Op::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{1000, 2000}, {3000, 4000}}));
    EXPECT_EQ(lines[1].points, (std::vector<CPoint>{{-5, -6}, {7, 8}}));
    EXPECT_EQ(dc.CallsOf(Op::SelectPen).size(), 0u);
}

// ---------------------------------------------------------------- plotter text

TEST_F(DrawOutputTest, PlotterTextOfAThreePointCurve)
{
    // The expected numbers fit adding the offset, dividing by 25, dropping the fraction and
    // flipping y: 254 gives 10, 25400 + 254 gives 1026, and 50800 gives -2032. The first point is
    // a pen-up move (PU) and the later ones draw with the pen down (PD).
    std::unique_ptr<CDrawCurve> curve(new CDrawCurve(Path({Node(0, 0), Node(25400, 0), Node(25400, 50800)}, false),
                                                     nullptr));
    RecordingDC dc;
    curve->WriteHPGL(&dc, &view, CPoint(254, 0));
    std::vector<std::string> texts;
    for (const auto& c : dc.CallsOf(Op::TextOut)) {
        // The coordinates travel inside the text, so the position of the text output itself stays
        // at the origin.
        EXPECT_EQ(c.points[0], CPoint(0, 0));
        texts.push_back(c.text);
    }
    // The hex escape ends at the P, which is not a hex digit, so each string starts with a single
    // byte of value 3.
    EXPECT_EQ(texts, (std::vector<std::string>{"\x03PU10,0;\r\n", "\x03PD1026,0;\r\n", "\x03PD1026,-2032;\r\n"}));
}

TEST_F(DrawOutputTest, PlotterTextSkipsPolylinesOfOnePoint)
{
    // A line needs two points to be plotted. The one-point and the empty polyline give no text at
    // all, not even a pen-up move, so the first text belongs to the third polyline.
    auto o = WithPolylines({{{254, 254}}, {}, {{0, 0}, {254, 0}}});
    RecordingDC dc;
    o->WriteHPGL(&dc, &view, CPoint(0, 0));
    const auto texts = dc.CallsOf(Op::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "\x03PU0,0;\r\n");
    EXPECT_EQ(texts[1].text, "\x03PD10,0;\r\n");

    // The same device is used without clearing it, so a count that stays at 2 shows that an object
    // without polylines adds nothing.
    CDrawObject none;
    none.WriteHPGL(&dc, &view, CPoint(0, 0));
    EXPECT_EQ(dc.CallsOf(Op::TextOut).size(), 2u);
}

// ---------------------------------------------------------------- end points

TEST_F(DrawOutputTest, EndPoints)
{
    // Start and end get different values that no polyline contains, so a failed call that wrote to
    // either of them would show up.
    CPoint start(-1, -1), end(-2, -2);
    CDrawObject none;
    EXPECT_FALSE(none.GetEndPoints(start, end));
    EXPECT_EQ(start, CPoint(-1, -1));
    EXPECT_EQ(end, CPoint(-2, -2));

    auto empty = WithPolylines({{}, {}});
    EXPECT_FALSE(empty->GetEndPoints(start, end));

    // Empty polylines at either end are passed over. The start is the first point of the first
    // filled line and the end is the last point of the last filled one, even though these are
    // different lines.
    auto o = WithPolylines({{}, {{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}, {}});
    EXPECT_TRUE(o->GetEndPoints(start, end));
    EXPECT_EQ(start, CPoint(1, 2));
    EXPECT_EQ(end, CPoint(7, 8));
}

// ---------------------------------------------------------------- handles and marks

namespace {

// Replacing the holder's content destroys the previous rectangle, so a pointer from an earlier
// call is dead and must be taken again from the return value. The mode decides what DrawHandles
// shows: 1 gives size glyphs, 2 rotation glyphs, 3 plain boxes and 0 nothing.
CDrawRect* Square(std::unique_ptr<CDrawRect>& holder, int mode, int kind = kRectPlain)
{
    holder = std::make_unique<CDrawRect>(CRect(100, 100, 300, 300), 0);
    holder->m_nKind = kind;
    holder->m_nSelectionMode = mode;
    holder->Update(0);
    return holder.get();
}

// The glyph drawn into the memory surface before a copy.
const RecordingDC::Call* LastGlyph(const RecordingDC::Call& blit)
{
    for (auto it = blit.sourceCalls.rbegin(); it != blit.sourceCalls.rend(); ++it) {
        if (it->op == Op::Polygon || it->op == Op::Ellipse) return &*it;
    }
    return nullptr;
}

}  // namespace

TEST_F(DrawOutputTest, SizeHandlesAreXorGlyphs)
{
    std::unique_ptr<CDrawRect> holder;
    CDrawRect* r = Square(holder, 1);
    // The two colours differ so that their roles can be separated: the sheet colour becomes the
    // glyph's pen, and the inverted tracker colour its brush, here blue turned into yellow.
    g_crSheetColor = RGB(250, 250, 250);
    g_crTrackerColor = RGB(0, 0, 255);
    RecordingDC dc;
    r->DrawHandles(&dc, &view);

    const auto blits = dc.CallsOf(Op::BitBlt);
    ASSERT_EQ(blits.size(), 8u);
    // Eight handles and no plain box.
    EXPECT_TRUE(dc.CallsOf(Op::PatBlt).empty());
    for (int h = 1; h <= 8; ++h) {
        const auto& b = blits[h - 1];
        EXPECT_EQ(b.blitRop, static_cast<DWORD>(SRCINVERT));
        // The view has scale 1 and no origin, so a handle's document point can be compared
        // directly with device coordinates. Each cell is 32 by 32 and centred on the handle, which
        // puts the handle at (16, 16) inside the cell.
        CPoint p;
        ASSERT_TRUE(r->GetHandlePoint(p, h));
        EXPECT_EQ(b.points[0], CPoint(p.x - 16, p.y - 16)) << h;
        EXPECT_EQ(b.points[1], CPoint(p.x + 16, p.y + 16)) << h;
        const auto* glyph = LastGlyph(b);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->op, Op::Polygon);
        EXPECT_EQ(glyph->pen, (LogPen{PS_SOLID, 0, RGB(250, 250, 250)}));
        EXPECT_EQ(glyph->brush, (LogBrush{false, RGB(255, 255, 0)}));
        // Every glyph starts on a black cell.
        ASSERT_GE(b.sourceCalls.size(), 2u);
        // SRCINVERT is an XOR copy, so black cell pixels leave the sheet unchanged and just the
        // glyph shows. The fill has to come directly before the shape, or remains of another glyph
        // would be copied too.
        EXPECT_EQ(b.sourceCalls[b.sourceCalls.size() - 2].op, Op::FillSolidRect);
        EXPECT_EQ(b.sourceCalls[b.sourceCalls.size() - 2].color, 0u);
    }
    // Handle 1 is a square. Handles 5 to 8 are triangles pointing up, right, down and left, each
    // with its tip 8 pixels from the cell centre.
    EXPECT_EQ(LastGlyph(blits[0])->points, (std::vector<CPoint>{{12, 12}, {20, 12}, {20, 20}, {12, 20}}));
    EXPECT_EQ(LastGlyph(blits[4])->points, (std::vector<CPoint>{{16, 8}, {20, 20}, {12, 20}}));
    EXPECT_EQ(LastGlyph(blits[5])->points, (std::vector<CPoint>{{12, 12}, {24, 16}, {12, 20}}));
    EXPECT_EQ(LastGlyph(blits[6])->points, (std::vector<CPoint>{{12, 12}, {20, 12}, {16, 24}}));
    EXPECT_EQ(LastGlyph(blits[7])->points, (std::vector<CPoint>{{8, 16}, {20, 12}, {20, 20}}));
}

TEST_F(DrawOutputTest, GlyphsTurnWithTheObject)
{
    std::unique_ptr<CDrawRect> holder;
    CDrawRect* r = Square(holder, 1);
    // The fields are written directly, so RecalcRotation has to follow before the new angle is
    // used. Around the centre (16, 16), the tip (16, 8) moves to (8, 16), (20, 20) to (20, 12) and
    // (12, 20) to (20, 20).
    r->m_nRotation = 90;
    r->RecalcRotation();
    r->Update(0);
    RecordingDC dc;
    r->DrawHandles(&dc, &view);
    auto blits = dc.CallsOf(Op::BitBlt);
    ASSERT_EQ(blits.size(), 8u);
    // The top triangle points left after a quarter turn.
    EXPECT_EQ(LastGlyph(blits[4])->points, (std::vector<CPoint>{{8, 16}, {20, 12}, {20, 20}}));

    // Mirroring keeps the tip where it was, since it lies on the mirror axis, and swaps the two
    // base corners. The outline looks the same, so the order of the points is what reveals the
    // mirroring.
    r->m_bMirrored = TRUE;
    r->RecalcRotation();
    dc.calls.clear();
    r->DrawHandles(&dc, &view);
    blits = dc.CallsOf(Op::BitBlt);
    ASSERT_EQ(blits.size(), 8u);
    EXPECT_EQ(LastGlyph(blits[4])->points, (std::vector<CPoint>{{8, 16}, {20, 20}, {20, 12}}));
}

TEST_F(DrawOutputTest, RotationModeGlyphs)
{
    std::unique_ptr<CDrawRect> holder;
    CDrawRect* r = Square(holder, 2);
    // A slant is set to show that the centre glyph keeps its symmetric shape while the object is
    // skewed.
    r->m_nSlant = 30;
    r->RecalcSlant();
    RecordingDC dc;
    r->DrawHandles(&dc, &view);
    const auto blits = dc.CallsOf(Op::BitBlt);
    ASSERT_EQ(blits.size(), 5u);
    EXPECT_TRUE(dc.CallsOf(Op::PatBlt).empty());
    // The circles alternate between a 13 pixel and an 11 pixel box, starting with the larger.
    // Right and bottom edges are exclusive, so 10 to 23 covers pixels 10 to 22 and is centred on
    // 16.
    const std::vector<CPoint> big{{10, 10}, {23, 23}}, small{{11, 11}, {22, 22}};
    for (int h = 0; h < 4; ++h) {
        const auto* glyph = LastGlyph(blits[h]);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->op, Op::Ellipse);
        EXPECT_EQ(glyph->points, h % 2 == 0 ? big : small) << h;
    }
    // The diamond ignores the slant.
    EXPECT_EQ(LastGlyph(blits[4])->points, (std::vector<CPoint>{{7, 16}, {16, 11}, {25, 16}, {16, 21}}));
}

TEST_F(DrawOutputTest, PlainBoxes)
{
    g_crTrackerColor = RGB(16, 32, 64);
    // The brush holds the complement of the tracker colour: (16, 32, 64) becomes (239, 223, 191).
    const LogBrush inverse{false, RGB(16, 32, 64) ^ 0xFFFFFF};

    std::unique_ptr<CDrawRect> holder;
    CDrawRect* r = Square(holder, 3);
    RecordingDC dc;
    r->DrawHandles(&dc, &view);
    EXPECT_TRUE(dc.CallsOf(Op::BitBlt).empty());
    const auto boxes = dc.CallsOf(Op::PatBlt);
    ASSERT_EQ(boxes.size(), 9u);  // the centre too
    // Handle 0 is drawn first in this mode, so the box index equals the handle number, unlike the
    // glyph tests, where handle 1 is at index 0. Each box is 7 by 7 pixels, from p - 3 up to but
    // not including p + 4.
    for (int h = 0; h <= 8; ++h) {
        CPoint p;
        ASSERT_TRUE(r->GetHandlePoint(p, h));
        EXPECT_EQ(boxes[h].points[0], CPoint(p.x - 3, p.y - 3));
        EXPECT_EQ(boxes[h].points[1], CPoint(p.x + 4, p.y + 4));
        EXPECT_EQ(boxes[h].blitRop, static_cast<DWORD>(PATINVERT));
        EXPECT_EQ(boxes[h].brush, inverse);
    }

    // The radius handle of a rounded rectangle is a box after the eight glyphs.
    r = Square(holder, 1, kRectShapedCorners);
    dc.calls.clear();
    r->DrawHandles(&dc, &view);
    EXPECT_EQ(dc.CallsOf(Op::BitBlt).size(), 8u);
    ASSERT_EQ(dc.CallsOf(Op::PatBlt).size(), 1u);
    CPoint p9;
    ASSERT_TRUE(r->GetHandlePoint(p9, 9));
    EXPECT_EQ(dc.CallsOf(Op::PatBlt)[0].points[0], CPoint(p9.x - 3, p9.y - 3));
}

TEST_F(DrawOutputTest, NoHandlesWithoutAMemorySurface)
{
    std::unique_ptr<CDrawRect> holder;
    CDrawRect* r = Square(holder, 3);
    RecordingDC dc;
    // Mode 3 draws with PatBlt and no bitmap copy, yet it too gives up before the first recorded
    // call when no memory surface can be created.
    dc.memoryDCs = false;
    r->DrawHandles(&dc, &view);
    EXPECT_TRUE(dc.calls.empty());

    // With nothing selected, just the two drawing operations are ruled out; other calls on the
    // device are allowed here.
    r = Square(holder, 0);
    RecordingDC unselected;
    r->DrawHandles(&unselected, &view);
    EXPECT_TRUE(unselected.CallsOf(Op::BitBlt).empty());
    EXPECT_TRUE(unselected.CallsOf(Op::PatBlt).empty());
}

TEST_F(DrawOutputTest, PivotMarkOnlyWhenTheGridSnaps)
{
    std::unique_ptr<CDrawRect> holder;
    CDrawRect* r = Square(holder, 1);
    SnapView snap;
    // A nonzero origin makes sure that the mark is placed in client coordinates and not at the raw
    // pivot.
    snap.origin = CPoint(10, 20);
    RecordingDC dc;
    r->DrawPivotMark(&dc, &snap);
    EXPECT_TRUE(dc.calls.empty());

    snap.gridType = 0x4;
    r->DrawPivotMark(&dc, &snap);
    auto marks = dc.CallsOf(Op::PatBlt);
    ASSERT_EQ(marks.size(), 1u);
    const CPoint p = snap.DocToClient(r->GetPivot());
    EXPECT_EQ(marks[0].points, (std::vector<CPoint>{{p.x - 3, p.y - 3}, {p.x + 4, p.y + 4}}));
    EXPECT_EQ(marks[0].blitRop, static_cast<DWORD>(PATINVERT));
    EXPECT_EQ(marks[0].brush, (LogBrush{false, RGB(96, 96, 96) ^ 0xFFFFFF}));

    // In mode 3 the mark shrinks from 7 by 7 to 5 by 5 pixels around the same point.
    r->m_nSelectionMode = 3;
    dc.calls.clear();
    r->DrawPivotMark(&dc, &snap);
    marks = dc.CallsOf(Op::PatBlt);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].points, (std::vector<CPoint>{{p.x - 2, p.y - 2}, {p.x + 3, p.y + 3}}));
}

TEST_F(DrawOutputTest, CurveShowsItsPivotMarkOnlyOutsideDrawingAndNodeEditing)
{
    CDrawCurve curve(Path({Node(0, 0), Node(1000, 0), Node(1000, 800)}, true), nullptr);
    ASSERT_TRUE(curve.Update(0));
    SnapView snap;
    snap.gridType = 0x4;
    // The grid snaps and the selection mode is the same in all three cases, so the edit mode alone
    // decides whether the mark appears.
    for (const auto& [editMode, marks] : {std::pair{kCurveEditNone, 1u}, std::pair{kCurveEditDrawing, 0u},
                                           std::pair{kCurveEditNodes, 0u}}) {
        SCOPED_TRACE(editMode);
        curve.SetSelectionMode(1, editMode);
        RecordingDC dc;
        curve.DrawPivotMark(&dc, &snap);
        EXPECT_EQ(dc.CallsOf(Op::PatBlt).size(), marks);
    }
}

// ---------------------------------------------------------------- debug overlay

TEST_F(DrawOutputTest, DebugOverlay)
{
    std::unique_ptr<CDrawCurve> curve(new CDrawCurve(Path({Node(0, 0), Node(100, 0), Node(100, 100)}, false),
                                                     nullptr));
    // The second path must be added before Update, so that the polylines built there cover both:
    // three nodes from the first path and two from the second.
    curve->m_outline.Add(new CBezierPoint(Path({Node(200, 200), Node(300, 200)}, false)));
    ASSERT_TRUE(curve->Update(0));

    RecordingDC dc;
    // Gives the device a text colour that no overlay uses, for the check at the end that it was
    // restored.
    dc.SetTextColor(RGB(9, 9, 9));
    g_bShowDebug = 0;
    curve->DrawDebugInfo(&dc, &view, 4);
    EXPECT_TRUE(dc.calls.empty());

    // The flag works as a set of bits tested one at a time here: 4 draws a dotted frame, 2 the
    // path labels and 1 the point circles.
    g_bShowDebug = 4;
    curve->DrawDebugInfo(&dc, &view, 4);
    auto rects = dc.CallsOf(Op::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].pen, (LogPen{PS_DOT, 0, 0x60C060}));
    EXPECT_TRUE(rects[0].brush.hollow);
    EXPECT_EQ(rects[0].bkMode, TRANSPARENT);

    dc.calls.clear();
    g_bShowDebug = 2;
    curve->DrawDebugInfo(&dc, &view, 4);
    auto texts = dc.CallsOf(Op::TextOut);
    // One label per path, placed at its first node. Just the first carries the number passed in,
    // so 4 gives "4-0 " and the next path is plain "1 ".
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "4-0 ");
    EXPECT_EQ(texts[0].bkColor, 255u);
    EXPECT_EQ(texts[0].points[0], CPoint(0, 0));
    EXPECT_EQ(texts[1].text, "1 ");
    EXPECT_EQ(texts[1].bkColor, 0x800000u);
    EXPECT_EQ(texts[1].points[0], CPoint(200, 200));
    for (const auto& t : texts) {
        EXPECT_EQ(t.textColor, 0xFFFFFFu);
        EXPECT_EQ(t.bkMode, OPAQUE);
        EXPECT_EQ(t.font, ANSI_VAR_FONT);
    }
    EXPECT_TRUE(dc.CallsOf(Op::Ellipse).empty());

    dc.calls.clear();
    g_bShowDebug = 1;
    curve->DrawDebugInfo(&dc, &view, 4);
    const auto circles = dc.CallsOf(Op::Ellipse);
    // Five polyline points hollow, then five node anchors filled black.
    ASSERT_EQ(circles.size(), 10u);
    // Each circle fits a 5 by 5 box around its point: index 1 is the second polyline point (100,
    // 0), and index 9 the last anchor (300, 200).
    EXPECT_EQ(circles[1].points, (std::vector<CPoint>{{98, -2}, {103, 3}}));
    EXPECT_TRUE(circles[1].brush.hollow);
    EXPECT_EQ(circles[1].pen, (LogPen{PS_SOLID, 0, 0x808080}));
    EXPECT_EQ(circles[9].brush, (LogBrush{false, 0}));
    EXPECT_EQ(circles[9].points, (std::vector<CPoint>{{298, 198}, {303, 203}}));

    // Everything goes back as it was.
    EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
    EXPECT_EQ(dc.GetStockFont(), SYSTEM_FONT);
    EXPECT_EQ(dc.calls.back().pen, LogPen{});
    EXPECT_EQ(dc.calls.back().brush, LogBrush{});
}

// ---------------------------------------------------------------- commands

TEST_F(DrawOutputTest, BaseCommandSet)
{
    CDrawObject o;
    // The ids tested as disabled further down lie mostly right beside these runs, such as 32904
    // after 32903 and 32911 before 32912, to catch a range that is one too wide.
    const UINT enabled[] = {32880, 32896, 32897, 32898, 32899, 32900, 32901, 32902, 32903, 32912, 32913, 32914};
    for (UINT id : enabled) {
        EXPECT_TRUE(o.IsCommandEnabled(id)) << id;
        EXPECT_FALSE(o.IsCommandChecked(id)) << id;
    }
    for (UINT id : {0u, 32879u, 32881u, 32904u, 32911u, 32915u, 33108u, 33140u}) EXPECT_FALSE(o.IsCommandEnabled(id));
    // Enabled does not mean handled: the base object reports 32880 as available but returns false
    // when asked to carry it out.
    EXPECT_FALSE(o.OnCommand(32880));
}

namespace {

// Plays the user of the offset dialog: it fills in the scripted values and returns the scripted
// button. The values are written without a range check, so limiting them is left to the dialog.
// Direction 0 offsets inwards and 1 outwards.
class ScriptedOffset : public COffsetDlgRunner {
public:
    int answer = IDOK;
    int direction = 0;
    int distance = 0;
    int runs = 0;
    int Run(COffsetDlg& dialog) override
    {
        ++runs;
        dialog.m_nDirection = direction;
        dialog.m_nDistance = distance;
        return answer;
    }
};

class CountingCursor : public WaitCursorHost {
public:
    int begun = 0;
    int ended = 0;
    void BeginWaitCursor() override { ++begun; }
    void EndWaitCursor() override { ++ended; }
};

// Takes ownership of the objects it accepts and records how each was added. With accept off it
// refuses and keeps nothing, so the object stays the caller's to delete.
class PageDocument : public CFakeDocument {
public:
    std::vector<std::pair<CDrawObject*, BOOL>> added;
    std::vector<CDrawObject*> modified;
    BOOL accept = TRUE;
    BOOL AddObjectToCurrentPage(CDrawObject* o, BOOL back) override
    {
        if (!accept) return FALSE;
        added.emplace_back(o, back);
        return TRUE;
    }
    void EndModify(CDrawObject* o) override { modified.push_back(o); }
    ~PageDocument() override
    {
        for (auto& entry : added) {
            // The link back is cleared before the delete, so that the object's destructor cannot
            // reach this document while it is being torn down.
            entry.first->m_pDocument = nullptr;
            delete entry.first;
        }
    }
};

class OffsetCommandTest : public DrawOutputTest {
protected:
    void SetUp() override
    {
        DrawOutputTest::SetUp();
        // The runner and the cursor host are global pointers to members of this fixture. TearDown
        // must put the previous ones back before those members die, or later code would call
        // through dangling pointers.
        m_previousRunner = SetOffsetDlgRunner(&dialog);
        m_previousCursor = SetWaitCursorHost(&cursor);
        square = std::make_unique<CDrawRect>(CRect(0, 0, 20000, 20000), 0);
        square->Update(0);
        square->m_pDocument = &doc;
    }
    void TearDown() override
    {
        // Detaches the square while the document still exists; the square itself is destroyed
        // before the document because it is declared after it.
        square->m_pDocument = nullptr;
        SetOffsetDlgRunner(m_previousRunner);
        SetWaitCursorHost(m_previousCursor);
        DrawOutputTest::TearDown();
    }

    ScriptedOffset dialog;
    CountingCursor cursor;
    PageDocument doc;
    ScriptedPrompter prompter;
    std::unique_ptr<CDrawRect> square;

private:
    COffsetDlgRunner* m_previousRunner = nullptr;
    WaitCursorHost* m_previousCursor = nullptr;
};

}  // namespace

TEST_F(OffsetCommandTest, OutwardOffsetAddsASelectedCurveInFront)
{
    ScopedPrompter scope(prompter);
    const auto before = FirstPolylineOf(*square);
    dialog.direction = 1;
    dialog.distance = 1000;
    EXPECT_TRUE(square->OnCommand(33108));
    EXPECT_EQ(dialog.runs, 1);
    ASSERT_EQ(doc.added.size(), 1u);
    CDrawObject* curve = doc.added[0].first;
    EXPECT_EQ(doc.added[0].second, FALSE);
    EXPECT_TRUE(curve->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(curve->m_pDocument, &doc);
    const CRect bounds = curve->m_pPolylines->GetBoundRect();
    // The sides move out by 1000, from 0 to -1000 and from 20000 to 21000. Two units of tolerance
    // allow for rounding in the curve.
    EXPECT_NEAR(bounds.left, -1000, 2);
    EXPECT_NEAR(bounds.right, 21000, 2);
    ASSERT_EQ(doc.hints.size(), 2u);
    EXPECT_EQ(doc.hints[0], (std::pair<long, CObject*>(6, nullptr)));
    EXPECT_EQ(doc.hints[1], (std::pair<long, CObject*>(5, curve)));
    // The braces build a vector with one null element, so this expects exactly one EndModify call,
    // made without an object.
    EXPECT_EQ(doc.modified, std::vector<CDrawObject*>{nullptr});
    EXPECT_EQ(cursor.begun, 1);
    EXPECT_EQ(cursor.ended, 1);
    EXPECT_TRUE(prompter.messages.empty());
    // The source object is untouched.
    EXPECT_EQ(FirstPolylineOf(*square), before);
}

TEST_F(OffsetCommandTest, InwardOffsetTooLargeShowsAMessage)
{
    ScopedPrompter scope(prompter);
    dialog.direction = 0;
    // Each side of the square is 10000 from the centre, so moving inwards by 15000 leaves no
    // shape. The command still counts as handled and returns true, with the message as its result.
    dialog.distance = 15000;
    EXPECT_TRUE(square->OnCommand(33108));
    EXPECT_TRUE(doc.added.empty());
    EXPECT_TRUE(doc.hints.empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Because the amount of the offset was too large, it was not possible to offset to the inside. \n");
    EXPECT_EQ(prompter.messages[0].type, static_cast<UINT>(MB_OK));
}

TEST_F(OffsetCommandTest, InwardOffsetShrinks)
{
    ScopedPrompter scope(prompter);
    // The direction keeps its default 0, inwards, so the 20000 square shrinks to the range 2000 to
    // 18000.
    dialog.distance = 2000;
    EXPECT_TRUE(square->OnCommand(33108));
    ASSERT_EQ(doc.added.size(), 1u);
    const CRect bounds = doc.added[0].first->m_pPolylines->GetBoundRect();
    EXPECT_NEAR(bounds.left, 2000, 2);
    EXPECT_NEAR(bounds.bottom, 18000, 2);
}

TEST_F(OffsetCommandTest, CancelAndRefusalsCreateNothing)
{
    ScopedPrompter scope(prompter);
    dialog.answer = IDCANCEL;
    dialog.distance = 1000;
    EXPECT_TRUE(square->OnCommand(33108));
    // The wait cursor starts after the dialog has been accepted, so a cancelled command never
    // shows it.
    EXPECT_EQ(cursor.begun, 0);
    EXPECT_TRUE(doc.added.empty());

    // No dialog available at all.
    SetOffsetDlgRunner(nullptr);
    EXPECT_TRUE(square->OnCommand(33108));
    EXPECT_TRUE(doc.added.empty());
    SetOffsetDlgRunner(&dialog);

    // A document without a page to take the curve: nothing is left behind.
    dialog.answer = IDOK;
    // An inward offset of 1000 fits this square, so a false result comes from the document's
    // refusal and not from the size. No update hint may be sent for a curve that was not added.
    doc.accept = FALSE;
    EXPECT_FALSE(square->OnCommand(33108));
    EXPECT_TRUE(doc.detached.empty());
    EXPECT_TRUE(doc.hints.empty());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST(OffsetDlg, DistanceStaysInRange)
{
    ScriptedOffset runner;
    COffsetDlgRunner* previous = SetOffsetDlgRunner(&runner);
    // The dialog limits the distance to 0 through 1000000 after it closes: -5 becomes 0, 2000000
    // becomes 1000000, and 500 passes unchanged.
    for (auto [given, kept] : {std::pair{-5, 0}, std::pair{2000000, 1000000}, std::pair{500, 500}}) {
        runner.distance = given;
        COffsetDlg dialog(nullptr);
        // These are EXPECT checks and not ASSERT ones, because leaving early would skip restoring
        // the runner and leave the global pointing at a dead local.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nDistance, kept);
    }
    SetOffsetDlgRunner(previous);
}

TEST(DrawingStrings, TranslationsAreKept)
{
    // The translation is registered first, so EnsureDrawingStrings finds the id taken and must not
    // replace it with the default text.
    RegisterStringTable({StringResource{IDS_OFFSET_TOO_LARGE, "translated"}});
    EnsureDrawingStrings();
    EXPECT_EQ(LoadString(IDS_OFFSET_TOO_LARGE), "translated");
    // The table is shared by all tests, so the English text is put back; the test of an offset
    // that is too large compares against it word for word.
    RegisterStringTable({StringResource{
        IDS_OFFSET_TOO_LARGE,
        "Because the amount of the offset was too large, it was not possible to offset to the inside. \n"}});
}

// ---------------------------------------------------------------- context menu

namespace {

class FakeWindow : public CDrawWindow {
public:
    struct Track {
        UINT menu;
        int popup;
        UINT flags;
        int x, y;
    };
    std::vector<Track> tracks;
    // A fixed shift of (300, 400) makes a converted position easy to tell from one passed through
    // unchanged.
    CPoint ClientToScreen(const CPoint& p) const override { return CPoint(p.x + 300, p.y + 400); }
    void TrackPopupMenu(UINT menu, int popup, UINT flags, int x, int y) override
    {
        tracks.push_back({menu, popup, flags, x, y});
    }
};

}  // namespace

TEST_F(DrawOutputTest, ContextMenu)
{
    CDrawObject o;
    FakeWindow window;
    // Positions are taken as screen coordinates and used as they are. Just the pair (-1, -1) means
    // that no position was given, as with a menu opened from the keyboard, and the menu then opens
    // at the window's client corner. One coordinate of -1, as in (-1, 5), is an ordinary position.
    o.ShowContextMenu(&window, 50, 60);
    o.ShowContextMenu(&window, -1, -1);
    o.ShowContextMenu(&window, -1, 5);
    ASSERT_EQ(window.tracks.size(), 3u);
    EXPECT_EQ(window.tracks[0].menu, 134u);
    EXPECT_EQ(window.tracks[0].popup, 0);
    EXPECT_TRUE(window.tracks[0].flags & TPM_RIGHTBUTTON);
    EXPECT_EQ(CPoint(window.tracks[0].x, window.tracks[0].y), CPoint(50, 60));
    EXPECT_EQ(CPoint(window.tracks[1].x, window.tracks[1].y), CPoint(300, 400));
    EXPECT_EQ(CPoint(window.tracks[2].x, window.tracks[2].y), CPoint(-1, 5));

    std::size_t popups = 0;
    const MenuPopupResource* menu = GetObjectContextMenu(&popups);
    ASSERT_EQ(popups, 1u);
    EXPECT_STREQ(menu[0].name, "Single");
    std::vector<UINT> ids;
    for (std::size_t i = 0; i < menu[0].count; ++i) ids.push_back(menu[0].items[i].id);
    EXPECT_EQ(ids, (std::vector<UINT>{57635, 57634, 57632, 0, 32800, 0, 32880, 0, 33102, 0, 32914}));
    // Items 10 and 6 in the id list are 32914 and 32880, both of which the base object reports as
    // enabled.
    EXPECT_STREQ(menu[0].items[10].text, "&Properties...\tAlt+Enter");
    EXPECT_STREQ(menu[0].items[6].text, "Con&vert to Polyline");
}
