#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "geometry/HatchLineGenerator.h"

namespace {

using Segment = std::pair<CPoint, CPoint>;

CPolyline* MakePolyline(std::vector<CPoint> pts)
{
    return new CPolyline(pts.data(), static_cast<int>(pts.size()));
}

// Rectangle l,t - r,b clockwise (y down) or counter-clockwise.
CPolyline* Rectangle(int l, int t, int r, int b, bool clockwise, bool closeWithDuplicate = false)
{
    std::vector<CPoint> pts = clockwise ? std::vector<CPoint>{{l, t}, {r, t}, {r, b}, {l, b}}
                                        : std::vector<CPoint>{{l, t}, {l, b}, {r, b}, {r, t}};
    if (closeWithDuplicate) pts.push_back(pts.front());
    return MakePolyline(pts);
}

std::vector<Segment> Segments(const CPolyPolyline& out)
{
    std::vector<Segment> s;
    for (const CPolyline* p : out) {
        EXPECT_EQ(p->GetSize(), 2);
        s.emplace_back((*p)[0], (*p)[1]);
    }
    return s;
}

std::vector<Segment> Hatch(CPolyPolyline& shape, int angle, int spacing, bool zigzag, bool reverse)
{
    CHatchLineGenerator gen;
    gen.angle = angle;
    gen.spacing = spacing;
    gen.zigzag = zigzag ? 1 : 0;
    gen.reverse = reverse ? 1 : 0;
    EXPECT_TRUE(gen.SetShape(shape));
    CPolyPolyline out;
    EXPECT_TRUE(gen.Generate(&out));
    return Segments(out);
}

Segment Seg(int x1, int y1, int x2, int y2) { return {CPoint(x1, y1), CPoint(x2, y2)}; }

}  // namespace

TEST(HatchSide, LineEquationNormalisation)
{
    CHatchShapeSide s;
    s.x1 = 0; s.y1 = 0; s.x2 = 10; s.y2 = 0;  // horizontal: a = 0, b = -10 -> b = 1
    s.CalcLineEquation();
    EXPECT_DOUBLE_EQ(s.a, 0);
    EXPECT_DOUBLE_EQ(s.b, 1);
    EXPECT_DOUBLE_EQ(s.c, 0);
    s.x1 = 5; s.y1 = 0; s.x2 = 5; s.y2 = 10;  // vertical x = 5: a = 10 -> 1, c = -5
    s.CalcLineEquation();
    EXPECT_DOUBLE_EQ(s.a, 1);
    EXPECT_DOUBLE_EQ(s.b, 0);
    EXPECT_DOUBLE_EQ(s.c, -5);
    s.x1 = 0; s.y1 = 0; s.x2 = 2; s.y2 = 8;  // a = 8, b = -2: divide by b
    s.CalcLineEquation();
    EXPECT_DOUBLE_EQ(s.a, -4);
    EXPECT_DOUBLE_EQ(s.b, 1);
    EXPECT_DOUBLE_EQ(s.c, 0);
    s.x1 = 1; s.y1 = 1; s.x2 = 9; s.y2 = 3;  // a = 2, b = -8: divide by a
    s.CalcLineEquation();
    EXPECT_DOUBLE_EQ(s.a, 1);
    EXPECT_DOUBLE_EQ(s.b, -4);
    EXPECT_DOUBLE_EQ(s.c, 3);  // c = (9*1 - 3*1) / 2
    s.x1 = 3; s.y1 = 3; s.x2 = 3; s.y2 = 3;  // a point: kept as computed
    s.CalcLineEquation();
    EXPECT_DOUBLE_EQ(s.a, 0);
    EXPECT_DOUBLE_EQ(s.b, 0);
    EXPECT_DOUBLE_EQ(s.c, 0);
}

TEST(HatchSide, BoundBoxWidening)
{
    CHatchShapeSide s;
    s.x1 = 10; s.y1 = 5; s.x2 = 2; s.y2 = 5;
    s.CalcBoundBox();
    EXPECT_DOUBLE_EQ(s.minx, 2);
    EXPECT_DOUBLE_EQ(s.maxx, 10);
    EXPECT_DOUBLE_EQ(s.miny, 4.99);
    EXPECT_DOUBLE_EQ(s.maxy, 5.01);
}

