#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/BezierPoint.h"
#include "geometry/CubicBezier.h"
#include "geometry/Polyline.h"
#include "tests/geometry/ReferenceFlatten.h"
#include "tests/ArchiveTestUtil.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace {

CBezierSegment Node(int x, int y, int inDx = 0, int inDy = 0, int outDx = 0, int outDy = 0, int kind = 0)
{
    return CBezierSegment(x, y, inDx, inDy, outDx, outDy, kind);
}

CBezierPoint Path(std::initializer_list<CBezierSegment> nodes, int closed = 0)
{
    CBezierPoint p;
    for (const auto& n : nodes) p.Add(n);
    p.closed = closed;
    return p;
}


void PutInt(std::vector<BYTE>& b, std::int32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

}  // namespace

TEST(CBezierPoint, GetCurveSegmentsOfOpenAndClosedSubpaths)
{
    CCubicBezier c;
    CBezierPoint one = Path({Node(5, 5, 1, 1, 2, 2)});
    EXPECT_FALSE(one.GetCurve(0, &c));
    one.closed = 1;
    ASSERT_TRUE(one.GetCurve(0, &c));  // node 0 to node 0
    EXPECT_EQ(c.p0, CPoint(5, 5));
    EXPECT_EQ(c.p1, CPoint(7, 7));
    EXPECT_EQ(c.p2, CPoint(6, 6));
    EXPECT_EQ(c.p3, CPoint(5, 5));
    EXPECT_FALSE(one.GetCurve(0, nullptr));

    CBezierPoint tri = Path({Node(0, 0, 0, 0, 10, 0), Node(100, 0, -10, 0), Node(50, 50)});
    ASSERT_TRUE(tri.GetCurve(0, &c));
    EXPECT_EQ(c.p1, CPoint(10, 0));
    EXPECT_EQ(c.p2, CPoint(90, 0));
    EXPECT_FALSE(tri.GetCurve(2, &c));
    EXPECT_FALSE(tri.GetCurve(-1, &c));
    tri.closed = 1;
    ASSERT_TRUE(tri.GetCurve(2, &c));
    EXPECT_EQ(c.p0, CPoint(50, 50));
    EXPECT_EQ(c.p3, CPoint(0, 0));
    EXPECT_FALSE(tri.GetCurve(3, &c));
}

TEST(CBezierPoint, NodeAffectedByNeighbourStates)
{
    struct Case { int closed; std::vector<int> states; int node; BOOL expected; };
    const Case cases[] = {
        {0, {0, 0, 0}, 1, FALSE},
        {0, {0, 4, 0}, 1, TRUE},   // own state
        {0, {1, 0, 0}, 1, TRUE},   // previous anchor
        {0, {3, 0, 0}, 1, TRUE},   // previous outgoing handle
        {0, {2, 0, 0}, 1, FALSE},  // previous incoming handle: no effect
        {0, {0, 0, 2}, 1, TRUE},   // next incoming handle
        {0, {0, 0, 3}, 1, FALSE},
        {0, {0, 0, 1}, 0, FALSE},  // open: the last node is no neighbour of node 0
        {1, {0, 0, 1}, 0, TRUE},   // closed: it is
        {1, {2, 0, 0}, 2, TRUE},   // closed: node 0 follows the last
        {0, {2, 0, 0}, 2, FALSE},
    };
    for (const auto& c : cases) {
        CBezierPoint p = Path({Node(0, 0), Node(1, 1), Node(2, 2)}, c.closed);
        for (int i = 0; i < 3; ++i) p[i].state = c.states[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.IsNodeAffected(c.node), c.expected) << "node " << c.node << " closed " << c.closed;
    }
}

