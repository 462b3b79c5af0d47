#include "import/ContourStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "drawing/DrawCurve.h"

namespace {

CBezierPoint* Path(std::initializer_list<CPoint> points, int closed = 0)
{
    auto* path = new CBezierPoint;
    for (const CPoint& p : points) {
        CBezierSegment node(p);
        node.kind = 1;
        node.state = 3;
        node.flattenedCount = 7;
        path->Add(node);
    }
    path->closed = closed;
    return path;
}

std::vector<CPoint> Anchors(const CArray<CBezierSegment>& path)
{
    std::vector<CPoint> out;
    for (const CBezierSegment& node : path) out.push_back(node.Anchor());
    return out;
}

struct SmallCase {
    const char* name;
    std::vector<CPoint> points;
    BOOL small;
};

TEST(ContourStore, IsSmallContourAtTheRatioLimit)
{
    // Picture of 100 x 50 mm at ratio 0.2: 20 and 10 whole pixels.
    const std::vector<SmallCase> cases = {
        {"exactly ratio x size", {{0, 0}, {20999, 10999}}, TRUE},
        {"one pixel wider", {{0, 0}, {21000, 10999}}, FALSE},
        {"one pixel higher", {{0, 0}, {20999, 11000}}, FALSE},
        {"empty bounds (flat)", {{0, 5}, {900000, 5}}, TRUE},
        {"far from the origin", {{-5000, -5000}, {15999, 5999}}, TRUE},
    };
    for (const SmallCase& c : cases) {
        CBezierPoint path;
        for (const CPoint& p : c.points) path.Add(CBezierSegment(p));
        EXPECT_EQ(IsSmallContour(&path, 0.2, 100.0, 50.0), c.small) << c.name;
    }
    CBezierPoint empty;
    EXPECT_TRUE(IsSmallContour(&empty, 0.2, 100.0, 50.0));
    EXPECT_TRUE(IsSmallContour(nullptr, 0.2, 100.0, 50.0));
}

TEST(ContourStore, BoundsOfAPieceWithoutNodes)
{
    CBezierPoint empty;
    const CRect r = GetContourBounds(&empty);
    EXPECT_EQ(r.left, INT_MAX);
    EXPECT_EQ(r.top, INT_MAX);
    EXPECT_EQ(r.right, INT_MIN);
    EXPECT_EQ(r.bottom, INT_MIN);
    CBezierPoint path;
    path.Add(CBezierSegment(10, 20, -500, -500, 500, 500));
    path.Add(CBezierSegment(-3, 40, 0, 0, 0, 0));
    EXPECT_EQ(GetContourBounds(&path), CRect(-3, 20, 10, 40));
}

struct CrossCase {
    const char* name;
    CPoint a, b, c, d;
    BOOL crosses;
    CPoint at;
};

TEST(ContourStore, SegmentsCross)
{
    const std::vector<CrossCase> cases = {
        {"plain crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, TRUE, {5, 5}},
        {"crossing truncated", {0, 0}, {3, 1}, {1, 1}, {2, -1}, TRUE, {1, 0}},
        {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, FALSE, {}},
        {"end on the other's middle", {0, 0}, {10, 0}, {5, 0}, {5, 10}, FALSE, {}},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, FALSE, {}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, FALSE, {}},
        {"apart", {0, 0}, {1, 1}, {5, 0}, {6, -1}, FALSE, {}},
        {"whole range without wrapping", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN},
         TRUE, {-1, -1}},
    };
    for (const CrossCase& c : cases) {
        CPoint at(-77, -77);
        EXPECT_EQ(SegmentsCross(c.a, c.b, c.c, c.d, at), c.crosses) << c.name;
        if (c.crosses) {
            EXPECT_EQ(at, c.at) << c.name;
        }
    }
}

TEST(ContourStore, MakeJoinedContourCutsLoops)
{
    CContourStore store;
    // A loop: the segment 0-1 is crossed by 2-3.
    auto& w = store.GetWorkingPath();
    for (CPoint p : {CPoint(1000, 1000), CPoint(5000, 5000), CPoint(5000, 1000), CPoint(1000, 5000),
                     CPoint(1000, 8000)})
        w.Add(CBezierSegment(p));
    std::unique_ptr<CBezierPoint> cut(store.MakeJoinedContour());
    EXPECT_EQ(Anchors(*cut), (std::vector<CPoint>{{1000, 1000}, {3000, 3000}, {1000, 5000}, {1000, 8000}}));
    EXPECT_EQ(cut->closed, 0);
    EXPECT_EQ((*cut)[1], CBezierSegment(3000, 3000, 0, 0, 0, 0));

    // The same loop crossing on x = 0 keeps node j instead of a new node.
    w.RemoveAll();
    for (CPoint p : {CPoint(-2000, 1000), CPoint(2000, 5000), CPoint(2000, 1000), CPoint(-2000, 5000),
                     CPoint(-2000, 8000)})
        w.Add(CBezierSegment(p));
    cut.reset(store.MakeJoinedContour());
    EXPECT_EQ(Anchors(*cut), (std::vector<CPoint>{{-2000, 1000}, {2000, 1000}, {-2000, 5000}, {-2000, 8000}}));

    // Nothing crosses: every node as it is.
    w.RemoveAll();
    for (CPoint p : {CPoint(0, 0), CPoint(10, 0), CPoint(10, 10)}) w.Add(CBezierSegment(p));
    cut.reset(store.MakeJoinedContour());
    EXPECT_EQ(Anchors(*cut), (std::vector<CPoint>{{0, 0}, {10, 0}, {10, 10}}));
}

