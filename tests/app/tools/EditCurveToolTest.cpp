#include <string>

#include <gtest/gtest.h>

#include "tests/app/CurveViewFixture.h"
#include "app/tools/EditCurveTool.h"
#include "app/view/ViewHost.h"
#include "drawing/DrawRect.h"

namespace {

class EditCurveToolTest : public CurveViewFixture {
protected:
    EditCurveToolTest()
    {
        AssignToolCommands();
        tool = static_cast<CEditCurveTool*>(FindTool(kToolEditCurve));
        CEditCurveTool::s_bNudging = 0;
    }

    // The device point (client plus scroll) over a document point.
    CPoint At(int x, int y) const { return view->DocToClient(x, y); }
    // Document units of one device pixel along x.
    int Pixel() const { return view->ClientToDocSize(1, 1).cx; }

    void Press(int x, int y, UINT flags = 0) { tool->OnLButtonDown(view.get(), flags, At(x, y)); }
    void MoveTo(int x, int y, UINT flags = 0) { tool->OnMouseMove(view.get(), flags | MK_LBUTTON, At(x, y)); }
    void Release(int x, int y, UINT flags = 0) { tool->OnLButtonUp(view.get(), flags, At(x, y)); }

    // A straight open curve put into node editing through the tool.
    CDrawCurve* EditedLine(int x0, int y0, int x1, int y1)
    {
        CDrawCurve* curve = AddCurve({Path({Node(x0, y0), Node(x1, y1)}, false)});
        view->SelectObject(curve, FALSE);
        tool->Activate(view.get(), TRUE);
        return curve;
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
    EXPECT_EQ(CEditCurveTool::s_picked.nPart, 1);
    // The first move opens the step only; no distance is lost after it.
    MoveTo(11000, 10000);
    EXPECT_EQ(Describe(*curve).substr(0, 13), "O[10000,10000");
    MoveTo(15000, 12000);
    Release(15000, 12000);
    const CBezierSegment& node = curve->m_outline.GetAt(0)->GetAt(0);
    EXPECT_NEAR(node.x, 15000, Pixel());
    EXPECT_NEAR(node.y, 12000, Pixel());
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
    EXPECT_EQ(b->m_outline.GetAt(0)->GetAt(0).x - 10000, dx);
    EXPECT_EQ(a->m_outline.GetAt(0)->GetAt(1).x, 40000);
}

TEST_F(EditCurveToolTest, ShiftKeepsADraggedAnchorOnOneAxis)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 40000);
    Press(10000, 10000);
    MoveTo(10300, 10100, MK_SHIFT);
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
    const std::size_t before = doc.m_undoList.size();
    const int step = std::max(view->ClientToDocSize(1, 1).cx, 1);
    for (int i = 0; i < 3; ++i) tool->OnKeyDown(view.get(), VK_RIGHT, 1, 0);
    tool->OnKeyUp(view.get(), VK_RIGHT, 1, 0);
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(0).x, 10000 + 3 * step);
    EXPECT_EQ(doc.m_undoList.size(), before + 1);

    host.keysDown.insert(VK_SHIFT);
    tool->OnKeyDown(view.get(), VK_DOWN, 1, 0);
    tool->OnKeyUp(view.get(), VK_DOWN, 1, 0);
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(0).y, 10000 + std::max(view->ClientToDocSize(10, 10).cy, 1));
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(1).x, 40000);
}

TEST_F(EditCurveToolTest, ClickOnASegmentThenDoubleClickInsertsOneNodeInOneStep)
{
    CDrawCurve* curve = EditedLine(10000, 10000, 40000, 10000);
    Press(25000, 10000);
    Release(25000, 10000);
    EXPECT_EQ(curve->m_nodeHit.nPart, 4);
    const std::size_t before = doc.m_undoList.size();
    tool->OnLButtonDblClk(view.get(), 0, At(25000, 10000));
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetSize(), 3);
    EXPECT_EQ(doc.m_undoList.size(), before + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Describe(*curve), "O[10000,10000 40000,10000]");
}

TEST_F(EditCurveToolTest, DoubleClickOnAnotherKindOfObjectHandsOverToTheSelectTool)
{
    EditedLine(10000, 10000, 40000, 10000);
    Add(new CDrawRect(CRect(50000, 50000, 70000, 70000), 0))->Update(0);
    tool->OnLButtonDblClk(view.get(), 0, At(50000, 60000));
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
}

}  // namespace
