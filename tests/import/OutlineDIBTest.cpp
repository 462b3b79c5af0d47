#include "import/OutlineDIB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/import/OutlinePictures.h"
#include "tests/import/OutlineReference.h"

namespace {

struct Node {
    int x, y, inDx, inDy, outDx, outDy, kind;
    friend bool operator==(const Node&, const Node&) = default;
};

std::ostream& operator<<(std::ostream& os, const Node& n)
{
    return os << "{" << n.x << "," << n.y << " in " << n.inDx << "," << n.inDy << " out " << n.outDx << "," << n.outDy
              << " kind " << n.kind << "}";
}

std::vector<Node> Nodes(const CBezierPoint& path)
{
    std::vector<Node> out;
    for (const CBezierSegment& s : path) {
        EXPECT_EQ(s.state, 0);
        EXPECT_EQ(s.flattenedCount, 0);
        out.push_back({s.x, s.y, s.inDx, s.inDy, s.outDx, s.outDy, s.kind});
    }
    return out;
}

// Corner nodes (no handles, kind 0) at the points, times 500.
std::vector<Node> Corners(std::initializer_list<CPoint> points)
{
    std::vector<Node> out;
    for (const CPoint& p : points) out.push_back({p.x * 500, p.y * 500, 0, 0, 0, 0, 0});
    return out;
}

BOOL Trace(const std::vector<BYTE>& picture, CBezierPointArray& result, int density = 128)
{
    COutlineDIB tracer;
    if (!tracer.SetImage(picture.data(), picture.size(), density)) return FALSE;
    return tracer.TraceOutline(&result);
}

// The tracer's result and the reference copy's, node by node.
void ExpectSameAsReference(const std::vector<BYTE>& picture, int density = 128)
{
    CBezierPointArray traced;
    COutlineDIB tracer;
    ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), density));
    COutlineDIB prepared;
    ASSERT_TRUE(prepared.SetImage(picture.data(), picture.size(), density));
    CBezierPointArray reference;
    const BOOL expected = ReferenceTrace(prepared, &reference);
    ASSERT_EQ(tracer.TraceOutline(&traced), expected);
    ASSERT_EQ(traced.GetSize(), reference.GetSize());
    for (int i = 0; i < traced.GetSize(); ++i) {
        EXPECT_EQ(traced[i]->closed, reference[i]->closed) << "subpath " << i;
        EXPECT_EQ(Nodes(*traced[i]), Nodes(*reference[i])) << "subpath " << i;
    }
}

std::vector<tagChainPoint> OpenChain(const std::vector<CPoint>& points)
{
    std::vector<tagChainPoint> out;
    for (const CPoint& p : points) out.push_back({p.x, p.y, 0});
    out.push_back({0, 0, kChainOpen});
    out.push_back({0, 0, kChainEnd});
    return out;
}

std::vector<CPoint> ChainPoints(const std::vector<tagChainPoint>& records)
{
    std::vector<CPoint> out;
    for (const tagChainPoint& r : records) {
        if (r.id >= 0) out.emplace_back(r.x, r.y);
    }
    return out;
}