TEST(CBezierPoint, JoinAppendsPrependsAndReverses)
{
    CBezierPoint ab = Path({Node(0, 0, 1, 1, 2, 2), Node(10, 0, 3, 3, 4, 4)});  // A(in a1, out a2) -> B(in b1, out b2)
    ab[0].state = 1;
    ab[1].flattenedCount = 9;

    CBezierPoint empty;
    ASSERT_TRUE(empty.Join(ab, FALSE, TRUE));
    ASSERT_EQ(empty.GetSize(), 2);
    CBezierSegment reversedB = Node(10, 0, 4, 4, 3, 3);  // B(in b2, out b1)
    reversedB.flattenedCount = 9;                        // kind, state and count stay
    EXPECT_EQ(empty[0], reversedB);
    EXPECT_EQ(empty[1].x, 0);
    EXPECT_EQ(empty[1].inDx, 2);
    EXPECT_EQ(empty[1].state, 1);

    CBezierPoint tail = Path({Node(50, 50)});
    ASSERT_TRUE(tail.Join(ab, TRUE, TRUE));  // the reversed run stands in front
    ASSERT_EQ(tail.GetSize(), 3);
    EXPECT_EQ(tail[0].x, 10);
    EXPECT_EQ(tail[1].x, 0);
    EXPECT_EQ(tail[2].x, 50);

    CBezierPoint head = Path({Node(50, 50)});
    ASSERT_TRUE(head.Join(ab, TRUE, FALSE));
    EXPECT_EQ(head[0], ab[0]);
    EXPECT_EQ(head[2].x, 50);

    ASSERT_TRUE(head.Join(head, FALSE, FALSE));  // joining with itself is safe
    EXPECT_EQ(head.GetSize(), 6);

    CBezierPoint closed = Path({Node(1, 1)}, 1);
    CBezierPoint open = Path({Node(2, 2)});
    EXPECT_FALSE(open.Join(closed, FALSE, FALSE));
    EXPECT_FALSE(closed.Join(open, FALSE, FALSE));
    EXPECT_EQ(open.GetSize(), 1);
    EXPECT_EQ(closed.GetSize(), 1);
    EXPECT_EQ(ab.GetSize(), 2);  // the other is never changed
}

TEST(CBezierPointArray, BoundRectOfAnchorsAndNonZeroHandles)
{
    CBezierPointArray outline;
    EXPECT_EQ(outline.GetBoundRect(), CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN));
    outline.Add(new CBezierPoint(Path({Node(10, 10), Node(20, 5)})));
    EXPECT_EQ(outline.GetBoundRect(), CRect(10, 5, 20, 10));
    outline[0]->ElementAt(0).outDx = -15;  // control point (-5, 10); the zero y part still counts
    outline[0]->ElementAt(1).inDy = 30;    // control point (20, 35)
    EXPECT_EQ(outline.GetBoundRect(), CRect(-5, 5, 20, 35));
}

TEST(CBezierPointArray, ScaleUsesMulDivAndRefusesFailures)
{
    CBezierPointArray outline;
    outline.Add(new CBezierPoint(Path({Node(10, -10, 0, 0, 3, 0), Node(7, 1)})));
    ASSERT_TRUE(outline.Scale(1, 2));
    const CBezierPoint& p = *outline[0];
    EXPECT_EQ(p[0].x, 5);
    EXPECT_EQ(p[0].y, -5);
    EXPECT_EQ(p[0].outDx, 2);  // 1.5 rounds away from zero
    EXPECT_EQ(p[0].outDy, 0);
    EXPECT_EQ(p[1].x, 4);      // 3.5 -> 4
    EXPECT_EQ(p[1].y, 1);      // 0.5 -> 1
    EXPECT_EQ(p[1].inDx, 0);   // zero handle stays zero

    CBezierPointArray copy;
    copy.CopyFrom(outline);
    EXPECT_FALSE(outline.Scale(1, 0));
    EXPECT_FALSE(outline.Scale(INT_MAX, 1));
    for (int i = 0; i < 2; ++i) EXPECT_EQ((*outline[0])[i], (*copy[0])[i]);
    // -1 as a genuine result is not mistaken for a refusal.
    CBezierPointArray neg;
    neg.Add(new CBezierPoint(Path({Node(-2, 4)})));
    ASSERT_TRUE(neg.Scale(1, 2));
    EXPECT_EQ((*neg[0])[0].x, -1);
}

TEST(CBezierPointArray, RecordBytes)
{
    CBezierPointArray outline;
    CBezierPoint sub = Path({Node(1, 2, 3, 4, 5, 6, 1)}, 1);
    sub[0].state = 3;
    sub[0].flattenedCount = 17;
    outline.Add(new CBezierPoint(sub));
    outline.Add(new CBezierPoint);
    auto bytes = StoreRecord(outline);
    std::vector<BYTE> expected;
    for (int v : {2, 1, 1, 1, 2, 3, 4, 5, 6, 1, 0, 0}) PutInt(expected, v);
    EXPECT_EQ(bytes, expected);

    CBezierPointArray back;
    back.Add(new CBezierPoint(Path({Node(9, 9)})));
    back.Add(new CBezierPoint);
    back.Add(new CBezierPoint);
    LoadRecord(back, bytes);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0]->closed, 1);
    EXPECT_EQ((*back[0])[0], Node(1, 2, 3, 4, 5, 6, 1));  // state and count not stored
    EXPECT_EQ(back[1]->GetSize(), 0);
    EXPECT_EQ(back[1]->closed, 0);
}

