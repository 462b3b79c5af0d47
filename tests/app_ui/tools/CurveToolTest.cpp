/*
 * Drives the polyline and curve tools with simulated clicks, hovers and keys and checks what they
 * leave on the page, in the selection and in the undo count. A test picks a tool, fixes nodes by
 * clicking, then ends the drawing by Esc, a double click, closing, the context menu or a change of
 * tool. While drawing goes on, the curve is already on the page and carries one extra node, the
 * moving end that follows the pointer. Ending drops that end and records the fixed nodes as one
 * undo step; a lone start leaves neither object nor step.
 */
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include "app/tools/CurveTool.h"
#include "app/ui/frame/MenuBuilder.h"
#include "tests/app_ui/GestureFixture.h"
#include "tests/drawing/CurveTestSupport.h"

namespace {

using Objects = std::vector<CDrawObject*>;

// The polyline and curve tools draw node by node; a pixel is 100
// micrometres, the start of a curve lies at (20, 20) mm.
class CurveToolTest : public GestureFixture {
protected:
    const CPoint start{20000, 20000};
    // Offsets are in pixels from the start, so S(100, 0) lies at (30000, 20000) in document units.
    QPoint S(int dx = 0, int dy = 0) { return At(start, dx, dy); }

    // Takes the first object on the page, so it finds the drawn curve as long as nothing lies
    // before it. It yields null on an empty page or for another kind of object, hence the null
    // check before the result is used.
    CDrawCurve* Drawn()
    {
        const Objects page = PageObjects();
        return page.empty() ? nullptr : dynamic_cast<CDrawCurve*>(page.front());
    }
    // Counts the first contour alone, and during drawing the moving end is included: two clicks
    // give 3, and Esc brings that down to 2.
    int Nodes(CDrawCurve* curve) { return curve->m_outline.GetAt(0)->GetSize(); }
    const CBezierSegment& NodeAt(CDrawCurve* curve, int i) { return curve->m_outline.GetAt(0)->GetAt(i); }
    // Anchors are stored in the curve's local coordinates; converting them lets tests compare with
    // the document points they clicked.
    CPoint NodePoint(CDrawCurve* curve, int i) { return curve->LocalToDoc(NodeAt(curve, i).Anchor()); }
};

}  // namespace

TEST_F(CurveToolTest, AClickNearTheStartClosesTheCurve)
{
    struct Case {
        QPoint offset;
        bool closes;
    };
    // The window around the start is not symmetric: offsets of -10 and 6 pixels still close, while
    // 7 and -11 along x do not. The rows sit on both sides of these limits, so a shift by one
    // pixel shows up.
    const Case cases[] = {
        {QPoint(-9, -9), true},
        {QPoint(-10, 6), true},
        {QPoint(6, -10), true},
        {QPoint(7, 0), false},
        {QPoint(-11, 0), false},
    };
    for (const Case& c : cases) {
        Undo();  // the curve of the row before
        ASSERT_TRUE(PageObjects().empty());
        UseTool(ID_TOOL_POLYLINE);
        // Taken after the Undo above, so each row measures its own curve and not the one before.
        const int steps = UndoSteps();
        MoveAndClick(S());
        MoveAndClick(S(100, 0));
        MoveAndClick(S(100, 100));
        MoveAndClick(S(c.offset.x(), c.offset.y()));
        CDrawCurve* curve = Drawn();
        ASSERT_NE(curve, nullptr);
        if (c.closes) {
            // The closing click adds no node of its own: three anchors remain, and the leading C
            // marks a closed outline where O marks an open one.
            EXPECT_EQ(Describe(*curve), "C[20000,20000 30000,20000 30000,30000]") << c.offset.x();
            EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
        } else {
            // A fourth node and the moving end.
            EXPECT_EQ(Nodes(curve), 5) << c.offset.x();
            EXPECT_EQ(curve->GetEditMode(), kCurveEditDrawing);
            EXPECT_EQ(UndoSteps(), steps);
            // An unclosed curve is still being drawn, so Esc has to end it before both branches
            // can meet at the same count of one new step.
            Key(Qt::Key_Escape);
            EXPECT_EQ(Nodes(curve), 4);
        }
        EXPECT_EQ(UndoSteps(), steps + 1);
    }
}

