// The offset engine against its literal reference copy: the same outlines,
// point for point and in the same order, on random stars, glyph sets (also
// slanted and far apart) and long traced contours, outwards and inwards.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoldOutlineReference.h"
#include "geometry/BoldOutline.h"
#include "geometry/Polyline.h"

namespace {

constexpr double kPi = 3.14159265358979;

using Points = std::vector<CPoint>;
using Shapes = std::vector<Points>;

Points Star(std::mt19937& rng, double cx, double cy, double outer)
{
    std::uniform_int_distribution<int> arms(3, 12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = arms(rng);
    const double inner = outer * (0.2 + 0.7 * unit(rng));
    const double turn = 2.0 * kPi * unit(rng);
    const bool reverse = unit(rng) < 0.5;
    Points pts;
    for (int i = 0; i < 2 * n; ++i) {
        const int k = reverse ? 2 * n - i : i;
        const double t = turn + kPi * k / n;
        const double r = (k % 2 == 0 ? outer : inner) * (0.85 + 0.3 * unit(rng));
        pts.emplace_back(static_cast<int>(std::lround(cx + r * std::cos(t))),
                         static_cast<int>(std::lround(cy + r * std::sin(t))));
    }
    pts.push_back(pts.front());
    return pts;
}

// A closed wavy contour of n vertices; holes run the other way round.
Points Wavy(int n, double cx, double cy, double radius, double ripple, int waves, bool reverse, double phase = 0.0)
{
    Points pts;
    for (int i = 0; i <= n; ++i) {
        const int k = reverse ? n - i : i;
        const double t = 2.0 * kPi * (k % n) / n + phase;
        const double r = radius + ripple * std::sin(waves * t) + 0.3 * ripple * std::sin(7.0 * waves * t + 1.0);
        pts.emplace_back(static_cast<int>(cx + r * std::cos(t)), static_cast<int>(cy + r * std::sin(t)));
    }
    return pts;
}

// Random overlapping stars: moved sides meet and merge in the common pass,
// and points on a coarse grid give exact coincidences now and then.
Shapes RandomStars(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> place(0.0, 60000.0);
    std::uniform_real_distribution<double> size(2000.0, 20000.0);
    Shapes shapes;
    for (int i = 0; i < count; ++i) {
        Points star = Star(rng, place(rng), place(rng), size(rng));
        if (i % 4 == 3) {
            for (CPoint& p : star) p = CPoint(p.x / 500 * 500, p.y / 500 * 500);
        }
        shapes.push_back(star);
    }
    return shapes;
}

// Glyph-like outlines laid as lines of text: rings with a hole, combs, stems
// with a dot, at a random size and spacing, so that neighbours sometimes
// touch when thickened.
Shapes RandomGlyphs(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double scale = 0.5 + unit(rng);
    const double pitch = (16000.0 + 10000.0 * unit(rng)) * scale;
    const int perLine = 5 + static_cast<int>(unit(rng) * 30);
    Shapes shapes;
    for (int g = 0; static_cast<int>(shapes.size()) < count; ++g) {
        const double x = pitch * (g % perLine), y = 40000.0 * scale * (g / perLine);
        const double s = scale * (0.8 + 0.4 * unit(rng));
        auto P = [&](double px, double py) {
            return CPoint(static_cast<int>(x + px * s), static_cast<int>(y + py * s));
        };
        switch (static_cast<int>(unit(rng) * 4)) {
        case 0:
            shapes.push_back(Wavy(24 + static_cast<int>(unit(rng) * 40), x + 12000 * s, y + 16000 * s, 11000 * s,
                                  400 * s, 3, false, unit(rng)));
            if (static_cast<int>(shapes.size()) < count)
                shapes.push_back(Wavy(16 + static_cast<int>(unit(rng) * 30), x + 12000 * s, y + 16000 * s,
                                      (4000 + 3000 * unit(rng)) * s, 300 * s, 2, true, unit(rng)));
            break;
        case 1:
            shapes.push_back({P(2000, 2000), P(20000, 2000), P(20000, 7000), P(8000, 7000), P(8000, 13500),
                              P(17000, 13500), P(17000, 18500), P(8000, 18500), P(8000, 25000), P(20000, 25000),
                              P(20000, 30000), P(2000, 30000), P(2000, 2000)});
            break;
        case 2:
            shapes.push_back({P(9000, 10000), P(15000, 10000), P(15000, 30000), P(9000, 30000), P(9000, 10000)});
            if (static_cast<int>(shapes.size()) < count)
                shapes.push_back(Wavy(20, x + 12000 * s, y + 4500 * s, 3200 * s, 100 * s, 2, false));
            break;
        default: {
            // A "v" whose narrow crotch pinches off inwards.
            shapes.push_back({P(1000, 2000), P(7000, 2000), P(12000, 24000), P(17000, 2000), P(23000, 2000),
                              P(14500, 30000), P(9500, 30000), P(1000, 2000)});
            break;
        }
        }
    }
    return shapes;
}

void ToSet(const Shapes& shapes, CPolyPolyline& set)
{
    for (const Points& pts : shapes) set.Add(new CPolyline(pts.data(), static_cast<int>(pts.size())));
}

struct Result {
    int ok = 0;
    std::vector<Points> outlines;
};

Result Collect(int ok, const CPolyPolyline& out)
{
    Result r;
    r.ok = ok;
    for (int i = 0; i < out.GetSize(); ++i) {
        const CPolyline& pl = *out.GetAt(i);
        r.outlines.emplace_back(pl.GetData(), pl.GetData() + pl.GetSize());
    }
    return r;
}

// Runs both engines over the same source with each distance in turn on one
// engine object (so that repeated calls are compared too).
template <class Engine>
std::vector<Result> Run(const Shapes& shapes, const std::vector<double>& distances)
{
    CPolyPolyline source;
    ToSet(shapes, source);
    Engine engine;
    engine.m_pSource = &source;
    std::vector<Result> results;
    if (!engine.BuildSides()) return results;
    for (double d : distances) {
        CPolyPolyline out;
        const int ok = engine.MakeOutline(d, &out);
        results.push_back(Collect(ok, out));
    }
    return results;
}

// Compares both engines; returns how many outlines the reference gave, so
// that a test can tell it compared something.
std::size_t ExpectSame(const Shapes& shapes, const std::vector<double>& distances, const std::string& what)
{
    std::size_t total = 0;
    const std::vector<Result> fast = Run<CBoldOutline>(shapes, distances);
    const std::vector<Result> ref = Run<bold_reference::CBoldOutline>(shapes, distances);
    EXPECT_EQ(fast.size(), ref.size()) << what;
    if (fast.size() != ref.size()) return total;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        SCOPED_TRACE(what + ", distance " + std::to_string(distances[i]));
        total += ref[i].outlines.size();
        EXPECT_EQ(fast[i].ok, ref[i].ok);
        EXPECT_EQ(fast[i].outlines.size(), ref[i].outlines.size());
        if (fast[i].outlines.size() != ref[i].outlines.size()) return total;
        for (std::size_t k = 0; k < ref[i].outlines.size(); ++k) {
            const Points& a = fast[i].outlines[k];
            const Points& b = ref[i].outlines[k];
            EXPECT_EQ(a, b) << "outline " << k;
            if (a != b) return total;
        }
    }
    return total;
}

}  // namespace