bool Contains(const std::vector<CPoint>& points, const CPoint& p)
{
    for (const CPoint& q : points) {
        if (q == p) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- numbers

TEST(VectorAngle, TruncatedDirections)
{
    struct Case {
        double dx, dy;
        int degrees;
    } cases[] = {{1, -1, 314}, {1, 1, 45}, {0, 1, 90}, {0, -1, 269}, {-1, 0, 180}, {1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(VectorAngle(c.dx, c.dy)), c.degrees) << c.dx << "," << c.dy;
    }
    EXPECT_DOUBLE_EQ(VectorLength(3, 4), 5.0);
}

// ---------------------------------------------------------------- stage 9

TEST(DecimateChains, WindowByChainLength)
{
    // Along a straight line only the window cuts: every second point of a
    // chain of 64 points, every fourth of one of 65.
    for (int n : {64, 65}) {
        std::vector<CPoint> line;
        for (int i = 0; i < n; ++i) line.emplace_back(i, 0);
        COutlineDIB tracer;
        tracer.SetRecords(OpenChain(line), {}, 500, 500);
        ASSERT_TRUE(tracer.DecimateChains());
        std::vector<CPoint> expected;
        const int window = n == 64 ? 2 : 4;
        for (int i = 0; i < n - 1; i += window) expected.emplace_back(i, 0);
        if (n == 65) expected.emplace_back(n - 2, 0);
        expected.emplace_back(n - 1, 0);
        EXPECT_EQ(ChainPoints(tracer.GetRecords()), expected) << n;
    }
}

TEST(DecimateChains, ToleranceBySmallerBorderedSide)
{
    // A detour right after the first point deviates from the chord by 24
    // (two steps then a diagonal), 58 (up one, right one) or 76 (up one, right
    // two) hundredths; the point before the detour's end becomes an anchor
    // exactly when the tolerance is below that.
    struct Case {
        std::vector<CPoint> detour;
        int side;
        bool cut;
    } cases[] = {
        {{{0, 0}, {2, 0}, {3, 1}}, 256, true},  {{{0, 0}, {2, 0}, {3, 1}}, 257, false},
        {{{0, 0}, {0, 1}, {1, 1}}, 300, true},  {{{0, 0}, {0, 1}, {1, 1}}, 301, false},
        {{{0, 0}, {0, 1}, {2, 1}}, 400, true},  {{{0, 0}, {0, 1}, {2, 1}}, 401, false},
    };
    for (const Case& c : cases) {
        std::vector<CPoint> chain = c.detour;
        while (chain.size() < 100) chain.emplace_back(chain.back().x + 1, chain.back().y);
        for (const auto& [w, h] : {std::pair{c.side, 1000}, std::pair{1000, c.side}}) {
            COutlineDIB tracer;
            tracer.SetRecords(OpenChain(chain), {}, w, h);
            ASSERT_TRUE(tracer.DecimateChains());
            EXPECT_EQ(Contains(ChainPoints(tracer.GetRecords()), c.detour[1]), c.cut) << "side " << c.side;
        }
    }
}

// ---------------------------------------------------------------- stages 7, 8, 11

TEST(ReduceToRunEnds, KeepsTheEndsOfTheRuns)
{
    // A closed chain round a square with a notch: the first point, the end
    // of each run from a current point (the point after a run's end is not
    // kept), and the last two points when only one follows.
    std::vector<tagChainPoint> records = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0},
                                          {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, kChainClosed}, {0, 0, kChainEnd}};
    COutlineDIB tracer;
    tracer.SetRecords(records, {}, 100, 100);
    ASSERT_TRUE(tracer.ReduceToRunEnds());
    const std::vector<CPoint> expected = {{0, 0}, {0, 2}, {2, 2}, {1, 1}, {1, 0}, {0, 0}};
    EXPECT_EQ(ChainPoints(tracer.GetRecords()), expected);
    EXPECT_EQ(tracer.GetRecords()[expected.size()].id, kChainClosed);
}

TEST(ReduceToRunEnds, DiagonalFirstStepBelongsToAHorizontalRun)
{
    // From (0, 0) the step to (1, 1) keeps no coordinate: the run counts as
    // horizontal, holds (1, 1) and ends there.
    COutlineDIB tracer;
    tracer.SetRecords(OpenChain({{0, 0}, {1, 1}, {1, 2}, {1, 3}, {5, 3}}), {}, 100, 100);
    ASSERT_TRUE(tracer.ReduceToRunEnds());
    const std::vector<CPoint> expected = {{0, 0}, {1, 1}, {1, 3}, {5, 3}};
    EXPECT_EQ(ChainPoints(tracer.GetRecords()), expected);
}

