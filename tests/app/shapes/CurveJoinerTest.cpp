/*
 * Builds small curves from node lists, joins their ends and compares the outcome as text. In that
 * text C is a closed subpath and O an open one, each node is written x,y, and !1 marks a node in
 * state 1. The direct joins take curves and a point, while ConnectSelectedCurves works from the
 * view's selection and its two connect points, so both must be set before it is called. A node
 * counts for the view-driven join when it is selected and also lies on one of those points.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/CurveViewFixture.h"
#include "app/shapes/CurveJoiner.h"
#include "app/tools/DrawTool.h"

namespace {

using CurveJoinerTest = CurveViewFixture;

TEST_F(CurveJoinerTest, OneJoinerForTheProcess)
{
    EXPECT_NE(GetCurveJoiner(), nullptr);
    EXPECT_EQ(GetCurveJoiner(), GetCurveJoiner());
}

TEST_F(CurveJoinerTest, TwoEndsOfOneSubpathOnOnePlaceCloseWithOneNodeFewer)
{
    // The first and last node share (0, 0), so closing drops one of them and four nodes become
    // three. No !1 is left in the expected text: the join clears the node states too.
    CDrawCurve* curve = AddCurve({Path({WithState(Node(0, 0), 1), Node(1000, 0), Node(1000, 1000), WithState(Node(0, 0), 1)}, false)});
    GetCurveJoiner()->JoinCurveEnds(curve, 0, 0);
    EXPECT_EQ(Describe(*curve), "C[1000,0 1000,1000 0,0]");
}

TEST_F(CurveJoinerTest, EndsOfTwoSubpathsOnOnePlaceSnapTogether)
{
    CDrawCurve* curve = AddCurve({Path({Node(0, 0), WithState(Node(1000, 0), 1)}, false),
                                  Path({WithState(Node(1000, 0), 1), Node(2000, 0)}, false)});
    GetCurveJoiner()->JoinCurveEnds(curve, 1000, 0);
    EXPECT_EQ(Describe(*curve), "O[0,0 1000,0 2000,0]");
    // Nothing selected: nothing to join.
    GetCurveJoiner()->JoinCurveEnds(curve, 1000, 0);
    // One node still lies at (1000, 0), but its state went with the first join, so position alone
    // must not start another.
    EXPECT_EQ(Describe(*curve), "O[0,0 1000,0 2000,0]");
}

TEST_F(CurveJoinerTest, TwoCurvesWhoseEndsMeetBecomeOne)
{
    CDrawCurve* first = AddCurve({Path({Node(0, 0), WithState(Node(1000, 0), 1)}, false)});
    CDrawCurve* second = AddCurve({Path({WithState(Node(1000, 0), 1), Node(2000, 0)}, false)});
    const UINT before = GetCurrentTool()->GetCommandId();
    GetCurveJoiner()->JoinTwoCurveEnds(first, second, 1000, 0);
    EXPECT_EQ(Describe(*first), "O[0,0 1000,0 2000,0]");
    EXPECT_EQ(second->m_outline.GetSize(), 1);  // the caller takes it off
    // The curves were joined at the picked point itself, so the tool stays as it was, unlike in
    // the next test.
    EXPECT_EQ(GetCurrentTool()->GetCommandId(), before);
}

TEST_F(CurveJoinerTest, AJoinElsewhereIsDividedThereAndSnappedAtThePoint)
{
    // The second curve meets the first at both ends; the picked point is
    // (0, 0), the merge joins at (1000, 0).
    CDrawCurve* first = AddCurve({Path({WithState(Node(0, 0), 1), Node(1000, 0)}, false)});
    // Merging at (1000, 0) gives 0,0 1000,0 500,800 0,0. Dividing there and snapping the two ends
    // at (0, 0) turns this into 1000,0 500,800 0,0 1000,0: still four nodes and still open, with
    // its ends now at (1000, 0).
    CDrawCurve* second = AddCurve({Path({Node(1000, 0), Node(500, 800), WithState(Node(0, 0), 1)}, false)});
    GetCurveJoiner()->JoinTwoCurveEnds(first, second, 0, 0);
    EXPECT_EQ(Describe(*first), "O[1000,0 500,800 0,0 1000,0]");
    // The current tool now answers as the anchor-point tool.
    EXPECT_EQ(GetCurrentTool()->GetCommandId(), static_cast<UINT>(ID_TOOL_EDIT_POINT));

    // With no tool of the current kind that step is left out.
    SetCurrentToolKind(42);
    // A fresh pair with the same geometry, because the first pair is already merged. The equal
    // result shows that the outline does not depend on the tool.
    CDrawCurve* third = AddCurve({Path({WithState(Node(0, 0), 1), Node(1000, 0)}, false)});
    CDrawCurve* fourth = AddCurve({Path({Node(1000, 0), Node(500, 800), WithState(Node(0, 0), 1)}, false)});
    GetCurveJoiner()->JoinTwoCurveEnds(third, fourth, 0, 0);
    EXPECT_EQ(Describe(*third), "O[1000,0 500,800 0,0 1000,0]");
}

TEST_F(CurveJoinerTest, CollectionOrder)
{
    SetConnectPoints(CPoint(1000, 0), CPoint(5000, 0));
    CDrawCurve* both = AddCurve({Path({WithState(Node(1000, 0), 1), Node(3000, 0), WithState(Node(5000, 0), 1)}, false)});
    CDrawCurve* split = AddCurve({Path({Node(0, 3000), WithState(Node(1000, 0), 1)}, false),
                                  Path({WithState(Node(5000, 0), 1), Node(6000, 3000)}, false)});
    CDrawCurve* one = AddCurve({Path({Node(0, 7000), WithState(Node(1000, 0), 1)}, false)});
    CDrawCurve* other = AddCurve({Path({WithState(Node(5000, 0), 1), Node(7000, 7000)}, false)});
    CDrawCurve* unpicked = AddCurve({Path({Node(1000, 0), WithState(Node(5000, 9000), 1)}, false)});
    struct Case {
        std::vector<CDrawObject*> selection;
        std::vector<CDrawObject*> expected;
    };
    const Case cases[] = {
        {{both}, {both}},                           // two in one subpath: once
        {{split}, {split, split}},                  // once per subpath
        {{one, unpicked, other}, {one, other}},     // a node off the points does not count
        {{split, one}, {split, split, one}},        // two collected: the object is done, the next one counts
    };
    for (const Case& c : cases) {
        // Passing null drops the whole selection; otherwise the curves of the previous case would
        // be collected again.
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* o : c.selection) view->SelectObject(o, FALSE);
        // The vectors are compared in order and with repeats, so a curve listed twice stands for
        // two of its subpaths.
        EXPECT_EQ(GetCurveJoiner()->CollectCurvesWithSelectedEnds(view.get()), c.expected);
    }
    // This curve fails both ways: its node at (1000, 0) is not selected, and its selected node at
    // (5000, 9000) is on neither point.
    const CBezierSegment& on = unpicked->m_outline.GetAt(0)->GetAt(0);
    EXPECT_FALSE(GetCurveJoiner()->IsConnectNode(view.get(), unpicked, on));  // on a point, but not selected
    EXPECT_TRUE(GetCurveJoiner()->IsConnectNode(view.get(), one, one->m_outline.GetAt(0)->GetAt(1)));
}

TEST_F(CurveJoinerTest, ConnectSelectedCurvesJoinsTwoCurvesInOneStep)
{
    CDrawCurve* first = AddCurve({Path({Node(0, 0), WithState(Node(1000, 0), 1)}, false)});
    CDrawCurve* second = AddCurve({Path({WithState(Node(2000, 0), 1), Node(3000, 0)}, false)});
    view->SelectObject(first, FALSE);
    view->SelectObject(second, FALSE);
    SetConnectPoints(CPoint(1000, 0), CPoint(2000, 0));
    const std::size_t before = doc.m_undoList.size();
    // With 1 both end nodes stay and a segment bridges the gap. Its handles are a third of the
    // 1000 between the nodes: 1000 / 3 gives 333.
    GetCurveJoiner()->ConnectSelectedCurves(view.get(), 1);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{first});
    EXPECT_EQ(Describe(*first), "O[0,0 1000,0<-333,0>333,0*!1 2000,0<-333,0>333,0*!1 3000,0]");
    EXPECT_EQ(doc.m_undoList.size(), before + 1);
    // Both points are reset after the join, so a later call cannot match nodes against the old
    // places.
    EXPECT_EQ(view->m_connectPoints, (std::vector<CPoint>{CPoint(-1, -1), CPoint(-1, -1)}));

    // Undo brings the second curve back; node states are not kept in steps.
    doc.OnEditUndo();
    // The second curve is read through its old pointer below, so the step has to keep the removed
    // object alive, not a copy of it.
    EXPECT_EQ(PageObjects().size(), 2u);
    EXPECT_EQ(Describe(*first), "O[0,0 1000,0]");
    EXPECT_EQ(Describe(*second), "O[2000,0 3000,0]");
}

TEST_F(CurveJoinerTest, ConnectSelectedCurvesWithBothPointsOnOneCurveJoinsItWithItself)
{
    CDrawCurve* curve = AddCurve({Path({WithState(Node(0, 0), 1), Node(1000, 0), WithState(Node(1000, 1000), 1)}, false)});
    view->SelectObject(curve, FALSE);
    SetConnectPoints(CPoint(0, 0), CPoint(1000, 1000));
    const std::size_t before = doc.m_undoList.size();
    GetCurveJoiner()->ConnectSelectedCurves(view.get(), 0);
    // The ends lie apart, so none is dropped: the three nodes stay, the path closes, and with 0 no
    // handles appear. The two picked nodes keep their state here.
    EXPECT_EQ(Describe(*curve), "C[0,0!1 1000,0 1000,1000!1]");
    EXPECT_EQ(doc.m_undoList.size(), before + 1);
    doc.OnEditUndo();
    EXPECT_EQ(Describe(*curve), "O[0,0 1000,0 1000,1000]");
}

TEST_F(CurveJoinerTest, ConnectSelectedCurvesWithoutPickedEndsDoesNothing)
{
    // Both nodes lie on the connect points set below but neither is selected, which leaves nothing
    // to collect.
    CDrawCurve* curve = AddCurve({Path({Node(0, 0), Node(1000, 0)}, false)});
    view->SelectObject(curve, FALSE);
    SetConnectPoints(CPoint(0, 0), CPoint(1000, 0));
    const std::size_t before = doc.m_undoList.size();
    GetCurveJoiner()->ConnectSelectedCurves(view.get(), 0);
    EXPECT_EQ(Describe(*curve), "O[0,0 1000,0]");
    EXPECT_EQ(doc.m_undoList.size(), before);
    // A null view has to be accepted; getting past this call is the whole check.
    GetCurveJoiner()->ConnectSelectedCurves(nullptr, 0);
}

// An object whose curve is another object, as a text laid on a curve is.
class CBaseCurveHolder : public CDrawObject {
public:
    explicit CBaseCurveHolder(CDrawCurve* base) : m_base(base) {}
    CDrawCurve* GetCurve() override { return m_base; }

private:
    // Borrowed and not deleted here: the test keeps the curve in a unique_ptr of its own.
    CDrawCurve* m_base;
};

TEST_F(CurveJoinerTest, BaseCurvesLoseTheirNodeSelection)
{
    CDrawCurve* plain = AddCurve({Path({WithState(Node(0, 0), 1), Node(1000, 0)}, false)});
    // This curve is not put on the page or selected, so it can be reached only through the
    // holder's GetCurve.
    auto base = CurveOf({Path({WithState(Node(0, 5000), 1), Node(1000, 5000)}, false)});
    CBaseCurveHolder* holder = new CBaseCurveHolder(base.get());
    CDrawObjectList list;
    list.AddTail(holder);
    doc.AttachObjects(&list);
    view->SelectObject(plain, FALSE);
    view->SelectObject(holder, FALSE);
    GetCurveJoiner()->ClearBaseCurveNodes(view.get());
    EXPECT_FALSE(base->HasNodeSelection(FALSE));
    EXPECT_TRUE(plain->HasNodeSelection(FALSE));
}

}  // namespace
