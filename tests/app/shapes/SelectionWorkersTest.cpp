/*
 * Runs the functions behind copying, grouping, merging and connecting a selection, calling them
 * directly on a view and its document. The pattern is to put shapes on the page, select them, note
 * the number of undo steps, call the function, then compare page, selection and step count.
 * Selecting one member of a group brings in the other members and the frame, so selection counts
 * are often higher than the list handed to Select. Frames are page objects themselves and carry
 * the same group id as their members.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/shapes/CurveCombineDialog.h"
#include "app/shapes/SelectionWorkers.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "platform/DeviceCapabilities.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

// Adds two helpers to the fixture: one filters the group frames out of the page, the other puts a
// curve with chosen node states on it.
class SelectionWorkersTest : public ShapeCommandFixture {
protected:
    std::vector<CDrawObject*> Frames() const
    {
        std::vector<CDrawObject*> out;
        for (CDrawObject* o : PageObjects())
            if (CVantreliaView::IsGroupFrame(o)) out.push_back(o);
        return out;
    }
    // A curve with node states, on the page.
    CDrawCurve* AddNodes(const CBezierPoint& path)
    {
        // release() gives up ownership before Add takes the pointer, so callers must not delete
        // the curve they get back.
        CDrawCurve* curve = CurveOf({path}).release();
        Add(curve);
        return curve;
    }
};

// ---------------------------------------------------------------- Multiple Copy

TEST_F(SelectionWorkersTest, MultipleCopyPlacesTheCopiesOnTheGridForBothOriginSides)
{
    struct Case {
        unsigned int deviceFlags;
        std::vector<CPoint> offsets;
    };
    // The pitch is size plus gap: 100000 + 10000 = 110000 across and 50000 + 20000 = 70000 down.
    // Three by two makes six cells, and the original fills the first, which leaves five offsets.
    // With DEVCAP_ORIGIN_LOWER the rows go the other way, so y turns negative.
    const Case cases[] = {
        {0, {{110000, 0}, {220000, 0}, {0, 70000}, {110000, 70000}, {220000, 70000}}},
        {DEVCAP_ORIGIN_LOWER, {{110000, 0}, {220000, 0}, {0, -70000}, {110000, -70000}, {220000, -70000}}},
    };
    for (const Case& c : cases) {
        // The selection holds pointers to page objects, so it is emptied before the contents are
        // deleted.
        view->DeselectObject(nullptr, FALSE);
        doc.DeleteContents();
        doc.OnNewDocument();
        view->m_nDeviceFlags = c.deviceFlags;
        // 100 x 50 mm with gaps (10, 20) mm.
        CDrawCurve* box = Box(0, 300000, 100000, 350000);
        Select({box});
        Settle();
        const std::size_t steps = Steps();
        MultipleCopy(*view, 3, 2, 10000, 20000);
        std::vector<CPoint> offsets;
        for (CDrawObject* o : PageObjects()) {
            if (o == box) continue;
            offsets.emplace_back(o->m_rcPolyBounds.left - box->m_rcPolyBounds.left,
                                 o->m_rcPolyBounds.top - box->m_rcPolyBounds.top);
        }
        // The order of the copies on the page is not under test, so both lists are sorted by row
        // and then column. The expected list needs it as well: its -70000 row is written after the
        // 0 row but sorts before it.
        std::sort(offsets.begin(), offsets.end(), [](const CPoint& a, const CPoint& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        std::vector<CPoint> expected = c.offsets;
        std::sort(expected.begin(), expected.end(), [](const CPoint& a, const CPoint& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        EXPECT_EQ(offsets, expected) << c.deviceFlags;
        EXPECT_EQ(Steps(), steps + 1);
        // The original stays selected along with its five copies.
        EXPECT_EQ(view->GetSelectionCount(), 6);
    }

    // One cell: nothing, no step.
    const std::size_t steps = Steps();
    // The original already fills the single cell, so there is no copy to make and nothing to undo.
    MultipleCopy(*view, 1, 1, 10000, 20000);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(SelectionWorkersTest, MultipleCopyOfAGroupMakesANewGroupPerCell)
{
    CDrawCurve* m1 = Box(0, 0, 10000, 10000);
    CDrawCurve* m2 = Box(20000, 0, 30000, 10000);
    CDrawGroup* frame = Group({m1, m2});
    CDrawCurve* single = Box(0, 20000, 10000, 30000);
    // m2 brings m1 and the frame with it, which with the single box makes the four objects
    // asserted next.
    Select({m2, single});
    ASSERT_EQ(view->GetSelectionCount(), 4);
    Settle();
    MultipleCopy(*view, 3, 1, 5000, 5000);

    // Two more groups, each with a frame of its own and its own id; the
    // original frame is never copied.
    const std::vector<CDrawObject*> frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    // A set drops duplicates, so three entries prove that no two frames share an id.
    std::set<int> ids;
    for (CDrawObject* f : frames) ids.insert(f->GetGroupId());
    EXPECT_EQ(ids.size(), 3u);
    for (CDrawObject* f : frames) {
        if (f == frame) continue;
        int members = 0;
        for (CDrawObject* o : PageObjects())
            if (!CVantreliaView::IsGroupFrame(o) && o->GetGroupId() == f->GetGroupId()) ++members;
        EXPECT_EQ(members, 2);
        EXPECT_TRUE(view->IsInSelection(f));
    }
    EXPECT_EQ(PageObjects().size(), 4u + 2 * 4u);  // per cell: two members, a frame, the single box
    // The four originals and the eight new objects are all selected.
    EXPECT_EQ(view->GetSelectionCount(), 12);
}

TEST_F(SelectionWorkersTest, GetNewGroupIdAnswersEachGroupOnce)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    Group({a, b});
    CDrawCurve* c = Box(4000, 0, 5000, 1000);
    std::map<int, std::unique_ptr<CDrawObjectList>> map;
    // The first member seen enters its group in the map and gets the id back; b finds the entry
    // there and gets -1. The ungrouped c gets -1 too, without an entry, so -1 alone does not tell
    // the two apart.
    EXPECT_EQ(GetNewGroupId(map, a), a->GetGroupId());
    EXPECT_EQ(GetNewGroupId(map, b), -1);
    EXPECT_EQ(GetNewGroupId(map, c), -1);
    EXPECT_EQ(map.size(), 1u);
    CDrawObjectList none;
    // With no copies there is nothing to regroup, and the answer is FALSE.
    EXPECT_FALSE(RegroupCopies(*view, none));
}

// ---------------------------------------------------------------- Group and Ungroup

TEST_F(SelectionWorkersTest, CanGroupAndCanUngroup)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    CDrawCurve* c = Box(4000, 0, 5000, 1000);
    CDrawCurve* d = Box(6000, 0, 7000, 1000);
    Group({a, b});
    Group({c, d});
    CDrawCurve* loose = Box(8000, 0, 9000, 1000);
    CDrawCurve* loose2 = Box(10000, 0, 11000, 1000);

    struct Case {
        std::vector<CDrawObject*> selected;
        bool canGroup, canUngroup;
    };
    // Grouping needs at least two units, where a whole group counts as one. Selecting b therefore
    // gives three selected objects but a single unit, which can be ungrouped and not grouped
    // again.
    const Case cases[] = {
        {{loose}, false, false},
        {{loose, loose2}, true, false},
        {{b}, false, true},           // exactly one group's members
        {{b, loose}, true, true},     // grouped and ungrouped
        {{b, d}, true, true},         // two groups
    };
    for (const Case& k : cases) {
        Select(k.selected);
        EXPECT_EQ(CanGroup(*view) != FALSE, k.canGroup) << k.selected.size();
        EXPECT_EQ(CanUngroup(*view) != FALSE, k.canUngroup) << k.selected.size();
    }
}

TEST_F(SelectionWorkersTest, UngroupClearsEveryMemberAndRemovesTheFrame)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    CDrawGroup* frame = Group({a, b});
    // Set first, because a zero angle after ungrouping would otherwise prove nothing.
    a->SetGroupAngle(30);
    // Only the frame is selected: the members are cleared all the same.
    view->GetSelection()->AddTail(frame);
    UngroupSelection(*view);
    EXPECT_EQ(a->GetGroupId(), 0);
    EXPECT_EQ(b->GetGroupId(), 0);
    EXPECT_EQ(a->m_nGroupPosition, 0);
    EXPECT_EQ(a->m_nMemberAngle, 0);
    EXPECT_TRUE(Frames().empty());
    // The removed frame is kept by the document and not freed, so the pointer may still be looked
    // up here.
    EXPECT_TRUE(doc.m_removedObjects.Contains(frame));
}

TEST_F(SelectionWorkersTest, GroupSelectionAddsOneFrameInFrontAndSelectsIt)
{
    CDrawCurve* a = Box(0, 0, 1000, 1000);
    CDrawCurve* b = Box(2000, 0, 3000, 1000);
    Select({a, b});
    // The members get their common id first; GroupSelection then adds the frame that has to carry
    // the same id.
    view->GetSelection()->MakeGroup(&doc, FALSE, 0);
    GroupSelection(*view);
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 3u);
    ASSERT_TRUE(CVantreliaView::IsGroupFrame(page.front()));
    EXPECT_EQ(page.front()->GetGroupId(), a->GetGroupId());
    EXPECT_TRUE(view->IsInSelection(page.front()));
    EXPECT_EQ(page.front()->m_nSelectionMode, 1);
    EXPECT_EQ(a->m_nSelectionMode, 1);
}

// ---------------------------------------------------------------- Integrate and Connect

TEST_F(SelectionWorkersTest, IntegrateTakesTheCurvesOnly)
{
    auto* rect = new CDrawRect(CRect(0, 0, 5000, 5000), 0);
    Add(rect);
    CDrawCurve* a = Box(10000, 0, 15000, 5000);
    CDrawCurve* b = Box(20000, 0, 25000, 5000);
    Select({rect, a, b});
    // The merged curve comes back without being on the page, so the caller owns it; the unique_ptr
    // frees it here. Its sources have left the page, and only the rectangle remains.
    std::unique_ptr<CDrawCurve> merged(IntegrateSelectedCurves(&doc, *view));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->m_outline.GetSize(), 2);
    // The bounds run from the left edge of a to the right edge of b, one subpath for each.
    EXPECT_EQ(merged->m_rcPolyBounds, CRect(10000, 0, 25000, 5000));
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{rect});

    view->DeselectObject(nullptr, FALSE);
    EXPECT_EQ(IntegrateSelectedCurves(&doc, *view), nullptr);
}

// Answers the connect dialog with a cancel and records what it was shown. The constructor
// registers it and keeps the runner that was set before, and the destructor puts that one back, so
// it must live as long as the calls it is to answer.
struct ScriptedConnect : CCurveCombineDialogRunner {
    ScriptedConnect() : previous(SetCurveCombineDialogRunner(this)) {}
    ~ScriptedConnect() override { SetCurveCombineDialogRunner(previous); }
    int Run(CCurveCombineDialog& dialog) override
    {
        ++runs;
        seenMode = dialog.m_nMode;
        return IDCANCEL;
    }
    CCurveCombineDialogRunner* previous;
    int runs = 0;
    // Starts at a value the test does not expect, so a 0 seen later must come from a real run.
    int seenMode = -1;
};

TEST_F(SelectionWorkersTest, ConnectJoinsAtOnceOnOnePixelAndAsksOtherwise)
{
    ScriptedConnect dialog;
    CDrawCurve* a = Line(0, 0, 10000, 0);
    CDrawCurve* b = Line(10000, 0, 10000, 10000);
    Select({a, b});
    Settle();
    // Serves both calls below: the cancelled one adds no step, so the join still has to end at
    // exactly one more.
    const std::size_t steps = Steps();

    // Apart: the dialog (cancelled: nothing joined).
    ConnectCurves(*view, FALSE, 10000, 0, {a, b});
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(dialog.seenMode, 0);
    EXPECT_EQ(PageObjects().size(), 2u);
    EXPECT_EQ(Steps(), steps);

    // One pixel: the second curve joins the first and leaves the page.
    ConnectCurves(*view, TRUE, 10000, 0, {a, b});
    // Still one run: this time the join went ahead without asking.
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{a});
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects().size(), 2u);
}

TEST_F(SelectionWorkersTest, ConnectNeedsTwoSelectedNodesAndNoText)
{
    // The selected ends, (0, 0) and (5000, 5000), are far apart: the check counts selected nodes
    // and does not ask whether they meet. One alone is not enough.
    CDrawCurve* a = AddNodes(Path({WithState(Node(0, 0), 1), Node(5000, 0)}, false));
    CDrawCurve* b = AddNodes(Path({Node(0, 5000), WithState(Node(5000, 5000), 1)}, false));
    Select({a});
    EXPECT_FALSE(CanConnectCurves(*view));
    Select({a, b});
    EXPECT_TRUE(CanConnectCurves(*view));
    // A text on a curve among them refuses, whatever nodes are selected.
    auto* text = new CDrawText(new CDrawCurve(Path({Node(0, 9000), Node(9000, 9000)}, false), nullptr), 0,
                               CRect(0, 8000, 9000, 9000), nullptr, 0);
    Add(text);
    // Without a curve on the text, the refusal below would not test the case of a text on a curve.
    ASSERT_NE(text->GetCurve(), nullptr);
    Select({a, b, text});
    EXPECT_FALSE(CanConnectCurves(*view));
    view->DeselectObject(nullptr, FALSE);
    EXPECT_FALSE(CanConnectCurves(*view));
}

}  // namespace
