/*
 * Checks how drawing objects become cutter output: in which order, in which colours and at which
 * coordinates. CCutler copies the entries of an object list, filters them by colour and kind of
 * line, orders them, maps their points and draws them into a recording context, whose calls the
 * tests read back. Preview and device output take different paths through the same code, chosen by
 * m_bPreview, and differ in order, pens and mapping. The sorting function is also tested alone,
 * and the last part covers the layout of several copies on the media. Drawing globals and the
 * selected printer are shared state, so the fixtures reset them.
 */
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/DrawClasses.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawRect.h"
#include "output/AlineOperetion.h"
#include "output/AppPrinter.h"
#include "output/Cutler.h"
#include "output/PathSort.h"
#include "output/PrinterFunctions.h"
#include "platform/RecordingDC.h"
#include "tests/drawing/PageTestSupport.h"
#include "tests/support/FixturePrinters.h"

namespace {

using Op = RecordingDC::Op;

// The id is stored in the object pointer itself, so these records must not be given to code that
// follows pObject. Ids() turns the pointers back into numbers to show the order after sorting.
tagObjectPointPage Record(int id, int xs, int ys, int xe, int ye)
{
    tagObjectPointPage r;
    r.pObject = reinterpret_cast<ICutOrderObject*>(static_cast<std::intptr_t>(id));
    r.xStart = xs;
    r.yStart = ys;
    r.xEnd = xe;
    r.yEnd = ye;
    return r;
}

std::vector<int> Ids(const CObjectPointPageArray& records)
{
    std::vector<int> ids;
    for (const tagObjectPointPage& r : records) ids.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(r.pObject)));
    return ids;
}

// The cost of going to a record is 8 * |dx| + |dy|, from the current position to the record's
// start. A start 1001 across costs 8008 and so loses to one 8000 along. On equal cost the earlier
// record wins.
TEST(SortPathsNearestNextTest, NearestStartNextWithHorizontalTravelWeighedEightTimes)
{
    const struct {
        const char* name;
        std::vector<tagObjectPointPage> records;
        std::vector<int> order;
    } cases[] = {
        {"a tie goes to the earlier record", {Record(1, 0, 5, 0, 5), Record(2, 0, -5, 0, -5)}, {1, 2}},
        {"1 mm across costs as much as 8 mm along",
         {Record(1, 1000, 0, 1000, 0), Record(2, 0, 8000, 0, 8000), Record(3, 0, 8001, 0, 8001)}, {1, 2, 3}},
        {"8 mm along beats 1 mm and a bit across",
         {Record(1, 1001, 0, 1001, 0), Record(2, 0, 8000, 0, 8000)}, {2, 1}},
        {"each next record is measured from the end of the last",
         {Record(1, 0, 100, 50000, 100), Record(2, 50000, 200, 50000, 200), Record(3, 0, 50, 0, 0)}, {3, 1, 2}},
        // |dx| * 8 of 300 m passes 32 bits: summed in 64 bits the far record
        // is not taken for a near one.
        {"costs beyond 32 bits", {Record(1, 300000000, 0, 0, 0), Record(2, 0, 1000, 0, 1000)}, {2, 1}},
        {"records are never reversed", {Record(1, 5000, 0, 0, 0), Record(2, 0, 0, 5000, 0)}, {2, 1}},
        {"nothing to sort", {}, {}},
    };
    for (const auto& c : cases) {
        CObjectPointPageArray records;
        for (const tagObjectPointPage& r : c.records) records.Add(r);
        // The two numbers are the position the first search starts from. After that the end of the
        // record just taken counts: in the fourth case record 3 costs 50 and goes first, then
        // record 1 costs 100 from its end at (0, 0), while record 2 costs 400200.
        SortPathsNearestNext(records, 0, 0);
        EXPECT_EQ(Ids(records), c.order) << c.name;
    }
    // A single record must come through with its end point intact, not just its id.
    CObjectPointPageArray kept;
    kept.Add(Record(1, 5000, 0, 5000, 0));
    SortPathsNearestNext(kept, 0, 0);
    EXPECT_EQ(kept[0].xEnd, 5000);
}