TEST(HatchOutline, SidesFromPolylines)
{
    CHatchShapeOutline one;
    EXPECT_TRUE(one.AddSides(*std::unique_ptr<CPolyline>(MakePolyline({{1, 1}}))));
    EXPECT_EQ(one.GetSize(), 0);  // a one-point polyline: its last point repeats its first
    CHatchShapeOutline empty;
    EXPECT_TRUE(empty.AddSides(CPolyline()));
    EXPECT_EQ(empty.GetSize(), 0);
    CHatchShapeOutline two;
    EXPECT_TRUE(two.AddSides(*std::unique_ptr<CPolyline>(MakePolyline({{0, 0}, {10, 0}}))));
    ASSERT_EQ(two.GetSize(), 2);
    EXPECT_DOUBLE_EQ(two[1]->x1, 10);
    EXPECT_DOUBLE_EQ(two[1]->x2, 0);
    CHatchShapeOutline open, closed;
    EXPECT_TRUE(open.AddSides(*std::unique_ptr<CPolyline>(Rectangle(0, 0, 100, 50, true))));
    EXPECT_TRUE(closed.AddSides(*std::unique_ptr<CPolyline>(Rectangle(0, 0, 100, 50, true, true))));
    ASSERT_EQ(open.GetSize(), 4);
    ASSERT_EQ(closed.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(open[i]->x1, closed[i]->x1);
        EXPECT_DOUBLE_EQ(open[i]->y1, closed[i]->y1);
        EXPECT_DOUBLE_EQ(open[i]->x2, closed[i]->x2);
        EXPECT_DOUBLE_EQ(open[i]->y2, closed[i]->y2);
    }
    closed.CalcBoundBox();
    EXPECT_DOUBLE_EQ(closed.minx, 0);
    EXPECT_DOUBLE_EQ(closed.maxx, 100);
    EXPECT_DOUBLE_EQ(closed.miny, 0);
    EXPECT_DOUBLE_EQ(closed.maxy, 50);
}

TEST(HatchLines, RectangleAtZeroDegrees)
{
    for (bool clockwise : {true, false}) {
        CPolyPolyline shape;
        shape.Add(Rectangle(0, 0, 1000, 500, clockwise));
        // Line 0 lies on the top edge and both top corners count; y = 500 is
        // beyond.
        std::vector<Segment> expected;
        for (int y = 0; y < 500; y += 100) expected.push_back(Seg(0, y, 1000, y));
        EXPECT_EQ(Hatch(shape, 0, 100, false, false), expected) << clockwise;
        // Zigzag: odd lines run backwards.
        std::vector<Segment> zig;
        for (int i = 0, y = 0; y < 500; y += 100, ++i) zig.push_back(i % 2 ? Seg(1000, y, 0, y) : Seg(0, y, 1000, y));
        EXPECT_EQ(Hatch(shape, 0, 100, true, false), zig) << clockwise;
        // Reverse: line 0 on the bottom edge, where neither corner counts
        // (their sides go up); y = 0 is beyond.
        std::vector<Segment> rev;
        for (int y = 400; y > 0; y -= 100) rev.push_back(Seg(0, y, 1000, y));
        EXPECT_EQ(Hatch(shape, 0, 100, false, true), rev) << clockwise;
        std::vector<Segment> revZig;
        for (int i = 1, y = 400; y > 0; y -= 100, ++i) revZig.push_back(i % 2 ? Seg(1000, y, 0, y) : Seg(0, y, 1000, y));
        EXPECT_EQ(Hatch(shape, 0, 100, true, true), revZig) << clockwise;
        // 180 degrees folds to 0.
        EXPECT_EQ(Hatch(shape, 180, 100, false, false), expected) << clockwise;
    }
}

