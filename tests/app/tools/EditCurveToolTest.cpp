/*
 * Drives the node editing tool through whole mouse and key gestures on curves in a view with a
 * real undo list. The fixture turns document points into device points, keeps message flags and
 * held keys in agreement, and offers helpers for a press, a drag or a key stroke. A test normally
 * selects a curve, activates the tool so that the curve enters node editing, performs the gesture,
 * and then compares node positions, node selection and the number of undo steps. Positions pass
 * through whole device pixels, so many comparisons allow an error of a pixel.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/CurveViewFixture.h"
#include "app/tools/EditCurveTool.h"
#include "app/view/ViewHost.h"
#include "app/tools/TextTool.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"

namespace {

// Shares one tool with the other tests through the global tool list, so its static state has to be
// put back before use.
class EditCurveToolTest : public CurveViewFixture {
protected:
    EditCurveToolTest()
    {
        AssignToolCommands();
        tool = static_cast<CEditCurveTool*>(FindTool(kToolEditCurve));
        // The flag is static and outlives the view and the document. A value left by an earlier
        // test would make the first arrow key here look like the continuation of a held one.
        CEditCurveTool::s_bNudging = 0;
    }

    // The device point (client plus scroll) over a document point.
    CPoint At(int x, int y) const { return view->DocToClient(x, y); }
    // Document units of one device pixel along x.
    int Pixel() const { return view->ClientToDocSize(1, 1).cx; }

    // Mouse messages with Shift or Ctrl in their flags and held on the
    // keyboard, as the window sends them.
    void Hold(UINT flags)
    {
        // The keys are replaced rather than added to, so a modifier of an earlier message cannot
        // leak into this one.
        host.keysDown.clear();
        if (flags & MK_SHIFT) host.keysDown.insert(VK_SHIFT);
        if (flags & MK_CONTROL) host.keysDown.insert(VK_CONTROL);
    }
    void Press(int x, int y, UINT flags = 0)
    {
        Hold(flags);
        tool->OnLButtonDown(view.get(), flags, At(x, y));
    }
    void MoveTo(int x, int y, UINT flags = 0)
    {
        Hold(flags);
        // The left button flag makes the move part of a drag; a move without it would be mere
        // hovering.
        tool->OnMouseMove(view.get(), flags | MK_LBUTTON, At(x, y));
    }
    void Release(int x, int y, UINT flags = 0)
    {
        Hold(flags);
        tool->OnLButtonUp(view.get(), flags, At(x, y));
        host.keysDown.clear();
    }

    // A straight open curve put into node editing through the tool.
    CDrawCurve* EditedLine(int x0, int y0, int x1, int y1)
    {
        // The curve must be selected before the tool is activated, because activation is what puts
        // selected curves into node editing.
        CDrawCurve* curve = AddCurve({Path({Node(x0, y0), Node(x1, y1)}, false)});
        view->SelectObject(curve, FALSE);
        tool->Activate(view.get(), TRUE);
        return curve;
    }

    // The node part a curve's node selection marks, 0 for none.
    static int StateOf(CDrawCurve* curve, int node)
    {
        // Only the node number is filled in; the other fields keep their defaults, which address
        // the first subpath. A result of 1 means that the anchor is selected.
        tagNodeHit hit;
        hit.nNode = node;
        return curve->GetNodeSelection(hit);
    }
    static CPoint NodeAt(CDrawCurve* curve, int node)
    {
        // Nodes are stored in the curve's local coordinates, so they are converted before being
        // compared with sheet positions.
        return curve->LocalToDoc(curve->m_outline.GetAt(0)->GetAt(node).Anchor());
    }
    void Key(UINT key, bool shift = false)
    {
        host.keysDown.clear();
        if (shift) host.keysDown.insert(VK_SHIFT);
        tool->OnKeyDown(view.get(), key, 1, 0);
        // The release of the key ends a nudge and its undo step. Tests of a held key call
        // OnKeyDown themselves instead.
        tool->OnKeyUp(view.get(), key, 1, 0);
        host.keysDown.clear();
    }
    // Press, a first small move, a move half way, the move to the target
    // and the release, all with the same keys.
    void DragTo(const CPoint& from, const CPoint& to, UINT flags = 0)
    {
        // The press goes without the modifiers, since Shift on a press would change the node
        // selection instead of starting a drag.
        Press(from.x, from.y);
        // The first move only opens the undo step, so two pixels are spent on it before the moves
        // that count.
        MoveTo(from.x + 2 * Pixel(), from.y, flags);
        MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2, flags);
        MoveTo(to.x, to.y, flags);
        Release(to.x, to.y, flags);
    }

    CEditCurveTool* tool = nullptr;
};

TEST_F(EditCurveToolTest, ActivationPutsSelectedCurvesIntoNodeEditingAndDropsOtherObjects)
{
    CDrawCurve* curve = AddCurve({Path({Node(0, 0), Node(10000, 0)}, false)});
    CDrawObject* rect = Add(new CDrawRect(CRect(20000, 20000, 30000, 30000), 0));
    view->SelectObject(curve, FALSE);
    view->SelectObject(rect, FALSE);
    tool->Activate(view.get(), TRUE);
    EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
    // The rectangle cannot be edited by nodes, so activation takes it out of the selection and
    // keeps the curve.
    EXPECT_EQ(view->GetSelectedObjects(), std::vector<CDrawObject*>{curve});
    EXPECT_EQ(curve->GetEditMode(), kCurveEditNodes);
    EXPECT_EQ(tool->m_editedObjects, std::vector<CDrawObject*>{curve});
}

TEST_F(EditCurveToolTest, DraggingAnAnchorMovesItFromTheSecondMoveOnAndUndoPutsItBack)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    const std::size_t before = doc.m_undoList.size();
    Press(10000, 10000);
    EXPECT_EQ(tool->m_nMode, CEditCurveTool::kModeDrag);
    // Part 1 of a hit is the anchor itself; part 3, further below, is the outgoing handle and part
    // 4 a segment.
    EXPECT_EQ(CEditCurveTool::s_picked.nPart, 1);
    // The first move opens the step only; no distance is lost after it.
    MoveTo(11000, 10000);
    // The first 13 characters cover the first anchor, which must still be at its old place after
    // the first move.
    EXPECT_EQ(Describe(*curve).substr(0, 13), "O[10000,10000");
    MoveTo(15000, 12000);
    Release(15000, 12000);
    const CBezierSegment& node = curve->m_outline.GetAt(0)->GetAt(0);
    // The target is rounded to a device pixel on its way to the tool, so the node may be off by up
    // to one pixel in document units.
    EXPECT_NEAR(node.x, 15000, Pixel());
    EXPECT_NEAR(node.y, 12000, Pixel());
    // However many moves a drag has, it adds one undo step.
    EXPECT_EQ(doc.m_undoList.size(), before + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Describe(*curve), "O[10000,10000 40000,10000]");
}

TEST_F(EditCurveToolTest, PressOnASelectedAnchorDragsTheSelectedNodesOfEveryCurve)
{
    CDrawCurve* a = AddCurve({Path({WithState(Node(10000, 10000), 1), Node(40000, 10000)}, false)});
    CDrawCurve* b = AddCurve({Path({WithState(Node(10000, 50000), 1), Node(40000, 50000)}, false)});
    view->SelectObject(a, FALSE);
    view->SelectObject(b, FALSE);
    tool->Activate(view.get(), TRUE);
    // Node selections are cleared by the hand-over; pick them again.
    for (CDrawCurve* c : {a, b}) {
        // The node number is left at its default, so this selects the anchor of node 0 on each of
        // the two curves.
        tagNodeHit hit;
        hit.nPart = 1;
        c->SetNodeSelection(hit);
    }
    Press(10000, 10000);
    MoveTo(10500, 10000);
    MoveTo(12000, 10000);
    Release(12000, 10000);
    // From the press to the release: the first move is not lost.
    const int dx = a->m_outline.GetAt(0)->GetAt(0).x - 10000;
    EXPECT_NEAR(dx, 2000, Pixel());
    // The other curve must move by exactly the same distance, rounding included, or nodes moved
    // together would drift apart.
    EXPECT_EQ(b->m_outline.GetAt(0)->GetAt(0).x - 10000, dx);
    // The far anchor was not selected and stays.
    EXPECT_EQ(a->m_outline.GetAt(0)->GetAt(1).x, 40000);
}

TEST_F(EditCurveToolTest, ShiftKeepsADraggedAnchorOnOneAxis)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 40000);
    Press(10000, 10000);
    MoveTo(10300, 10100, MK_SHIFT);
    // From the press the pointer has gone 6000 across and 2000 down. The larger distance picks the
    // axis, so x follows and y stays exactly 10000.
    MoveTo(16000, 12000, MK_SHIFT);
    Release(16000, 12000, MK_SHIFT);
    const CBezierSegment& node = curve->m_outline.GetAt(0)->GetAt(0);
    EXPECT_NEAR(node.x, 16000, Pixel());
    EXPECT_EQ(node.y, 10000);
}

TEST_F(EditCurveToolTest, HeldRightArrowIsOneUndoStepAndShiftStepsTenPixels)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    Press(10000, 10000);
    Release(10000, 10000);
    // Taken after the click, so that only what the keys add is counted.
    const std::size_t before = doc.m_undoList.size();
    // An arrow key moves by one device pixel in document units, and by at least 1 so that it still
    // has an effect at high zoom.
    const int step = std::max(view->ClientToDocSize(1, 1).cx, 1);
    // Three key downs without a key up are what a held key sends. They join into one step of undo
    // and move the node by three pixels.
    for (int i = 0; i < 3; ++i) tool->OnKeyDown(view.get(), VK_RIGHT, 1, 0);
    tool->OnKeyUp(view.get(), VK_RIGHT, 1, 0);
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(0).x, 10000 + 3 * step);
    EXPECT_EQ(doc.m_undoList.size(), before + 1);

    host.keysDown.insert(VK_SHIFT);
    tool->OnKeyDown(view.get(), VK_DOWN, 1, 0);
    tool->OnKeyUp(view.get(), VK_DOWN, 1, 0);
    // Ten pixels are converted as a whole instead of multiplying the size of one, because rounding
    // one pixel first could give another distance.
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(0).y, 10000 + std::max(view->ClientToDocSize(10, 10).cy, 1));
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(1).x, 40000);
}

TEST_F(EditCurveToolTest, ClickOnASegmentThenDoubleClickInsertsOneNodeInOneStep)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    // The press and release come before the double click, as a window sends them. They mark the
    // segment, which the double click then splits.
    Press(25000, 10000);
    Release(25000, 10000);
    EXPECT_EQ(curve->m_nodeHit.nPart, 4);
    const std::size_t before = doc.m_undoList.size();
    tool->OnLButtonDblClk(view.get(), 0, At(25000, 10000));
    // Two nodes become three. The marking adds nothing to the undo list, so one undo restores the
    // plain line.
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetSize(), 3);
    EXPECT_EQ(doc.m_undoList.size(), before + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Describe(*curve), "O[10000,10000 40000,10000]");
}

TEST_F(EditCurveToolTest, DoubleClickOnAnotherKindOfObjectHandsOverToTheSelectTool)
{
    EditedLine(10000, 10000, 40000, 10000);
    Add(new CDrawRect(CRect(50000, 50000, 70000, 70000), 0))->Update(0);
    // The point lies on the left edge of the rectangle, away from the edited line.
    tool->OnLButtonDblClk(view.get(), 0, At(50000, 60000));
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
}

TEST_F(EditCurveToolTest, ShiftKeepsADraggedHandleOnOneOfEightDirections)
{
    struct Case {
        const char* name;
        double degrees;
        bool diagonal;
    };
    // The eight directions are 45 degrees apart, so the limits between them lie at 22.5 and 67.5.
    // Hence 20 goes to 0, 30 goes to 45 and 80 goes to 90.
    const Case cases[] = {{"20 degrees", 20.0, false}, {"30 degrees", 30.0, true}, {"80 degrees", 80.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint anchor(30000, 30000);
        CDrawCurve* curve =
            AddCurve({Path({Node(anchor.x, anchor.y, 0, 0, 5000, 0), Node(60000, 60000)}, false)});
        view->DeselectObject(nullptr, FALSE);
        view->SelectObject(curve, FALSE);
        // Making another tool current first turns the next call into a real switch, which takes
        // the new curve into node editing.
        SetCurrentToolKind(kToolSelect);
        tool->Activate(view.get(), TRUE);
        // The anchor first, so that its handles show.
        Press(anchor.x, anchor.y);
        Release(anchor.x, anchor.y);
        const int length = 10000;
        const double angle = c.degrees * 3.14159265358979 / 180.0;
        // The pointer ends 10000 units from the anchor. At 20 degrees that is about 9396 across
        // and 3420 down.
        const CPoint to(anchor.x + static_cast<int>(length * std::cos(angle)),
                        anchor.y + static_cast<int>(length * std::sin(angle)));
        DragTo(CPoint(anchor.x + 5000, anchor.y), to, MK_SHIFT);
        EXPECT_EQ(CEditCurveTool::s_picked.nPart, 3);
        const CBezierSegment& node = curve->m_outline.GetAt(0)->GetAt(0);
        // Dragging a handle must not carry its anchor along.
        EXPECT_EQ(NodeAt(curve, 0), anchor);
        if (c.diagonal) {
            EXPECT_EQ(node.outDx, node.outDy);
            // On the diagonal a length of 10000 splits into two equal parts of about 7072. Two
            // pixels of tolerance cover the rounding of the press and of the release.
            EXPECT_NEAR(node.outDx, length / 1.414, 2 * Pixel());
        } else if (c.degrees < 45) {
            EXPECT_EQ(node.outDy, 0);
            EXPECT_NEAR(node.outDx, length, 2 * Pixel());
        } else {
            EXPECT_EQ(node.outDx, 0);
            EXPECT_NEAR(node.outDy, length, 2 * Pixel());
        }
        view->DeselectObject(nullptr, FALSE);
    }
}

TEST_F(EditCurveToolTest, ADraggedAnchorSnapsToTheGridAndOntoAnotherNode)
{
    struct Case {
        const char* name;
        bool grid;
        CPoint to;
        CPoint lands;
    };
    // With the grid, 16300 and 12200 go to the nearest multiples of 5000, which are 15000 and
    // 10000. Without it, the second target is 400 and 300 units from the last anchor and lands on
    // it; the third has no node near and stays where it was dropped.
    const Case cases[] = {
        {"grid", true, CPoint(16300, 12200), CPoint(15000, 10000)},
        {"another anchor", false, CPoint(40400, 40300), CPoint(40000, 40000)},
        {"nothing near", false, CPoint(25000, 25000), CPoint(25000, 25000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.grid) view->m_nGridType |= CSheetView::kGridSnap;
        else view->m_nGridType &= ~CSheetView::kGridSnap;
        CDrawCurve* curve = AddCurve({Path({Node(10000, 10000), Node(40000, 10000), Node(40000, 40000)}, false)});
        view->DeselectObject(nullptr, FALSE);
        view->SelectObject(curve, FALSE);
        SetCurrentToolKind(kToolSelect);
        tool->Activate(view.get(), TRUE);
        DragTo(CPoint(10000, 10000), c.to);
        const CPoint at = NodeAt(curve, 0);
        // A snapped position is taken from the grid or from the other node and must match exactly.
        // A free one comes from a pixel and may be off by one.
        EXPECT_NEAR(at.x, c.lands.x, c.grid || c.lands == CPoint(40000, 40000) ? 0 : Pixel());
        EXPECT_NEAR(at.y, c.lands.y, c.grid || c.lands == CPoint(40000, 40000) ? 0 : Pixel());
        view->DeselectObject(nullptr, FALSE);
    }
}

TEST_F(EditCurveToolTest, ShiftClickOnASelectedAnchorDeselectsItWithoutADrag)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    Press(10000, 10000);
    Release(10000, 10000);
    ASSERT_EQ(StateOf(curve, 0), 1);
    const std::size_t before = doc.m_undoList.size();
    // Shift on a selected anchor toggles it off. With nothing picked up, no drag mode starts and
    // the mouse isn't captured, so the following move and release change neither the curve nor the
    // undo list.
    Press(10000, 10000, MK_SHIFT);
    EXPECT_EQ(StateOf(curve, 0), 0);
    EXPECT_EQ(tool->m_nMode, CEditCurveTool::kModeNone);
    EXPECT_FALSE(host.capture);
    MoveTo(20000, 10000, MK_SHIFT);
    Release(20000, 10000, MK_SHIFT);
    EXPECT_EQ(Describe(*curve), "O[10000,10000 40000,10000]");
    EXPECT_EQ(doc.m_undoList.size(), before);
}

TEST_F(EditCurveToolTest, ARubberBandSelectsTheNodesInsideItOnEveryCurve)
{
    CDrawCurve* a = AddCurve({Path({Node(10000, 10000), Node(40000, 10000)}, false)});
    CDrawCurve* b = AddCurve({Path({Node(10000, 50000), Node(40000, 50000)}, false)});
    CDrawCurve* far = AddCurve({Path({Node(70000, 150000), Node(90000, 150000)}, false)});
    // No curve is selected here, so node editing starts only when the band catches some nodes.
    tool->Activate(view.get(), TRUE);
    ASSERT_EQ(view->GetSelectionCount(), 0);
    Press(5000, 5000);
    EXPECT_EQ(tool->m_nMode, CEditCurveTool::kModeNet);
    // The band is anchored where the pointer first moves, a pixel away.
    MoveTo(5000 + Pixel(), 5000);
    // The band now runs from about 5000 to 25000 across and down to 60000. It holds the left
    // anchors of the first two curves, at x 10000, but not their right ones at 40000, and the
    // third curve lies far below at 150000.
    MoveTo(25000, 60000);
    Release(25000, 60000);
    EXPECT_TRUE(view->IsInSelection(a));
    EXPECT_TRUE(view->IsInSelection(b));
    EXPECT_FALSE(view->IsInSelection(far));
    for (CDrawCurve* curve : {a, b}) {
        EXPECT_EQ(curve->GetEditMode(), kCurveEditNodes);
        EXPECT_EQ(StateOf(curve, 0), 1);
        EXPECT_EQ(StateOf(curve, 1), 0);
    }
    // The curves caught by the band are also entered in the tool's list of edited objects, as if
    // they had been selected before activation.
    EXPECT_EQ(tool->m_editedObjects.size(), 2u);
}

TEST_F(EditCurveToolTest, ArrowKeysStepByTheGridWhenItSnaps)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    Press(10000, 10000);
    Release(10000, 10000);
    view->m_nGridType |= CSheetView::kGridSnap;
    Key(VK_RIGHT);
    // The step is the grid distance of 5000 and no longer a pixel, so the anchor goes from 10000
    // to 15000.
    EXPECT_EQ(NodeAt(curve, 0), CPoint(15000, 10000));
    Key(VK_UP, true);
    // Shift takes ten grid steps upwards: 10000 - 10 * 5000 = -40000. The node may leave the
    // sheet.
    EXPECT_EQ(NodeAt(curve, 0), CPoint(15000, -40000));
}

TEST_F(EditCurveToolTest, TabStepsTheNodeSelectionForwardAndShiftTabBack)
{
    CDrawCurve* curve = AddCurve({Path({Node(10000, 10000), Node(40000, 10000), Node(40000, 40000)}, false)});
    view->SelectObject(curve, FALSE);
    tool->Activate(view.get(), TRUE);
    Press(10000, 10000);
    Release(10000, 10000);
    // Tab moves the selection instead of adding to it: node 0 is cleared when node 1 is selected.
    Key(VK_TAB);
    EXPECT_EQ(StateOf(curve, 0), 0);
    EXPECT_EQ(StateOf(curve, 1), 1);
    Key(VK_TAB);
    EXPECT_EQ(StateOf(curve, 2), 1);
    Key(VK_TAB, true);
    EXPECT_EQ(StateOf(curve, 1), 1);
    EXPECT_EQ(StateOf(curve, 2), 0);
    // Not with two curves being edited.
    CDrawCurve* other = AddCurve({Path({Node(10000, 80000), Node(40000, 80000)}, false)});
    // With a second curve selected there is no single order of nodes to step through, so Tab
    // leaves the node selection as it was.
    view->SelectObject(other, FALSE);
    Key(VK_TAB);
    EXPECT_EQ(StateOf(curve, 1), 1);
}

TEST_F(EditCurveToolTest, InsertAndDeleteKeysActOnTheMarkedSegmentAndTheSelectedNodes)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    const std::size_t start = doc.m_undoList.size();
    // Nothing marked or selected: nothing to do and nothing recorded.
    Key(VK_INSERT);
    Key(VK_DELETE);
    EXPECT_EQ(doc.m_undoList.size(), start);

    Press(25000, 10000);
    Release(25000, 10000);
    ASSERT_EQ(curve->m_nodeHit.nPart, 4);
    // Insert needs a marked segment, which the click has just provided. The new node is placed
    // where the segment was clicked, at about 25000.
    Key(VK_INSERT);
    ASSERT_EQ(curve->m_outline.GetAt(0)->GetSize(), 3);
    EXPECT_NEAR(NodeAt(curve, 1).x, 25000, Pixel());
    EXPECT_EQ(doc.m_undoList.size(), start + 1);

    Press(10000, 10000);
    Release(10000, 10000);
    Key(VK_DELETE);
    ASSERT_EQ(curve->m_outline.GetAt(0)->GetSize(), 2);
    // Deleting node 0 makes the inserted node the start of the path.
    EXPECT_NEAR(NodeAt(curve, 0).x, 25000, Pixel());
    EXPECT_EQ(doc.m_undoList.size(), start + 2);
    doc.OnEditUndo();
    // The count is read from the object now on the page instead of through the earlier pointer, so
    // the check doesn't depend on undo keeping the same object.
    EXPECT_EQ(static_cast<CDrawCurve*>(PageObjects().front())->m_outline.GetAt(0)->GetSize(), 3);
}

TEST_F(EditCurveToolTest, TheCursorMarksSegmentsAndNodes)
{
    EditedLine(10000, 10000, 40000, 10000);
    struct Case {
        const char* name;
        CPoint at;
        int cursor;
    };
    // An anchor also lies on a segment, so the tool has to test for the anchor first to show the
    // cross there.
    const Case cases[] = {
        {"segment", CPoint(25000, 10000), IDC_NODE_SEGMENT},
        {"anchor", CPoint(40000, 10000), IDC_CROSS},
        {"nothing", CPoint(25000, 60000), IDC_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.cursorPos = At(c.at.x, c.at.y);
        EXPECT_TRUE(tool->OnSetCursor(view.get()));
        EXPECT_EQ(host.cursor, c.cursor);
    }
}

TEST_F(EditCurveToolTest, ATextOnACurveIsLaidOutAgainWhenItsNodesMove)
{
    AddCurve({Path({Node(10000, 60000), Node(90000, 60000)}, false)});
    auto* texts = static_cast<CTextTool*>(FindTool(kToolText));
    texts->Activate(view.get(), TRUE);
    // A click on the start of the curve lays the new text along it. The tool then edits the text,
    // and the curve is reached through GetCurve.
    texts->OnLButtonDown(view.get(), 0, At(10000, 60000));
    texts->OnLButtonUp(view.get(), 0, At(10000, 60000));
    for (unsigned char ch : std::string("AB")) texts->OnChar(view.get(), ch, 1, 0);
    CDrawText* text = texts->m_pText;
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetCurve(), nullptr);

    tool->Activate(view.get(), TRUE);
    // The list holds the text and not its curve, so that the text can be laid out again whenever a
    // node changes.
    EXPECT_EQ(tool->m_editedObjects, std::vector<CDrawObject*>{text});
    EXPECT_EQ(text->GetCurve()->GetEditMode(), kCurveEditNodes);
    Press(10000, 60000);
    Release(10000, 60000);
    ASSERT_EQ(StateOf(text->GetCurve(), 0), 1);
    const CRect before = text->GetBoundRect();
    const std::size_t steps = doc.m_undoList.size();
    // Shift and the right arrow move the start of the curve by ten pixels.
    Key(VK_RIGHT, true);
    const CRect after = text->GetBoundRect();
    // The characters follow the start of their curve.
    EXPECT_GT(after.left, before.left + 5 * Pixel());
    EXPECT_EQ(doc.m_undoList.size(), steps + 1);
    tool->Activate(view.get(), FALSE);
    EXPECT_EQ(text->m_nSelectionMode, 3);
}

TEST_F(EditCurveToolTest, DoubleClickOnTheEditedCurveWithoutAMarkedSegmentHandsOverToTheSelectTool)
{
    EditedLine(10000, 10000, 40000, 10000);
    // The click selects an anchor and marks no segment, so the double click has nothing to split
    // and leaves node editing instead.
    Press(10000, 10000);
    Release(10000, 10000);
    tool->OnLButtonDblClk(view.get(), 0, At(10000, 10000));
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
}

TEST_F(EditCurveToolTest, PressOnAnUnselectedAnchorMakesItTheOnlySelectedNode)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    Press(10000, 10000);
    Release(10000, 10000);
    // Shift on an unselected anchor adds it, so both nodes are selected afterwards.
    Press(40000, 10000, MK_SHIFT);
    Release(40000, 10000, MK_SHIFT);
    ASSERT_EQ(StateOf(curve, 0), 1);
    ASSERT_EQ(StateOf(curve, 1), 1);
    // A press on a selected anchor keeps the selection for the drag.
    Press(40000, 10000);
    Release(40000, 10000);
    EXPECT_EQ(StateOf(curve, 1), 1);
    EXPECT_EQ(StateOf(curve, 0), 1);
    // An unselected anchor of the same curve: it alone is picked.
    tagNodeHit off;
    // A hit with only the node number set has no part, and applying it clears that node's
    // selection.
    off.nNode = 1;
    curve->SetNodeSelection(off);
    // This plain press finds its anchor unselected, so it replaces the selection: node 0 loses its
    // mark as well.
    Press(40000, 10000);
    Release(40000, 10000);
    EXPECT_EQ(StateOf(curve, 0), 0);
    EXPECT_EQ(StateOf(curve, 1), 1);
}

TEST_F(EditCurveToolTest, RightPressOnASegmentMarksItForTheContextMenu)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    Press(10000, 10000);
    Release(10000, 10000);
    // The right press marks the segment and clears the selected anchor, so a menu command has a
    // single target.
    tool->OnRButtonDown(view.get(), MK_RBUTTON, At(25000, 10000));
    EXPECT_EQ(curve->m_nodeHit.nPart, 4);
    EXPECT_EQ(StateOf(curve, 0), 0);
    // A right press on empty sheet takes the mark away again, so that no later command acts on the
    // old segment.
    tool->OnRButtonDown(view.get(), MK_RBUTTON, At(25000, 60000));
    EXPECT_EQ(curve->m_nodeHit.nPart, 0);
}

}  // namespace