class CutlerTest : public ::testing::Test {
protected:
    // The perforation colour is set after the resets and differs from the black, blue and red used
    // in the tests, so a perforation pen can be told from the others.
    CutlerTest()
    {
        RegisterDrawingClasses();
        ResetDrawGlobals();
        ResetDrawColors();
        g_crPerforationColor = RGB(0, 200, 0);
    }
    // The objects are deleted through owned and not through list, because tests empty the list and
    // fill it again while the earlier objects still exist. The globals and the printer are put
    // back for the next test.
    ~CutlerTest() override
    {
        for (CDrawObject* o : owned) delete o;
        ResetDrawGlobals();
        ResetDrawColors();
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
    }

    // Takes over the object, which must come from new. It goes to the tail of the list, and this
    // matters because unsorted output starts at the tail.
    CDrawCurve* Add(CDrawCurve* curve, COLORREF color, bool perforated = false)
    {
        curve->m_crColor = color;
        curve->m_bPerforated = perforated ? 1 : 0;
        owned.push_back(curve);
        list.AddTail(curve);
        return curve;
    }

    // The pens each stroke was drawn with, in order.
    static std::vector<COLORREF> StrokePens(const RecordingDC& dc)
    {
        std::vector<COLORREF> pens;
        for (const auto& c : dc.CallsOf(Op::StrokePath)) pens.push_back(c.pen.color);
        return pens;
    }

    std::vector<CDrawObject*> owned;
    CDrawObjectList list;
    CCutler cutler;
};

// An entry passes a line when both its colour and its perforated flag match, unless all colours
// are on. In the preview the blue perforated line is compared as the perforation colour, for the
// device as blue. m_nOutputSelection then keeps cut lines with 1 and perforated lines with 2; the
// values 0 and 7 keep both.
TEST_F(CutlerTest, TheFilterPassesColoursAndKindsOfLine)
{
    const COLORREF blue = RGB(0, 0, 255);
    const COLORREF perf = g_crPerforationColor;
    CDrawCurve* line = Add(NewBox(0, 0, 10, 10), blue);
    CDrawCurve* perforated = Add(NewBox(0, 0, 10, 10), blue, true);
    const struct {
        const char* name;
        BYTE allColors;
        std::vector<CColorListItemInfo> colors;
        int selection;
        BOOL preview;
        bool linePasses;
        bool perforatedPasses;
    } cases[] = {
        {"all colours, all lines", 1, {}, 0, TRUE, true, true},
        {"no colour chosen", 0, {}, 0, TRUE, false, false},
        {"cut lines only", 1, {}, 1, TRUE, true, false},
        {"perforated lines only", 1, {}, 2, TRUE, false, true},
        // A perforated line counts as the perforation colour in the preview.
        {"its own pen colour is not enough", 0, {{blue, false}}, 0, TRUE, true, false},
        {"the perforation entry passes it", 0, {{perf, true}}, 0, TRUE, false, true},
        {"the entry must be perforated too", 0, {{perf, false}}, 0, TRUE, false, false},
        // For the device its own colour is compared.
        {"device: own colour with the flag", 0, {{blue, true}}, 0, FALSE, false, true},
        {"any other selection value passes all", 1, {}, 7, TRUE, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cutler.m_bAllColors = c.allColors;
        cutler.SetSelectedColors(c.colors);
        cutler.m_nOutputSelection = c.selection;
        cutler.m_bPreview = c.preview;
        EXPECT_EQ(cutler.IsObjectOutput(line) != 0, c.linePasses);
        EXPECT_EQ(cutler.IsObjectOutput(perforated) != 0, c.perforatedPasses);
    }
    // A null object is simply not output.
    EXPECT_FALSE(cutler.IsObjectOutput(nullptr));
}

// The filter decides what is stroked, not which pens are selected: pens are chosen for both boxes
// even when neither passes. A change that skips the pen for filtered objects would break the
// expected lists.
TEST_F(CutlerTest, ThePreviewDrawsOnePathPerPassingObjectWithItsPen)
{
    const COLORREF blue = RGB(0, 0, 255);
    Add(NewBox(0, 0, 1000, 1000), blue);
    Add(NewBox(2000, 0, 3000, 1000), blue, true);
    cutler.SetObjects(&list);
    cutler.m_dPreviewScale = 0.01;
    const struct {
        const char* name;
        BOOL preview;
        int selection;
        BYTE allColors;
        std::vector<COLORREF> selected;  // pens of all objects, passing or not
        std::vector<COLORREF> stroked;
    } cases[] = {
        // Tail first, unsorted in the preview: the perforated box first.
        {"preview", TRUE, 0, 1, {g_crPerforationColor, blue}, {g_crPerforationColor, blue}},
        // The device sorts from the origin: the plain box first.
        {"device: red for perforated lines, black for the others", FALSE, 0, 1, {0, RGB(255, 0, 0)},
         {0, RGB(255, 0, 0)}},
        {"perforated lines only, in the perforation colour", TRUE, 2, 1, {g_crPerforationColor, blue},
         {g_crPerforationColor}},
        {"no colour chosen draws nothing", TRUE, 0, 0, {g_crPerforationColor, blue}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cutler.m_bPreview = c.preview;
        cutler.m_nOutputSelection = c.selection;
        cutler.m_bAllColors = c.allColors;
        cutler.SetSelectedColors({});
        RecordingDC dc;
        // This pen stands for whatever the caller had selected. Its width 0 keeps it out of the
        // list of object pens, which have width 1, and its odd colour shows at the end that it was
        // put back.
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(9, 9, 9)});
        cutler.RenderPreview(&dc, 0, 0);
        std::vector<COLORREF> selected;
        for (const auto& call : dc.CallsOf(Op::SelectPen)) {
            if (call.pen.width == 1) selected.push_back(call.pen.color);
        }
        // Every object's pen was selected (and the old pen put back), in
        // drawing order, also for objects that are not drawn.
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(StrokePens(dc), c.stroked);
        EXPECT_EQ(dc.calls.back().pen.color, RGB(9, 9, 9));
        EXPECT_EQ(dc.CallsOf(Op::BeginPath).size(), c.stroked.size());
    }
}

