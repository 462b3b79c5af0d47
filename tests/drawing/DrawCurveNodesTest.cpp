#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveDocTestSupport.h"
#include "CurveTestSupport.h"
#include "DrawTestSupport.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawWindow.h"
#include "platform/RecordingDC.h"

namespace {

class CurveNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
    }
    void TearDown() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
    }
};

// ---------------------------------------------------------------- drawing a curve

TEST_F(CurveNodesTest, AClickOnTheSamePlaceAddsNoSecondNode)
{
    CDrawCurve curve(CPoint(100, 100));
    EXPECT_TRUE(curve.AppendNode(CPoint(100, 100), 0));  // the first click goes before the free node
    EXPECT_EQ(Describe(curve), "O[100,100 100,100]");
    EXPECT_FALSE(curve.AppendNode(CPoint(100, 100), 0));
    EXPECT_EQ(Describe(curve), "O[100,100 100,100]");

    curve.MoveLastNode(CPoint(400, 100), FALSE);
    EXPECT_TRUE(curve.AppendNode(CPoint(400, 100), 1));
    EXPECT_EQ(Describe(curve), "O[100,100 400,100* 400,100]");
    EXPECT_EQ(curve.GetStartPoint(), CPoint(100, 100));
}

TEST_F(CurveNodesTest, TheFreeNodeTurnsASmoothNeighbour)
{
    auto curve = CurveOf({Path({Node(0, 0), Smooth(Node(600, 0)), Node(600, 0)}, false)});
    curve->MoveLastNode(CPoint(600, 600), FALSE);
    // One sixth of the way from the node before the smooth one to the pointer.
    EXPECT_EQ(Describe(*curve), "O[0,0 600,0<-100,-100>100,100* 600,600]");
}

TEST_F(CurveNodesTest, ClosingOnTheStartShapesTheJoint)
{
    auto square = [] {
        return CurveOf({Path({Node(0, 0), Node(600, 0), Node(600, 600), Node(0, 600), Node(900, 900)}, false)});
    };
    auto smooth = square();
    smooth->MoveLastNode(CPoint(0, 0), TRUE);
    // g = (node 1 - node n-2) / 6 on the start and the free node.
    EXPECT_EQ(Describe(*smooth), "O[0,0<-100,100>100,-100 600,0 600,600 0,600 0,0<-100,100>100,-100]");

    auto straight = square();
    straight->m_outline.GetAt(0)->ElementAt(0).outDx = 50;
    straight->MoveLastNode(CPoint(0, 0), FALSE);
    EXPECT_EQ(Describe(*straight), "O[0,0 600,0 600,600 0,600 0,0]");

    // The curve tool's Close: move onto the start, close, drop the free node.
    auto closed = square();
    closed->MoveLastNode(closed->GetStartPoint(), TRUE);
    closed->CloseDrawnPath(1);
    EXPECT_TRUE(closed->RemoveLastNode(FALSE));
    EXPECT_EQ(Describe(*closed), "C[0,0<-100,100>100,-100* 600,0 600,600 0,600]");
}

TEST_F(CurveNodesTest, RemovingTheFreeAndThePreviousNode)
{
    auto curve = CurveOf({Path({Node(0, 0), Smooth(Node(300, 0, -50, 0, 50, 0)), Node(600, 0), Node(900, 0)}, false)});
    EXPECT_TRUE(curve->RemovePreviousNode());
    EXPECT_EQ(Describe(*curve), "O[0,0 300,0<-50,0>50,0* 900,0]");
    EXPECT_TRUE(curve->RemoveLastNode(TRUE));
    EXPECT_EQ(Describe(*curve), "O[0,0 300,0<-50,0]");
    EXPECT_FALSE(curve->RemoveLastNode(FALSE));  // one node left: nothing to show
}

TEST_F(CurveNodesTest, StartPointIsInDocumentUnits)
{
    CDrawCurve curve;
    curve.m_outline.Add(new CBezierPoint(Path({Node(10, 20), Node(30, 20)}, false)));
    SetTransform(curve, CRect(10, 20, 30, 20), CPoint(0, 0), CPoint(1000, 2000), 2.0, 3.0, 0, 0, false);
    curve.Update(0);
    EXPECT_EQ(curve.GetStartPoint(), CPoint(1020, 2060));
}

// ---------------------------------------------------------------- pixel hit test