TEST(HatchLines, RectangleAtNinetyDegrees)
{
    for (bool clockwise : {true, false}) {
        CPolyPolyline shape;
        shape.Add(Rectangle(0, 0, 1000, 500, clockwise));
        // Vertical lines from x = minx: on the left edge neither corner
        // counts (their sides go right); x = 1000 is beyond.
        std::vector<Segment> expected;
        for (int x = 200; x < 1000; x += 200) expected.push_back(Seg(x, 0, x, 500));
        EXPECT_EQ(Hatch(shape, 90, 200, false, false), expected) << clockwise;
        EXPECT_EQ(Hatch(shape, -90, 200, false, false), expected) << clockwise;
        EXPECT_EQ(Hatch(shape, 450, 200, false, false), expected) << clockwise;
        // Reverse: from x = maxx, where both corners count; x = 0 is beyond.
        std::vector<Segment> rev;
        for (int x = 1000; x > 0; x -= 200) rev.push_back(Seg(x, 0, x, 500));
        EXPECT_EQ(Hatch(shape, 90, 200, false, true), rev) << clockwise;
        std::vector<Segment> revZig;
        for (int i = 0, x = 1000; x > 0; x -= 200, ++i) revZig.push_back(i % 2 ? Seg(x, 500, x, 0) : Seg(x, 0, x, 500));
        EXPECT_EQ(Hatch(shape, 90, 200, true, true), revZig) << clockwise;
    }
}

TEST(HatchLines, AngleFoldingIsStored)
{
    struct Case {
        int in, folded;
    } cases[] = {{0, 0}, {90, -90}, {-90, 90}, {450, -90}, {-450, 90}, {30, -30}, {-91, -89}, {91, 89},
                 {270, -90}, {-270, 90}, {181, -1}, {179, 1}, {360, 0}};
    for (const Case& c : cases) {
        CHatchLineGenerator gen;
        gen.angle = c.in;
        CPolyPolyline out;
        EXPECT_TRUE(gen.Generate(&out));
        EXPECT_EQ(gen.angle, c.folded) << c.in;
    }
}

TEST(HatchLines, RingWithHole)
{
    for (bool clockwise : {true, false}) {
        CPolyPolyline shape;
        shape.Add(Rectangle(0, 0, 1000, 1000, clockwise));
        shape.Add(Rectangle(300, 300, 700, 700, !clockwise));
        // Spacing 250: y = 0 top edge, 250 full, 500 through the hole, 750 full.
        std::vector<Segment> expected = {Seg(0, 0, 1000, 0), Seg(0, 250, 1000, 250), Seg(0, 500, 300, 500),
                                         Seg(700, 500, 1000, 500), Seg(0, 750, 1000, 750)};
        EXPECT_EQ(Hatch(shape, 0, 250, false, false), expected) << clockwise;
        // Spacing 100: y = 300 runs along the hole's top edge, whose corners
        // count (their sides go down): the hole is skipped. y = 700 runs
        // along its bottom edge, whose corners do not count: one segment.
        std::vector<Segment> s100;
        for (int y = 0; y < 1000; y += 100) {
            if (y >= 300 && y < 700) {
                s100.push_back(Seg(0, y, 300, y));
                s100.push_back(Seg(700, y, 1000, y));
            } else {
                s100.push_back(Seg(0, y, 1000, y));
            }
        }
        EXPECT_EQ(Hatch(shape, 0, 100, false, false), s100) << clockwise;
        // Zigzag on the hole lines: order and direction reversed.
        std::vector<Segment> z = Hatch(shape, 0, 250, true, false);
        std::vector<Segment> zExpected = {Seg(0, 0, 1000, 0), Seg(1000, 250, 0, 250), Seg(0, 500, 300, 500),
                                          Seg(700, 500, 1000, 500), Seg(1000, 750, 0, 750)};
        EXPECT_EQ(z, zExpected);
        // Vertical through the hole: x = 0 makes nothing, x = 500 is line 1,
        // an odd line, so its crossings run from the far end.
        std::vector<Segment> v = Hatch(shape, 90, 500, true, false);
        std::vector<Segment> vExpected = {Seg(500, 1000, 500, 700), Seg(500, 300, 500, 0)};
        EXPECT_EQ(v, vExpected);
    }
}

TEST(HatchLines, DiagonalSegmentsFollowTheAngle)
{
    CPolyPolyline shape;
    shape.Add(Rectangle(0, 0, 1000, 1000, true));
    for (int angle : {30, 45, 60, -30, -60, 135}) {
        for (bool reverse : {false, true}) {
            std::vector<Segment> segs = Hatch(shape, angle, 100, false, reverse);
            ASSERT_FALSE(segs.empty()) << angle;
            for (const Segment& s : segs) {
                // Each end lies on the boundary; the direction follows the folded angle.
                for (const CPoint& p : {s.first, s.second}) {
                    bool onEdge = std::abs(p.x) <= 1 || std::abs(p.x - 1000) <= 1 || std::abs(p.y) <= 1 ||
                                  std::abs(p.y - 1000) <= 1;
                    EXPECT_TRUE(onEdge) << angle << " " << p.x << "," << p.y;
                }
                double dx = s.second.x - s.first.x;
                double dy = s.second.y - s.first.y;
                double len = std::sqrt(dx * dx + dy * dy);
                int a = -angle;
                if (a < -90) a += 180;
                // The hatch direction is (cos, sin) of A up to sign, with y down.
                double cross = dx * std::sin(a * 0.017453292519444445) - dy * std::cos(a * 0.017453292519444445);
                EXPECT_LT(std::abs(cross) / len, 0.01) << angle;
            }
        }
    }
}