// All polylines of an object share one path, and CloseFigure acts on the figure drawn last. So the
// last polyline decides: closed then open gives no CloseFigure, open then closed gives one.
TEST_F(CutlerTest, OnlyAClosedLastPolylineClosesTheFigure)
{
    // Makes a curve of two triangles. A closed one repeats its first point at the end, an open one
    // stops at the third corner.
    auto curve = [](bool firstClosed, bool lastClosed) {
        CPolyPolyline set;
        set.Add(new CPolyline(firstClosed ? PolylineOf({{0, 0}, {100, 0}, {100, 100}, {0, 0}})
                                          : PolylineOf({{0, 0}, {100, 0}, {100, 100}})));
        set.Add(new CPolyline(lastClosed ? PolylineOf({{200, 0}, {300, 0}, {300, 100}, {200, 0}})
                                         : PolylineOf({{200, 0}, {300, 0}, {300, 100}})));
        return new CDrawCurve(set);
    };
    const struct {
        bool first;
        bool last;
        bool closes;
    } cases[] = {{true, false, false}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        // This empties the list but does not delete the curves, which stay in owned until the
        // fixture goes.
        list.RemoveAll();
        Add(curve(c.first, c.last), 0);
        cutler.SetObjects(&list);
        RecordingDC dc;
        cutler.RenderPreview(&dc, 0, 0);
        std::vector<Op> path;
        for (const auto& call : dc.calls) {
            if (call.op != Op::SelectPen) path.push_back(call.op);
        }
        std::vector<Op> expected = {Op::BeginPath, Op::Polyline, Op::Polyline};
        if (c.closes) expected.push_back(Op::CloseFigure);
        expected.insert(expected.end(), {Op::EndPath, Op::StrokePath});
        EXPECT_EQ(path, expected) << c.first << c.last;
    }
    // A rectangle, which is no curve, is closed even without a polyline.
    list.RemoveAll();
    // The rectangle gets an empty set in place of its own polylines. It then draws no line, yet
    // the figure is still closed, unlike a curve with an open last polyline.
    auto* rect = new CDrawRect(CRect(0, 0, 100, 100), 0);
    owned.push_back(rect);
    delete rect->m_pPolylines;
    rect->m_pPolylines = new CPolyPolyline;
    list.AddTail(rect);
    cutler.SetObjects(&list);
    RecordingDC dc;
    cutler.RenderPreview(&dc, 0, 0);
    EXPECT_EQ(dc.CallsOf(Op::CloseFigure).size(), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Polyline).size(), 0u);
}

