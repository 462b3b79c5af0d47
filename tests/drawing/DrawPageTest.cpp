/*
 * Tests a drawing page through its public behaviour: how objects are stacked and found, which
 * bytes its record holds, what is left after a damaged record, and what reaches a device when the
 * page is drawn or written as plotter text. The page tests put boxes on a page, run it against an
 * archive in memory or a RecordingDC, and compare the bytes or the recorded calls. Stacking order
 * runs through them: the list goes from front to back, while drawing goes from back to front. The
 * drawing code also reads global settings, which the fixture resets around its tests. The tiling
 * record at the end is tested by itself, with its defaults, bytes and limits.
 */
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../ArchiveTestUtil.h"
#include "PageTestSupport.h"
#include "drawing/DivCut.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "geometry/CutOrder.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Exception.h"
#include "platform/RecordingDC.h"

namespace {

// A curve that answers TRUE to IsPicture, so the page's separate treatment of pictures can be
// tested without an image behind it.
class CPictureStandIn : public CDrawCurve {
public:
    explicit CPictureStandIn(const CPolyPolyline& set) : CDrawCurve(set) {}
    BOOL IsPicture() const override { return TRUE; }
};

class DrawPageTest : public ::testing::Test {
protected:
    // Tests below change globals such as g_bDisableOutputSort and g_bShowDebug. The two resets run
    // here and again in TearDown, so a setting from one test does not reach the next.
    void SetUp() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
        // A record names the classes of its objects, and loading creates them by that name, so
        // they must be registered before an archive is read.
        RegisterDrawingClasses();
        doc.page = &page;
        doc.view = &view;
    }
    void TearDown() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
    }

    // Adds behind everything already on the page.
    CDrawCurve* Back(CDrawCurve* c)
    {
        c->m_pDocument = &doc;
        // TRUE puts the object at the tail of the list, so objects passed to Back one after
        // another lie front to back in that order.
        page.AddObject(c, TRUE);
        return c;
    }

    // Which object each stroke of a printing device context belongs to (by
    // its first point), with the pen it was drawn with.
    struct Stroke {
        CPoint first;
        COLORREF pen;
        int width;
    };
    // Keeps the order of the recorded calls, so index 0 is what was drawn first. A polyline must
    // have at least one point, because front() is read without a check.
    static std::vector<Stroke> Strokes(const RecordingDC& dc)
    {
        std::vector<Stroke> out;
        for (const RecordingDC::Call& c : dc.CallsOf(RecordingDC::Op::Polyline))
            out.push_back({c.points.front(), c.pen.color, c.pen.width});
        return out;
    }

    // Members are destroyed in reverse order of declaration: the page and the objects it still
    // holds go first, while the document they point to exists.
    CPageView view;
    CPageDocument doc;
    CDrawPage page{210000, 297000};
};

// ---------------------------------------------------------------- objects

TEST_F(DrawPageTest, AddRemoveAndObjectAt)
{
    CDrawCurve* a = NewBox(0, 0, 1000, 1000);
    CDrawCurve* b = NewBox(500, 500, 1500, 1500);
    CDrawCurve* c = NewBox(5000, 0, 6000, 1000);
    page.AddObject(a, FALSE);
    page.AddObject(b, FALSE);  // in front of a
    page.AddObject(c, TRUE);   // behind everything
    // The head of the list is the frontmost object. FALSE put b before a, and TRUE put c after
    // both.
    EXPECT_EQ(Members(page.m_objects), (std::vector<CDrawObject*>{b, a, c}));
    // Already on the page: same place, same position.
    const POSITION pos = page.m_objects.FindObject(a);
    EXPECT_EQ(page.AddObject(a, FALSE), pos);
    EXPECT_EQ(Members(page.m_objects), (std::vector<CDrawObject*>{b, a, c}));

    // The boxes a and b overlap from 500 to 1000 on both axes, so (700, 700) lies in both and the
    // one in front is found, while (100, 100) lies in a alone.
    EXPECT_EQ(page.ObjectAt(700, 700), b);
    EXPECT_EQ(page.ObjectAt(100, 100), a);
    EXPECT_EQ(page.ObjectAt(3000, 3000), nullptr);

    page.RemoveObject(b);
    // Removing an object that has already left the page must change nothing.
    page.RemoveObject(b);
    EXPECT_EQ(page.ObjectAt(700, 700), a);
    // A removed object no longer belongs to the page, so the test has to delete it.
    delete b;
}

