// Cost of the offset engine on the two kinds of input that load it most:
// traced pictures (one long outline of thousands of sides) and bold text
// (many small glyph outlines with holes, offset together), each beside
// Clipper's offset of the same outlines (mitred corners, limit sqrt 2) as
// the reference.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>

#include "geometry/BoldOutline.h"
#include "geometry/Polyline.h"

namespace {

constexpr double kPi = 3.14159265358979;

// A wavy closed outline like a traced contour: n vertices on a circle whose
// radius ripples, so that inward offsets pinch off and outward ones fill in.
CPolyline* WavyOutline(int n, double radius, double ripple, int waves, double cx, double cy, bool reverse)
{
    auto* pl = new CPolyline;
    for (int i = 0; i <= n; ++i) {
        const int k = reverse ? n - i : i;
        const double t = 2.0 * kPi * (k % n) / n;
        const double r = radius + ripple * std::sin(waves * t) + 0.3 * ripple * std::sin(7.0 * waves * t + 1.0);
        pl->Add(CPoint(static_cast<int>(cx + r * std::cos(t)), static_cast<int>(cy + r * std::sin(t))));
    }
    return pl;
}

CPolyline* Closed(std::initializer_list<CPoint> points)
{
    auto* pl = new CPolyline;
    for (CPoint p : points) pl->Add(p);
    pl->Add(*points.begin());
    return pl;
}

// Glyph-like outlines in font units (a cell about 32000 high), set as lines
// of text of 40 characters: rings with a hole ("o"), combs with narrow gaps
// ("E") and stems with a dot ("i"), until `count` outlines are made.
void MakeGlyphs(CPolyPolyline& set, int count)
{
    for (int g = 0; set.GetSize() < count; ++g) {
        const int x = 24000 * (g % 40);
        const int y = 40000 * (g / 40);
        switch (g % 3) {
        case 0:
            set.Add(WavyOutline(48, 11000.0, 400.0, 3, x + 12000.0, y + 16000.0, false));
            if (set.GetSize() < count) set.Add(WavyOutline(32, 6000.0, 300.0, 2, x + 12000.0, y + 16000.0, true));
            break;
        case 1: {
            const int l = x + 2000;
            set.Add(Closed({CPoint(l, y + 2000), CPoint(l + 18000, y + 2000), CPoint(l + 18000, y + 7000),
                            CPoint(l + 6000, y + 7000), CPoint(l + 6000, y + 13500), CPoint(l + 15000, y + 13500),
                            CPoint(l + 15000, y + 18500), CPoint(l + 6000, y + 18500), CPoint(l + 6000, y + 25000),
                            CPoint(l + 18000, y + 25000), CPoint(l + 18000, y + 30000), CPoint(l, y + 30000)}));
            break;
        }
        default:
            set.Add(Closed({CPoint(x + 9000, y + 10000), CPoint(x + 15000, y + 10000), CPoint(x + 15000, y + 30000),
                            CPoint(x + 9000, y + 30000)}));
            if (set.GetSize() < count)
                set.Add(WavyOutline(24, 3200.0, 100.0, 2, x + 12000.0, y + 4500.0, false));
            break;
        }
    }
}

// The glyphs of MakeGlyphs and one more far away, at the edge of the
// coordinate range, as a damaged or odd document can place a character: the
// indexes of the engine must not lump the other glyphs together because of it.
void MakeGlyphsAndFarGlyph(CPolyPolyline& set, int count)
{
    MakeGlyphs(set, count - 1);
    set.Add(WavyOutline(48, 11000.0, 400.0, 3, 2.1e9, 2.1e9, false));
}

// The glyphs of MakeGlyphs set along one slanted line, like a rotated line
// of text: every row and every column of the text's box holds a few glyphs.
void MakeSlantedGlyphs(CPolyPolyline& set, int count)
{
    CPolyPolyline straight;
    MakeGlyphs(straight, count);
    for (int i = 0; i < straight.GetSize(); ++i) {
        const CPolyline& pl = *straight.GetAt(i);
        auto* moved = new CPolyline;
        for (int k = 0; k < pl.GetSize(); ++k) {
            // Each line of 40 glyphs continues where the one before ended.
            const int line = pl[0].y / 40000;
            const int x = pl[k].x + line * 40 * 24000, y = pl[k].y - line * 40000;
            moved->Add(CPoint(x * 3 / 5 - y * 4 / 5, x * 4 / 5 + y * 3 / 5));
        }
        set.Add(moved);
    }
}

// A traced contour of n sides: about 250 units between vertices, so that no
// vertex merges away, and a ripple every 50 vertices, so that the outline
// looks the same at every size.
void MakeLongOutline(CPolyPolyline& set, int n)
{
    set.Add(WavyOutline(n, 250.0 * n / (2.0 * kPi), 3000.0, n / 50, 0.0, 0.0, false));
}

void RunEngine(benchmark::State& state, const CPolyPolyline& source, double distance)
{
    std::size_t results = 0;
    for (auto _ : state) {
        CBoldOutline engine;
        engine.m_pSource = &source;
        engine.BuildSides();
        CPolyPolyline out;
        engine.MakeOutline(distance, &out);
        results = static_cast<std::size_t>(out.GetSize());
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["outlines"] = static_cast<double>(results);
    state.counters["sources"] = static_cast<double>(source.GetSize());
}

// Clipper's offset from the same integer outlines to integer outlines.
void RunClipper(benchmark::State& state, const CPolyPolyline& source, double distance)
{
    std::size_t results = 0;
    for (auto _ : state) {
        ClipperLib::Paths paths(static_cast<std::size_t>(source.GetSize()));
        for (int i = 0; i < source.GetSize(); ++i) {
            const CPolyline& pl = *source.GetAt(i);
            ClipperLib::Path& path = paths[static_cast<std::size_t>(i)];
            path.reserve(static_cast<std::size_t>(pl.GetSize()));
            for (int k = 0; k < pl.GetSize(); ++k) path.emplace_back(pl[k].x, pl[k].y);
        }
        ClipperLib::ClipperOffset offset(std::sqrt(2.0));
        offset.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, distance);
        results = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["outlines"] = static_cast<double>(results);
    state.counters["sources"] = static_cast<double>(source.GetSize());
}

template <void (*Make)(CPolyPolyline&, int), void (*Run)(benchmark::State&, const CPolyPolyline&, double)>
void BM_Offset(benchmark::State& state, double distance)
{
    CPolyPolyline source;
    const int n = static_cast<int>(state.range(0));
    Make(source, n);
    Run(state, source, distance);
    state.SetComplexityN(n);
}

constexpr auto EngineLong = BM_Offset<MakeLongOutline, RunEngine>;
constexpr auto ClipperLong = BM_Offset<MakeLongOutline, RunClipper>;
constexpr auto EngineGlyphs = BM_Offset<MakeGlyphs, RunEngine>;
constexpr auto ClipperGlyphs = BM_Offset<MakeGlyphs, RunClipper>;
constexpr auto EngineFarGlyph = BM_Offset<MakeGlyphsAndFarGlyph, RunEngine>;
constexpr auto EngineSlantedGlyphs = BM_Offset<MakeSlantedGlyphs, RunEngine>;

// Sets of 200 to 6400 glyph outlines; the complexity fit shows whether the
// cost stays linear in the number of outlines.
void GlyphCounts(benchmark::internal::Benchmark* b)
{
    for (int n : {200, 400, 800, 1600, 6400}) b->Arg(n);
    b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

}  // namespace

// Single long outlines of 1000, 8000 and 64 000 sides.
BENCHMARK_CAPTURE(EngineLong, outwards, 2500.0)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClipperLong, outwards, 2500.0)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineLong, inwards, -2500.0)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClipperLong, inwards, -2500.0)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);

// Glyph sets, with Clipper's offset of the smallest and a large one beside.
BENCHMARK_CAPTURE(EngineGlyphs, outwards, 800.0)->Apply(GlyphCounts);
BENCHMARK_CAPTURE(ClipperGlyphs, outwards, 800.0)->Arg(200)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EngineGlyphs, inwards, -800.0)->Apply(GlyphCounts);
BENCHMARK_CAPTURE(ClipperGlyphs, inwards, -800.0)->Arg(200)->Arg(1600)->Unit(benchmark::kMillisecond);

// Glyph sets with one glyph at the edge of the coordinate range, and glyphs
// along a slanted line: the cost should stay linear in the number of
// outlines here too.
BENCHMARK_CAPTURE(EngineFarGlyph, outwards, 800.0)->Apply(GlyphCounts);
BENCHMARK_CAPTURE(EngineFarGlyph, inwards, -800.0)->Apply(GlyphCounts);
BENCHMARK_CAPTURE(EngineSlantedGlyphs, outwards, 800.0)->Apply(GlyphCounts);