TEST_F(CurveToolTest, ShiftTurnsNewNodesBetweenSmoothAndCorner)
{
    struct Case {
        UINT tool;
        bool shift;
        int kind;
        int cursor;
    };
    const Case cases[] = {
        {ID_TOOL_POLYLINE, false, 0, IDC_CURVE_CORNER},
        {ID_TOOL_POLYLINE, true, 1, IDC_CURVE_SMOOTH},
        {ID_TOOL_CURVE, false, 1, IDC_CURVE_SMOOTH},
        {ID_TOOL_CURVE, true, 0, IDC_CURVE_CORNER},
    };
    for (const Case& c : cases) {
        // Removes the curve of the row before, so that Drawn() finds the new one.
        Undo();
        UseTool(c.tool);
        MoveAndClick(S());
        const Qt::KeyboardModifiers mods = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        // The key goes down before the hover because the cursor must already show the kind of node
        // the next click will fix.
        if (c.shift) KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
        Hover(S(100, 0), mods);
        EXPECT_EQ(Widget()->GetCursorId(), c.cursor);
        MoveAndClick(S(100, 0), mods);
        if (c.shift) KeyUp(Qt::Key_Shift);
        // This click comes without Shift and fixes a third node, which shows that node 1 keeps the
        // kind it had when it was placed.
        MoveAndClick(S(100, 100));
        Key(Qt::Key_Escape);
        CDrawCurve* curve = Drawn();
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(Nodes(curve), 3);
        EXPECT_EQ(NodeAt(curve, 1).kind, c.kind) << c.tool << " shift " << c.shift;
    }
    // The own pictures of the two cursors.
    UseTool(ID_TOOL_CURVE);
    Hover(S(300, 300));
    EXPECT_EQ(Widget()->viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(CurveToolTest, EscKeepsTheFixedNodesAsOneStepAndHandsOverToTheAnchorTool)
{
    UseTool(ID_TOOL_POLYLINE);
    const int steps = UndoSteps();
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    MoveAndClick(S(100, 100));
    // Leaves the moving end at (35000, 32000), a point that must not turn up in the finished
    // outline.
    Hover(S(150, 120));
    Key(Qt::Key_Escape);
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Describe(*curve), "O[20000,20000 30000,20000 30000,30000]");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
    EXPECT_EQ(Selected(), Objects{curve});
    // The anchor tool shows the new curve's nodes at once.
    EXPECT_EQ(curve->GetEditMode(), kCurveEditNodes);
    EXPECT_FALSE(Widget()->HasCapture());
    // Only new rectangles get the small offset-outline values.
    EXPECT_EQ(curve->m_nOffsetParam1, 100);
    EXPECT_EQ(curve->m_nOffsetParam2, 100);

    Undo();
    EXPECT_TRUE(PageObjects().empty());
    Redo();
    // Compares pointers: Redo has to bring back the same object, not an equal copy, and the check
    // after it reads through the old pointer.
    ASSERT_EQ(PageObjects(), Objects{curve});
    EXPECT_EQ(Describe(*curve), "O[20000,20000 30000,20000 30000,30000]");
}

TEST_F(CurveToolTest, ADoubleClickFinishesTheCurve)
{
    UseTool(ID_TOOL_CURVE);
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    Hover(S(100, 100));
    // The double click both fixes the third node and ends the drawing. A count of 3 shows that
    // neither its second press nor the moving end leaves an extra node at the same place.
    DoubleClick(S(100, 100));
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Nodes(curve), 3);
    EXPECT_EQ(NodePoint(curve, 2), CPoint(30000, 30000));
    EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
}

