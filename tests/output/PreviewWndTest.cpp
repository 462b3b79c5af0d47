// The preview window: page placement, tile hatching, scrolling and dragging on a recording device.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/DivCut.h"
#include "output/AbstractPressman.h"
#include "output/AlineOperetion.h"
#include "output/PreviewWnd.h"
#include "platform/DeviceCapabilities.h"
#include "platform/RecordingDC.h"

namespace {

// Records what the preview asks of the renderer.
class RecordingRenderer : public CAbstractPressman {
public:
    // The offset is a member of the base class that the preview sets before the call, so it is
    // saved here at the moment of drawing. Both lists grow by one entry per call and can be
    // compared index by index.
    void RenderPreview(DeviceContext*, int dx, int dy) override
    {
        origins.emplace_back(dx, dy);
        offsets.push_back(m_ptOffset);
    }
    void SetPageFrame(int l, int t, int r, int b) override { frame = CRect(l, t, r, b); }
    std::vector<CPoint> origins;
    std::vector<CPoint> offsets;
    CRect frame;
};

// Expects a call whose first two points are the top left and bottom right corners, as the
// rectangle operations record them.
CRect RectOf(const RecordingDC::Call& call) { return CRect(call.points[0], call.points[1]); }

// A preview window wired to a renderer, a copy layout and a tile setup that live beside it. The
// window holds pointers to its sibling members, so an instance must not be copied or moved.
struct Preview {
    Preview(int clientW, int clientH, int contentW, int contentH, double scale)
    {
        wnd.SetClientSize(clientW, clientH);
        wnd.m_rcContent = CRect(0, 0, contentW, contentH);
        wnd.m_dScale = scale;
        // Page steps are 128 pixels and line steps 8. The scroll range is the page in pixels plus
        // a 10 pixel margin: 500000 units at 0.002 give 1000 + 10 = 1010.
        wnd.SetScrollSizes(CSize(128, 128), CSize(8, 8), static_cast<int>(contentW * scale) + 10,
                           static_cast<int>(contentH * scale) + 10);
        wnd.m_pRenderer = &renderer;
        wnd.m_pCopyLayout = &layout;
        wnd.m_pDivCut = &divCut;
        // The window reads the tile through this pointer, so a test can change p.tile afterwards
        // without wiring it again.
        wnd.m_pCurrentTile = &tile;
        divCut.m_ptTiles = CPoint(1, 1);
    }
    CPreviewWnd wnd;
    RecordingRenderer renderer;
    CAlineOperetion layout;
    CDivCut divCut;
    int tile = 1;
};

// The white background has to be the first fill, otherwise it would cover the page. The renderer
// receives the same frame that is drawn, and its offset is the frame's top left corner.
TEST(PreviewWndTest, SmallPageIsCentredAndFramed)
{
    Preview p(400, 300, 100000, 50000, 0.002);
    p.layout.m_origins = {CPoint(0, 0)};
    RecordingDC dc;
    p.wnd.OnPaint(dc);
    const auto fills = dc.CallsOf(RecordingDC::Op::FillSolidRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(RectOf(fills[0]), CRect(0, 0, 400, 300));
    EXPECT_EQ(fills[0].color, RGB(255, 255, 255));
    const auto frames = dc.CallsOf(RecordingDC::Op::FrameRect);
    ASSERT_EQ(frames.size(), 1u);
    // (400 - 30 - 200) / 2 = 85 and (300 - 30 - 100) / 2 = 85, plus 10.
    EXPECT_EQ(RectOf(frames[0]), CRect(95, 95, 295, 195));
    EXPECT_EQ(frames[0].color, RGB(0, 0, 0));
    // Not tiled: no hatching.
    EXPECT_TRUE(dc.CallsOf(RecordingDC::Op::FillHatchedRect).empty());
    EXPECT_EQ(p.renderer.frame, CRect(95, 95, 295, 195));
    EXPECT_EQ(p.renderer.origins, std::vector<CPoint>{CPoint(0, 0)});
    EXPECT_EQ(p.renderer.offsets, std::vector<CPoint>{CPoint(95, 95)});
    EXPECT_FALSE(p.wnd.GetHBar().visible);
    EXPECT_FALSE(p.wnd.GetVBar().visible);
}

TEST(PreviewWndTest, LargePageStartsAtTheCornerWithScrollBarsAndFollowsThem)
{
    Preview p(200, 150, 500000, 400000, 0.002);
    EXPECT_TRUE(p.wnd.GetHBar().visible);
    EXPECT_TRUE(p.wnd.GetVBar().visible);
    // One line to the right is 8 pixels and one page down is 128. The 1000 x 800 pixel page does
    // not fit, so it is not centred, and its frame starts at the margin of 10 less the scroll
    // position.
    p.wnd.OnHScroll(SB_LINERIGHT, 0);
    p.wnd.OnVScroll(SB_PAGEDOWN, 0);
    RecordingDC dc;
    p.wnd.OnPaint(dc);
    EXPECT_EQ(p.wnd.GetPageOffset(), CPoint(0, 0));
    EXPECT_EQ(RectOf(dc.CallsOf(RecordingDC::Op::FrameRect)[0]), CRect(10 - 8, 10 - 128, 1010 - 8, 810 - 128));
}

// The origins reach the renderer unchanged and in layout order. An empty layout draws no copy at
// all, not a default one.
TEST(PreviewWndTest, CopiesAreDrawnOncePerOrigin)
{
    Preview p(400, 300, 100000, 50000, 0.002);
    p.layout.m_origins = {CPoint(0, 0), CPoint(20000, 0), CPoint(0, 15000)};
    RecordingDC dc;
    p.wnd.OnPaint(dc);
    EXPECT_EQ(p.renderer.origins, p.layout.m_origins);
    p.layout.m_origins.clear();
    p.renderer.origins.clear();
    p.wnd.OnPaint(dc);
    EXPECT_TRUE(p.renderer.origins.empty());
}

// The current tile is left free by clipping: clip to the page, exclude the tile, hatch the rest,
// remove the clip. The clip is the frame drawn in by 2 pixels, so 10 to 310 becomes 12 to 308 and
// the border stays visible. Tiles are numbered along a row first, starting at the bottom with
// DEVCAP_ORIGIN_LOWER and at the top without it. For tile 2 of 1 x 3 the bottom edge is 310 - 90 =
// 220 and the top 220 - 120 = 100.
TEST(PreviewWndTest, OtherTilesAreHatched)
{
    // 200 x 200 µm... at scale 0.001 a 300000 x 300000 page is 300 x 300 px;
    // client 330 x 330 puts the frame at (10, 10, 310, 310).
    struct Case {
        int columns, rows, overlap, tile;
        unsigned int flags;
        CRect excluded;
    } cases[] = {
        // 2 x 2 without overlap: tiles of 150 x 150.
        {2, 2, 0, 1, DEVCAP_ORIGIN_LOWER, CRect(10, 160, 160, 310)},  // bottom-left
        {2, 2, 0, 3, DEVCAP_ORIGIN_LOWER, CRect(10, 10, 160, 160)},   // top-left
        {2, 2, 0, 2, DEVCAP_ORIGIN_LOWER, CRect(160, 160, 310, 310)},
        {2, 2, 0, 1, 0, CRect(10, 10, 160, 160)},                     // top-left where the cut starts at the top
        {2, 2, 0, 4, 0, CRect(160, 160, 310, 310)},
        // 1 x 3 with a 30000 µm (30 px) overlap: tiles 300 wide, (300 + 60) / 3 = 120 high, step 90.
        {1, 3, 30000, 1, DEVCAP_ORIGIN_LOWER, CRect(10, 190, 310, 310)},
        {1, 3, 30000, 2, DEVCAP_ORIGIN_LOWER, CRect(10, 100, 310, 220)},
        {1, 3, 30000, 3, 0, CRect(10, 190, 310, 310)},
        {1, 3, 30000, 1, 0, CRect(10, 10, 310, 130)},
    };
    for (const Case& c : cases) {
        Preview p(330, 330, 300000, 300000, 0.001);
        p.divCut.m_ptTiles = CPoint(c.columns, c.rows);
        // The overlap is set for both axes, but with a single column it does not change the tile
        // width, which stays at 300.
        p.divCut.m_ptOverlap = CPoint(c.overlap, c.overlap);
        p.tile = c.tile;
        p.wnd.m_nDeviceFlags = c.flags;
        RecordingDC dc;
        p.wnd.OnPaint(dc);
        const auto clip = dc.CallsOf(RecordingDC::Op::IntersectClipRect);
        const auto excluded = dc.CallsOf(RecordingDC::Op::ExcludeClipRect);
        const auto hatch = dc.CallsOf(RecordingDC::Op::FillHatchedRect);
        ASSERT_EQ(clip.size(), 1u);
        ASSERT_EQ(excluded.size(), 1u);
        ASSERT_EQ(hatch.size(), 1u);
        EXPECT_EQ(RectOf(clip[0]), CRect(12, 12, 308, 308));
        EXPECT_EQ(RectOf(excluded[0]), c.excluded) << c.columns << "x" << c.rows << " tile " << c.tile;
        EXPECT_EQ(RectOf(hatch[0]), CRect(12, 12, 308, 308));
        EXPECT_EQ(hatch[0].hatch, HS_DIAGCROSS);
        EXPECT_EQ(hatch[0].color, RGB(192, 192, 192));
        EXPECT_EQ(dc.CallsOf(RecordingDC::Op::RemoveClip).size(), 1u);
    }
}

// A drag of the thumb is followed live through SB_THUMBTRACK, and the SB_THUMBPOSITION notice is
// ignored. Moves past either end stop there: the far right is the range less the window width, and
// a line left from 0 stays at 0.
TEST(PreviewWndTest, OnlyThumbTrackingMovesTheView)
{
    Preview p(200, 150, 500000, 400000, 0.002);
    p.wnd.OnHScroll(SB_THUMBPOSITION, 300);
    EXPECT_EQ(p.wnd.GetScrollX(), 0);
    p.wnd.OnHScroll(SB_THUMBTRACK, 300);
    EXPECT_EQ(p.wnd.GetScrollX(), 300);
    p.wnd.OnHScroll(SB_RIGHT, 0);
    // Range 0 .. 1009, page 200.
    EXPECT_EQ(p.wnd.GetScrollX(), 1010 - 200);
    p.wnd.OnHScroll(SB_LEFT, 0);
    EXPECT_EQ(p.wnd.GetScrollX(), 0);
    p.wnd.OnHScroll(SB_LINELEFT, 0);
    EXPECT_EQ(p.wnd.GetScrollX(), 0);
}

// The content is 210 x 110 pixels with its margin, smaller than the window, so the scroll position
// has no room and stays at 0 whatever the request.
TEST(PreviewWndTest, ContentNarrowerThanTheWindowDoesNotScroll)
{
    Preview p(400, 300, 100000, 50000, 0.002);
    p.wnd.OnHScroll(SB_THUMBTRACK, 50);
    p.wnd.OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(p.wnd.GetHBar().pos, 0);
    EXPECT_EQ(p.wnd.GetVBar().pos, 0);
}

TEST(PreviewWndTest, DragOnAFittingPageScrollsNothing)
{
    Preview p(400, 300, 100000, 50000, 0.002);
    p.wnd.OnLButtonDown(100, 100);
    p.wnd.OnMouseMove(20, 30, false);
    EXPECT_EQ(p.wnd.GetScrollX(), 0);
    EXPECT_EQ(p.wnd.GetScrollY(), 0);
    p.wnd.OnLButtonUp();
    EXPECT_FALSE(p.wnd.IsDragging());
}

// The page follows the mouse, so the view scrolls the opposite way: moving from (100, 100) to (60,
// 70) scrolls by 40 and 30.
TEST(PreviewWndTest, DragScrollsALargePageAndStopsWhenTheCaptureIsLost)
{
    Preview p(200, 150, 500000, 400000, 0.002);
    p.wnd.OnLButtonDown(100, 100);
    p.wnd.OnMouseMove(60, 70, false);
    EXPECT_EQ(p.wnd.GetScrollX(), 40);
    EXPECT_EQ(p.wnd.GetScrollY(), 30);
    // The last argument reports that the capture was lost. The move then ends the drag without
    // scrolling, and later moves are ignored until the button is pressed again.
    p.wnd.OnMouseMove(0, 0, true);
    EXPECT_FALSE(p.wnd.IsDragging());
    p.wnd.OnMouseMove(10, 10, false);
    EXPECT_EQ(p.wnd.GetScrollX(), 40);
}

}  // namespace