TEST(DropStepCorners, DropsCornersNextToShortSteps)
{
    // (40, 0) is a corner 20 and 10 from its neighbours: kept. (30, 3) is 3
    // from the point before it: dropped. An open chain keeps the corners of
    // its first and last two points, (20, 0) among them.
    const std::vector<CPoint> chain = {{0, 0}, {20, 0}, {40, 0}, {30, 0}, {30, 3}, {30, 30}, {30, 60}};
    COutlineDIB tracer;
    tracer.SetRecords(OpenChain(chain), {{20, 0}, {40, 0}, {30, 3}, {0, 0}, {77, 77}}, 100, 100);
    ASSERT_TRUE(tracer.DropStepCorners());
    const std::vector<CPoint> expected = {{0, 0}, {20, 0}, {40, 0}, {30, 0}, {30, 30}, {30, 60}};
    EXPECT_EQ(ChainPoints(tracer.GetRecords()), expected);
    // Only the corner no chain point met stays listed.
    EXPECT_EQ(tracer.GetCornerPoints(), std::vector<CPoint>({{77, 77}}));
}

TEST(CollapseShortSegments, RepeatedPointsOffTheAxesBecomeOne)
{
    // (1, 2) reached diagonally and repeated twice: the repeats become one
    // point when the chain goes on diagonally, stay when it goes on along an
    // axis. Repeats after a square step are kept as they are.
    struct Case {
        std::vector<CPoint> chain, expected;
    } cases[] = {
        {{{0, 0}, {1, 2}, {1, 2}, {1, 2}, {4, 6}, {9, 9}}, {{0, 0}, {1, 2}, {1, 2}, {4, 6}, {9, 9}}},
        {{{0, 0}, {1, 2}, {1, 2}, {1, 2}, {1, 6}, {9, 9}}, {{0, 0}, {1, 2}, {1, 2}, {1, 2}, {1, 6}, {9, 9}}},
        {{{0, 0}, {0, 2}, {0, 2}, {0, 2}, {4, 6}, {9, 9}}, {{0, 0}, {0, 2}, {0, 2}, {0, 2}, {4, 6}, {9, 9}}},
    };
    for (const Case& c : cases) {
        COutlineDIB tracer;
        tracer.SetRecords(OpenChain(c.chain), {}, 100, 100);
        ASSERT_TRUE(tracer.CollapseShortSegments());
        EXPECT_EQ(ChainPoints(tracer.GetRecords()), c.expected);
    }
}

// ---------------------------------------------------------------- stage 13

TEST(FitCurves, SmoothOrAngularByTurnAndLengths)
{
    // Three-point chains: the middle node is fitted (kind 1) exactly when
    // the vertex is smooth. A 40-degree bend (turn 140) is smooth while the
    // two lengths sum to 63, angular at 64; a straight vertex is smooth even
    // next to a short side, a turn of 179 there is not.
    struct Case {
        CPoint a, b, c;
        bool smooth;
    } cases[] = {
        {{0, 0}, {34, 0}, {57, 19}, true},
        {{0, 0}, {35, 0}, {58, 19}, false},
        {{0, 0}, {15, 0}, {64, 0}, true},
        {{0, 0}, {15, 0}, {64, 1}, false},
    };
    for (const Case& c : cases) {
        COutlineDIB tracer;
        tracer.SetRecords(OpenChain({c.a, c.b, c.c}), {}, 100, 100);
        CBezierPointArray result;
        ASSERT_TRUE(tracer.FitCurves(&result));
        ASSERT_EQ(result.GetSize(), 1);
        ASSERT_EQ(result[0]->GetSize(), 3);
        EXPECT_EQ(result[0]->GetAt(1).kind, c.smooth ? 1 : 0) << c.b.x << " " << c.c.x << "," << c.c.y;
    }
}