// An open two-node line from (1000, 1000) to (3000, 3000) seen at 1 pixel
// per 10 units, its flattened segments dropped so that only the node
// windows count.
std::unique_ptr<CDrawCurve> LoneNodes()
{
    auto curve = CurveOf({Path({Node(1000, 1000), Node(3000, 3000)}, false)});
    curve->m_pPolylines->DeleteAll();
    return curve;
}

TEST_F(CurveNodesTest, TheNodeWindowIsFourPixelsRightAndBelowThreeLeftAndAbove)
{
    CFakeView view;
    view.scale = 0.1;
    auto curve = LoneNodes();
    struct Case {
        int dx, dy;  // pointer minus node, in pixels
        int part;
    };
    const Case cases[] = {{4, 0, 1}, {0, 4, 1}, {4, 4, 1}, {-3, -3, 1}, {-4, 0, 0}, {0, -4, 0}, {5, 0, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        tagNodeHit hit;
        const CPoint at(1000 + c.dx * 10, 1000 + c.dy * 10);
        EXPECT_EQ(curve->HitTestNode(at, &view, &hit, nullptr), c.part) << c.dx << "," << c.dy;
        const tagNodeHit expected = c.part == 1 ? tagNodeHit{0, 0, 1, 1000, 1000} : tagNodeHit{0, 0, 0, at.x, at.y};
        EXPECT_EQ(hit, expected);
    }
    // Outside the inflated handle rectangle nothing is looked at.
    EXPECT_EQ(curve->HitTestNode(CPoint(5000, 5000), &view, nullptr, nullptr), 0);
}

TEST_F(CurveNodesTest, SelectedPartsAreHitBeforeEarlierNodes)
{
    CFakeView view;
    auto curve = CurveOf({Path({Node(100, 100), Node(500, 100)}, false), Path({Node(100, 100), Node(100, 500)}, false)});
    tagNodeHit hit;
    EXPECT_EQ(curve->HitTestNode(CPoint(100, 100), &view, &hit, nullptr), 1);
    EXPECT_EQ(hit.nSubpath, 0);  // of two anchors on one pixel the earlier wins
    curve->m_outline.GetAt(1)->ElementAt(0).state = 1;
    EXPECT_EQ(curve->HitTestNode(CPoint(100, 100), &view, &hit, nullptr), 1);
    EXPECT_EQ(hit.nSubpath, 1);  // ... unless the later one is selected
    // The node being dragged is left out, and so are its two segments.
    const tagNodeHit dragged{1, 0, 1, 100, 100};
    EXPECT_EQ(curve->HitTestNode(CPoint(100, 100), &view, &hit, &dragged), 1);
    EXPECT_EQ(hit.nSubpath, 0);
}

TEST_F(CurveNodesTest, HandlesAreHitWhenSelectedOrShownInNodeEditing)
{
    CFakeView view;
    // Handles pointing up from both ends, far from the bulge of the curve.
    auto make = [](int stateA, int editMode) {
        auto curve = CurveOf({Path({WithState(Node(100, 100, 0, 0, 0, -60), stateA), Node(300, 100, 0, -60)}, false)});
        curve->m_nEditMode = editMode;
        return curve;
    };
    struct Case {
        int stateA, editMode;
        CPoint at;
        int part;
    };
    const CPoint outA(100, 40), inB(300, 40);
    const Case cases[] = {
        {0, 0, outA, 0},  {0, 8, outA, 0},  // nothing selected: no handle shows
        {1, 0, outA, 0},  {1, 4, outA, 0},  // shown handles are hit only in edit mode 8
        {1, 8, outA, 3},  {1, 8, inB, 2},   // the anchor selected shows both neighbouring handles
        {3, 0, outA, 3},  {3, 4, outA, 3},  // a selected handle is hit in every mode
        {2, 0, outA, 0},                    // state 2 names the incoming handle, which A lacks
    };
    for (const Case& c : cases) {
        auto curve = make(c.stateA, c.editMode);
        tagNodeHit hit;
        EXPECT_EQ(curve->HitTestNode(c.at, &view, &hit, nullptr), c.part)
            << "state " << c.stateA << " mode " << c.editMode << " at " << c.at.x;
        if (c.part != 0) {
            EXPECT_EQ(CPoint(hit.x, hit.y), c.at);
        }
    }
}

TEST_F(CurveNodesTest, SegmentsAreHitWithinFourPixelsOfTheirLine)
{
    CFakeView view;
    view.scale = 0.1;  // 10 units a pixel
    struct Case {
        CPoint a, b;  // document segment
        CPoint at;    // pointer, document units
        int part;
        CPoint onSegment;
    };
    const Case cases[] = {
        // Diagonal: 2.8 pixels off hits, 4.2 pixels off does not.
        {{0, 0}, {1000, 1000}, {520, 480}, 4, {520, 520}},
        {{0, 0}, {1000, 1000}, {530, 470}, 0, {530, 470}},
        // Steep: x follows the segment at the pointer's y.
        {{0, 0}, {100, 1000}, {30, 500}, 4, {50, 500}},
        // Horizontal: the pointer's x with the segment's y.
        {{0, 0}, {1000, 0}, {420, 30}, 4, {420, 0}},
        // Vertical: the pointer's y with the segment's x.
        {{0, 0}, {0, 1000}, {-30, 610}, 4, {0, 610}},
    };
    for (const Case& c : cases) {
        auto curve = CurveOf({Path({Node(c.a.x, c.a.y), Node(c.b.x, c.b.y)}, false)});
        tagNodeHit hit;
        EXPECT_EQ(curve->HitTestNode(c.at, &view, &hit, nullptr), c.part) << c.at.x << "," << c.at.y;
        EXPECT_EQ(CPoint(hit.x, hit.y), c.onSegment) << c.at.x << "," << c.at.y;
    }
}

TEST_F(CurveNodesTest, ASegmentBelongsToTheNodeItLeaves)
{
    CFakeView view;
    // The curved first segment flattens into many pairs; the straight second
    // one into one.
    auto curve = CurveOf({Path({Node(0, 0, 0, 0, 0, -900), Node(1000, 0, 0, -900), Node(2000, 0)}, false)});
    ASSERT_GT(curve->m_outline.GetAt(0)->GetAt(0).flattenedCount, 2);
    tagNodeHit hit;
    EXPECT_EQ(curve->HitTestNode(CPoint(1500, 2), &view, &hit, nullptr), 4);
    EXPECT_EQ(hit.nNode, 1);
    const CPolyline& line = *curve->m_pPolylines->GetAt(0);
    const CPoint onCurve((line[1].x + line[2].x) / 2, (line[1].y + line[2].y) / 2);
    EXPECT_EQ(curve->HitTestNode(onCurve, &view, &hit, nullptr), 4);
    EXPECT_EQ(hit.nNode, 0);
    // Dragging node 1 leaves both segments at it out of the test.
    const tagNodeHit dragged{0, 1, 1, 1000, 0};
    EXPECT_EQ(curve->HitTestNode(CPoint(1500, 2), &view, &hit, &dragged), 0);
}

// ---------------------------------------------------------------- document-unit hit test

TEST_F(CurveNodesTest, TheNearestSegmentWinsInDocumentUnits)
{
    struct Case {
        int secondY;  // a second horizontal line below y = 0
        CPoint at;
        int part, subpath;
    };
    const Case cases[] = {
        {5, {500, 3}, 4, 1},  // nearer to the second line
        {6, {500, 3}, 4, 0},  // equally near: the first
        {60, {500, 4}, 0, 0}, // a horizontal pair's bottom edge does not count
    };
    for (const Case& c : cases) {
        auto curve = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false),
                              Path({Node(0, c.secondY), Node(1000, c.secondY)}, false)});
        tagNodeHit hit;
        EXPECT_EQ(curve->HitTestSegment(c.at, &hit), c.part) << c.secondY;
        EXPECT_EQ(hit, (tagNodeHit{c.subpath, 0, c.part, c.at.x, c.at.y})) << c.secondY;
    }
    // A vertical pair counts up to its right edge.
    auto vertical = CurveOf({Path({Node(0, 0), Node(0, 1000)}, false), Path({Node(1000, 0), Node(1000, 1000)}, false)});
    EXPECT_EQ(vertical->HitTestSegment(CPoint(4, 500), nullptr), 4);
    EXPECT_EQ(vertical->HitTestSegment(CPoint(5, 500), nullptr), 0);
    // Nodes come before segments, in document units.
    tagNodeHit hit;
    EXPECT_EQ(vertical->HitTestSegment(CPoint(3, 1003), &hit), 1);
    EXPECT_EQ(hit, (tagNodeHit{0, 1, 1, 0, 1000}));
}

