// The view's repaint against the literal reference copies of the painter
// device context and of the page's screen drawing: random pages painted
// through both give the same image, pixel for pixel.
#include <random>
#include <string>

#include <QImage>

#include <gtest/gtest.h>

#include "ReferencePaint.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "geometry/Polyline.h"
#include "platform/qt/ImageDC.h"
#include "platform/qt/PainterDC.h"

namespace {

// A random page shown in a view window, at a random zoom and scroll.
struct RandomScene {
    CAppSettings prefs;
    CVantreliaDoc doc;
    CViewWidget widget;
    CVantreliaView view;

    RandomScene(std::mt19937& rng, int objects) : view(&widget, &prefs)
    {
        std::uniform_int_distribution<int> coin(0, 1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        widget.SetScreenDpiOverride(96);
        widget.resize(480 + static_cast<int>(unit(rng) * 300), 320 + static_cast<int>(unit(rng) * 200));
        widget.show();
        widget.SetView(&view);
        view.SetDocument(&doc);
        doc.AddView(&view);
        EXPECT_TRUE(doc.OnNewDocument());
        view.OnInitialUpdate();
        const CSize sheet(300000, 200000);
        view.UpdateScrollSizes(sheet.cx, sheet.cy);
        doc.SetPageSize(sheet, FALSE);
        view.m_nGridType = coin(rng) ? (CSheetView::kGridShown | CSheetView::kGridLines) : CSheetView::kGridShown;
        view.m_sizeGrid = CSize(2000 + static_cast<int>(unit(rng) * 8000), 2000 + static_cast<int>(unit(rng) * 8000));

        std::uniform_int_distribution<int> x(-20000, sheet.cx + 20000), y(-20000, sheet.cy + 20000);
        std::uniform_int_distribution<int> size(200, 30000), points(2, 40), colour(0, 0xFFFFFF);
        for (int k = 0; k < objects; ++k) {
            CDrawObject* object;
            if (k % 7 == 6) {
                const int l = x(rng), t = y(rng);
                object = new CDrawRect(CRect(l, t, l + size(rng), t + size(rng)), k % 3);
                object->Update(0);
            } else {
                // A polyline wandering from a random point, open or closed.
                CPolyPolyline set;
                auto* pl = new CPolyline;
                CPoint p(x(rng), y(rng));
                const int n = points(rng), step = size(rng) / 4 + 1;
                std::uniform_int_distribution<int> move(-step, step);
                for (int i = 0; i < n; ++i) {
                    pl->Add(p);
                    p = CPoint(p.x + move(rng), p.y + move(rng));
                }
                if (coin(rng)) pl->Add((*pl)[0]);
                set.Add(pl);
                object = new CDrawCurve(set);
            }
            object->m_crColor = static_cast<COLORREF>(colour(rng));
            object->m_bPerforated = k % 5 == 4;
            doc.m_pCurPage->m_objects.AddTail(object);
        }
        // Zoom in on a random part of the sheet, or show all of it.
        if (coin(rng)) {
            view.ZoomToSheet();
        } else {
            const int l = static_cast<int>(unit(rng) * sheet.cx * 0.8), t = static_cast<int>(unit(rng) * sheet.cy * 0.8);
            view.ZoomToRect(CRect(l, t, l + 20000 + static_cast<int>(unit(rng) * 60000),
                                  t + 20000 + static_cast<int>(unit(rng) * 40000)));
        }
        // A few selected objects show their handles (drawn in XOR).
        int picked = 0;
        for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr && picked < 3;) {
            CDrawObject* o = doc.m_pCurPage->m_objects.GetNextObject(pos);
            if (unit(rng) < 0.1) {
                view.SelectObject(o, FALSE);
                ++picked;
            }
        }
    }
    ~RandomScene()
    {
        widget.SetView(nullptr);
        doc.RemoveView(&view);
    }

    // The window's own repaint.
    QImage Paint()
    {
        widget.PaintBackBuffer();
        return widget.GetBackBuffer().copy();
    }

    // The same paint through the reference device context.
    QImage PaintReference()
    {
        const QSize size = widget.GetBackBuffer().size();
        QImage image(size, QImage::Format_RGB32);
        paint_reference::PainterDC dc(&image);
        const CPoint scroll = widget.GetScrollPosition();
        dc.SetViewportOrg(-scroll.x, -scroll.y);
        view.OnDraw(&dc, CRect(scroll.x, scroll.y, scroll.x + size.width(), scroll.y + size.height()));
        return image;
    }

