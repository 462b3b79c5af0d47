/*
 * Drives the shape commands mostly as the user would, through the router, and checks messages,
 * page, selection and undo steps. The questions a command would ask are answered by scripted
 * objects whose answer is set before Execute, because the question comes up inside that call. The
 * page lists the newest object first, while the selection keeps the order of selecting, so the two
 * expected lists often look reversed. Undo is checked by pointer: the original objects have to
 * come back, not equal copies.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/shapes/ShapeCommands.h"
#include "app/shell/CommandIds.h"
#include "drawing/CombineShapes.h"
#include "drawing/DrawPicture.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

// Holds scripted answers for the subtract preview, the cut line question and weeding, so they are
// in place throughout each test.
class ShapeCommandsTest : public ShapeCommandFixture {
protected:
    // Compares addresses and never reads the object, so it can also be asked about one that a
    // command has taken off the page.
    bool OnPage(const CDrawObject* o) const
    {
        const std::vector<CDrawObject*> page = PageObjects();
        return std::find(page.begin(), page.end(), o) != page.end();
    }
    CRect Bounds(const CDrawObject* o) const { return o->m_rcPolyBounds; }

    ScriptedSubtract subtract;
    ScriptedCutLineType cutLineType;
    ScriptedWeeding weeding;
};

// ---------------------------------------------------------------- Weld, Minus, Overlap

TEST_F(ShapeCommandsTest, WeldOfARectangleAndAStraightLineRefusesBeforeAnyDialog)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 20000, true);
    CDrawCurve* line = Line(5000, 5000, 40000, 30000);
    Select({a, line});
    Settle();
    const std::size_t steps = Steps();
    // The command is offered although it will refuse: the straight line is found only when it
    // runs.
    ASSERT_TRUE(Enabled(ID_OBJECT_WELD));
    // TRUE here means that the command was handled, not that it changed something.
    EXPECT_TRUE(router.Execute(ID_OBJECT_WELD));
    EXPECT_EQ(Messages(), std::vector<std::string>{kStraightLine});
    // No run is counted, so the refusal comes before the question about the line kind.
    EXPECT_EQ(cutLineType.runs, 0);
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{line, a}));
    EXPECT_EQ(Steps(), steps);
}

TEST_F(ShapeCommandsTest, OverlapOfShapesThatDoNotTouchReportsAndKeepsTheSelection)
{
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    CDrawCurve* b = Box(40000, 40000, 50000, 50000);
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_OVERLAP));
    EXPECT_EQ(Messages(), std::vector<std::string>{kNotOverlapping});
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{b, a}));
    // A failed command must leave the selection usable, in its original order, for another try.
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{a, b}));
    EXPECT_EQ(Steps(), steps);
}

TEST_F(ShapeCommandsTest, OverlapOfTwoCrossingShapesKeepsTheirCommonArea)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 30000);
    CDrawCurve* b = Box(20000, 20000, 40000, 40000);
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_OVERLAP));
    EXPECT_TRUE(Messages().empty());
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 1u);
    // Both boxes cover 20000 to 30000 on each axis, and that square is what remains.
    EXPECT_EQ(Bounds(page[0]), CRect(20000, 20000, 30000, 30000));
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(ShapeCommandsTest, MinusCancelledInThePreviewChangesNothingAndSaysNothing)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 20000);
    CDrawCurve* b = Box(20000, 15000, 40000, 25000);
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    subtract.answer = IDCANCEL;
    EXPECT_TRUE(router.Execute(ID_OBJECT_MINUS));
    EXPECT_EQ(subtract.runs, 1);
    // Cancelling is the user's own choice, so it is not reported, unlike shapes that do not
    // overlap.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{b, a}));
    EXPECT_EQ(Steps(), steps);
}

TEST_F(ShapeCommandsTest, MinusTakesTheLineKindChosenInThePreview)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 20000, true);
    CDrawCurve* b = Box(20000, 15000, 40000, 25000, false);
    Select({a, b});
    Settle();
    const std::size_t steps = Steps();
    subtract.answer = IDOK;
    subtract.lineKind = 1;
    EXPECT_TRUE(router.Execute(ID_OBJECT_MINUS));
    EXPECT_EQ(subtract.seenLineKind, -1);  // the selection mixes both kinds
    EXPECT_EQ(cutLineType.runs, 0);        // the preview asked already
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 1u);
    // The result is a new object. The two sources are only taken off the page, which is why the
    // undo below can bring back the same pointers.
    EXPECT_NE(page[0], a);
    EXPECT_NE(page[0], b);
    EXPECT_EQ(page[0]->m_bPerforated, 1);
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{b, a}));
}

TEST_F(ShapeCommandsTest, WeldOfMixedLineKindsAsksForTheKind)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 30000, true);
    CDrawCurve* b = Box(20000, 20000, 40000, 40000, true);
    // This box overlaps b between 35000 and 40000 but does not reach a, which ends at 30000. The
    // three still weld into one shape because b links them. It is also the one that is not
    // perforated, which makes the selection mixed.
    CDrawCurve* c = Box(35000, 35000, 50000, 50000, false);
    Select({a, b, c});
    Settle();
    const std::size_t steps = Steps();
    // Used twice: the page must match it after the cancel and again after the undo.
    const std::vector<CDrawObject*> before = PageObjects();

    // Cancel: nothing changes.
    cutLineType.answer = IDCANCEL;
    EXPECT_TRUE(router.Execute(ID_OBJECT_WELD));
    EXPECT_EQ(cutLineType.runs, 1);
    // -1 tells the dialog that the selection has no common kind to preset.
    EXPECT_EQ(cutLineType.seenKind, -1);
    EXPECT_EQ(PageObjects(), before);
    EXPECT_EQ(Steps(), steps);

    // Perforated: one perforated shape in one undo step.
    cutLineType.answer = IDOK;
    cutLineType.kind = 1;
    Select({a, b, c});
    EXPECT_TRUE(router.Execute(ID_OBJECT_WELD));
    const std::vector<CDrawObject*> welded = PageObjects();
    ASSERT_EQ(welded.size(), 1u);
    EXPECT_EQ(welded[0]->m_bPerforated, 1);
    EXPECT_EQ(Bounds(welded[0]), CRect(10000, 10000, 50000, 50000));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(Messages().empty());

    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), before);
    // The chosen kind went to the new shape, and undo shows the sources with the flags they had
    // before.
    EXPECT_EQ(a->m_bPerforated, 1);
    EXPECT_EQ(c->m_bPerforated, 0);
}

TEST_F(ShapeCommandsTest, WeldAroundAGroupFrameWeldsTheShapesAndRemovesNothingElse)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 30000);
    CDrawCurve* m1 = Box(60000, 60000, 70000, 70000);
    CDrawCurve* m2 = Box(60000, 80000, 70000, 90000);
    CDrawGroup* frame = Group({m1, m2});
    CDrawCurve* b = Box(20000, 20000, 40000, 40000);
    Settle();
    // A frame between two shapes in the list handed over.
    CDrawObjectList selection;
    selection.AddTail(a);
    selection.AddTail(frame);
    selection.AddTail(b);
    // The list is built by hand because selecting the frame in the view would bring its members
    // along, and they would be welded too.
    doc.CombineSelection(kCombineWeld, &selection);
    EXPECT_FALSE(OnPage(a));
    EXPECT_FALSE(OnPage(b));
    EXPECT_TRUE(OnPage(frame));
    EXPECT_TRUE(OnPage(m1));
    EXPECT_TRUE(OnPage(m2));
    const std::vector<CDrawObject*> page = PageObjects();
    // The weld result, the two members and their frame. The result takes the front place, so it is
    // page[0].
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(Bounds(page[0]), CRect(10000, 10000, 40000, 40000));
}

TEST_F(ShapeCommandsTest, WeldOfASelectedGroupTakesItsFrameAlongWithItsMembers)
{
    CDrawCurve* m1 = Box(10000, 10000, 30000, 30000);
    CDrawCurve* m2 = Box(20000, 20000, 40000, 40000);
    CDrawGroup* frame = Group({m1, m2});
    CDrawCurve* other = Box(35000, 35000, 50000, 50000);
    // Naming m2 is enough to select the whole group. Here the members are welded themselves, so
    // their frame has to go with them.
    Select({m2, other});
    ASSERT_TRUE(view->IsInSelection(frame));
    doc.CombineSelection(kCombineWeld, view->GetSelection());
    EXPECT_FALSE(OnPage(frame)) << "no frame is left without members";
    const std::vector<CDrawObject*> page = PageObjects();
    ASSERT_EQ(page.size(), 1u);
    // m1 meets m2, and m2 meets the third box, so the weld spans 10000 to 50000 on both axes.
    EXPECT_EQ(Bounds(page[0]), CRect(10000, 10000, 50000, 50000));
}

TEST_F(ShapeCommandsTest, CombineShapesLeavesTheSourceAndTheDocumentAlone)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 30000);
    CDrawCurve* b = Box(20000, 20000, 40000, 40000);
    Settle();
    const std::size_t steps = Steps();
    CDrawObjectList source;
    source.AddTail(a);
    source.AddTail(b);
    CDrawObjectList result;
    // Works on lists only: the new shape goes into result, and putting it on the page or recording
    // a step is left to the caller.
    ASSERT_EQ(CombineShapes(kCombineWeld, &source, &result, &doc), kCombineDone);
    ASSERT_EQ(result.GetCount(), 1);
    EXPECT_EQ(Bounds(result.GetHeadObject()), CRect(10000, 10000, 40000, 40000));
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{b, a}));
    EXPECT_EQ(Steps(), steps);
    // The welded shape is on no page, so it has to be deleted here. This also gives the next call
    // an empty list, without which the check for an empty result would mean nothing.
    result.DeleteAll();

    // A cancelled Minus and a failed one leave the result list empty.
    subtract.answer = IDCANCEL;
    EXPECT_EQ(CombineShapes(kCombineMinus, &source, &result, &doc), kCombineCancelled);
    EXPECT_TRUE(result.IsEmpty());
}

TEST_F(ShapeCommandsTest, WeldMinusAndOverlapNeedTwoShapesAndNoPicture)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 30000);
    CDrawCurve* b = Box(20000, 20000, 40000, 40000);
    auto* picture = new CDrawPicture(CRect(0, 0, 5000, 5000), "");
    Add(picture);
    CDrawCurve* m1 = Box(60000, 60000, 70000, 70000);
    CDrawCurve* m2 = Box(60000, 80000, 70000, 90000);
    CDrawGroup* frame = Group({m1, m2});

    struct Case {
        std::vector<CDrawObject*> selected;
        bool enabled;
    };
    // A picture refuses the command even beside two usable shapes, so it is not enough that two of
    // the selected objects qualify.
    const Case cases[] = {
        {{a}, false},
        {{a, b}, true},
        {{a, picture}, false},
        {{a, b, picture}, false},
        // The group counts by its frame, which takes none of the three;
        // its members are never counted.
        {{m2, a}, false},
    };
    for (const Case& c : cases) {
        Select(c.selected);
        // The three commands share one rule, so each selection must give the same answer for all
        // of them.
        for (UINT id : {ID_OBJECT_WELD, ID_OBJECT_MINUS, ID_OBJECT_OVERLAP})
            EXPECT_EQ(Enabled(id), c.enabled) << id << " with " << c.selected.size();
    }
    Select({m2, a});
    EXPECT_EQ(view->GetSelectionCount(), 4);  // both members, the frame, the rectangle
    EXPECT_TRUE(view->IsInSelection(frame));
}

TEST_F(ShapeCommandsTest, CanApplyToSeveralCountsOnlyUngroupedObjectsAndFrames)
{
    CDrawCurve* a = Box(10000, 10000, 30000, 30000);
    CDrawCurve* b = Box(20000, 20000, 40000, 40000);
    CDrawCurve* m1 = Box(60000, 60000, 70000, 70000);
    CDrawCurve* m2 = Box(60000, 80000, 70000, 90000);
    Group({m1, m2});
    auto* picture = new CDrawPicture(CRect(0, 0, 5000, 5000), "");
    Add(picture);

    Select({a});
    // One object is never several, whatever the command.
    EXPECT_FALSE(CanApplyToSeveral(*view, 0, FALSE));
    Select({a, b});
    EXPECT_TRUE(CanApplyToSeveral(*view, 0, FALSE));
    EXPECT_TRUE(CanApplyToSeveral(*view, 32881, TRUE));
    Select({a, picture});
    EXPECT_FALSE(CanApplyToSeveral(*view, 32881, FALSE));
    // The last argument decides what happens at an object that does not take the command. With
    // FALSE it is passed over, so a and b still make two. With TRUE it ends the search with a no,
    // and here the picture is met first.
    Select({picture, a, b});
    EXPECT_TRUE(CanApplyToSeveral(*view, 32881, FALSE));
    EXPECT_FALSE(CanApplyToSeveral(*view, 32881, TRUE));  // the picture does not take it
    // The answer comes as soon as two objects take the command.
    Select({a, b, picture});
    EXPECT_TRUE(CanApplyToSeveral(*view, 32881, TRUE));
    // Three objects are selected through m2, but the group counts once, by its frame.
    Select({m2});
    EXPECT_FALSE(CanApplyToSeveral(*view, 32881, FALSE));  // members are not counted
    EXPECT_FALSE(CanApplyToSeveral(*view, 32896, FALSE));  // only the frame counts: one
}

// ---------------------------------------------------------------- Perforated Cut Line

TEST_F(ShapeCommandsTest, PerforatedCutLineCyclesThroughTheStates)
{
    struct Case {
        bool first, second;  // flags before
        int expectFirst, expectSecond;
        int checked;
    };
    // The states are 0 for none perforated, 1 for all and -1 for a mix. A mix goes to 1, so the
    // first click makes the shapes alike and a second one clears them.
    const Case cases[] = {
        {false, false, 1, 1, 0},  // 0 -> 1
        {true, false, 1, 1, 0},   // -1 -> 1
        {true, true, 0, 0, 1},    // 1 -> 0
    };
    for (const Case& c : cases) {
        // Boxes of earlier cases stay on the page; the new selection keeps them out of the
        // command.
        CDrawCurve* a = Box(10000, 10000, 20000, 20000, c.first);
        CDrawCurve* b = Box(30000, 10000, 40000, 20000, c.second);
        Select({a, b});
        Settle();
        const std::size_t steps = Steps();
        ASSERT_TRUE(Enabled(ID_PERFORATED_LINE));
        // The check mark needs every selected shape perforated, so a mix shows as unchecked.
        EXPECT_EQ(Checked(ID_PERFORATED_LINE), c.checked);
        EXPECT_TRUE(router.Execute(ID_PERFORATED_LINE));
        EXPECT_EQ(a->m_bPerforated, c.expectFirst);
        EXPECT_EQ(b->m_bPerforated, c.expectSecond);
        EXPECT_EQ(Steps(), steps + 1);
        doc.OnEditUndo();
        // Undo gives each shape its own flag back, which matters for the mixed case, where the two
        // differ.
        EXPECT_EQ(a->m_bPerforated, c.first ? 1 : 0);
        EXPECT_EQ(b->m_bPerforated, c.second ? 1 : 0);
    }
}

TEST_F(ShapeCommandsTest, PerforatedCutLineOnPicturesOnlyIsDisabledAndChangesNothing)
{
    auto* picture = new CDrawPicture(CRect(0, 0, 5000, 5000), "");
    Add(picture);
    Select({picture});
    EXPECT_FALSE(Enabled(ID_PERFORATED_LINE));
    // Called directly, past the greyed state, to show that the handler itself leaves pictures
    // alone.
    OnPerforatedLine(*view);
    EXPECT_EQ(picture->m_bPerforated, 0);

    // Nor is it offered while the sheet is not drawn.
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    Select({a});
    EXPECT_TRUE(Enabled(ID_PERFORATED_LINE));
    // An empty scaled size is how the view shows that no sheet is drawn. The command was enabled
    // just before, so the size alone makes the difference.
    view->m_sizeScaledSheet = CSize(0, 0);
    EXPECT_FALSE(Enabled(ID_PERFORATED_LINE));
}

// ---------------------------------------------------------------- Line colour

struct ScriptedChooser : CLineColorChooser {
    // Registers itself and remembers the chooser set before; the destructor restores that one, so
    // the next test starts without this one.
    ScriptedChooser() : previous(SetLineColorChooser(this)) {}
    ~ScriptedChooser() override { SetLineColorChooser(previous); }
    BOOL ChooseColor(const COLORREF (&cells)[kCells], UINT commandId, COLORREF& chosen) override
    {
        ++runs;
        // The cells are copied because the array belongs to the caller and need not outlive the
        // call.
        seen.assign(cells, cells + kCells);
        seenCommand = commandId;
        // The colour is written even when the answer is a cancel, so the cancel case proves that
        // the command goes by the return value and ignores the colour.
        chosen = answer;
        return ok;
    }
    CLineColorChooser* previous;
    std::vector<COLORREF> seen;
    UINT seenCommand = 0;
    COLORREF answer = RGB(255, 0, 0);
    BOOL ok = TRUE;
    int runs = 0;
};

TEST_F(ShapeCommandsTest, LineColourWaitsForAChooser)
{
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    const COLORREF drawn = a->m_crColor;
    Select({a});
    // No chooser is registered in this test, and without one the command has no way to ask, so it
    // is greyed.
    EXPECT_FALSE(Enabled(ID_LINE_COLOR));
    // Greyed, the command does nothing; reached anyway, it changes nothing.
    EXPECT_FALSE(router.Execute(ID_LINE_COLOR));
    EXPECT_EQ(a->m_crColor, drawn);
    OnLineColor(*view, ID_LINE_COLOR);
    EXPECT_EQ(a->m_crColor, drawn);
}

TEST_F(ShapeCommandsTest, LineColourOKIsOneUndoStepAndCancelNone)
{
    ScriptedChooser chooser;
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    CDrawCurve* b = Box(30000, 10000, 40000, 20000);
    const COLORREF drawn = a->m_crColor;
    // If the boxes were red already, neither the change nor the undo could be seen.
    ASSERT_NE(drawn, chooser.answer);
    Select({a, b});
    Settle();
    ASSERT_TRUE(Enabled(ID_LINE_COLOR));
    const std::size_t steps = Steps();

    // Only the answer is switched to cancel; red is still handed back and must not reach the
    // shapes.
    chooser.ok = FALSE;
    EXPECT_TRUE(router.Execute(ID_LINE_COLOR));
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(a->m_crColor, drawn);

    chooser.ok = TRUE;
    EXPECT_TRUE(router.Execute(ID_LINE_COLOR));
    EXPECT_EQ(a->m_crColor, RGB(255, 0, 0));
    EXPECT_EQ(b->m_crColor, RGB(255, 0, 0));
    // Two shapes change, but they share a single step.
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(a->m_crColor, drawn);

    // The command's palette, black current.
    ASSERT_EQ(chooser.seen.size(), 17u);
    EXPECT_EQ(chooser.seenCommand, ID_LINE_COLOR);
    // The size was asserted first, since the checks below index up to cell 16.
    EXPECT_EQ(chooser.seen[0], RGB(0, 0, 0));
    EXPECT_EQ(chooser.seen[1], RGB(255, 255, 255));
    EXPECT_EQ(chooser.seen[5], RGB(255, 0, 0));
    EXPECT_EQ(chooser.seen[13], RGB(0, 0, 255));
    EXPECT_EQ(chooser.seen[16], RGB(255, 255, 255));

    view->DeselectObject(nullptr, FALSE);
    EXPECT_FALSE(Enabled(ID_LINE_COLOR));
}

// ---------------------------------------------------------------- Weeding

int WeedLines(const std::vector<CDrawObject*>& objects)
{
    // count_if gives a signed difference type; the cast makes it the int that the tests compare
    // with.
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [](CDrawObject* o) { return o->m_bWeedLine != 0; }));
}

TEST_F(ShapeCommandsTest, WeedingReplacesEarlierWeedLinesInOneStep)
{
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    // An earlier weed line, 5000 outside the box on each side. Only its flag tells it from an
    // ordinary shape.
    CDrawCurve* old = Box(5000, 5000, 25000, 25000);
    old->m_bWeedLine = 1;
    Select({a, old});
    Settle();
    const std::size_t steps = Steps();
    ASSERT_TRUE(Enabled(ID_OBJECT_WEEDING));
    EXPECT_TRUE(router.Execute(ID_OBJECT_WEEDING));
    EXPECT_EQ(weeding.runs, 1);
    const std::vector<CDrawObject*> page = PageObjects();
    // The shape itself is replaced by a copy too, so neither of the selected objects is left on
    // the page.
    EXPECT_FALSE(OnPage(a));
    EXPECT_FALSE(OnPage(old));
    // One and not two: the old weed line is dropped rather than kept or weeded in turn.
    EXPECT_EQ(WeedLines(page), 1);
    // The shape's copy, the new weed line and their frame.
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(std::count_if(page.begin(), page.end(), [](CDrawObject* o) { return CVantreliaView::IsGroupFrame(o); }), 1);
    for (CDrawObject* o : page) {
        // Past the frame and the weed line only the copy is left, and it has to lie exactly where
        // the shape was.
        if (CVantreliaView::IsGroupFrame(o) || o->m_bWeedLine != 0) continue;
        EXPECT_EQ(Bounds(o), CRect(10000, 10000, 20000, 20000));
    }
    EXPECT_EQ(view->GetSelectionCount(), 3);
    EXPECT_EQ(Steps(), steps + 1);

    doc.OnEditUndo();
    // Both originals return, the old weed line included, in their former order.
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{old, a}));
}

TEST_F(ShapeCommandsTest, WeedingAGroupRegroupsUnderOneNewFrameAndUndoGivesTheGroupBack)
{
    CDrawCurve* m1 = Box(10000, 10000, 20000, 20000);
    CDrawCurve* m2 = Box(30000, 10000, 40000, 20000);
    CDrawGroup* frame = Group({m1, m2});
    // Noted now because regrouping gives out a new id, and undo has to bring this one back.
    const int id = m1->GetGroupId();
    Select({m1, m2});
    ASSERT_TRUE(view->IsInSelection(frame));
    Settle();
    const std::size_t steps = Steps();

    EXPECT_TRUE(router.Execute(ID_OBJECT_WEEDING));
    std::vector<CDrawObject*> page = PageObjects();
    EXPECT_FALSE(OnPage(frame));
    ASSERT_EQ(page.size(), 4u);  // two copies, a weed line, a new frame
    int frames = 0;
    int newId = -1;
    for (CDrawObject* o : page) {
        if (CVantreliaView::IsGroupFrame(o)) ++frames;
        // The first object sets the id that the others, the frame included, have to share.
        if (newId < 0) newId = o->GetGroupId();
        EXPECT_EQ(o->GetGroupId(), newId);
    }
    EXPECT_EQ(frames, 1);
    // 0 means ungrouped. Without this check, four ungrouped objects would pass the comparison
    // above as well.
    EXPECT_GT(newId, 0);
    EXPECT_EQ(WeedLines(page), 1);
    EXPECT_EQ(Steps(), steps + 1);

    doc.OnEditUndo();
    page = PageObjects();
    // The original frame returns in front of its members, so the page order is restored along with
    // the group.
    EXPECT_EQ(page, (std::vector<CDrawObject*>{frame, m2, m1}));
    EXPECT_EQ(m1->GetGroupId(), id);
    EXPECT_EQ(m2->GetGroupId(), id);
}

TEST_F(ShapeCommandsTest, WeedingCancelledOnAGroupStillRegroupsInOneUndoStep)
{
    CDrawCurve* m1 = Box(10000, 10000, 20000, 20000);
    CDrawCurve* m2 = Box(30000, 10000, 40000, 20000);
    CDrawGroup* frame = Group({m1, m2});
    const int id = m1->GetGroupId();
    Select({m1, m2});
    Settle();
    const std::size_t steps = Steps();
    // A cancel stops the weed line but not the regrouping: the group has already been taken apart
    // by then and is put together again under a new frame.
    weeding.answer = IDCANCEL;
    EXPECT_TRUE(router.Execute(ID_OBJECT_WEEDING));
    EXPECT_FALSE(OnPage(frame));
    EXPECT_TRUE(OnPage(m1));
    EXPECT_TRUE(OnPage(m2));
    // The two original members, not copies, and their new frame.
    EXPECT_EQ(PageObjects().size(), 3u);
    EXPECT_GT(m1->GetGroupId(), 0);
    EXPECT_EQ(m1->GetGroupId(), m2->GetGroupId());
    // The new frame replaces the old one, so even a cancelled run leaves a change that must be
    // undoable.
    EXPECT_EQ(Steps(), steps + 1);
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), (std::vector<CDrawObject*>{frame, m2, m1}));
    EXPECT_EQ(m1->GetGroupId(), id);

    // Ungrouped and cancelled: nothing at all.
    CDrawCurve* a = Box(50000, 50000, 60000, 60000);
    // The cancel is still in force. An ungrouped shape needs no regrouping, so this time no step
    // is left behind.
    Select({a});
    Settle();
    const std::size_t again = Steps();
    EXPECT_TRUE(router.Execute(ID_OBJECT_WEEDING));
    EXPECT_EQ(Steps(), again);
    EXPECT_EQ(a->GetGroupId(), 0);
}

TEST_F(ShapeCommandsTest, WeedingIsDisabledForWeedLinesAndPicturesOnly)
{
    CDrawCurve* old = Box(5000, 5000, 25000, 25000);
    old->m_bWeedLine = 1;
    auto* picture = new CDrawPicture(CRect(0, 0, 5000, 5000), "");
    Add(picture);
    // Neither counts as a shape to weed: one is a weed line already and the other is a picture.
    Select({old, picture});
    EXPECT_FALSE(Enabled(ID_OBJECT_WEEDING));
    CDrawCurve* a = Box(10000, 10000, 20000, 20000);
    // One ordinary shape is enough, and the other two do not stand in its way.
    Select({old, picture, a});
    EXPECT_TRUE(Enabled(ID_OBJECT_WEEDING));
}

}  // namespace
