/*
 * Drives the outline dialog through its handlers, with small pictures built in memory and a device
 * context that records its calls instead of drawing. A picture goes through SetImage, which
 * settles the opening density, then OnInitDialog, which lays out the preview, then
 * OnExtractContour, which fills the contours that decide the OK button and that Paint draws. The
 * frame sizes passed with a picture give 1000 units per pixel, the tracer's own scale, so expected
 * contour coordinates can be read straight from pixel positions.
 */
#include "import/MakeOutlineDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "import/Dib.h"
#include "import/OutlineDIB.h"
#include "platform/RecordingDC.h"
#include "tests/import/OutlinePictures.h"

namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. A failed load is recorded and the test goes on with the object. The
// caller owns the result and passes SetImage only a raw pointer.
std::unique_ptr<CDib> MakeDib(const std::vector<BYTE>& packed)
{
    auto dib = std::make_unique<CDib>();
    EXPECT_TRUE(dib->CreateFromPackedDib(packed.data(), packed.size()));
    return dib;
}

std::vector<BYTE> SquarePicture() { return GreyPicture(24, 20, [](int x, int y) { return InSquare(x, y, 6, 5, 8); }); }

TEST(MakeOutlineDlg, GreyPictureOpensAtItsMeanLevel)
{
    // 4 black pixels of 20: mean 16 x 255 / 20 = 204.
    auto dib = MakeDib(GreyPicture(5, 4, [](int x, int) { return x == 0; }));
    CMakeOutlineDlg dlg(0, 0, 5000, 4000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    EXPECT_EQ(dlg.m_nDensity, 204);
    EXPECT_TRUE(dlg.HasDensityControls());
    EXPECT_TRUE(dlg.m_bShowPicture);
    EXPECT_FALSE(dlg.m_bShowContours);
}

TEST(MakeOutlineDlg, TwoColourPictureOpensBetweenItsLevelsAndTraces)
{
    struct Case {
        COLORREF entry0, entry1;
        int density;
    };
    // The expected densities are half the sum of the two levels, rounded down, plus one: (0 + 255)
    // / 2 = 127 gives 128, (192 + 64) / 2 = 128 gives 129. The order of the entries does not
    // matter. In the first case the set bits are white, so the ground round the square is the dark
    // part, and it still has to trace.
    for (const Case& c : {Case{0x000000, 0xFFFFFF, 128}, Case{0xC0C0C0, 0x404040, 129}, Case{0xFFFFFF, 0x000000, 128}}) {
        // Set bits (entry 1) form a square.
        auto dib = MakeDib(MonoPicture(24, 20, c.entry0, c.entry1, [](int x, int y) { return InSquare(x, y, 6, 5, 8); }));
        CMakeOutlineDlg dlg(0, 0, 24000, 20000);
        ASSERT_TRUE(dlg.SetImage(dib.get()));
        EXPECT_EQ(dlg.m_nDensity, c.density);
        EXPECT_FALSE(dlg.HasDensityControls());
        ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 300, 200)));
        EXPECT_TRUE(dlg.OnExtractContour()) << "a two-colour picture traces at the decided level";
        EXPECT_TRUE(dlg.IsOkEnabled());
    }
}

TEST(MakeOutlineDlg, ThinLineSliderSnapsToItsPage)
{
    // Snapping is not to the nearest multiple of 5: a remainder of 0 or 1 goes down, 2 or more
    // goes up. So 16 gives 15, but 17 gives 20 although 15 is closer, and 22 gives 25 in the same
    // way.
    const std::vector<std::pair<int, int>> cases = {{16, 15}, {17, 20}, {19, 20}, {21, 20}, {22, 25},
                                                    {15, 15}, {5, 5},   {25, 25}, {6, 5},   {24, 25}};
    for (const auto& [position, snapped] : cases) {
        EXPECT_EQ(CMakeOutlineDlg::SnapThinLineSize(position), snapped) << position;
    }
    CMakeOutlineDlg dlg(0, 0, 1000, 1000);
    dlg.OnThinLineScroll(17);
    EXPECT_EQ(dlg.m_nThinLineSize, 20);
}

