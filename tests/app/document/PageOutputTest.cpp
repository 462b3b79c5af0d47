#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/DocumentPens.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"
#include "tests/app/FileTestView.h"

namespace {

using Op = RecordingDC::Op;

// A curve that says it is a picture, standing in for picture objects.
class CPictureStandIn : public CDrawCurve {
public:
    // The bounds are stored directly and returned as they are, so the curve needs no points to
    // have a place on the sheet.
    explicit CPictureStandIn(const CRect& bounds) { m_rcBound = bounds; }
    BOOL IsPicture() const override { return TRUE; }
    CRect GetBoundRect() const override { return m_rcBound; }
};

// Returns the recorded ellipse boxes in drawing order and checks on the way that each is a black
// disc without an outline. The corners are not normalised, so a box drawn upwards keeps its bottom
// above its top in value.
std::vector<CRect> Ellipses(const RecordingDC& dc)
{
    std::vector<CRect> boxes;
    for (const auto& call : dc.CallsOf(Op::Ellipse)) {
        boxes.emplace_back(call.points[0].x, call.points[0].y, call.points[1].x, call.points[1].y);
        EXPECT_EQ(call.pen.style, PS_NULL);
        EXPECT_EQ(call.brush, (LogBrush{false, RGB(0, 0, 0)}));
    }
    return boxes;
}

// Lines as (from, to) pairs, following the pen's position.
std::vector<std::pair<CPoint, CPoint>> Lines(const RecordingDC& dc)
{
    std::vector<std::pair<CPoint, CPoint>> lines;
    // Tracks the current position. A LineTo also moves it, so one MoveTo followed by two LineTo
    // calls gives two pairs, the second starting where the first ended.
    CPoint at;
    for (const auto& call : dc.calls) {
        if (call.op == Op::MoveTo) at = call.points.back();
        if (call.op == Op::LineTo) {
            EXPECT_EQ(call.pen, (LogPen{PS_SOLID, 3, RGB(0, 0, 0)}));
            lines.emplace_back(at, call.points.back());
            at = call.points.back();
        }
    }
    return lines;
}

class PageOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDrawingClasses();
        doc.AddView(&view);
        // An upright sheet of 210 by 297 mm. The margins set below are 10 mm left and right and 20
        // mm top and bottom, and the cutting area is 150 by 200 mm.
        doc.m_sizeMedia = CSize(210000, 297000);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_printCutInfo.m_rcMargins = CRect(10000, 20000, 10000, 20000);
        doc.m_printCutInfo.m_nWidth = 150000;
        doc.m_printCutInfo.m_nLength = 200000;
        dc.dpi = 300;
        dc.printing = true;
        // A dotted pen and an unusual brush that the output code has no reason to select itself,
        // so finding them again afterwards proves that they were restored.
        dc.SelectPen(LogPen{PS_DOT, 2, RGB(1, 2, 3)});
        dc.SelectBrush(LogBrush{true, 0});
        // Drops whatever the set-up recorded, so the tests see only the calls made by the
        // document.
        dc.calls.clear();
    }
    // The view is detached while both it and the document are still alive.
    void TearDown() override { doc.RemoveView(&view); }

    void ExpectRestored()
    {
        // SelectPen and SelectBrush return what was selected before, which is how the old state is
        // read. The check therefore replaces the pen and brush, and a test that goes on drawing
        // must select the marked ones again.
        EXPECT_EQ(dc.SelectPen(LogPen{}), (LogPen{PS_DOT, 2, RGB(1, 2, 3)}));
        EXPECT_EQ(dc.SelectBrush(LogBrush{}), (LogBrush{true, 0}));
    }

    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CFileTestView view;
    CVantreliaDoc doc;
    RecordingDC dc;
};

// The marks sit one pixel inside the margins: 118 + 1 = 119 across and 236 + 1 = 237 down. The
// second is 1772 further right at 1891, the third 2362 further down at 2599, and each is 118
// pixels wide.
TEST_F(PageOutputTest, ThreeCropMarksAt300Dpi)
{
    view.deviceFlags = DEVCAP_CROP_MARKS;
    doc.PrintPicturesAndCropMarks(&dc, &view, TRUE);
    // 10 mm is 118 pixels, the area 1772 by 2362, the margins 118 and 236.
    EXPECT_EQ(Ellipses(dc), (std::vector<CRect>{CRect(119, 237, 237, 355), CRect(1891, 237, 2009, 355),
                                                CRect(119, 2599, 237, 2717)}));
    EXPECT_TRUE(Lines(dc).empty());
    ExpectRestored();
}