TEST(HatchLines, DegenerateInputs)
{
    CHatchLineGenerator gen;
    EXPECT_FALSE(gen.Generate(nullptr));
    // A two-point polyline: every crossing comes twice at one point.
    CPolyPolyline line;
    line.Add(MakePolyline({{0, 0}, {1000, 1000}}));
    EXPECT_TRUE(Hatch(line, 0, 100, false, false).empty());
    // A spacing of 0 or less makes nothing and returns at once.
    CPolyPolyline shape;
    shape.Add(Rectangle(0, 0, 1000, 500, true));
    CHatchLineGenerator zero;
    zero.spacing = 0;
    ASSERT_TRUE(zero.SetShape(shape));
    CPolyPolyline out;
    out.Add(MakePolyline({{1, 1}, {2, 2}}));
    EXPECT_TRUE(zero.Generate(&out));
    EXPECT_EQ(out.GetSize(), 0);
    zero.spacing = -5;
    EXPECT_TRUE(zero.Generate(&out));
    EXPECT_EQ(out.GetSize(), 0);
    // A flat box with horizontal lines: the first line is already beyond.
    CPolyPolyline flat;
    flat.Add(MakePolyline({{0, 0}, {1000, 0}}));
    EXPECT_TRUE(Hatch(flat, 0, 0, false, false).empty());
    // An empty shape.
    CPolyPolyline none;
    EXPECT_TRUE(Hatch(none, 0, 100, false, false).empty());
    // A sliver thinner than a unit: the crossings round to one point.
    CPolyPolyline sliver;
    sliver.Add(MakePolyline({{0, 0}, {0, 1000}, {1, 1000}, {0, 0}}));
    for (const Segment& s : Hatch(sliver, 0, 100, false, false)) EXPECT_NE(s.first, s.second);
}

TEST(HatchLines, ResetAndSecondRun)
{
    CPolyPolyline shape;
    shape.Add(Rectangle(0, 0, 1000, 500, true));
    CHatchLineGenerator gen;
    gen.angle = 90;
    gen.spacing = 200;
    ASSERT_TRUE(gen.SetShape(shape));
    CPolyPolyline out;
    ASSERT_TRUE(gen.Generate(&out));
    EXPECT_EQ(out.GetSize(), 4);
    EXPECT_EQ(gen.angle, -90);
    // Generating again without setting the angle mirrors it: -90 -> 90,
    // which gives the same vertical lines.
    ASSERT_TRUE(gen.Generate(&out));
    EXPECT_EQ(out.GetSize(), 4);
    EXPECT_EQ(gen.angle, 90);
    gen.Reset();
    EXPECT_EQ(gen.angle, 0);
    EXPECT_EQ(gen.spacing, 100);
    EXPECT_EQ(gen.shape.GetSize(), 0);
    EXPECT_EQ(gen.output, nullptr);
    EXPECT_DOUBLE_EQ(gen.stepX, 1000.0);
    ASSERT_TRUE(gen.Generate(&out));
    EXPECT_EQ(out.GetSize(), 0);
}

// ---------------------------------------------------------------------------
// A literal reference of the generator's walk: every outline and every side
// of the shape tested against every line, each crossing inserted by distance
// from the line's start worked out afresh, the sides made one by one. The
// line placement and the side and crossing primitives are the generator's
// own; what the generator does faster is the choice of sides and the
// insertion.

