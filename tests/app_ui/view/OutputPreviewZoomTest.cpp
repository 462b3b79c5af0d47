// Zooming the output dialog's preview in the real window keeps the clicked point under the cursor.
#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "output/AppPrinter.h"
#include "output/PrinterDriver.h"
#include "output/ui/OutputDialogWidget.h"
#include "output/ui/PreviewDivcutDlgWidget.h"
#include "output/ui/PreviewWidget.h"
#include "platform/DevMode.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/FixturePrinters.h"

namespace {

// A square sheet of 400 x 400 mm, so that a first zoom step already needs
// both scroll bars, on a cutter whose origin is at the top or at the bottom;
// and a sheet of 300 x 500 mm, whose fitted view leaves room beside it.
struct OutputPreviewZoomTest : ProgramFixture {
    OutputPreviewZoomTest()
    {
        printers.AddFileCutter("Top cutter", "Corvane TK-10", "40000x40000");
        printers.AddFileCutter("Bottom cutter", "Corvane DW-30", "40000x40000");
        printers.AddFileCutter("Tall cutter", "Corvane TK-10", "30000x50000");
    }
    ~OutputPreviewZoomTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    void UseCutter(const std::string& name, const char* driver)
    {
        app.m_cuttingDevice.m_hDevNames = MakeDevNames(driver, name.c_str(), "FILE:");
        app.m_cuttingDevice.m_hDevMode = GetDriverDevMode(name.c_str());
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        EXPECT_TRUE(host->NewDocument());
    }
    // A red 10 x 10 mm box with its corner at (x, y).
    void DrawMark(int x, int y)
    {
        CDrawCurve* box = NewBox(x, y, 10000, 10000);
        box->m_crColor = RGB(255, 0, 0);
        box->m_pDocument = Doc();
        Doc()->m_pCurPage->AddObject(box, FALSE);
        Doc()->EndModify(box);
    }

    FixturePrinters printers;
};

// The preview as its window shows it.
struct Preview {
    CPreviewWidget* area;

    QWidget* Viewport() const { return area->viewport(); }
    // Paints, so that the page frame of the last paint is the one shown.
    QImage Shot() const { return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The sheet point, in micrometres from the page's top-left corner, under
    // a point of the viewport.
    QPointF SheetAt(QPoint at) const
    {
        Shot();
        const CPreviewWnd& p = area->GetPreview();
        const CRect& frame = p.GetPageFrame();
        return {(at.x() - frame.left) / p.m_dScale, (at.y() - frame.top) / p.m_dScale};
    }
    QPointF ViewportAt(QPointF sheet) const
    {
        Shot();
        const CPreviewWnd& p = area->GetPreview();
        const CRect& frame = p.GetPageFrame();
        return {frame.left + sheet.x() * p.m_dScale, frame.top + sheet.y() * p.m_dScale};
    }
    // The middle of the red pixels; (-1, -1) when none shows.
    QPoint RedCentre() const
    {
        const QImage shot = Shot();
        long long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) sx += x, sy += y, ++n;
            }
        return n == 0 ? QPoint(-1, -1) : QPoint(static_cast<int>(sx / n), static_cast<int>(sy / n));
    }
    void Click(QPoint at, Qt::MouseButton button) const
    {
        QWidget* v = Viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), v->mapToGlobal(QPointF(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(v, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), v->mapToGlobal(QPointF(at)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &release);
        QApplication::processEvents();
    }
    // The sheet point clicked at `at` shows at `now` after a zoom step. It
    // stays under the cursor on every axis the preview can scroll, near the
    // page's edge too. Where the page is smaller than the window it is
    // centred, and the point only has to stay in view.
    void ExpectPointKept(QPoint at, QPointF now, const std::string& step) const
    {
        const CPreviewWnd& p = area->GetPreview();
        struct Axis {
            const char* name;
            const ScrollBarState& bar;
            double at;
            double now;
            int extent;
        };
        for (const Axis& a : {Axis{"x", p.GetHBar(), double(at.x()), now.x(), Viewport()->width()},
                              Axis{"y", p.GetVBar(), double(at.y()), now.y(), Viewport()->height()}}) {
            EXPECT_GE(a.now, 0) << step << " " << a.name;
            EXPECT_LT(a.now, a.extent) << step << " " << a.name;
            if (!a.bar.visible) continue;
            const int last = a.bar.max - a.bar.page + 1;
            EXPECT_NEAR(a.now, a.at, 1.5) << step << " " << a.name << " scrolled to " << a.bar.pos << " of " << last;
        }
    }
    // Each shown bar's thumb stands where the preview is scrolled to, and
    // runs to the end of the content.
    void ExpectBarsShowTheScroll(const char* step) const
    {
        const CPreviewWnd& p = area->GetPreview();
        struct Axis {
            const char* name;
            const QScrollBar* bar;
            const ScrollBarState& state;
            int content;
            int client;
        };
        for (const Axis& a : {Axis{"horizontal", area->horizontalScrollBar(), p.GetHBar(), p.GetContentWidth(),
                                   Viewport()->width()},
                              Axis{"vertical", area->verticalScrollBar(), p.GetVBar(), p.GetContentHeight(),
                                   Viewport()->height()}}) {
            EXPECT_EQ(a.bar->isVisible(), a.state.visible) << step << " " << a.name;
            if (!a.state.visible) continue;
            EXPECT_EQ(a.bar->value(), a.state.pos) << step << " " << a.name;
            EXPECT_EQ(a.bar->maximum() + a.client, a.content) << step << " " << a.name;
        }
    }
};

template <class W>
W* Control(QWidget& dialog, int id)
{
    return dialog.findChild<W*>(QString::number(id));
}

}  // namespace