TEST(FitCurves, SplitsAtClassChangesAndMergesIntoOneSubpath)
{
    // Straight, then a staircase of right angles, then straight again: a
    // smooth segment to the first angular vertex, an angular one up to the
    // point before the next smooth vertex, a smooth one to the end.
    const std::vector<CPoint> chain = {{0, 0}, {20, 0}, {40, 0}, {40, 20}, {60, 20}, {60, 40}, {80, 40}, {100, 40}, {120, 40}};
    COutlineDIB tracer;
    tracer.SetRecords(OpenChain(chain), {}, 100, 100);
    CBezierPointArray result;
    ASSERT_TRUE(tracer.FitCurves(&result));
    ASSERT_EQ(result.GetSize(), 3);
    EXPECT_EQ(result[0]->GetSize(), 3);
    EXPECT_EQ(result[1]->GetSize(), 4);
    EXPECT_EQ(result[2]->GetSize(), 4);
    EXPECT_EQ(result[1]->GetAt(0).x, 40 * 500);
    EXPECT_EQ(result[2]->GetAt(0).x, 60 * 500);
    ASSERT_TRUE(COutlineDIB::MergeAdjacentContours(&result));
    ASSERT_EQ(result.GetSize(), 1);
    EXPECT_EQ(result[0]->GetSize(), 9);
    EXPECT_EQ(result[0]->closed, 0);
}

TEST(FitBezierSegments, HandlesOfTheQuadraticThroughThreePoints)
{
    tagTraceSegments segments;
    segments.points = {{0, 0}, {1, 1}, {2, 0}};
    segments.kinds = {1};
    segments.counts = {3, 0};
    segments.segmentsPerChain = {1, 0};
    CBezierPointArray result;
    ASSERT_TRUE(FitBezierSegments(segments, &result));
    ASSERT_EQ(result.GetSize(), 1);
    const std::vector<Node> expected = {{0, 0, 0, 0, 166, 333, 0}, {500, 500, -167, 0, 166, 0, 1}, {1000, 0, -167, 333, 0, 0, 0}};
    EXPECT_EQ(Nodes(*result[0]), expected);
}

TEST(FitBezierSegments, RatioAtPointTwoOrPointEightGivesNoHandles)
{
    for (const auto& points : {std::vector<CPoint>{{0, 0}, {1, 0}, {1, 4}}, std::vector<CPoint>{{0, 0}, {4, 0}, {4, 1}}}) {
        tagTraceSegments segments;
        segments.points = points;
        segments.kinds = {1};
        segments.counts = {3, 0};
        segments.segmentsPerChain = {1, 0};
        CBezierPointArray result;
        ASSERT_TRUE(FitBezierSegments(segments, &result));
        std::vector<Node> expected;
        for (const CPoint& p : points) expected.push_back({p.x * 500, p.y * 500, 0, 0, 0, 0, 0});
        EXPECT_EQ(Nodes(*result[0]), expected);
    }
}

TEST(FitBezierSegments, ClosesASubpathEndingWhereItStarts)
{
    tagTraceSegments segments;
    segments.points = {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {7, 7}, {7, 7}};
    segments.kinds = {0, 0};
    segments.counts = {4, 2, 0};
    segments.segmentsPerChain = {1, 1, 0};
    CBezierPointArray result;
    ASSERT_TRUE(FitBezierSegments(segments, &result));
    ASSERT_EQ(result.GetSize(), 2);
    EXPECT_EQ(result[0]->closed, 1);
    EXPECT_EQ(Nodes(*result[0]), Corners({{0, 0}, {4, 0}, {4, 4}}));
    // Two nodes stay as they are, open.
    EXPECT_EQ(result[1]->closed, 0);
    EXPECT_EQ(Nodes(*result[1]), Corners({{7, 7}, {7, 7}}));
}

// ---------------------------------------------------------------- stage 15

namespace {
CBezierPoint* Path(std::initializer_list<CPoint> points)
{
    auto* path = new CBezierPoint;
    for (const CPoint& p : points) path->Add(CBezierSegment(p));
    return path;
}
}  // namespace