namespace {

bool RefGreater(double a, double b) { return a - b - 0.00001 > 0.00001; }

bool RefBoxesOverlap(double aminx, double aminy, double amaxx, double amaxy, double bminx, double bminy, double bmaxx,
                     double bmaxy)
{
    return RefGreater(bmaxx, aminx) && RefGreater(amaxx, bminx) && RefGreater(bmaxy, aminy) && RefGreater(amaxy, bminy);
}

std::vector<Segment> ReferenceHatch(const CPolyPolyline& polylines, int angle, int spacing, bool zigzag, bool reverse)
{
    // Outlines made side by side, each side on its own.
    struct Outline {
        std::vector<std::unique_ptr<CHatchShapeSide>> sides;
        double minx = 1e30, miny = 1e30, maxx = -1e30, maxy = -1e30;
    };
    auto take = [](double v, double& lo, double& hi) {
        if (RefGreater(lo, v)) lo = v;
        if (RefGreater(v, hi)) hi = v;
    };
    std::vector<Outline> outlines;
    for (const CPolyline* poly : polylines) {
        Outline o;
        const int n = poly->GetSize();
        const int m = n > 0 && (*poly)[0] == (*poly)[n - 1] ? n - 1 : n;
        for (int i = 0; i < m; ++i) {
            auto side = std::make_unique<CHatchShapeSide>();
            side->x1 = (*poly)[i].x;
            side->y1 = (*poly)[i].y;
            side->x2 = (*poly)[i + 1 == m ? 0 : i + 1].x;
            side->y2 = (*poly)[i + 1 == m ? 0 : i + 1].y;
            side->CalcLineEquation();
            side->CalcBoundBox();
            take(side->x1, o.minx, o.maxx);
            take(side->y1, o.miny, o.maxy);
            o.sides.push_back(std::move(side));
        }
        outlines.push_back(std::move(o));
    }
    // The generator places the lines (its shape box and first line come from
    // the same sides).
    CHatchLineGenerator gen;
    gen.angle = angle;
    gen.spacing = spacing;
    gen.zigzag = zigzag ? 1 : 0;
    gen.reverse = reverse ? 1 : 0;
    EXPECT_TRUE(gen.SetShape(polylines));
    gen.CalcShapeBounds();
    gen.SetupFirstLine();
    std::vector<Segment> out;
    if (spacing <= 0) return out;
    for (int i = 0;; ++i) {
        if (gen.PlaceLine(i)) break;
        const CHatchScanLine& l = gen.currentLine;
        std::vector<CHatchPoint> pts;
        for (const Outline& o : outlines) {
            if (!RefBoxesOverlap(o.minx, o.miny, o.maxx, o.maxy, l.minx, l.miny, l.maxx, l.maxy)) continue;
            for (const auto& side : o.sides) {
                CHatchPoint p;
                if (!l.Intersect(*side, p)) continue;
                auto dist = [&l](const CHatchPoint& q) { return std::sqrt((q.x - l.x1) * (q.x - l.x1) + (q.y - l.y1) * (q.y - l.y1)); };
                auto it = pts.begin();
                while (it != pts.end() && !RefGreater(dist(*it), dist(p))) ++it;
                pts.insert(it, p);
            }
        }
        if (zigzag && i % 2 == 1) std::reverse(pts.begin(), pts.end());
        auto round = [](double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); };
        for (std::size_t k = 0; k + 1 < pts.size(); k += 2) {
            CPoint a(round(pts[k].x), round(pts[k].y));
            CPoint b(round(pts[k + 1].x), round(pts[k + 1].y));
            if (a != b) out.emplace_back(a, b);
        }
    }
    return out;
}

// A closed outline around (cx, cy): n vertices at random radii between
// rmin and rmax, in turn (clockwise or not), some of them repeated.
std::vector<CPoint> RandomRing(std::mt19937& gen, int cx, int cy, int rmin, int rmax, int n, bool clockwise)
{
    std::uniform_int_distribution<int> radius(rmin, rmax);
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double t = (clockwise ? 1 : -1) * 2.0 * 3.141592653589793 * i / n;
        const int r = radius(gen);
        pts.emplace_back(cx + static_cast<int>(r * std::cos(t)), cy + static_cast<int>(r * std::sin(t)));
        if (gen() % 17 == 0) pts.push_back(pts.back());
    }
    if (gen() % 2 == 0) pts.push_back(pts.front());
    return pts;
}

}  // namespace