// ---------------------------------------------------------------- record

TEST_F(DrawPageTest, RecordBytes)
{
    CDrawPage empty(100, 200);
    // Width and height take four bytes each, lowest byte first, then the object count takes two:
    // ten bytes for a page without objects.
    EXPECT_EQ(StoreRecord(empty), (std::vector<BYTE>{100, 0, 0, 0, 200, 0, 0, 0, 0, 0}));

    CDrawCurve* front = Back(NewBox(0, 0, 1000, 1000));
    CDrawCurve* back = Back(NewLine({{10, 20}, {30, 40}, {50, 20}}));
    const std::vector<BYTE> bytes = StoreRecord(page);
    std::int32_t size[2];
    std::memcpy(size, bytes.data(), 8);
    EXPECT_EQ(size[0], 210000);
    EXPECT_EQ(size[1], 297000);
    // Count, then the first object with a new-class tag: 0xFFFF, schema 1,
    // the name's length and the name.
    const std::string name = "CDrawCurve";
    std::vector<BYTE> expected = {2, 0, 0xFF, 0xFF, 1, 0, static_cast<BYTE>(name.size()), 0};
    expected.insert(expected.end(), name.begin(), name.end());
    // The size takes the first 8 bytes. The count, class tag and ten-letter name take the next 18,
    // and more must follow, because the first object's own fields come after its class name.
    ASSERT_GT(bytes.size(), 8 + expected.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 8, bytes.begin() + 8 + static_cast<long>(expected.size())), expected);

    CDrawPage loaded;
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // Makes the document available through the archive for the time of the load. The scope is
        // declared after the archive and so ends before it.
        CArchiveDocumentScope scope(ar, &doc);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.m_size, CSize(210000, 297000));
    EXPECT_EQ(loaded.m_bLoadError, 0);
    ASSERT_EQ(loaded.m_objects.GetCount(), 2);
    EXPECT_EQ(loaded.m_objects.GetHeadObject()->m_rcPolyBounds, front->m_rcPolyBounds);
    EXPECT_EQ(loaded.m_objects.GetTailObject()->m_rcPolyBounds, back->m_rcPolyBounds);
    // Storing the loaded page again must give identical bytes, which also covers stored fields
    // that are not compared one by one above.
    EXPECT_EQ(StoreRecord(loaded), bytes);
    // Unlinks the loaded objects from the document before the local page is destroyed.
    // GetNextObject moves p on while returning the current object.
    for (POSITION p = loaded.m_objects.GetHeadPosition(); p != nullptr;) loaded.m_objects.GetNextObject(p)->m_pDocument = nullptr;
}

// Unlike a direct call of Serialize, WriteObject puts the page's class in front of its data, so
// the reader creates the page itself. The caller owns the result, hence the unique_ptr.
TEST_F(DrawPageTest, PageThroughTheClassFactory)
{
    Back(NewBox(0, 0, 1000, 1000));
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        ar.WriteObject(&page);
        // Closing flushes what the archive still buffers, so the file is complete before its data
        // is taken below.
        ar.Close();
    }
    CMemFile in(out.Data());
    CArchive ar(&in, CArchive::load);
    std::unique_ptr<CDrawPage> loaded(ar.ReadObjectOf<CDrawPage>());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_objects.GetCount(), 1);
}