TEST(ContourStore, JoinNearestTiesAndExcludedEnds)
{
    CContourStore store;
    // Two pieces at the same distance from (0, 0): the earlier one wins.
    store.Add(Path({{500, 0}, {900, 0}}));
    store.Add(Path({{0, 500}, {0, 900}}));
    // A piece with an end on the point itself is never joined.
    store.Add(Path({{0, 0}, {-100, -100}}));
    CPoint end(0, 0);
    store.GetWorkingPath().Add(CBezierSegment(end));
    ASSERT_TRUE(store.JoinNearest(end, FALSE));
    EXPECT_EQ(end, CPoint(900, 0));
    EXPECT_TRUE(store.IsUsed(0));
    EXPECT_FALSE(store.IsUsed(1));
    EXPECT_FALSE(store.IsUsed(2));
    EXPECT_EQ(Anchors(store.GetWorkingPath()), (std::vector<CPoint>{{0, 0}, {500, 0}, {900, 0}}));

    // From (900, 0) the third piece's end (0, 0) is nearer (900) than the
    // second piece's (0, 500), and no longer the point itself.
    ASSERT_TRUE(store.JoinNearest(end, FALSE));
    EXPECT_EQ(end, CPoint(-100, -100));
    ASSERT_TRUE(store.JoinNearest(end, FALSE));
    EXPECT_EQ(end, CPoint(0, 900));
    EXPECT_FALSE(store.JoinNearest(end, FALSE)) << "every piece is used";
}

TEST(ContourStore, JoinNearestReversesHandlesWhenRunningBackwards)
{
    CContourStore store;
    auto* piece = new CBezierPoint;
    piece->Add(CBezierSegment(100, 0, 1, 2, 3, 4, 1));
    piece->Add(CBezierSegment(200, 0, 5, 6, 7, 8, 1));
    store.Add(piece);
    // At the front with the first node nearer: inserted first node first, so
    // the piece runs backwards and each node's handles swap.
    store.GetWorkingPath().Add(CBezierSegment(0, 0, 0, 0, 0, 0));
    CPoint front(0, 0);
    ASSERT_TRUE(store.JoinNearest(front, TRUE));
    EXPECT_EQ(front, CPoint(200, 0));
    const auto& w = store.GetWorkingPath();
    ASSERT_EQ(w.GetSize(), 3);
    EXPECT_EQ(w[0], CBezierSegment(200, 0, 7, 8, 5, 6, 0));
    EXPECT_EQ(w[1], CBezierSegment(100, 0, 3, 4, 1, 2, 0));

    // At the back with the first node nearer: in its own order.
    CContourStore back;
    auto* copy = new CBezierPoint(*piece);
    back.Add(copy);
    back.GetWorkingPath().Add(CBezierSegment(0, 0, 0, 0, 0, 0));
    CPoint end(0, 0);
    ASSERT_TRUE(back.JoinNearest(end, FALSE));
    EXPECT_EQ(back.GetWorkingPath()[1], CBezierSegment(100, 0, 1, 2, 3, 4, 0));
    EXPECT_EQ(back.GetWorkingPath()[2], CBezierSegment(200, 0, 5, 6, 7, 8, 0));
}

TEST(ContourStore, ThreeCollinearPiecesJoinIntoOnePath)
{
    CContourStore store;
    // Three broken pieces of one slanting thin line (a level one has empty
    // bounds and always counts as small), given out of order; the middle
    // one runs the other way. 40 x 40 mm at ratio 0.25: each piece (9
    // pixels) is small, the joined line (28) not.
    store.Add(Path({{19000, 1900}, {28000, 2800}}));
    store.Add(Path({{18500, 1850}, {9500, 950}}));
    store.Add(Path({{0, 0}, {9000, 900}}));
    CBezierPointArray result;
    store.JoinSmallContours(&result, 0.25, 40.0, 40.0);
    // The paths from the second and third start repeat the first's ends or
    // lie inside its bounds.
    ASSERT_EQ(result.GetSize(), 1);
    EXPECT_EQ(Anchors(*result[0]), (std::vector<CPoint>{{0, 0}, {9000, 900}, {9500, 950}, {18500, 1850},
                                                         {19000, 1900}, {28000, 2800}}));
    for (const CBezierSegment& node : *result[0]) {
        EXPECT_EQ(node.kind, 0);
        EXPECT_EQ(node.state, 0);
        EXPECT_EQ(node.flattenedCount, 0);
    }
    EXPECT_EQ(result[0]->closed, 0);
    result.DeleteAll();
}