TEST(MakeOutlineDlg, PreviewFitsThePicture)
{
    CMakeOutlineDlg none(0, 0, 1000, 1000);
    EXPECT_FALSE(none.OnInitDialog(CRect(0, 0, 300, 200))) << "no picture: the dialog ends with Cancel";

    // Preview of the group box (0, 0, 304, 210): (2, 8, 302, 208), 300 x 200.
    auto small = MakeDib(SquarePicture());
    CMakeOutlineDlg dlg(0, 0, 24000, 20000);
    ASSERT_TRUE(dlg.SetImage(small.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 304, 210)));
    EXPECT_EQ(dlg.GetPreviewRect(), CRect(2, 8, 302, 208));
    EXPECT_DOUBLE_EQ(dlg.GetScale(), 1.0);
    // The picture is centred and not enlarged, though it would fit several times over: x is 2 +
    // (300 - 24) / 2 = 140 and y is 8 + (200 - 20) / 2 = 98.
    EXPECT_EQ(dlg.GetPictureRect(), CRect(140, 98, 164, 118));
    EXPECT_EQ(dlg.m_nThinLineSize, 15);
    EXPECT_FALSE(dlg.m_bRemoveThinLines);
    EXPECT_EQ(dlg.m_nItemsDisplayed, CMakeOutlineDlg::kShowBoth);

    // 600 x 100 pixels shrink by half to the preview's width.
    auto wide = MakeDib(GreyPicture(600, 100, [](int, int) { return false; }));
    CMakeOutlineDlg big(0, 0, 600000, 100000);
    ASSERT_TRUE(big.SetImage(wide.get()));
    ASSERT_TRUE(big.OnInitDialog(CRect(0, 0, 304, 210)));
    // The tighter direction decides: 300 / 600 = 0.5 across against 200 / 100 = 2 down. The height
    // becomes 50, so the top is 8 + (200 - 50) / 2 = 83.
    EXPECT_DOUBLE_EQ(big.GetScale(), 0.5);
    EXPECT_EQ(big.GetPictureRect(), CRect(2, 83, 302, 133));
}

TEST(MakeOutlineDlg, OkOnlyAfterAnExtractionWithContours)
{
    auto dib = MakeDib(SquarePicture());
    CMakeOutlineDlg dlg(0, 0, 24000, 20000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 304, 210)));
    EXPECT_FALSE(dlg.IsOkEnabled());
    EXPECT_TRUE(dlg.OnExtractContour());
    EXPECT_TRUE(dlg.IsOkEnabled());
    EXPECT_TRUE(dlg.m_bShowContours);
    // At density 0 no pixel is dark: nothing is traced and OK goes off again.
    dlg.OnDensityScroll(0);
    // A failed run must also undo what the successful one before it set, otherwise OK would stay
    // on for contours that no longer match the density.
    EXPECT_FALSE(dlg.OnExtractContour());
    EXPECT_FALSE(dlg.IsOkEnabled());
    EXPECT_FALSE(dlg.m_bShowContours);
}

TEST(MakeOutlineDlg, ContoursKeepThePictureSize)
{
    // Two 20-pixel squares in a 60 x 50 grey picture: the tracer's 1000
    // units per pixel run through the outermost dark pixels' half-pixel
    // centres, so each contour spans 19.5 pixels from the square's corner.
    auto dib = MakeDib(GreyPicture(60, 50, [](int x, int y) { return InSquare(x, y, 5, 5, 20) || InSquare(x, y, 35, 25, 20); }));
    CMakeOutlineDlg dlg(0, 0, 60000, 50000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 456, 279)));
    ASSERT_TRUE(dlg.OnExtractContour());
    ASSERT_EQ(dlg.GetContours().GetSize(), 2);
    std::vector<CRect> bounds;
    for (CBezierPoint* contour : dlg.GetContours()) {
        // GetBoundRect works on a whole array, so each contour is measured in an array of its own.
        // It gets a copy, which leaves the dialog's array as the only holder of the original.
        CBezierPointArray one;
        one.Add(new CBezierPoint(*contour));
        bounds.push_back(one.GetBoundRect());
    }
    // The lower square comes first because the tracer searches bottom-up. Its left edge is 35 x
    // 1000; in doubled pixels it covers 70 to 109, and 109 x 500 = 54500 is the right edge.
    EXPECT_EQ(bounds, (std::vector<CRect>{CRect(35000, 25000, 54500, 44500), CRect(5000, 5000, 24500, 24500)}));
}

