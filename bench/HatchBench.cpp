// Times the hatch-line generator on a large shape (a wobbly disc of 20000
// vertices with a 10 x 10 grid of round holes, 60000 sides in all) at 0, 90
// and 30 degrees, against a plain scan line over sorted edges with an active
// list written here. Both start from the same polylines and write the same
// kind of output (one two-point polyline per segment), so the ratio is that
// of the work between.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/HatchLineGenerator.h"

namespace {

constexpr int kSpacing = 1000;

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

// ---------------------------------------------------------------------------
// The reference: the shape turned so that the hatch lines run along u, edges
// sorted by their lowest v, an active list of the edges the current line
// crosses (half-open in v, so a vertex counts once), crossings sorted along
// the line and paired even-odd.

class CReferenceHatch {
public:
    void Generate(const CPolyPolyline& shape, int angle, int spacing, CPolyPolyline& out)
    {
        const double r = angle * 3.14159265358979 / 180.0;
        m_cos = std::cos(r);
        m_sin = std::sin(r);
        m_edges.clear();
        double vmin = 1e300, vmax = -1e300;
        for (const CPolyline* poly : shape) {
            const int n = poly->GetSize();
            const int m = n > 1 && (*poly)[0] == (*poly)[n - 1] ? n - 1 : n;
            for (int i = 0; i < m; ++i) {
                const CPoint& p = (*poly)[i];
                const CPoint& q = (*poly)[i + 1 == m ? 0 : i + 1];
                Edge e;
                e.u1 = U(p.x, p.y);
                e.v1 = V(p.x, p.y);
                e.u2 = U(q.x, q.y);
                e.v2 = V(q.x, q.y);
                if (e.v1 == e.v2) continue;  // along the lines: never crossed
                if (e.v1 > e.v2) {
                    std::swap(e.u1, e.u2);
                    std::swap(e.v1, e.v2);
                }
                vmin = std::min(vmin, e.v1);
                vmax = std::max(vmax, e.v2);
                m_edges.push_back(e);
            }
        }
        std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) { return a.v1 < b.v1; });
        out.DeleteAll();
        std::size_t next = 0;
        m_active.clear();
        for (double v = vmin; v < vmax; v += spacing) {
            for (; next < m_edges.size() && m_edges[next].v1 <= v; ++next) m_active.push_back(&m_edges[next]);
            m_crossings.clear();
            std::size_t kept = 0;
            for (const Edge* e : m_active) {
                if (e->v2 <= v) continue;
                m_active[kept++] = e;
                m_crossings.push_back(e->u1 + (v - e->v1) * (e->u2 - e->u1) / (e->v2 - e->v1));
            }
            m_active.resize(kept);
            std::sort(m_crossings.begin(), m_crossings.end());
            for (std::size_t k = 0; k + 1 < m_crossings.size(); k += 2) {
                const CPoint two[2] = {Back(m_crossings[k], v), Back(m_crossings[k + 1], v)};
                if (two[0] == two[1]) continue;
                out.Add(new CPolyline(two, 2));
            }
        }
    }

private:
    struct Edge {
        double u1, v1, u2, v2;
    };

    double U(double x, double y) const { return x * m_cos + y * m_sin; }
    double V(double x, double y) const { return -x * m_sin + y * m_cos; }
    CPoint Back(double u, double v) const
    {
        const double x = u * m_cos - v * m_sin;
        const double y = u * m_sin + v * m_cos;
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }

    double m_cos = 1, m_sin = 0;
    std::vector<Edge> m_edges;
    std::vector<const Edge*> m_active;
    std::vector<double> m_crossings;
};

// ---------------------------------------------------------------------------

void BM_Hatch(benchmark::State& state)
{
    CPolyPolyline shape;
    BuildShape(shape);
    CPolyPolyline out;
    for (auto _ : state) {
        CHatchLineGenerator gen;
        gen.angle = static_cast<int>(state.range(0));
        gen.spacing = kSpacing;
        gen.zigzag = 1;
        gen.SetShape(shape);
        gen.Generate(&out);
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["segments"] = out.GetSize();
}
BENCHMARK(BM_Hatch)->ArgName("angle")->Arg(0)->Arg(90)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_ReferenceHatch(benchmark::State& state)
{
    CPolyPolyline shape;
    BuildShape(shape);
    CPolyPolyline out;
    CReferenceHatch reference;
    for (auto _ : state) {
        reference.Generate(shape, static_cast<int>(state.range(0)), kSpacing, out);
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["segments"] = out.GetSize();
}
BENCHMARK(BM_ReferenceHatch)->ArgName("angle")->Arg(0)->Arg(90)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