TEST_F(PageOutputTest, FourCropMarksWithCornerMarks)
{
    view.deviceFlags = DEVCAP_CROP_MARKS | DEVCAP_FOUR_MARKS;
    doc.PrintPicturesAndCropMarks(&dc, &view, TRUE);
    // Everything moves by the 59-pixel gap.
    EXPECT_EQ(Ellipses(dc), (std::vector<CRect>{CRect(178, 296, 296, 414), CRect(1950, 296, 2068, 414),
                                                CRect(178, 2658, 296, 2776), CRect(1950, 2658, 2068, 2776)}));
    using L = std::pair<CPoint, CPoint>;
    // Each corner gets two strokes of 59 pixels that meet at the corner, and the first corner gets
    // a diagonal as well, nine lines in all. They lie in the gap that pushed the marks inwards.
    EXPECT_EQ(Lines(dc), (std::vector<L>{
                             L{CPoint(118, 295), CPoint(177, 295)}, L{CPoint(177, 295), CPoint(177, 236)},
                             L{CPoint(118, 236), CPoint(177, 295)},
                             L{CPoint(2126, 295), CPoint(2067, 295)}, L{CPoint(2067, 295), CPoint(2067, 236)},
                             L{CPoint(118, 2775), CPoint(177, 2775)}, L{CPoint(177, 2775), CPoint(177, 2834)},
                             L{CPoint(2126, 2775), CPoint(2067, 2775)}, L{CPoint(2067, 2775), CPoint(2067, 2834)},
                         }));
    ExpectRestored();
}

// Only y is mirrored. The first mark runs from 3273 up to 3273 - 118 = 3155, and the third starts
// at 3273 - 2362 = 911.
TEST_F(PageOutputTest, OriginAtTheLowerSideGrowsUpwards)
{
    view.deviceFlags = DEVCAP_CROP_MARKS | DEVCAP_ORIGIN_LOWER;
    doc.PrintPicturesAndCropMarks(&dc, &view, TRUE);
    // y0 = (297 - 20) mm = 3272 pixels; heights change sign.
    EXPECT_EQ(Ellipses(dc), (std::vector<CRect>{CRect(119, 3273, 237, 3155), CRect(1891, 3273, 2009, 3155),
                                                CRect(119, 911, 237, 793)}));
}

TEST_F(PageOutputTest, UnprintableMarginsComeOffTheMargins)
{
    view.deviceFlags = DEVCAP_CROP_MARKS;
    dc.physicalSize = CSize(2480, 3508);
    dc.physicalOffset = CPoint(50, 60);
    doc.PrintPicturesAndCropMarks(&dc, &view, FALSE);
    // 50 and 60 pixels are 4233 and 5080 micrometres.
    ASSERT_FALSE(Ellipses(dc).empty());
    // The device offset is taken off before the marks are placed: 118 - 50 + 1 = 69 across and 236
    // - 60 + 1 = 177 down.
    EXPECT_EQ(Ellipses(dc)[0], CRect(69, 177, 187, 295));

    // A margin smaller than the unprintable one stops at 0.
    dc.calls.clear();
    doc.m_printCutInfo.m_rcMargins = CRect(1000, 1000, 1000, 1000);
    doc.PrintPicturesAndCropMarks(&dc, &view, FALSE);
    // A margin of 1 mm less 4.233 mm would be negative. Held at 0, it leaves only the one-pixel
    // inset.
    EXPECT_EQ(Ellipses(dc)[0], CRect(1, 1, 119, 119));
}

TEST_F(PageOutputTest, PicturesPrintAtTheirSheetPlace)
{
    auto* picture = new CPictureStandIn(CRect(25400, 50800, 50800, 76200));
    picture->m_pDocument = &doc;
    doc.m_pCurPage->AddObject(picture, FALSE);
    std::vector<CRect> printed;
    // This callback takes the place of the real picture output and records only the device
    // rectangle it was given.
    doc.m_printPicture = [&](CDrawObject* object, DeviceContext* target, const CRect& rect) {
        EXPECT_EQ(object, picture);
        EXPECT_EQ(target, &dc);
        printed.push_back(rect);
        return TRUE;
    };
    view.deviceFlags = DEVCAP_CROP_MARKS;
    doc.PrintPicturesAndCropMarks(&dc, &view, TRUE);
    // (10 + 25.4) mm and (20 + 50.8) mm, one inch square.
    view.deviceFlags = DEVCAP_CROP_MARKS | DEVCAP_FOUR_MARKS;
    doc.PrintPicturesAndCropMarks(&dc, &view, TRUE);
    view.deviceFlags = DEVCAP_CROP_MARKS | DEVCAP_ORIGIN_LOWER;
    doc.PrintPicturesAndCropMarks(&dc, &view, TRUE);
    // 35.4 mm is 418 pixels and 70.8 mm is 836. Four marks add the 59-pixel gap, giving 477 and
    // 895. With the lower origin the picture's y is added to the 277 mm base, so 327.8 mm gives
    // 3872 and the rectangle still runs downwards.
    EXPECT_EQ(printed, (std::vector<CRect>{CRect(418, 836, 718, 1136), CRect(477, 895, 777, 1195),
                                           CRect(418, 3872, 718, 4172)}));
}

