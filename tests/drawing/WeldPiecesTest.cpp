/*
 * Checks how shapes are cut at their crossings and how the pieces are put together again for weld,
 * overlap and subtract. The early tests take single steps: listing pairs of list members,
 * splitting them, collecting members without a partner, choosing a piece's test point and deciding
 * whether a polyline has a say about a piece. The later ones send whole shapes through Combine and
 * compare its result list with Clipper's answer for the same outlines. List order matters, because
 * subtract cuts from the tail member. The drawing globals are shared state, so they are reset
 * around the tests.
 */
#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "ShapeOpsTestSupport.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawObjectList.h"
#include "geometry/GeoPolyPolyline.h"

namespace {

// Resets the drawing globals both before and after a test, so neither earlier tests nor later ones
// see state from this one.
class WeldPiecesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawGlobals(); }
    void TearDown() override { ResetDrawGlobals(); }

    // Passed to Combine by pointer. As a fixture member it outlives the runs, which are locals of
    // the test bodies.
    CFakeDocument document;
};

// Every node of every subpath, document points.
std::vector<CPoint> Anchors(const CDrawObject& o)
{
    std::vector<CPoint> points;
    // Nodes are stored in the object's local coordinates, so they are converted before a test
    // compares them with numbers in document units.
    for (const CBezierPoint* path : o.m_outline)
        for (const CBezierSegment& n : *path) points.push_back(o.LocalToDoc(n.Anchor()));
    return points;
}

bool HasHandles(const CDrawObject& o)
{
    // One handle on one node is enough. An outline made of straight segments alone gives false,
    // which is how a test notices that arcs were replaced by chords.
    for (const CBezierPoint* path : o.m_outline)
        for (const CBezierSegment& n : *path)
            if (n.HasInHandle() || n.HasOutHandle()) return true;
    return false;
}

// Works in double and returns the unrounded distance, so callers compare against a radius with
// their own tolerance.
double Distance(const CPoint& a, int cx, int cy) { return std::hypot(a.x - cx, a.y - cy); }

// ---------------------------------------------------------------- pairs

TEST_F(WeldPiecesTest, OnlyTheCrossingPairIsKeptAndTheThirdShapeIsUnpaired)
{
    CWorkList work;
    // s0 and s2 overlap in the square 5000..10000, while s1 starts at x = 30000 and meets neither.
    CDrawCurve* s0 = RectCurve(0, 0, 10000, 10000);
    CDrawCurve* s1 = RectCurve(30000, 0, 40000, 10000);
    CDrawCurve* s2 = RectCurve(5000, 5000, 15000, 15000);
    for (CDrawCurve* s : {s0, s1, s2}) work.list.AddTail(s);
    // Subtract is not in this loop because it also keeps the records of pairs that do not cross;
    // the next test covers it.
    for (int mode : {kSplitWeld, kSplitOverlap}) {
        SCOPED_TRACE(mode);
        CWorkList copy;
        // Splitting cuts the outlines of the list's own members, so each mode works on fresh
        // clones and the originals stay whole for the next round.
        copy.list.AppendClones(&work.list);
        CArray<tagOverlapPair> pairs;
        CDrawObjectList unpaired;
        ASSERT_TRUE(copy.list.SplitOverlappingPairs(pairs, mode, &unpaired));
        // Three members make three pairs, but (0, 1) and (1, 2) have no crossing and are dropped
        // in these two modes.
        ASSERT_EQ(pairs.GetSize(), 1);
        const tagOverlapPair& record = pairs.GetAt(0);
        POSITION pos = copy.list.GetHeadPosition();
        CDrawObject* c0 = copy.list.GetNextObject(pos);
        CDrawObject* c1 = copy.list.GetNextObject(pos);
        CDrawObject* c2 = copy.list.GetNextObject(pos);
        // The records point at the list's members themselves, not at copies, so they are usable
        // only while those members exist.
        EXPECT_EQ(record.pFirst, c0);
        EXPECT_EQ(record.pSecond, c2);
        // The box around both shapes. Its right and bottom lie one past the largest coordinate:
        // 15000 gives 15001.
        EXPECT_EQ(record.rect, CRect(0, 0, 15001, 15001));
        // The outlines meet at (10000, 5000) and (5000, 10000).
        EXPECT_EQ(record.crossings.GetSize(), 2);
        ASSERT_EQ(unpaired.GetCount(), 1);
        EXPECT_EQ(unpaired.GetHeadObject(), c1);
        // Both crossing shapes were cut into two pieces each.
        EXPECT_EQ(c0->m_outline.GetSize(), 2);
        EXPECT_EQ(c2->m_outline.GetSize(), 2);
        // The shape without a crossing keeps its single whole outline.
        EXPECT_EQ(c1->m_outline.GetSize(), 1);
    }
}

