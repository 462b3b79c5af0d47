/*
 * Checks the command text a plotter context builds from drawing calls and how the finished job
 * reaches its queue. A job runs from StartDoc through its pages to EndDoc, which hands over the
 * data and returns the number used to read the queued files back from FixturePrinters. Strokes are
 * clipped to the page, turned upside down and scaled to 1016 units per inch, and pens are reduced
 * to two classes. Further tests cover page ends, device modes, unusable queues and aborted jobs.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PlotterJobDC.h"
#include "platform/PrintSystem.h"
#include "tests/support/FixturePrinters.h"

namespace {

// 1000 x 1000 dots at 1016 dpi: one plotter unit per dot, y = 999 - row.
tagDeviceMetrics Metrics(int dpi = 1016)
{
    tagDeviceMetrics m;
    // At 600 dpi, x = 300 becomes 300 * 1016 / 600 = 508, and row 600 becomes (999 - 600) * 1016 /
    // 600 = 675.6, written as 676.
    m.dpiX = m.dpiY = dpi;
    m.horzRes = m.vertRes = 1000;
    m.physWidth = m.physHeight = 1000;
    return m;
}

// Takes a vector so that the cases can write their points in braces.
void Line(DeviceContext& dc, std::vector<CPoint> points)
{
    dc.Polyline(points.data(), static_cast<int>(points.size()));
}

const LogPen kBlack{PS_SOLID, 1, RGB(0, 0, 0)};
const LogPen kRed{PS_SOLID, 1, RGB(255, 0, 0)};
// Same colour as kRed but wider, to show that the width does not change the pen class.
const LogPen kThickRed{PS_SOLID, 3, RGB(255, 0, 0)};
const LogPen kBlue{PS_SOLID, 1, RGB(0, 0, 255)};
// One step short of full red, and already in the class of black: pure red is matched exactly.
const LogPen kDarkRed{PS_SOLID, 1, RGB(254, 0, 0)};

class PlotterJobDCTest : public ::testing::Test {
protected:
    // Each test starts with this queue, whose name the contexts below are given.
    PlotterJobDCTest() { printers.AddCutter("Cutter", "Corvane NB-18"); }

    // Runs one job of one page and returns what reached the queue.
    std::string Job(const std::function<void(DeviceContext&)>& draw, int dpi = 1016)
    {
        // A fresh context for each job keeps the pen class and current position of one case out of
        // the next. The checks are EXPECTs because an ASSERT cannot be used in a function that
        // returns a value.
        CPlotterJobDC dc("Cutter", Metrics(dpi), nullptr);
        EXPECT_GT(dc.StartDoc("job"), 0);
        EXPECT_GT(dc.StartPage(), 0);
        dc.SelectPen(kBlack);
        draw(dc);
        EXPECT_GT(dc.EndPage(), 0);
        // The queue gives the job its number here, and the data is looked up under it.
        const int job = dc.EndDoc();
        EXPECT_GT(job, 0);
        return printers.JobFile(job, ".data");
    }

    FixturePrinters printers;
};

// One drawing, the resolution it is made at, and the exact text expected in the queue.
struct StrokeCase {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    int dpi;
    const char* bytes;
};

TEST_F(PlotterJobDCTest, StrokesBecomePenUpAndPenDownInPlotterUnits)
{
    // Reading a line of bytes: IN opens the job, SP picks the pen class before the first stroke
    // that needs it, PU moves to the start of a stroke and PD lists its further points. Clipping
    // happens in page dots: the run from x = 10 to 1500 on row 10 ends at 999,989, and the part
    // coming back on row 20 starts a new stroke at 999,979. The closing PU is written only if
    // something was cut.
    const std::vector<StrokeCase> cases = {
        {"one polyline", [](DeviceContext& dc) { Line(dc, {{0, 0}, {100, 0}, {100, 50}}); }, 1016,
         "IN;SP1;PU0,999;PD100,999,100,949;PU;"},
        {"pen classes switch only when they change",
         [](DeviceContext& dc) {
             // Black selects SP1. Both reds share SP2, so no command stands between them; dark red
             // goes back to SP1 and blue stays there.
             Line(dc, {{0, 0}, {1, 0}});
             dc.SelectPen(kRed);
             Line(dc, {{2, 0}, {3, 0}});
             dc.SelectPen(kThickRed);
             Line(dc, {{4, 0}, {5, 0}});
             dc.SelectPen(kDarkRed);
             Line(dc, {{6, 0}, {7, 0}});
             dc.SelectPen(kBlue);
             Line(dc, {{8, 0}, {9, 0}});
         },
         1016, "IN;SP1;PU0,999;PD1,999;SP2;PU2,999;PD3,999;PU4,999;PD5,999;SP1;PU6,999;PD7,999;PU8,999;PD9,999;PU;"},
        {"a stroke that leaves the area and comes back lifts the pen at the edge",
         [](DeviceContext& dc) { Line(dc, {{10, 10}, {1500, 10}, {1500, 20}, {10, 20}}); }, 1016,
         "IN;SP1;PU10,989;PD999,989;PU999,979;PD10,979;PU;"},
        {"a stroke that starts outside begins where it enters",
         [](DeviceContext& dc) { Line(dc, {{-100, 500}, {100, 500}}); }, 1016, "IN;SP1;PU0,499;PD100,499;PU;"},
        {"a stroke crossing the area starts and ends on its edges",
         [](DeviceContext& dc) { Line(dc, {{500, -500}, {500, 1500}}); }, 1016, "IN;SP1;PU500,999;PD500,0;PU;"},
        {"a stroke wholly outside draws nothing, not even along the edge",
         [](DeviceContext& dc) { Line(dc, {{-10, -10}, {1200, -10}, {1200, 1200}}); }, 1016, "IN;"},
        {"the edge rows themselves are inside", [](DeviceContext& dc) { Line(dc, {{0, 999}, {999, 999}}); }, 1016,
         "IN;SP1;PU0,0;PD999,0;PU;"},
        {"a null pen draws nothing",
         [](DeviceContext& dc) {
             // Not even SP1 appears, since a pen class is written with a stroke and not when the
             // pen is selected.
             dc.SelectPen(LogPen{PS_NULL, 0, 0});
             Line(dc, {{0, 0}, {100, 0}});
             dc.MoveTo(0, 0);
             dc.LineTo(5, 5);
         },
         1016, "IN;"},
        {"600 dpi scales to 1016 units per inch", [](DeviceContext& dc) { Line(dc, {{0, 0}, {300, 600}}); }, 600,
         "IN;SP1;PU0,1692;PD508,676;PU;"},
        {"MoveTo and LineTo runs are strokes",
         [](DeviceContext& dc) {
             // The two LineTo calls join into one PD with two points; the second MoveTo ends that
             // run and begins another.
             dc.MoveTo(0, 0);
             dc.LineTo(10, 0);
             dc.LineTo(10, 10);
             dc.MoveTo(20, 20);
             dc.LineTo(30, 20);
         },
         1016, "IN;SP1;PU0,999;PD10,999,10,989;PU20,979;PD30,979;PU;"},
        {"a LineTo without MoveTo starts at the origin", [](DeviceContext& dc) { dc.LineTo(10, 10); }, 1016,
         "IN;SP1;PU0,999;PD10,989;PU;"},
        {"a pen change ends a LineTo run",
         [](DeviceContext& dc) {
             // The current position survives the pen change: the red stroke starts at 10,999,
             // where the black one stopped.
             dc.MoveTo(0, 0);
             dc.LineTo(10, 0);
             dc.SelectPen(kRed);
             dc.LineTo(20, 0);
         },
         1016, "IN;SP1;PU0,999;PD10,999;SP2;PU10,999;PD20,999;PU;"},
        {"a closed figure of a path ends at its start",
         [](DeviceContext& dc) {
             // Between BeginPath and EndPath the polyline is only recorded. CloseFigure adds the
             // way back to the first point, seen as the final 0,999, and StrokePath writes it out.
             dc.BeginPath();
             Line(dc, {{0, 0}, {10, 0}, {10, 10}});
             dc.CloseFigure();
             dc.EndPath();
             dc.StrokePath();
         },
         1016, "IN;SP1;PU0,999;PD10,999,10,989,0,999;PU;"},
        {"a path is drawn only when stroked",
         [](DeviceContext& dc) {
             // The path is recorded and ended, but without StrokePath nothing is written.
             dc.BeginPath();
             Line(dc, {{0, 0}, {10, 0}});
             dc.EndPath();
         },
         1016, "IN;"},
        {"every polyline of a path is a figure; only the last one is closed",
         [](DeviceContext& dc) {
             // CloseFigure acts on the figure begun last. The first one stays open at 10,989,
             // while the second returns to 20,999.
             dc.BeginPath();
             Line(dc, {{0, 0}, {10, 0}, {10, 10}});
             Line(dc, {{20, 0}, {30, 0}, {30, 10}});
             dc.CloseFigure();
             dc.EndPath();
             dc.StrokePath();
         },
         1016, "IN;SP1;PU0,999;PD10,999,10,989;PU20,999;PD30,999,30,989,20,999;PU;"},
        {"a polygon is its closed outline", [](DeviceContext& dc) {
             // The three points give three PD pairs, the last one leading back to the start
             // without a CloseFigure.
             const CPoint p[] = {{0, 0}, {10, 0}, {10, 10}};
             dc.Polygon(p, 3);
         },
         1016, "IN;SP1;PU0,999;PD10,999,10,989,0,999;PU;"},
        {"rectangles, ellipses, text and fills are no cut lines",
         [](DeviceContext& dc) {
             // The text drawn here looks like a plotter command on purpose: it must not find its
             // way into the job.
             dc.Rectangle(0, 0, 10, 10);
             dc.Ellipse(0, 0, 10, 10);
             dc.TextOut(0, 0, "PU0,0;");
             dc.FillSolidRect(CRect(0, 0, 5, 5), 0);
         },
         1016, "IN;"},
        {"the viewport origin moves the strokes",
         [](DeviceContext& dc) {
             // The origin is added before the rows are turned over: 0,0 lands on dot 100,200, and
             // 999 - 200 gives 799.
             dc.SetViewportOrg(100, 200);
             Line(dc, {{0, 0}, {10, 0}});
         },
         1016, "IN;SP1;PU100,799;PD110,799;PU;"},
        {"one point is no stroke", [](DeviceContext& dc) { Line(dc, {{5, 5}}); }, 1016, "IN;"},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Job(c.draw, c.dpi), c.bytes);
    }
}

// PG stands between the pages and not after the last one. SP2 is written once, because the second
// page goes on with the class already chosen.
TEST_F(PlotterJobDCTest, PagesAreSeparatedAndThePenClassCarriesOver)
{
    CPlotterJobDC dc("Cutter", Metrics(), nullptr);
    ASSERT_GT(dc.StartDoc("two pages"), 0);
    dc.StartPage();
    dc.SelectPen(kRed);
    Line(dc, {{0, 0}, {1, 0}});
    dc.EndPage();
    dc.StartPage();
    Line(dc, {{2, 0}, {3, 0}});
    dc.EndPage();
    const int job = dc.EndDoc();
    ASSERT_GT(job, 0);
    EXPECT_EQ(printers.JobFile(job, ".data"), "IN;SP2;PU0,999;PD1,999;PU;PG;PU2,999;PD3,999;PU;");
}

TEST_F(PlotterJobDCTest, EveryPageThatCutEndsWithTheBladeUp)
{
    struct Case {
        const char* name;
        bool endPages;  // EndPage called, or the next page and EndDoc end them
        const char* bytes;
    };
    // Both cases expect the same bytes: StartPage and EndDoc must finish an open page just as
    // EndPage does. The empty middle page shows as two PG in a row with no PU between them.
    const Case cases[] = {
        {"pages ended", true, "IN;SP1;PU0,999;PD10,999,10,989;PU;PG;PG;PU20,999;PD30,999;PU;"},
        {"pages left open", false, "IN;SP1;PU0,999;PD10,999,10,989;PU;PG;PG;PU20,999;PD30,999;PU;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotterJobDC dc("Cutter", Metrics(), nullptr);
        ASSERT_GT(dc.StartDoc("three pages"), 0);
        // Selected before the first page starts, the pen still applies to the pages that follow.
        dc.SelectPen(kBlack);
        dc.StartPage();
        // A run of LineTo calls is still open when the page ends.
        dc.MoveTo(0, 0);
        dc.LineTo(10, 0);
        dc.LineTo(10, 10);
        if (c.endPages) dc.EndPage();
        // A page that cuts nothing has no pen to lift.
        dc.StartPage();
        if (c.endPages) dc.EndPage();
        dc.StartPage();
        dc.MoveTo(20, 0);
        dc.LineTo(30, 0);
        if (c.endPages) dc.EndPage();
        const int job = dc.EndDoc();
        ASSERT_GT(job, 0);
        EXPECT_EQ(printers.JobFile(job, ".data"), c.bytes);
    }
}

TEST_F(PlotterJobDCTest, TheJobGoesWithItsTitleAndDeviceModeAtEndDoc)
{
    DEVMODEA fields{};
    fields.dmSize = kDevModeSize;
    // Four private driver bytes follow the public structure. The first of them is set to a marker
    // below, so the comparison of the whole block fails if only the public part is sent.
    fields.dmDriverExtra = 4;
    HGLOBAL mode = NewDevMode(fields);
    (*mode)[kDevModeSize] = 0xAB;
    CPlotterJobDC dc("Cutter", Metrics(), mode);
    ASSERT_GT(dc.StartDoc("Sign for the shop"), 0);
    dc.StartPage();
    Line(dc, {{0, 0}, {1, 0}});
    dc.EndPage();
    // Nothing reaches the queue before the job ends.
    EXPECT_FALSE(std::filesystem::exists(printers.Folder() + "/job-1.data"));
    const int job = dc.EndDoc();
    ASSERT_GT(job, 0);
    EXPECT_EQ(printers.JobFile(job, ".title"), "Sign for the shop");
    // The queue is told that the data is raw, so CUPS passes it on without converting it.
    EXPECT_EQ(printers.JobFile(job, ".queue"), "Cutter\napplication/vnd.cups-raw");
    EXPECT_EQ(printers.JobFile(job, ".devmode"), std::string(mode->begin(), mode->end()));

    // A new device mode handed over with ResetDC travels with the next job.
    HGLOBAL changed = GlobalCopy(mode->data(), mode->size());
    (*changed)[kDevModeSize] = 0xCD;
    // ResetDC is called between two jobs of the same context.
    ASSERT_TRUE(dc.ResetDC(changed));
    ASSERT_GT(dc.StartDoc("again"), 0);
    // A job without any page is still sent and holds just the opening IN.
    const int second = dc.EndDoc();
    ASSERT_GT(second, 0);
    EXPECT_EQ(printers.JobFile(second, ".data"), "IN;");
    EXPECT_EQ(printers.JobFile(second, ".devmode"), std::string(changed->begin(), changed->end()));
}

TEST_F(PlotterJobDCTest, AMissingOrRefusingQueueCannotStartAJob)
{
    FixturePrinters::Queue closed;
    closed.name = "Closed";
    closed.driver = "Corvane NB-18";
    closed.accepting = false;
    printers.Add(closed);
    CPlotterJobDC missing("Nowhere", Metrics(), nullptr);
    // Building the context for an unknown or closed queue raises no error; StartDoc is where the
    // failure is reported.
    EXPECT_EQ(missing.StartDoc("job"), SP_ERROR);
    CPlotterJobDC refusing("Closed", Metrics(), nullptr);
    EXPECT_EQ(refusing.StartDoc("job"), SP_ERROR);
    // Pages outside a job fail too.
    EXPECT_EQ(refusing.StartPage(), SP_ERROR);
    // StartDoc failed, so there is no job for these calls to work on.
    EXPECT_EQ(refusing.EndDoc(), SP_ERROR);
}

TEST_F(PlotterJobDCTest, AnAbortedJobSendsNothingAndTheQueueGoneAtTheEndFailsIt)
{
    CPlotterJobDC dc("Cutter", Metrics(), nullptr);
    ASSERT_GT(dc.StartDoc("job"), 0);
    Line(dc, {{0, 0}, {1, 0}});
    // The stroke already drawn is dropped with the job, and the context can start another one
    // afterwards.
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_FALSE(std::filesystem::exists(printers.Folder() + "/job-1.data"));

    ASSERT_GT(dc.StartDoc("job"), 0);
    // The queue was there at StartDoc, so only EndDoc can notice that it has gone. The caller must
    // check its result as well.
    printers.Remove("Cutter");
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    EXPECT_FALSE(std::filesystem::exists(printers.Folder() + "/job-1.data"));
}

TEST_F(PlotterJobDCTest, ItMeasuresItsPageAndIsAPrintingContext)
{
    CPlotterJobDC dc("Cutter", Metrics(600), nullptr);
    // The context counts as printing from its creation, before any StartDoc.
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1000);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 42);  // 1000 dots at 600 dpi: 42.3 mm
}

}  // namespace