// Turns the archive exception of a failed load into its cause, and a load that succeeds into -1,
// so one comparison tells both apart. An exception of another type passes through and fails the
// test.
int LoadCause(CDrawPage& target, const std::vector<BYTE>& bytes)
{
    try {
        LoadRecord(target, bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

TEST_F(DrawPageTest, FailedLoadMarksThePageAndKeepsWhatWasRead)
{
    Back(NewBox(0, 0, 1000, 1000));
    Back(NewBox(2000, 0, 3000, 1000));
    std::vector<BYTE> bytes = StoreRecord(page);
    // Cut inside the second object's record.
    bytes.resize(bytes.size() - 30);
    CDrawPage loaded;
    EXPECT_EQ(LoadCause(loaded, bytes), CArchiveException::endOfFile);
    EXPECT_EQ(loaded.m_bLoadError, 1);
    // The first object stays with the page, which deletes it (the sanitizer
    // build reports leaks and double deletes).
    EXPECT_EQ(loaded.m_objects.GetCount(), 1);

    // A size cut short is an end of file too, without the flag.
    CDrawPage shortSize;
    // The six bytes give the whole width, 1, and two of the height's four, so reading ends before
    // the object list is reached.
    EXPECT_EQ(LoadCause(shortSize, std::vector<BYTE>{1, 0, 0, 0, 2, 0}), CArchiveException::endOfFile);
    EXPECT_EQ(shortSize.m_bLoadError, 0);
}

TEST_F(DrawPageTest, ObjectNamedTwiceIsRefused)
{
    CDrawCurve* a = Back(NewBox(0, 0, 1000, 1000));
    page.m_objects.AddTail(a);  // the same object once more: a back-reference
    // Stored while the list holds a twice. The count says two, but the second entry refers back to
    // the first object instead of holding another record.
    const std::vector<BYTE> bytes = StoreRecord(page);
    // The extra entry has to go before the page is destroyed, or the page would delete the same
    // object twice.
    page.m_objects.RemoveTail();

    CDrawPage loaded;
    EXPECT_EQ(LoadCause(loaded, bytes), CArchiveException::badIndex);
    EXPECT_EQ(loaded.m_bLoadError, 1);

    // An empty slot is refused the same way.
    CDrawPage holed(10, 10);
    // The cast gives nullptr the type of a single object, so one empty entry is added.
    holed.m_objects.AddTail(static_cast<CObject*>(nullptr));
    CDrawPage loadedHoled;
    EXPECT_EQ(LoadCause(loadedHoled, StoreRecord(holed)), CArchiveException::badIndex);
    // Whether the refused slot stays in the list is left open: zero and one entry both pass.
    EXPECT_TRUE(loadedHoled.m_objects.GetCount() <= 1);
}

// ---------------------------------------------------------------- group frames

TEST_F(DrawPageTest, RebuildGroupFramesFromTheBack)
{
    CDrawCurve* a = Back(NewBox(0, 0, 1000, 1000));
    CDrawCurve* b = Back(NewBox(2000, 0, 3000, 1000));
    // The shared number 4 is what ties the boxes to the frame; the frame is created without any
    // members.
    a->m_nGroupId = b->m_nGroupId = 4;
    auto* frame = new CDrawGroup;
    frame->m_nGroupId = 4;
    page.AddObject(frame, FALSE);
    page.RebuildGroupFrames();
    ASSERT_NE(frame->m_pMembers, nullptr);
    // The members come out in page order, the front one first, whichever way the page is walked to
    // collect them.
    EXPECT_EQ(Members(*frame->m_pMembers), (std::vector<CDrawObject*>{a, b}));
}

// ---------------------------------------------------------------- output filter

TEST_F(DrawPageTest, OutputFilter)
{
    std::unique_ptr<CDrawCurve> plain(NewBox(0, 0, 10, 10));
    std::unique_ptr<CDrawCurve> perforated(NewBox(0, 0, 10, 10));
    const COLORREF blue = RGB(0, 0, 255);
    plain->m_crColor = blue;
    perforated->m_crColor = blue;
    perforated->m_bPerforated = 1;
    using Colors = std::vector<std::pair<COLORREF, bool>>;
    struct Case {
        const char* name;
        BOOL all;
        // Pairs of a colour and whether the entry is meant for perforated objects. Both parts have
        // to match the object.
        Colors colors;
        // The rows show the values: 1 keeps cut lines, 2 keeps perforated objects, and 0 or a
        // value such as 7 keeps both.
        int filter;
        BOOL plainPasses, perforatedPasses;
    };
    // The colour test and the object filter must both let an object through. In the last row both
    // colours are listed, yet filter 2 still stops the plain box.
    const Case cases[] = {
        {"all colours", TRUE, {}, 0, TRUE, TRUE},
        {"all colours, cut lines only", TRUE, {}, 1, TRUE, FALSE},
        {"all colours, perforated only", TRUE, {}, 2, FALSE, TRUE},
        {"odd filter values pass all", TRUE, {}, 7, TRUE, TRUE},
        {"empty colour list", FALSE, {}, 0, FALSE, FALSE},
        {"own colour listed", FALSE, {{blue, false}}, 0, TRUE, FALSE},
        // A perforated object is keyed by the perforation colour, not its own.
        {"own colour listed as perforated", FALSE, {{blue, true}}, 0, FALSE, FALSE},
        {"perforation colour listed", FALSE, {{RGB(255, 0, 0), true}}, 0, FALSE, TRUE},
        {"perforation colour, not as perforated", FALSE, {{RGB(255, 0, 0), false}}, 0, FALSE, FALSE},
        {"both listed, perforated only", FALSE, {{blue, false}, {RGB(255, 0, 0), true}}, 2, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.allColors = c.all;
        view.colors = c.colors;
        view.objectFilter = c.filter;
        EXPECT_EQ(PassesOutputFilter(&view, plain.get()), c.plainPasses);
        EXPECT_EQ(PassesOutputFilter(&view, perforated.get()), c.perforatedPasses);
    }
    // Without a view there are no settings to check against, and nothing passes.
    EXPECT_FALSE(PassesOutputFilter(nullptr, plain.get()));
}

// ---------------------------------------------------------------- cutter output

// A plain, a perforated and a plain object, front to back, and a picture.
class DrawPageOutputTest : public DrawPageTest {
protected:
    // The base SetUp must run first: it resets the globals and gives the document its page and
    // view before objects are added. The picture is added last and so lies behind the three boxes.
    void SetUp() override
    {
        DrawPageTest::SetUp();
        front = Back(NewBox(0, 0, 1000, 1000));
        middle = Back(NewBox(2000, 0, 3000, 1000));
        middle->m_bPerforated = 1;
        back = Back(NewBox(4000, 0, 5000, 1000));
        CPolyPolyline set;
        set.Add(new CPolyline(PolylineOf({{9000, 0}, {9500, 0}, {9500, 500}, {9000, 0}})));
        picture = new CPictureStandIn(set);
        Back(picture);
        // Selects the output path of Draw. The screen tests further down switch it off again.
        dc.printing = true;
        // With this capability a perforated object is drawn with a red pen; without it the pen is
        // black.
        view.capabilities = DEVCAP_RED_PERFORATION;
    }

    RecordingDC dc;
    // These point to objects the page owns, so they are not deleted here.
    CDrawCurve* front = nullptr;
    CDrawCurve* middle = nullptr;
    CDrawCurve* back = nullptr;
    CDrawCurve* picture = nullptr;
};

TEST_F(DrawPageOutputTest, UnsortedOutputRunsBackToFrontWithItsPens)
{
    // Turns off cut ordering, so that strokes follow the page order and can be compared by index.
    g_bDisableOutputSort = 1;
    page.Draw(&dc, &view, FALSE);
    const std::vector<Stroke> strokes = Strokes(dc);
    ASSERT_EQ(strokes.size(), 3u);  // the picture is not stroked
    EXPECT_EQ(strokes[0].first, CPoint(4000, 0));
    EXPECT_EQ(strokes[1].first, CPoint(2000, 0));
    EXPECT_EQ(strokes[2].first, CPoint(0, 0));
    EXPECT_EQ(strokes[0].pen, RGB(0, 0, 0));
    EXPECT_EQ(strokes[1].pen, RGB(255, 0, 0));
    EXPECT_EQ(strokes[2].pen, RGB(0, 0, 0));
    for (const Stroke& s : strokes) EXPECT_EQ(s.width, 1);
    // Every pen is put back after its object.
    EXPECT_EQ(dc.CallsOf(RecordingDC::Op::SelectPen).size(), 6u);
}

TEST_F(DrawPageOutputTest, SortedOutputDrawsEveryObjectOnceInCutOrder)
{
    page.Draw(&dc, &view, FALSE);
    const std::vector<Stroke> strokes = Strokes(dc);
    ASSERT_EQ(strokes.size(), 3u);
    // Keyed by the x of the first point, which differs for the three boxes, so the pens can be
    // checked without knowing the cut order.
    std::map<int, COLORREF> pens;
    for (const Stroke& s : strokes) pens[s.first.x] = s.pen;
    EXPECT_EQ(pens, (std::map<int, COLORREF>{{0, 0}, {2000, RGB(255, 0, 0)}, {4000, 0}}));

    // The same order as the cut order of the three records.
    CObjectPointPageArray records;
    // The records are entered from the back of the page to the front, so back has index 0 and
    // front index 2.
    for (CDrawCurve* o : {back, middle, front}) {
        tagObjectPointPage r;
        r.pObject = o;
        CPoint s, e;
        o->GetEndPoints(s, e);
        r.xStart = s.x;
        r.yStart = s.y;
        records.Add(r);
    }
    CArray<int> order;
    // Fills order with indexes into records: order[0] is the record to be cut first.
    OptimizeCutOrder(&dc, order, records, false, 0);
    ASSERT_EQ(order.GetSize(), 3);
    // A box starts at its left edge, so the x of stroke i must equal the left bound of the object
    // at position i of the order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(strokes[i].first.x, static_cast<CDrawObject*>(records[order[i]].pObject)->m_rcPolyBounds.left);
}

TEST_F(DrawPageOutputTest, PerforationIsBlackWithoutTheCapability)
{
    g_bDisableOutputSort = 1;
    // Clears the flag set in SetUp, so the perforated middle box must come out black like the
    // others.
    view.capabilities = 0;
    page.Draw(&dc, &view, FALSE);
    for (const Stroke& s : Strokes(dc)) EXPECT_EQ(s.pen, RGB(0, 0, 0));
}

TEST_F(DrawPageOutputTest, FilterSelectionAndShift)
{
    g_bDisableOutputSort = 1;
    // Filter 2 lets perforated objects through, which leaves the middle box.
    view.objectFilter = 2;
    page.Draw(&dc, &view, FALSE);
    std::vector<Stroke> strokes = Strokes(dc);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].first, CPoint(2000, 0));

    RecordingDC selectedOnly;
    selectedOnly.printing = true;
    view.objectFilter = 0;
    front->SetSelected(TRUE);
    // The last argument limits drawing to selected objects. It needs the filter back at 0, because
    // front is not perforated and filter 2 would drop it.
    page.Draw(&selectedOnly, &view, TRUE);
    strokes = Strokes(selectedOnly);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].first, CPoint(0, 0));

    // Shifted to the objects' bounding box: left edge, and the bottom edge
    // with the origin at the lower side.
    for (CDrawCurve* o : {front, middle, back}) {
        CSize applied;
        // The three boxes now span 700 to 5700 across and 300 to 1300 down. The picture stays at y
        // 0 and must not count towards that bounding box.
        o->MoveBy(applied, 700, 300);
    }
    view.shift = TRUE;
    for (unsigned flags : {0u, static_cast<unsigned>(DEVCAP_ORIGIN_LOWER)}) {
        SCOPED_TRACE(flags);
        view.deviceFlags = flags;
        RecordingDC shifted;
        shifted.printing = true;
        page.Draw(&shifted, &view, FALSE);
        strokes = Strokes(shifted);
        ASSERT_EQ(strokes.size(), 3u);
        // Stroke 2 is front, which now starts at (700, 300). Taking off the left edge 700 and the
        // top edge 300 gives (0, 0); with the origin at the lower side the bottom edge 1300 is
        // taken off instead, and 300 - 1300 is -1000.
        EXPECT_EQ(strokes[2].first, flags ? CPoint(0, -1000) : CPoint(0, 0));
    }
}