TEST_F(WeldPiecesTest, SubtractKeepsEveryRecord)
{
    CWorkList work;
    for (CDrawCurve* s : {RectCurve(0, 0, 10000, 10000), RectCurve(30000, 0, 40000, 10000),
                          RectCurve(5000, 5000, 15000, 15000)})
        work.list.AddTail(s);
    CArray<tagOverlapPair> pairs;
    CDrawObjectList unpaired;
    ASSERT_TRUE(work.list.SplitOverlappingPairs(pairs, kSplitSubtract, &unpaired));
    // All 3 * 2 / 2 pairs stay, with or without crossings, so a record's index follows from the
    // list order alone.
    ASSERT_EQ(pairs.GetSize(), 3);
    EXPECT_EQ(pairs.GetAt(0).crossings.GetSize(), 0);  // (0, 1)
    EXPECT_EQ(pairs.GetAt(1).crossings.GetSize(), 2);  // (0, 2)
    EXPECT_EQ(pairs.GetAt(2).crossings.GetSize(), 0);  // (1, 2)
    // Since no record was dropped, each of the three members appears in one, including the
    // rectangle at 30000 that crosses nothing.
    EXPECT_EQ(unpaired.GetCount(), 0);
}

TEST_F(WeldPiecesTest, PairsAreEnumeratedInOrderAndAListOfOneStillGivesARecord)
{
    CWorkList work;
    // The rectangles span 0..50, 100..150, 200..250 and 300..350 in x. None touch, which shows
    // that listing pairs does not look at geometry.
    for (int i = 0; i < 4; ++i) work.list.AddTail(RectCurve(i * 100, 0, i * 100 + 50, 50));
    CArray<tagOverlapPair> pairs;
    work.list.EnumeratePairs(work.list.GetCount(), pairs);
    std::vector<CDrawObject*> members;
    for (POSITION pos = work.list.GetHeadPosition(); pos != nullptr;) members.push_back(work.list.GetNextObject(pos));
    // The first member runs slowest: 0 is paired with everything after it before 1 gets its turn.
    // Four members give 4 * 3 / 2 = 6 pairs.
    const std::pair<int, int> expected[] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    ASSERT_EQ(pairs.GetSize(), 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(pairs.GetAt(k).pFirst, members[static_cast<size_t>(expected[k].first)]) << k;
        EXPECT_EQ(pairs.GetAt(k).pSecond, members[static_cast<size_t>(expected[k].second)]) << k;
    }
    // Members 0 and 1 together cover x 0..150 and y 0..50; right and bottom are again one past
    // that.
    EXPECT_EQ(pairs.GetAt(0).rect, CRect(0, 0, 151, 51));

    CWorkList one;
    one.list.AddTail(RectCurve(0, 0, 50, 50));
    CArray<tagOverlapPair> single;
    one.list.EnumeratePairs(1, single);
    ASSERT_EQ(single.GetSize(), 1);
    EXPECT_EQ(single.GetAt(0).pFirst, one.list.GetHeadObject());
    // With one member there is no partner, so code that walks the records has to expect a null
    // pSecond.
    EXPECT_EQ(single.GetAt(0).pSecond, nullptr);
}

TEST_F(WeldPiecesTest, SplittingNeedsTwoMembers)
{
    // EnumeratePairs gives a record even for a single member, yet the split refuses such a list in
    // all three modes.
    for (int mode : {kSplitWeld, kSplitSubtract, kSplitOverlap}) {
        CWorkList work;
        work.list.AddTail(RectCurve(0, 0, 50, 50));
        CArray<tagOverlapPair> pairs;
        CDrawObjectList unpaired;
        EXPECT_FALSE(work.list.SplitOverlappingPairs(pairs, mode, &unpaired)) << mode;
    }
}