// ---------------------------------------------------------------- selection

std::unique_ptr<CDrawCurve> TwoPaths()
{
    return CurveOf({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000)}, true),
                    Path({Node(3000, 0), Node(4000, 0)}, false)});
}

TEST_F(CurveNodesTest, SelectNextNodeStepsThroughSubpathsAndWraps)
{
    struct Case {
        std::vector<tagNodeHit> selected;
        BOOL backward;
        tagNodeHit expected;
    };
    const Case cases[] = {
        {{{1, 1, 1}}, FALSE, {0, 0, 1}},  // last node of the last subpath -> the very first
        {{{0, 2, 1}}, FALSE, {1, 0, 1}},  // no wrap inside a closed subpath
        {{{0, 0, 1}}, TRUE, {1, 1, 1}},
        {{{1, 0, 2}}, TRUE, {0, 2, 1}},   // a handle selection moves as well
        {{}, FALSE, {0, 0, 1}},           // nothing selected: the first node
        {{{0, 1, 1}, {1, 0, 1}}, FALSE, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        auto curve = TwoPaths();
        for (const tagNodeHit& h : c.selected) curve->SetNodeSelection(h);
        curve->SelectNextNode(c.backward);
        tagNodeHit found;
        ASSERT_TRUE(curve->GetSelectedNode(&found));
        EXPECT_EQ(found.nSubpath, c.expected.nSubpath);
        EXPECT_EQ(found.nNode, c.expected.nNode);
    }
}

TEST_F(CurveNodesTest, SelectionQueries)
{
    auto curve = TwoPaths();
    tagNodeHit hit;
    EXPECT_FALSE(curve->GetSelectedNode(&hit));
    EXPECT_FALSE(curve->HasNodeSelection(FALSE));

    curve->SetNodeSelection({5, 0, 1});  // out of range: nothing
    curve->SetNodeSelection({0, 9, 1});
    EXPECT_FALSE(curve->HasNodeSelection(FALSE));
    EXPECT_EQ(curve->GetNodeSelection({0, 9, 0}), 0);

    curve->SetNodeSelection({1, 1, 3});
    EXPECT_TRUE(curve->HasNodeSelection(FALSE));
    EXPECT_FALSE(curve->HasNodeSelection(TRUE));
    EXPECT_FALSE(curve->GetSelectedNode(&hit));  // one state, but not an anchor
    curve->SelectAnchorsOfHandles();
    EXPECT_EQ(curve->GetNodeSelection({1, 1, 0}), 1);
    ASSERT_TRUE(curve->GetSelectedNode(&hit));
    EXPECT_EQ(hit, (tagNodeHit{1, 1, 1, 4000, 0}));

    // Left and top edges count, right and bottom do not.
    curve->SelectNodesInRect(CRect(1000, 0, 4000, 1000), FALSE);
    EXPECT_EQ(Describe(*curve), "C[0,0 1000,0!1 1000,1000] O[3000,0!1 4000,0]");
    curve->SelectNodesInRect(CRect(0, 0, 1, 1), TRUE);
    EXPECT_EQ(Describe(*curve), "C[0,0!1 1000,0!1 1000,1000] O[3000,0!1 4000,0]");
    curve->ClearNodeSelection();
    EXPECT_FALSE(curve->HasNodeSelection(FALSE));
}

TEST_F(CurveNodesTest, NodePartPointsInDocumentUnits)
{
    CDrawCurve curve;
    curve.m_outline.Add(new CBezierPoint(Path({Node(10, 20, -1, 2, 3, 4), Node(30, 20)}, false)));
    SetTransform(curve, CRect(10, 20, 30, 20), CPoint(0, 0), CPoint(1000, 2000), 2.0, 3.0, 0, 0, false);
    curve.Update(0);
    EXPECT_EQ(curve.GetNodePartPoint({0, 0, 1}), CPoint(1020, 2060));
    EXPECT_EQ(curve.GetNodePartPoint({0, 0, 2}), CPoint(-2, 6));  // a vector
    EXPECT_EQ(curve.GetNodePartPoint({0, 0, 3}), CPoint(6, 12));
    EXPECT_EQ(curve.GetNodePartPoint({0, 0, 4}), CPoint(1000, 2000));  // the local origin
    EXPECT_EQ(curve.GetNodePartPoint({3, 0, 1}), CPoint(1000, 2000));
}

// ---------------------------------------------------------------- moving nodes

TEST_F(CurveNodesTest, MovingAHandleOfASmoothNode)
{
    struct Case {
        int kind, state, flags;
        CPoint move;
        const char* expected;
    };
    const Case cases[] = {
        // The opposite handle keeps its length (50) and turns against the moved one.
        {1, 3, 0, {0, 80}, "O[0,0 500,0<-30,-40>60,80*!3 1000,0]"},
        // Bit 0: the exact mirror.
        {1, 3, 1, {0, 80}, "O[0,0 500,0<-60,-80>60,80*!3 1000,0]"},
        {1, 2, 0, {-90, -120}, "O[0,0 500,0<-120,-160>36,48*!2 1000,0]"},
        // A corner's handles move alone.
        {0, 3, 0, {0, 80}, "O[0,0 500,0<-30,-40>60,80!3 1000,0]"},
        // An anchor takes its handles along.
        {1, 1, 0, {7, 9}, "O[0,0 507,9<-30,-40>60,0*!1 1000,0]"},
    };
    for (const Case& c : cases) {
        CBezierSegment middle = WithState(Node(500, 0, -30, -40, 60, 0), c.state);
        middle.kind = c.kind;
        auto curve = CurveOf({Path({Node(0, 0), middle, Node(1000, 0)}, false)});
        EXPECT_TRUE(curve->MoveSelectedNodes(c.move, c.flags));
        EXPECT_EQ(Describe(*curve), c.expected);
    }
    // A handle of zero length never moves, and neither does its opposite.
    auto zero = CurveOf({Path({Node(0, 0), Smooth(WithState(Node(500, 0, -30, -40), 3)), Node(1000, 0)}, false)});
    zero->MoveSelectedNodes(CPoint(0, 80), 0);
    EXPECT_EQ(Describe(*zero), "O[0,0 500,0<-30,-40*!3 1000,0]");
}

TEST_F(CurveNodesTest, MovesAreInDocumentUnitsAndFlattenCoarsely)
{
    CDrawCurve curve;
    curve.m_outline.Add(new CBezierPoint(Path({WithState(Node(10, 20), 1), Node(300, 20, 0, -1000)}, false)));
    SetTransform(curve, CRect(10, 20, 300, 20), CPoint(0, 0), CPoint(0, 0), 2.0, 2.0, 0, 0, false);
    curve.Update(0);
    const int fine = curve.m_pPolylines->GetAt(0)->GetSize();
    curve.MoveSelectedNodes(CPoint(20, -40), 0);
    EXPECT_EQ(curve.m_outline.GetAt(0)->GetAt(0).Anchor(), CPoint(20, 0));
    EXPECT_LT(curve.m_pPolylines->GetAt(0)->GetSize(), fine);
}

TEST_F(CurveNodesTest, SnapNeedsANodeBeyondTheNeighbours)
{
    struct Case {
        CBezierPoint path;
        int selected;
        BOOL expected;
    };
    const Case cases[] = {
        {Path({Node(0, 0), Node(100, 0)}, false), 0, FALSE},
        {Path({Node(0, 0), Node(100, 0), Node(200, 0)}, false), 0, TRUE},  // open: the last is no neighbour
        {Path({Node(0, 0), Node(100, 0), Node(200, 100)}, true), 0, FALSE},
        {Path({Node(0, 0), Node(100, 0), Node(200, 100), Node(0, 100)}, true), 3, TRUE},
    };
    for (const Case& c : cases) {
        auto curve = CurveOf({c.path});
        EXPECT_FALSE(curve->CanSnapToNode());
        curve->SetNodeSelection({0, c.selected, 1});
        EXPECT_EQ(curve->CanSnapToNode(), c.expected) << Describe(*curve);
    }
    // Any node of another subpath will do.
    auto two = CurveOf({Path({Node(0, 0), Node(100, 0)}, false), Path({Node(0, 500), Node(100, 500)}, false)});
    two->SetNodeSelection({0, 1, 1});
    EXPECT_TRUE(two->CanSnapToNode());
}

// ---------------------------------------------------------------- command state

TEST_F(CurveNodesTest, EnablingAndCheckingFollowTheNodes)
{
    const UINT ids[] = {32882, 32883, 32884, 32890, 32885, 32886, 32889, 32887, 32888, 32881,
                        33108, 33140, 33141, 33142, 33040, 33042, 33041, 33097, 32880, 32914, 32892};
    struct Case {
        const char* name;
        std::function<void(CDrawCurve&)> setup;
        std::string enabled;  // one letter per id above
    };
    const Case cases[] = {
        {"nothing", [](CDrawCurve&) {}, "yNNNNNNNNyyyyyNNNyyyN"},
        {"middle of the open subpath", [](CDrawCurve& c) { c.SetNodeSelection({0, 1, 1}); }, "yyyyNyyyyyyyyyNNNyyyN"},
        {"first of the open subpath", [](CDrawCurve& c) { c.SetNodeSelection({0, 0, 1}); }, "yyyyNyyNyyyyyyNNNyyyN"},
        {"last of the open subpath", [](CDrawCurve& c) { c.SetNodeSelection({0, 2, 1}); }, "yyyyNyyNyyyyyyNNNyyyN"},
        {"first of the closed subpath", [](CDrawCurve& c) { c.SetNodeSelection({1, 0, 1}); }, "yyyyNyyyyyyyyyNNNyyyN"},
        {"a handle", [](CDrawCurve& c) { c.SetNodeSelection({0, 1, 2}); }, "yyyyNNNNNyyyyyNNNyyyN"},
        {"a segment point", [](CDrawCurve& c) { c.m_nodeHit.nPart = 4; }, "yNNNyNNyNyyyyyNNNyyyN"},
        {"being drawn", [](CDrawCurve& c) { c.m_nEditMode = kCurveEditDrawing; }, "yNNNNNNNNyyyyyyyNyyyN"},
    };
    for (const Case& c : cases) {
        auto curve = CurveOf({Path({Node(0, 0), Node(100, 0), Node(200, 0)}, false),
                              Path({Node(0, 500), Node(100, 500), Node(100, 600), Node(0, 600)}, true)});
        c.setup(*curve);
        std::string got;
        for (UINT id : ids) got += curve->IsCommandEnabled(id) ? 'y' : 'N';
        EXPECT_EQ(got, c.enabled) << c.name;
    }

    // Break needs two subpaths; the curve tool's Close four nodes in subpath
    // 0; Close an open subpath.
    auto one = CurveOf({Path({Node(0, 0), Node(100, 0), Node(200, 0), Node(300, 0)}, true)});
    EXPECT_FALSE(one->IsCommandEnabled(32882));
    EXPECT_TRUE(one->IsCommandEnabled(33041));
    EXPECT_FALSE(one->IsCommandEnabled(33097));

    // Smooth is checked when a node carrying a state is smooth.
    auto smooth = CurveOf({Path({Node(0, 0), Smooth(Node(100, 0)), Node(200, 0)}, false)});
    EXPECT_FALSE(smooth->IsCommandChecked(32883));
    smooth->SetNodeSelection({0, 0, 1});
    EXPECT_FALSE(smooth->IsCommandChecked(32883));
    smooth->SetNodeSelection({0, 1, 2});
    EXPECT_TRUE(smooth->IsCommandChecked(32883));
    EXPECT_FALSE(smooth->IsCommandChecked(32890));
}

// ---------------------------------------------------------------- context menu

class MenuWindow : public CDrawWindow {
public:
    std::vector<std::pair<UINT, int>> tracks;
    CPoint at;
    CPoint ClientToScreen(const CPoint& p) const override { return CPoint(p.x + 300, p.y + 400); }
    void TrackPopupMenu(UINT menu, int popup, UINT flags, int x, int y) override
    {
        EXPECT_TRUE(flags & TPM_RIGHTBUTTON);
        tracks.emplace_back(menu, popup);
        at = CPoint(x, y);
    }
};

TEST_F(CurveNodesTest, TheSubmenuFollowsTheEditModeAndTheTool)
{
    struct Case {
        int editMode, part;
        UINT tool;
        int selected;
        int popup;
    };
    const Case cases[] = {
        {4, 4, 0, 1, kDrawingPopup},
        {8, 4, 0, 1, kEditLinePopup},
        {8, 1, 0, 1, kEditAnchorPopup},
        {8, 0, kSelectToolCommand, 2, kEditAnchorPopup},
        {0, 4, kEditPointToolCommand, 2, kEditAnchorPopup},
        {0, 0, kEditPointToolCommand, 1, kCurvePopup},
        {0, 0, kSelectToolCommand, 2, kCurvePopup},
        {0, 4, 0, 1, kCurvePopup},
    };
    for (const Case& c : cases) {
        ScopedToolCommand tool(c.tool);
        CConnectView view;
        CBracketDocument doc;
        doc.view = &view;
        auto curve = CurveOf({Path({Node(0, 0), Node(100, 0)}, false)});
        auto other = CurveOf({Path({Node(0, 0), Node(100, 0)}, false)});
        curve->m_pDocument = &doc;
        curve->m_nEditMode = c.editMode;
        curve->m_nodeHit.nPart = c.part;
        view.selection.AddTail(curve.get());
        if (c.selected > 1) view.selection.AddTail(other.get());
        MenuWindow window;
        curve->ShowContextMenu(&window, 50, 60);
        ASSERT_EQ(window.tracks.size(), 1u);
        EXPECT_EQ(window.tracks[0], std::make_pair(IDR_CURVE_CONTEXT, c.popup))
            << "mode " << c.editMode << " part " << c.part << " tool " << c.tool;
        EXPECT_EQ(window.at, CPoint(50, 60));
        view.selection.RemoveAll();
        curve->m_pDocument = nullptr;
    }
    // From the keyboard: the window's client origin.
    auto curve = CurveOf({Path({Node(0, 0), Node(100, 0)}, false)});
    MenuWindow window;
    curve->ShowContextMenu(&window, -1, -1);
    EXPECT_EQ(window.at, CPoint(300, 400));
}

TEST_F(CurveNodesTest, TheFourPopupsOfMenu132)
{
    std::size_t count = 0;
    const MenuPopupResource* popups = FindContextMenu(IDR_CURVE_CONTEXT, &count);
    ASSERT_EQ(count, 4u);
    auto ids = [&](int popup) {
        std::vector<UINT> out;
        for (std::size_t i = 0; i < popups[popup].count; ++i) out.push_back(popups[popup].items[i].id);
        return out;
    };
    EXPECT_STREQ(popups[0].name, "Curve");
    EXPECT_EQ(ids(0), (std::vector<UINT>{57635, 57634, 57632, 0, 32800, 0, 32882, 33097, 0, 33102, 0, 32914}));
    EXPECT_STREQ(popups[1].name, "Drawing");
    EXPECT_EQ(ids(1), (std::vector<UINT>{33040, 33041, 33042}));
    EXPECT_STREQ(popups[2].name, "EditAnchor");
    EXPECT_EQ(ids(2), (std::vector<UINT>{32883, 32890, 32884, 0, 32886, 32887, 32888, 32892, 0, 32889, 0, 32914}));
    EXPECT_STREQ(popups[3].name, "EditLine");
    EXPECT_EQ(ids(3), (std::vector<UINT>{32883, 32890, 32884, 0, 32885, 32887}));
    EXPECT_STREQ(popups[2].items[5].text, "Divid&e the point\tAlt+Del");
    EXPECT_STREQ(popups[0].items[0].text, "Cu&t\tCtrl+X");
    EXPECT_EQ(FindContextMenu(IDR_OBJECT_CONTEXT, &count), GetObjectContextMenu(nullptr));
    EXPECT_EQ(FindContextMenu(999, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

// ---------------------------------------------------------------- node marks

std::vector<RecordingDC::Call> Of(const RecordingDC& dc, RecordingDC::Op op) { return dc.CallsOf(op); }

CRect Box(const RecordingDC::Call& call)
{
    return CRect(call.points.at(0), call.points.at(1));
}

TEST_F(CurveNodesTest, NodeMarksWhileNodesAreEdited)
{
    g_crSelectPointColor = RGB(1, 2, 3);
    g_crHandleColor = RGB(4, 5, 6);
    g_crSupportColor = RGB(7, 8, 9);
    g_crInsertColor = RGB(10, 11, 12);
    g_crTrackerColor = RGB(16, 32, 64);
    CFakeView view;
    auto curve = CurveOf({Path({WithState(Node(100, 100), 1), Smooth(WithState(Node(200, 100, -20, 0, 20, 0), 3)),
                                Node(300, 100), Node(300, 100)},
                               false)});
    curve->m_nEditMode = kCurveEditNodes;
    curve->m_nodeHit = tagNodeHit{0, 2, 4, 250, 100};
    RecordingDC dc;
    curve->DrawHandles(&dc, &view);

    // Boxes: 5 x 5 on the first node, 7 x 7 on the others, none twice on a pixel.
    const auto boxes = Of(dc, RecordingDC::Op::PatBlt);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Box(boxes[0]), CRect(98, 98, 103, 103));
    EXPECT_EQ(Box(boxes[1]), CRect(197, 97, 204, 104));
    EXPECT_EQ(Box(boxes[2]), CRect(297, 97, 304, 104));
    for (const auto& box : boxes) {
        EXPECT_EQ(box.blitRop, static_cast<DWORD>(PATINVERT));
        EXPECT_EQ(box.brush.color, RGB(16, 32, 64) ^ 0xFFFFFFu);
    }

    // Squares: the selected anchor (11 x 11) and the selected handle (9 x 9).
    const auto squares = Of(dc, RecordingDC::Op::Rectangle);
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(Box(squares[0]), CRect(95, 95, 106, 106));
    EXPECT_EQ(Box(squares[1]), CRect(216, 96, 225, 105));
    for (const auto& s : squares) {
        EXPECT_EQ(s.pen.color, RGB(1, 2, 3));
        EXPECT_TRUE(s.brush.hollow);
    }

    // Circles: both handles of the node with the selected handle, then the
    // segment point.
    const auto circles = Of(dc, RecordingDC::Op::Ellipse);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(Box(circles[0]), CRect(177, 97, 184, 104));
    EXPECT_EQ(Box(circles[1]), CRect(217, 97, 224, 104));
    EXPECT_EQ(circles[0].pen.color, RGB(4, 5, 6));
    EXPECT_EQ(Box(circles[2]), CRect(247, 97, 254, 104));
    EXPECT_EQ(circles[2].pen.color, RGB(10, 11, 12));
    EXPECT_TRUE(circles[2].brush.hollow);
    EXPECT_EQ(circles[2].bkMode, TRANSPARENT);

    // Dotted support lines from the anchor to each handle.
    const auto lines = Of(dc, RecordingDC::Op::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.back(), CPoint(180, 100));
    EXPECT_EQ(lines[1].points.back(), CPoint(220, 100));
    EXPECT_EQ(lines[0].pen, (LogPen{PS_DOT, 1, RGB(7, 8, 9)}));
    EXPECT_EQ(Of(dc, RecordingDC::Op::MoveTo).front().points.back(), CPoint(200, 100));
}

TEST_F(CurveNodesTest, WhichMarksShowByModeAndTool)
{
    CPageView view;
    auto other = CurveOf({Path({Node(0, 0), Node(10, 0)}, false)});
    auto draw = [&](int selectionMode, int editMode, UINT tool, int selected) {
        ScopedToolCommand scope(tool);
        auto curve = CurveOf({Path({Node(100, 100), WithState(Node(200, 100), 2)}, false)});
        curve->m_nSelectionMode = selectionMode;
        curve->m_nEditMode = editMode;
        view.selection.RemoveAll();
        view.selection.AddTail(curve.get());
        if (selected > 1) view.selection.AddTail(other.get());
        RecordingDC dc;
        curve->DrawHandles(&dc, &view);
        view.selection.RemoveAll();
        return dc;
    };
    // Nothing edits the nodes: no marks.
    EXPECT_TRUE(draw(0, 0, 0, 1).calls.empty());
    // The anchor-point tool shows the nodes, and every state gets its square.
    RecordingDC anchor = draw(0, 0, kEditPointToolCommand, 1);
    EXPECT_EQ(Of(anchor, RecordingDC::Op::PatBlt).size(), 2u);
    EXPECT_EQ(Of(anchor, RecordingDC::Op::Rectangle).size(), 1u);
    // Without the anchor tool a handle state is no anchor selection.
    EXPECT_EQ(Of(draw(3, 8, 0, 1), RecordingDC::Op::Rectangle).size(), 0u);
    // The select tool with several objects: the nine reference handles.
    EXPECT_EQ(Of(draw(3, 0, kSelectToolCommand, 2), RecordingDC::Op::PatBlt).size(), 9u);
    EXPECT_TRUE(draw(0, 0, kSelectToolCommand, 1).calls.empty());
    // Selection modes 1 and 2 show the shape's own handle glyphs.
    RecordingDC mode1 = draw(1, 8, kEditPointToolCommand, 1);
    EXPECT_FALSE(Of(mode1, RecordingDC::Op::BitBlt).empty());
    EXPECT_TRUE(Of(mode1, RecordingDC::Op::Ellipse).empty());
}

}  // namespace