TEST(BoldOutlineReference, RandomStarsGiveTheSameOutlines)
{
    std::mt19937 rng(1201);
    std::uniform_real_distribution<double> dist(50.0, 4000.0);
    std::size_t compared = 0;
    for (int round = 0; round < 60; ++round) {
        const int count = round < 20 ? 1 : 1 + round % 12;
        const Shapes stars = RandomStars(rng, count);
        compared += ExpectSame(stars, {dist(rng), -dist(rng), 0.0, dist(rng)}, "stars round " + std::to_string(round));
    }
    EXPECT_GT(compared, 200u);
}

TEST(BoldOutlineReference, RandomGlyphSetsGiveTheSameOutlines)
{
    std::mt19937 rng(3407);
    std::uniform_real_distribution<double> dist(100.0, 3000.0);
    const int counts[] = {1, 2, 3, 5, 8, 13, 40, 120, 250};
    int round = 0;
    std::size_t compared = 0;
    for (int count : counts) {
        for (int rep = 0; rep < 3; ++rep, ++round) {
            const Shapes glyphs = RandomGlyphs(rng, count);
            compared += ExpectSame(glyphs, {dist(rng), -dist(rng)}, "glyphs round " + std::to_string(round));
        }
    }
    EXPECT_GT(compared, 1000u);
}

TEST(BoldOutlineReference, LongContoursGiveTheSameOutlines)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int sizes[] = {60, 400, 1500, 4000};
    for (int n : sizes) {
        const double radius = 250.0 * n / (2.0 * kPi);
        const Shapes one = {Wavy(n, 0.0, 0.0, radius, 3000.0 * (0.5 + unit(rng)), std::max(1, n / 50), false)};
        const std::size_t compared = ExpectSame(one, {2500.0, -2500.0, 600.0 + 3000.0 * unit(rng), -(600.0 + 3000.0 * unit(rng))},
                   "contour of " + std::to_string(n));
        EXPECT_GE(compared, 3u);
    }
}

