/*
 * Checks the painting functions by letting them draw into a recording device context and reading
 * back the calls. Most tests share a small sheet whose scale turns 100 um into one pixel, so
 * expected rectangles can be worked out by hand: document position times 0.01, plus the sheet
 * origin of 48. On a lower-origin sheet the height is added first, because y runs from zero at the
 * bottom to negative values above. The order of the recorded calls matters, since later fills
 * cover earlier ones.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/view/SheetView.h"
#include "app/view/ViewPaint.h"
#include "platform/RecordingDC.h"

namespace {

using Op = RecordingDC::Op;

// A sheet view at 0.01 pixel per micrometre (one pixel per 100 um) with the
// sheet origin at (48, 48) and a sheet of 100 x 80 mm.
struct Sheet {
    // Sets the fields that a layout would otherwise compute, so they must agree with each other:
    // 100000 * 0.01 = 1000 and 80000 * 0.01 = 800. The paint mapping is set last, once scale,
    // origin and side are known.
    explicit Sheet(bool originLower = false)
    {
        view.m_dScale = 0.01;
        view.m_dDotsPerMicron = 0.01;
        view.m_ptSheetOrigin = CPoint(48, 48);
        view.m_sizeSheet = CSize(100000, 80000);
        view.m_sizeScaledSheet = CSize(1000, 800);
        view.m_bOriginLower = originLower;
        view.SetPaintMapping(FALSE, CPoint());
    }
    CSheetView view;
};

// Takes the first two recorded points as corners in the order they were drawn, so the result may
// be upside down on a lower-origin sheet.
CRect RectOf(const RecordingDC::Call& call) { return CRect(call.points[0], call.points[1]); }

// Lines drawn with MoveTo and LineTo, as (start, end) of each LineTo.
std::vector<int> VerticalLineXs(const RecordingDC& dc)
{
    std::vector<int> xs;
    for (const auto& line : dc.CallsOf(Op::LineTo)) {
        // A recorded LineTo carries its start as well as its end, so equal x values identify a
        // vertical line.
        if (line.points[0].x == line.points[1].x) xs.push_back(line.points[0].x);
    }
    return xs;
}

std::vector<int> HorizontalLineYs(const RecordingDC& dc)
{
    std::vector<int> ys;
    for (const auto& line : dc.CallsOf(Op::LineTo)) {
        if (line.points[0].y == line.points[1].y) ys.push_back(line.points[0].y);
    }
    return ys;
}

}  // namespace

TEST(ViewPaint, PaintClipRectFollowsTheViewportAndTheLimit)
{
    struct Case {
        bool printing;
        int limit;
        CPoint origin;
        CRect expected;
        BOOL result;
    };
    // On screen the 0x7FFF limit is halved to 0x3FFF, while the large limit is used whole;
    // printing keeps 0x7FFF. The viewport origin is subtracted, so -10 moves the left side to
    // -16383 + 10 = -16373.
    const Case cases[] = {
        {false, 268435455, CPoint(0, 0), CRect(-268435455, -268435455, 268435455, 268435455), FALSE},
        {false, 0x7FFF, CPoint(-10, -20), CRect(-0x3FFF + 10, -0x3FFF + 20, 0x3FFF + 10, 0x3FFF + 20), FALSE},
        {true, 0x7FFF, CPoint(0, 0), CRect(-0x7FFF, -0x7FFF, 0x7FFF, 0x7FFF), TRUE},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        dc.printing = c.printing;
        dc.SetViewportOrg(c.origin.x, c.origin.y);
        CRect rect;
        EXPECT_EQ(GetPaintClipRect(&dc, c.limit, rect), c.result);
        EXPECT_EQ(rect, c.expected);
    }
}

TEST(ViewPaint, GradientBandsRunPastTheSecondColourWithinLimits)
{
    // The channels run in different directions, red and green up and blue down, so clamping is
    // tested at both ends. For band 300, green is (100 * -45 + 200 * 300 + 127) / 255 = 218, while
    // red would reach 300 and blue falls below 0.
    const COLORREF first = RGB(0, 100, 255), second = RGB(255, 200, 0);
    struct Case {
        int band;
        COLORREF expected;
    };
    const Case cases[] = {
        {0, first},
        {255, second},
        // (0*127 + 255*128 + 127) / 255 = 128; (100*127 + 200*128 + 127) / 255 = 150; 255*127/255 = 127.
        {128, RGB(128, 150, 127)},
        // Past the second colour the channels keep moving, held in 0..255.
        {300, RGB(255, 218, 0)},
        {600, RGB(255, 255, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(GradientBandColor(first, second, c.band), c.expected) << c.band;
}

TEST(ViewPaint, BackgroundBandsShadowAndSheet)
{
    struct Case {
        CSize total;
        int bands;
        int bandHeight;
    };
    // A short area uses one-pixel bands; a tall one H / 256.
    const Case cases[] = {{CSize(300, 200), 201, 1}, {CSize(300, 1023), 256, 4}, {CSize(300, 1282), 257, 5}};
    // The height counts one pixel more than the total: 1023 + 1 = 1024 gives 256 bands of 4, and
    // 1282 + 1 = 1283 gives bands of 5. 256 of those cover 1280, so a 257th is needed, whose
    // colour lies past the second one.
    for (const Case& c : cases) {
        RecordingDC dc;
        PaintBackgroundAndSheet(&dc, CPoint(48, 48), CSize(100, 50), CSize(6, 6), c.total, CRect(0, 0, 250, 150),
                                RGB(0, 0, 0), RGB(255, 255, 255), RGB(64, 64, 64), RGB(255, 255, 255));
        const auto fills = dc.CallsOf(Op::FillSolidRect);
        // The three extra fills are the right shadow, the bottom shadow and the sheet, in that
        // order after the bands.
        ASSERT_EQ(fills.size(), static_cast<std::size_t>(c.bands + 3)) << c.total.cy;
        EXPECT_EQ(RectOf(fills[0]), CRect(0, 0, 301, c.bandHeight));
        EXPECT_EQ(fills[0].color, RGB(0, 0, 0));
        EXPECT_EQ(RectOf(fills[c.bands - 1]).top, (c.bands - 1) * c.bandHeight);
        // The right edge of the sheet is 48 + 100 = 148 and the shadow adds 6, giving 154. It
        // starts 6 lower than the sheet, at 54.
        EXPECT_EQ(RectOf(fills[c.bands]), CRect(148, 54, 154, 99));
        EXPECT_EQ(RectOf(fills[c.bands + 1]), CRect(54, 98, 154, 104));
        EXPECT_EQ(fills[c.bands + 1].color, RGB(64, 64, 64));
        // One pixel larger than 100 x 50 in each direction. Drawn last, it covers the column and
        // row where it meets the shadow strips.
        EXPECT_EQ(RectOf(fills[c.bands + 2]), CRect(48, 48, 149, 99));
    }
    // No shadow when either offset is 0.
    RecordingDC dc;
    PaintBackgroundAndSheet(&dc, CPoint(0, 0), CSize(10, 10), CSize(6, 0), CSize(10, 10), CRect(0, 0, 10, 10), 0, 0,
                            0, 0xFFFFFF);
    // A total height of 10 gives 11 one-pixel bands; the last fill is the sheet.
    EXPECT_EQ(dc.CallsOf(Op::FillSolidRect).size(), 11u + 1u);
}

TEST(ViewPaint, GridLinesPassThroughTheAnchor)
{
    Sheet s;
    s.view.m_nGridType = CSheetView::kGridShown | CSheetView::kGridLines;
    // 5000 um are 50 pixels between lines, and the anchor of 2500 um shifts them by 25.
    s.view.m_sizeGrid = CSize(5000, 5000);
    s.view.m_ptGridAnchor = CPoint(2500, 2500);
    RecordingDC dc;
    // Clip of client x 48..148, y 48..98: document 0..10000 by 0..5000.
    PaintGrid(&dc, s.view, CRect(64, 64, 132, 82));
    // Lines at 2500 and 7500 um, i.e. 25 and 75 pixels into the sheet; the
    // range of k reaches one step beyond on each side.
    const std::vector<int> xs = VerticalLineXs(dc);
    EXPECT_NE(std::find(xs.begin(), xs.end(), 48 + 25), xs.end());
    EXPECT_NE(std::find(xs.begin(), xs.end(), 48 + 75), xs.end());
    // Lines outside the sheet count too: k = -1 gives x = 23, and 23 - 48 - 25 = -50 still leaves
    // no remainder.
    for (int x : xs) EXPECT_EQ((x - 48 - 25) % 50, 0) << x;
    const std::vector<int> ys = HorizontalLineYs(dc);
    EXPECT_NE(std::find(ys.begin(), ys.end(), 48 + 25), ys.end());
    for (int y : ys) EXPECT_EQ((y - 48 - 25) % 50, 0) << y;
    // Lines span the clipped client area only.
    const auto moves = dc.CallsOf(Op::MoveTo);
    ASSERT_FALSE(moves.empty());
    // The clip passed in is widened by 16 on each side: 64 - 16 = 48 at the top and 82 + 16 = 98
    // at the bottom.
    EXPECT_EQ(moves[0].points[0].y, 48);
    EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].points[1].y, 98);
    EXPECT_EQ(moves[0].pen.color, s.view.m_crGrid);
}

TEST(ViewPaint, FineGridStepsAreNotDrawn)
{
    struct Case {
        int type;
        CSize grid;  // at 0.01 px/um: 300 um -> 3 px, 1000 um -> 10 px
        bool vertical;
        bool horizontal;
        bool points;
    };
    // Lines are judged per axis, so a step of 3 pixels drops the vertical ones and leaves the
    // horizontal ones. Points need both steps to be wide enough. In the last row the shown bit is
    // absent, so nothing is drawn.
    const Case cases[] = {
        {CSheetView::kGridShown | CSheetView::kGridLines, CSize(300, 1000), false, true, false},
        {CSheetView::kGridShown, CSize(300, 1000), false, false, false},
        {CSheetView::kGridShown, CSize(1000, 1000), false, false, true},
        {CSheetView::kGridLines, CSize(1000, 1000), false, false, false},
    };
    for (const Case& c : cases) {
        Sheet s;
        s.view.m_nGridType = c.type;
        s.view.m_sizeGrid = c.grid;
        RecordingDC dc;
        PaintGrid(&dc, s.view, CRect(48, 48, 100, 100));
        EXPECT_EQ(!VerticalLineXs(dc).empty(), c.vertical) << c.type;
        EXPECT_EQ(!HorizontalLineYs(dc).empty(), c.horizontal) << c.type;
        EXPECT_EQ(!dc.CallsOf(Op::FillSolidRect).empty(), c.points) << c.type;
    }
}

TEST(ViewPaint, GridPointsAreSinglePixelsOnGridPositions)
{
    Sheet s;
    s.view.m_nGridType = CSheetView::kGridShown;
    s.view.m_sizeGrid = CSize(1000, 2000);
    RecordingDC dc;
    PaintGrid(&dc, s.view, CRect(48, 48, 58, 58));
    const auto pixels = dc.CallsOf(Op::FillSolidRect);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(pixels.empty());
    for (const auto& p : pixels) {
        const CRect r = RectOf(p);
        EXPECT_EQ(r.Width(), 1);
        EXPECT_EQ(r.Height(), 1);
        // The steps are 1000 * 0.01 = 10 pixels across and 2000 * 0.01 = 20 down. Different values
        // reveal swapped axes.
        EXPECT_EQ((r.left - 48) % 10, 0);
        EXPECT_EQ((r.top - 48) % 20, 0);
    }
}

TEST(ViewPaint, TileLinesAndOverlapBands)
{
    {
        Sheet s;
        RecordingDC dc;
        PaintTileLines(&dc, s.view, 1, 1, 0, 0, CSize(30000, 30000), CSize(90000, 80000), FALSE);
        // A single tile has no inner border, so neither lines nor bands appear.
        EXPECT_TRUE(dc.CallsOf(Op::LineTo).empty());
        EXPECT_TRUE(dc.CallsOf(Op::FillSolidRect).empty());
    }
    {
        // Three columns with 10 mm overlap: two grey bands, each 10 mm wide.
        Sheet s;
        RecordingDC dc;
        PaintTileLines(&dc, s.view, 3, 1, 10000, 0, CSize(40000, 80000), CSize(100000, 80000), FALSE);
        const auto bands = dc.CallsOf(Op::FillSolidRect);
        ASSERT_EQ(bands.size(), 2u);
        // Tiles of 40 mm that overlap by 10 start every 30 mm. The second starts at 300 pixels and
        // the first ends at 400, which bounds the band; the next pair gives 600 to 700.
        EXPECT_EQ(RectOf(bands[0]), CRect(48 + 300, 48, 48 + 400, 48 + 800));
        EXPECT_EQ(RectOf(bands[1]), CRect(48 + 600, 48, 48 + 700, 48 + 800));
        EXPECT_EQ(bands[0].color, kBandGrey);
    }
    {
        // Two rows without overlap on a lower-origin sheet: dotted borders
        // at minus the tile height.
        Sheet s(true);
        RecordingDC dc;
        PaintTileLines(&dc, s.view, 1, 2, 0, 0, CSize(100000, 40000), CSize(100000, 80000), TRUE);
        const auto lines = dc.CallsOf(Op::LineTo);
        // Two rows have one common border, which is recorded as two LineTo calls.
        ASSERT_EQ(lines.size(), 2u);
        // Document y -40000 with the sheet height 80000 added: 400 pixels down.
        EXPECT_EQ(lines[0].points[0], CPoint(48 + 1000, 48 + 400));
        EXPECT_EQ(lines[0].points[1], CPoint(48, 48 + 400));
        EXPECT_EQ(lines[0].pen.style, PS_DOT);
    }
    {
        // Any count a file may hold ends at the coordinate limit.
        Sheet s;
        RecordingDC dc;
        PaintTileLines(&dc, s.view, 2147483647, 1, 0, 0, CSize(1000000, 1000), CSize(1000, 1000), FALSE);
        // The bound is tiny against the requested count, so it shows that the loop stops by
        // position and does not run through all columns.
        EXPECT_LE(dc.CallsOf(Op::LineTo).size(), 2u * 215u);
    }
}

TEST(ViewPaint, PrintableAreaNeedsPrintAndCutAndPaper)
{
    struct Case {
        BOOL printAndCut;
        CSize paper;
        BOOL four;
        bool lower;
        bool drawn;
        CRect expected;  // client pixels
    };
    // Left, top, right and bottom. The area is 100000 - 10000 - 20000 = 70000 um wide and 100000 -
    // 10000 - 30000 = 60000 high, or 700 x 600 pixels, placed at the sheet origin. With four marks
    // it moves by 50 pixels to the left and up.
    const CRect margins(10000, 10000, 20000, 30000);
    const Case cases[] = {
        {FALSE, CSize(100000, 100000), FALSE, false, false, CRect()},
        {TRUE, CSize(0, 100000), FALSE, false, false, CRect()},
        {TRUE, CSize(100000, 100000), FALSE, false, true, CRect(48, 48, 48 + 700, 48 + 600)},
        {TRUE, CSize(100000, 100000), TRUE, false, true, CRect(48 - 50, 48 - 50, 48 + 650, 48 + 550)},
        // Lower origin: top and bottom become -bottom and -top.
        {TRUE, CSize(100000, 100000), FALSE, true, true, CRect(48, 48 + 800 - 600, 48 + 700, 48 + 800)},
    };
    for (const Case& c : cases) {
        // The side is set in the sheet and also passed to the call below; both must match for the
        // mapping to add the sheet height.
        Sheet s(c.lower);
        RecordingDC dc;
        PaintPrintableArea(&dc, s.view, c.paper, c.printAndCut, margins, c.four, c.lower);
        const auto rects = dc.CallsOf(Op::Rectangle);
        ASSERT_EQ(rects.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        CRect r = RectOf(rects[0]);
        // Puts the corners in order, because the flipped y axis can exchange top and bottom.
        r.NormalizeRect();
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(rects[0].pen.style, PS_DOT);
        // A hollow brush leaves what lies under the rectangle visible.
        EXPECT_TRUE(rects[0].brush.hollow);
    }
}

TEST(ViewPaint, CropMarksThreeOrFour)
{
    {
        Sheet s;
        RecordingDC dc;
        PaintCropMarks(&dc, s.view, FALSE, FALSE, 50000, 40000);
        const auto circles = dc.CallsOf(Op::Ellipse);
        ASSERT_EQ(circles.size(), 3u);
        // Each mark is 100 pixels wide and starts one pixel inside the origin. The distances 50000
        // and 40000 um place the others 500 pixels to the right, at 549, and 400 down, at 449.
        EXPECT_EQ(RectOf(circles[0]), CRect(49, 49, 149, 149));
        EXPECT_EQ(RectOf(circles[1]), CRect(549, 49, 649, 149));
        EXPECT_EQ(RectOf(circles[2]), CRect(49, 449, 149, 549));
        EXPECT_EQ(circles[0].pen.style, PS_NULL);
        EXPECT_TRUE(dc.CallsOf(Op::Polyline).empty());
    }
    {
        // Four marks on a lower-origin sheet: mirrored upwards from the
        // origin at the sheet's lower-left corner.
        Sheet s(true);
        RecordingDC dc;
        PaintCropMarks(&dc, s.view, TRUE, TRUE, 50000, 40000);
        const auto circles = dc.CallsOf(Op::Ellipse);
        ASSERT_EQ(circles.size(), 4u);
        // The lower-left corner is at 48 + 800 = 848. One pixel further, 849 is the lower edge of
        // the first mark, which extends 100 upwards; the fourth ends at 849 - 400 = 449.
        EXPECT_EQ(RectOf(circles[0]), CRect(49, 849 - 100, 149, 849));
        EXPECT_EQ(RectOf(circles[3]), CRect(549, 449 - 100, 649, 449));
        const auto corners = dc.CallsOf(Op::Polyline);
        ASSERT_EQ(corners.size(), 4u);
        // An angle with arms of 50 pixels and its corner at (48, 848), one arm to the left and one
        // downwards, so both lie outside the sheet.
        EXPECT_EQ(corners[0].points, (std::vector<CPoint>{CPoint(-2, 848), CPoint(48, 848), CPoint(48, 898)}));
        EXPECT_EQ(corners[0].pen, (LogPen{PS_SOLID, 2, kMarkGrey}));
    }
    {
        Sheet s;
        RecordingDC dc;
        dc.printing = true;
        PaintCropMarks(&dc, s.view, TRUE, FALSE, 50000, 40000);
        // The list of all calls is empty, so when printing not even a pen or brush operation is
        // recorded.
        EXPECT_TRUE(dc.calls.empty());
    }
}

TEST(ViewPaint, OrientationImageIndexAndTracker)
{
    // The first flag counts two and the second one, so the four combinations map to 0 through 3.
    EXPECT_EQ(OrientationImageIndex(FALSE, FALSE), 0);
    EXPECT_EQ(OrientationImageIndex(FALSE, TRUE), 1);
    EXPECT_EQ(OrientationImageIndex(TRUE, FALSE), 2);
    EXPECT_EQ(OrientationImageIndex(TRUE, TRUE), 3);

    RecordingDC dc;
    // Null means that there is no band at present, and the context is left untouched.
    PaintTrackerRect(&dc, nullptr);
    EXPECT_TRUE(dc.calls.empty());
    const CRect band(10, 10, 50, 40);
    PaintTrackerRect(&dc, &band);
    ASSERT_EQ(dc.CallsOf(Op::DrawDragRect).size(), 1u);
}