// Notes what it is drawn with: the pen table, the device context's pen and
// the offset, and can fail like a broken object.
class CProbeCurve : public CDrawCurve {
public:
    // The list is held by reference and shared between probes, so the test sees which objects were
    // drawn and in what order.
    CProbeCurve(int id, std::vector<int>& drawn) : m_id(id), m_drawn(drawn) {}
    void Draw(DeviceContext* dc, CDrawView*, int, int) override
    {
        m_drawn.push_back(m_id);
        for (int i = 0; i < kDocumentPenCount; ++i) {
            // While a page is being drawn, the first eight pens keep their defaults and the rest
            // must be null pens, so that what they draw stays out of the output.
            if (i < 8) EXPECT_EQ(g_pens[i], GetDefaultDocumentPen(i));
            else EXPECT_EQ(g_pens[i].style, PS_NULL) << i;
        }
        // Thrown after the id is noted, so a test can tell a failed draw from one that was never
        // tried.
        if (fail) throw std::runtime_error("broken");
        (void)dc;
    }
    void WriteHPGL(DeviceContext*, CDrawView*, const CPoint& offset) override
    {
        m_drawn.push_back(m_id);
        offsets.push_back(offset);
        if (fail) throw std::runtime_error("device gone");
    }
    bool fail = false;
    std::vector<CPoint> offsets;

private:
    int m_id;
    std::vector<int>& m_drawn;
};

TEST_F(PageOutputTest, DrawPageSilencesDecorationPensAndRestoresThem)
{
    std::vector<int> drawn;
    auto* first = new CProbeCurve(1, drawn);
    auto* second = new CProbeCurve(2, drawn);
    doc.m_pCurPage->AddObject(first, FALSE);
    doc.m_pages.Add(new CDrawPage(doc.m_sizeMedia.cx, doc.m_sizeMedia.cy));
    doc.m_pages[1]->AddObject(second, FALSE);
    struct Case {
        int page;
        std::vector<int> drawn;
    };
    // Page numbers count from 1. Zero and negative numbers mean the current page, which is the
    // first one here, and 3 lies past the end: nothing is drawn and the result is FALSE.
    for (const Case& c : {Case{0, {1}}, Case{-4, {1}}, Case{1, {1}}, Case{2, {2}}, Case{3, {}}}) {
        SCOPED_TRACE(c.page);
        drawn.clear();
        EXPECT_EQ(doc.DrawPage(&dc, &view, c.page, FALSE), c.drawn.empty() ? FALSE : TRUE);
        EXPECT_EQ(drawn, c.drawn);
        for (int i = 0; i < kDocumentPenCount; ++i) EXPECT_EQ(g_pens[i], GetDefaultDocumentPen(i));
        ExpectRestored();
        // ExpectRestored has just replaced the marked pen and brush, so they are selected again
        // for the next round.
        dc.SelectPen(LogPen{PS_DOT, 2, RGB(1, 2, 3)});
        dc.SelectBrush(LogBrush{true, 0});
    }

    // A page that fails to draw still gives the pens back.
    first->fail = true;
    drawn.clear();
    // The exception from the object stays inside DrawPage, which still reports TRUE because the
    // page exists.
    EXPECT_TRUE(doc.DrawPage(&dc, &view, 0, FALSE));
    EXPECT_EQ(drawn, std::vector<int>{1});
    for (int i = 0; i < kDocumentPenCount; ++i) EXPECT_EQ(g_pens[i], GetDefaultDocumentPen(i));
    ExpectRestored();
}

TEST_F(PageOutputTest, WritePageHPGLWritesTheCurrentPage)
{
    std::vector<int> drawn;
    auto* probe = new CProbeCurve(1, drawn);
    doc.m_pCurPage->AddObject(probe, FALSE);
    probe->fail = true;
    // The probe throws here too. The call must still succeed, pass the offset on unchanged and
    // restore the device context.
    EXPECT_TRUE(doc.WritePageHPGL(&dc, &view, CPoint(7, 8), FALSE));
    EXPECT_EQ(drawn, std::vector<int>{1});
    EXPECT_EQ(probe->offsets, std::vector<CPoint>{CPoint(7, 8)});
    ExpectRestored();
}

}  // namespace
