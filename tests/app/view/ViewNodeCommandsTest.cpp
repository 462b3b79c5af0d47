/*
 * Checks the commands that edit curve nodes, from the router through the view's handlers to the
 * document and its undo list. A test places curves on the page, selects them, runs a command and
 * compares a text description of the outline before and after undo and redo. Other tests ask only
 * which commands are enabled for a given selection, or which tool command is current.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/CommandRouteSupport.h"
#include "tests/app/CurveViewFixture.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CommandIds.h"
#include "app/view/ViewNodeCommands.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawToolQuery.h"

namespace {

// The base fixture supplies the document, the view and the curve helpers; here the node handlers
// are bound to that view and made reachable by id.
class ViewNodeCommandsTest : public CurveViewFixture {
protected:
    ViewNodeCommandsTest()
    {
        AddNodeCommands(target, *view);
        router.SetRoute({&target});
    }
    bool Enabled(UINT id) { return CommandEnabled(router, id); }
    int Checked(UINT id) { return CommandCheck(router, id); }
    // Length of the undo list. Comparing it around a command shows whether the whole edit was
    // recorded as one step.
    std::size_t Steps() const { return doc.m_undoList.size(); }

    CCmdTarget target;
    CCommandRouter router;
};

TEST_F(ViewNodeCommandsTest, DeletingTheLastPointTakesTheCurveOffAndUndoBringsItBack)
{
    // State 1 marks the node the command works on. Removing it would leave a single point, which
    // is no curve, so the whole object goes.
    CDrawCurve* curve = AddCurve({Path({WithState(Node(1000, 1000), 1), Node(5000, 1000)}, false)});
    view->SelectObject(curve, FALSE);
    curve->SetSelectionMode(0, kCurveEditNodes);
    const std::size_t before = Steps();
    ASSERT_TRUE(Enabled(ID_NODE_DELETE));
    EXPECT_TRUE(router.Execute(ID_NODE_DELETE));
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_EQ(view->GetSelectionCount(), 0);
    EXPECT_EQ(Steps(), before + 1);  // one step

    doc.OnEditUndo();
    // The pointer is compared, not just the shape: undo puts back the very same object, so the
    // step has to keep it alive while it is off the page.
    ASSERT_EQ(PageObjects(), std::vector<CDrawObject*>{curve});
    EXPECT_EQ(Describe(*curve), "O[1000,1000 5000,1000]");  // node states are not kept in steps
    doc.OnEditRedo();
    EXPECT_TRUE(PageObjects().empty());
}

TEST_F(ViewNodeCommandsTest, SmoothIsOneUndoStep)
{
    CDrawCurve* curve = AddCurve({Path({Node(0, 0), WithState(Node(6000, 0), 1), Node(12000, 6000)}, false)});
    view->SelectObject(curve, FALSE);
    EXPECT_EQ(Checked(ID_NODE_SMOOTH), 0);
    EXPECT_TRUE(router.Execute(ID_NODE_SMOOTH));
    // The numbers in angle brackets are the two handles relative to the node. They equal a sixth
    // of the way between the neighbours: (12000, 6000) / 6 = (2000, 1000), forwards and negated.
    EXPECT_EQ(Describe(*curve), "O[0,0 6000,0<-2000,-1000>2000,1000*!1 12000,6000]");
    EXPECT_EQ(Checked(ID_NODE_SMOOTH), 1);
    doc.OnEditUndo();
    EXPECT_EQ(Describe(*curve), "O[0,0 6000,0 12000,6000]");
    doc.OnEditRedo();
    // The outline matches the first run except for the !1, the node state that steps do not keep.
    EXPECT_EQ(Describe(*curve), "O[0,0 6000,0<-2000,-1000>2000,1000* 12000,6000]");
}

TEST_F(ViewNodeCommandsTest, BreakPolylineIsOneUndoStep)
{
    // Three paths, the middle one closed, so the result also shows that open and closed survive
    // the split.
    CDrawCurve* curve = AddCurve({Path({Node(0, 0), Node(5000, 0)}, false), Path({Node(0, 9000), Node(6000, 9000)}, true),
                                  Path({Node(0, 20000), Node(7000, 20000)}, false)});
    view->SelectObject(curve, FALSE);
    ASSERT_TRUE(Enabled(ID_BREAK_POLYLINE));
    const std::size_t before = Steps();
    EXPECT_TRUE(router.Execute(ID_BREAK_POLYLINE));
    const std::vector<CDrawObject*> pieces = PageObjects();
    ASSERT_EQ(pieces.size(), 3u);
    // The broken curve stays on the page as the last object. The paths split from it come before
    // it, the second path ahead of the first.
    EXPECT_EQ(pieces[2], curve);
    EXPECT_EQ(Describe(*pieces[0]), "C[0,9000 6000,9000]");
    EXPECT_EQ(Describe(*pieces[1]), "O[0,0 5000,0]");
    EXPECT_EQ(view->GetSelectionCount(), 3);  // the new ones are selected too
    EXPECT_EQ(Steps(), before + 1);

    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{curve});
    // Undo both removes the new objects and gives the curve its three paths back.
    EXPECT_EQ(curve->m_outline.GetSize(), 3);
    doc.OnEditRedo();
    EXPECT_EQ(PageObjects().size(), 3u);
}

TEST_F(ViewNodeCommandsTest, UpdateRules)
{
    // Has two paths for Break and a chosen node for the node commands; the second curve has one
    // path and no chosen node.
    CDrawCurve* a = AddCurve({Path({Node(0, 0), WithState(Node(5000, 0), 1), Node(9000, 0)}, false),
                              Path({Node(0, 9000), Node(6000, 9000)}, false)});
    CDrawCurve* b = AddCurve({Path({Node(0, 30000), Node(5000, 30000)}, false)});
    CDrawRect* rect = new CDrawRect(CRect(20000, 20000, 30000, 30000), 0);
    CDrawObjectList list;
    list.AddTail(rect);
    doc.AttachObjects(&list);

    // Nothing selected: nothing to do.
    for (UINT id : {UINT{ID_BREAK_POLYLINE}, UINT{ID_NODE_SMOOTH}, UINT{ID_NODE_DELETE}, UINT{ID_OBJECT_CLOSE}})
        EXPECT_FALSE(Enabled(id)) << id;

    view->SelectObject(a, FALSE);
    EXPECT_TRUE(Enabled(ID_BREAK_POLYLINE));
    EXPECT_TRUE(Enabled(ID_OBJECT_CLOSE));
    EXPECT_TRUE(Enabled(ID_NODE_SMOOTH));
    EXPECT_TRUE(Enabled(ID_NODE_DIVIDE));
    EXPECT_TRUE(Enabled(ID_NODE_SNAP));
    EXPECT_FALSE(Enabled(ID_NODE_INSERT));  // no segment point chosen

    // Two objects: Break and Close want exactly one, Divide and Snap too;
    // the other node commands go to every curve that takes them.
    view->SelectObject(b, FALSE);
    EXPECT_FALSE(Enabled(ID_BREAK_POLYLINE));
    EXPECT_FALSE(Enabled(ID_OBJECT_CLOSE));
    EXPECT_FALSE(Enabled(ID_NODE_DIVIDE));
    EXPECT_FALSE(Enabled(ID_NODE_SNAP));
    // One curve with a chosen node is enough, even though the second has none.
    EXPECT_TRUE(Enabled(ID_NODE_SMOOTH));

    // A rectangle has no nodes.
    view->DeselectObject(nullptr, FALSE);
    view->SelectObject(rect, FALSE);
    EXPECT_FALSE(Enabled(ID_NODE_SMOOTH));
    EXPECT_FALSE(Enabled(ID_OBJECT_CLOSE));

    // Commands whose work lives elsewhere stay disabled although the curve
    // accepts them: Integrate, Offset, Weld, Minus, Overlap, Connect,
    // Multiple Copy, Add Symbol, Properties.
    view->DeselectObject(nullptr, FALSE);
    // The same selection enabled several commands above, so it cannot be the cause of the disabled
    // state here.
    view->SelectObject(a, FALSE);
    for (UINT id : {32881u, 33108u, 33140u, 33141u, 33142u, 32892u, 32800u, 33102u, 32914u})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(ViewNodeCommandsTest, CurvesAskTheRegistryWhichToolIsCurrent)
{
    // The view gives the tools their command ids and starts with the select tool.
    EXPECT_EQ(GetCurrentToolCommand(), kSelectToolCommand);
    view->OnToolCommand(ID_TOOL_EDIT_POINT);
    EXPECT_EQ(GetCurrentToolCommand(), kEditPointToolCommand);
    // No tool has kind 42, so the query answers 0 instead of keeping the previous command.
    SetCurrentToolKind(42);
    EXPECT_EQ(GetCurrentToolCommand(), 0u);
}

}  // namespace