TEST(OrderContours, NearestNextWithTheEarlierWinningTies)
{
    CBezierPointArray paths;
    paths.Add(Path({{0, 0}, {10, 0}}));
    paths.Add(Path({{50, 0}, {60, 0}}));   // 40 from (10, 0)
    paths.Add(Path({{10, 30}, {10, 40}}));  // 30 from (10, 0)
    paths.Add(Path({{10, -30}, {0, 0}}));   // 30 too, but later
    paths.Add(Path({}));
    CBezierPoint* second = paths[2];
    CBezierPoint* fourth = paths[3];
    ASSERT_TRUE(COutlineDIB::OrderContours(&paths));
    EXPECT_EQ(paths[1], second);
    // From (10, 40) the path at (10, -30) is 70 away, (50, 0) about 56.
    EXPECT_EQ(paths[2]->GetAt(0).x, 50);
    EXPECT_EQ(paths[3], fourth);
    EXPECT_EQ(paths[4]->GetSize(), 0);
}

TEST(OrderContours, OneOrTwoContoursStayAsTheyAre)
{
    CBezierPointArray paths;
    paths.Add(Path({{0, 0}, {10, 0}}));
    paths.Add(Path({{100, 0}, {110, 0}}));
    CBezierPoint* first = paths[0];
    ASSERT_TRUE(COutlineDIB::OrderContours(&paths));
    EXPECT_EQ(paths[0], first);
}

// ---------------------------------------------------------------- pictures

TEST(TraceOutline, NoDarkPixelFailsWithAnEmptyResult)
{
    CBezierPointArray result;
    EXPECT_FALSE(Trace(GreyPicture(12, 9, [](int, int) { return false; }), result));
    EXPECT_EQ(result.GetSize(), 0);
}

TEST(TraceOutline, DarkAllOverIsOneClosedContourDownTheLeftEdgeFirst)
{
    CBezierPointArray result;
    ASSERT_TRUE(Trace(GreyPicture(6, 6, [](int, int) { return true; }), result));
    ASSERT_EQ(result.GetSize(), 1);
    EXPECT_EQ(result[0]->closed, 1);
    EXPECT_EQ(Nodes(*result[0]), Corners({{0, 0}, {0, 11}, {11, 11}, {11, 0}}));
}

TEST(TraceOutline, SquaresOfFourPixelsAreTooSmallOfFiveAreKept)
{
    CBezierPointArray four;
    EXPECT_FALSE(Trace(GreyPicture(9, 9, [](int x, int y) { return InSquare(x, y, 2, 2, 4); }), four));
    EXPECT_EQ(four.GetSize(), 0);
    CBezierPointArray five;
    ASSERT_TRUE(Trace(GreyPicture(9, 9, [](int x, int y) { return InSquare(x, y, 2, 2, 5); }), five));
    ASSERT_EQ(five.GetSize(), 1);
    EXPECT_EQ(five[0]->closed, 1);
    EXPECT_EQ(Nodes(*five[0]), Corners({{4, 4}, {4, 13}, {13, 13}, {13, 4}}));
}

TEST(TraceOutline, ThreeSquaresInNearestNextOrder)
{
    // Found bottom-up: the lower-left square, the lower-right one, then the
    // upper one; the upper one is nearer to where the first one ends.
    const auto picture = GreyPicture(40, 30, [](int x, int y) {
        return InSquare(x, y, 2, 20, 6) || InSquare(x, y, 30, 20, 6) || InSquare(x, y, 12, 2, 6);
    });
    CBezierPointArray result;
    ASSERT_TRUE(Trace(picture, result));
    ASSERT_EQ(result.GetSize(), 3);
    EXPECT_EQ(Nodes(*result[0]), Corners({{4, 40}, {4, 51}, {15, 51}, {15, 40}}));
    EXPECT_EQ(Nodes(*result[1]), Corners({{24, 4}, {24, 15}, {35, 15}, {35, 4}}));
    EXPECT_EQ(Nodes(*result[2]), Corners({{60, 40}, {60, 51}, {71, 51}, {71, 40}}));
    ExpectSameAsReference(picture);
}