TEST_F(DrawPageOutputTest, PageOfPicturesProducesNothing)
{
    CDrawPage pictures(1000, 1000);
    CPolyPolyline set;
    set.Add(new CPolyline(PolylineOf({{0, 0}, {10, 0}, {10, 10}, {0, 0}})));
    pictures.AddObject(new CPictureStandIn(set), FALSE);
    pictures.Draw(&dc, &view, FALSE);
    pictures.WriteHPGL(&dc, &view, CPoint(), FALSE);
    // Not even a pen may be selected when a page holds nothing but pictures, neither by drawing
    // nor by plotter text.
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(DrawPageOutputTest, PlotterTextForEveryObjectButPictures)
{
    g_bDisableOutputSort = 1;
    // No output filter on this path.
    view.objectFilter = 1;
    // Filter 1 would drop the perforated middle box if it were applied here, giving 10 lines
    // instead of 15.
    page.WriteHPGL(&dc, &view, CPoint(), FALSE);
    const std::vector<RecordingDC::Call> text = dc.CallsOf(RecordingDC::Op::TextOut);
    // Three squares of five points: one PU and four PD each.
    ASSERT_EQ(text.size(), 15u);
    // The start of back at x 4000 becomes 160, so 25 drawing units make one plotter unit. With
    // five lines for a box, back fills 0 to 4, middle 5 to 9, and front starts at 10. The \x03
    // escape ends before P, which is not a hex digit.
    EXPECT_EQ(text[0].text, "\x03PU160,0;\r\n");
    EXPECT_EQ(text[10].text, "\x03PU0,0;\r\n");

    RecordingDC selected;
    middle->SetSelected(TRUE);
    page.WriteHPGL(&selected, &view, CPoint(), TRUE);
    const std::vector<RecordingDC::Call> one = selected.CallsOf(RecordingDC::Op::TextOut);
    ASSERT_EQ(one.size(), 5u);
    // The middle box alone is selected; its start at x 2000 gives 2000 / 25 = 80.
    EXPECT_EQ(one[0].text, "\x03PU80,0;\r\n");
}

// ---------------------------------------------------------------- screen

TEST_F(DrawPageOutputTest, ScreenDrawsUnselectedThenSelectedThenHandles)
{
    dc.printing = false;
    middle->SetSelected(TRUE);
    middle->SetSelectionMode(1, 0);
    // The object's selected flag and the view's selection list are separate, and the test sets
    // both.
    view.selection.AddTail(middle);
    page.Draw(&dc, &view, FALSE);
    const std::vector<Stroke> strokes = Strokes(dc);
    ASSERT_EQ(strokes.size(), 3u);
    // The middle box lies between the other two on the page, but being selected it is drawn after
    // them, so it is not covered.
    EXPECT_EQ(strokes[0].first, CPoint(4000, 0));
    EXPECT_EQ(strokes[1].first, CPoint(0, 0));
    EXPECT_EQ(strokes[2].first, CPoint(2000, 0));
    // The selected object's eight handle glyphs.
    EXPECT_EQ(dc.CallsOf(RecordingDC::Op::BitBlt).size(), 8u);
    // The page's own pens are put back at the end.
    const std::vector<RecordingDC::Call> pens = dc.CallsOf(RecordingDC::Op::SelectPen);
    ASSERT_FALSE(pens.empty());
    // A default LogPen is what the device context held before Draw, so the last selection must
    // bring it back.
    EXPECT_EQ(pens.back().pen, LogPen());
}

TEST_F(DrawPageOutputTest, LastMemberShowsTheFrameHandles)
{
    dc.printing = false;
    auto* members = new CDrawObjectList;
    members->AddTail(front);
    members->AddTail(back);
    members->MakeGroup(&doc, FALSE, 0);
    auto* frame = new CDrawGroup(members, &doc);
    page.AddObject(frame, FALSE);
    // The selection holds the frame first and back last, which makes back the member that triggers
    // the frame's handles. If all three objects drew eight of their own, there would be 24 glyphs.
    for (CDrawObject* o : {static_cast<CDrawObject*>(frame), static_cast<CDrawObject*>(front),
                           static_cast<CDrawObject*>(back)}) {
        o->SetSelected(TRUE);
        view.selection.AddTail(o);
    }
    frame->SetMembersSelectionMode(1);
    page.Draw(&dc, &view, FALSE);
    // Only the frame's eight handles, drawn once for the last member.
    EXPECT_EQ(dc.CallsOf(RecordingDC::Op::BitBlt).size(), 8u);
}

TEST_F(DrawPageOutputTest, DebugNumbersSkipFramesAndTheScreenKeepsPageOrder)
{
    dc.printing = false;
    g_bShowDebug = 2;
    auto* members = new CDrawObjectList;
    members->AddTail(middle);
    members->MakeGroup(&doc, FALSE, 0);
    auto* frame = new CDrawGroup(members, &doc);
    // A frame behind everything would otherwise be record 0.
    page.AddObject(frame, TRUE);
    // Selected so that it gets a label; the other two boxes are not selected and get none.
    front->SetSelected(TRUE);
    page.Draw(&dc, &view, FALSE);
    std::vector<std::string> labels;
    for (const RecordingDC::Call& c : dc.CallsOf(RecordingDC::Op::TextOut)) labels.push_back(c.text);
    // Numbers are given from the back: back is 0, middle 1 and front 2. The picture and the frame
    // lie further back and take no number, or front would have a higher one.
    EXPECT_EQ(labels, (std::vector<std::string>{"2-0 "}));
    // Back to front although an order was computed for the overlay.
    const std::vector<Stroke> strokes = Strokes(dc);
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].first, CPoint(4000, 0));
    EXPECT_EQ(strokes[1].first, CPoint(2000, 0));
    EXPECT_EQ(strokes[2].first, CPoint(0, 0));
}