    // The page alone on white, through the page's own drawing or through
    // the reference copy, after a paint has set the view's mapping.
    template <class DC, class Draw>
    QImage PaintPage(Draw draw)
    {
        QImage image(widget.GetBackBuffer().size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        DC dc(&image);
        const CPoint scroll = widget.GetScrollPosition();
        dc.SetViewportOrg(-scroll.x, -scroll.y);
        draw(dc);
        return image;
    }
    QImage PaintPageAlone()
    {
        return PaintPage<PainterDC>([&](PainterDC& dc) { doc.m_pCurPage->Draw(&dc, &view, FALSE); });
    }
    QImage PaintPageReference()
    {
        return PaintPage<paint_reference::PainterDC>(
            [&](paint_reference::PainterDC& dc) { paint_reference::DrawPage(*doc.m_pCurPage, &dc, view); });
    }
};

// The first differing pixel, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "none";
}

// Plays one random sequence of device-context calls on a device context:
// pens, brushes and raster operations (XOR, invert, none among them) changed
// between strokes, fills and block transfers.
template <class DC, class MemoryDC>
QImage PlayCalls(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> op(0, 11), coord(-10, 210), colour(0, 0xFFFFFF), style(0, 5), width(0, 3);
    const int rops[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_NOP, R2_BLACK, R2_WHITE};
    std::uniform_int_distribution<int> rop(0, 5), points(2, 8);
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    DC dc(&image);
    MemoryDC glyph(16, 16);
    glyph.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 255, 255)});
    const CPoint cross[] = {{0, 0}, {15, 15}, {0, 15}, {15, 0}};
    glyph.Polyline(cross, 4);
    for (int step = 0; step < 150; ++step) {
        CPoint pts[8];
        const int n = points(rng);
        for (int i = 0; i < n; ++i) pts[i] = CPoint(coord(rng), coord(rng));
        switch (op(rng)) {
        case 0: dc.SelectPen(LogPen{style(rng), width(rng), static_cast<COLORREF>(colour(rng))}); break;
        case 1: dc.SelectBrush(LogBrush{rop(rng) == 0, static_cast<COLORREF>(colour(rng))}); break;
        case 2: dc.SetROP2(rops[rop(rng)]); break;
        case 3: dc.Polyline(pts, n); break;
        case 4: dc.Polygon(pts, n); break;
        case 5:
            dc.MoveTo(pts[0].x, pts[0].y);
            dc.LineTo(pts[1].x, pts[1].y);
            break;
        case 6: dc.Rectangle(pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
        case 7: dc.Ellipse(pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
        case 8: dc.FillSolidRect(CRect(pts[0], pts[1]), static_cast<COLORREF>(colour(rng))); break;
        case 9: dc.PatBlt(pts[0].x, pts[0].y, 12, 9, rop(rng) < 3 ? PATINVERT : DSTINVERT); break;
        case 10: dc.BitBlt(pts[0].x, pts[0].y, 16, 16, &glyph, 0, 0, rop(rng) < 3 ? SRCINVERT : SRCCOPY); break;
        default: dc.SetViewportOrg(coord(rng) / 10, coord(rng) / 10); break;
        }
    }
    return image;
}

}  // namespace

TEST(ViewRepaintReference, RandomCallSequencesPaintTheSamePixels)
{
    for (unsigned seed = 1; seed <= 80; ++seed) {
        const QImage image = PlayCalls<PainterDC, ImageDC>(seed);
        const QImage reference = PlayCalls<paint_reference::PainterDC, paint_reference::ImageDC>(seed);
        EXPECT_TRUE(image == reference) << "seed " << seed << ": " << FirstDifference(image, reference);
    }
}

// A fill or block transfer while nothing may be drawn (R2_NOP) leaves the
// painter in its own mode; the next stroke must set the raster operation
// again even though pen and operation are those of the stroke before.
template <class DC>
QImage FillBetweenTwoXorStrokes(int fill)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    DC dc(&image);
    dc.SelectPen(LogPen{PS_SOLID, 0, RGB(200, 30, 90)});
    dc.SetROP2(R2_XORPEN);
    const CPoint stroke[] = {{2, 2}, {50, 2}, {50, 30}};
    dc.Polyline(stroke, 3);
    dc.SetROP2(R2_NOP);
    if (fill == 0) dc.FillSolidRect(CRect(0, 35, 10, 40), RGB(0, 0, 255));
    else dc.PatBlt(0, 35, 10, 5, DSTINVERT);
    dc.SetROP2(R2_XORPEN);
    dc.Polyline(stroke, 3);
    return image;
}

TEST(ViewRepaintReference, StrokeAfterAFillWithoutDrawingSetsItsModeAgain)
{
    for (int fill = 0; fill < 2; ++fill) {
        const QImage image = FillBetweenTwoXorStrokes<PainterDC>(fill);
        EXPECT_TRUE(image == FillBetweenTwoXorStrokes<paint_reference::PainterDC>(fill));
        // The two strokes cancel out.
        EXPECT_EQ(image.pixel(30, 2), qRgb(255, 255, 255));
    }
}

TEST(ViewRepaintReference, RandomPagesPaintTheSamePixels)
{
    ResetDrawTools();
    std::mt19937 rng(2025);
    const int counts[] = {0, 1, 5, 30, 120, 400};
    int round = 0;
    for (int count : counts) {
        for (int rep = 0; rep < 3; ++rep, ++round) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " objects");
            RandomScene scene(rng, count);
            const QImage image = scene.Paint();
            const QImage reference = scene.PaintReference();
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(image == reference) << FirstDifference(image, reference);
            const QImage page = scene.PaintPageAlone();
            const QImage pageReference = scene.PaintPageReference();
            EXPECT_TRUE(page == pageReference) << "page alone: " << FirstDifference(page, pageReference);
        }
    }
}
