// Times the cut renderer's preview of a page of 5000 objects, with and
// without its nearest-next cut order, and the sort on its own.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "geometry/Polyline.h"
#include "output/Cutler.h"
#include "output/PathSort.h"
#include "platform/DeviceContext.h"

namespace {

// A device context that takes every call and draws nothing.
class NullDC : public DeviceContext {
public:
    // Returns the pen that was selected before, a default one on the first call, so a caller that
    // puts the old pen back gets what it had set.
    LogPen SelectPen(const LogPen& pen) override { return std::exchange(m_pen, pen); }
    LogBrush SelectBrush(const LogBrush& brush) override { return brush; }
    int SetROP2(int rop) override { return rop; }
    CPoint MoveTo(int x, int y) override { return CPoint(x, y); }
    BOOL LineTo(int, int) override { return TRUE; }
    BOOL Polyline(const CPoint* points, int count) override
    {
        // Only polyline points are counted; lines, polygons and the other shapes add nothing to
        // the total.
        m_points += count;
        benchmark::DoNotOptimize(points);
        return TRUE;
    }
    BOOL Polygon(const CPoint*, int) override { return TRUE; }
    BOOL PolyPolygon(const CPoint*, const int*, int) override { return TRUE; }
    BOOL Rectangle(int, int, int, int) override { return TRUE; }
    BOOL Ellipse(int, int, int, int) override { return TRUE; }
    BOOL TextOut(int, int, const std::string&) override { return TRUE; }
    CPoint SetViewportOrg(int x, int y) override { return CPoint(x, y); }
    int GetDeviceCaps(int) const override { return 0; }
    BOOL BeginPath() override { return TRUE; }
    BOOL EndPath() override { return TRUE; }
    BOOL CloseFigure() override { return TRUE; }
    BOOL StrokePath() override { return TRUE; }

    // Runs on over every call on this context and is not reset between iterations, so a reader has
    // to divide by the iteration count.
    long long m_points = 0;

private:
    LogPen m_pen;
};

// A page of small closed shapes scattered over a 1300 x 600 mm sheet.
class Page {
public:
    explicit Page(int count)
    {
        RegisterDrawingClasses();
        // The fixed seed gives equal counts the same layout, so the sorted and unsorted runs draw
        // the same shapes.
        std::mt19937 gen(42);
        // The upper bounds leave room for the shape: 1280000 + 15000 = 1295000 stays within
        // 1300000, and 580000 + 12000 = 592000 within 600000.
        std::uniform_int_distribution<int> x(0, 1280000);
        std::uniform_int_distribution<int> y(0, 580000);
        for (int i = 0; i < count; ++i) {
            const int l = x(gen), t = y(gen);
            CPolyline* outline = new CPolyline;
            // Five points for four corners: the first is repeated at the end to close the outline.
            for (const CPoint& p : {CPoint(l, t), CPoint(l + 15000, t), CPoint(l + 15000, t + 12000),
                                    CPoint(l, t + 12000), CPoint(l, t)})
                outline->Add(p);
            CPolyPolyline set;
            set.Add(outline);
            auto* curve = new CDrawCurve(set);
            // The unique_ptr holds the object for the life of the page; the list gets only the raw
            // pointer.
            m_owned.emplace_back(curve);
            m_list.AddTail(curve);
        }
    }
    // Empties the list while its objects still exist; m_owned deletes them afterwards, since
    // members are destroyed in reverse order of declaration.
    ~Page() { m_list.RemoveAll(); }
    const CDrawObjectList& List() const { return m_list; }

private:
    std::vector<std::unique_ptr<CDrawObject>> m_owned;
    CDrawObjectList m_list;
};

// The page, cutler and context are built before the loop, so only the rendering is timed.
void RenderPreview(benchmark::State& state, BOOL preview)
{
    Page page(static_cast<int>(state.range(0)));
    CCutler cutler;
    // The cutler is given the address of the page's list, so the page is declared first and
    // outlives it.
    cutler.SetObjects(&page.List());
    cutler.m_bPreview = preview;
    cutler.m_dPreviewScale = 0.01;
    // The double literal forces a real division, giving 0.04; in integers 1016 / 25400 would be 0.
    cutler.m_dDeviceScale = 1016 / 25400.0;
    NullDC dc;
    for (auto _ : state) cutler.RenderPreview(&dc, 0, 0);
    // Turns the running total into points per iteration: 75 points over 3 iterations report 25.
    state.counters["points"] = benchmark::Counter(static_cast<double>(dc.m_points) / state.iterations());
}

// The device drawing sorts the records nearest-next; the screen preview keeps the list order.
void BM_RenderPreviewSorted(benchmark::State& state) { RenderPreview(state, FALSE); }
void BM_RenderPreviewUnsorted(benchmark::State& state) { RenderPreview(state, TRUE); }
BENCHMARK(BM_RenderPreviewSorted)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPreviewUnsorted)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SortPathsNearestNext(benchmark::State& state)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> x(0, 1300000);
    std::uniform_int_distribution<int> y(0, 600000);
    CObjectPointPageArray records;
    for (int i = 0; i < state.range(0); ++i) {
        tagObjectPointPage r;
        // One draw sets both ends, so every record starts and ends at the same point.
        r.xStart = r.xEnd = x(gen);
        r.yStart = r.yEnd = y(gen);
        records.Add(r);
    }
    for (auto _ : state) {
        // Each iteration starts from the unsorted records; sorting one shared array would give
        // later iterations input already in order. The copy is part of the measured time.
        CObjectPointPageArray work = records;
        SortPathsNearestNext(work, 0, 0);
        benchmark::DoNotOptimize(work.GetData());
    }
}
BENCHMARK(BM_SortPathsNearestNext)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