// Runs without the fixture and so registers the classes itself. The assertions stop the test
// before a class that was not found is dereferenced.
TEST(DrawPageClasses, RegisteredWithTheirSchemas)
{
    RegisterDrawingClasses();
    const CRuntimeClass* group = CRuntimeClass::FromName("CDrawGroup");
    const CRuntimeClass* page = CRuntimeClass::FromName("CDrawPage");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(group->GetSchema(), 1u);
    EXPECT_EQ(page->GetSchema(), 0u);
    EXPECT_TRUE(group->IsVersionable());
    EXPECT_TRUE(page->IsVersionable());
    EXPECT_TRUE(group->IsDerivedFrom(RUNTIME_CLASS(CDrawObject)));
    // CreateObject returns a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CObject> made(page->CreateObject());
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDrawPage)));
}

// ---------------------------------------------------------------- tiling record

TEST(DivCutTest, DefaultsAndExactBytes)
{
    CDivCut tiles;
    EXPECT_EQ(tiles.m_ptTiles, CPoint(1, 1));
    EXPECT_EQ(tiles.m_ptOverlap, CPoint(5000, 5000));
    tiles.m_ptTiles = CPoint(3, 2);
    // A negative value and one above 65535 show that the fields are signed and four bytes wide.
    tiles.m_ptOverlap = CPoint(-7, 70000);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        tiles.Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Data();
    const std::int32_t expected[4] = {3, 2, -7, 70000};
    ASSERT_EQ(bytes.size(), 16u);
    // The record is the tile counts, x then y, followed by the overlaps, x then y, with nothing
    // before or between them.
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 16), 0);

    CDivCut loaded;
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.m_ptTiles, CPoint(3, 2));
    EXPECT_EQ(loaded.m_ptOverlap, CPoint(-7, 70000));
}