TEST(TraceOutline, DiscAndRingMatchTheReferenceCopy)
{
    const auto disc = GreyPicture(41, 37, [](int x, int y) { return (x - 20) * (x - 20) + (y - 18) * (y - 18) <= 15 * 15; });
    const auto ring = GreyPicture(70, 64, [](int x, int y) {
        const int d = (x - 34) * (x - 34) + (y - 31) * (y - 31);
        return d <= 28 * 28 && d >= 14 * 14;
    });
    CBezierPointArray discResult;
    ASSERT_TRUE(Trace(disc, discResult));
    ASSERT_EQ(discResult.GetSize(), 1);
    EXPECT_EQ(discResult[0]->closed, 1);
    // A circle comes out as curves: fitted nodes with handles.
    int fitted = 0;
    for (const CBezierSegment& s : *discResult[0]) fitted += s.kind;
    EXPECT_GT(fitted, 0);
    ExpectSameAsReference(disc);

    CBezierPointArray ringResult;
    ASSERT_TRUE(Trace(ring, ringResult));
    ASSERT_EQ(ringResult.GetSize(), 2);
    for (const CBezierPoint* path : ringResult) {
        EXPECT_EQ(path->closed, 1);
        const CRect box = [&] {
            CBezierPointArray one;
            one.Add(new CBezierPoint(*path));
            return one.GetBoundRect();
        }();
        // The outer edge near 2 x 28 pixels across, the hole's near 2 x 14.
        const int across = box.right - box.left;
        EXPECT_TRUE(std::abs(across - 56000) < 2000 || std::abs(across - 26000) < 3000) << across;
    }
    ExpectSameAsReference(ring);
}

TEST(TraceOutline, RandomPicturesMatchTheReferenceCopy)
{
    std::mt19937 random(27);
    for (int round = 0; round < 40; ++round) {
        const int width = 8 + static_cast<int>(random() % 90);
        const int height = 8 + static_cast<int>(random() % 70);
        // Blobs and noise: a few discs over sparse random pixels.
        std::vector<char> dark(static_cast<std::size_t>(width) * height);
        const int density = static_cast<int>(random() % 40);
        for (char& d : dark) d = static_cast<int>(random() % 100) < density;
        const int blobs = static_cast<int>(random() % 5);
        for (int b = 0; b < blobs; ++b) {
            const int cx = static_cast<int>(random() % width), cy = static_cast<int>(random() % height);
            const int r = 2 + static_cast<int>(random() % 15);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) dark[static_cast<std::size_t>(y) * width + x] ^= 1;
                }
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameAsReference(GreyPicture(width, height, [&](int x, int y) { return dark[static_cast<std::size_t>(y) * width + x] != 0; }));
    }
}

TEST(TraceOutline, PixelStagesMatchTheReferenceRecordForRecord)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        const int width = 5 + static_cast<int>(random() % 120);
        const int height = 5 + static_cast<int>(random() % 40);
        std::vector<char> dark(static_cast<std::size_t>(width) * height);
        for (char& d : dark) d = random() % 3 == 0;
        const auto picture = GreyPicture(width, height, [&](int x, int y) { return dark[static_cast<std::size_t>(y) * width + x] != 0; });
        COutlineDIB tracer;
        ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
        ReferenceChains reference;
        const BOOL expected = ReferencePixelStages(tracer, reference);
        ASSERT_TRUE(tracer.AddBorder() && tracer.DoubleResolution() && tracer.ExtractBoundary() && tracer.ThinBoundary()
                    && tracer.FindInnerCorners());
        EXPECT_EQ(tracer.GetCornerPoints(), reference.corners) << round;
        EXPECT_EQ(tracer.TraceChains(), expected) << round;
        if (expected) {
            EXPECT_EQ(tracer.GetRecords(), reference.records) << round;
        }
    }
}