// The outlines turned by `degrees` about the origin and moved by (dx, dy).
Shapes Moved(const Shapes& shapes, double degrees, double dx, double dy)
{
    const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
    Shapes out;
    for (const Points& pts : shapes) {
        Points moved;
        for (const CPoint& p : pts)
            moved.emplace_back(static_cast<int>(std::lround(p.x * c - p.y * s + dx)),
                               static_cast<int>(std::lround(p.x * s + p.y * c + dy)));
        out.push_back(moved);
    }
    return out;
}

TEST(BoldOutlineReference, GlyphsSlantedOrFarApartGiveTheSameOutlines)
{
    // The layouts that lump glyphs together in cells of one size: a glyph
    // at the edge of the coordinate range, a slanted line of text, and two
    // lines of text at opposite ends of the range.
    std::mt19937 rng(9001);
    std::uniform_real_distribution<double> dist(100.0, 3000.0), unit(0.0, 1.0);
    const int counts[] = {70, 150};
    std::size_t compared = 0;
    for (int count : counts) {
        for (int rep = 0; rep < 2; ++rep) {
            const std::string round = std::to_string(count) + "/" + std::to_string(rep);
            Shapes far = RandomGlyphs(rng, count);
            for (const Points& g : Moved(RandomGlyphs(rng, 2), 0.0, 2.1e9, 2.1e9 - 1e5 * rep)) far.push_back(g);
            compared += ExpectSame(far, {dist(rng), -dist(rng)}, "far glyph " + round);

            compared += ExpectSame(Moved(RandomGlyphs(rng, count), 10.0 + 70.0 * unit(rng), 0.0, 0.0),
                                   {dist(rng), -dist(rng)}, "slanted glyphs " + round);

            Shapes apart = Moved(RandomGlyphs(rng, count / 2), 0.0, -2.0e9, -2.0e9);
            for (const Points& g : Moved(RandomGlyphs(rng, count / 2), 0.0, 2.0e9, 2.0e9)) apart.push_back(g);
            compared += ExpectSame(apart, {dist(rng), -dist(rng)}, "two texts far apart " + round);
        }
    }
    EXPECT_GT(compared, 1000u);
}

TEST(BoldOutlineReference, GlyphsThickenedBeyondTheirSizeGiveTheSameOutlines)
{
    // The largest bold amount a file can hold thickens each glyph by about
    // twice its height: every blot covers many of its neighbours, and nearly
    // all crossings of the common pass lie deep inside the result.
    std::mt19937 rng(6553);
    std::uniform_real_distribution<double> dist(30000.0, 70000.0);
    const int counts[] = {12, 40, 90};
    std::size_t compared = 0;
    for (int count : counts) {
        for (int rep = 0; rep < 2; ++rep) {
            const std::string round = std::to_string(count) + "/" + std::to_string(rep);
            compared += ExpectSame(RandomGlyphs(rng, count), {dist(rng), dist(rng)}, "thick glyphs " + round);
            compared += ExpectSame(Moved(RandomGlyphs(rng, count), 5.0 + 80.0 * std::uniform_real_distribution<double>(0.0, 1.0)(rng), 0.0, 0.0),
                                   {dist(rng)}, "thick slanted glyphs " + round);
        }
    }
    EXPECT_GT(compared, 12u);
}

TEST(BoldOutlineReference, CoincidentAndTouchingOutlinesGiveTheSameOutlines)
{
    // Repeated outlines, outlines sharing a side and a hole touching its
    // outline: the cases where pieces land on one another.
    const Points square = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, {0, 0}};
    const Points neighbour = {{10000, 0}, {20000, 0}, {20000, 10000}, {10000, 10000}, {10000, 0}};
    const Points hole = {{0, 2000}, {0, 8000}, {5000, 8000}, {5000, 2000}, {0, 2000}};
    const std::vector<double> distances = {500.0, -500.0, 3000.0, -3000.0, 6000.0, -6000.0};
    ExpectSame({square, square}, distances, "repeated square");
    ExpectSame({square, neighbour}, distances, "squares sharing a side");
    ExpectSame({square, hole}, distances, "hole touching its outline");
    ExpectSame({square, neighbour, square, hole}, distances, "all together");

    // Equal squares in rows and columns: the next outline of the result is
    // often one of several starts at the same distance.
    Shapes rows;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            rows.push_back({{x * 20000, y * 20000}, {x * 20000 + 10000, y * 20000}, {x * 20000 + 10000, y * 20000 + 10000},
                            {x * 20000, y * 20000 + 10000}, {x * 20000, y * 20000}});
    EXPECT_GE(ExpectSame(rows, {500.0, -500.0, 2000.0}, "squares in rows and columns"), 3u * 42u);
}