// Compares by value and by position: the same contours in another order count as different, which
// is what lets the test below check the tracer's order. The size checks come first so that the
// indexes into b stay in range.
bool SameContours(CBezierPointArray& a, CBezierPointArray& b)
{
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (a[i]->closed != b[i]->closed || a[i]->GetSize() != b[i]->GetSize()) return false;
        for (int k = 0; k < a[i]->GetSize(); ++k)
            if (!((*a[i])[k] == (*b[i])[k])) return false;
    }
    return true;
}

TEST(MakeOutlineDlg, ThinLineRemovalAndTracerOrder)
{
    // Three 6-pixel squares: the tracer finds the lower-left, the lower-right
    // and then the upper one.
    const std::vector<BYTE> packed = GreyPicture(40, 30, [](int x, int y) {
        return InSquare(x, y, 2, 20, 6) || InSquare(x, y, 30, 20, 6) || InSquare(x, y, 12, 2, 6);
    });
    auto dib = MakeDib(packed);
    CMakeOutlineDlg dlg(0, 0, 40000, 30000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 304, 210)));
    COutlineDIB tracer;
    // The separate tracer gets the dialog's own copy of the picture and its density, so a
    // difference in the result can only come from what the dialog does around the trace.
    ASSERT_TRUE(tracer.SetImage(dlg.GetPicture().GetPackedDib(), dlg.GetPicture().GetPackedDibSize(), dlg.m_nDensity));
    CBezierPointArray expected;
    ASSERT_TRUE(tracer.TraceOutline(&expected));
    ASSERT_EQ(expected.GetSize(), 3);

    // Removal off: every contour as traced, in the tracer's order, even at
    // the largest size.
    dlg.OnThinLineScroll(25);
    ASSERT_TRUE(dlg.OnExtractContour());
    EXPECT_TRUE(SameContours(dlg.GetContours(), expected));

    // Removal on at the smallest size (2 x 1.5 pixels of a 40 x 30 mm
    // frame): no square is small, all stay in order.
    dlg.m_bRemoveThinLines = TRUE;
    // The slider value acts as a percentage of the frame: 5% of 40 x 30 is 2 x 1.5, 25% is 10 x
    // 7.5. A traced 6-pixel square spans 5.5 pixels, above the first limits and below the second.
    dlg.OnThinLineScroll(5);
    // Matching the three expected contours again also shows that a new extraction replaces the
    // previous result instead of adding to it.
    ASSERT_TRUE(dlg.OnExtractContour());
    EXPECT_TRUE(SameContours(dlg.GetContours(), expected));

    // At the largest size (10 x 7.5 pixels) every square is small and, far
    // from the others, joins nothing: all are dropped, though the tracer
    // succeeded, so OK stays off.
    dlg.OnThinLineScroll(25);
    EXPECT_TRUE(dlg.OnExtractContour());
    EXPECT_EQ(dlg.GetContours().GetSize(), 0);
    EXPECT_FALSE(dlg.IsOkEnabled());
    expected.DeleteAll();
}

TEST(MakeOutlineDlg, ItemsDisplayed)
{
    CMakeOutlineDlg dlg(0, 0, 1000, 1000);
    dlg.OnItemsDisplayedChange(CMakeOutlineDlg::kShowPicture);
    EXPECT_TRUE(dlg.m_bShowPicture);
    EXPECT_FALSE(dlg.m_bShowContours);
    // Going straight from one exclusive choice to the other must flip both flags; setting only the
    // newly chosen one would leave the picture showing.
    dlg.OnItemsDisplayedChange(CMakeOutlineDlg::kShowContours);
    EXPECT_FALSE(dlg.m_bShowPicture);
    EXPECT_TRUE(dlg.m_bShowContours);
    dlg.OnItemsDisplayedChange(CMakeOutlineDlg::kShowBoth);
    EXPECT_TRUE(dlg.m_bShowPicture);
    EXPECT_TRUE(dlg.m_bShowContours);
}