// The list holds x = 0, 90000, 5 from head to tail. Sorting from the origin takes 0, then 5, which
// is nearest to the end at 10, then 90000. Without sorting the tail comes first: 5, 90000, 0.
TEST_F(CutlerTest, WithoutOutputSortTheTailIsDrawnFirst)
{
    Add(NewLine({{0, 0}, {10, 0}}), 0);
    Add(NewLine({{90000, 0}, {90010, 0}}), 0);
    Add(NewLine({{5, 0}, {15, 0}}), 0);
    cutler.SetObjects(&list);
    cutler.m_bPreview = FALSE;
    // With scale 1 the x values come out unchanged, so they can be used to tell the lines apart.
    cutler.m_dDeviceScale = 1.0;
    auto firstX = [this] {
        RecordingDC dc;
        cutler.RenderPreview(&dc, 0, 0);
        std::vector<int> xs;
        for (const auto& c : dc.CallsOf(Op::Polyline)) xs.push_back(c.points.front().x);
        return xs;
    };
    EXPECT_EQ(firstX(), (std::vector<int>{0, 5, 90000}));
    g_bDisableOutputSort = 1;
    EXPECT_EQ(firstX(), (std::vector<int>{5, 90000, 0}));
    g_bDisableOutputSort = 0;
    // The preview keeps the list's reverse order unless the debug bit asks for the cut order.
    cutler.m_bPreview = TRUE;
    cutler.m_dPreviewScale = 1.0;
    EXPECT_EQ(firstX(), (std::vector<int>{5, 90000, 0}));
    // The fixture's destructor resets this global, so it need not be cleared here.
    g_bShowDebug = 2;
    EXPECT_EQ(firstX(), (std::vector<int>{0, 5, 90000}));
}

TEST_F(CutlerTest, AnObjectWithoutPointsIsSortedAtThePointsOfTheRecordBeforeIt)
{
    // Head to tail: A far right, B a rectangle without points, C at 50 mm.
    // Tail first, B takes C's points: the tie from the origin goes to C,
    // then B is nearest C's end. Had B counted as (0, 0) it would come first.
    Add(NewLine({{90000, 0}, {90010, 0}}), 0);
    auto* empty = new CDrawRect(CRect(0, 0, 100, 100), 0);
    owned.push_back(empty);
    delete empty->m_pPolylines;
    empty->m_pPolylines = new CPolyPolyline;
    list.AddTail(empty);
    list.AddTail(static_cast<CDrawObject*>(nullptr));  // a null entry is skipped
    Add(NewLine({{50000, 0}, {50010, 0}}), 0);
    // The null entry is dropped while the objects are copied, which leaves three of the four
    // entries.
    cutler.SetObjects(&list);
    EXPECT_EQ(cutler.m_objects.GetCount(), 3);
    cutler.m_bPreview = FALSE;
    cutler.m_dDeviceScale = 1.0;
    // In numbers: C and B both start at 50000 and cost 400000 from the origin, so C, the earlier
    // record, goes first. From its end at 50010 B costs 80 and A 319920.
    RecordingDC dc;
    cutler.RenderPreview(&dc, 0, 0);
    std::vector<std::string> drawn;
    for (const auto& call : dc.calls) {
        if (call.op == Op::Polyline) drawn.push_back(std::to_string(call.points.front().x));
        // Both lines are open, so a CloseFigure can only come from the rectangle, which has no
        // Polyline call to be known by.
        if (call.op == Op::CloseFigure) drawn.push_back("empty");
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"50000", "empty", "90000"}));
}