TEST(TraceOutline, OneBitPicturesFollowTheDensity)
{
    // A 1-bit picture, a dark grey square on light grey: the square between
    // the two greys; at 0 nothing is dark; above the light grey everything
    // is, although the pixels' bits still draw the square.
    const auto picture = MonoPicture(9, 9, RGB(60, 60, 60), RGB(200, 200, 200), [](int x, int y) { return !InSquare(x, y, 2, 2, 5); });
    for (int density : {61, 128, 200}) {
        CBezierPointArray middle;
        ASSERT_TRUE(Trace(picture, middle, density));
        ASSERT_EQ(middle.GetSize(), 1);
        EXPECT_EQ(Nodes(*middle[0]), Corners({{4, 4}, {4, 13}, {13, 13}, {13, 4}})) << density;
    }
    CBezierPointArray none;
    EXPECT_FALSE(Trace(picture, none, 0));
    CBezierPointArray all;
    ASSERT_TRUE(Trace(picture, all, 201));
    ASSERT_EQ(all.GetSize(), 1);
    EXPECT_EQ(Nodes(*all[0]), Corners({{0, 0}, {0, 17}, {17, 17}, {17, 0}}));
    // White in entry 0: the same square all the same.
    const auto swapped = MonoPicture(9, 9, RGB(255, 255, 255), RGB(0, 0, 0), [](int x, int y) { return InSquare(x, y, 2, 2, 5); });
    CBezierPointArray again;
    ASSERT_TRUE(Trace(swapped, again, 128));
    EXPECT_EQ(Nodes(*again[0]), Corners({{4, 4}, {4, 13}, {13, 13}, {13, 4}}));
}

TEST(TraceOutline, RefusesWithoutPictureOrResult)
{
    COutlineDIB empty;
    CBezierPointArray result;
    EXPECT_FALSE(empty.TraceOutline(&result));
    const auto picture = GreyPicture(9, 9, [](int x, int y) { return InSquare(x, y, 2, 2, 5); });
    COutlineDIB tracer;
    ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
    EXPECT_FALSE(tracer.TraceOutline(nullptr));
    EXPECT_FALSE(tracer.SetImage(nullptr, 0, 128));
    // Once run, the tracer has no picture left.
    COutlineDIB once;
    ASSERT_TRUE(once.SetImage(picture.data(), picture.size(), 128));
    ASSERT_TRUE(once.TraceOutline(&result));
    EXPECT_FALSE(once.TraceOutline(&result));
}

// ---------------------------------------------------------------- progress

namespace {

// Records the calls of the tracer and asks to cancel at the chosen poll.
class ScriptedProgress : public IProgress {
public:
    explicit ScriptedProgress(int cancelAtPoll) : m_cancelAt(cancelAtPoll) {}
    BOOL Create() override
    {
        calls += "create ";
        return created;
    }
    void SetRange(int lower, int upper) override { calls += "range " + std::to_string(lower) + ".." + std::to_string(upper) + " "; }
    void SetStep(int step) override { calls += "step " + std::to_string(step) + " "; }
    int StepIt() override
    {
        calls += "S";
        return steps++;
    }
    BOOL CheckCancel() override
    {
        calls += "P";
        return ++polls == m_cancelAt;
    }
    void Destroy() override { calls += " destroy"; }

    std::string calls;
    int polls = 0;
    int steps = 0;
    BOOL created = TRUE;

private:
    int m_cancelAt;
};

std::vector<BYTE> TwoSquares()
{
    return GreyPicture(30, 12, [](int x, int y) { return InSquare(x, y, 2, 2, 7) || InSquare(x, y, 18, 3, 8); });
}

}  // namespace