TEST(MakeOutlineDlg, PointListsOfOpenAndClosedContours)
{
    // Scale 1 with the picture rectangle at (140, 98).
    auto dib = MakeDib(SquarePicture());
    CMakeOutlineDlg dlg(0, 0, 24000, 20000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 304, 210)));

    CBezierPoint path;
    // At 1000 units per screen pixel the fractions are cut off, not rounded. The out-handle at x =
    // 1500 lands on 140 + 1 = 141, the same point as its node, and y = 9999 below lands on 98 + 9
    // = 107.
    path.Add(CBezierSegment(1000, 2000, -500, 0, 500, 0));
    path.Add(CBezierSegment(5000, 2000, 0, -1000, 0, 1000));
    path.Add(CBezierSegment(5000, 9999, 1000, 0, -1000, 0));
    std::vector<CPoint> points;
    ASSERT_TRUE(dlg.GetContourPoints(path, points));
    // Open: 3n - 2 points, without node 0's in-handle and the last out-handle.
    EXPECT_EQ(points, (std::vector<CPoint>{{141, 100}, {141, 100}, {145, 99}, {145, 100}, {145, 101}, {146, 107},
                                           {145, 107}}));

    path.closed = 1;
    // Closing adds the last node's out-handle, node 0's in-handle and node 0 again, making 3n + 1
    // = 10 points. The vector still holds the 7 points of the open path, so the count also shows
    // that it is refilled, not appended to.
    ASSERT_TRUE(dlg.GetContourPoints(path, points));
    EXPECT_EQ(points.size(), 10u);
    EXPECT_EQ(points[8], CPoint(140, 100));
    EXPECT_EQ(points[9], CPoint(141, 100));
    EXPECT_EQ(points[7], CPoint(144, 107)) << "the last node's out-handle leads back";
}

// The colour-table entry of a recorded bitmap.
COLORREF TableEntry(const std::vector<BYTE>& dib, int index)
{
    // The table follows the 40-byte info header, four bytes per entry stored as blue, green, red
    // and a reserved byte, hence the reversed indexes.
    const BYTE* q = dib.data() + 40 + 4 * index;
    return RGB(q[2], q[1], q[0]);
}

TEST(MakeOutlineDlg, PaintShowsWhatTheListAsks)
{
    constexpr COLORREF kFace = 0xF0F0F0;
    auto dib = MakeDib(SquarePicture());
    CMakeOutlineDlg dlg(0, 0, 24000, 20000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 304, 210)));
    // By the mean rule this is 416 white pixels of 480 x 255 = 221, so entries 220 and 221 are the
    // two sides of the tone change checked below.
    const int density = dlg.m_nDensity;
    ASSERT_TRUE(dlg.OnExtractContour());
    ASSERT_EQ(dlg.GetContours().GetSize(), 1);
    std::vector<CPoint> square;
    ASSERT_TRUE(dlg.GetContourPoints(*dlg.GetContours()[0], square));

    struct Case {
        int items;
        bool picture, contours;
    };
    for (const Case& c : {Case{CMakeOutlineDlg::kShowBoth, true, true}, Case{CMakeOutlineDlg::kShowPicture, true, false},
                          Case{CMakeOutlineDlg::kShowContours, false, true}}) {
        SCOPED_TRACE(c.items);
        dlg.OnItemsDisplayedChange(c.items);
        RecordingDC dc;
        dc.SelectPen(LogPen{PS_DOT, 3, 0x123456});
        // Drops the SelectPen just made as setup; the count of two further down must cover only
        // Paint's own select and restore.
        dc.calls.clear();
        dlg.Paint(&dc, kFace);
        ASSERT_FALSE(dc.calls.empty());
        // Everything is clipped to the preview.
        EXPECT_EQ(dc.calls[0].op, RecordingDC::Op::IntersectClipRect);
        EXPECT_EQ(dc.calls[0].points, (std::vector<CPoint>{{2, 8}, {302, 208}}));

        const auto bitmaps = dc.CallsOf(RecordingDC::Op::SetDIBitsToDevice);
        const auto fills = dc.CallsOf(RecordingDC::Op::FillSolidRect);
        if (c.picture) {
            ASSERT_EQ(bitmaps.size(), 1u);
            EXPECT_TRUE(fills.empty());
            EXPECT_EQ(bitmaps[0].dest, CRect(140, 98, 164, 118));
            // The preview's two tones: grey below the density, white from it.
            EXPECT_EQ(TableEntry(bitmaps[0].dib, 0), CMakeOutlineDlg::kPreviewGrey);
            EXPECT_EQ(TableEntry(bitmaps[0].dib, density - 1), CMakeOutlineDlg::kPreviewGrey);
            EXPECT_EQ(TableEntry(bitmaps[0].dib, density), 0xFFFFFFu);
            EXPECT_EQ(TableEntry(bitmaps[0].dib, 255), 0xFFFFFFu);
        } else {
            EXPECT_TRUE(bitmaps.empty()) << "Contours Only paints no picture";
            EXPECT_TRUE(dc.CallsOf(RecordingDC::Op::StretchDIBits).empty());
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_EQ(fills[0].points, (std::vector<CPoint>{{2, 8}, {302, 208}}));
            EXPECT_EQ(fills[0].color, kFace);
        }
        const auto curves = dc.CallsOf(RecordingDC::Op::PolyBezier);
        if (c.contours) {
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_EQ(curves[0].points, square);
            // COLORREF keeps blue in the high byte, so this is a blue pen; width 0 is GDI's
            // one-pixel line at any scale.
            EXPECT_EQ(curves[0].pen, (LogPen{PS_SOLID, 0, 0xFF0000}));
            // The caller's pen comes back.
            const auto pens = dc.CallsOf(RecordingDC::Op::SelectPen);
            ASSERT_EQ(pens.size(), 2u);
            EXPECT_EQ(pens.back().pen, (LogPen{PS_DOT, 3, 0x123456}));
        } else {
            EXPECT_TRUE(curves.empty()) << "Image Only hides the contours";
        }
    }
    // The grey copy is kept for the next density.
    EXPECT_EQ(TableEntry(std::vector<BYTE>(dlg.GetPicture().GetPackedDib(),
                                           dlg.GetPicture().GetPackedDib() + dlg.GetPicture().GetPackedDibSize()),
                         100),
              RGB(100, 100, 100));
}