// The two mappings use the offset differently. The preview adds it after scaling: x 99 gives -1 *
// 0.5 = -0.5, rounded to -1, plus 10 is 9. The device adds it before scaling: x 97 gives (-3 + 2)
// * 0.5 = -0.5, rounded to -1.
TEST_F(CutlerTest, MappingsRoundHalfAwayFromZero)
{
    cutler.m_ptOrigin = CPoint(100, 200);
    cutler.m_dPreviewScale = 0.5;
    cutler.m_ptOffset = CPoint(10, 10);
    const struct {
        CPoint in;
        CPoint preview;
    } previews[] = {{{101, 203}, {11, 12}}, {{99, 197}, {9, 8}}, {{100, 200}, {10, 10}}, {{98, 196}, {9, 8}}};
    for (const auto& c : previews) {
        CPoint p = c.in;
        cutler.ToPreview(p);
        EXPECT_EQ(p, c.preview) << c.in.x << "," << c.in.y;
    }
    cutler.m_dDeviceScale = 0.5;
    // Device y gets a further -5 dots after rounding: 203 gives (3 - 2) * 0.5 = 0.5, rounded to 1,
    // and 1 - 5 is -4.
    cutler.m_ptOffset = CPoint(2, -2);
    const struct {
        CPoint in;
        CPoint device;
    } devices[] = {{{99, 203}, {1, -4}}, {{97, 199}, {-1, -7}}, {{98, 202}, {0, -5}}};
    for (const auto& c : devices) {
        CPoint p = c.in;
        cutler.ToDevice(p);
        EXPECT_EQ(p, c.device) << c.in.x << "," << c.in.y;
    }
    // The copy offset is added before mapping, and the mapping follows the flag.
    Add(NewLine({{100, 200}, {102, 200}}), 0);
    cutler.SetObjects(&list);
    cutler.m_bPreview = TRUE;
    cutler.m_ptOffset = CPoint(10, 10);
    // The copy offset is in drawing units and is scaled with the point: x 100 gives (0 + 4) * 0.5
    // + 10 = 12, and x 102 gives 6 * 0.5 + 10 = 13.
    RecordingDC dc;
    cutler.RenderPreview(&dc, 4, 0);
    ASSERT_EQ(dc.CallsOf(Op::Polyline).size(), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].points, (std::vector<CPoint>{{12, 10}, {13, 10}}));
}

TEST_F(CutlerTest, SetupReadsTheCurrentPrinterAndMoveToOriginUsesTheOutputObjects)
{
    Add(NewBox(5000, 7000, 9000, 9000), 0);
    Add(NewBox(1000, 3000, 2000, 4000), RGB(0, 0, 255));
    auto* picture = Add(NewBox(0, 0, 100, 100), 0);
    (void)picture;

    // No printer: scale 1, no extents, the origin stays.
    GetAppPrinter().SelectPrinter(nullptr, nullptr);
    // An origin that is not zero shows the difference between the two Setup calls: without a
    // printer it is kept, with one it is cleared.
    cutler.m_ptOrigin = CPoint(7, 7);
    cutler.Setup(&list);
    EXPECT_TRUE(cutler.m_bPreview);
    EXPECT_EQ(cutler.m_dDeviceScale, 1.0);
    EXPECT_EQ(cutler.m_sizeDeviceExtents, CSize(0, 0));
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(7, 7));
    EXPECT_EQ(cutler.m_objects.GetCount(), 3);

    FixturePrinters printers;
    printers.AddCutter("Cutter", "Corvane NB-18");
    HGLOBAL names, mode;
    ASSERT_TRUE(MakeDevModeAndNames("Cutter", &names, &mode));
    GetAppPrinter().SelectPrinter(names, mode);
    cutler.Setup(&list);
    EXPECT_EQ(cutler.m_nDpi, 1016);
    // Drawing units are thousandths of a millimetre, 25400 to the inch, so the scale is 0.04 dots
    // per unit. The extents are the reduced dot counts taken back to drawing units: 23199 / 0.04 =
    // 579975 and 79599 / 0.04 = 1989975.
    EXPECT_DOUBLE_EQ(cutler.m_dDeviceScale, 1016 / 25400.0);
    // One dot less each way; the origin goes back to the page origin.
    EXPECT_EQ(cutler.m_nDeviceWidth, 23200 - 1);
    EXPECT_EQ(cutler.m_nDeviceHeight, 79600 - 1);
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(0, 0));
    EXPECT_EQ(cutler.m_sizeDeviceExtents, CSize(579975, 1989975));

    cutler.SetOriginFromObjects();
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(0, 0));
    // Move to Origin: the objects that pass the filter, pictures left out.
    cutler.m_bAllColors = 0;
    cutler.SetSelectedColors({{0, false}});
    cutler.SetOriginToObjects(TRUE, FALSE);
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(0, 0));  // the black boxes: one starts at (0, 0)
    // With blue alone selected one box is left, from (1000, 3000) to (2000, 4000), and its smaller
    // corner becomes the origin.
    cutler.SetSelectedColors({{RGB(0, 0, 255), false}});
    cutler.SetOriginToObjects(TRUE, FALSE);
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(1000, 3000));
    // The second flag moves the origin to the other end in y, at or beyond the box's edge at 4000,
    // and leaves x alone.
    cutler.SetOriginToObjects(TRUE, TRUE);
    EXPECT_EQ(cutler.m_ptOrigin.x, 1000);
    EXPECT_GE(cutler.m_ptOrigin.y, 4000);
    cutler.SetSelectedColors({{RGB(1, 2, 3), false}});
    cutler.SetOriginToObjects(TRUE, FALSE);
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(0, 0));  // nothing to output
    cutler.SetSelectedColors({{RGB(0, 0, 255), false}});
    // With the first flag off the objects are not looked at, and the origin goes back to (0, 0)
    // although the blue box would pass.
    cutler.SetOriginToObjects(FALSE, FALSE);
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(0, 0));
}

