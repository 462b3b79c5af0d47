/*
 * Runs the node and outline commands of a curve by command id and checks the resulting outline as
 * text together with the returned BOOL. Most tests are tables handed to RunCases, which builds a
 * new curve without a document for each row, runs the row's callable and compares the Describe
 * text. A command finds its target either in the node states set with WithState or in the segment
 * hit that AtSegment stores in m_nodeHit first. Tests about removal, hints and breaking attach a
 * recording document and clear m_pDocument again before the document or the curve goes away.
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
#include "drawing/DrawPage.h"
#include "geometry/CubicBezier.h"

namespace {

// The globals are reset on both sides of a test, so its result does not depend on which test ran
// before it.
class CurveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawGlobals(); }
    void TearDown() override { ResetDrawGlobals(); }
};

// One command on one outline: the outline before, the command, the outline
// after and the command's result.
struct CommandCase {
    const char* name;
    std::vector<CBezierPoint> before;
    // Takes the curve by reference, since the command changes the outline that is described
    // afterwards.
    std::function<BOOL(CDrawCurve&)> run;
    const char* after;
    // Compared apart from the outline, because the two can disagree: a segment with state 4 makes
    // Smooth return TRUE without any change.
    BOOL result;
};

// The rows are independent, as no curve is carried from one to the next. EXPECT rather than ASSERT
// keeps the loop going after a failing row, and the name tells which row it was.
void RunCases(const std::vector<CommandCase>& cases)
{
    for (const CommandCase& c : cases) {
        CBezierPointArray outline;
        // The outline holds pointers, so it gets heap copies and the row's own subpaths stay as
        // written.
        for (const CBezierPoint& p : c.before) outline.Add(new CBezierPoint(p));
        CDrawCurve curve(outline, nullptr);
        // The command runs inside this check, so it has to stay ahead of the Describe comparison,
        // which reads the changed outline.
        EXPECT_EQ(c.run(curve), c.result) << c.name;
        EXPECT_EQ(Describe(curve), c.after) << c.name;
    }
}

// Captures the id by value, because the callable is stored in the table and runs after this
// function has returned.
auto Command(UINT id)
{
    return [id](CDrawCurve& c) { return c.OnCommand(id); };
}

// Sets up a hit on a segment before the command runs. The node is the index of the segment's first
// node: in a closed subpath of three nodes, node 2 means the closing segment from the last node
// back to the first.
auto AtSegment(int subpath, int node, CPoint point, UINT id)
{
    return [=](CDrawCurve& c) {
        c.m_nodeHit = tagNodeHit{subpath, node, 4, point.x, point.y};
        return c.OnCommand(id);
    };
}

// Handles are offsets from their node. For a middle node the chord joins the neighbours:
// (1200,600) / 6 gives (200,100) outgoing and its negative incoming. At an open start the next
// control point is (600-60, 30) = (540,30), a quarter of which is (135,7) after truncation. At the
// open end the previous control point (100,40) lies (-500,40) away, giving (-125,10).
TEST_F(CurveCommandsTest, Smooth)
{
    // The closed row takes (0,600) and (600,0) as neighbours of node 0, so a sixth is (100,-100).
    // With state 3 the outgoing handle leads: the incoming one, (-30,-40), keeps its length of 50
    // and turns to (-50,0). With state 2 the incoming handle leads, and a missing partner becomes
    // its exact mirror. An already smooth node gives FALSE and keeps even its tiny handles.
    RunCases({
        {"middle of a straight polyline: a sixth of the chord",
         {Path({Node(0, 0), WithState(Node(600, 0), 1), Node(1200, 600)}, false)},
         Command(32883),
         "O[0,0 600,0<-200,-100>200,100*!1 1200,600]",
         TRUE},
        {"first node of an open subpath: a quarter toward the next control point, still a corner",
         {Path({WithState(Node(0, 0), 1), Node(600, 0, -60, 30)}, false)},
         Command(32883),
         "O[0,0>135,7!1 600,0<-60,30]",
         TRUE},
        {"last node of an open subpath",
         {Path({Node(0, 0, 0, 0, 100, 40), WithState(Node(600, 0), 1)}, false)},
         Command(32883),
         "O[0,0>100,40 600,0<-125,10!1]",
         TRUE},
        {"first node of a closed subpath wraps",
         {Path({WithState(Node(0, 0), 1), Node(600, 0), Node(600, 600), Node(0, 600)}, true)},
         Command(32883),
         "C[0,0<-100,100>100,-100*!1 600,0 600,600 0,600]",
         TRUE},
        {"a selected handle: the opposite keeps its length",
         {Path({Node(0, 0), WithState(Node(600, 0, -30, -40, 100, 0), 3), Node(1200, 0)}, false)},
         Command(32883),
         "O[0,0 600,0<-50,0>100,0*!3 1200,0]",
         TRUE},
        {"a selected handle without an opposite one: its mirror",
         {Path({Node(0, 0), WithState(Node(600, 0, 10, 20), 2), Node(1200, 0)}, false)},
         Command(32883),
         "O[0,0 600,0<10,20>-10,-20*!2 1200,0]",
         TRUE},
        {"smooth nodes are left alone",
         {Path({Node(0, 0), Smooth(WithState(Node(600, 0, -1, 0, 1, 0), 1)), Node(1200, 0)}, false)},
         Command(32883),
         "O[0,0 600,0<-1,0>1,0*!1 1200,0]",
         FALSE},
        {"a chosen segment counts as handled",
         {Path({WithState(Node(0, 0), 4), Node(1200, 0)}, false)},
         Command(32883),
         "O[0,0!4 1200,0]",
         TRUE},
    });
}

TEST_F(CurveCommandsTest, DeleteAndFreeHandles)
{
    // Four smooth nodes with the same two handles that differ just in state (1, 2, 3 and 0), so
    // any difference in the result comes from the state. The last one is the control that must not
    // change.
    const CBezierPoint handles = Path({Smooth(WithState(Node(0, 0, -5, 0, 5, 0), 1)), Smooth(WithState(Node(600, 0, -5, 0, 5, 0), 2)),
                                       Smooth(WithState(Node(1200, 0, -5, 0, 5, 0), 3)), Smooth(Node(1800, 0, -5, 0, 5, 0))},
                                      false);
    // Both commands leave the states as they are, so the selection survives. Freeing drops the
    // smooth flag alone, while deleting also drops the handles that the state names.
    RunCases({
        {"delete: state 1 both, 2 incoming, 3 outgoing; touched nodes become corners", {handles}, Command(32884),
         "O[0,0!1 600,0>5,0!2 1200,0<-5,0!3 1800,0<-5,0>5,0*]", TRUE},
        {"delete with nothing selected", {Path({Node(0, 0, -5, 0), Node(600, 0)}, false)}, Command(32884),
         "O[0,0<-5,0 600,0]", FALSE},
        {"free: selected smooth nodes become corners, handles stay", {handles}, Command(32890),
         "O[0,0<-5,0>5,0!1 600,0<-5,0>5,0!2 1200,0<-5,0>5,0!3 1800,0<-5,0>5,0*]", TRUE},
        {"free with no smooth node selected", {Path({WithState(Node(0, 0), 1), Node(600, 0)}, false)},
         Command(32890), "O[0,0!1 600,0]", FALSE},
    });
}

TEST_F(CurveCommandsTest, InsertPoint)
{
    // For the curved row the control points are (0,0), (0,-600), (1200,-600) and (1200,0), whose
    // middle is (600,-450). Halving there shortens the outer handles to (0,-300) and gives the new
    // node (-300,0) and (300,0), which lie on one line, hence smooth. An open subpath of two nodes
    // has one segment, so a hit at node 1 has none to split and the result is FALSE.
    RunCases({
        {"straight segment: a corner without handles", {Path({Node(0, 0), Node(1000, 0)}, false)},
         AtSegment(0, 0, {400, 0}, 32885), "O[0,0 400,0 1000,0]", TRUE},
        {"closing segment of a closed subpath: after the last node",
         {Path({Node(0, 0), Node(1000, 0), Node(0, 1000)}, true)}, AtSegment(0, 2, {0, 500}, 32885),
         "C[0,0 1000,0 0,1000 0,500]", TRUE},
        {"curved segment: the halves of the split at the nearest point",
         {Path({Node(0, 0, 0, 0, 0, -600), Node(1200, 0, 0, -600)}, false)}, AtSegment(0, 0, {600, -450}, 32885),
         "O[0,0>0,-300 600,-450<-300,0>300,0* 1200,0<0,-300]", TRUE},
        {"past the last node of an open subpath: nothing", {Path({Node(0, 0), Node(1000, 0)}, false)},
         AtSegment(0, 1, {1000, 0}, 32885), "O[0,0 1000,0]", FALSE},
        {"no segment point: nothing", {Path({Node(0, 0), Node(1000, 0)}, false)}, Command(32885), "O[0,0 1000,0]",
         FALSE},
    });
}

TEST_F(CurveCommandsTest, InsertPointLeavesTheRecordEmptyAndTheShapeAlone)
{
    auto curve = CurveOf({Path({Node(0, 0, 0, 0, 300, -600), Node(1200, 0, -100, -600)}, false)});
    CCubicBezier before;
    // Copied before the insertion, which replaces this segment in the outline by two shorter ones.
    curve->m_outline.GetAt(0)->GetCurve(0, &before);
    const CPoint at = before.PointAt(0.3);
    // The hit lies 3 units beside the curve, which shows whether the node takes the clicked point
    // or the nearest point of the curve.
    curve->m_nodeHit = tagNodeHit{0, 0, 4, at.x + 3, at.y};
    EXPECT_TRUE(curve->InsertNodeOnSegment());
    // The hit is used up by the insertion; its indexes would otherwise refer to an outline that
    // has since gained a node.
    EXPECT_EQ(curve->m_nodeHit.nPart, 0);
    ASSERT_EQ(curve->m_outline.GetAt(0)->GetSize(), 3);
    // The new node stays at the clicked point; both halves follow the old
    // curve but for that small offset.
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetAt(1).Anchor(), CPoint(at.x + 3, at.y));
    CCubicBezier left, right;
    curve->m_outline.GetAt(0)->GetCurve(0, &left);
    curve->m_outline.GetAt(0)->GetCurve(1, &right);
    // A parameter on one half is not the same parameter on the old curve, so the halves are
    // compared by nearest distance and not at equal t.
    for (double t : {0.25, 0.5, 0.75}) {
        EXPECT_LE(before.FindNearest(left.PointAt(t), nullptr), 25) << t;
        EXPECT_LE(before.FindNearest(right.PointAt(t), nullptr), 25) << t;
    }
}

TEST_F(CurveCommandsTest, DeletePoint)
{
    // In the first row the handles facing the gap stay and shape the joined segment, while the
    // incoming handle of the first node and the outgoing one of the last are dropped, and both
    // nodes become corners. An open subpath left with one node is removed. A closed one with two
    // nodes survives if a handle still bends it, as (0,300) does in the last row.
    RunCases({
        {"the middle of three: the outer handles go",
         {Path({Smooth(Node(0, 0, -9, 0, 9, 0)), WithState(Node(600, 0), 1), Smooth(Node(1200, 0, -9, 0, 9, 0))}, false)},
         Command(32886), "O[0,0>9,0 1200,0<-9,0]", TRUE},
        {"two of three: the subpath goes, the other stays",
         {Path({WithState(Node(0, 0), 1), WithState(Node(600, 0), 1), Node(1200, 0)}, false),
          Path({Node(0, 900), Node(600, 900)}, false)},
         Command(32886), "O[0,900 600,900]", TRUE},
        {"a closed triangle down to two straight nodes is gone",
         {Path({WithState(Node(0, 0), 1), Node(600, 0), Node(0, 600)}, true), Path({Node(0, 900), Node(600, 900)}, false)},
         Command(32886), "O[0,900 600,900]", TRUE},
        {"two closed nodes with a bulge stay",
         {Path({WithState(Node(0, 0), 1), Node(600, 0, 0, 0, 0, 300), Node(0, 600)}, true)}, Command(32886),
         "C[600,0>0,300 0,600]", TRUE},
    });
}

TEST_F(CurveCommandsTest, DeletingTheLastSubpathTakesTheCurveOffThePage)
{
    CBracketDocument doc;
    auto curve = CurveOf({Path({WithState(Node(0, 0), 1), Node(600, 0)}, false)});
    curve->m_pDocument = &doc;
    // FALSE although the node was deleted: once the last subpath is gone, the curve asks the
    // document to remove it.
    EXPECT_FALSE(curve->OnCommand(32886));
    EXPECT_TRUE(curve->IsEmpty());
    // The recording document just notes the pointer and deletes nothing, so the unique_ptr still
    // owns the curve.
    EXPECT_EQ(doc.removed, std::vector<CDrawObject*>{curve.get()});
    curve->m_pDocument = nullptr;
}

TEST_F(CurveCommandsTest, DivideThePoint)
{
    // Dividing at node 2 of the closed subpath walks 2, 3, 0, 1, 2: the first copy keeps the
    // outgoing handle, the second the incoming one, and the opened subpath moves behind the
    // others. On a segment the node is inserted first and then divided, so two nodes become two
    // subpaths of two. The copies come out as unselected corners.
    RunCases({
        {"closed four nodes at node 2: open five, starting and ending there, at the end",
         {Path({Node(0, 0), Node(600, 0), WithState(Node(600, 600, -1, 0, 1, 0), 1), Node(0, 600)}, true),
          Path({Node(0, 900), Node(600, 900)}, false)},
         Command(32887), "O[0,900 600,900] O[600,600>1,0 0,600 0,0 600,0 600,600<-1,0]", TRUE},
        {"open at a segment point: two subpaths meeting at the new node",
         {Path({Node(0, 0), Node(1000, 0)}, false)}, AtSegment(0, 0, {400, 0}, 32887),
         "O[0,0 400,0] O[400,0 1000,0]", TRUE},
        {"open at a selected middle node",
         {Path({Node(0, 0), Smooth(WithState(Node(500, 0, -5, 0, 5, 0), 1)), Node(1000, 0)}, false)}, Command(32887),
         "O[0,0 500,0<-5,0] O[500,0>5,0 1000,0]", TRUE},
        {"nothing selected", {Path({Node(0, 0), Node(1000, 0)}, false)}, Command(32887), "O[0,0 1000,0]", FALSE},
    });
}

TEST_F(CurveCommandsTest, SnapToNearestPoint)
{
    // When two ends are joined, one node remains: it has the target's position, the incoming
    // handle of the snapped node and the outgoing side of the target, so 2 + 2 nodes give 3.
    // Snapping a start onto its own end drops the start node, leaving three of four in a closed
    // subpath. A middle node is moved without joining anything, so both subpaths remain and it
    // keeps its handle and state.
    RunCases({
        {"the end of one subpath onto the start of another: joined, the target in its place",
         {Path({Node(0, 0), WithState(Node(1000, 0, -7, 3), 1)}, false), Path({Node(1010, 5, -1, -1), Node(2000, 0)}, false)},
         Command(32888), "O[0,0 1010,5<-7,3 2000,0]", TRUE},
        {"the start onto the start of another: that one reversed in front",
         {Path({WithState(Node(1000, 0), 1), Node(2000, 0)}, false), Path({Node(1003, 0), Node(0, 0)}, false)},
         Command(32888), "O[0,0 1003,0 2000,0]", TRUE},
        {"the start onto its own end: closed",
         {Path({WithState(Node(0, 0), 1), Node(1000, 0), Node(1000, 1000), Node(5, 5)}, false)}, Command(32888),
         "C[1000,0 1000,1000 5,5]", TRUE},
        {"a middle node: moved onto the nearest",
         {Path({Node(0, 0), WithState(Node(500, 0, -3, 0), 1), Node(1000, 0)}, false), Path({Node(510, 20), Node(510, 900)}, false)},
         Command(32888), "O[0,0 510,20<-3,0!1 1000,0] O[510,20 510,900]", TRUE},
        {"no candidate", {Path({WithState(Node(0, 0), 1), Node(1000, 0)}, false)}, Command(32888), "O[0,0!1 1000,0]",
         FALSE},
    });
}

TEST_F(CurveCommandsTest, SelectSegmentAndClose)
{
    // Any selected state counts for the first row: state 2 on one node turns into state 1 on all
    // three, while the subpath without a selection stays untouched. Closing adds no node and
    // leaves the already closed subpath as it is.
    RunCases({
        {"every node of the subpath with a selection",
         {Path({Node(0, 0), WithState(Node(500, 0), 2), Node(1000, 0)}, false), Path({Node(0, 900), Node(600, 900)}, false)},
         Command(32889), "O[0,0!1 500,0!1 1000,0!1] O[0,900 600,900]", TRUE},
        {"close every open subpath",
         {Path({Node(0, 0), Node(500, 0), Node(1000, 500)}, false), Path({Node(0, 900), Node(600, 900), Node(0, 1200)}, true)},
         Command(33097), "C[0,0 500,0 1000,500] C[0,900 600,900 0,1200]", TRUE},
        {"convert to polyline changes nothing", {Path({Node(0, 0), Node(500, 0)}, false)}, Command(32880),
         "O[0,0 500,0]", TRUE},
    });
}

TEST_F(CurveCommandsTest, CommandsInvalidateTheCurveFirst)
{
    CBracketDocument doc;
    auto curve = CurveOf({Path({Node(0, 0), Node(500, 0)}, false)});
    curve->m_pDocument = &doc;
    curve->OnCommand(32880);
    // Converting changes nothing and sends no hint, so the single hint counted below comes from
    // the second command.
    EXPECT_TRUE(doc.hints.empty());
    curve->OnCommand(32889);
    ASSERT_EQ(doc.hints.size(), 1u);
    // The cast gives this pair the same type as the recorded ones, which hold a CObject pointer.
    EXPECT_EQ(doc.hints[0], std::make_pair(1L, static_cast<CObject*>(curve.get())));
    curve->m_pDocument = nullptr;
}

TEST_F(CurveCommandsTest, BreakPolylineMakesOneCurvePerSubpath)
{
    CDrawPage page;
    CConnectView view;
    CBracketDocument doc;
    doc.page = &page;
    doc.view = &view;
    // Released from the unique_ptr because the page is given the raw pointer below. The closed
    // subpath between two open ones shows that the closed flag travels with its subpath.
    CDrawCurve* curve = CurveOf({Path({Node(0, 0), Node(500, 0)}, false), Path({Node(0, 900), Node(600, 900)}, true),
                                 Path({Node(0, 2000), Node(700, 2000)}, false)})
                            .release();
    curve->m_pDocument = &doc;
    // An unusual colour, so that finding it on a new curve below proves it was copied from this
    // one.
    curve->m_crColor = RGB(1, 2, 3);
    page.AddObject(curve, FALSE);

    EXPECT_TRUE(curve->OnCommand(32882));
    const std::vector<CDrawObject*> objects = Members(page.m_objects);
    ASSERT_EQ(objects.size(), 3u);
    // The original object is kept for the last subpath, so three subpaths need two new curves.
    EXPECT_EQ(objects[2], curve);
    EXPECT_EQ(Describe(*curve), "O[0,2000 700,2000]");
    // The new ones in front, the later subpath before the earlier.
    EXPECT_EQ(Describe(*objects[0]), "C[0,900 600,900]");
    EXPECT_EQ(Describe(*objects[1]), "O[0,0 500,0]");
    EXPECT_EQ(objects[0]->m_crColor, RGB(1, 2, 3));
    // Each one is selected in the views (hint 5).
    std::vector<CObject*> selected;
    for (const auto& hint : doc.hints)
        if (hint.first == 5) selected.push_back(hint.second);
    // Selected in order of creation, the earlier subpath first. Each new curve goes in at the
    // front, which is why the list shows them the other way round.
    EXPECT_EQ(selected, (std::vector<CObject*>{objects[1], objects[0]}));
    // The document is declared after the page and so is destroyed before it; without this the
    // page's objects would be left with a dangling pointer.
    for (CDrawObject* o : objects) o->m_pDocument = nullptr;
}

TEST_F(CurveCommandsTest, BreakPolylineWithoutAPageKeepsTheCurve)
{
    CBracketDocument doc;  // no page
    auto curve = CurveOf({Path({Node(0, 0), Node(500, 0)}, false), Path({Node(0, 900), Node(600, 900)}, false)});
    curve->m_pDocument = &doc;
    // The page is needed to take the new curves. Without it the command fails before it touches
    // the outline, so no subpath is lost.
    EXPECT_FALSE(curve->OnCommand(32882));
    EXPECT_EQ(Describe(*curve), "O[0,0 500,0] O[0,900 600,900]");
    curve->m_pDocument = nullptr;
    EXPECT_FALSE(curve->BreakIntoSubpaths());  // nor without a document
}

}  // namespace