TEST(MakeOutlineDlg, PaintSkipsAContourWithoutPointsAndShrinksALargePicture)
{
    // 600 x 100 pixels at half size in the 300 x 200 preview.
    auto dib = MakeDib(GreyPicture(600, 100, [](int x, int y) { return InSquare(x, y, 100, 20, 40); }));
    CMakeOutlineDlg dlg(0, 0, 600000, 100000);
    ASSERT_TRUE(dlg.SetImage(dib.get()));
    ASSERT_TRUE(dlg.OnInitDialog(CRect(0, 0, 304, 210)));
    ASSERT_TRUE(dlg.OnExtractContour());
    ASSERT_EQ(dlg.GetContours().GetSize(), 1);
    // A contour without nodes has no point list: it is left out, the one
    // after it is still drawn.
    auto* copy = new CBezierPoint(*dlg.GetContours()[0]);
    // The copy had to be taken before this insert, which moves the traced contour from index 0 to
    // 1. The array then holds an empty contour, the traced one and its copy.
    dlg.GetContours().InsertAt(0, new CBezierPoint);
    dlg.GetContours().Add(copy);

    RecordingDC dc;
    dlg.Paint(&dc, 0);
    const auto stretched = dc.CallsOf(RecordingDC::Op::StretchDIBits);
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(stretched[0].dest, CRect(2, 83, 302, 133));
    EXPECT_EQ(stretched[0].source, CRect(0, 0, 600, 100));
    // This mode leaves out surplus pixels without blending them, so the shrunken preview keeps its
    // two tones.
    EXPECT_EQ(stretched[0].stretchMode, COLORONCOLOR);
    const auto curves = dc.CallsOf(RecordingDC::Op::PolyBezier);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].points, curves[1].points);
    // The square's contour at half size: within (52, 93) - (72, 113).
    for (const CPoint& p : curves[0].points) {
        // The square's corner maps to 2 + 100 / 2 = 52 and 83 + 20 / 2 = 93, and its 40 pixels
        // shrink to 20. The limits leave one pixel of slack on each side for rounding.
        EXPECT_GE(p.x, 51);
        EXPECT_LE(p.x, 73);
        EXPECT_GE(p.y, 92);
        EXPECT_LE(p.y, 114);
    }
}

} // namespace