TEST_F(CutlerTest, PicturesDoNotMoveTheOrigin)
{
    // A curve that merely reports itself as a picture. It covers (0, 0) to (100, 100), so if it
    // counted the origin would be (0, 0) and not the corner of the box at (500, 600).
    class CPictureStandIn : public CDrawCurve {
    public:
        explicit CPictureStandIn(const CPolyPolyline& set) : CDrawCurve(set) {}
        BOOL IsPicture() const override { return TRUE; }
    };
    CPolyPolyline set;
    set.Add(new CPolyline(PolylineOf({{0, 0}, {100, 0}, {100, 100}, {0, 0}})));
    Add(new CPictureStandIn(set), 0);
    Add(NewBox(500, 600, 700, 800), 0);
    cutler.SetObjects(&list);
    cutler.SetOriginToObjects(TRUE, FALSE);
    EXPECT_EQ(cutler.m_ptOrigin, CPoint(500, 600));
}

// Unlike RenderPreview, Render leaves out the pens by colour: the blue line and the perforated one
// are both drawn with the same black pen of width 0. The y of -5 is the fixed device shift, and x
// 50000 * 0.1 gives 5000.
TEST_F(CutlerTest, RenderDrawsForTheDeviceWithTheStockPen)
{
    Add(NewLine({{50000, 0}, {50010, 0}}), RGB(0, 0, 255));
    Add(NewLine({{0, 0}, {10, 0}}), RGB(0, 0, 255), true);
    cutler.SetObjects(&list);
    cutler.m_bPreview = FALSE;
    cutler.m_dDeviceScale = 0.1;
    RecordingDC dc;
    cutler.Render(&dc, nullptr);
    const auto lines = dc.CallsOf(Op::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.front(), CPoint(0, -5));  // sorted: nearest the origin first
    EXPECT_EQ(lines[1].points.front(), CPoint(5000, -5));
    EXPECT_EQ(lines[0].pen, (LogPen{PS_SOLID, 0, 0}));
    EXPECT_EQ(lines[1].pen, (LogPen{PS_SOLID, 0, 0}));

    CPrintInfo info;
    // Set beforehand so that the check after OnBeginPrinting shows the flag being cleared. The job
    // is limited to one page.
    info.m_bDirect = TRUE;
    EXPECT_TRUE(cutler.OnPreparePrinting(&info));
    EXPECT_EQ(info.GetMaxPage(), 1u);
    EXPECT_TRUE(cutler.OnBeginPrinting(&dc, &info));
    EXPECT_FALSE(info.m_bDirect);
    // Instance() hands out one shared object, so settings made on it last beyond a single call.
    // All colours are on from the start.
    EXPECT_EQ(CCutler::Instance(), CCutler::Instance());
    EXPECT_EQ(CCutler::Instance()->m_bAllColors, 1);
}

// ---------------------------------------------------------------- copy layout

class CopyLayoutTest : public ::testing::Test {
protected:
    // The media is 100 mm by 50 mm, and all of it is room for copies. The fitting counts in the
    // tests follow from these two numbers.
    CopyLayoutTest()
    {
        layout.Reset();
        layout.m_rcMedia = CRect(0, 0, 100000, 50000);
        layout.m_rcRoom = CRect(0, 0, 100000, 50000);
    }
    ~CopyLayoutTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    // A failed assertion here ends this helper and not the test that called it, so the test would
    // go on without the cutter.
    void SelectCutter(const char* driver)
    {
        printers.AddCutter("Cutter", driver);
        ASSERT_TRUE(MakeDevModeAndNames("Cutter", &names, &mode));
        GetAppPrinter().SelectPrinter(names, mode);
    }

    FixturePrinters printers;
    HGLOBAL names, mode;
    // An object of its own, not the shared one from GetAlineOperetion(), so no layout carries over
    // between tests.
    CAlineOperetion layout;
};