TEST_F(CurveToolTest, BackspaceToEmptyDeletesTheCurveWithoutAStep)
{
    UseTool(ID_TOOL_POLYLINE);
    const int steps = UndoSteps();
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    Hover(S(100, 100));
    // Two nodes are fixed here, with the moving end as a third. The first Backspace takes the node
    // at (30000, 20000), the second takes the start, and with it the curve leaves the page.
    Key(Qt::Key_Backspace);
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Nodes(curve), 2);  // the start and the moving end
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(UndoSteps(), steps);
    // Unlike a finished curve, an emptied one does not hand over to the anchor tool, so the next
    // click can start afresh.
    EXPECT_EQ(GetCurrentToolKind(), kToolPolyline);
    EXPECT_FALSE(Widget()->HasCapture());

    // Ready for a new curve.
    MoveAndClick(S(0, 100));
    MoveAndClick(S(100, 100));
    Key(Qt::Key_Escape);
    curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Describe(*curve), "O[20000,30000 30000,30000]");
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(CurveToolTest, EscAfterOneClickLeavesNothing)
{
    UseTool(ID_TOOL_POLYLINE);
    const int steps = UndoSteps();
    MoveAndClick(S());
    Hover(S(50, 0));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(GetCurrentToolKind(), kToolPolyline);
}

TEST_F(CurveToolTest, NodesSnapToTheGridUnlessCtrlIsHeld)
{
    Snap(true);
    UseTool(ID_TOOL_POLYLINE);
    // With the grid on, (20300, 19800) goes to (20000, 20000) and (39800, 20100) to (40000,
    // 20000); the Ctrl click keeps its exact (41200, 31300).
    MoveAndClick(At(CPoint(20300, 19800)));
    MoveAndClick(At(CPoint(39800, 20100)));
    MoveAndClick(At(CPoint(41200, 31300)), Qt::ControlModifier);
    Key(Qt::Key_Escape);
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Describe(*curve), "O[20000,20000 40000,20000 41200,31300]");
}

TEST_F(CurveToolTest, NodesSnapToTheCurvesOwnAnchors)
{
    UseTool(ID_TOOL_POLYLINE);
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    MoveAndClick(S(100, 100));
    // Two pixels off the second node.
    MoveAndClick(S(102, 2));
    // With Ctrl the point stays where it is.
    MoveAndClick(S(152, 2), Qt::ControlModifier);
    // Only two pixels from the node just fixed, closer than the click that snapped above, so it is
    // Ctrl that keeps this one at (35000, 20200).
    MoveAndClick(S(150, 2), Qt::ControlModifier);
    // Three pixels below the first segment: onto it.
    MoveAndClick(S(50, 3));
    Key(Qt::Key_Escape);
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(Nodes(curve), 7);
    EXPECT_EQ(NodePoint(curve, 3), CPoint(30000, 20000));
    EXPECT_EQ(NodePoint(curve, 4), CPoint(35200, 20200));
    EXPECT_EQ(NodePoint(curve, 5), CPoint(35000, 20200));
    EXPECT_EQ(NodePoint(curve, 6), CPoint(25000, 20000));
}