TEST(ContourStore, RepeatedAndEnclosedPathsAreDropped)
{
    // Two pieces that join into one path from either start: the second
    // start gives the same ends swapped and is not made again.
    {
        CContourStore store;
        store.Add(Path({{0, 0}, {1000, 9000}}));
        store.Add(Path({{1500, 9500}, {2000, 19000}}));
        CBezierPointArray result;
        store.JoinSmallContours(&result, 0.2, 50.0, 50.0);
        ASSERT_EQ(result.GetSize(), 1);
        EXPECT_EQ(Anchors(*result[0]), (std::vector<CPoint>{{0, 0}, {1000, 9000}, {1500, 9500}, {2000, 19000}}));
        result.DeleteAll();
    }
    // An L on its own, then a piece inside it that takes the L in at its
    // front: both paths have the same bounds, so the first is dropped and the
    // second kept.
    {
        CContourStore store;
        store.Add(Path({{0, 0}, {30000, 0}, {30000, 20000}}));
        store.Add(Path({{5000, 5000}, {6000, 15000}, {0, 20000}}));
        CBezierPointArray result;
        store.JoinSmallContours(&result, 0.01, 100.0, 100.0);
        ASSERT_EQ(result.GetSize(), 1);
        EXPECT_EQ(Anchors(*result[0]), (std::vector<CPoint>{{30000, 20000}, {30000, 0}, {0, 0}, {5000, 5000},
                                                             {6000, 15000}, {0, 20000}}));
        result.DeleteAll();
    }
    // A triangle, then a piece that takes it in and crosses it: the loop is
    // cut, and the shorter path inside the triangle's bounds is dropped.
    {
        CContourStore store;
        store.Add(Path({{0, 0}, {30000, 20000}, {0, 20000}}));
        store.Add(Path({{5000, 5000}, {25000, 6000}, {25000, 15000}}));
        CBezierPointArray result;
        store.JoinSmallContours(&result, 0.01, 100.0, 100.0);
        ASSERT_EQ(result.GetSize(), 1);
        EXPECT_EQ(Anchors(*result[0]), (std::vector<CPoint>{{0, 0}, {30000, 20000}, {0, 20000}}));
        result.DeleteAll();
    }
}

TEST(ContourStore, APieceInThePathIsNotJoinedAgainAtTheOtherEnd)
{
    // A closed speck right at the front of the line: joined at the front it
    // must not be joined again when the back grows, though the marks are
    // given back between the two ends.
    CContourStore store;
    // Both ends of the short line lie within reach of the speck.
    store.Add(Path({{10000, 0}, {10300, 0}}));
    store.Add(Path({{9000, 500}, {9500, 1000}, {9000, 1500}, {8990, 500}}));
    CBezierPointArray result;
    store.JoinSmallContours(&result, 0.02, 40.0, 40.0);
    ASSERT_EQ(result.GetSize(), 1);
    const std::vector<CPoint> anchors = Anchors(*result[0]);
    int speckNodes = 0;
    for (const CPoint& p : anchors)
        if (p == CPoint(9500, 1000)) ++speckNodes;
    EXPECT_EQ(speckNodes, 1);
    EXPECT_EQ(anchors, (std::vector<CPoint>{{8990, 500}, {9000, 1500}, {9500, 1000}, {9000, 500}, {10000, 0},
                                             {10300, 0}}));
    result.DeleteAll();
}

TEST(ContourStore, EmptyStoreAddsNothingAndClearEmpties)
{
    CContourStore& store = GetContourStore();
    EXPECT_EQ(&store, &GetContourStore());
    store.Clear();
    CBezierPointArray result;
    store.JoinSmallContours(&result, 0.15, 10.0, 10.0);
    EXPECT_EQ(result.GetSize(), 0);
    store.Add(Path({{0, 0}, {1, 1}}));
    EXPECT_EQ(store.GetCount(), 1);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0);
}

TEST(ContourStore, IsWeldablePiece)
{
    CBezierPoint line;
    line.Add(CBezierSegment(CPoint(0, 0)));
    line.Add(CBezierSegment(CPoint(10000, 0)));
    CDrawCurve straight(line, nullptr);
    EXPECT_FALSE(IsWeldablePiece(&straight));

    std::unique_ptr<CBezierPoint> square(Path({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}, 1));
    CDrawCurve closed(*square, nullptr);
    EXPECT_TRUE(IsWeldablePiece(&closed));

    // U shapes of 10000 x 10000 (0.6 of the diagonal is about 8485): ends
    // 8000 apart are near enough to close, 9000 apart are not.
    std::unique_ptr<CBezierPoint> nearly(Path({{1000, 0}, {0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {9000, 0}}));
    CDrawCurve u1(*nearly, nullptr);
    EXPECT_TRUE(IsWeldablePiece(&u1));
    std::unique_ptr<CBezierPoint> open(Path({{500, 0}, {0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {9500, 0}}));
    CDrawCurve u2(*open, nullptr);
    EXPECT_FALSE(IsWeldablePiece(&u2));
}

} // namespace
