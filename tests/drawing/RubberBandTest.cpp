/*
 * Tests how a band is laid round curves: a walk goes round the outline by smallest turns, follows
 * shallow bays, crosses deep ones on straight bridges and bows away where the chord would run too
 * close. The geometric steps are tested by themselves first, then whole builds through BuildBand,
 * which runs a CWeedLineBuilder over a list of objects and takes out bridges and outlines. Many
 * results are compared as text, one string for each polyline, so the starting point and the
 * direction count as well. The y axis grows downwards, and the drawing globals are reset before
 * and after each test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "ShapeOpsTestSupport.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawRect.h"
#include "drawing/RubberBandWalker.h"
#include "drawing/WeedLineBuilder.h"

namespace {

class RubberBandTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawGlobals(); }
    void TearDown() override { ResetDrawGlobals(); }
};

CPolyline Line(std::initializer_list<CPoint> points)
{
    CPolyline line;
    for (const CPoint& p : points) line.Add(p);
    return line;
}

std::string Text(const CPolyline& line)
{
    std::string out;
    for (const CPoint& p : line) out += (out.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    return out;
}

// The results of one build over the curves, taken into two new curves.
struct Band {
    CDrawCurve bridges;
    CDrawCurve outlines;
    std::vector<std::string> BridgeTexts() const { return Texts(bridges); }
    std::vector<std::string> OutlineTexts() const { return Texts(outlines); }
    static std::vector<std::string> Texts(const CDrawCurve& c)
    {
        std::vector<std::string> out;
        // A curve that received nothing may have no polyline set at all; that reads as an empty
        // list.
        if (c.m_pPolylines == nullptr) return out;
        for (const CPolyline* line : *c.m_pPolylines) out.push_back(Text(*line));
        return out;
    }
};

// Callers pass curves made for this one build and keep no pointer to them. Parity 1 walks a curve
// at nesting 0 and parity 0 one at nesting 1, as the square and ring tests show.
std::unique_ptr<Band> BuildBand(std::initializer_list<CDrawObject*> curves, int parity)
{
    CWorkList source;
    for (CDrawObject* c : curves) source.list.AddTail(c);
    auto band = std::make_unique<Band>();
    CWeedLineBuilder builder(&source.list);
    builder.Build(&source.list, parity);
    // Bridges come first and outlines second. Both have the same type, so swapped arguments would
    // compile and exchange the results.
    builder.GetResults(&band->bridges, &band->outlines);
    return band;
}

// A curve of several closed polygons.
CDrawCurve* Polygons(std::initializer_list<std::initializer_list<CPoint>> polygons)
{
    CPolyPolyline set;
    for (const auto& polygon : polygons) {
        auto* line = new CPolyline;
        for (const CPoint& p : polygon) line->Add(p);
        // Repeats the first point to close the polygon. An empty polygon has no first point, so
        // none may be passed.
        line->Add(*polygon.begin());
        set.Add(line);
    }
    return new CDrawCurve(set);
}

// ---------------------------------------------------------------- points in outlines

TEST_F(RubberBandTest, PointInOutlineTruncatesTowardsZero)
{
    // At y = 3 the edges lie at x = -3 * 3 / 10 = -0.9 and x = 3. Adding a half to the first gives
    // -0.4, which truncates to 0, so this row is inside from 0 to 3. The top vertex counts as
    // inside, (0, 10) on the bottom edge does not.
    const CPolyline triangle = Line({{0, 0}, {-3, 10}, {10, 10}});
    struct Case {
        CPoint p;
        BOOL inside;
    };
    // At y = 3 the left edge lies at x = -0.9: a truncated -0.4 keeps the
    // point at x = -1 outside (a floor would take it in).
    const Case cases[] = {{{-1, 3}, FALSE}, {{0, 3}, TRUE},  {{3, 3}, TRUE},   {{4, 3}, FALSE},
                          {{0, 0}, TRUE},   {{0, 10}, FALSE}, {{5, 9}, TRUE}, {{-5, 5}, FALSE}};
    for (const Case& c : cases) EXPECT_EQ(IsPointInOutline(triangle, c.p), c.inside) << c.p.x << "," << c.p.y;
    // The repeated first point adds no closing edge; the answers stay.
    const CPolyline closed = Line({{0, 0}, {-3, 10}, {10, 10}, {0, 0}});
    for (const Case& c : cases) EXPECT_EQ(IsPointInOutline(closed, c.p), c.inside) << c.p.x << "," << c.p.y;
    // Nonzero winding: a loop wound twice still holds its inside.
    const CPolyline twice = Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // The loop goes round (5, 5) two times, so the winding number is 2 and the point is inside.
    // Counting crossings as odd or even would put it outside.
    EXPECT_TRUE(IsPointInOutline(twice, CPoint(5, 5)));
}

TEST_F(RubberBandTest, ACurveInsideAnother)
{
    std::unique_ptr<CDrawCurve> ring(Polygons({{{0, 0}, {0, 30000}, {30000, 30000}, {30000, 0}},
                                               {{10000, 10000}, {20000, 10000}, {20000, 20000}, {10000, 20000}}}));
    std::unique_ptr<CDrawCurve> inner(RectCurve(13000, 13000, 17000, 17000));
    std::unique_ptr<CDrawCurve> across(RectCurve(25000, 25000, 35000, 35000));
    // The inner square lies in the ring's hole, between 10000 and 20000, and still counts as
    // inside.
    EXPECT_TRUE(IsCurveInside(*inner, *ring)) << "the outer polyline alone holds it";
    EXPECT_FALSE(IsCurveInside(*ring, *inner));
    EXPECT_FALSE(IsCurveInside(*across, *ring));
    EXPECT_FALSE(IsCurveInside(*ring, *ring)) << "an outline holds only part of its own vertices";
    CDrawCurve empty;
    // Without this rule an empty curve would count as inside, since it has no vertex that could
    // fail the test.
    EXPECT_FALSE(IsCurveInside(empty, *ring));
}

// ---------------------------------------------------------------- orientation

TEST_F(RubberBandTest, SubpathsAreTurnedToGoDownTheirLeftSide)
{
    struct Case {
        const char* name;
        CBezierPoint path;
        // 1 when the path goes down its left side, towards larger y, 0 when it goes up, and -1
        // when the anchors all coincide and give no direction, whatever the handles do.
        int orientation;
    };
    const Case cases[] = {
        {"down the left side", Path({Node(0, 0), Node(0, 100), Node(100, 100), Node(100, 0)}, true), 1},
        {"up the left side", Path({Node(0, 0), Node(100, 0), Node(100, 100), Node(0, 100)}, true), 0},
        {"a triangle pointing left, going down", Path({Node(0, 50), Node(100, 100), Node(100, 0)}, true), 1},
        {"a triangle pointing left, going up", Path({Node(0, 50), Node(100, 0), Node(100, 100)}, true), 0},
        {"all nodes on one anchor", Path({Node(5, 5, 0, 0, 10, 0), Node(5, 5, 0, 10, 0, 0)}, true), -1},
        {"repeated anchors are passed over",
         Path({Node(0, 0), Node(0, 0), Node(0, 100), Node(100, 100), Node(100, 0)}, true), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSubpathOrientation(c.path), c.orientation);
    }
    CBezierPoint up = Path({Node(0, 0, 1, 2, 3, 4), Node(100, 0), Node(100, 100), Node(0, 100, 5, 6, 7, 8)}, true);
    ASSERT_TRUE(NormaliseSubpathOrientation(up));
    // Turning a path round lists its nodes from last to first and also swaps the two handles of
    // each node. The last node's 5,6 and 7,8 therefore come out as 7,8 and 5,6; without the swap
    // the curve would change shape.
    EXPECT_EQ(Describe(CurveOf({up})->m_outline), "C[0,100<7,8>5,6 100,100 100,0 0,0<3,4>1,2]");
    EXPECT_TRUE(HasStandardOrientation(up));
    EXPECT_FALSE(NormaliseSubpathOrientation(up)) << "already standard";
}

// ---------------------------------------------------------------- runs, edges, detours

TEST_F(RubberBandTest, RunDeviationBits)
{
    const CPoint c(0, 0), x(10000, 0);
    struct Case {
        const char* name;
        std::vector<CPoint> run;
        // Bit 1 is set by a point more than 1000 from the chord, bit 2 by one within 500 of it and
        // more than 3000 from both ends. The bits are gathered over the run, so a 3 can come from
        // two different points.
        int flags;
    };
    const Case cases[] = {
        {"one point", {{10000, 0}}, 2},
        {"close to the chord near its ends", {{100, 100}, {10000, 0}}, 0},
        {"deeper than 1000", {{5000, 1001}, {10000, 0}}, 1},
        {"exactly 1000 is followed", {{5000, 1000}, {10000, 0}}, 0},
        {"within 500 far from both ends", {{5000, 499}, {10000, 0}}, 2},
        {"within 500 but 3000 from an end", {{3000, 100}, {10000, 0}}, 0},
        {"within 500, 3001 from both ends", {{3001, 100}, {10000, 0}}, 2},
        {"both", {{5000, 2000}, {6000, 100}, {10000, 0}}, 3},
        {"beyond the end: distance to the end", {{12000, 0}, {10000, 0}}, 1},
    };
    // Each run ends on the chord's end, which lies at distance 0 but at an end, so it sets no bit
    // in the longer runs. Alone it gives 2. FindNext can return such a run for an ordinary edge
    // too, as the square further down shows.
    for (const Case& k : cases) EXPECT_EQ(MeasureRunDeviation(k.run, c, x), k.flags) << k.name;
    // A segment without length is measured to its one point, so offsets of 4 and 3 give 5. A point
    // before the start is measured to the start, and the distance has no sign.
    EXPECT_DOUBLE_EQ(DistanceToSegment(CPoint(3, 4), CPoint(7, 7), CPoint(7, 7)), 5.0);
    EXPECT_DOUBLE_EQ(DistanceToSegment(CPoint(-3, 4), CPoint(0, 0), CPoint(10, 0)), 5.0);
    EXPECT_DOUBLE_EQ(DistanceToSegment(CPoint(5, -4), CPoint(0, 0), CPoint(10, 0)), 4.0);
}

TEST_F(RubberBandTest, OutlineEdges)
{
    CPolyPolyline shape;
    // (0, 0) stands twice at the head and once at the end, so the search for a neighbour has to
    // step over equal points in both directions.
    shape.Add(new CPolyline(Line({{0, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}})));
    shape.Add(new CPolyline(Line({{500, 500}, {500, 500}})));
    EXPECT_TRUE(IsOutlineEdge(shape, CPoint(0, 0), CPoint(0, 100))) << "forwards past the repeated vertex";
    EXPECT_TRUE(IsOutlineEdge(shape, CPoint(0, 0), CPoint(100, 0))) << "backwards, round the end";
    EXPECT_TRUE(IsOutlineEdge(shape, CPoint(100, 100), CPoint(0, 100)));
    EXPECT_FALSE(IsOutlineEdge(shape, CPoint(0, 0), CPoint(100, 100)));
    EXPECT_FALSE(IsOutlineEdge(shape, CPoint(500, 500), CPoint(0, 0))) << "no distinct neighbour";
}

TEST_F(RubberBandTest, DetourHandles)
{
    // The chord point at u lies at 3u^2 - 2u^3 of the chord: 0.216 at 0.3, 0.352 at 0.4.
    EXPECT_EQ(ChordPointAt(CPoint(0, 0), CPoint(10000, 0), 0.3), CPoint(2160, 0));
    EXPECT_EQ(ChordPointAt(CPoint(0, 0), CPoint(10000, 0), 0.4), CPoint(3520, 0));
    EXPECT_EQ(ChordPointAt(CPoint(10000, 0), CPoint(0, 0), 0.3), CPoint(7840, 0));
    struct Case {
        // Types 0 and 1 turn the handles by 3.1415 / 6, types 2 and 3 by 3.1415 / 2. The even
        // types have the length 2160, the odd ones 3520. Type 0 gives (1871, 1080) and (-1871,
        // 1080).
        int type;
        CPoint out, in;
    };
    // Both handles turn towards +y (down the sheet) for a chord along +x.
    const Case cases[] = {
        {0, {RoundToInt(2160 * std::cos(3.1415 / 6)), RoundToInt(2160 * std::sin(3.1415 / 6))},
         {RoundToInt(-2160 * std::cos(3.1415 / 6)), RoundToInt(2160 * std::sin(3.1415 / 6))}},
        {1, {RoundToInt(3520 * std::cos(3.1415 / 6)), RoundToInt(3520 * std::sin(3.1415 / 6))},
         {RoundToInt(-3520 * std::cos(3.1415 / 6)), RoundToInt(3520 * std::sin(3.1415 / 6))}},
        {2, {RoundToInt(2160 * std::cos(3.1415 / 2)), 2160}, {RoundToInt(-2160 * std::cos(3.1415 / 2)), 2160}},
        {3, {RoundToInt(3520 * std::cos(3.1415 / 2)), 3520}, {RoundToInt(-3520 * std::cos(3.1415 / 2)), 3520}},
    };
    for (const Case& c : cases) {
        CBezierPoint path = Path({Node(0, 0), Node(10000, 0)}, false);
        SetDetourHandles(path, c.type);
        EXPECT_EQ(CPoint(path.GetAt(0).outDx, path.GetAt(0).outDy), c.out) << c.type;
        EXPECT_EQ(CPoint(path.GetAt(1).inDx, path.GetAt(1).inDy), c.in) << c.type;
    }
    // The turn is 3.1415 / 2, not a right angle: a 2160 handle leans 0.2 off.
    EXPECT_EQ(cases[2].out.x, 0);
}

TEST_F(RubberBandTest, SortByTruncatedDistanceKeepsTies)
{
    std::vector<CPoint> points = {{30, 0}, {10, 0}, {0, 10}, {7, 7}, {10, 1}, {20, 0}};
    SortByDistance(points, CPoint(0, 0));
    // 10, 10.05 and 9.9 truncate to 10, 10 and 9.
    const std::vector<CPoint> expected = {{7, 7}, {10, 0}, {0, 10}, {10, 1}, {20, 0}, {30, 0}};
    // (10, 0), (0, 10) and (10, 1) share the key 10 and come out in the order they went in, so the
    // sort has to be stable.
    EXPECT_EQ(points, expected);
}

// ---------------------------------------------------------------- splitting the bridges

TEST_F(RubberBandTest, BridgesAreSplitWithTheLengthCarriedAlong)
{
    // The expected cuts fit one rule: a bridge over 10000 is cut at half its length, but no
    // further along than the last cut, with 10000 as the first limit. In the second case that
    // gives min(10000, 7500) = 7500, min(7500, 10000) = 7500 and min(7500, 6000) = 6000, so the
    // order of the bridges matters.
    struct Case {
        const char* name;
        std::vector<CPolyline> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"a first bridge of 25000 splits at 10000", {Line({{0, 0}, {25000, 0}})},
         {"10000,0 0,0", "10001,0 25000,0"}},
        {"15000 at 7500, then 7000 copied, 20000 at 7500, 12000 at 6000",
         {Line({{0, 0}, {15000, 0}}), Line({{0, 100}, {7000, 100}}), Line({{0, 200}, {0, 20200}}),
          Line({{0, 300}, {12000, 300}})},
         {"7500,0 0,0", "7501,0 15000,0", "0,100 7000,100", "0,7700 0,200", "1,7700 0,20200", "6000,300 0,300",
          "6001,300 12000,300"}},
        {"10000 exactly is copied", {Line({{0, 0}, {0, 10000}})}, {"0,0 0,10000"}},
        {"a bent bridge: earlier points run back from the cut",
         {Line({{0, 0}, {6000, 0}, {6000, 20000}})},
         {"6000,4000 6000,0 0,0", "6001,4000 6000,20000"}},
        {"a diagonal: t along the longer axis, in proportion along the other",
         {Line({{0, 0}, {30000, -15000}})},
         {"10000,-5000 0,0", "10001,-5000 30000,-15000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyPolyline in, out;
        for (const CPolyline& l : c.in) in.Add(new CPolyline(l));
        // The first piece runs back from the cut to the start, the second begins one unit further
        // in x and runs on to the end. The bent bridge uses 6000 up to its corner, which leaves
        // 4000 for the second leg and puts the cut at (6000, 4000).
        SplitWeedPaths(in, out);
        std::vector<std::string> texts;
        for (const CPolyline* l : out) texts.push_back(Text(*l));
        EXPECT_EQ(texts, c.out);
    }
}

// ---------------------------------------------------------------- the walk

TEST_F(RubberBandTest, FindNextTakesTheSmallestTurnAndTheLaterOfTies)
{
    CRubberBandWalker walker(nullptr);
    CPoint next;
    // Reused by the calls below and compared as a whole, so FindNext has to replace the old run
    // and not append to it.
    std::vector<CPoint> run;

    CPolyPolyline square;
    square.Add(new CPolyline(Line({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}})));
    // The two numbers after the point are the step that led to it: (0, -100) means coming from
    // (100, 100). Turns are measured from that heading. Had the first (0, 0) been taken, the run
    // would go round the end and hold the point twice.
    ASSERT_TRUE(walker.FindNext(square, CPoint(100, 0), 0, -100, next, run));
    EXPECT_EQ(next, CPoint(0, 0));
    EXPECT_EQ(run, std::vector<CPoint>({{0, 0}})) << "the later (0, 0), at the end of the polyline";

    // From a point on no polyline, the run is the next point alone; the
    // current polyline follows the point found.
    CPolyPolyline two;
    two.Add(new CPolyline(Line({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}})));
    two.Add(new CPolyline(Line({{300, 300}, {300, 400}})));
    // Heading towards larger y, (300, 400) is 45 degrees off and (300, 300) 90, so the far end of
    // the second polyline wins over its nearer one.
    ASSERT_TRUE(walker.FindNext(two, CPoint(200, 300), 0, 10000, next, run));
    EXPECT_EQ(next, CPoint(300, 400));
    EXPECT_EQ(walker.m_nPolyline, 1);
    EXPECT_EQ(run, std::vector<CPoint>({{300, 400}}));

    // The next point before the current one: the run goes round the end of
    // the polyline, holding its closing point twice.
    CPolyPolyline wrap;
    wrap.Add(new CPolyline(Line({{100, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}})));
    // (0, 0) is straight ahead and the direct neighbour backwards, yet the run is collected
    // forwards, through the other corners.
    ASSERT_TRUE(walker.FindNext(wrap, CPoint(0, 100), 0, -100, next, run));
    EXPECT_EQ(next, CPoint(0, 0));
    EXPECT_EQ(walker.m_nPolyline, 0);
    EXPECT_EQ(run, std::vector<CPoint>({{100, 100}, {100, 0}, {100, 0}, {0, 0}}));

    // The point the walk came from counts as a full turn and is taken last.
    CPolyPolyline segment;
    segment.Add(new CPolyline(Line({{0, 0}, {0, 100}})));
    ASSERT_TRUE(walker.FindNext(segment, CPoint(0, 100), 0, 100, next, run));
    EXPECT_EQ(next, CPoint(0, 0));

    CPolyPolyline single;
    single.Add(new CPolyline(Line({{5, 5}})));
    EXPECT_FALSE(walker.FindNext(single, CPoint(5, 5), 0, 100, next, run)) << "no candidate";
}

TEST_F(RubberBandTest, AConvexSquare)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        // Makes a fresh curve for each build, with the corners in either direction. Both have to
        // give the same text, which needs the path turned to the standard direction before the
        // walk.
        auto square = [reversed] {
            return reversed ? PolygonCurve({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}})
                            : PolygonCurve({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}});
        };
        auto band = BuildBand({square()}, 1);
        EXPECT_EQ(band->OutlineTexts(), std::vector<std::string>({"0,0 0,10000 10000,10000 10000,0 0,0"}));
        EXPECT_TRUE(band->BridgeTexts().empty());
        auto none = BuildBand({square()}, 0);
        EXPECT_TRUE(none->OutlineTexts().empty());
        EXPECT_TRUE(none->BridgeTexts().empty());
    }
}

TEST_F(RubberBandTest, AShapeInARingsHoleIsWalkedByItsParity)
{
    auto ring = [] {
        return Polygons({{{0, 0}, {0, 30000}, {30000, 30000}, {30000, 0}},
                         {{10000, 10000}, {20000, 10000}, {20000, 20000}, {10000, 20000}}});
    };
    // The small square lies within the ring's outer polyline, so its nesting is 1 and parity 0
    // walks it alone. Parity 1 takes the ring, and its hole adds no outline of its own.
    auto odd = BuildBand({ring(), RectCurve(13000, 13000, 17000, 17000)}, 0);
    EXPECT_EQ(odd->OutlineTexts(), std::vector<std::string>({"13000,13000 13000,17000 17000,17000 17000,13000 13000,13000"}));
    auto even = BuildBand({ring(), RectCurve(13000, 13000, 17000, 17000)}, 1);
    EXPECT_EQ(even->OutlineTexts(), std::vector<std::string>({"0,0 0,30000 30000,30000 30000,0 0,0"}));
}

TEST_F(RubberBandTest, BaysAndBridges)
{
    struct Case {
        const char* name;
        std::vector<CPoint> shape;
        std::vector<std::string> outlines;
        std::vector<std::string> bridges;
    };
    // The chord across each bay runs along x = 10000. Corners at x = 4000 lie 6000 from it and are
    // bridged; those at x = 9000 lie exactly 1000 away and are followed. The first bridge is 10000
    // long and stays whole, the third is 25000 long and is cut 10000 from its start, at y = 15000.
    const Case cases[] = {
        {"a bay deeper than 1000 gets one straight bridge",
         {{0, 0}, {0, 10000}, {10000, 10000}, {4000, 7000}, {4000, 3000}, {10000, 0}},
         {"0,0 0,10000 10000,10000 10000,0 0,0"},
         {"10000,10000 10000,0"}},
        {"a bay of 1000 is followed",
         {{0, 0}, {0, 10000}, {10000, 10000}, {9000, 7000}, {9000, 3000}, {10000, 0}},
         {"0,0 0,10000 10000,10000 9000,7000 9000,3000 10000,0 0,0"},
         {}},
        {"a bridge longer than 10000 comes back in two pieces at the cut",
         {{0, 0}, {0, 25000}, {10000, 25000}, {4000, 17000}, {4000, 8000}, {10000, 0}},
         {"0,0 0,25000 10000,25000 10000,0 0,0"},
         {"10000,15000 10000,25000", "10001,15000 10000,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyPolyline set;
        auto* line = new CPolyline;
        for (const CPoint& p : c.shape) line->Add(p);
        line->Add(c.shape.front());
        set.Add(line);
        // Each case gets its own builder, so the limit for the cuts starts again at 10000.
        auto band = BuildBand({new CDrawCurve(set)}, 1);
        EXPECT_EQ(band->OutlineTexts(), c.outlines);
        EXPECT_EQ(band->BridgeTexts(), c.bridges);
    }
}

// Whether every bridge point lies beyond the line x = 10000 or on it.
bool BulgesRight(const std::vector<std::string>& texts, const CDrawCurve& bridges)
{
    if (bridges.m_pPolylines == nullptr) return false;
    for (const CPolyline* line : *bridges.m_pPolylines) {
        // Two points make a straight bridge, not a bow.
        if (line->GetSize() <= 2) return false;
        for (const CPoint& p : *line)
            if (p.x < 10000) return false;
    }
    // A set that exists but holds no polyline passes the loop untouched, so it has to be turned
    // down here.
    return !texts.empty();
}

TEST_F(RubberBandTest, AChordRunningCloseAlongTheShapeIsDetoured)
{
    // The chord from (10000, 20000) to (10000, 0) passes 300 from (9700,
    // 10000), far from both ends, without crossing: it becomes a bow.
    auto band = BuildBand(
        {PolygonCurve({{0, 0}, {0, 20000}, {10000, 20000}, {4000, 16000}, {9700, 10000}, {4000, 4000}, {10000, 0}})}, 1);
    // The bay is also 6000 deep, which alone would give a straight bridge. The point that lies
    // close to the chord outweighs the depth.
    EXPECT_TRUE(BulgesRight(band->BridgeTexts(), band->bridges));
    ASSERT_EQ(band->OutlineTexts().size(), 1u);
    const CPolyline& outline = *band->outlines.m_pPolylines->GetAt(0);
    // With a straight bridge the outline would have five points, the four outer corners and the
    // repeated start.
    EXPECT_GT(outline.GetSize(), 6) << "the band follows the bow";
}

TEST_F(RubberBandTest, TwoIslandsOfOneCurveAreJoinedByDetours)
{
    // The band jumps from one square to the other along the bottom and back
    // along the top; both jumps are bows, bulging away from the squares.
    auto band = BuildBand({Polygons({{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}},
                                     {{20000, 2000}, {20000, 12000}, {30000, 12000}, {30000, 2000}}})},
                          1);
    ASSERT_NE(band->bridges.m_pPolylines, nullptr);
    ASSERT_GT(band->bridges.m_pPolylines->GetSize(), 0);
    // The comparisons are strict, so a point on a square's edge, such as a corner where a bow
    // begins, does not count as inside.
    const auto inSquare = [](const CPoint& p) {
        return (p.x > 0 && p.x < 10000 && p.y > 0 && p.y < 10000) ||
               (p.x > 20000 && p.x < 30000 && p.y > 2000 && p.y < 12000);
    };
    // Counted over all bridges, as a bow longer than 10000 can come back in pieces and one piece
    // need not reach beyond the squares.
    int below = 0, above = 0;
    for (const CPolyline* line : *band->bridges.m_pPolylines) {
        EXPECT_GT(line->GetSize(), 2) << "a bow, not a straight bridge";
        for (const CPoint& p : *line) {
            EXPECT_FALSE(inSquare(p)) << p.x << "," << p.y;
            if (p.y > 12000) ++below;
            if (p.y < 0) ++above;
        }
    }
    EXPECT_GT(below, 0) << "the jump along the bottom bows downwards";
    EXPECT_GT(above, 0) << "the jump back along the top bows upwards";
    ASSERT_EQ(band->OutlineTexts().size(), 1u);
    const CRect bounds = band->outlines.m_pPolylines->GetAt(0)->GetBoundRect();
    EXPECT_LT(bounds.bottom - 12000, 3000);
    EXPECT_GT(bounds.bottom, 12000);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 30000);
}

TEST_F(RubberBandTest, ABridgeCrossingOtherShapesKeepsItsEnds)
{
    // A C whose bay mouth is crossed by two small squares: the band of the C
    // is walked alone (parity 1 takes all three), and its bridge is cut back
    // to the first and from the last crossing.
    auto band = BuildBand({PolygonCurve({{0, 0}, {0, 10000}, {10000, 10000}, {4000, 7000}, {4000, 3000}, {10000, 0}}),
                           RectCurve(9000, 2000, 11000, 4000), RectCurve(9000, 6000, 11000, 8000)},
                          1);
    const std::vector<std::string> bridges = band->BridgeTexts();
    // The C's bridge runs from (10000, 10000) up to (10000, 0); it crosses
    // the squares at y = 8000, 6000, 4000 and 2000.
    EXPECT_NE(std::find(bridges.begin(), bridges.end(), "10000,10000 10000,8000"), bridges.end());
    EXPECT_NE(std::find(bridges.begin(), bridges.end(), "10000,2000 10000,0"), bridges.end());
    // (10000, 6000) is a crossing between the first and the last, so it must not appear in any
    // bridge: the stretch from y = 8000 to 2000 is dropped.
    for (const std::string& b : bridges) EXPECT_EQ(b.find("10000,6000"), std::string::npos) << b;
}

TEST_F(RubberBandTest, AShapeWithoutANextPointGivesNoBand)
{
    CPolyPolyline point;
    // Two equal points leave no other vertex to go to, so the walk fails at its first step.
    point.Add(new CPolyline(Line({{5, 5}, {5, 5}})));
    CRubberBandWalker walker(nullptr);
    CPolyPolyline bridges;
    CPolyline band;
    EXPECT_FALSE(walker.Walk(point, bridges, band));
    CPolyPolyline empty;
    EXPECT_FALSE(walker.Walk(empty, bridges, band));
}

TEST_F(RubberBandTest, AMarchThatNeverMeetsItsStartEnds)
{
    // From (1, 5) the start lies straight ahead along a line whose angle
    // cannot be computed (the cosine comes out a hair above 1), so the march
    // never takes it: it gives up after four steps a point.
    CPolyPolyline shape;
    // (9, 45), (1, 5) and (0, 0) lie on one line, since 45 / 9 = 5 / 1, so the turn at (1, 5) is
    // exactly 0. The arc cosine of a value above 1 is not a number, and comparisons with that are
    // false, so the candidate can never be the smallest.
    shape.Add(new CPolyline(Line({{1, 5}, {12, 25}, {9, 45}, {0, 0}, {1, 5}})));
    CRubberBandWalker walker(nullptr);
    CPolyPolyline bridges;
    CPolyline band;
    EXPECT_FALSE(walker.Walk(shape, bridges, band));
    // Such a curve gets neither a band nor bridges.
    auto result = BuildBand({PolygonCurve({{1, 5}, {12, 25}, {9, 45}, {0, 0}})}, 1);
    EXPECT_TRUE(result->OutlineTexts().empty());
    EXPECT_TRUE(result->BridgeTexts().empty());
}

TEST_F(RubberBandTest, ObjectsOtherThanCurvesAreNeitherCountedNorWalked)
{
    // A rectangle object round the curve holds it, but counts nothing: the
    // curve stays at nesting 0 and is the only one walked.
    CWorkList source;
    source.list.AddTail(new CDrawRect(CRect(-50000, -50000, 50000, 50000), 0));
    source.list.AddTail(RectCurve(0, 0, 10000, 10000));
    CWeedLineBuilder builder(&source.list);
    builder.Build(&source.list, 1);
    // The rectangle has an entry of its own although it is no curve. If it counted as a holder,
    // the curve's entry would be 1 and parity 1 would pass it over.
    EXPECT_EQ(builder.m_nesting, std::vector<int>({0, 0}));
    CDrawCurve bridges, outlines;
    builder.GetResults(&bridges, &outlines);
    EXPECT_EQ(Band::Texts(outlines), std::vector<std::string>({"0,0 0,10000 10000,10000 10000,0 0,0"}));
}

}  // namespace