TEST(DivCutTest, CountsFromAFileStayWithinOneToEight)
{
    struct Case {
        std::int32_t columns, rows;
        CPoint tiles;
    };
    // The two counts are limited separately: -3 becomes 1 while the 4 beside it stays, and 9
    // becomes 8 while 8 is still allowed. The INT_MAX and INT_MIN row shows that extreme values
    // end at the limits as well.
    const Case cases[] = {
        {0, 0, {1, 1}}, {-3, 4, {1, 4}}, {8, 9, {8, 8}}, {INT_MAX, INT_MIN, {8, 1}}, {5, 1, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::int32_t raw[4] = {c.columns, c.rows, 1, 2};
        CMemFile in(std::vector<BYTE>(reinterpret_cast<const BYTE*>(raw), reinterpret_cast<const BYTE*>(raw) + 16));
        CArchive ar(&in, CArchive::load);
        CDivCut loaded;
        loaded.Serialize(ar);
        EXPECT_EQ(loaded.m_ptTiles, c.tiles);
        // Limiting a count must not disturb the values read after it.
        EXPECT_EQ(loaded.m_ptOverlap, CPoint(1, 2));
    }
}

TEST(DivCutTest, ShortRecordKeepsWhatWasRead)
{
    // Twelve bytes hold three of the four values, so the read of the vertical overlap hits the end
    // of the file.
    const std::int32_t raw[3] = {4, 3, 900};
    CMemFile in(std::vector<BYTE>(reinterpret_cast<const BYTE*>(raw), reinterpret_cast<const BYTE*>(raw) + 12));
    CArchive ar(&in, CArchive::load);
    CDivCut loaded;
    try {
        loaded.Serialize(ar);
        FAIL() << "no end of file";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(loaded.m_ptTiles, CPoint(4, 3));
    // The horizontal overlap was read as 900, while the vertical one keeps the 5000 set by the
    // constructor.
    EXPECT_EQ(loaded.m_ptOverlap, CPoint(900, 5000));
}

}  // namespace
