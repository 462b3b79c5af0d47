/*
 * Checks the outline offset engine on shapes small enough to work out by hand. The usual path is a
 * set of closed polylines handed to a CBoldOutline through m_pSource, then BuildSides, then
 * MakeOutline with a signed distance, where positive grows a shape and negative shrinks it.
 * Results are copied into plain point vectors and compared as sorted corners, so start point and
 * direction matter just in the tests that check them. Later tests skip that path and drive single
 * stages on hand-built sides, pieces and crossings, filling the engine's members directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/BoldOutline.h"
#include "geometry/Polyline.h"

void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

using Shape = std::vector<CPoint>;

// A closed polyline through the points (the first repeated at the end).
CPolyline* Closed(const Shape& pts)
{
    // The list must hold at least one point, because its front is read again to close the
    // polyline.
    auto* pl = new CPolyline;
    for (const CPoint& p : pts) pl->Add(p);
    pl->Add(pts.front());
    return pl;
}

std::vector<Shape> ToShapes(const CPolyPolyline& set)
{
    std::vector<Shape> out;
    for (int i = 0; i < set.GetSize(); ++i) out.emplace_back(set[i]->begin(), set[i]->end());
    return out;
}

struct OffsetRun {
    int result = 0;
    std::vector<Shape> shapes;
};

OffsetRun Offset(const std::vector<Shape>& sources, double distance)
{
    CPolyPolyline source;
    for (const Shape& s : sources) source.Add(Closed(s));
    CBoldOutline engine;
    // The engine is given the address of a local set, so source has to live until MakeOutline has
    // returned. Sides must be built before an outline is asked for.
    engine.m_pSource = &source;
    // A gtest ASSERT needs a function returning void, so this helper uses EXPECT and goes on after
    // a failure. Callers check run.result themselves.
    EXPECT_EQ(engine.BuildSides(), 1);
    CPolyPolyline out;
    OffsetRun run;
    run.result = engine.MakeOutline(distance, &out);
    // The points are copied out here because the polyline set ends with this function.
    run.shapes = ToShapes(out);
    return run;
}

// The vertices of a closed result without its closing point, sorted, so that
// outlines compare regardless of where they start and which way they run.
Shape Corners(const Shape& closed)
{
    EXPECT_GE(closed.size(), 4u);
    EXPECT_EQ(closed.front(), closed.back());
    Shape s(closed.begin(), closed.end() - 1);
    // Comparing x first and y on a tie gives distinct points one fixed order, so equal corner sets
    // give equal vectors.
    std::sort(s.begin(), s.end(), [](const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return s;
}

Shape Sorted(Shape s)
{
    std::sort(s.begin(), s.end(), [](const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return s;
}

double SegmentDistance(const CPoint& p, const CPoint& a, const CPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t is the foot of the perpendicular as a fraction of a to b, clamped so that points beyond an
    // end measure to that end. The ends must differ, since equal ones divide zero by zero.
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToOutline(const CPoint& p, const Shape& s)
{
    double best = 1e300;
    // The modulo joins the last point back to the first, so s has to come without its closing
    // repetition. A repeated point would give a segment of no length.
    for (std::size_t i = 0; i < s.size(); ++i) best = std::min(best, SegmentDistance(p, s[i], s[(i + 1) % s.size()]));
    return best;
}

const Shape kSquare{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};

// The offset succeeds with exactly one closed outline through these corners.
void ExpectOneOutline(const std::vector<Shape>& sources, double distance, const Shape& corners)
{
    OffsetRun r = Offset(sources, distance);
    ASSERT_EQ(r.result, 1);
    // The count is asserted before shapes[0] is read. A failed ASSERT leaves just this helper, and
    // the calling test carries on after it.
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(Corners(r.shapes[0]), Sorted(corners));
}

}  // namespace

TEST(BoldOutline, SquareOutwardsGetsCornersAtTheDistance)
{
    ExpectOneOutline({kSquare}, 1000.0, {{-1000, -1000}, {11000, -1000}, {11000, 11000}, {-1000, 11000}});
}

TEST(BoldOutline, SquareInwardsIsTrimmedAtItsCorners)
{
    ExpectOneOutline({kSquare}, -1000.0, {{1000, 1000}, {9000, 1000}, {9000, 9000}, {1000, 9000}});
}

TEST(BoldOutline, SquareGivenTheOtherWayRoundGivesTheSameResult)
{
    // Reversing the points flips the direction of travel. A positive distance must still grow the
    // square, so its sign refers to the shape and not to the order of the points.
    Shape reversed(kSquare.rbegin(), kSquare.rend());
    OffsetRun out = Offset({reversed}, 1000.0);
    ASSERT_EQ(out.shapes.size(), 1u);
    EXPECT_EQ(Corners(out.shapes[0]), Sorted({{-1000, -1000}, {11000, -1000}, {11000, 11000}, {-1000, 11000}}));
    OffsetRun in = Offset({reversed}, -1000.0);
    ASSERT_EQ(in.shapes.size(), 1u);
    EXPECT_EQ(Corners(in.shapes[0]), Sorted({{1000, 1000}, {9000, 1000}, {9000, 9000}, {1000, 9000}}));
}

TEST(BoldOutline, SmallSquareInwardsByMoreThanHalfItsWidthGivesNothing)
{
    // The left side moves to x = 6 and the right side to x = 4, so they have passed each other and
    // nothing is left. An empty result still counts as success and returns 1.
    OffsetRun r = Offset({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, -6.0);
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.shapes.empty());
}

TEST(BoldOutline, TriangleOutwardsSquaresItsSharpCorners)
{
    const Shape tri{{0, 0}, {10000, 0}, {5000, 8000}};
    const double d = 1000.0;
    OffsetRun r = Offset({tri}, d);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.shapes.size(), 1u);
    const Shape& s = r.shapes[0];
    // Three moved sides and three flats across the corners.
    EXPECT_EQ(s.size(), 7u);
    for (const CPoint& p : s) {
        // The tolerance of 1 leaves room for rounding to whole coordinates. The upper bound comes
        // from the ends of an extended side: (-1000, -1000) is 1414 away from the corner (0, 0),
        // which is d times the square root of 2.
        const double dist = DistanceToOutline(p, tri);
        EXPECT_GE(dist, d - 1.0);
        EXPECT_LE(dist, d * std::sqrt(2.0) + 1.0);  // a mitre would reach 2 d here
    }
    // The moved base runs on by d past both lower corners.
    EXPECT_NE(std::find(s.begin(), s.end(), CPoint(-1000, -1000)), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), CPoint(11000, -1000)), s.end());
}

TEST(BoldOutline, InwardsByMoreThanTheShapeGivesNothing)
{
    // The largest circle inside this triangle has a radius of about 2771 (twice the area,
    // 80000000, over the perimeter, 28868), so moving inwards by 5000 leaves no interior.
    OffsetRun r = Offset({{{0, 0}, {10000, 0}, {5000, 8000}}}, -5000.0);
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.shapes.empty());
}

TEST(BoldOutline, LShapeOutwardsTrimsTheInnerCorner)
{
    // At the inner corner (10000, 10000) the moved sides lie on y = 11000 and x = 11000 and
    // overrun each other. Cutting both at their crossing gives the single vertex (11000, 11000).
    const Shape l{{0, 0}, {20000, 0}, {20000, 10000}, {10000, 10000}, {10000, 20000}, {0, 20000}};
    ExpectOneOutline({l}, 1000.0,
                     {{-1000, -1000}, {21000, -1000}, {21000, 11000}, {11000, 11000}, {11000, 21000}, {-1000, 21000}});
}

TEST(BoldOutline, LShapeInwardsKeepsItsShape)
{
    const Shape l{{0, 0}, {20000, 0}, {20000, 10000}, {10000, 10000}, {10000, 20000}, {0, 20000}};
    // Inwards the roles swap: the sides at the inner corner move apart and must be extended to
    // meet at (9000, 9000), while the five outer corners are trimmed.
    OffsetRun r = Offset({l}, -1000.0);
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(Corners(r.shapes[0]),
              Sorted({{1000, 1000}, {19000, 1000}, {19000, 9000}, {9000, 9000}, {9000, 19000}, {1000, 19000}}));
}

TEST(BoldOutline, OutlineWithAHoleGrowsOutsideAndShrinksTheHole)
{
    const Shape outer{{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}};
    const Shape hole{{6000, 6000}, {6000, 14000}, {14000, 14000}, {14000, 6000}};  // the other way round
    // The hole runs against the outer outline, so the same positive distance moves its sides into
    // the opening: its width goes from 8000 to 6000 while the outer width goes from 20000 to
    // 22000.
    OffsetRun r = Offset({outer, hole}, 1000.0);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.shapes.size(), 2u);
    // The topmost start comes first.
    EXPECT_EQ(Corners(r.shapes[0]), Sorted({{-1000, -1000}, {21000, -1000}, {21000, 21000}, {-1000, 21000}}));
    EXPECT_EQ(Corners(r.shapes[1]), Sorted({{7000, 7000}, {13000, 7000}, {13000, 13000}, {7000, 13000}}));
}

TEST(BoldOutline, HoleThatClosesIsDropped)
{
    const Shape outer{{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}};
    const Shape hole{{9000, 9000}, {9000, 11000}, {11000, 11000}, {11000, 9000}};
    // The hole is 2000 wide. Its left side moves to x = 10500 and its right side to x = 9500, so
    // it has turned inside out and must not appear as an outline of its own.
    OffsetRun r = Offset({outer, hole}, 1500.0);
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(Corners(r.shapes[0]), Sorted({{-1500, -1500}, {21500, -1500}, {21500, 21500}, {-1500, 21500}}));
}

TEST(BoldOutline, OverlappingResultsOfSeveralOutlinesMerge)
{
    // Grown by 1500, the first square reaches x = 11500 and the second starts at x = 10500, so
    // they overlap by 1000. The merged outline changes from one square to the other at the
    // crossings (11500, 1500) and (10500, 11500).
    const Shape a{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    const Shape b{{12000, 3000}, {22000, 3000}, {22000, 13000}, {12000, 13000}};
    ExpectOneOutline({a, b}, 1500.0,
                     {{-1500, -1500}, {11500, -1500}, {11500, 1500}, {23500, 1500}, {23500, 14500}, {10500, 14500},
                      {10500, 11500}, {-1500, 11500}});
}

TEST(BoldOutline, SeparateOutlinesComeTopmostFirstThenNearest)
{
    const Shape low{{0, 30000}, {10000, 30000}, {10000, 40000}, {0, 40000}};
    const Shape top{{50000, 0}, {60000, 0}, {60000, 10000}, {50000, 10000}};
    const Shape mid{{0, 15000}, {10000, 15000}, {10000, 25000}, {0, 25000}};
    // The sources go in as low, top, mid, so keeping the input order would fail. The checks on
    // front().y also require each outline to start on its topmost edge.
    OffsetRun r = Offset({low, top, mid}, 1000.0);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.shapes.size(), 3u);
    EXPECT_EQ(r.shapes[0].front().y, -1000);  // the top square
    EXPECT_EQ(r.shapes[1].front().y, 14000);  // the middle one is nearer to it
    EXPECT_EQ(r.shapes[2].front().y, 29000);
}

TEST(BoldOutline, ShortOutwardPerimeterIsDroppedAndShortInwardKeptAboveATenth)
{
    // 700 x 700 grows to 900 x 900 (perimeter 3600): kept; 500 x 500 grows to
    // 700 x 700 (2800): dropped.
    EXPECT_EQ(Offset({{{0, 0}, {700, 0}, {700, 700}, {0, 700}}}, 100.0).shapes.size(), 1u);
    EXPECT_TRUE(Offset({{{0, 0}, {500, 0}, {500, 500}, {0, 500}}}, 100.0).shapes.empty());
    // Inwards: 300 x 300 shrinks to 100 x 100 (400): kept; 260 x 260 to 60 x 60 (240): dropped.
    EXPECT_EQ(Offset({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}}, -100.0).shapes.size(), 1u);
    EXPECT_TRUE(Offset({{{0, 0}, {260, 0}, {260, 260}, {0, 260}}}, -100.0).shapes.empty());
}

TEST(BoldOutline, DistanceZeroWritesTheSimplifiedSource)
{
    // Points closer than the minimum side length along a straight run merge.
    Shape s{{0, 0}, {100, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    OffsetRun r = Offset({s}, 0.0);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.shapes.size(), 1u);
    // This compares the raw point list without sorting, so at distance zero the start point, the
    // direction and the closing point have to be preserved as well.
    EXPECT_EQ(r.shapes[0], (Shape{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, {0, 0}}));
}

TEST(BoldOutline, TheSameEngineOffsetsTheSameSourceAgain)
{
    // Each call starts afresh: crossing points of an earlier call must not be
    // found again at the same places.
    CPolyPolyline source;
    source.Add(Closed({{0, 0}, {30000, 0}, {30000, 20000}, {18000, 20000}, {18000, 5000}, {12000, 5000},
                       {12000, 20000}, {0, 20000}}));
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    CPolyPolyline out;
    ASSERT_EQ(engine.MakeOutline(4000.0, &out), 1);
    const std::vector<Shape> first = ToShapes(out);
    ASSERT_EQ(first.size(), 1u);
    // The output set is passed in again without being emptied. Equality with the first result
    // therefore also shows that a call replaces the old contents and does not append to them.
    ASSERT_EQ(engine.MakeOutline(4000.0, &out), 1);
    EXPECT_EQ(ToShapes(out), first);
    // An inward run in between uses other crossings and another direction. The outward run after
    // it must not be affected by anything this one leaves in the engine.
    ASSERT_EQ(engine.MakeOutline(-1000.0, &out), 1);
    ASSERT_EQ(engine.MakeOutline(4000.0, &out), 1);
    EXPECT_EQ(ToShapes(out), first);
}

TEST(BoldOutline, WithoutOutputTheCallFails)
{
    CBoldOutline engine;
    // Zero is the failure value. It differs from an empty result, which returns 1 when there is an
    // output set to write to.
    EXPECT_EQ(engine.MakeOutline(10.0, nullptr), 0);
}

TEST(BoldOutline, EmptySourceGivesEmptyResult)
{
    CPolyPolyline source, out;
    CBoldOutline engine;
    engine.m_pSource = &source;
    EXPECT_EQ(engine.BuildSides(), 1);
    EXPECT_EQ(engine.MakeOutline(100.0, &out), 1);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(BoldOutline, PolylinesOfFewerThanTwoPointsAreSkipped)
{
    CPolyPolyline source, out;
    source.Add(new CPolyline);
    auto* one = new CPolyline;
    one->Add(CPoint(5, 5));
    source.Add(one);
    source.Add(Closed(kSquare));
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    // The empty and the one-point polyline get no entry, so m_source can be shorter than the
    // source set and positions in the two need not match.
    EXPECT_EQ(engine.m_source.size(), 1u);
    EXPECT_EQ(engine.MakeOutline(1000.0, &out), 1);
    EXPECT_EQ(out.GetSize(), 1);
}

TEST(BoldOutline, NarrowSlotFillsWhenOffsetOutwards)
{
    // The slot is 6000 wide and both walls move by 4000: the wall at x = 12000 goes to 16000 and
    // the one at 18000 goes to 14000. They pass each other, which closes the slot and explains the
    // vertices at 14000 and 16000.
    const Shape u{{0, 0},         {30000, 0},    {30000, 20000}, {18000, 20000},
                  {18000, 5000},  {12000, 5000}, {12000, 20000}, {0, 20000}};
    // The moved sides of the slot cross the bottom where the path turns,
    // so two vertices lie on the straight bottom.
    ExpectOneOutline({u}, 4000.0,
                     {{-4000, -4000}, {34000, -4000}, {34000, 24000}, {16000, 24000}, {14000, 24000}, {-4000, 24000}});
}

TEST(BoldOutline, NarrowNeckSplitsWhenOffsetInwards)
{
    // Two blocks joined by a bridge 2000 wide; inwards by 1500 the bridge vanishes.
    const Shape dumbbell{{0, 0},         {10000, 0},     {10000, 4000},  {14000, 4000},
                         {14000, 0},     {24000, 0},     {24000, 10000}, {15000, 10000},
                         {15000, 6000},  {11000, 6000},  {11000, 10000}, {0, 10000}};
    OffsetRun r = Offset({dumbbell}, -1500.0);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.shapes.size(), 2u);
    std::vector<Shape> corners{Corners(r.shapes[0]), Corners(r.shapes[1])};
    // The order of the two pieces is not under test, so they are sorted by their leftmost corner.
    // Corners has already put that one at index 0.
    std::sort(corners.begin(), corners.end(), [](const Shape& a, const Shape& b) { return a[0].x < b[0].x; });
    // The block keeps a step because its right side lies at x = 10000 on one side of the bridge
    // and at x = 11000 on the other. Moved by 1500 these become 8500 and 9500, joined along y =
    // 5500, the moved edge of the bridge.
    EXPECT_EQ(corners[0],
              Sorted({{1500, 1500}, {8500, 1500}, {8500, 5500}, {9500, 5500}, {9500, 8500}, {1500, 8500}}));
    EXPECT_EQ(corners[1],
              Sorted({{15500, 1500}, {22500, 1500}, {22500, 8500}, {16500, 8500}, {16500, 4500}, {15500, 4500}}));
}

TEST(BoldOutlineSides, BuildSidesDropsTheClosingRepetition)
{
    CPolyPolyline source;
    source.Add(Closed(kSquare));
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    ASSERT_EQ(engine.m_source.size(), 1u);
    const CBoldPolyline& o = *engine.m_source.front();
    // Five points went in, but the repeated one must not become a side of no length. The fourth
    // side runs back to the first point instead.
    ASSERT_EQ(o.sides.size(), 4u);
    EXPECT_EQ(o.sides.front()->start.x, 0.0);
    EXPECT_EQ(o.sides.back()->end.x, 0.0);
    EXPECT_EQ(o.sides.back()->end.y, 0.0);
    EXPECT_EQ(o.minx, 0.0);
    EXPECT_EQ(o.maxx, 10000.0);
}

TEST(BoldOutlineSides, ShortRunsMergeButSharpCornersStay)
{
    // A gentle arc of short steps becomes fewer sides; a 45 degree corner
    // between two short sides survives.
    CPolyline* pl = new CPolyline;
    // The arc has 20 steps about 50 long and ends at (1000, 100). With the three long sides that
    // makes 23 sides unmerged, so fewer than 12 proves merging, while at least 5 leaves two or
    // more for the arc.
    for (int i = 0; i <= 20; ++i) pl->Add(CPoint(i * 50, (i * i) / 4));
    pl->Add(CPoint(1000, 2000));
    pl->Add(CPoint(0, 2000));
    pl->Add(pl->GetAt(0));
    CPolyPolyline source;
    source.Add(pl);
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    const CBoldPolyline& o = *engine.m_source.front();
    EXPECT_LT(o.sides.size(), 12u);
    EXPECT_GE(o.sides.size(), 5u);
    // A side whose ends coincide has no direction, so it could not be moved sideways by a
    // distance.
    for (const CBoldSide* s : o.sides) EXPECT_FALSE(IsSamePoint(s->start, s->end));

    CPolyPolyline corner;
    // The first two sides are just 100 and 141 long. The point (100, 0) is dropped on a straight
    // run, as the distance zero test shows, but here the path turns at it.
    corner.Add(Closed({{0, 0}, {100, 0}, {200, 100}, {200, 5000}, {0, 5000}}));
    CBoldOutline e2;
    e2.m_pSource = &corner;
    ASSERT_EQ(e2.BuildSides(), 1);
    // The 45 degree turn at (100, 0) keeps its short side.
    EXPECT_EQ(e2.m_source.front()->sides.front()->end.x, 100.0);
}

TEST(BoldOutlineSides, SpikeThatTurnsBackIsDropped)
{
    CPolyPolyline source;
    // The path runs along x = 5000 to y = 3000, back to y = 200 and then forward again. The tip
    // (5000, 3000) encloses no area and must not remain as a vertex.
    source.Add(Closed({{0, 0}, {5000, 0}, {5000, 3000}, {5000, 200}, {5000, 5000}, {0, 5000}}));
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    for (const CBoldSide* s : engine.m_source.front()->sides) {
        EXPECT_FALSE(s->end.x == 5000.0 && s->end.y == 3000.0);
    }
}

TEST(BoldOutlineSides, OpenPolylineLosesALastPointCloseToTheOneBefore)
{
    CPolyline* pl = new CPolyline;
    // The open end (0, 3) lies 3 units from the start point (0, 0). Keeping it would add a tiny
    // fifth side when the outline is closed.
    for (CPoint p : {CPoint(0, 0), CPoint(5000, 0), CPoint(5000, 5000), CPoint(0, 5000), CPoint(0, 3)}) pl->Add(p);
    CPolyPolyline source;
    source.Add(pl);
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    const CBoldPolyline& o = *engine.m_source.front();
    // (0, 5000) stays the last vertex and the outline is closed back to the start.
    ASSERT_EQ(o.sides.size(), 4u);
    EXPECT_EQ(o.sides.back()->start.y, 5000.0);
    EXPECT_EQ(o.sides.back()->end.y, 0.0);
}

TEST(BoldOutlineSides, OrientationFollowsTheOutlineAtTheLeftmostPoint)
{
    CPolyPolyline source;
    source.Add(Closed({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}));  // the wrong way round
    source.Add(Closed({{3000, 3000}, {7000, 3000}, {7000, 7000}, {3000, 7000}}));
    CBoldOutline engine;
    engine.m_pSource = &source;
    ASSERT_EQ(engine.BuildSides(), 1);
    EXPECT_EQ(engine.m_source.front()->IsPositivelyOriented(), 0);
    EXPECT_EQ(engine.m_source.back()->IsPositivelyOriented(), 1);
    // The outer square holds the leftmost point and runs the wrong way, so both outlines are
    // reversed. Turning the outer one alone would make both run alike, and the hole would no
    // longer count as a hole.
    engine.OrientSource();
    EXPECT_EQ(engine.m_source.front()->IsPositivelyOriented(), 1);
    EXPECT_EQ(engine.m_source.back()->IsPositivelyOriented(), 0);  // the hole keeps running the other way
}

TEST(BoldOutlineSides, ParallelSidesNeverIntersectTouchingOnesDo)
{
    CBoldSide a(0, 0, 100, 0), b(0, 10, 100, 10), c(100, 0, 100, 100), d(50, -50, 50, 50);
    tagBoldPoint x;
    EXPECT_EQ(a.Intersect(b, &x), 0);
    // Sharing just an end point counts as an intersection, so sides that meet at a vertex still
    // report a crossing there.
    EXPECT_EQ(a.Intersect(c, &x), 1);
    EXPECT_DOUBLE_EQ(x.x, 100.0);
    EXPECT_DOUBLE_EQ(x.y, 0.0);
    EXPECT_EQ(a.Intersect(d, &x), 1);
    EXPECT_DOUBLE_EQ(x.x, 50.0);
}

TEST(BoldOutlineSides, CrossingsAreKeptInOrderAlongTheSide)
{
    CBoldSide s(0, 0, 100, 0);
    // These crossings live on the stack and the side receives their addresses, so a side must not
    // delete the crossings it lists.
    CBoldCrossPt mid({50, 0}), near({10, 0}), atEnd({100, 0}), atStart({0, 0}), far({80, 0});
    s.AddCrossing(&mid);
    s.AddCrossing(&atEnd);
    s.AddCrossing(&near);
    s.AddCrossing(&atStart);
    s.AddCrossing(&far);
    // Adding the same crossing again has no effect: six calls leave five entries.
    s.AddCrossing(&mid);
    ASSERT_EQ(s.crossings.GetSize(), 5);
    EXPECT_EQ(s.crossings[0], &atStart);
    EXPECT_EQ(s.crossings[1], &near);
    EXPECT_EQ(s.crossings[2], &mid);
    EXPECT_EQ(s.crossings[3], &far);
    EXPECT_EQ(s.crossings[4], &atEnd);
}

TEST(BoldOutlineSides, CrossingAtAVertexBelongsToBothSides)
{
    CBoldOutline engine;
    CBoldSide a(0, 0, 100, 0), b(100, 0, 100, 100);
    CBoldCrossPt x({100, 0});
    a.AddCrossing(&x);
    // The crossing sits at the end of a, which is also the start of b. Linking enters the same
    // object in b, so both sides refer to one crossing and not to two equal ones.
    EXPECT_EQ(engine.LinkVertexCrossing(&a, &b), 1);
    ASSERT_EQ(b.crossings.GetSize(), 1);
    EXPECT_EQ(b.crossings[0], &x);
}

TEST(BoldOutlineSides, CornerJoins)
{
    CBoldOutline engine;
    engine.m_dDistance = 10.0;
    engine.m_nOutward = 1;
    // A 60 degree turn mitres at d / cos(30 degrees) from the corner.
    {
        const double c60 = 0.5, s60 = std::sqrt(3.0) / 2.0;
        CBoldSide a(0, 0, 100, 0), b(100, 0, 100 + 100 * c60, 100 * s60);
        // Moved outwards (right-hand side in y-up terms: y - 10 for a).
        a.start.y -= 10;
        a.end.y -= 10;
        // Side b runs in direction (c60, s60), so its outward normal is (s60, -c60). Both ends
        // move by 10 along it, just as a moved by (0, -10).
        b.start.x += 10 * s60;
        b.start.y -= 10 * c60;
        b.end.x += 10 * s60;
        b.end.y -= 10 * c60;
        a.UpdateLine();
        b.UpdateLine();
        // A result of 1 means that the two sides now share an end point and need nothing between
        // them. Here that point is 11.55 from the corner.
        EXPECT_EQ(engine.JoinCorner(&a, &b), 1);
        EXPECT_TRUE(IsSamePoint(a.end, b.start));
        EXPECT_NEAR(std::hypot(a.end.x - 100.0, a.end.y), 10.0 / std::cos(30.0 * 3.14159265358979 / 180.0), 1e-6);
    }
    // A 120 degree turn gets extensions of length d and needs a connecting side.
    {
        // A mitre at this turn would reach 10 / cos(60 degrees) = 20, twice the distance. Each
        // side is extended by 10 instead, and the result 0 tells the caller that a gap remains to
        // be bridged.
        const double c = -0.5, s = std::sqrt(3.0) / 2.0;
        CBoldSide a(0, -10, 100, -10), b(100 + 10 * s, -10 * c, 100 + 10 * s + 100 * c, -10 * c + 100 * s);
        a.UpdateLine();
        b.UpdateLine();
        // JoinCorner moves b.start, so the old position is saved first to measure the extension.
        const tagBoldPoint bStart = b.start;
        EXPECT_EQ(engine.JoinCorner(&a, &b), 0);
        EXPECT_DOUBLE_EQ(a.end.x, 110.0);
        EXPECT_NEAR(std::hypot(b.start.x - bStart.x, b.start.y - bStart.y), 10.0, 1e-9);
    }
}

TEST(BoldOutline, PerimeterLimitsAreExact)
{
    // Inwards a tenth of the minimum perimeter: 320 is kept, 319 dropped.
    const Shape small{{0, 0}, {280, 0}, {280, 280}, {0, 280}};
    EXPECT_EQ(Offset({small}, -100.0).shapes.size(), 1u);
    EXPECT_TRUE(Offset({small}, -100.125).shapes.empty());
    // Outwards the minimum itself: 3200 is kept, 3199 dropped.
    const Shape mid{{0, 0}, {600, 0}, {600, 600}, {0, 600}};
    EXPECT_EQ(Offset({mid}, 100.0).shapes.size(), 1u);
    EXPECT_TRUE(Offset({mid}, 99.875).shapes.empty());
}

namespace {

// An outline of straight sides through the points (not closed unless the
// last point repeats the first).
CBoldPolyline* Chain(std::initializer_list<tagBoldPoint> pts)
{
    // The caller takes over the new outline. A list of n points gives n - 1 sides, and the box is
    // updated at the end because the sides were pushed directly.
    auto* o = new CBoldPolyline;
    const std::vector<tagBoldPoint> v(pts);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        o->sides.push_back(new CBoldSide(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y));
    }
    o->UpdateBox();
    return o;
}

}  // namespace

TEST(BoldOutlineStages, StartPieceHasTheMostSidesAmongTheKeptOnes)
{
    CBoldOutline engine;
    CBoldPolyline* a = Chain({{0, 0}, {1, 0}, {2, 0}});
    CBoldPolyline* b = Chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    CBoldPolyline* c = Chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    CBoldPolyline* d = Chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    b->rejected = 1;
    for (CBoldPolyline* p : {a, b, c, d}) engine.m_pieces.push_back(p);
    // Taking a piece also removes it from m_pieces and hands it to the caller, who must delete it.
    // The side counts are 2, 4, 3 and 3, so c and d tie and the earlier one wins.
    CBoldPolyline* first = engine.TakeStartPiece();
    EXPECT_EQ(first, c);  // b is longer but rejected; c comes before d
    delete first;
    delete engine.TakeStartPiece();  // d
    delete engine.TakeStartPiece();  // a
    EXPECT_EQ(engine.TakeStartPiece(), b);  // all rejected: the first
    delete b;
    EXPECT_EQ(engine.TakeStartPiece(), nullptr);
}

TEST(BoldOutlineStages, OpenOutlinesJoinEndToStart)
{
    CBoldOutline engine;
    engine.m_outlines.push_back(Chain({{0, 0}, {10, 0}}));
    engine.m_outlines.push_back(Chain({{50, 50}, {60, 60}}));  // meets nothing
    engine.m_outlines.push_back(Chain({{10, 0}, {10, 10}}));   // continues the first
    engine.m_outlines.push_back(Chain({{0, 10}, {0, 0}}));     // runs into the first
    // The joined path runs (0, 10), (0, 0), (10, 0), (10, 10): one outline is attached behind the
    // first and one in front of it. The unconnected outline stays in the list as it is.
    engine.JoinOpenOutlines();
    ASSERT_EQ(engine.m_outlines.size(), 2u);
    const CBoldPolyline* joined = engine.m_outlines.front();
    ASSERT_EQ(joined->sides.size(), 3u);
    EXPECT_EQ(joined->sides.front()->start.y, 10.0);
    EXPECT_EQ(joined->sides.back()->end.y, 10.0);
    EXPECT_EQ(joined->sides.back()->end.x, 10.0);
}

TEST(BoldOutlineStages, OutlinesAreOrderedTopmostThenNearest)
{
    CBoldOutline engine;
    CBoldPolyline* far = Chain({{100, 0}, {110, 0}});
    CBoldPolyline* left = Chain({{0, 0.00001}, {5, 0}});
    CBoldPolyline* near = Chain({{10, 50}, {20, 50}});
    CBoldPolyline* low = Chain({{0, 100}, {20, 100}});
    for (CBoldPolyline* p : {far, low, near, left}) engine.m_outlines.push_back(p);
    // After left, near is the closest start. From there low is about 51 away and far about 103, so
    // far comes last although it starts at the very top.
    engine.OrderOutlines();
    const std::vector<CBoldPolyline*> order(engine.m_outlines.begin(), engine.m_outlines.end());
    // Within the tolerance of the top, the start further left wins.
    EXPECT_EQ(order, (std::vector<CBoldPolyline*>{left, near, low, far}));
}

TEST(BoldOutlineStages, SignedAngleAndTurnSide)
{
    CBoldCrossPt x({0, 0});
    x.AddProperty(nullptr, {-10, 0}, 1);  // arriving from the left
    x.AddProperty(nullptr, {0, -10}, 0);
    x.AddProperty(nullptr, {0, 10}, 0);
    x.AddProperty(nullptr, {10, 0}, 0);
    // Properties are addressed in the order they were added, and index 0 is the arriving end. The
    // checks require quarter turns to opposite sides to differ in sign, without fixing which one
    // is positive.
    const double right = x.SignedAngle(0, 1), left = x.SignedAngle(0, 2), straight = x.SignedAngle(0, 3);
    EXPECT_NEAR(std::fabs(right), std::acos(0.0), 1e-12);
    EXPECT_NEAR(std::fabs(left), std::acos(0.0), 1e-12);
    EXPECT_LT(right * left, 0.0);
    EXPECT_NEAR(std::fabs(straight), 2 * std::acos(0.0), 1e-12);

    CBoldOutline engine;
    CBoldSide s(0, 0, 10, 0);
    EXPECT_EQ(engine.TurnsPositive(&s), 1);  // nothing assembled yet
    engine.m_pCurOutline = Chain({{5, 5}, {5, 20}});
    EXPECT_EQ(engine.TurnsPositive(&s), 1);
    // Only the start of the first assembled side moves, from y = 5 to y = -5. That puts it on the
    // other side of s, and the answer changes with it.
    engine.m_pCurOutline->sides.front()->start = {5, -5};
    EXPECT_EQ(engine.TurnsPositive(&s), 0);
}

TEST(BoldOutlineStages, PieceAtACrossingTurnsToTheLeavingPiece)
{
    // Two pieces arrive at X; of the two leaving ones the sharper turn on the
    // leaving hand is taken, and the arriving end is marked as used.
    CBoldOutline engine;
    auto* arriving = Chain({{-10, 0}, {0, 0}});
    auto* straight = Chain({{0, 0}, {10, 0}});
    auto* down = Chain({{0, 0}, {0, 10}});
    auto* other = Chain({{0, -10}, {0, 0}});
    auto* x = new CBoldCrossPt({0, 0});
    engine.m_crossings.Add(x);
    // The crossing is entered on the last side of the arriving piece, since the search for the
    // next piece starts from that piece.
    arriving->sides.back()->crossings.Add(x);
    x->AddProperty(arriving, {-10, 0}, 1);
    x->AddProperty(straight, {10, 0}, 0);
    x->AddProperty(down, {0, 10}, 0);
    x->AddProperty(other, {0, -10}, 1);
    EXPECT_EQ(engine.NextPieceAtCrossing(arriving), down);
    // Both ends of the chosen connection are marked, the arriving one and that of down. The
    // straight piece stays free for a later pass through the same crossing.
    EXPECT_EQ(x->props[0].used, 1);
    EXPECT_EQ(x->props[2].used, 1);
    EXPECT_EQ(x->props[1].used, 0);
    for (CBoldPolyline* p : {arriving, straight, down, other}) delete p;
}