TEST_F(OutputPreviewZoomTest, EveryZoomStepKeepsTheClickedPointUnderTheCursor)
{
    struct Case {
        const char* cutter;
        const char* driver;
        bool tiled;
        int markX;  // micrometres from the sheet's left edge
    };
    const Case cases[] = {
        {"Top cutter", "Corvane TK-10", false, 30000},
        {"Top cutter", "Corvane TK-10", true, 30000},
        {"Bottom cutter", "Corvane DW-30", false, 30000},
        {"Bottom cutter", "Corvane DW-30", true, 30000},
        // A page taller than wide, whose fitted view leaves room beside it;
        // the mark near its left edge, where the first step in needs that
        // room to keep it under the cursor.
        {"Tall cutter", "Corvane TK-10", false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cutter) + (c.tiled ? ", two tiles" : ", one sheet"));
        UseCutter(c.cutter, c.driver);
        CVantreliaView* view = session.GetView();
        const bool lower = view->m_bOriginLower != FALSE;
        ASSERT_EQ(lower, std::string(c.cutter) == "Bottom cutter");
        // A mark near the lower left corner of the sheet (the origin's corner
        // of a bottom cutter, where its first tile lies).
        const int height = Doc()->m_sizeMedia.cy;
        DrawMark(c.markX, lower ? -40000 : height - 40000);
        if (c.tiled) {
            Doc()->m_divCut.m_ptTiles = CPoint(2, 1);
            Doc()->m_divCut.m_ptOverlap = CPoint(0, 0);
        }
        session.m_execTilePreview = [](CPreviewDivcutDlgWidget& dialog) {
            dialog.show();
            QApplication::processEvents();
            return static_cast<int>(QDialog::Accepted);
        };
        bool shown = false;
        session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
            shown = true;
            dialog.show();
            QApplication::processEvents();
            const Preview preview{dialog.GetPreviewWidget()};
            const QPoint mark = preview.RedCentre();
            EXPECT_NE(mark, QPoint(-1, -1));
            // The mark shows in the lower left quarter of the page.
            const CRect frame = preview.area->GetPreview().GetPageFrame();
            EXPECT_LT(mark.x(), (frame.left + frame.right) / 2);
            EXPECT_GT(mark.y(), (frame.top + frame.bottom) / 2);
            Control<QPushButton>(dialog, 1216)->click();

            // Zoom in four steps to 16 times, then out again, always on the mark.
            QPoint at = mark;
            const std::vector<Qt::MouseButton> steps = {Qt::LeftButton,  Qt::LeftButton,  Qt::LeftButton,
                                                        Qt::LeftButton,  Qt::RightButton, Qt::RightButton,
                                                        Qt::RightButton, Qt::RightButton};
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const std::string step = "step " + std::to_string(i + 1);
                const QPointF sheet = preview.SheetAt(at);
                const double before = preview.area->GetPreview().m_dScale;
                preview.Click(at, steps[i]);
                const double after = preview.area->GetPreview().m_dScale;
                EXPECT_NEAR(after / before, steps[i] == Qt::LeftButton ? 2.0 : 0.5, 1e-9) << step;
                preview.ExpectPointKept(at, preview.ViewportAt(sheet), step);
                preview.ExpectBarsShowTheScroll(step.c_str());
                const QPoint red = preview.RedCentre();
                EXPECT_NE(red, QPoint(-1, -1)) << step;
                // The next step clicks on the mark where it shows now.
                if (red != QPoint(-1, -1)) at = red;
            }
            // Back at the fitted scale the whole page shows again.
            EXPECT_FALSE(preview.area->GetPreview().GetHBar().visible);
            EXPECT_FALSE(preview.area->GetPreview().GetVBar().visible);
            dialog.reject();
            return false;
        };
        Trigger(32787);
        EXPECT_TRUE(shown);
    }
}
