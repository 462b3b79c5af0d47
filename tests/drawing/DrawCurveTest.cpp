/*
 * Checks how a curve object turns Bézier subpaths into document polylines, and what copying,
 * splitting, appending and deleting do to it. A test builds a curve from polylines, a point or an
 * outline, or fills m_outline by hand and calls Update, then reads the nodes, local bounds and
 * flattened points. Data runs from nodes in local units, through scale and translation, to
 * m_pPolylines in document units. The flattening tolerances are global, so the fixture resets them
 * around a test, and the plain tests that change them reset them by hand. A fake document records
 * the calls a curve makes to it.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "geometry/CubicBezier.h"
#include "platform/Prompter.h"

namespace {

// Returns a copy of the points, so a result stays comparable after the object rebuilds its
// polylines. m_pPolylines must exist already: a curve that was not updated yet holds null there.
std::vector<CPoint> Points(const CDrawObject& o, int i = 0) { return o.m_pPolylines->GetAt(i)->Vector(); }

CPolyline Line(std::initializer_list<CPoint> pts)
{
    CPolyline l;
    for (const CPoint& p : pts) l.Add(p);
    return l;
}

// The reset before a test gives it known tolerances whatever ran earlier. The reset after it keeps
// changes away from the DrawFlatten tests, which are plain tests without this fixture.
class DrawCurveTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawGlobals(); }
    void TearDown() override { ResetDrawGlobals(); }
};

// ---------------------------------------------------------------- construction

TEST_F(DrawCurveTest, FromPolylines)
{
    // Five entries go in and two subpaths come out, so an outline index is not a source index: the
    // third entry becomes subpath 0 and the fourth subpath 1.
    CPolyPolyline set;
    set.Add(new CPolyline(Line({{100, 200}})));                                   // one point: dropped
    set.Add(nullptr);                                                             // null slot: skipped
    set.Add(new CPolyline(Line({{100, 200}, {300, 200}, {100, 200}})));           // closes
    set.Add(new CPolyline(Line({{50, 400}, {150, 450}, {250, 400}, {350, 500}}))); // stays open
    set.Add(new CPolyline());                                                     // empty: skipped
    CDrawCurve curve(set);

    ASSERT_EQ(curve.m_outline.GetSize(), 2);
    const CBezierPoint& closed = *curve.m_outline.GetAt(0);
    EXPECT_TRUE(closed.IsClosedPath());
    // The third point repeats the first, so it turns into the closed flag instead of a node and
    // three points give two nodes. Flattening puts the repeat back, which is why the polyline has
    // three points again.
    ASSERT_EQ(closed.GetSize(), 2);
    EXPECT_EQ(closed[0].Anchor(), CPoint(100, 200));
    EXPECT_EQ(closed[1].Anchor(), CPoint(300, 200));
    EXPECT_FALSE(curve.m_outline.GetAt(1)->IsClosedPath());
    EXPECT_EQ(curve.m_outline.GetAt(1)->GetSize(), 4);

    // Local units equal document units; the anchor is the top-left corner.
    EXPECT_EQ(curve.m_dScaleX, 1.0);
    // The corner combines two subpaths: 50 is the left end of the open one and 200 the top of the
    // closed one. With anchor and translation equal and a scale of 1, a local point maps onto
    // itself.
    EXPECT_EQ(curve.m_ptLocalAnchor, CPoint(50, 200));
    EXPECT_EQ(curve.m_ptTranslation, CPoint(50, 200));
    EXPECT_EQ(curve.m_rcLocal, CRect(50, 200, 350, 500));
    ASSERT_EQ(curve.m_pPolylines->GetSize(), 2);
    EXPECT_EQ(Points(curve, 0), (std::vector<CPoint>{{100, 200}, {300, 200}, {100, 200}}));
    EXPECT_EQ(Points(curve, 1), (std::vector<CPoint>{{50, 400}, {150, 450}, {250, 400}, {350, 500}}));
    EXPECT_EQ(curve.m_rcPolyBounds, CRect(50, 200, 350, 500));
}

// Neither entry reaches two nodes, the least a subpath needs: the first has one point, and the
// second loses its repeated end to the closed flag. The result is a usable but empty curve on
// which Update reports FALSE.
TEST_F(DrawCurveTest, FromNothingUsableIsEmpty)
{
    CPolyPolyline set;
    set.Add(new CPolyline(Line({{1, 1}})));
    set.Add(new CPolyline(Line({{5, 5}, {5, 5}})));  // closes onto one node
    CDrawCurve curve(set);
    EXPECT_EQ(curve.m_outline.GetSize(), 0);
    EXPECT_TRUE(curve.IsEmpty());
    EXPECT_FALSE(curve.Update(0));
}

// This constructor does not update the curve, since an update would drop a subpath of one node.
// Code that meets such a curve has to expect m_pPolylines to be null.
TEST_F(DrawCurveTest, FromOnePoint)
{
    CDrawCurve curve(CPoint(1234, -55));
    ASSERT_EQ(curve.m_outline.GetSize(), 1);
    EXPECT_EQ(curve.m_outline.GetAt(0)->GetSize(), 1);
    EXPECT_EQ(curve.m_outline.GetAt(0)->GetAt(0).Anchor(), CPoint(1234, -55));
    EXPECT_FALSE(curve.m_outline.GetAt(0)->IsClosedPath());
    EXPECT_EQ(curve.m_pPolylines, nullptr);  // not updated yet
}

TEST_F(DrawCurveTest, FromOutlineWithATemplate)
{
    CDrawObject model;
    // With anchor (0, 0), translation (1000, 2000) and scales 2 and 3, a local point (x, y) lands
    // on (1000 + 2x, 2000 + 3y). Node (10, 0) therefore becomes (1020, 2000).
    SetTransform(model, CRect(0, 0, 10, 10), {0, 0}, {1000, 2000}, 2, 3, 0, 0, false);
    model.m_crColor = 0xFF;
    model.m_bPerforated = 1;
    model.m_nGroupRotation = 40;
    CBezierPointArray paths;
    paths.Add(new CBezierPoint(Path({Node(0, 0), Node(10, 0)}, false)));
    paths.Add(new CBezierPoint(Path({Node(0, 10), Node(10, 10), Node(5, 20)}, true)));
    CDrawCurve curve(paths, &model);
    EXPECT_EQ(curve.m_crColor, 0xFFu);
    EXPECT_EQ(curve.m_bPerforated, 1);
    // Colour and perforation come from the template, but its group rotation of 40 does not.
    EXPECT_EQ(curve.m_nGroupRotation, 0);
    ASSERT_EQ(curve.m_outline.GetSize(), 2);
    EXPECT_TRUE(curve.m_outline.GetAt(1)->IsClosedPath());
    // Nodes are local coordinates of the copied transform.
    EXPECT_EQ(Points(curve, 0), (std::vector<CPoint>{{1000, 2000}, {1020, 2000}}));
    // The second path is closed, so its last flattened point is its first node again: (0, 10)
    // gives 1000 + 2 * 0 and 2000 + 3 * 10.
    EXPECT_EQ(Points(curve, 1).back(), CPoint(1000, 2030));
    // The source outline is copied, not taken.
    EXPECT_EQ(paths.GetSize(), 2);

    // Without a template the scale is 1 and there is no offset, so nodes and flattened points have
    // the same coordinates.
    CDrawCurve single(*paths.GetAt(0), nullptr);
    EXPECT_EQ(single.m_dScaleX, 1.0);
    EXPECT_EQ(Points(single), (std::vector<CPoint>{{0, 0}, {10, 0}}));
}

// ---------------------------------------------------------------- update

TEST_F(DrawCurveTest, UpdateDropsShortSubpathsAndNormalisesBounds)
{
    CDrawCurve curve;
    // Filling m_outline directly bypasses the filtering done by the constructors, so Update itself
    // has to clean up. The entries have 1 node, null, 2, 0 and 2 nodes, and the two with 2 nodes
    // must survive.
    curve.m_outline.Add(new CBezierPoint(Path({Node(5, 5)}, false)));
    curve.m_outline.Add(nullptr);
    curve.m_outline.Add(new CBezierPoint(Path({Node(100, 100), Node(0, 0)}, false)));
    curve.m_outline.Add(new CBezierPoint(Path({}, true)));
    curve.m_outline.Add(new CBezierPoint(Path({Node(50, 0), Node(60, 10)}, false)));
    // The rectangle starts inverted to show that Update computes it afresh from the nodes instead
    // of growing the old one. The surviving nodes span 0 to 100 on both axes, although the first
    // subpath runs from high to low.
    curve.m_rcLocal = CRect(500, 500, -500, -500);
    EXPECT_TRUE(curve.Update(0));
    ASSERT_EQ(curve.m_outline.GetSize(), 2);
    EXPECT_EQ(curve.m_outline.GetAt(0)->GetAt(0).Anchor(), CPoint(100, 100));
    EXPECT_EQ(curve.m_outline.GetAt(1)->GetAt(0).Anchor(), CPoint(50, 0));
    EXPECT_EQ(curve.m_rcLocal, CRect(0, 0, 100, 100));
    ASSERT_EQ(curve.m_pPolylines->GetSize(), 2);
    EXPECT_EQ(Points(curve, 1), (std::vector<CPoint>{{50, 0}, {60, 10}}));
}

// Removing entries while walking an array can easily skip the neighbour of a removed entry or
// shuffle the survivors. The cases therefore put short entries in runs, at both ends and between
// kept ones.
TEST_F(DrawCurveTest, TheCleanUpKeepsTheLongerSubpathsWholeAndInTheirOrder)
{
    // The node counts of the subpaths in order (-1: a null entry), and the
    // indices of the subpaths that stay. Subpath i runs along y = 10 i.
    struct Case {
        const char* name;
        std::vector<int> sizes;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"short ones at both ends and between", {0, 1, -1, 2, 1, 1, 3, 0, 2, -1, 1}, {3, 6, 8}},
        {"every other one", {2, 1, 4, 0, 2, 1}, {0, 2, 4}},
        {"none short", {2, 3, 2}, {0, 1, 2}},
        {"one among many bare ones", {0, 0, 0, 0, 0, 1, 1, 1, 5, 0, 0, 0, 1, 1}, {8}},
    };
    // Height and closed flag both follow from the index, so a subpath carries its source position
    // with it: i = 3 gives y = 30 and a closed path. The pointer is released because the array it
    // is added to takes it over.
    auto subpath = [](int i, int size) {
        auto path = std::make_unique<CBezierPoint>();
        for (int k = 0; k < size; ++k) path->Add(Node(100 * k, 10 * i));
        path->closed = i % 2;
        return path.release();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the update of a curve holding them all, and through the
        // curve made from them as the importers make theirs.
        CDrawCurve updated;
        CBezierPointArray source;
        // The two arrays get separate subpath objects, so the update of one curve cannot disturb
        // the source of the other.
        for (int i = 0; i < static_cast<int>(c.sizes.size()); ++i) {
            updated.m_outline.Add(c.sizes[i] < 0 ? nullptr : subpath(i, c.sizes[i]));
            source.Add(c.sizes[i] < 0 ? nullptr : subpath(i, c.sizes[i]));
        }
        EXPECT_TRUE(updated.Update(0));
        CDrawCurve made(source, nullptr);
        for (const CDrawCurve* curve : {&updated, &made}) {
            ASSERT_EQ(curve->m_outline.GetSize(), static_cast<int>(c.kept.size()));
            ASSERT_EQ(curve->m_pPolylines->GetSize(), static_cast<int>(c.kept.size()));
            for (std::size_t j = 0; j < c.kept.size(); ++j) {
                // Here j counts the survivors and i is the source index. In the first case j = 1
                // means i = 6, which must come out as an open path with three anchors at y = 60.
                const int i = c.kept[j];
                const CBezierPoint& path = *curve->m_outline.GetAt(static_cast<int>(j));
                std::vector<CPoint> anchors;
                for (const CBezierSegment& node : path) anchors.push_back(node.Anchor());
                std::vector<CPoint> expected;
                for (int k = 0; k < c.sizes[i]; ++k) expected.emplace_back(100 * k, 10 * i);
                EXPECT_EQ(anchors, expected) << j;
                EXPECT_EQ(path.closed, i % 2) << j;
                EXPECT_EQ(Points(*curve, static_cast<int>(j)).front(), CPoint(0, 10 * i)) << j;
            }
        }
    }
}

TEST_F(DrawCurveTest, UpdateOfAnOutlineWithoutLongEnoughSubpathsEmptiesTheCurve)
{
    CDrawCurve curve(Path({Node(0, 0), Node(100, 0)}, false), nullptr);
    ASSERT_FALSE(curve.IsEmpty());
    const CRect bounds = curve.m_rcBound;
    // This takes a node from the path behind the curve's back. One node remains, but the curve
    // notices that only at the next Update.
    curve.m_outline.GetAt(0)->RemoveAt(1);
    EXPECT_FALSE(curve.Update(0));
    EXPECT_EQ(curve.m_outline.GetSize(), 0);
    // A failed Update leaves an existing set of size 0, whereas a curve that was not updated yet
    // has null. Callers have to tell the two states apart before they read the set.
    ASSERT_NE(curve.m_pPolylines, nullptr);
    EXPECT_EQ(curve.m_pPolylines->GetSize(), 0);
    EXPECT_TRUE(curve.IsEmpty());
    EXPECT_EQ(curve.m_rcBound, bounds);  // handles and bounds are left alone
}

// A zero scale is replaced only on the axis where the shape has no extent. This line is 0 wide and
// 1000 high, so x goes from 0 to 1 and y keeps its 0.
TEST_F(DrawCurveTest, VerticalLineWithZeroScaleGetsScaleOne)
{
    CDrawCurve line(Path({Node(0, 0), Node(0, 1000)}, false), nullptr);
    line.m_dScaleX = 0.0;
    line.m_dScaleY = 0.0;
    EXPECT_TRUE(line.Update(0));
    EXPECT_EQ(line.m_dScaleX, 1.0);
    EXPECT_EQ(line.m_dScaleY, 0.0);  // the height is not zero: its scale stays
}

TEST_F(DrawCurveTest, StraightLineKeepsItsPivotOnItsFirstPoint)
{
    CDrawCurve line(Path({Node(100, 100), Node(900, 500)}, false), nullptr);
    EXPECT_TRUE(line.IsStraightLine());
    // The line's first point is also the top-left corner of its bounds. Reference point 3 selects
    // the bottom-right corner, which here is the line's other end.
    EXPECT_EQ(line.GetPivot(), CPoint(100, 100));
    line.SetReferencePoint(3);
    EXPECT_EQ(line.GetPivot(), CPoint(900, 500));
    line.SetRotation(90, nullptr);
    // The reference point is still 3 after the turn, yet the pivot is now the first flattened
    // point. It is compared with the polyline and not with a literal, because the turn may move
    // that point.
    EXPECT_EQ(line.GetPivot(), line.m_pPolylines->GetAt(0)->GetAt(0));
    EXPECT_EQ(line.GetReferencePoint(), 3);

    // Each of these two curves breaks one condition for a straight line: the first has a control
    // point off its node, the second a third node. The pivot of the bent one is then handle 0, the
    // centre.
    CDrawCurve bent(Path({Node(100, 100), Node(900, 500, -100, 0)}, false), nullptr);
    EXPECT_FALSE(bent.IsStraightLine());
    EXPECT_EQ(bent.GetPivot(), bent.m_ptHandles[0]);
    CDrawCurve three(Path({Node(0, 0), Node(10, 0), Node(20, 0)}, false), nullptr);
    EXPECT_FALSE(three.IsStraightLine());
}

// Even an Update that changes no node discards the offset outline, so code that needs one has to
// look for it again after an update.
TEST_F(DrawCurveTest, UpdateDropsTheOffsetOutline)
{
    CDrawCurve curve(Path({Node(0, 0), Node(100, 0)}, false), nullptr);
    curve.m_pOffsetOutline = new CPolyPolyline;
    EXPECT_TRUE(curve.HasOffsetOutline());
    curve.Update(0);
    EXPECT_FALSE(curve.HasOffsetOutline());
}

// ---------------------------------------------------------------- flattening

TEST(DrawFlatten, StraightSegmentsAddOnePointEach)
{
    CDrawCurve open(Path({Node(0, 0), Node(100, 0), Node(100, 100)}, false), nullptr);
    EXPECT_EQ(Points(open), (std::vector<CPoint>{{0, 0}, {100, 0}, {100, 100}}));
    // A node's flattenedCount is the number of points added by the segment that leaves it, without
    // the segment's start. The counts plus the first point give the polyline length: 1 + 1 + 1 =
    // 3.
    EXPECT_EQ(open.m_outline.GetAt(0)->GetAt(0).flattenedCount, 1);
    EXPECT_EQ(open.m_outline.GetAt(0)->GetAt(1).flattenedCount, 1);

    CDrawCurve closed(Path({Node(0, 0), Node(100, 0), Node(100, 100)}, true), nullptr);
    EXPECT_EQ(Points(closed), (std::vector<CPoint>{{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    // In a closed path the last node owns the closing segment. Its one added point is the first
    // node again, so three nodes give four points.
    EXPECT_EQ(closed.m_outline.GetAt(0)->GetAt(2).flattenedCount, 1);
}

// Unlike the update of a curve, BuildPolylines does not remove short subpaths. It leaves an empty
// polyline in their slot, so polyline i keeps matching subpath i.
TEST(DrawFlatten, BaseObjectLeavesShortSubpathsEmpty)
{
    CDrawObject o;
    SetTransform(o, CRect(0, 0, 10, 10), {}, {}, 1, 1, 0, 0, false);
    EXPECT_FALSE(o.BuildPolylines(FALSE));  // no subpaths
    EXPECT_TRUE(o.IsEmpty());
    o.m_outline.Add(new CBezierPoint(Path({Node(3, 3)}, true)));
    o.m_outline.Add(new CBezierPoint(Path({Node(0, 0), Node(5, 0)}, false)));
    EXPECT_TRUE(o.BuildPolylines(FALSE));
    ASSERT_EQ(o.m_pPolylines->GetSize(), 2);
    EXPECT_EQ(o.m_pPolylines->GetAt(0)->GetSize(), 0);
    EXPECT_TRUE(o.IsEmpty());  // judged by the first polyline
    EXPECT_EQ(Points(o, 1), (std::vector<CPoint>{{0, 0}, {5, 0}}));

    // Polylines are reused; extra slots are deleted.
    CPolyline* second = o.m_pPolylines->GetAt(1);
    o.m_outline.Add(new CBezierPoint(Path({Node(0, 0), Node(9, 9)}, false)));
    EXPECT_TRUE(o.BuildPolylines(FALSE));
    // The same pointer after the rebuild shows that a slot is refilled in place. A pointer into
    // the set outlives a rebuild that keeps its slot, but not one that shrinks the set past it.
    EXPECT_EQ(o.m_pPolylines->GetAt(1), second);
    ASSERT_EQ(o.m_pPolylines->GetSize(), 3);
    // RemoveAt only takes the pointer out of the array, so the subpath has to be deleted by hand
    // first or it would leak.
    delete o.m_outline.GetAt(2);
    o.m_outline.RemoveAt(2);
    EXPECT_TRUE(o.BuildPolylines(FALSE));
    EXPECT_EQ(o.m_pPolylines->GetSize(), 2);
}

// An S-shaped curve: one curved segment from (0, 0) to (100000, 0).
CBezierPoint SCurve()
{
    // Control points are given as offsets from their node, the incoming pair before the outgoing
    // one. They work out to (30000, 60000) and (100000 - 30000, 0 - 60000) = (70000, -60000),
    // which must stay equal to the points in ReferenceFlattening.
    return Path({Node(0, 0, 0, 0, 30000, 60000), Node(100000, 0, -30000, -60000)}, false);
}

// Flatten adds just the points between the two ends, so the ends are added here by hand to match
// the polyline of a curve with a single segment.
std::vector<CPoint> ReferenceFlattening(int tolerance, int angle, int minLength)
{
    CCubicBezier cubic(CPoint(0, 0), CPoint(30000, 60000), CPoint(70000, -60000), CPoint(100000, 0));
    CPolyline expected;
    expected.Add(cubic.p0);
    cubic.Flatten(&expected, tolerance, angle, minLength);
    expected.Add(cubic.p3);
    return expected.Vector();
}

TEST(DrawFlatten, CurvedSegmentsUseTheCurveTolerances)
{
    // This is a plain test without the fixture, so it has to reset the globals itself, before and
    // after.
    ResetDrawGlobals();
    struct Case {
        int tolerance, angle, minLength;
    };
    std::size_t previous = 0;
    for (Case c : {Case{2000, 2000, 1000}, Case{50, 200, 10}, Case{5, 50, 1}}) {
        // The globals must be set before the curve is made, because its constructor flattens at
        // once.
        g_nCurveTolerance = c.tolerance;
        g_nCurveAngle = c.angle;
        g_nCurveMinLength = c.minLength;
        CDrawCurve curve(SCurve(), nullptr);
        const std::vector<CPoint> expected = ReferenceFlattening(c.tolerance, c.angle, c.minLength);
        EXPECT_EQ(Points(curve), expected) << c.tolerance;
        // The count leaves out the segment's start point, hence one less than the length of the
        // whole polyline.
        EXPECT_EQ(curve.m_outline.GetAt(0)->GetAt(0).flattenedCount, static_cast<int>(expected.size()) - 1);
        EXPECT_GT(expected.size(), previous);  // finer tolerances give more points
        previous = expected.size();
    }
    ResetDrawGlobals();
}

TEST(DrawFlatten, DragsFlattenCoarsely)
{
    ResetDrawGlobals();
    g_nCurveTolerance = 5;
    g_nCurveAngle = 50;
    g_nCurveMinLength = 1;
    CDrawCurve curve(SCurve(), nullptr);
    const std::vector<CPoint> fine = ReferenceFlattening(5, 50, 1);
    const std::vector<CPoint> coarse = ReferenceFlattening(1000, 100, 10);
    // If both settings gave the same points, the comparisons below would prove nothing, so the
    // test stops here in that case.
    ASSERT_NE(fine, coarse);
    EXPECT_EQ(Points(curve), fine);

    curve.m_nSelectionMode = 1;
    CPoint start;
    // BeginDrag stores the handle's position in start, and the drag then goes to that very spot.
    // The shape stays the same, so a change in the points can only come from the coarse values
    // 1000, 100 and 10 replacing the globals.
    curve.BeginDrag(start, 3, 0, 0);
    EXPECT_TRUE(curve.DragHandle(3, start.x, start.y, kDragCoarse));
    EXPECT_EQ(Points(curve), coarse);
    EXPECT_EQ(curve.m_outline.GetAt(0)->GetAt(0).flattenedCount, static_cast<int>(coarse.size()) - 1);
    // The full update when the drag ends.
    EXPECT_TRUE(curve.Update(0));
    EXPECT_EQ(Points(curve), fine);
    ResetDrawGlobals();
}

TEST(DrawFlatten, CurvedSegmentsAreFlattenedInDocumentUnits)
{
    ResetDrawGlobals();
    CDrawObject model;
    // A scale of 0.01 turns the control point (30000, 60000) into (300, 600). Flattening before
    // scaling would measure the tolerances against a curve 100 times too large.
    SetTransform(model, CRect(), {0, 0}, {0, 0}, 0.01, 0.01, 0, 0, false);
    CDrawCurve curve(SCurve(), &model);  // 1000 micrometres long in the document
    CCubicBezier cubic(CPoint(0, 0), CPoint(300, 600), CPoint(700, -600), CPoint(1000, 0));
    CPolyline expected;
    expected.Add(cubic.p0);
    // These three numbers are the tolerances in force after ResetDrawGlobals and have to change
    // together with them.
    cubic.Flatten(&expected, 50, 200, 10);
    expected.Add(cubic.p3);
    EXPECT_EQ(Points(curve), expected.Vector());
}

// ---------------------------------------------------------------- copies

TEST_F(DrawCurveTest, CloneCopiesGeometryAndAttributesButNotSelection)
{
    CFakeDocument doc;
    CDrawCurve curve(Path({Node(0, 0), Node(100, 0, 0, 0, 0, 50), Node(100, 100)}, true), nullptr);
    curve.SetRotation(30, nullptr);
    curve.m_crColor = 0xABCDEF;
    curve.m_nGroupRotation = 12;
    curve.m_nGroupId = 5;
    curve.m_bSelected = TRUE;
    curve.m_nSelectionMode = 2;
    curve.m_nEditMode = kCurveEditNodes;
    curve.m_pDocument = &doc;
    std::unique_ptr<CDrawObject> clone(curve.Clone());
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    auto* copy = static_cast<CDrawCurve*>(clone.get());
    EXPECT_EQ(copy->m_crColor, 0xABCDEFu);
    EXPECT_EQ(copy->m_nRotation, 30);
    EXPECT_EQ(copy->m_nGroupId, 5);
    // The clone keeps the group id but starts with a group rotation of 0, unselected and in
    // selection mode 0.
    EXPECT_EQ(copy->m_nGroupRotation, 0);
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_EQ(copy->m_nSelectionMode, 0);
    EXPECT_EQ(copy->m_pDocument, &doc);
    EXPECT_EQ(Points(*copy), Points(curve));
    // The pointers must differ: with a shared subpath, editing a node of the clone would also
    // change the original.
    EXPECT_NE(copy->m_outline.GetAt(0), curve.m_outline.GetAt(0));
    // The pointers are cleared so that both curves are destroyed without a document attached.
    copy->m_pDocument = nullptr;
    curve.m_pDocument = nullptr;
}

TEST_F(DrawCurveTest, CopyFromAnotherKindKeepsTheOutline)
{
    CDrawObject shape(CRect(0, 0, 100, 100), 3);
    SetTransform(shape, CRect(0, 0, 100, 100), {0, 0}, {5000, 5000}, 2, 2, 0, 0, false);
    shape.m_crColor = 0x00FF00;
    shape.m_bWeedLine = 1;
    shape.m_bSelected = TRUE;
    CDrawCurve curve(Path({Node(0, 0), Node(10, 0)}, false), nullptr);
    curve.m_nEditMode = kCurveEditDrawing;
    // From another kind of object the curve takes the transform and attributes but keeps its own
    // nodes and edit mode. Node (10, 0) then goes through scale 2 and translation 5000 to (5020,
    // 5000), and the local bounds follow the nodes, not the 100 x 100 shape.
    EXPECT_TRUE(curve.CopyFrom(&shape));
    EXPECT_EQ(curve.m_crColor, 0x00FF00u);
    EXPECT_EQ(curve.m_bWeedLine, 1);
    EXPECT_EQ(curve.GetAttribute(), 3);
    EXPECT_FALSE(curve.IsSelected());
    EXPECT_EQ(curve.m_nEditMode, kCurveEditDrawing);
    ASSERT_EQ(curve.m_outline.GetSize(), 1);
    EXPECT_EQ(curve.m_rcLocal, CRect(0, 0, 10, 0));  // the curve's own outline
    EXPECT_EQ(Points(curve), (std::vector<CPoint>{{5000, 5000}, {5020, 5000}}));

    CDrawCurve other(Path({Node(0, 0), Node(10, 0)}, false), nullptr);
    other.m_nEditMode = kCurveEditNodes;
    // The edit mode belongs to curves, so it is copied when the source is a curve as well.
    curve.CopyFrom(&other);
    EXPECT_EQ(curve.m_nEditMode, kCurveEditNodes);
}

// CopyAttributes takes more than CopyFrom does: m_nReserved2, the selection mode and the bounds
// come along. The selected flag still stays behind, so a copy does not count as selected just
// because its source was.
TEST_F(DrawCurveTest, CopyAttributesAddsSelectionAndBounds)
{
    CDrawCurve source(Path({Node(0, 0), Node(10, 10)}, false), nullptr);
    source.m_nReserved2 = 8;
    source.m_nSelectionMode = 3;
    source.m_bSelected = TRUE;
    CDrawCurve target;
    target.CopyAttributes(&source);
    EXPECT_EQ(target.m_nReserved2, 8);
    EXPECT_EQ(target.m_nSelectionMode, 3);
    EXPECT_EQ(target.m_rcBound, source.m_rcBound);
    EXPECT_EQ(target.m_rcPolyBounds, source.m_rcPolyBounds);
    EXPECT_FALSE(target.IsSelected());
    CDrawCurve plain;
    plain.CopyFrom(&source);
    EXPECT_EQ(plain.m_nReserved2, 0);
    EXPECT_EQ(plain.m_nSelectionMode, 0);
}

// Something has to remain after detaching. With one subpath or none the call returns null and
// leaves the curve as it was.
TEST_F(DrawCurveTest, DetachFirstSubpath)
{
    CDrawCurve single(Path({Node(0, 0), Node(10, 0)}, false), nullptr);
    EXPECT_EQ(single.DetachFirstSubpath(), nullptr);
    EXPECT_EQ(single.m_outline.GetSize(), 1);
    CDrawCurve none;
    EXPECT_EQ(none.DetachFirstSubpath(), nullptr);

    CBezierPointArray paths;
    paths.Add(new CBezierPoint(Path({Node(0, 0), Node(10, 0)}, false)));
    paths.Add(new CBezierPoint(Path({Node(0, 100), Node(10, 100), Node(5, 120)}, true)));
    paths.Add(new CBezierPoint(Path({Node(50, 50), Node(60, 60)}, false)));
    CDrawCurve curve(paths, nullptr);
    curve.m_crColor = 0x0000FF;
    curve.m_bPerforated = 1;
    curve.m_nSelectionMode = 1;
    // The caller owns the detached curve.
    std::unique_ptr<CDrawCurve> first(curve.DetachFirstSubpath());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_outline.GetSize(), 1);
    EXPECT_EQ(first->m_outline.GetAt(0)->GetAt(1).Anchor(), CPoint(10, 0));
    EXPECT_EQ(first->m_crColor, 0x0000FFu);
    EXPECT_EQ(first->m_bPerforated, 1);
    EXPECT_EQ(first->m_nSelectionMode, 1);
    EXPECT_EQ(Points(*first), (std::vector<CPoint>{{0, 0}, {10, 0}}));
    EXPECT_EQ(first->m_rcLocal, CRect(0, 0, 10, 0));
    ASSERT_EQ(curve.m_outline.GetSize(), 2);
    EXPECT_EQ(curve.m_pPolylines->GetSize(), 2);
    // Both parts have fresh bounds after the split. The nodes that remain span x from 0 to 60 and
    // y from 50 to 120, while the detached part has just its own line.
    EXPECT_EQ(curve.m_rcLocal, CRect(0, 50, 60, 120));
}

TEST_F(DrawCurveTest, DeleteAndInvalidateGoThroughTheDocument)
{
    CFakeDocument doc;
    // The curve must be on the heap because the last Delete frees it. The pointer may not be used
    // after that call.
    auto* curve = new CDrawCurve(Path({Node(0, 0), Node(10, 0)}, false), nullptr);
    curve->m_pDocument = &doc;
    curve->Invalidate();
    ASSERT_EQ(doc.hints.size(), 1u);
    EXPECT_EQ(doc.hints[0].first, 1);
    EXPECT_EQ(doc.hints[0].second, curve);
    // With a document attached, Delete only passes the request on, so the object is still alive
    // for the lines below.
    curve->Delete();  // the document keeps it
    ASSERT_EQ(doc.removed.size(), 1u);
    curve->m_pDocument = nullptr;
    curve->Invalidate();
    EXPECT_EQ(doc.hints.size(), 1u);
    curve->Delete();  // without a document it deletes itself
    EXPECT_TRUE(doc.detached.empty());
}

TEST_F(DrawCurveTest, AppendPolylines)
{
    CDrawCurve curve(Path({Node(0, 0), Node(10, 0)}, false), nullptr);
    CPolyPolyline target;
    target.Add(new CPolyline(Line({{1, 1}})));
    curve.AppendPolylines(target, 0, 0);
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_EQ(target.GetAt(1)->Vector(), (std::vector<CPoint>{{0, 0}, {10, 0}}));
    curve.AppendPolylines(target, 5, -5);  // the offset moves the whole target
    ASSERT_EQ(target.GetSize(), 3);
    // The shift comes after the append and reaches entries that were there before: (1, 1) becomes
    // (6, -4), and the new end point (10, 0) becomes (15, -5). Calling this repeatedly with an
    // offset moves the earlier entries each time.
    EXPECT_EQ(target.GetAt(0)->GetAt(0), CPoint(6, -4));
    EXPECT_EQ(target.GetAt(2)->Vector(), (std::vector<CPoint>{{5, -5}, {15, -5}}));
}

TEST_F(DrawCurveTest, OffsetOutlineIsNeverBuiltInPlace)
{
    CFakeDocument doc;
    CDrawCurve curve(Path({Node(0, 0), Node(10, 0)}, false), nullptr);
    // Mode 0 needs no offset outline, so TRUE here means that nothing is left to do. Mode 1 wants
    // one, and FALSE tells the caller that it is not there.
    EXPECT_TRUE(curve.EnsureOffsetOutline());  // offset mode 0
    curve.m_nOffsetMode = 1;
    EXPECT_FALSE(curve.EnsureOffsetOutline());
    curve.m_pDocument = &doc;
    // The refresh sends the document a hint and builds nothing by itself.
    curve.RefreshOffsetOutline();
    EXPECT_EQ(doc.hints.size(), 1u);
    EXPECT_FALSE(curve.HasOffsetOutline());
    curve.m_pDocument = nullptr;
}

TEST_F(DrawCurveTest, DrawPivotModesAndCurveAccess)
{
    // The base class answers the curve questions with null, FALSE or 0, so code that holds a plain
    // CDrawObject can ask without checking the type first.
    CDrawCurve curve;
    EXPECT_EQ(curve.GetCurve(), &curve);
    CDrawObject plain;
    EXPECT_EQ(plain.GetCurve(), nullptr);
    EXPECT_EQ(plain.Clone(), nullptr);
    EXPECT_EQ(plain.ConvertToCurve(), nullptr);
    EXPECT_FALSE(plain.IsPicture());
    curve.SetSelectionMode(1, kCurveEditDrawing);
    EXPECT_EQ(curve.m_nSelectionMode, 1);
    EXPECT_EQ(curve.GetEditMode(), kCurveEditDrawing);
    EXPECT_EQ(plain.GetEditMode(), 0);
}

}  // namespace