TEST_F(CurveToolTest, AnotherToolKeepsWhatWasFixedAsOneStep)
{
    UseTool(ID_TOOL_POLYLINE);
    const int steps = UndoSteps();
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    Hover(S(300, 200));
    // Changing the tool in mid-drawing has to finish the curve: it keeps the two clicked nodes,
    // lets go of the pointer and, unlike Esc, leaves the curve out of node editing.
    UseTool(ID_TOOL_RECT);
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    // The moving end does not stay behind to be cut.
    EXPECT_EQ(Describe(*curve), "O[20000,20000 30000,20000]");
    EXPECT_EQ(curve->GetEditMode(), kCurveEditNone);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(GetCurrentToolKind(), kToolRect);
    EXPECT_FALSE(Widget()->HasCapture());
    Undo();
    EXPECT_TRUE(PageObjects().empty());

    // A curve of one click leaves nothing.
    UseTool(ID_TOOL_POLYLINE);
    MoveAndClick(S());
    Hover(S(50, 50));
    UseTool(ID_TOOL_SELECT);
    EXPECT_TRUE(PageObjects().empty());
    // The Undo above brought the count back to its value at the top of the test, so equality here
    // means the one-click curve added no step.
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(CurveToolTest, TheDrawingMenuGoesBackClosesAndExits)
{
    UINT choose = 0;
    std::map<UINT, bool> shown;
    // Stands in for running the popup: it records each command with its enabled state and returns
    // the action whose id equals choose, or null if there is none. Since choose is captured by
    // reference, setting it before a right click decides the answer.
    session.m_execPopup = [&](QMenu* menu, const QPoint&) -> QAction* {
        shown.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            const UINT id = ActionCommandId(action);
            // Entries without a command id are left out, so the map can be compared exactly with
            // the expected commands.
            if (id == 0) continue;
            shown[id] = action->isEnabled();
            if (id == choose) chosen = action;
        }
        return chosen;
    };
    auto rightClick = [&](const QPoint& at) {
        QWidget* viewport = Widget()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        Settle();
    };

    UseTool(ID_TOOL_POLYLINE);
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    MoveAndClick(S(100, 100));
    MoveAndClick(S(0, 100));
    Hover(S(50, 150));
    choose = 33040;  // Back: the last fixed node goes
    rightClick(S(50, 150));
    EXPECT_EQ(shown, (std::map<UINT, bool>{{33040, true}, {33041, true}, {33042, true}}));
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    // Four fixed nodes and the moving end made 5; Back takes one fixed node and the drawing goes
    // on with 3 and the moving end.
    EXPECT_EQ(Nodes(curve), 4);

    choose = 33041;  // Close
    rightClick(S(50, 150));
    EXPECT_EQ(Describe(*curve), "C[20000,20000 30000,20000 30000,30000]");
    EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
}

TEST_F(CurveToolTest, ClosingOntoTheStartAloneLeavesNothing)
{
    // The second click lands in the start's window before any node is
    // fixed: a closed curve of one node would be an empty step to undo.
    UseTool(ID_TOOL_POLYLINE);
    const int steps = UndoSteps();
    MoveAndClick(S());
    // An offset of -4 pixels both ways lies well inside the closing window, so this click counts
    // as closing and not as a second node.
    MoveAndClick(S(-4, -4));
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(GetCurrentToolKind(), kToolPolyline);
    EXPECT_FALSE(Widget()->HasCapture());
}

TEST_F(CurveToolTest, TheNextMoveTakesALostPointerBack)
{
    UseTool(ID_TOOL_POLYLINE);
    MoveAndClick(S());
    ASSERT_TRUE(Widget()->HasCapture());
    Widget()->ReleaseCapture();  // another window took the pointer
    // The hover must do both: take the capture again and carry the moving end on, 30 and 10 pixels
    // from the start, to (23000, 21000).
    Hover(S(30, 10));
    EXPECT_TRUE(Widget()->HasCapture());
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(NodePoint(curve, 1), CPoint(23000, 21000));
}

TEST_F(CurveToolTest, ACurveThatLeftThePageWhileDrawnIsLetGo)
{
    // Gives Undo a step to take back while the curve, which has none of its own yet, is still
    // being drawn.
    CDrawCurve* box = AddBox(60000, 60000, 10000, 10000);
    UseTool(ID_TOOL_POLYLINE);
    MoveAndClick(S());
    MoveAndClick(S(100, 0));
    Hover(S(100, 100));
    // Undo takes the page back to before the box: the curve goes with it.
    Undo();
    EXPECT_TRUE(PageObjects().empty());
    // The first move after the Undo is where the tool must notice that its curve has left the
    // page, and give up the capture instead of drawing on.
    Hover(S(120, 100));
    EXPECT_FALSE(Widget()->HasCapture());

    // The next click starts a new curve.
    const int steps = UndoSteps();
    MoveAndClick(S(0, 100));
    MoveAndClick(S(100, 100));
    Key(Qt::Key_Escape);
    CDrawCurve* curve = Drawn();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(PageObjects(), Objects{curve});
    EXPECT_EQ(Describe(*curve), "O[20000,30000 30000,30000]");
    EXPECT_EQ(UndoSteps(), steps + 1);
    Redo();  // nothing to redo after a new step
    EXPECT_EQ(PageObjects(), Objects{curve});
    (void)box;
}
