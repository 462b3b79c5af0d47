// Cost of repainting the document view: a page of 10 000 small curves
// painted off-screen into a 1600 x 1000 image, as the view's window does at
// every paint, beside QPainter::drawPolyline of the same polylines into an
// image of the same size as the reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "geometry/Polyline.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kCurves = 10000;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_ViewRepaint";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A small closed curve: a wobbly ring of 24 points around (cx, cy).
CDrawCurve* SmallCurve(int cx, int cy, int radius, int k)
{
    CPolyPolyline set;
    auto* pl = new CPolyline;
    for (int i = 0; i <= 24; ++i) {
        const double t = 2.0 * 3.14159265358979 * (i % 24) / 24.0;
        const double r = radius * (1.0 + 0.25 * std::sin(3.0 * t + k));
        pl->Add(CPoint(cx + static_cast<int>(r * std::cos(t)), cy + static_cast<int>(r * std::sin(t))));
    }
    set.Add(pl);
    return new CDrawCurve(set);
}

// A document of one page of 100 x 100 small curves, shown in a view window
// whose drawing area is 1600 x 1000 pixels, zoomed to the whole sheet.
struct Scene {
    CAppSettings prefs;
    CVantreliaDoc doc;
    CViewWidget widget;
    CVantreliaView view;

    Scene() : view(&widget, &prefs)
    {
        widget.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget.SetScreenDpiOverride(96);
        widget.resize(kWidth + 2 * widget.frameWidth(), kHeight + 2 * widget.frameWidth());
        widget.show();
        QApplication::processEvents();
        widget.SetView(&view);
        view.SetDocument(&doc);
        doc.AddView(&view);
        doc.OnNewDocument();
        view.OnInitialUpdate();
        // A landscape sheet of 800 x 500 mm, the page the same.
        const CSize sheet(800000, 500000);
        view.UpdateScrollSizes(sheet.cx, sheet.cy);
        doc.SetPageSize(sheet, FALSE);
        const int side = 100;
        for (int k = 0; k < kCurves; ++k) {
            const int cx = (k % side) * sheet.cx / side + sheet.cx / (2 * side);
            const int cy = (k / side) * sheet.cy / side + sheet.cy / (2 * side);
            doc.m_pCurPage->m_objects.AddTail(SmallCurve(cx, cy, sheet.cy / (3 * side), k));
        }
        view.ZoomToSheet();
        if (const char* shot = std::getenv("VIEW_REPAINT_SHOT")) {
            widget.PaintBackBuffer();
            widget.GetBackBuffer().save(shot);
        }
    }
    ~Scene()
    {
        widget.SetView(nullptr);
        doc.RemoveView(&view);
    }
};

Scene& TheScene()
{
    App();
    static Scene scene;
    return scene;
}

// Argument 0: the grid hidden, so that the view paints what the reference
// draws (the background and the objects); 1: the grid shown, in lines at
// its default 5 mm.
void BM_ViewRepaint(benchmark::State& state)
{
    Scene& scene = TheScene();
    const int gridType = scene.view.m_nGridType;
    scene.view.m_nGridType = state.range(0) ? (CSheetView::kGridShown | CSheetView::kGridLines) : 0;
    scene.view.m_sizeGrid = CSize(5000, 5000);
    for (auto _ : state) {
        scene.widget.PaintBackBuffer();
        benchmark::DoNotOptimize(scene.widget.GetBackBuffer().constBits());
    }
    scene.view.m_nGridType = gridType;
    state.counters["objects"] = scene.doc.m_pCurPage->m_objects.GetCount();
    state.counters["width"] = scene.widget.GetBackBuffer().width();
    state.counters["height"] = scene.widget.GetBackBuffer().height();
}

// The same polylines, mapped to the image once, drawn with one cosmetic pen.
void BM_DrawPolylineReference(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<QPolygon> polygons;
    const CPoint scroll = scene.widget.GetScrollPosition();
    for (POSITION pos = scene.doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = scene.doc.m_pCurPage->m_objects.GetNextObject(pos);
        for (int i = 0; i < o->m_pPolylines->GetSize(); ++i) {
            const CPolyline& pl = *o->m_pPolylines->GetAt(i);
            QPolygon poly(pl.GetSize());
            for (int k = 0; k < pl.GetSize(); ++k) {
                const CPoint p = scene.view.DocToClient(pl[k]);
                poly.setPoint(k, p.x - scroll.x, p.y - scroll.y);
            }
            polygons.push_back(poly);
        }
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(255, 255, 255));
        QPen pen(QColor(0, 0, 0));
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const QPolygon& poly : polygons) painter.drawPolyline(poly);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["polylines"] = static_cast<double>(polygons.size());
}

}  // namespace

BENCHMARK(BM_ViewRepaint)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPolylineReference)->Unit(benchmark::kMillisecond);
