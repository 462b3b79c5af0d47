// Times the hatch-line generator on a large shape: a ring of
// many vertices with many holes, hatched at several angles.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/HatchLineGenerator.h"

namespace {

CPolyline* Circle(int cx, int cy, int r, int points, bool wobble)
{
    std::vector<CPoint> pts;
    for (int i = 0; i < points; ++i) {
        double t = 2.0 * 3.14159265358979 * i / points;
        double rr = wobble ? r * (1.0 + 0.05 * std::sin(37.0 * t)) : r;
        pts.emplace_back(static_cast<int>(cx + rr * std::cos(t)), static_cast<int>(cy + rr * std::sin(t)));
    }
    pts.push_back(pts.front());
    return new CPolyline(pts.data(), static_cast<int>(pts.size()));
}

// A 1 m disc of 20000 vertices with a 10 x 10 grid of round holes.
void BuildShape(CPolyPolyline& shape)
{
    shape.Add(Circle(500000, 500000, 500000, 20000, true));
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            shape.Add(Circle(230000 + i * 60000, 230000 + j * 60000, 20000, 400, false));
        }
    }
}

void BM_HatchLargeShape(benchmark::State& state)
{
    CPolyPolyline shape;
    BuildShape(shape);
    CPolyPolyline out;
    for (auto _ : state) {
        CHatchLineGenerator gen;
        gen.angle = static_cast<int>(state.range(0));
        gen.spacing = 1000;
        gen.zigzag = 1;
        gen.SetShape(shape);
        gen.Generate(&out);
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["segments"] = out.GetSize();
}
BENCHMARK(BM_HatchLargeShape)->Arg(0)->Arg(90)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