TEST(TraceOutlineProgress, ThirteenStepsBetweenTheStages)
{
    const auto picture = TwoSquares();
    COutlineDIB tracer;
    ScriptedProgress progress(0);
    tracer.SetProgress(&progress);
    ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
    CBezierPointArray result;
    ASSERT_TRUE(tracer.TraceOutline(&result));
    EXPECT_EQ(progress.calls, "create range 0..13 step 1 PSPSPSPSPSPSPSPSPSPSPSPSPPPPS destroy");
    EXPECT_EQ(result.GetSize(), 2);
}

TEST(TraceOutlineProgress, CancelAfterAnyStageFails)
{
    const auto picture = TwoSquares();
    for (int poll = 1; poll <= 16; ++poll) {
        COutlineDIB tracer;
        ScriptedProgress progress(poll);
        tracer.SetProgress(&progress);
        ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
        CBezierPointArray result;
        EXPECT_FALSE(tracer.TraceOutline(&result)) << poll;
        EXPECT_EQ(progress.polls, poll);
        EXPECT_EQ(progress.steps, std::min(poll - 1, 12));
        EXPECT_TRUE(progress.calls.ends_with(" destroy"));
        // Contours made before the cancel stay with the caller: from stage 13
        // on, one subpath per segment, then one per contour.
        if (poll < 13) {
            EXPECT_EQ(result.GetSize(), 0);
        }
        if (poll >= 14) {
            EXPECT_EQ(result.GetSize(), 2);
        }
    }
}

TEST(TraceOutlineProgress, NoWindowNoTrace)
{
    const auto picture = TwoSquares();
    COutlineDIB tracer;
    ScriptedProgress progress(0);
    progress.created = FALSE;
    tracer.SetProgress(&progress);
    ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
    CBezierPointArray result;
    EXPECT_FALSE(tracer.TraceOutline(&result));
    EXPECT_EQ(progress.calls, "create ");
}

TEST(TraceOutlineProgress, FailingStageClosesTheWindow)
{
    const auto picture = GreyPicture(9, 9, [](int, int) { return false; });
    COutlineDIB tracer;
    ScriptedProgress progress(0);
    tracer.SetProgress(&progress);
    ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
    CBezierPointArray result;
    EXPECT_FALSE(tracer.TraceOutline(&result));
    // Stage 6 finds nothing after five steps.
    EXPECT_EQ(progress.calls, "create range 0..13 step 1 PSPSPSPSPS destroy");
}

// ---------------------------------------------------------------- large pictures

TEST(TraceOutline, CoordinatesOfWidePicturesDoNotWrap)
{
    // Doubled, the square lies beyond 32767 pixels from the left.
    const auto picture = MonoPicture(17000, 9, RGB(0, 0, 0), RGB(255, 255, 255), [](int x, int y) { return !InSquare(x, y, 16990, 2, 5); });
    CBezierPointArray result;
    ASSERT_TRUE(Trace(picture, result));
    ASSERT_EQ(result.GetSize(), 1);
    EXPECT_EQ(Nodes(*result[0]), Corners({{33980, 4}, {33980, 13}, {33989, 13}, {33989, 4}}));
}

TEST(TraceOutline, MoreThan32767ContoursKeepTheirIds)
{
    // 182 x 182 squares of five pixels: chain ids run past 32767 without
    // ever reading as a chain's end.
    constexpr int kCells = 182;
    const auto picture = MonoPicture(kCells * 7, kCells * 7, RGB(0, 0, 0), RGB(255, 255, 255),
                                     [](int x, int y) { return x % 7 < 1 || x % 7 > 5 || y % 7 < 1 || y % 7 > 5; });
    CBezierPointArray result;
    ASSERT_TRUE(Trace(picture, result));
    ASSERT_EQ(result.GetSize(), kCells * kCells);
    for (const CBezierPoint* path : result) {
        ASSERT_EQ(path->GetSize(), 4);
        EXPECT_EQ(path->closed, 1);
    }
}
