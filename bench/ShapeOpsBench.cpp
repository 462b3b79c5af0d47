// Cost of Weld on overlapping curves against Clipper's union of the same
// flattened outlines, and of the rubber band on many glyph-like shapes.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObjectList.h"
#include "drawing/PreviewGeoOpe.h"
#include "drawing/WeedLineBuilder.h"
#include "drawing/WorkList.h"
#include "geometry/BezierPoint.h"
#include "geometry/Polyline.h"

namespace {

// The document the welded curve is made for; the shapes are on no page.
class CBenchDocument : public CDrawDocument {
public:
    void BeginModify(CDrawObject*) override {}
    void EndModify(CDrawObject*) override {}
    void BeginModifyList(CDrawObjectList*) override {}
    void EndModifyList(CDrawObjectList*) override {}
    void CancelModify() override {}
    void DetachObject(CDrawObject*) override {}
    void RemoveObject(CDrawObject*) override {}
    void UpdateAllViews(CDrawView*, long, CObject*) override {}
    CDrawView* GetView() override { return nullptr; }
};

// A circle of four smooth nodes, the first at the top; `reverse` runs it
// the other way, as a hole does.
CBezierPoint* Circle(int cx, int cy, int r, bool reverse)
{
    const int k = static_cast<int>(std::lround(r * 0.5522847498));
    auto* path = new CBezierPoint;
    path->Add(CBezierSegment(cx, cy - r, -k, 0, k, 0, 1));
    path->Add(CBezierSegment(cx + r, cy, 0, -k, 0, k, 1));
    path->Add(CBezierSegment(cx, cy + r, k, 0, -k, 0, 1));
    path->Add(CBezierSegment(cx - r, cy, 0, k, 0, -k, 1));
    path->closed = 1;
    if (reverse) path->Reverse();
    return path;
}

CBezierPoint* Polygon(std::initializer_list<CPoint> points)
{
    auto* path = new CBezierPoint;
    for (const CPoint& p : points) path->Add(CBezierSegment(p));
    path->closed = 1;
    return path;
}

// A glyph in font-like units (a cell about 12000 wide), alternately a ring
// with its hole and an "E" with bowed arms, spaced so that neighbours
// overlap as in welded script text.
CDrawCurve* Glyph(int index, int spacing)
{
    CBezierPointArray outline;
    const int x = (index % 20) * spacing;
    const int y = (index / 20) * 16000;
    if (index % 2 == 0) {
        outline.Add(Circle(x + 6000, y + 6000, 6000, false));
        outline.Add(Circle(x + 6000, y + 6000, 3000, true));
    } else {
        // Round the same way as the rings' outer circles, so that Clipper's
        // nonzero rule sees one region where they overlap.
        CBezierPoint* e = Polygon({{x, y}, {x + 11000, y}, {x + 11000, y + 2500}, {x + 3000, y + 2500},
                                   {x + 3000, y + 4800}, {x + 9000, y + 4800}, {x + 9000, y + 7200},
                                   {x + 3000, y + 7200}, {x + 3000, y + 9500}, {x + 11000, y + 9500},
                                   {x + 11000, y + 12000}, {x, y + 12000}});
        // The arms' ends bow outwards.
        e->ElementAt(1).outDx = 1200;
        e->ElementAt(2).inDx = 1200;
        e->ElementAt(9).outDx = 1200;
        e->ElementAt(10).inDx = 1200;
        outline.Add(e);
    }
    return new CDrawCurve(outline, nullptr);
}

void Circles(CDrawObjectList& list, int count)
{
    for (int i = 0; i < count; ++i) {
        CBezierPointArray outline;
        outline.Add(Circle(6000 * i, (i % 2) * 3000, 5000, false));
        list.AddTail(new CDrawCurve(outline, nullptr));
    }
}

void Glyphs(CDrawObjectList& list, int count)
{
    for (int i = 0; i < count; ++i) list.AddTail(Glyph(i, 10000));
}

// The program's weld of the shapes into one curve (on clones of them).
std::size_t Weld(const CDrawObjectList& shapes, CDrawDocument* document)
{
    const CPreviewGeoOpe weld(document, nullptr);
    const WorkObject<> merged(weld.FormUnion(shapes));
    return merged != nullptr && merged->m_pPolylines != nullptr ? static_cast<std::size_t>(merged->m_pPolylines->GetSize()) : 0;
}

ClipperLib::Paths Flattened(const CDrawObjectList& shapes)
{
    ClipperLib::Paths paths;
    for (POSITION pos = shapes.GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = shapes.GetNextObject(pos);
        for (const CPolyline* line : *o->m_pPolylines) {
            ClipperLib::Path path;
            for (const CPoint& p : *line) path.emplace_back(p.x, p.y);
            paths.push_back(path);
        }
    }
    return paths;
}

void BM_Weld(benchmark::State& state, void (*make)(CDrawObjectList&, int))
{
    CWorkList shapes;
    make(shapes.list, static_cast<int>(state.range(0)));
    CBenchDocument document;
    std::size_t outlines = 0;
    for (auto _ : state) outlines = Weld(shapes.list, &document);
    state.counters["outlines"] = static_cast<double>(outlines);
}

void BM_ClipperUnion(benchmark::State& state, void (*make)(CDrawObjectList&, int))
{
    CWorkList shapes;
    make(shapes.list, static_cast<int>(state.range(0)));
    const ClipperLib::Paths paths = Flattened(shapes.list);
    std::size_t outlines = 0;
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths out;
        clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        outlines = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["outlines"] = static_cast<double>(outlines);
}

void BM_RubberBand(benchmark::State& state, int parity)
{
    CWorkList shapes;
    Glyphs(shapes.list, static_cast<int>(state.range(0)));
    std::size_t bridges = 0;
    for (auto _ : state) {
        CWeedLineBuilder builder(&shapes.list);
        builder.Build(&shapes.list, parity);
        CDrawCurve bridgeCurve, bandCurve;
        builder.GetResults(&bridgeCurve, &bandCurve);
        bridges = static_cast<std::size_t>(bridgeCurve.m_outline.GetSize());
    }
    state.counters["bridges"] = static_cast<double>(bridges);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Weld, circles, Circles)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipperUnion, circles, Circles)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weld, glyphs, Glyphs)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipperUnion, glyphs, Glyphs)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RubberBand, glyphs, 1)->Arg(200)->Unit(benchmark::kMillisecond);
