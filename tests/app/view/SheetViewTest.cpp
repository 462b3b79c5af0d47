/*
 * Checks how CSheetView maps between document micrometres and client pixels, and how sizing,
 * zooming, drawing and the rubber band build on that mapping. FakeHost stands in for the scrolling
 * window and keeps what the view sends it, while RecordingDC keeps the drawing calls for
 * comparison. Tests of pure conversion set the view's fields directly through ScaledView. The
 * sizing and zoom tests call SetSheet first, because it derives the scale, scaled size and origin
 * that later calls start from.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/view/SheetView.h"
#include "platform/RecordingDC.h"

namespace {

// Scrolling is stored exactly as requested, without limiting it, so a limited position seen in a
// test was computed by the view. The public fields let a test change the client size or scroll
// between calls.
class FakeHost : public IScrollHost {
public:
    bool HasWindow() const override { return window; }
    CSize GetClientSize() const override { return client; }
    CPoint GetScrollPosition() const override { return scroll; }
    void SetScrollSizes(const CSize& total) override { totals.push_back(total); }
    void ScrollToPosition(const CPoint& p) override { scroll = p; }
    void Invalidate(bool) override { ++invalidations; }
    int GetScreenLogPixelsY() const override { return screenDpi; }

    bool window = true;
    CSize client{800, 600};
    CPoint scroll;
    std::vector<CSize> totals;
    int invalidations = 0;
    int screenDpi = 96;
};

// A view at scale `scale` with the sheet origin at (100, 50).
struct ScaledView {
    explicit ScaledView(double scale)
    {
        // Both scales get the same value, so screen conversions give simple numbers.
        // SetPaintMapping comes last, after the fields it works with are set; tests that change
        // the dots per micron or the limit call it again before converting.
        view.m_dScale = scale;
        view.m_dDotsPerMicron = scale;
        view.m_ptSheetOrigin = CPoint(100, 50);
        view.m_sizeSheet = CSize(10000, 8000);
        view.SetPaintMapping(FALSE, CPoint());
    }
    CSheetView view;
};

}  // namespace

TEST(CSheetView, SetSheetCentresASmallSheet)
{
    FakeHost host;
    CSheetView view(&host);
    view.m_rcMargins = CRect(10, 10, 10, 10);
    // 254 dpi: 0.01 dot per micrometre; 201 x 101 dots -> 20000 x 10000 um.
    ASSERT_TRUE(view.SetSheet(254, 201, 101));
    // Extents count the gaps between dots, not the dots: (201 - 1) / 0.01 = 20000 and (101 - 1) /
    // 0.01 = 10000.
    EXPECT_EQ(view.m_sizeSheet, CSize(20000, 10000));
    EXPECT_DOUBLE_EQ(view.m_dDisplayRatio, 254.0 / 96.0);
    EXPECT_EQ(view.m_sizeScaledSheet, CSize(200, 100));
    // totals 220 x 120 in 800 x 600: offsets (290, 240).
    EXPECT_EQ(view.m_ptSheetOrigin, CPoint(300, 250));
    EXPECT_EQ(view.m_sizeTotal, CSize(800, 600));
    ASSERT_FALSE(host.totals.empty());
    EXPECT_EQ(host.totals.back(), CSize(800, 600));

    // Free space of 2 pixels or less: no centring.
    host.client = CSize(222, 122);
    view.UpdateScrollSizes(20000, 10000);
    EXPECT_EQ(view.m_ptSheetOrigin, CPoint(10, 10));
    // Three free pixels are enough to centre: 3 / 2 gives 1 in integer division, added to the
    // margin of 10.
    host.client = CSize(223, 123);
    view.UpdateScrollSizes(20000, 10000);
    EXPECT_EQ(view.m_ptSheetOrigin, CPoint(11, 11));
}

TEST(CSheetView, ConversionsRoundOrTruncate)
{
    ScaledView s(2.0);
    struct Case { int cx; int docRound; int docTrunc; };
    // At scale 2, x = 103 lies 3 pixels right of the origin, which is 1.5 units: the point
    // conversion rounds it to 2, the rectangle conversion cuts it to 1. For 97 the value is -1.5,
    // so halves round away from zero and truncation goes towards zero.
    const Case cases[] = {{103, 2, 1}, {97, -2, -1}, {100, 0, 0}, {104, 2, 2}};
    for (const auto& c : cases) {
        CPoint p(c.cx, 50);
        s.view.ClientToDoc(p);
        EXPECT_EQ(p.x, c.docRound) << c.cx;
        CRect r(c.cx, 50, c.cx, 50);
        s.view.ClientToDocRect(r);
        EXPECT_EQ(r.left, c.docTrunc) << c.cx;
    }
    EXPECT_EQ(s.view.ClientToDocSize(3, -3), CSize(2, -2));
    EXPECT_EQ(s.view.DocToClient(10, 20), CPoint(120, 90));
    EXPECT_EQ(s.view.DocToClientSize(3, 4), CSize(6, 8));
    // The array is converted in place; (5, 5) becomes (5 * 2 + 100, 5 * 2 + 50).
    CPoint pts[] = {{0, 0}, {5, 5}};
    s.view.DocToClientPoints(pts, 2);
    EXPECT_EQ(pts[1], CPoint(110, 60));
}

TEST(CSheetView, OriginLowerPutsTheDocumentOriginAtTheLowerLeft)
{
    ScaledView s(1.0);
    s.view.m_bOriginLower = TRUE;
    CPoint top(100, 50);
    s.view.ClientToDoc(top);
    // The sheet height is subtracted from y, so points on the sheet have y from -8000 at the top
    // to 0 at the lower edge: (50 - 50) / 1 - 8000 = -8000.
    EXPECT_EQ(top, CPoint(0, -8000));
    CPoint bottom(100, 8050);
    s.view.ClientToDoc(bottom);
    EXPECT_EQ(bottom, CPoint(0, 0));
    EXPECT_EQ(s.view.DocToClient(0, 0), CPoint(100, 8050));
}

TEST(CSheetView, PrintingMappingIgnoresZoomAndOrigin)
{
    ScaledView s(2.0);
    // This differs from the zoom scale of 2 to show which one printing uses: 21 * 0.5 = 10.5
    // rounds to 11, and the sheet origin (100, 50) is not added.
    s.view.m_dDotsPerMicron = 0.5;
    s.view.SetPaintMapping(TRUE, CPoint());
    EXPECT_EQ(s.view.DocToClient(10, 21), CPoint(5, 11));
    EXPECT_EQ(s.view.DocToClientSize(10, 21), CSize(5, 11));
}

TEST(CSheetView, ConvertedCoordinatesAreClamped)
{
    ScaledView s(1000.0);
    // The product 2000000000 * 1000 does not fit an int, so the value must be limited before it is
    // narrowed. The sign is kept.
    EXPECT_EQ(s.view.DocToClient(2000000000, -2000000000), CPoint(268435455, -268435455));
    s.view.m_nCoordLimit = 30000;  // small limits on screen use 16383
    s.view.SetPaintMapping(FALSE, CPoint(10, 20));
    // The paint offset is subtracted after clamping, so the final y of -16403 may lie beyond the
    // limit itself.
    EXPECT_EQ(s.view.DocToClient(1000000, -1000000), CPoint(16383 - 10, -16383 - 20));
    s.view.SetPaintMapping(TRUE, CPoint());
    EXPECT_EQ(s.view.GetEffectiveLimit(), 30000);
}

TEST(CSheetView, SnapToGrid)
{
    CSheetView view;
    struct Case { CPoint in, out; };
    const Case cases[] = {
        {{2499, -2499}, {0, 0}},
        {{2500, -2500}, {5000, -5000}},
        {{7600, 12400}, {10000, 10000}},
    };
    for (const auto& c : cases) EXPECT_EQ(view.SnapToGrid(c.in.x, c.in.y), c.out);
    view.m_ptGridAnchor = CPoint(100, 100);
    // Distances are measured from the anchor: (2700 - 100) / 5000 = 0.52 rounds to 1, giving 100 +
    // 5000. A y on the anchor stays there.
    EXPECT_EQ(view.SnapToGrid(2700, 100), CPoint(5100, 100));
    view.m_sizeGrid = CSize(0, 5000);  // zero width: x stays
    EXPECT_EQ(view.SnapToGrid(1234, 2700), CPoint(1234, 5100));
}

TEST(CSheetView, ZoomKeepsThePointUnderTheCursorAndLimitsTheScroll)
{
    FakeHost host;
    host.client = CSize(400, 300);
    CSheetView view(&host);
    view.m_sizeMinScaled = CSize(6, 6);
    view.SetSheet(96, 1001, 1001);  // display ratio 1; sheet 264583 um square
    ASSERT_TRUE(view.SetZoomAt(200, 150, FALSE, 2.0));
    EXPECT_DOUBLE_EQ(view.GetDisplayZoom(), 2.0);
    // ClientToDoc takes positions on the whole scrolled area, so the scroll is added to the cursor
    // position first.
    CPoint doc(200 + host.scroll.x, 150 + host.scroll.y);
    view.ClientToDoc(doc);
    // The same document point as before the zoom (it was at (200,150) at zoom 1).
    CSheetView before;
    before.SetSheet(96, 1001, 1001);
    CPoint expected(200, 150);
    before.ClientToDoc(expected);
    // The point 200 pixels from the left moves to 400 at double zoom, and scrolling by 400 - 200
    // brings it back under the cursor. Rounding to whole pixels and micrometres explains the
    // tolerance of 1 below.
    EXPECT_EQ(host.scroll, CPoint(200, 150));
    EXPECT_NEAR(doc.x, expected.x, 1);
    EXPECT_NEAR(doc.y, expected.y, 1);

    // Near the end of the sheet the scroll is limited to total - client.
    ASSERT_TRUE(view.SetZoomAt(view.m_sizeTotal.cx - 1, view.m_sizeTotal.cy - 1, TRUE, 2.0));
    EXPECT_EQ(host.scroll.x, view.m_sizeTotal.cx - 400);
    EXPECT_EQ(host.scroll.y, view.m_sizeTotal.cy - 300);
    ASSERT_TRUE(view.SetZoomAt(0, 0, TRUE, 2.0));
    EXPECT_EQ(host.scroll, CPoint(0, 0));
}

TEST(CSheetView, RefusedZoomsChangeNothing)
{
    FakeHost host;
    CSheetView view(&host);
    view.m_sizeMinScaled = CSize(6, 6);
    view.SetSheet(96, 1001, 1001);
    const double zoom = view.m_dZoom;
    const CPoint origin = view.m_ptSheetOrigin;
    // 1000 pixels * 0.001 leaves 1 pixel, under the minimum of 6 set above. A refusal must come
    // before any field is written, hence the exact comparisons afterwards.
    EXPECT_FALSE(view.SetZoomAt(0, 0, TRUE, 0.001));   // sheet would be 1 pixel
    EXPECT_FALSE(view.SetZoomAt(0, 0, TRUE, 1.0e7));   // extent beyond the limit
    EXPECT_EQ(view.m_dZoom, zoom);
    EXPECT_EQ(view.m_ptSheetOrigin, origin);
    view.ZoomToRect(CRect(10, 10, 10, 50));           // zero width
    EXPECT_EQ(view.m_dZoom, zoom);
}

TEST(CSheetView, ZoomToRectStopsAt10000Percent)
{
    FakeHost host;
    CSheetView view(&host);
    view.m_sizeMinScaled = CSize(6, 6);
    view.SetSheet(96, 1001, 1001);
    // Even if counted in pixels, a 2 x 1 rectangle would need a zoom of 400 to fill 800 x 600, so
    // the cap of 100 times decides.
    view.ZoomToRect(CRect(100, 100, 102, 101));
    EXPECT_DOUBLE_EQ(view.GetDisplayZoom(), 100.0);
    view.ZoomToSheet();
    EXPECT_LT(view.GetDisplayZoom(), 1.0);  // the 1000-pixel sheet fits 800 x 600
    EXPECT_LE(view.m_sizeScaledSheet.cy, 600);
}

TEST(CSheetView, PolylinesUseOneCallAndFallBackNever)
{
    ScaledView s(1.0);
    RecordingDC dc;
    const CPoint one[] = {{5, 5}};
    s.view.DrawPolyline(&dc, one, 1, 0, 0);
    // A count of zero draws nothing, while a single point still makes a call, so one Polyline is
    // expected in total.
    s.view.DrawPolyline(&dc, one, 0, 0, 0);
    auto calls = dc.CallsOf(RecordingDC::Op::Polyline);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].points, (std::vector<CPoint>{{105, 55}}));

    const CPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    s.view.DrawPolygon(&dc, tri, 3, 1, 2);
    auto polys = dc.CallsOf(RecordingDC::Op::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    // The trailing pair (1, 2) is added to each point, so (0, 0) becomes (0 + 100 + 1, 0 + 50 +
    // 2).
    EXPECT_EQ(polys[0].points, (std::vector<CPoint>{{101, 52}, {111, 52}, {101, 62}}));

    s.view.MoveToDoc(&dc, 1, 1, 1, 1);
    s.view.LineToDoc(&dc, 3, 3, 0, 0);
    // The last position is kept in document coordinates, not as the client point (103, 53).
    EXPECT_EQ(s.view.m_ptLastDrawn, CPoint(3, 3));
    s.view.FillRectDoc(&dc, CRect(0, 0, 10, 10), 0, 0);
    auto fills = dc.CallsOf(RecordingDC::Op::FillSolidRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, 0xE0E0E0u);
    EXPECT_EQ(fills[0].points, (std::vector<CPoint>{{100, 50}, {110, 60}}));
}

TEST(CSheetView, RubberBandErasesTheOldOutlineInOneStep)
{
    // The rubber band state is static and outlives a view, so it is cleared before the first point
    // sets the anchor.
    CSheetView::ResetRubberBand();
    FakeHost host;
    host.scroll = CPoint(10, 0);
    CSheetView view(&host);
    RecordingDC dc;
    const CPoint a(100, 100), b(50, 150), c(200, 120);
    EXPECT_EQ(view.TrackNetRect(&dc, &a), CRect(100, 100, 100, 100));
    EXPECT_EQ(view.TrackNetRect(&dc, &b), CRect(50, 100, 100, 150));
    EXPECT_EQ(view.TrackNetRect(&dc, &c), CRect(100, 100, 200, 120));
    // A null point ends tracking: it returns the last rectangle and erases it. Another null finds
    // nothing shown, returns an empty rectangle and draws nothing.
    EXPECT_EQ(view.TrackNetRect(&dc, nullptr), CRect(100, 100, 200, 120));
    auto drags = dc.CallsOf(RecordingDC::Op::DrawDragRect);
    ASSERT_EQ(drags.size(), 4u);
    EXPECT_EQ(drags[0].points.size(), 2u);  // first: nothing to erase
    // The new outline comes first and the old one second, both shifted left by the scroll of 10,
    // so 50 becomes 40. The corners are sorted although b lies left of the anchor.
    EXPECT_EQ(drags[1].points, (std::vector<CPoint>{{40, 100}, {90, 150}, {90, 100}, {90, 100}}));
    EXPECT_EQ(drags[3].points, (std::vector<CPoint>{{90, 100}, {190, 120}}));  // erased alone
    EXPECT_EQ(view.m_pShownRubberBand, nullptr);
    EXPECT_TRUE(view.TrackNetRect(&dc, nullptr).IsRectNull());
    EXPECT_EQ(dc.CallsOf(RecordingDC::Op::DrawDragRect).size(), 4u);
}