// Copies fit by a step of box plus gap, and one more fits if the rest holds a box without its gap.
// For 30 mm and a 5 mm gap, 100 / 35 gives 2 with 30 left, so 3 columns; 50 / 15 gives 3 rows with
// 5 left. That makes 9.
TEST_F(CopyLayoutTest, ColumnsAndRowsThatFit)
{
    SelectCutter("Corvane PM-30");  // origin at the lower side
    const struct {
        const char* name;
        CRect box;
        int gap;
        int count;
        BOOL result;
        int fitting;
        size_t origins;
    } cases[] = {
        {"wider than the media: one column", {0, 0, 150000, 10000}, 0, 1, TRUE, 5, 1},
        // 30 mm boxes with 5 mm gaps: three with their gaps is 105 mm, but
        // the third fits without its gap.
        {"one more without its gap", {0, 0, 30000, 10000}, 5000, 1, TRUE, 3 * 3, 1},
        {"exactly k with gaps", {0, 0, 20000, 10000}, 5000, 1, TRUE, 4 * 3, 1},
        {"count 5 of 3 x 2", {0, 0, 30000, 20000}, 5000, 5, TRUE, 6, 5},
        {"count 7 of 3 x 2", {0, 0, 30000, 20000}, 5000, 7, FALSE, 6, 6},
        {"a step of nothing fits once", {0, 0, 0, 0}, 0, 4, FALSE, 1, 1},
        {"a negative step fits once", {0, 0, 1000, 1000}, -5000, 1, TRUE, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is false when more copies are asked for than fit. The origins are then cut to
        // the number that does fit, as with 7 copies for 6 places.
        EXPECT_EQ(layout.Compute(c.box.left, c.box.top, c.box.right, c.box.bottom, 0, c.count, c.gap), c.result);
        EXPECT_EQ(layout.m_nFitting, c.fitting);
        EXPECT_EQ(layout.m_origins.size(), c.origins);
    }
}

TEST_F(CopyLayoutTest, OriginsRunFromTheLowerLeftCornerInTheChosenOrder)
{
    SelectCutter("Corvane PM-30");
    // This leaves 99 mm by 48 mm. Across, 99 / 35 gives 2 with 29 left, too little for a third
    // box; along, 48 / 25 gives 1 with 23 left, enough for a second.
    layout.m_rcMargins = CRect(1000, 0, 0, 2000);
    // 2 columns x 2 rows of 30 x 20 mm boxes with 5 mm gaps: the margins
    // take the third column's room and give the second row.
    ASSERT_TRUE(layout.Compute(0, 0, 30000, 20000, 0, 4, 5000));
    EXPECT_EQ(layout.m_nFitting, 4);
    EXPECT_EQ(layout.m_origins, (std::vector<CPoint>{{1000, 48000}, {36000, 48000}, {1000, 23000}, {36000, 23000}}));
    // The fifth argument sets the order: 0 fills a row before it goes on to the next, 1 fills a
    // column first. Rows climb from the lower margin, 50000 - 2000 = 48000, by 25000 to 23000.
    ASSERT_TRUE(layout.Compute(0, 0, 30000, 20000, 1, 4, 5000));
    EXPECT_EQ(layout.m_origins, (std::vector<CPoint>{{1000, 48000}, {1000, 23000}, {36000, 48000}, {36000, 23000}}));
}

// Copies are still counted here, but their origins are all (0, 0). The same holds with no printer
// selected, so code that uses the origins must not take them to be distinct.
TEST_F(CopyLayoutTest, ACutterWithoutTheLowerOriginPutsEveryCopyAtTheOrigin)
{
    SelectCutter("Corvane TK-16");
    ASSERT_TRUE(layout.Compute(0, 0, 30000, 20000, 0, 3, 5000));
    EXPECT_EQ(layout.m_origins, (std::vector<CPoint>(3, CPoint(0, 0))));
    GetAppPrinter().SelectPrinter(nullptr, nullptr);
    ASSERT_TRUE(layout.Compute(0, 0, 30000, 20000, 0, 2, 5000));
    EXPECT_EQ(layout.m_origins, (std::vector<CPoint>(2, CPoint(0, 0))));
    // Reset also drops the room the fixture set up, so the room has to be given again before
    // another layout.
    layout.Reset();
    EXPECT_TRUE(layout.m_origins.empty());
    EXPECT_EQ(layout.m_rcRoom, CRect());
    EXPECT_EQ(&GetAlineOperetion(), &GetAlineOperetion());
}

}  // namespace