TEST(CBezierPointArray, ReadFailures)
{
    auto causeOf = [](const std::vector<BYTE>& bytes) {
        CBezierPointArray a;
        try {
            LoadRecord(a, bytes);
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return -1;
    };
    std::vector<BYTE> shortNode;
    for (int v : {1, 0, 1, 1, 2, 3}) PutInt(shortNode, v);  // only 8 of 28 node bytes
    // The node count is checked against the remaining bytes first.
    EXPECT_EQ(causeOf(shortNode), CArchiveException::endOfFile);

    std::vector<BYTE> huge;
    for (int v : {0x7FFFFFFF}) PutInt(huge, v);
    EXPECT_EQ(causeOf(huge), CArchiveException::endOfFile);

    std::vector<BYTE> negative;
    PutInt(negative, -1);
    CBezierPointArray a;
    EXPECT_THROW(LoadRecord(a, negative), CUserException);

    std::vector<BYTE> negativeNodes;
    for (int v : {1, 0, -5}) PutInt(negativeNodes, v);
    EXPECT_THROW(LoadRecord(a, negativeNodes), CInvalidArgException);
}

TEST(CCubicBezier, PointAtEnds)
{
    CCubicBezier c({-7, 3}, {100, -50}, {-30, 80}, {11, -13});
    EXPECT_EQ(c.PointAt(0), CPoint(-7, 3));
    EXPECT_EQ(c.PointAt(1), CPoint(11, -13));
    CCubicBezier line({0, 0}, {100, 0}, {200, 0}, {300, 0});
    EXPECT_EQ(line.PointAt(0.5), CPoint(150, 0));
    EXPECT_EQ(line.PointAt(0.25), CPoint(75, 0));
}

TEST(CCubicBezier, FindNearestSamplesThenBisects)
{
    CCubicBezier c({0, 0}, {0, 100}, {100, 100}, {100, 0});
    const CPoint q75 = c.PointAt(0.75);
    tagCurveNearest n;
    EXPECT_EQ(c.FindNearest(q75, &n), 0);
    EXPECT_EQ(n.point, q75);
    EXPECT_EQ(n.t, 0.75);

    // A query near the start refines from the first quarter.
    EXPECT_GE(c.FindNearest(CPoint(-10, 5), &n), 0);
    EXPECT_GT(n.t, 0.0);
    EXPECT_LT(n.t, 0.25);
    // The tangent at t is the derivative's direction (y downwards).
    double dx, dy;
    c.DerivativeAt(n.t, dx, dy);
    EXPECT_DOUBLE_EQ(n.angle, std::atan2(dy, dx));

    // Query far away: no sample under INT_MAX, search starts at the middle.
    CCubicBezier far({0, 0}, {0, 0}, {10, 0}, {10, 0});
    EXPECT_EQ(far.FindNearest(CPoint(1000000, 0), &n), INT_MAX);
    EXPECT_GE(n.t, 0.25);
    EXPECT_EQ(far.FindNearest(CPoint(5, 0), nullptr), 0);
}

TEST(CCubicBezier, FlattenStraightLineAndMinimumLength)
{
    CCubicBezier line({0, 0}, {100, 0}, {200, 0}, {300, 0});
    struct Case { int minLength; std::vector<CPoint> expected; };
    const Case cases[] = {{0, {{150, 0}}}, {149, {{150, 0}}}, {150, {}}, {1000, {}}};
    for (const auto& c : cases) {
        CPolyline out;
        EXPECT_EQ(line.Flatten(&out, 0, 0, c.minLength), static_cast<int>(c.expected.size()));
        EXPECT_EQ(out.Vector(), c.expected) << "minLength " << c.minLength;
    }
}

TEST(CCubicBezier, FlattenCurveStaysWithinDeviationAndInOrder)
{
    CCubicBezier arc({0, 0}, {0, 5523}, {4477, 10000}, {10000, 10000});
    CPolyline out;
    int n = arc.Flatten(&out, 50, 200, 10);
    EXPECT_EQ(n, out.GetSize());
    EXPECT_GT(n, 4);
    for (int i = 1; i < out.GetSize(); ++i) {
        EXPECT_GE(out[i].x, out[i - 1].x);
        EXPECT_GE(out[i].y, out[i - 1].y);
    }
    // Coarser settings give fewer points.
    CPolyline coarse;
    EXPECT_LT(arc.Flatten(&coarse, 500, 2000, 10), n);
}

TEST(CCubicBezier, FlattenMatchesTheLiteralReference)
{
    // Random segments at every scale and place, with the settings of the
    // preferences, of a drag (coarse) and odd ones.
    std::mt19937 gen(8);
    struct Settings { int deviation, angle, minLength; } settings[] = {
        {50, 200, 10}, {10000, 400, 100}, {0, 0, 1}, {5, 36000, 3}, {200, 18000, 0}, {1, -1, 2}, {50, 35999, 10}};
    for (int round = 0; round < 3000; ++round) {
        const Settings& st = settings[round % 7];
        // Fine settings split down to single units: keep those segments small.
        const bool fine = st.deviation < 10 || st.minLength < 10;
        const int scale = 1 << (gen() % (fine ? 11 : 24));
        const int base = static_cast<int>(gen() % 2000001) - 1000000;
        auto coord = [&]() { return base + static_cast<int>(gen() % (2u * static_cast<unsigned>(scale) + 1)) - scale; };
        CCubicBezier c({coord(), coord()}, {coord(), coord()}, {coord(), coord()}, {coord(), coord()});
        if (round % 7 == 0) c.p2 = c.p3;  // a handle on its anchor
        if (round % 11 == 0) c.p1 = CPoint(c.p0.x - (c.p3.x - c.p0.x), c.p0.y);  // turning back
        CPolyline out, expected;
        const int n = c.Flatten(&out, st.deviation, st.angle, st.minLength);
        const int m = ReferenceFlatten(c, expected, st.deviation, st.angle, st.minLength);
        ASSERT_EQ(n, m) << "round " << round;
        ASSERT_EQ(out.Vector(), expected.Vector()) << "round " << round;
    }
}

TEST(CCubicBezier, AngleRuleMatchesTheArcTangents)
{
    // Chords in every direction, on the axes and beside the negative x axis
    // where the arc tangents jump, at every size, against limits that turn
    // the decision from always to never.
    std::mt19937 gen(9);
    const int limits[] = {INT_MIN, -2, -1, 0, 1, 199, 200, 2000, 17999, 18000, 18001, 35999, 36000, 36001, INT_MAX};
    auto big = [&]() { return static_cast<std::int64_t>(gen() % 8589934591u) - 4294967295LL; };
    for (int round = 0; round < 20000; ++round) {
        std::int64_t v[4];
        for (auto& x : v) {
            switch (gen() % 6) {
            case 0: x = 0; break;
            case 1: x = static_cast<std::int64_t>(gen() % 7) - 3; break;
            case 2: x = big(); break;
            default: x = static_cast<std::int64_t>(gen() % 2001) - 1000;
            }
        }
        if (v[0] == 0 && v[1] == 0) v[0] = -1;
        if (v[2] == 0 && v[3] == 0) v[3] = 1;
        for (int limit : limits) {
            const CFlattenAngleRule rule(limit);
            ASSERT_EQ(rule.Exceeds(v[0], v[1], v[2], v[3]), CFlattenAngleRule::ExceedsByAtan2(v[0], v[1], v[2], v[3], limit))
                << v[0] << "," << v[1] << " " << v[2] << "," << v[3] << " limit " << limit;
        }
    }
    // Turns a hair either side of the limit itself, where only the arc
    // tangents can tell.
    for (int limit : {0, 1, 199, 200, 4500, 17999, 18000, 27000, 35999}) {
        const CFlattenAngleRule rule(limit);
        const double turn = (limit + 1) / (57.29577951308232 * 100.0);
        for (int k = 0; k < 400; ++k) {
            const double start = (k * 0.0157) - 3.14;
            const double r = 1e9;
            for (double nudge : {-1e-12, 0.0, 1e-12, -1e-8, 1e-8}) {
                const std::int64_t x1 = std::llround(r * std::cos(start)), y1 = std::llround(r * std::sin(start));
                const double end = start + turn + nudge;
                const std::int64_t x2 = std::llround(r * std::cos(end)), y2 = std::llround(r * std::sin(end));
                ASSERT_EQ(rule.Exceeds(x1, y1, x2, y2), CFlattenAngleRule::ExceedsByAtan2(x1, y1, x2, y2, limit))
                    << x1 << "," << y1 << " " << x2 << "," << y2 << " limit " << limit;
            }
        }
    }
}

TEST(CCubicBezier, FlattenTerminatesForTinyMinimumLengths)
{
    // With a minimum length of 1 or less the length test alone cannot stop
    // the subdivision on diagonal neighbours; the result must still be finite.
    CCubicBezier c({0, 0}, {3, 40}, {-20, 7}, {5, 5});
    for (int minLength : {1, 0, -3}) {
        CPolyline out;
        int n = c.Flatten(&out, 0, 0, minLength);
        EXPECT_EQ(n, out.GetSize());
        EXPECT_LT(n, 100000);
        for (int i = 1; i < out.GetSize(); ++i) EXPECT_NE(out[i], out[i - 1]);
    }
}
