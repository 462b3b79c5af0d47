/*
 * Drives the select tool with simulated clicks, drags, keys and hovers, and checks which objects
 * end up selected, how they are marked, where they lie and how many undo steps were added. The
 * fixture puts box a on the page and stores the undo count in steps, so a test that adds more
 * objects either takes the count again or allows for their steps. In m_nSelectionMode, 1 shows
 * size handles, 2 shows rotate handles and 3 marks one of several selected objects. Drags that
 * move an object come after a click on it, because the press that selects it moves nothing.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/tools/SelectTool.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "tests/app_ui/GestureFixture.h"
#include "tests/drawing/CurveTestSupport.h"

namespace {

using Objects = std::vector<CDrawObject*>;

// The select tool on boxes of 20 x 20 mm; a pixel is 100 micrometres.
class SelectToolTest : public GestureFixture {
protected:
    // The count is taken after the box is added, so the box's own step does not show up in a
    // test's result.
    SelectToolTest()
    {
        a = AddBox(10000, 10000, 20000, 20000);
        steps = UndoSteps();
    }
    // The centre of box a, where a press hits its body.
    QPoint InA(int dx = 0, int dy = 0) { return At(CPoint(20000, 20000), dx, dy); }
    CPoint Handle(CDrawObject* object, int index)
    {
        CPoint p;
        EXPECT_TRUE(object->GetHandlePoint(p, index));
        return p;
    }
    // Three boxes grouped under a frame on the page.
    std::vector<CDrawObject*> AddGroup(int x, int y)
    {
        std::vector<CDrawObject*> members;
        // One list serves both MakeGroup and the frame. With x = 10000 the boxes start at 10000,
        // 18000 and 26000 and are 6000 wide, so the group ends at 32000. The AddBox calls add undo
        // steps, which is why the callers read the count again.
        auto* list = new CDrawObjectList;
        for (int i = 0; i < 3; ++i) {
            CDrawObject* box = AddBox(x + i * 8000, y, 6000, 6000);
            list->AddTail(box);
            members.push_back(box);
        }
        list->MakeGroup(Doc(), FALSE, 0);
        Doc()->m_pCurPage->AddObject(new CDrawGroup(list, Doc()), FALSE);
        return members;
    }
    // Gives one entry for each selected object, in selection order. The members of a group and its
    // frame report 1 or 2 like a single object, while separate objects selected together report 3.
    std::vector<int> Modes()
    {
        std::vector<int> modes;
        for (CDrawObject* o : Selected()) modes.push_back(o->m_nSelectionMode);
        return modes;
    }

    CDrawCurve* a = nullptr;
    int steps = 0;
};

}  // namespace

// The same drag is made twice. The first press only selects, so the box stays and no step is
// added. The second starts on a selected box: 30 and 20 pixels become 3000 and 2000 micrometres,
// measured from the press and not from the first small move.
TEST_F(SelectToolTest, AClickSelectsWithoutMovingThenTheNextPressDragsTheWholeWay)
{
    const CPoint start = Corner(a);
    Press(InA());
    Move(InA(5, 0));
    Move(InA(30, 20));
    Release(InA(30, 20));
    EXPECT_EQ(Selected(), Objects{a});
    EXPECT_EQ(a->m_nSelectionMode, 1);
    EXPECT_EQ(Corner(a), start);
    EXPECT_EQ(UndoSteps(), steps);

    // The first step opens the undo step; the second moves from the press.
    Press(InA());
    Move(InA(5, 0));
    EXPECT_EQ(Corner(a), start);
    Move(InA(30, 20));
    Release(InA(30, 20));
    EXPECT_EQ(Corner(a), CPoint(start.x + 3000, start.y + 2000));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(Corner(a), start);
    Redo();
    EXPECT_EQ(Corner(a), CPoint(start.x + 3000, start.y + 2000));
}

TEST_F(SelectToolTest, CtrlPicksByBoundsAndABodyCountsOnlyWhereNothingLiesInFront)
{
    // An open corner: inside its bounds but far from its lines.
    CDrawCurve* corner = CurveOf({::Path({Node(40000, 10000), Node(60000, 10000), Node(60000, 30000)}, false)}).release();
    CDrawObjectList list;
    list.AddTail(corner);
    Doc()->AttachObjects(&list);
    Doc()->EndModify(corner);
    // This point is 15000 micrometres, or 150 pixels, from both lines of the corner, so only a
    // pick by bounds can find it.
    const QPoint inBounds = At(CPoint(45000, 25000));
    Click(inBounds);
    EXPECT_TRUE(Selected().empty());
    Click(inBounds, Qt::ControlModifier);
    EXPECT_EQ(Selected(), Objects{corner});

    // b lies in front of a: a press on a where b is nearer picks b and
    // moves nothing.
    CDrawCurve* b = AddBox(20000, 15000, 20000, 20000);
    Click(At(CPoint(12000, 12000)));
    ASSERT_EQ(Selected(), Objects{a});
    const CPoint startA = Corner(a);
    const CPoint startB = Corner(b);
    // The press lies inside both boxes. Although a is selected, b is in front there, so the press
    // selects b, and a press that selects does not drag.
    Drag(At(CPoint(21000, 20000)), At(CPoint(21000, 20000), 30, 0));
    EXPECT_EQ(Selected(), Objects{b});
    EXPECT_EQ(Corner(a), startA);
    EXPECT_EQ(Corner(b), startB);
}

TEST_F(SelectToolTest, WithSnappingAMovePutsThePivotOnTheGridUnlessCtrlIsHeld)
{
    // The centre is 300 off the grid both ways, so that a snapped move gives a different result
    // from a plain one.
    CDrawCurve* off = AddBox(40300, 10300, 20000, 20000);
    ASSERT_EQ(off->GetPivot(), CPoint(50300, 20300));
    Snap(true);
    const QPoint in = At(CPoint(50000, 20000));
    Click(in);
    Drag(in, in + QPoint(30, 20));
    // The plain move would give (53300, 22300); on the grid of 5000 that becomes (55000, 20000).
    EXPECT_EQ(off->GetPivot(), CPoint(55000, 20000));
    Drag(in + QPoint(30, 20), in + QPoint(60, 40), Qt::ControlModifier);
    EXPECT_EQ(off->GetPivot(), CPoint(58000, 22000));
}

TEST_F(SelectToolTest, ShiftDragKeepsTheAxisMovedFurther)
{
    // A pixel per micrometre; the view scrolls during the drag as the scroll
    // bars would, so that the pointer can travel 3 mm.
    struct Case {
        int dx, dy;
        // Only the longer of the two distances counts and the other becomes zero. One micrometre
        // decides it: 3001 beats 3000, while 3000 against 3000 goes to the vertical.
        CSize moved;
    };
    const Case cases[] = {
        {3000, -3000, CSize(0, -3000)},  // a tie keeps the vertical move
        {3001, -3000, CSize(3001, 0)},
        {-2999, 3000, CSize(0, 3000)},
    };
    CDrawCurve* small = AddBox(100000, 100000, 2000, 2000);
    ZoomTo(1.0, CPoint(101000, 101000), QPoint(300, 300));
    Click(QPoint(300, 300));
    ASSERT_EQ(Selected(), Objects{small});
    for (const Case& c : cases) {
        const CPoint start = Corner(small);
        const int before = UndoSteps();
        // Shift at the press would take the object out of the selection.
        Press(QPoint(300, 300));
        // This small move starts the drag before the view scrolls, and it is the first event that
        // carries Shift.
        Move(QPoint(300, 303), Qt::ShiftModifier);
        // After the scroll the window point (300, 300) shows a document point dx, dy away, so the
        // pointer has travelled that far when it returns there.
        ScrollBy(c.dx, c.dy);
        Move(QPoint(300, 300), Qt::ShiftModifier);
        Release(QPoint(300, 300), Qt::ShiftModifier);
        // Scrolling back puts the object under (300, 300) again for the next round, once the move
        // is undone.
        ScrollBy(-c.dx, -c.dy);
        EXPECT_EQ(Corner(small), CPoint(start.x + c.moved.cx, start.y + c.moved.cy)) << c.dx << "," << c.dy;
        EXPECT_EQ(UndoSteps(), before + 1);
        Undo();
        EXPECT_EQ(Corner(small), start);
    }
}

TEST_F(SelectToolTest, ShiftClickAddsAndRemoves)
{
    CDrawCurve* b = AddBox(40000, 10000, 20000, 20000);
    const QPoint inB = At(CPoint(50000, 20000));
    Click(InA());
    Click(inB, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Objects{a, b}));
    EXPECT_EQ(Modes(), (std::vector<int>{3, 3}));
    Click(InA(), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Objects{b});
    EXPECT_EQ(b->m_nSelectionMode, 1);
    // Without Shift a click replaces the selection.
    Click(InA());
    EXPECT_EQ(Selected(), Objects{a});
    EXPECT_EQ(UndoSteps(), steps + 1);  // b's own step only
}

TEST_F(SelectToolTest, AStillClickSwitchesSizeAndRotateHandles)
{
    Click(InA());
    ASSERT_EQ(a->m_nSelectionMode, 1);
    // The object is already selected by now, so this click switches its handles instead of
    // selecting it.
    Click(InA());
    EXPECT_EQ(a->m_nSelectionMode, 2);
    Click(InA());
    EXPECT_EQ(a->m_nSelectionMode, 1);
    // A press that moves is no click.
    Drag(InA(), InA(10, 0));
    EXPECT_EQ(a->m_nSelectionMode, 1);
    // Takes the drag back, so that only the AddBox below counts in the final step total.
    Undo();

    // Several selected objects keep their plain boxes.
    AddBox(40000, 10000, 20000, 20000);
    Click(At(CPoint(50000, 20000)), Qt::ShiftModifier);
    ASSERT_EQ(Modes(), (std::vector<int>{3, 3}));
    Click(InA());
    EXPECT_EQ(Modes(), (std::vector<int>{3, 3}));
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(SelectToolTest, AGroupIsPickedMovedAndSwitchedAsAWhole)
{
    const std::vector<CDrawObject*> members = AddGroup(10000, 40000);
    steps = UndoSteps();
    const QPoint inFirst = At(CPoint(13000, 43000));
    Click(inFirst);
    EXPECT_EQ(Selected().size(), 4u);  // the members and the frame
    EXPECT_EQ(Modes(), (std::vector<int>{1, 1, 1, 1}));

    Click(inFirst);
    EXPECT_EQ(Modes(), (std::vector<int>{2, 2, 2, 2}));
    Click(inFirst);
    EXPECT_EQ(Modes(), (std::vector<int>{1, 1, 1, 1}));

    // The last member is watched while the first is dragged, which shows that the whole group
    // moves: 50 pixels down is 5000.
    const CPoint start = Corner(members[2]);
    Drag(inFirst, inFirst + QPoint(0, 50));
    EXPECT_EQ(Corner(members[2]), CPoint(start.x, start.y + 5000));
    EXPECT_EQ(UndoSteps(), steps + 1);

    // Shift on a member takes the whole group out.
    Click(inFirst + QPoint(0, 50), Qt::ShiftModifier);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectToolTest, AGroupHandleSizesTheWholeGroupInOneStep)
{
    const std::vector<CDrawObject*> members = AddGroup(10000, 40000);
    steps = UndoSteps();
    ScrollBy(0, 200);  // the drag stays inside the window, which would scroll
    Click(At(CPoint(13000, 43000)));
    ASSERT_EQ(Modes(), (std::vector<int>{1, 1, 1, 1}));
    // The group's bottom-right handle, at the corner of all three boxes.
    const QPoint corner = At(CPoint(32000, 46000));
    const CRect first = members[0]->GetBoundRect();
    // 110 pixels widen the group from 22000 to 33000, a factor of 1.5, so the first box grows from
    // 6000 to 9000. 60 pixels double the height from 6000 to 12000. The top-left corner stays
    // fixed.
    Drag(corner, corner + QPoint(110, 60));
    EXPECT_EQ(members[2]->GetBoundRect().BottomRight(), CPoint(43000, 52000));
    EXPECT_EQ(members[0]->GetBoundRect().TopLeft(), first.TopLeft());
    EXPECT_EQ(members[0]->GetBoundRect().Width(), 9000);  // 22 mm became 33 mm
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(members[2]->GetBoundRect().BottomRight(), CPoint(32000, 46000));
    EXPECT_EQ(members[0]->GetBoundRect(), first);
    Redo();
    EXPECT_EQ(members[2]->GetBoundRect().BottomRight(), CPoint(43000, 52000));
}

TEST_F(SelectToolTest, RubberBandSelectsInsideOrWithCtrlTouching)
{
    CDrawCurve* b = AddBox(32000, 10000, 20000, 20000);
    const QPoint from = At(CPoint(5000, 5000));
    // The band ends at 35000: a, from 10000 to 30000, lies inside it, while b, from 32000 to
    // 52000, is only touched.
    const QPoint to = At(CPoint(35000, 35000));
    Drag(from, to);
    EXPECT_EQ(Selected(), Objects{a});
    EXPECT_EQ(a->m_nSelectionMode, 1);

    Click(At(CPoint(70000, 70000)));
    EXPECT_TRUE(Selected().empty());
    Drag(from, to, Qt::ControlModifier);
    EXPECT_EQ(Selected().size(), 2u);
    EXPECT_TRUE(View()->IsInSelection(b));
    EXPECT_EQ(Modes(), (std::vector<int>{3, 3}));
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(SelectToolTest, CtrlReleaseWithSnappingSetsThePivot)
{
    Click(InA());
    struct Case {
        bool snap;
        CPoint at;
        int pivot;
        int newSteps;
    };
    // The rows build on each other, since each starts from the pivot the one before left. The
    // click far from the centre keeps the 0 of the row above it, and the click without snapping
    // keeps the 1.
    const Case cases[] = {
        {true, CPoint(30000, 30000), 3, 1},  // on handle 3
        {true, CPoint(20300, 19700), 0, 1},  // on the body near the centre
        {true, CPoint(12000, 12000), 0, 0},  // on the body far from the centre
        {true, CPoint(10000, 10000), 1, 1},  // on handle 1
        {false, CPoint(30000, 30000), 1, 0}, // without snapping no pivot is chosen
    };
    for (const Case& c : cases) {
        Snap(c.snap);
        const int before = UndoSteps();
        Click(At(c.at), Qt::ControlModifier);
        EXPECT_EQ(a->GetReferencePoint(), c.pivot) << c.at.x << "," << c.at.y;
        EXPECT_EQ(UndoSteps(), before + c.newSteps);
        EXPECT_EQ(Selected(), Objects{a});
    }
    EXPECT_EQ(a->GetPivot(), CPoint(10000, 10000));
    // Takes back the last row that added a step, the one that chose handle 1, so the pivot returns
    // to the centre.
    Undo();
    EXPECT_EQ(a->GetReferencePoint(), 0);
    EXPECT_EQ(a->GetPivot(), CPoint(20000, 20000));
}

TEST_F(SelectToolTest, HandleDragsResizeInOneStepAndShiftRedoesTheDrag)
{
    Click(InA());
    const QPoint corner = At(CPoint(30000, 30000));
    Press(corner);
    Move(corner + QPoint(1, 0));
    Move(corner + QPoint(100, 40));
    EXPECT_EQ(a->GetBoundRect().BottomRight(), CPoint(40000, 34000));

    // Shift pressed during the drag keeps the proportions at once.
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    // No mouse move follows the key, so the key itself has to redo the drag from the last pointer
    // position.
    Settle();
    CRect r = a->GetBoundRect();
    EXPECT_EQ(r.Width(), r.Height());
    // Dragged freely, the box is 30000 by 24000; the square must be larger than that shorter side.
    EXPECT_GT(r.Width(), 24000);
    KeyUp(Qt::Key_Shift);
    Settle();
    EXPECT_EQ(a->GetBoundRect().BottomRight(), CPoint(40000, 34000));

    Release(corner + QPoint(100, 40));
    EXPECT_EQ(a->GetBoundRect(), CRect(10000, 10000, 40000, 34000));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(a->GetBoundRect(), CRect(10000, 10000, 30000, 30000));
    Redo();
    EXPECT_EQ(a->GetBoundRect(), CRect(10000, 10000, 40000, 34000));
}

TEST_F(SelectToolTest, TabWalksTheVisibleObjectsOfThePage)
{
    CDrawCurve* b = AddBox(40000, 10000, 10000, 10000);
    CDrawCurve* c = AddBox(60000, 10000, 10000, 10000);
    const Objects page = PageObjects();
    // The page lists the front object first, so the newest box leads. Tab walks from a towards the
    // start of this list: a, b, c, then a again.
    ASSERT_EQ(page, (Objects{c, b, a}));

    Click(InA());
    Key(Qt::Key_Tab);  // toward the front of the page
    EXPECT_EQ(Selected(), Objects{b});
    Key(Qt::Key_Tab);
    EXPECT_EQ(Selected(), Objects{c});
    Key(Qt::Key_Tab);  // round again
    EXPECT_EQ(Selected(), Objects{a});
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Objects{c});

    // Two selected: nothing happens.
    Click(InA(), Qt::ShiftModifier);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Selected(), (Objects{c, a}));

    // Nothing else in sight: the selection stays.
    Click(At(CPoint(80000, 80000)));
    Click(InA());
    // At 0.1 pixels a micrometre, b's left edge is 20000 away from the point shown at pixel 200,
    // so it lies 2000 pixels to the right of it, outside the view.
    ZoomTo(0.1, CPoint(20000, 20000), QPoint(200, 200));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Selected(), Objects{a});
    EXPECT_EQ(UndoSteps(), steps + 2);
}

TEST_F(SelectToolTest, ArrowsNudgeByPixelsTenPixelsOrGridCells)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool snap;
        CSize moved;
    };
    // An arrow moves by one pixel, 100 micrometres, or by one grid cell of 5000 when snapping;
    // Shift makes either ten times as large.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, false, CSize(100, 0)},
        {Qt::Key_Left, Qt::NoModifier, false, CSize(-100, 0)},
        {Qt::Key_Right, Qt::ShiftModifier, false, CSize(1000, 0)},
        {Qt::Key_Up, Qt::NoModifier, false, CSize(0, -100)},
        {Qt::Key_Right, Qt::NoModifier, true, CSize(5000, 0)},
        {Qt::Key_Down, Qt::ShiftModifier, true, CSize(0, 50000)},
    };
    for (const Case& c : cases) {
        Snap(c.snap);
        Click(InA());
        const CPoint start = Corner(a);
        const int before = UndoSteps();
        Key(c.key, c.mods);
        EXPECT_EQ(Corner(a), CPoint(start.x + c.moved.cx, start.y + c.moved.cy)) << c.key;
        EXPECT_EQ(UndoSteps(), before + 1);
        Undo();
        EXPECT_EQ(Corner(a), start);
    }
}

TEST_F(SelectToolTest, AHeldArrowIsOneUndoStep)
{
    Click(InA());
    const CPoint start = Corner(a);
    KeyDown(Qt::Key_Right);
    // The first press and four repeats move the box 5 x 100 = 500, and the repeats join the step
    // of the first press.
    for (int i = 0; i < 4; ++i) KeyDown(Qt::Key_Right, Qt::NoModifier, true);
    KeyUp(Qt::Key_Right);
    EXPECT_EQ(Corner(a), CPoint(start.x + 500, start.y));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(Corner(a), start);
}

// Keypad 9 nudges handle 2, the top-right corner, outward by one pixel: (30000, 10000) becomes
// (30100, 9900). With Ctrl it goes inward, here twice because of the repeat, to (29900, 10100).
// Handle 4, the opposite corner, stays put. Each held key makes one undo step, whatever its
// repeats.
TEST_F(SelectToolTest, KeypadKeysNudgeOneHandleCtrlTheOtherWay)
{
    Click(InA());
    KeyDown(Qt::Key_9, Qt::KeypadModifier);
    KeyUp(Qt::Key_9, Qt::KeypadModifier);
    EXPECT_EQ(Handle(a, 2), CPoint(30100, 9900));
    EXPECT_EQ(Handle(a, 4), CPoint(10000, 30000));
    KeyDown(Qt::Key_9, Qt::KeypadModifier | Qt::ControlModifier);
    KeyDown(Qt::Key_9, Qt::KeypadModifier | Qt::ControlModifier, true);
    KeyUp(Qt::Key_9, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(Handle(a, 2), CPoint(29900, 10100));
    EXPECT_EQ(Handle(a, 4), CPoint(10000, 30000));
    EXPECT_EQ(UndoSteps(), steps + 2);
    Undo();
    EXPECT_EQ(Handle(a, 2), CPoint(30100, 9900));

    // With rotate handles showing, the handle keys do nothing, and leave
    // no undo step behind.
    Click(InA());
    ASSERT_EQ(a->m_nSelectionMode, 2);
    const int before = UndoSteps();
    Key(Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(Handle(a, 4), CPoint(10000, 30000));
    EXPECT_EQ(UndoSteps(), before);
}

TEST_F(SelectToolTest, DelRemovesTheSelectionAsOneStep)
{
    CDrawCurve* b = AddBox(40000, 10000, 20000, 20000);
    steps = UndoSteps();
    Click(InA());
    Click(At(CPoint(50000, 20000)), Qt::ShiftModifier);
    // The menu's Delete is not carried out yet: its key goes to the tool.
    Frame()->OnIdle();
    Key(Qt::Key_Delete);
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    // Undo must also restore the order on the page, with b in front of a.
    EXPECT_EQ(PageObjects(), (Objects{b, a}));
    Redo();
    EXPECT_TRUE(PageObjects().empty());
}

TEST_F(SelectToolTest, DoubleClickOnACurveHandsOverToTheAnchorTool)
{
    Click(InA());
    DoubleClick(InA());
    EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
    EXPECT_EQ(Selected(), Objects{a});
    UseTool(ID_TOOL_SELECT);
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
    EXPECT_EQ(a->m_nSelectionMode, 1);

    // A double-click on empty sheet stays with the select tool.
    DoubleClick(At(CPoint(70000, 70000)));
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
    EXPECT_TRUE(Selected().empty());
}

// A double-click on a text goes into editing its characters with the text tool.
TEST_F(SelectToolTest, DoubleClickOnATextHandsItToTheTextTool)
{
    CBoldTTFont* font = Doc()->GetFont("DejaVu Sans", kFontTrueType);
    ASSERT_NE(font, nullptr);
    // Built without the text tool, so that only the double-click below can start the typing. The
    // text gets its document, its content and its layout before it goes on the page and its bounds
    // are used for aiming.
    auto* text = new CDrawText(nullptr, 0, CRect(40000, 40000, 90000, 60000), font, 0);
    text->m_pDocument = Doc();
    text->SetTextParts("Text", nullptr, nullptr);
    text->Layout(0);
    Doc()->m_pCurPage->AddObject(text, FALSE);
    Doc()->EndModify(nullptr);
    ASSERT_TRUE(ToolButton(ID_TOOL_TEXT)->isEnabled());

    const CRect bounds = text->GetBoundRect();
    const QPoint inText = At(bounds.CenterPoint());
    Click(inText);
    ASSERT_EQ(Selected(), Objects{text});
    DoubleClick(inText);
    EXPECT_EQ(GetCurrentToolKind(), kToolText);
    EXPECT_EQ(Selected(), Objects{text});
    EXPECT_EQ(text->GetEditMode(), 1);
    EXPECT_TRUE(ToolButton(ID_TOOL_TEXT)->isChecked());
}

TEST_F(SelectToolTest, RightButtonPicksWhatIsUnderItWhenNothingIsSelected)
{
    CDrawCurve* b = AddBox(40000, 10000, 20000, 20000);
    // Nothing is selected yet, so this press picks a; the later press on b finds a selection and
    // leaves it alone.
    RightPress(InA());
    EXPECT_EQ(Selected(), Objects{a});
    // With a selection it stays as it is.
    RightPress(At(CPoint(50000, 20000)));
    EXPECT_EQ(Selected(), Objects{a});
    (void)b;
}

TEST_F(SelectToolTest, CursorsSayWhatAPressWouldDo)
{
    CDrawCurve* b = AddBox(40000, 10000, 20000, 20000);
    Click(InA());
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers mods;
        int cursor;
    };
    // Since a is selected and b is not, a offers moving or, with Shift, removal, and b offers
    // selecting or adding. The last two points are a's bottom-right corner and the middle of its
    // right side.
    const Case cases[] = {
        {InA(), Qt::NoModifier, IDC_SIZEALL},
        {InA(), Qt::ShiftModifier, IDC_SELECT_REMOVE},
        {At(CPoint(50000, 20000)), Qt::NoModifier, IDC_SELECT},
        {At(CPoint(50000, 20000)), Qt::ShiftModifier, IDC_SELECT_ADD},
        {At(CPoint(80000, 80000)), Qt::NoModifier, IDC_ARROW},
        {At(CPoint(30000, 30000)), Qt::NoModifier, IDC_SIZENWSE},
        {At(CPoint(30000, 20000)), Qt::NoModifier, IDC_SIZEWE},
    };
    for (const Case& c : cases) {
        Hover(c.at, c.mods);
        EXPECT_EQ(Widget()->GetCursorId(), c.cursor) << c.at.x() << "," << c.at.y();
    }
    // The program's own pictures show.
    Hover(At(CPoint(50000, 20000)));
    EXPECT_EQ(Widget()->viewport()->cursor().shape(), Qt::BitmapCursor);
    (void)b;
}

TEST_F(SelectToolTest, HandleCursorsFollowRotationMirrorAndFlip)
{
    // Sizing cursors: 0 west-east, 1 northeast-southwest, 2 north-south,
    // 3 northwest-southeast.
    const int kSizing[4] = {IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE};
    CDrawRect* r = new CDrawRect(CRect(40000, 40000, 60000, 60000), 0);
    r->Update(0);
    CDrawObjectList list;
    list.AddTail(r);
    Doc()->AttachObjects(&list);
    Doc()->EndModify(r);
    Click(At(CPoint(50000, 50000)));
    ASSERT_EQ(Selected(), Objects{r});

    // 21 and 22 lie on either side of the angle at which the cursors step on by 45 degrees, and
    // -30 covers negative angles.
    for (int rotation : {0, 21, 22, -30}) {
        for (bool mirrored : {false, true}) {
            for (bool flipped : {false, true}) {
                for (int mode : {1, 2}) {
                    // The object carries its state from round to round, and both changes are
                    // toggles, so each is applied only when the object differs from what this
                    // round needs.
                    if ((r->m_bMirrored != FALSE) != mirrored) r->Mirror(0, nullptr);
                    if ((r->m_dScaleY < 0) != flipped) {
                        r->m_dScaleY = -r->m_dScaleY;
                        r->Update(0);
                    }
                    const CPoint centre = r->m_ptHandles[0];
                    r->SetRotation(rotation, &centre);
                    ASSERT_EQ(r->m_nRotation, rotation);
                    r->SetSelectionMode(mode, 0);
                    // A sizing cursor looks the same after half a turn, so -30 counts as 150.
                    // Adding 23 rounds to the nearest 45: 21 gives 44 / 45 = 0, 22 gives 45 / 45 =
                    // 1 and 150 gives 173 / 45 = 3.
                    const int angle = rotation < 0 ? rotation + 180 : rotation;
                    const int base = (angle + 23) / 45;
                    for (int h = 1; h <= 8; ++h) {
                        int expected;
                        if (mode == 2 && h <= 4) {
                            expected = IDC_ROTATE;
                        } else if (h <= 4) {
                            // Mirroring and flipping each swap the two diagonals, so together they
                            // cancel out. Without either, corners 1 and 3 add 3,
                            // northwest-southeast, and corners 2 and 4 add 1; with just one of
                            // them the pairs change places.
                            const bool f = flipped != mirrored;
                            expected = kSizing[(base + ((f ? 1 : 0) == h % 2 ? 1 : 3)) % 4];
                        } else {
                            // Side handles 5 and 7 start from north-south, 6 and 8 from west-east.
                            // In mode 2 handle 5 is the slant handle, and counting it as 6 gives
                            // the sideways cursor.
                            const int hh = mode == 2 ? 6 : h;  // the slant handle moves sideways
                            expected = kSizing[(base + (hh % 2 != 0 ? 2 : 0)) % 4];
                        }
                        CPoint p;
                        if (!r->GetHandlePoint(p, h)) {
                            // Rotate handles are the corners and the slant handle only.
                            EXPECT_TRUE(mode == 2 && h >= 6);
                            continue;
                        }
                        Hover(At(p));
                        EXPECT_EQ(Widget()->GetCursorId(), expected)
                            << "rotation " << rotation << " mirrored " << mirrored << " flipped " << flipped
                            << " mode " << mode << " handle " << h;
                    }
                }
            }
        }
    }
}