TEST(HatchLines, MatchesTheLiteralReferenceOnRandomShapes)
{
    std::mt19937 gen(4242);
    const int sizes[] = {3, 5, 8, 16, 40, 100, 300, 1000, 2000};
    for (int round = 0; round < 54; ++round) {
        const int n = sizes[round % 9];
        CPolyPolyline shape;
        // An outer ring, holes inside it, and now and then a shape that
        // crosses it or lies apart.
        const int r = 20000 + static_cast<int>(gen() % 400000);
        shape.Add(MakePolyline(RandomRing(gen, 0, 0, r / 2, r, n, gen() % 2 == 0)));
        const int holes = static_cast<int>(gen() % 6);
        for (int h = 0; h < holes; ++h) {
            const int hr = r / 10;
            const int cx = static_cast<int>(gen() % (r / 2)) - r / 4;
            const int cy = static_cast<int>(gen() % (r / 2)) - r / 4;
            shape.Add(MakePolyline(RandomRing(gen, cx, cy, hr / 3, hr, 3 + static_cast<int>(gen() % 60), gen() % 2 == 0)));
        }
        if (round % 7 == 0) shape.Add(Rectangle(r / 2, -r / 3, r + 5000, r / 3, round % 2 == 0));
        if (round % 11 == 0) shape.Add(MakePolyline({{2 * r, 2 * r}}));
        // Angles through the folding, the axis angles and 45 degrees among
        // them; spacings from a few lines to many.
        const int angles[] = {0, 90, -90, 45, -45, 30, 180, 450};
        const int angle = round % 3 == 0 ? angles[gen() % 8] : static_cast<int>(gen() % 1441) - 720;
        const int spacing = 1 + static_cast<int>(gen() % static_cast<unsigned>(r / (round % 5 == 0 ? 4 : 40)));
        const bool zigzag = gen() % 2 == 0;
        const bool reverse = gen() % 3 == 0;
        const std::vector<Segment> expected = ReferenceHatch(shape, angle, spacing, zigzag, reverse);
        EXPECT_EQ(Hatch(shape, angle, spacing, zigzag, reverse), expected)
            << "round " << round << " n " << n << " angle " << angle << " spacing " << spacing;
    }
}

TEST(HatchLines, MatchesTheLiteralReferenceOnGridShapes)
{
    // Integer rectangles, diamonds and stairs whose vertices fall on the
    // lines: the vertex rule decides every crossing there.
    std::vector<std::vector<CPoint>> outlines = {
        {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
        {{500, 0}, {1000, 500}, {500, 1000}, {0, 500}},
        {{0, 0}, {400, 0}, {400, 200}, {800, 200}, {800, 600}, {200, 600}, {200, 400}, {0, 400}},
        {{300, 300}, {700, 300}, {700, 700}, {300, 700}},
        {{0, 0}, {1000, 0}, {0, 0}, {0, 1000}},  // folded back on itself
        // At 29 degrees and a spacing of 1 a side ends a hair's breadth
        // before a line and still counts for it.
        {{3, 7}, {10, 3}, {10, 0}, {11, 2}, {5, 9}, {11, 1}},
    };
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        CPolyPolyline shape;
        shape.Add(MakePolyline(outlines[k]));
        if (k == 0) shape.Add(MakePolyline(outlines[3]));
        for (int angle : {0, 90, -90, 45, -45, 135, 30, 29, 60}) {
            for (int spacing : {1, 50, 100, 200, 333}) {
                for (int flags = 0; flags < 4; ++flags) {
                    const bool zigzag = (flags & 1) != 0, reverse = (flags & 2) != 0;
                    EXPECT_EQ(Hatch(shape, angle, spacing, zigzag, reverse),
                              ReferenceHatch(shape, angle, spacing, zigzag, reverse))
                        << "outline " << k << " angle " << angle << " spacing " << spacing << " flags " << flags;
                }
            }
        }
    }
}

TEST(HatchOutline, SidesAddedFromOutsideAreDeletedToo)
{
    // The outline makes its own sides in one block, yet owns any side handed
    // to it one by one as well (ASan reports a leak or a double delete).
    CHatchShapeOutline outline;
    std::unique_ptr<CPolyline> square(MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    ASSERT_TRUE(outline.AddSides(*square));
    outline.Add(new CHatchShapeSide);
    ASSERT_TRUE(outline.AddSides(*square));
    EXPECT_EQ(outline.GetSize(), 9);
    outline.RemoveAll();
    EXPECT_EQ(outline.GetSize(), 0);
    ASSERT_TRUE(outline.AddSides(*square));
    EXPECT_EQ(outline.GetSize(), 4);
}
