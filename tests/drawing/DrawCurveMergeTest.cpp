/*
 * Checks how curves are joined, from one outline merged into another, through edits at given
 * points, up to merging a whole object list and connecting two chosen nodes. Outlines are compared
 * as text, so node order, handles, smooth flags and states all count. MergeCurvesTest keeps its
 * curves in a list that it empties itself, while ConnectTest holds a view with the two connection
 * points and a document that records undo brackets and removals. Curves attached to a document are
 * detached before they are destroyed.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveDocTestSupport.h"
#include "CurveTestSupport.h"
#include "DrawTestSupport.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawObjectList.h"

namespace {

// Base of the other fixtures here, so their tests also start and end with reset draw globals.
class CurveMergeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawGlobals(); }
    void TearDown() override { ResetDrawGlobals(); }
};

CArray<CPoint> PointsOf(std::initializer_list<CPoint> points)
{
    CArray<CPoint> out;
    for (const CPoint& p : points) out.Add(p);
    return out;
}

// ---------------------------------------------------------------- merging

TEST_F(CurveMergeTest, ExactAgainstTolerantMerge)
{
    // The merge is part of the row, so the same gap can be tried with the exact and the tolerant
    // call side by side.
    struct Case {
        const char* name;
        std::vector<CBezierPoint> mine, theirs;
        std::function<BOOL(CDrawCurve&, const CDrawCurve&)> merge;
        const char* after;
    };
    auto exact = [](CDrawCurve& c, const CDrawCurve& o) { return c.MergeCurve(&o, TRUE); };
    // The call needs a variable for the far end; its value is not looked at here but in
    // MergeResultsAndOutPoints.
    auto near = [](CDrawCurve& c, const CDrawCurve& o) {
        CPoint far;
        return c.MergeCurveNear(&o, far);
    };
    // A joint keeps the incoming handle of the first part and the position of the second: a gap of
    // (2,2) joins tolerantly at (1002,2), while (3,0) stays open. Subpaths that do not meet are
    // still appended. Reversing swaps the handles, so the outgoing (7,0) becomes incoming. In the
    // chain one added subpath links two existing ones, leaving one of three. Where both ends meet,
    // 3 + 3 nodes share one joint and give five, with equal first and last points but no closing.
    const Case cases[] = {
        {"shared end", {Path({Node(0, 0), Node(1000, 0, -5, 5)}, false)}, {Path({Node(1000, 0), Node(2000, 0)}, false)},
         exact, "O[0,0 1000,0<-5,5 2000,0]"},
        {"2-unit gap, exact", {Path({Node(0, 0), Node(1000, 0)}, false)}, {Path({Node(1002, 2), Node(2000, 0)}, false)},
         exact, "O[0,0 1000,0] O[1002,2 2000,0]"},
        {"2-unit gap, tolerant", {Path({Node(0, 0), Node(1000, 0)}, false)}, {Path({Node(1002, 2), Node(2000, 0)}, false)},
         near, "O[0,0 1002,2 2000,0]"},
        {"3-unit gap, tolerant", {Path({Node(0, 0), Node(1000, 0)}, false)}, {Path({Node(1003, 0), Node(2000, 0)}, false)},
         near, "O[0,0 1000,0] O[1003,0 2000,0]"},
        {"a chain of three", {Path({Node(0, 0), Node(1000, 0)}, false), Path({Node(2000, 0), Node(3000, 0)}, false)},
         {Path({Node(1000, 0), Node(2000, 0)}, false)}, exact, "O[0,0 1000,0 2000,0 3000,0]"},
        {"both ends of one subpath: open, ends together",
         {Path({Node(0, 0), Node(1000, 0), Node(1000, 1000)}, false)},
         {Path({Node(1000, 1000), Node(0, 1000), Node(0, 0)}, false)}, exact,
         "O[0,0 1000,0 1000,1000 0,1000 0,0]"},
        {"start on start: reversed in front", {Path({Node(1000, 0, 0, 0, 7, 0), Node(2000, 0)}, false)},
         {Path({Node(1000, 0), Node(0, 0)}, false)}, exact, "O[2000,0 1000,0<7,0 0,0]"},
        {"closed subpaths are never joined", {Path({Node(0, 0), Node(1000, 0), Node(0, 1000)}, true)},
         {Path({Node(1000, 0), Node(2000, 0)}, false), Path({Node(0, 0), Node(500, 0), Node(0, 500)}, true)}, exact,
         "C[0,0 1000,0 0,1000] O[1000,0 2000,0] C[0,0 500,0 0,500]"},
    };
    for (const Case& c : cases) {
        CBezierPointArray mine, theirs;
        for (const CBezierPoint& p : c.mine) mine.Add(new CBezierPoint(p));
        for (const CBezierPoint& p : c.theirs) theirs.Add(new CBezierPoint(p));
        CDrawCurve curve(mine, nullptr);
        const CDrawCurve other(theirs, nullptr);
        // TRUE is expected in the rows without a joint too: it says that the outline was taken
        // over, not that ends met.
        EXPECT_TRUE(c.merge(curve, other)) << c.name;
        EXPECT_EQ(Describe(curve), c.after) << c.name;
        EXPECT_EQ(other.m_outline.GetSize(), static_cast<int>(c.theirs.size())) << c.name;  // left untouched
    }
}

TEST_F(CurveMergeTest, TheOtherOutlineIsReExpressedInLocalUnits)
{
    CDrawCurve other;
    other.m_outline.Add(new CBezierPoint(Path({Node(10, 20, 0, 0, 5, 0), Smooth(WithState(Node(30, 20), 1))}, false)));
    // With scale (2,3) and offset (1000,2000) the local node (10,20) lands on 1000 + 2*10 = 1020
    // and 2000 + 3*20 = 2060, exactly the end of the other curve. The node (30,20) lands on
    // (1060,2060), and the handle (5,0), being an offset, is scaled without the shift to (10,0).
    SetTransform(other, CRect(10, 20, 30, 20), CPoint(0, 0), CPoint(1000, 2000), 2.0, 3.0, 0, 0, false);
    other.Update(0);
    CDrawCurve curve;
    curve.m_outline.Add(new CBezierPoint(Path({Node(0, 0), Node(1020, 2060)}, false)));
    // Scale 1 and no offset, so the expected text below can be read directly in document units.
    SetTransform(curve, CRect(0, 0, 1020, 2060), CPoint(0, 0), CPoint(0, 0), 1.0, 1.0, 0, 0, false);
    curve.Update(0);
    EXPECT_TRUE(curve.MergeCurve(&other, TRUE));
    // Anchors and handles through both transforms, states cleared, kinds kept.
    EXPECT_EQ(Describe(curve), "O[0,0 1020,2060>10,0 1060,2060*]");
    EXPECT_FALSE(curve.MergeCurve(nullptr, TRUE));
}

TEST_F(CurveMergeTest, MergeResultsAndOutPoints)
{
    auto curve = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)});
    const auto other = CurveOf({Path({Node(1000, 0), Node(2000, 0)}, false)});
    // Starts at a point that no node has, so the check below proves that the call wrote it.
    CPoint joint(-7, -7);
    EXPECT_TRUE(curve->MergeCurveAt(other.get(), 0, joint));
    EXPECT_EQ(joint, CPoint(1000, 0));  // where the ends met
    // The flattened outline has gone from two points to three, so this call refreshes it by
    // itself.
    EXPECT_EQ(curve->m_pPolylines->GetAt(0)->GetSize(), 3);  // updated

    auto tolerant = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)});
    const auto near = CurveOf({Path({Node(1001, 1), Node(2000, 0)}, false)});
    CPoint far;
    int joins = 0;
    EXPECT_TRUE(tolerant->MergeCurveNear(near.get(), far, &joins));
    EXPECT_EQ(far, CPoint(0, 0));  // the end of the joined subpath that did not meet
    EXPECT_EQ(joins, 1);
    // The outline has three nodes by now, but its flattened form still has the two points from
    // before. After MergeCurveNear the caller has to call Update itself.
    EXPECT_EQ(tolerant->m_pPolylines->GetAt(0)->GetSize(), 2);  // not updated yet
    EXPECT_FALSE(tolerant->MergeCurveNear(nullptr, far));
    CPoint unused;
    EXPECT_FALSE(tolerant->MergeCurveAt(nullptr, 0, unused));
    // Without the update flag the flattened outline waits.
    auto plain = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)});
    // The return value is TRUE with either flag; the flag decides just whether the flattened
    // outline is rebuilt at once.
    EXPECT_TRUE(plain->MergeCurve(other.get(), FALSE));
    EXPECT_EQ(plain->m_pPolylines->GetAt(0)->GetSize(), 2);
}

// ---------------------------------------------------------------- enclosed subpaths, points

TEST_F(CurveMergeTest, RemoveEnclosedSubpathsOfARing)
{
    // A large square, a smaller one inside it and a triangle far away. The triangle must survive
    // in both runs, as nothing encloses it.
    auto ring = [] {
        return CurveOf({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000), Node(0, 1000)}, true),
                        Path({Node(300, 300), Node(700, 300), Node(700, 700), Node(300, 700)}, true),
                        Path({Node(3000, 0), Node(3100, 0), Node(3100, 100)}, true)});
    };
    auto inside = ring();
    // The point (100,100) lies in the large square but outside the small one. It picks the large
    // square, and what that encloses is removed.
    inside->RemoveEnclosedSubpaths(PointsOf({{100, 100}}));
    EXPECT_EQ(Describe(*inside), "C[0,0 1000,0 1000,1000 0,1000] C[3000,0 3100,0 3100,100]");
    auto outside = ring();
    // This point lies in none of the three subpaths, so nothing is picked and the inner square
    // stays.
    outside->RemoveEnclosedSubpaths(PointsOf({{2000, 2000}}));
    EXPECT_EQ(outside->m_outline.GetSize(), 3);
}

TEST_F(CurveMergeTest, InsertNodesAtPoints)
{
    auto curve = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)});
    // The points are taken one after another on the changing outline: after 300 the point 700
    // falls on the new segment from 300 to 1000.
    curve->InsertNodesAtPoints(PointsOf({{300, 0}, {700, 0}, {2, 0}}));
    // The last point is within reach of a node: nothing there.
    EXPECT_EQ(Describe(*curve), "O[0,0 300,0 700,0 1000,0]");
}

TEST_F(CurveMergeTest, SplitAtPoints)
{
    auto curve = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)});
    // The first split leaves 0-300 and 300-1000, and the second point is then found on the later
    // subpath. Two points on one open subpath therefore give three.
    curve->SplitAtPoints(PointsOf({{300, 0}, {700, 0}}));
    EXPECT_EQ(Describe(*curve), "O[0,0 300,0] O[300,0 700,0] O[700,0 1000,0]");

    // A split at a node after one on a segment: the segment's mark from the
    // first split does not stop the second.
    auto mixed = CurveOf({Path({Node(0, 0), Node(500, 0), Node(1000, 0)}, false)});
    mixed->SplitAtPoints(PointsOf({{250, 0}, {500, 0}}));
    EXPECT_EQ(Describe(*mixed), "O[0,0 250,0] O[250,0 500,0] O[500,0 1000,0]");

    // A closed square opens at the point.
    auto square = CurveOf({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000), Node(0, 1000)}, true)});
    // The point lies on the segment from (1000,0) to (1000,1000). The new node becomes both start
    // and end, so four nodes turn into six, and the walk keeps its direction.
    square->SplitAtPoints(PointsOf({{1000, 400}}));
    EXPECT_EQ(Describe(*square), "O[1000,400 1000,1000 0,1000 0,0 1000,0 1000,400]");
}

TEST_F(CurveMergeTest, SnapAtPointClosesAGap)
{
    auto curve = CurveOf({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000), Node(2, 1)}, false)});
    // The start (0,0) and the end (2,1) are close but not equal. The start is dropped and the end
    // stays where it is, so four nodes become three in a closed subpath.
    EXPECT_TRUE(curve->SnapAtPoint(CPoint(0, 0)));
    EXPECT_EQ(Describe(*curve), "C[1000,0 1000,1000 2,1]");
    auto lone = CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)});
    // Both nodes are some 700 units away from this point, so there is none to snap and the curve
    // is left alone.
    EXPECT_FALSE(lone->SnapAtPoint(CPoint(500, 500)));
}

TEST_F(CurveMergeTest, CloseAllSubpathsAndCurves)
{
    CDrawObjectList list;
    auto a = CurveOf({Path({Node(0, 0), Node(1000, 0), Node(0, 1000)}, false)});
    auto b = CurveOf({Path({Node(0, 0), Node(1000, 0), Node(0, 1000)}, true), Path({Node(0, 0), Node(9, 9)}, false)});
    // An object that is no curve, placed between the two, shows that the walk skips it and still
    // reaches the second curve.
    CDrawObject plain;
    list.AddTail(a.get());
    list.AddTail(&plain);
    list.AddTail(b.get());
    list.CloseAllCurves();
    EXPECT_EQ(Describe(*a), "C[0,0 1000,0 0,1000]");
    EXPECT_EQ(Describe(*b), "C[0,0 1000,0 0,1000] C[0,0 9,9]");
    // Takes the members out without deleting them: two belong to unique_ptrs and the third is on
    // the stack.
    list.RemoveAll();
}

// ---------------------------------------------------------------- MergeCurves

class MergeCurvesTest : public CurveMergeTest {
protected:
    // The list takes over the curve; the returned pointer is for comparing and for filling
    // exclusion lists, and must not be deleted by the test.
    CDrawCurve* Add(std::initializer_list<CBezierPoint> paths)
    {
        CDrawCurve* curve = CurveOf(paths).release();
        list.AddTail(curve);
        return curve;
    }
    ~MergeCurvesTest() override
    {
        // A merged curve carries the document of the call, so the members are detached before they
        // are deleted. GetNextObject moves pos on, which is why the loop has no step of its own.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) list.GetNextObject(pos)->m_pDocument = nullptr;
        list.DeleteAll();
    }
    CFakeDocument doc;
    CDrawObjectList list;
};

TEST_F(MergeCurvesTest, ATolerantJoinAndTheGapAtItsFarEndClosed)
{
    CDrawObject* shape = new CDrawObject;
    list.AddTail(shape);
    Add({Path({Node(0, 0), Node(1000, 0)}, false)});
    Add({Path({Node(1001, 0), Node(1000, 1000), Node(2, 1)}, false)});
    // The ends (1000,0) and (1001,0) join at the second curve's point. The far end (0,0) is then
    // snapped to the other loose end (2,1), which closes the subpath and drops the node at (0,0),
    // leaving three of the five.
    EXPECT_TRUE(list.MergeCurves(&doc, FALSE, nullptr, CArray<CPoint>()));
    const std::vector<CDrawObject*> members = Members(list);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], shape);  // not a curve: stays where it was
    EXPECT_EQ(Describe(*members[1]), "C[1001,0 1000,1000 2,1]");
    // The merged curve belongs to the document given to the call, although the two source curves
    // had none.
    EXPECT_EQ(members[1]->m_pDocument, &doc);
}

TEST_F(MergeCurvesTest, ExcludedMembersStayAndInnerSubpathsGo)
{
    CDrawCurve* kept = Add({Path({Node(5000, 0), Node(6000, 0)}, false)});
    Add({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000), Node(0, 1000)}, true)});
    Add({Path({Node(300, 300), Node(700, 300), Node(700, 700), Node(300, 700)}, true)});
    CDrawObjectList excluded;
    excluded.AddTail(kept);
    // The two squares become subpaths of one curve first; then the point (100,100), inside the
    // outer and outside the inner one, makes the inner go. The excluded curve takes no part and
    // keeps its place at the head.
    EXPECT_TRUE(list.MergeCurves(&doc, FALSE, &excluded, PointsOf({{100, 100}})));
    const std::vector<CDrawObject*> members = Members(list);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], kept);
    EXPECT_EQ(Describe(*members[1]), "C[0,0 1000,0 1000,1000 0,1000]");
    // The excluded list merely borrows the pointer; the member still belongs to the fixture's
    // list, which deletes it later.
    excluded.RemoveAll();
}

TEST_F(MergeCurvesTest, KeepInnerKeepsTheRing)
{
    Add({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000), Node(0, 1000)}, true)});
    Add({Path({Node(300, 300), Node(700, 300), Node(700, 700), Node(300, 700)}, true)});
    // Same squares and same point as with FALSE, but the first argument after the document now
    // keeps the enclosed subpath. The two curves are still merged into one.
    EXPECT_TRUE(list.MergeCurves(&doc, TRUE, nullptr, PointsOf({{100, 100}})));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHeadObject()->m_outline.GetSize(), 2);
}

TEST_F(MergeCurvesTest, WithoutAJoinNothingIsSnappedAtTheOrigin)
{
    // A node at the origin and an end that is its nearest node: the start
    // value of the far end must not close this shape.
    Add({Path({Node(0, 0), Node(1000, 0), Node(1000, 1000)}, false)});
    Add({Path({Node(5000, 5000), Node(6000, 5000)}, false)});
    // No ends meet, so there is no far end to snap to. The two curves still become one object with
    // two open subpaths, and that counts as success.
    EXPECT_TRUE(list.MergeCurves(&doc, FALSE, nullptr, CArray<CPoint>()));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Describe(*list.GetHeadObject()), "O[0,0 1000,0 1000,1000] O[5000,5000 6000,5000]");
}

TEST_F(MergeCurvesTest, NothingToMerge)
{
    // An empty list or no document: nothing done, and that is no failure.
    EXPECT_TRUE(list.MergeCurves(&doc, FALSE, nullptr, CArray<CPoint>()));
    CDrawCurve* only = Add({Path({Node(0, 0), Node(1000, 0)}, false)});
    // Without a document the member is neither merged nor replaced, as the pointer comparison
    // below shows.
    EXPECT_TRUE(list.MergeCurves(nullptr, FALSE, nullptr, CArray<CPoint>()));
    EXPECT_EQ(list.GetHeadObject(), only);
    // The one member excluded: a failure, the list as it was.
    CDrawObjectList excluded;
    excluded.AddTail(only);
    // Here the list has a curve but none that may be merged, which gives FALSE, unlike the empty
    // list above.
    EXPECT_FALSE(list.MergeCurves(&doc, FALSE, &excluded, CArray<CPoint>()));
    EXPECT_EQ(Members(list), std::vector<CDrawObject*>{only});
    excluded.RemoveAll();
    // No curve at all: nothing could be merged.
    list.DeleteAll();
    // A plain object does not count as something to merge, so the result is FALSE and the object
    // stays in the list.
    list.AddTail(new CDrawObject);
    EXPECT_FALSE(list.MergeCurves(&doc, FALSE, nullptr, CArray<CPoint>()));
    EXPECT_EQ(list.GetCount(), 1);
}

// ---------------------------------------------------------------- connecting

class ConnectTest : public CurveMergeTest {
protected:
    ConnectTest() { doc.view = &view; }
    // Attaches the curve to the fixture's document so that its undo brackets and removals are
    // recorded. Every test that uses this has to call Release before the curve is destroyed.
    std::unique_ptr<CDrawCurve> Curve(std::initializer_list<CBezierPoint> paths)
    {
        auto curve = CurveOf(paths);
        curve->m_pDocument = &doc;
        return curve;
    }
    // Detaches the curve from the document and frees nothing; the unique_ptr in the test still
    // owns it.
    void Release(CDrawCurve& curve) { curve.m_pDocument = nullptr; }

    CConnectView view;
    CBracketDocument doc;
};

TEST_F(ConnectTest, ClosingCase)
{
    // Mode 0 links the nodes with a straight segment, mode 1 also smooths the selected nodes.
    for (int mode : {0, 1}) {
        auto curve = Curve({Path({Node(5000, 5000), WithState(Node(6000, 5000), 1)}, false),
                            Path({WithState(Node(0, 0), 1), Node(1000, 0), WithState(Node(1000, 1000), 1)}, false)});
        // Both points are the ends of the second subpath, so connecting them closes it instead of
        // joining two subpaths.
        view.SetConnectPoints(CPoint(0, 0), CPoint(1000, 1000));
        // The document and the view live as long as the fixture, so what the first mode recorded
        // is cleared before the second.
        doc.brackets.clear();
        view.resets = 0;
        EXPECT_TRUE(curve->ConnectCurves(curve.get(), mode, &view));
        // Strays on other subpaths are walked past without a step of their own.
        EXPECT_EQ(doc.brackets, (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(view.resets, 1);
        EXPECT_EQ(view.points.GetAt(0), CPoint(-1, -1));
        if (mode == 0) {
            EXPECT_EQ(Describe(*curve), "O[5000,5000 6000,5000!1] C[0,0!1 1000,0 1000,1000!1]");
        } else {
            // The link nodes become smooth (and so does the stray).
            EXPECT_EQ(Describe(*curve),
                      "O[5000,5000 6000,5000<-250,0!1] C[0,0<0,166>0,-166*!1 1000,0 1000,1000<166,0>-166,0*!1]");
        }
        Release(*curve);
    }
}

TEST_F(ConnectTest, TwoSubpathsOfOneCurve)
{
    struct Case {
        CPoint c0, c1;
        int mode;
        const char* after;
        BOOL result;
    };
    // The subpath order and the reversals depend on which ends were chosen, so that the two nodes
    // end up side by side. In mode 1 each link node has neighbours 2000 apart, and a sixth of that
    // is 333.
    const Case cases[] = {
        {{1000, 0}, {2000, 0}, 0, "O[0,0 1000,0!1 2000,0!1 3000,0]", TRUE},              // A, then B
        {{0, 0}, {2000, 0}, 0, "O[1000,0 0,0!1 2000,0!1 3000,0]", TRUE},                 // A reversed, then B
        {{1000, 0}, {3000, 0}, 0, "O[2000,0 3000,0!1 1000,0!1 0,0]", TRUE},              // B, then A reversed
        {{0, 0}, {3000, 0}, 0, "O[2000,0 3000,0!1 0,0!1 1000,0]", TRUE},                 // B, then A
        {{1000, 0}, {2000, 0}, 1, "O[0,0 1000,0<-333,0>333,0*!1 2000,0<-333,0>333,0*!1 3000,0]", TRUE},
        // c0 on the later subpath: no end pair holds, both kept.
        {{2000, 0}, {1000, 0}, 0, "O[0,0 1000,0!1] O[2000,0!1 3000,0]", FALSE},
    };
    for (const Case& c : cases) {
        CBezierSegment a0 = Node(0, 0), a1 = Node(1000, 0), b0 = Node(2000, 0), b1 = Node(3000, 0);
        // Marks the two chosen nodes as selected, which mode 1 relies on for smoothing. It works
        // through pointers, so the nodes are changed before Path takes them.
        for (CBezierSegment* n : {&a0, &a1, &b0, &b1})
            if (n->Anchor() == c.c0 || n->Anchor() == c.c1) n->state = 1;
        auto curve = Curve({Path({a0, a1}, false), Path({b0, b1}, false)});
        view.SetConnectPoints(c.c0, c.c1);
        doc.brackets.clear();
        EXPECT_EQ(curve->ConnectCurves(curve.get(), c.mode, &view), c.result) << c.c0.x << "," << c.c1.x;
        EXPECT_EQ(Describe(*curve), c.after) << c.c0.x << "," << c.c1.x;
        // The bracket is opened and closed in the failing row too, so a refused connection leaves
        // no undo step open.
        EXPECT_EQ(doc.brackets, (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(view.points.GetAt(1), CPoint(-1, -1));
        Release(*curve);
    }
}

TEST_F(ConnectTest, AnotherCurve)
{
    for (int mode : {0, 1}) {
        auto curve = Curve({Path({Node(0, 0), WithState(Node(1000, 0), 1)}, false)});
        auto other = Curve({Path({WithState(Node(2000, 0), 1), Node(3000, 0)}, false)});
        // Puts the curve into node editing first, so that the zero edit mode checked below is a
        // real change.
        curve->SetSelectionMode(1, kCurveEditNodes);
        view.SetConnectPoints(CPoint(1000, 0), CPoint(2000, 0));
        doc.brackets.clear();
        doc.removed.clear();
        EXPECT_TRUE(curve->ConnectCurves(other.get(), mode, &view));
        EXPECT_EQ(Describe(*curve), mode == 0 ? "O[0,0 1000,0!1 2000,0!1 3000,0]"
                                              : "O[0,0 1000,0<-333,0>333,0*!1 2000,0<-333,0>333,0*!1 3000,0]");
        // The other curve's nodes now live on in this one, so the document is asked to remove the
        // emptied partner. The recording document does not delete it, and the unique_ptr still
        // does.
        EXPECT_EQ(doc.removed, std::vector<CDrawObject*>{other.get()});
        EXPECT_EQ(doc.brackets, (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(curve->GetEditMode(), 0);  // node editing ends
        EXPECT_EQ(view.points.GetAt(0), CPoint(-1, -1));
        Release(*curve);
        Release(*other);
    }
}

TEST_F(ConnectTest, AnotherCurveWithBothPointsOnOneSubpathKeepsEverySubpath)
{
    auto curve = Curve({Path({WithState(Node(0, 0), 1), WithState(Node(1000, 0), 1)}, false)});
    auto other = Curve({Path({Node(2000, 0), Node(3000, 0)}, false)});
    view.SetConnectPoints(CPoint(0, 0), CPoint(1000, 0));
    // Both points lie on this curve's own subpath, so no link to the other curve can be made and
    // the result is FALSE. The other's subpath has been taken over by then and must stay in the
    // outline, not get lost.
    EXPECT_FALSE(curve->ConnectCurves(other.get(), 0, &view));
    EXPECT_EQ(Describe(*curve), "O[0,0!1 1000,0!1] O[2000,0 3000,0]");
    EXPECT_EQ(doc.brackets, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(view.resets, 1);
    Release(*curve);
    Release(*other);
}

TEST_F(ConnectTest, OtherModesDoNothingButResetThePoints)
{
    auto curve = Curve({Path({WithState(Node(0, 0), 1), Node(500, 0), WithState(Node(1000, 0), 1)}, false)});
    view.SetConnectPoints(CPoint(0, 0), CPoint(1000, 0));
    // With mode 2 no undo bracket is opened and the outline stays open, yet the view's points are
    // reset, so a later connection starts without old ones.
    EXPECT_FALSE(curve->ConnectCurves(curve.get(), 2, &view));
    EXPECT_EQ(Describe(*curve), "O[0,0!1 500,0 1000,0!1]");
    EXPECT_TRUE(doc.brackets.empty());
    EXPECT_EQ(view.resets, 1);
    Release(*curve);
}

}  // namespace