TEST_F(WeldPiecesTest, UnpairedMembersGoToTheHeadInReverse)
{
    CWorkList work;
    CDrawCurve* a = RectCurve(0, 0, 10, 10);
    CDrawCurve* b = RectCurve(100, 0, 110, 10);
    CDrawCurve* c = RectCurve(200, 0, 210, 10);
    for (CDrawCurve* s : {a, b, c}) work.list.AddTail(s);
    CArray<tagOverlapPair> pairs;
    CDrawObjectList out;
    // With no records at all nothing is collected, even though none of the three members has a
    // partner.
    work.list.CollectUnpaired(pairs, &out);
    EXPECT_TRUE(out.IsEmpty()) << "an empty array adds nothing";
    tagOverlapPair record;
    // Only b is named in a record, which leaves a and c to be collected.
    record.pFirst = b;
    pairs.Add(record);
    work.list.CollectUnpaired(pairs, &out);
    ASSERT_EQ(out.GetCount(), 2);
    // The list is walked from a to c and each find is put at the head, so the last one found, c,
    // ends up first.
    EXPECT_EQ(out.GetHeadObject(), c);
    EXPECT_EQ(out.GetTailObject(), a);
}

TEST_F(WeldPiecesTest, FailuresOfSubtractAndOverlap)
{
    struct Case {
        const char* name;
        int mode;
        std::vector<CDrawCurve*> shapes;
        BOOL expected;
    };
    // The contained circles have centres about 1118 apart, so the small one reaches at most 3118
    // from the big centre and the outlines never meet. The two crossing pairs lie far apart and
    // have no area in common, so overlap fails. In the last case all three rectangles share x
    // 5000..8000 and y 5000..10000, so it succeeds.
    const Case cases[] = {
        {"a contained circle cannot be subtracted", kSplitSubtract,
         {CircleCurve(0, 0, 10000), CircleCurve(1000, 500, 2000)}, FALSE},
        {"two shapes apart can be", kSplitSubtract, {CircleCurve(0, 0, 1000), CircleCurve(10000, 0, 1000)}, TRUE},
        {"two separate crossing pairs share no area", kSplitOverlap,
         {RectCurve(0, 0, 10000, 10000), RectCurve(5000, 5000, 15000, 15000), RectCurve(100000, 0, 110000, 10000),
          RectCurve(105000, 5000, 115000, 15000)},
         FALSE},
        {"two crossing pairs around one area", kSplitOverlap,
         {RectCurve(0, 0, 10000, 10000), RectCurve(5000, 5000, 15000, 15000), RectCurve(2000, 2000, 8000, 12000)},
         TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkList work;
        for (CDrawCurve* s : c.shapes) work.list.AddTail(s);
        CArray<tagOverlapPair> pairs;
        CDrawObjectList unpaired;
        EXPECT_EQ(work.list.SplitOverlappingPairs(pairs, c.mode, &unpaired), c.expected);
    }
}

// ---------------------------------------------------------------- piece tests

TEST_F(WeldPiecesTest, TestPointOfAPiece)
{
    struct Case {
        const char* name;
        CBezierPoint path;
        CPoint expected;
    };
    // For a single straight segment, half the difference is truncated and added to the start, so
    // direction matters. From (0, 0) to (-3, -5) the halves are -1 and -2, giving (-1, -2). The
    // other way round they are 1 and 2, giving (-3 + 1, -5 + 2) = (-2, -3).
    const Case cases[] = {
        {"straight: the middle, halves truncated", Path({Node(0, 0), Node(-3, -5)}, false), CPoint(-1, -2)},
        {"straight the other way", Path({Node(-3, -5), Node(0, 0)}, false), CPoint(-2, -3)},
        {"two segments: the second point", Path({Node(0, 0), Node(1000, 0), Node(1000, 1000)}, false),
         CPoint(1000, 0)},
        {"a curved segment: its first flattened point after the start",
         Path({Node(0, 0, 0, 0, 0, 1000), Node(1000, 0, 0, 1000, 0, 0)}, false), CPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = CurveOf({c.path});
        CPoint expected = c.expected;
        // A default point marks the case whose answer depends on the flattening, so it is read
        // from the piece's own polyline. Index 0 is the start, index 1 the first point after it.
        // No other case expects (0, 0), so the marker is unambiguous.
        if (expected == CPoint()) expected = piece->m_pPolylines->GetAt(0)->GetAt(1);
        EXPECT_EQ(GetPieceTestPoint(*piece), expected);
    }
}

TEST_F(WeldPiecesTest, WhichPolylinesDecideAPiece)
{
    CVantreliaGeoPolyline near, far;
    for (CPoint p : {CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 100)})
        near.m_vertices.Add(p.x, p.y, 0);
    for (CPoint p : {CPoint(5000, 5000), CPoint(5100, 5000), CPoint(5100, 5100)})
        far.m_vertices.Add(p.x, p.y, 0);
    // The boxes are computed from the vertices, so this has to come after they are added. near
    // covers 0..100 and far 5000..5100 in both directions.
    near.CalcBoundBox();
    far.CalcBoundBox();
    // Two segments, so this piece is not handled as a straight one: a crossing counts as touching
    // when it falls in the piece's box, x -50..50 and y 50..150, grown by 1.
    auto arc = CurveOf({Path({Node(50, 50), Node(50, 150), Node(-50, 150)}, false)});
    // A single segment, for which the ends (50, 50) and (50, 150) count instead of the box.
    auto line = CurveOf({Path({Node(50, 50), Node(50, 150)}, false)});
    auto points = [](std::initializer_list<CPoint> list) {
        CArray<CPoint> out;
        for (const CPoint& p : list) out.Add(p);
        return out;
    };
    struct Case {
        const char* name;
        const CDrawObject* piece;
        const CVantreliaGeoPolyline* g;
        CArray<CPoint> crossings;
        BOOL expected;
    };
    // In these cases a polyline loses its say when a crossing touches the piece but lies outside
    // the polyline's box. If nothing touches the piece, even a distant polyline takes part. For
    // the arc, (50, 100) touches and far is left out, while (51, 100) is just beyond the edge and
    // far counts again.
    const Case cases[] = {
        {"no crossings", arc.get(), &far, points({}), TRUE},
        {"a touching crossing in g's box", arc.get(), &near, points({{50, 50}}), TRUE},
        {"the touching crossing is far from g", arc.get(), &far, points({{50, 50}}), FALSE},
        {"no crossing touches the piece", arc.get(), &far, points({{9000, 9000}}), TRUE},
        {"a crossing on the right edge touches (grown by 1)", arc.get(), &far, points({{50, 100}}), FALSE},
        {"one beyond it does not", arc.get(), &far, points({{51, 100}}), TRUE},
        {"a straight piece is touched only at its ends", line.get(), &near, points({{50, 100}}), TRUE},
        {"at an end", line.get(), &near, points({{50, 50}}), TRUE},
        {"at an end, g far away", line.get(), &far, points({{50, 150}}), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShapeDecidesPiece(c.piece, *c.g, c.crossings), c.expected);
    }
    // The same polyline and crossing give TRUE for a real piece, so the FALSE comes from the null
    // piece alone.
    EXPECT_FALSE(ShapeDecidesPiece(nullptr, near, points({{50, 50}}))) << "not a curve";
}

// ---------------------------------------------------------------- circles

TEST_F(WeldPiecesTest, CrossingCirclesKeepAndDropTheirArcs)
{
    // Circles of radius 10000 around (0, 0) and (12000, 0) cross at (6000, +-8000).
    struct Case {
        ShapeOp op;
        const char* name;
        // Which arcs remain: those of A outside B (1), of A inside B (2), of
        // B outside A (4), of B inside A (8).
        int arcs;
    };
    // The expected value is a bit mask: weld 1 + 4 = 5, overlap 2 + 8 = 10, subtract 1 + 8 = 9. A
    // stray arc adds a bit and a lost one removes a bit, so both kinds of mistake show.
    const Case cases[] = {
        {ShapeOp::Weld, "weld: the outer arcs", 1 | 4},
        {ShapeOp::Overlap, "overlap: the inner arcs", 2 | 8},
        {ShapeOp::Subtract, "subtract B from A: A's outer arc and B's arc inside A", 1 | 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawCurve* a = CircleCurve(0, 0, 10000);
        CDrawCurve* b = CircleCurve(12000, 0, 10000);
        // Subtract cuts from the tail member.
        auto run = c.op == ShapeOp::Subtract ? Combine(c.op, {b, a}, &document) : Combine(c.op, {a, b}, &document);
        ASSERT_TRUE(run->split);
        ASSERT_TRUE(run->merged);
        ASSERT_EQ(run->result.list.GetCount(), 1);
        const CDrawObject& result = *run->result.list.GetHeadObject();
        ASSERT_EQ(result.m_outline.GetSize(), 1);
        // One closed path means that the open pieces left by the cuts were joined end to end at
        // the crossings.
        EXPECT_TRUE(result.m_outline.GetAt(0)->IsClosedPath());
        EXPECT_TRUE(HasHandles(result)) << "the arcs stay Bezier segments";
        int seen = 0;
        for (const CPoint& p : Anchors(result)) {
            const double da = Distance(p, 0, 0), db = Distance(p, 12000, 0);
            // The circles are Bezier curves and nodes have whole coordinates, so a node may lie up
            // to 30 units off the exact radius of 10000.
            const bool onA = std::fabs(da - 10000) < 30, onB = std::fabs(db - 10000) < 30;
            ASSERT_TRUE(onA || onB) << p.x << "," << p.y;
            // A crossing node lies on both circles and belongs to an inner and an outer arc alike,
            // so it would set misleading bits.
            if (onA && onB) continue;  // a crossing node
            // Nodes near both circles are already skipped, so db is at least 30 away from 10000
            // here and the comparison cannot tip over through rounding.
            if (onA) seen |= db > 10000 ? 1 : 2;
            if (onB) seen |= da > 10000 ? 4 : 8;
        }
        EXPECT_EQ(seen, c.arcs);
        // Two crossing nodes, where the arcs meet.
        int crossingNodes = 0;
        // The crossings follow from 6000² + 8000² = 10000², with x = 6000 halfway between the
        // centres. Exactly two matches also means that the pieces were joined without leaving a
        // doubled node at either crossing.
        for (const CPoint& p : Anchors(result))
            if (std::abs(p.x - 6000) <= 2 && std::abs(std::abs(p.y) - 8000) <= 2) ++crossingNodes;
        EXPECT_EQ(crossingNodes, 2);
        // The area is Clipper's answer on the flattened circles, up to the flattening.
        auto ca = std::unique_ptr<CDrawCurve>(CircleCurve(0, 0, 10000));
        // New circles are built for Clipper, because the first two went into Combine and were
        // split there.
        auto cb = std::unique_ptr<CDrawCurve>(CircleCurve(12000, 0, 10000));
        const ClipperLib::ClipType type = c.op == ShapeOp::Weld      ? ClipperLib::ctUnion
                                          : c.op == ShapeOp::Overlap ? ClipperLib::ctIntersection
                                                                     : ClipperLib::ctDifference;
        // a is the subject and b the clip. The order makes no difference to union and
        // intersection, but for the difference it has to be A minus B.
        const double expected = EnclosedArea(ClipperResult(type, ToPaths(*ca), ToPaths(*cb)));
        // Both outlines are flattened, but the cut arcs may be divided at other points than the
        // whole circles, so 0.3 percent of the area is allowed.
        EXPECT_NEAR(EnclosedArea(ToPaths(result)), expected, expected * 0.003);
    }
}

// ---------------------------------------------------------------- straight edges against Clipper

TEST_F(WeldPiecesTest, StraightEdgedResultsEqualClipper)
{
    // An L with arms 8000 wide and 20000 long whose inner corner is at (8000, 8000). The rectangle
    // 5000..15000 covers that corner, so the shared area is 10000² - 7000² = 51000000. Each call
    // builds a new curve.
    const auto l = [] {
        return PolygonCurve({{0, 0}, {0, 20000}, {8000, 20000}, {8000, 8000}, {20000, 8000}, {20000, 0}});
    };
    struct Case {
        const char* name;
        ShapeOp op;
        // A function rather than finished curves, so a case's shapes are created only when its
        // turn comes.
        std::function<std::vector<CDrawCurve*>()> shapes;
    };
    const Case cases[] = {
        {"two rectangles, weld", ShapeOp::Weld,
         [] { return std::vector<CDrawCurve*>{RectCurve(0, 0, 20000, 10000), RectCurve(10000, 5000, 30000, 15000)}; }},
        {"two rectangles, overlap", ShapeOp::Overlap,
         [] { return std::vector<CDrawCurve*>{RectCurve(0, 0, 20000, 10000), RectCurve(10000, 5000, 30000, 15000)}; }},
        {"two rectangles, subtract", ShapeOp::Subtract,
         [] { return std::vector<CDrawCurve*>{RectCurve(10000, 5000, 30000, 15000), RectCurve(0, 0, 20000, 10000)}; }},
        {"a cross, weld (straight pieces tested at their middle)", ShapeOp::Weld,
         [] { return std::vector<CDrawCurve*>{RectCurve(0, 10000, 30000, 20000), RectCurve(10000, 0, 20000, 30000)}; }},
        {"a cross, overlap", ShapeOp::Overlap,
         [] { return std::vector<CDrawCurve*>{RectCurve(0, 10000, 30000, 20000), RectCurve(10000, 0, 20000, 30000)}; }},
        {"a cross, subtract", ShapeOp::Subtract,
         [] { return std::vector<CDrawCurve*>{RectCurve(10000, 0, 20000, 30000), RectCurve(0, 10000, 30000, 20000)}; }},
        {"an L and a rectangle, weld", ShapeOp::Weld,
         [&] { return std::vector<CDrawCurve*>{l(), RectCurve(5000, 5000, 15000, 15000)}; }},
        {"an L and a rectangle, overlap", ShapeOp::Overlap,
         [&] { return std::vector<CDrawCurve*>{l(), RectCurve(5000, 5000, 15000, 15000)}; }},
        {"the L minus a rectangle", ShapeOp::Subtract,
         [&] { return std::vector<CDrawCurve*>{RectCurve(5000, 5000, 15000, 15000), l()}; }},
        {"a rectangle minus the L", ShapeOp::Subtract,
         [&] { return std::vector<CDrawCurve*>{l(), RectCurve(5000, 5000, 15000, 15000)}; }},
        {"three rectangles in a row, weld", ShapeOp::Weld,
         [] {
             // The first and third rectangles do not meet, since one ends at x = 12000 and the
             // other starts at 20000. They become one shape only through the middle one, which
             // spans 10000..22000.
             return std::vector<CDrawCurve*>{RectCurve(0, 0, 12000, 10000), RectCurve(10000, 3000, 22000, 13000),
                                             RectCurve(20000, 1000, 32000, 11000)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CDrawCurve*> shapes = c.shapes();
        // Clipper's subject: every shape but the one cut from; for subtract
        // the tail is cut from, for the others the first shape is the subject.
        ClipperLib::Paths subject, clip;
        for (size_t i = 0; i < shapes.size(); ++i) {
            // With three shapes, subtract would take index 2 as the subject, while weld and
            // overlap take index 0.
            const bool isSubject = c.op == ShapeOp::Subtract ? i + 1 == shapes.size() : i == 0;
            // The paths are read before the curves go to Combine, because splitting cuts outlines
            // in place.
            const ClipperLib::Paths p = ToPaths(*shapes[i]);
            (isSubject ? subject : clip).insert((isSubject ? subject : clip).end(), p.begin(), p.end());
        }
        const ClipperLib::ClipType type = c.op == ShapeOp::Weld      ? ClipperLib::ctUnion
                                          : c.op == ShapeOp::Overlap ? ClipperLib::ctIntersection
                                                                     : ClipperLib::ctDifference;
        const ClipperLib::Paths expected = ClipperResult(type, subject, clip);

        const auto run = Combine(c.op, std::vector<CDrawObject*>(shapes.begin(), shapes.end()), &document);
        ASSERT_TRUE(run->split);
        ASSERT_TRUE(run->merged);
        // A result in several parts is still one list member. Subtracting the upright bar of the
        // cross from the flat one leaves two separate squares, x 0..10000 and 20000..30000, as
        // subpaths of one object.
        ASSERT_EQ(run->result.list.GetCount(), 1);
        const CDrawObject& result = *run->result.list.GetHeadObject();
        // All edges are horizontal or vertical with whole coordinates, so the crossings are whole
        // too and the area must match without a tolerance.
        EXPECT_DOUBLE_EQ(EnclosedArea(ToPaths(result)), EnclosedArea(expected));
        // The area alone could agree by chance for a different outline, so the corners are
        // compared as well. As a set they do not depend on where a path starts.
        EXPECT_EQ(VertexSet(ToPaths(result)), VertexSet(expected));
    }
}

TEST_F(WeldPiecesTest, SubtractDeletesAShapeFarFromTheOneCutFrom)
{
    // The last rectangle is the one cut from. The second takes its corner from (10000, 5000) on,
    // while the first lies at x = 100000 and crosses nothing.
    auto run = Combine(ShapeOp::Subtract,
                       {RectCurve(100000, 0, 110000, 10000), RectCurve(10000, 5000, 30000, 15000),
                        RectCurve(0, 0, 20000, 10000)},
                       &document);
    ASSERT_TRUE(run->split);
    ASSERT_TRUE(run->merged);
    ASSERT_EQ(run->result.list.GetCount(), 1);
    CRect bounds;
    run->result.list.GetBoundRect(bounds);
    // The rectangle cut from ends at x = 20000, so a larger bound would mean that part of a
    // cutting shape had survived.
    EXPECT_LE(bounds.right, 20000) << "nothing of the far shape is left";
}

}  // namespace

namespace {

// Rectangles of random sizes and places, two at a time: wherever their
// outlines cross, each operation gives Clipper's outline. Rectangles that
// share an edge line are left out: a piece lying on the other shape's edge
// is kept or dropped by which side its test point falls on, where Clipper
// merges the edges.
TEST_F(WeldPiecesTest, RandomRectanglePairsEqualClipper)
{
    // A fixed seed repeats the same rectangles on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grid(0, 20);
    // Fills r with left, top, right and bottom in steps of 1000. Equal draws would give an empty
    // rectangle, so the width then becomes 3000 or the height 2000: x0 = x1 = 20 gives
    // 20000..23000.
    const auto rectangle = [&](int r[4]) {
        const int x0 = grid(random), x1 = grid(random), y0 = grid(random), y1 = grid(random);
        r[0] = std::min(x0, x1) * 1000;
        r[1] = std::min(y0, y1) * 1000;
        r[2] = (std::max(x0, x1) + (x0 == x1 ? 3 : 0)) * 1000;
        r[3] = (std::max(y0, y1) + (y0 == y1 ? 2 : 0)) * 1000;
    };
    int compared = 0;
    for (int n = 0; n < 600; ++n) {
        int a[4], b[4];
        rectangle(a);
        rectangle(b);
        // Compares whole edge lines, left and right in x and top and bottom in y, so a pair is
        // skipped even if the two edges on one line do not touch.
        if (a[0] == b[0] || a[0] == b[2] || a[2] == b[0] || a[2] == b[2] || a[1] == b[1] || a[1] == b[3] ||
            a[3] == b[1] || a[3] == b[3])
            continue;
        for (ShapeOp op : {ShapeOp::Weld, ShapeOp::Overlap, ShapeOp::Subtract}) {
            // Built anew for each operation, since Combine splits the curves it is given.
            CDrawCurve* first = RectCurve(a[0], a[1], a[2], a[3]);
            CDrawCurve* second = RectCurve(b[0], b[1], b[2], b[3]);
            // Read here, while both outlines are still whole.
            const ClipperLib::Paths pa = ToPaths(*first), pb = ToPaths(*second);
            // Subtract cuts from the tail member, the second rectangle.
            const ClipperLib::Paths expected = op == ShapeOp::Weld      ? ClipperResult(ClipperLib::ctUnion, pa, pb)
                                               : op == ShapeOp::Overlap ? ClipperResult(ClipperLib::ctIntersection, pa, pb)
                                                                        : ClipperResult(ClipperLib::ctDifference, pb, pa);
            const auto run = Combine(op, {first, second}, &document);
            // Both conditions are needed: subtract can split successfully without a crossing when
            // the shapes lie apart, and then there are no pieces to compare. Pairs where one
            // rectangle contains the other drop out here too.
            if (!run->split || run->crossings.GetSize() == 0) continue;
            ++compared;
            ASSERT_TRUE(run->merged);
            ClipperLib::Paths got;
            // The number of result members is not checked in this test, so the paths of all of
            // them are gathered before comparing.
            for (POSITION pos = run->result.list.GetHeadPosition(); pos != nullptr;) {
                const ClipperLib::Paths p = ToPaths(*run->result.list.GetNextObject(pos));
                got.insert(got.end(), p.begin(), p.end());
            }
            // The trace names the operation and both rectangles, which is enough to rebuild a
            // failing pair as a case of its own.
            SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " a " << a[0] << "," << a[1] << ","
                                            << a[2] << "," << a[3] << " b " << b[0] << "," << b[1] << "," << b[2]
                                            << "," << b[3]);
            ASSERT_DOUBLE_EQ(EnclosedArea(got), EnclosedArea(expected));
            ASSERT_EQ(VertexSet(got), VertexSet(expected));
        }
    }
    // The loop skips pairs in two places and would pass without comparing anything if every split
    // failed. At most 600 * 3 = 1800 comparisons are possible, and more than 200 must really have
    // taken place.
    EXPECT_GT(compared, 200) << "enough crossing pairs to judge";
}

}  // namespace
