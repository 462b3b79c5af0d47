// Cost of the offset engine on the two kinds of input that load it most:
// traced pictures (one long outline of thousands of sides) and bold text
// (many small glyph outlines with holes, offset together).
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/BoldOutline.h"
#include "geometry/Polyline.h"

namespace {

// A wavy closed outline like a traced contour: n vertices on a circle whose
// radius ripples, so that inward offsets pinch off and outward ones fill in.
CPolyline* WavyOutline(int n, double radius, double ripple, int waves, double cx, double cy, bool reverse)
{
    auto* pl = new CPolyline;
    for (int i = 0; i <= n; ++i) {
        const int k = reverse ? n - i : i;
        const double t = 2.0 * 3.14159265358979 * (k % n) / n;
        const double r = radius + ripple * std::sin(waves * t) + 0.3 * ripple * std::sin(7.0 * waves * t + 1.0);
        pl->Add(CPoint(static_cast<int>(cx + r * std::cos(t)), static_cast<int>(cy + r * std::sin(t))));
    }
    return pl;
}

void AddRect(CPolyPolyline& set, int l, int t, int r, int b)
{
    auto* pl = new CPolyline;
    for (CPoint p : {CPoint(l, t), CPoint(r, t), CPoint(r, b), CPoint(l, b), CPoint(l, t)}) pl->Add(p);
    set.Add(pl);
}

// A line of glyph-like outlines in font units (a cell about 32000 high):
// rings with a hole, and comb shapes with narrow gaps.
void MakeGlyphs(CPolyPolyline& set, int count)
{
    for (int g = 0; g < count; ++g) {
        const double x = 24000.0 * g;
        if (g % 2 == 0) {
            set.Add(WavyOutline(48, 11000.0, 400.0, 3, x + 12000.0, 16000.0, false));
            set.Add(WavyOutline(32, 6000.0, 300.0, 2, x + 12000.0, 16000.0, true));
        } else {
            // An "E": a spine and three arms with gaps between them.
            auto* pl = new CPolyline;
            const int l = static_cast<int>(x) + 2000;
            for (CPoint p : {CPoint(l, 2000), CPoint(l + 18000, 2000), CPoint(l + 18000, 7000), CPoint(l + 6000, 7000),
                             CPoint(l + 6000, 13500), CPoint(l + 15000, 13500), CPoint(l + 15000, 18500),
                             CPoint(l + 6000, 18500), CPoint(l + 6000, 25000), CPoint(l + 18000, 25000),
                             CPoint(l + 18000, 30000), CPoint(l, 30000), CPoint(l, 2000)})
                pl->Add(p);
            set.Add(pl);
        }
    }
    AddRect(set, -4000, 34000, 24000 * count, 36000);  // an underline touching nothing
}

void RunEngine(benchmark::State& state, const CPolyPolyline& source, double distance)
{
    std::size_t results = 0;
    for (auto _ : state) {
        CBoldOutline engine;
        engine.m_pSource = const_cast<CPolyPolyline*>(&source);
        engine.BuildSides();
        CPolyPolyline out;
        engine.MakeOutline(distance, &out);
        results = static_cast<std::size_t>(out.GetSize());
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["outlines"] = static_cast<double>(results);
}

void BM_LongOutline(benchmark::State& state, double distance)
{
    CPolyPolyline source;
    const int n = static_cast<int>(state.range(0));
    // About 250 units between vertices, so that no vertex merges away, and a
    // ripple every 50 vertices, so that the outline looks the same at every size.
    source.Add(WavyOutline(n, 250.0 * n / (2.0 * 3.14159265358979), 3000.0, n / 50, 0.0, 0.0, false));
    RunEngine(state, source, distance);
    state.SetComplexityN(n);
}

void BM_Glyphs(benchmark::State& state, double distance)
{
    CPolyPolyline source;
    MakeGlyphs(source, static_cast<int>(state.range(0)));
    RunEngine(state, source, distance);
}

}  // namespace

BENCHMARK_CAPTURE(BM_LongOutline, outwards, 2500.0)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongOutline, inwards, -2500.0)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, outwards, 800.0)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, inwards, -800.0)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
