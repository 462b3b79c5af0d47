#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/settings/ProfileSection.h"
#include "app/shell/VantreliaApp.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "output/AppPrinter.h"
#include "platform/DevMode.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "tests/app/TempSettings.h"
#include "tests/app_ui/view/DocumentWindow.h"
#include "tests/support/FixturePrinters.h"

namespace {

// The program as it starts: the application object, its session and host,
// before anything has been opened.
struct StartUpFixture : ::testing::Test {
    StartUpFixture() : session(app.m_settings)
    {
        ResetDrawTools();
        g_nSplashDelay = 0;
        host = std::make_unique<CQtAppHost>(app, session);
        session.AttachToHost(*host);
    }
    ~StartUpFixture() override
    {
        host.reset();
        ResetDrawTools();
        g_nSplashDelay = 3000;
        // Start-up copied the preferences into the drawing side's values;
        // the tests after this one start from the drawing side's own.
        ResetDrawGlobals();
        ResetDrawColors();
    }

    TempSettings settings;
    FixturePrinters printers;
    CVantreliaApp app;
    CViewSession session;
    std::unique_ptr<CQtAppHost> host;
};

TEST_F(StartUpFixture, TheSheetIsTheStoredCuttersPrintableArea)
{
    FixturePrinters::Queue cutter;
    cutter.name = "Shop cutter";
    cutter.driver = "Corvane PM-30";
    cutter.media = "30000x50000";             // a 300 x 500 mm sheet
    cutter.margins = "1000,1000,1000,1000";   // 10 mm all round
    printers.Add(cutter);
    printers.AddCutter("Other", "Corvane NB-18", true);
    CProfileSection("Settings").WriteString("CuttingDevice", "Corvane PM-30,Shop cutter,usb://x");

    ASSERT_TRUE(app.InitInstance({"-nologo"}));
    CVantreliaView* view = session.GetView();
    ASSERT_NE(view, nullptr);
    // The model's flags: the cut starts at the lower side, print-and-cut possible.
    EXPECT_EQ(view->m_nDeviceFlags, static_cast<unsigned>(DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS));
    EXPECT_TRUE(view->m_bOriginLower);
    // The document's page is the printable area: 280 x 480 mm.
    const CSize page = session.GetDocument()->GetPageSize();
    EXPECT_EQ(page, CSize(MulDiv(MulDiv(28000, 1016, 2540), 25400, 1016), MulDiv(MulDiv(48000, 1016, 2540), 25400, 1016)));
    EXPECT_EQ(page, CSize(280000, 480000));

    // The sheet is laid out in the cutter's dots, one dot less each way.
    EXPECT_DOUBLE_EQ(view->m_dDotsPerMicron, 1016 / 25400.0);
    EXPECT_EQ(view->m_sizeSheet, CSize(279975, 479975));

    // Painted: a view window on the same device shows the sheet ending at
    // the printable area's lower edge, with the origin mark's corner in view.
    CVantreliaDoc doc;
    CDocumentWindow window(doc, app.m_settings);
    CVantreliaView& painted = window.view;
    ASSERT_TRUE(doc.OnNewDocument());
    painted.OnInitialUpdate();
    window.widget.PaintBackBuffer();
    const QImage& image = window.widget.GetBackBuffer();
    const CPoint scroll = painted.GetScrollPosition();
    EXPECT_GT(scroll.y, 0);  // scrolled down to the material origin
    // With the origin at the lower side, document y 0 is the sheet's lower edge.
    const CPoint inside = painted.DocToClient(3000, -3000);
    const CPoint below = painted.DocToClient(3000, 4000);
    const QPoint onSheet(inside.x - scroll.x, inside.y - scroll.y);
    const QPoint offSheet(below.x - scroll.x, below.y - scroll.y);
    ASSERT_TRUE(image.valid(onSheet)) << onSheet.x() << "," << onSheet.y();
    ASSERT_TRUE(image.valid(offSheet)) << offSheet.x() << "," << offSheet.y();
    const COLORREF sheet = app.m_settings.m_crSheet;
    const QRgb sheetRgb = qRgb(GetRValue(sheet), GetGValue(sheet), GetBValue(sheet));
    EXPECT_EQ(image.pixel(onSheet), sheetRgb);
    EXPECT_NE(image.pixel(offSheet), sheetRgb);

    app.ExitInstance();
    // The names go back as they were stored; only the device is looked up.
    EXPECT_EQ(CProfileSection("Settings").GetString("CuttingDevice", ""), "Corvane PM-30,Shop cutter,usb://x");
    EXPECT_EQ(CProfileSection("Settings").GetString("PrintDevice", ""), "Corvane NB-18,Other,usb://Corvane/Cutter?serial=1");
}

TEST_F(StartUpFixture, WithoutPrintersTheProgramStartsOnItsFallbackSheet)
{
    ASSERT_TRUE(app.InitInstance({"-nologo"}));
    CVantreliaView* view = session.GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_nDeviceFlags, 0u);
    EXPECT_DOUBLE_EQ(view->m_dDotsPerMicron, CVantreliaView::kFallbackDpi / 25400.0);
    EXPECT_FALSE(view->m_bOriginLower);
    app.ExitInstance();
}

// Where no queue is the default and nothing is stored, the cutting device is
// the first queue that is a cutter and the print device the first that is
// none: cut paths belong on the cutter, pictures and crop marks on paper. A
// marked default stays the default, and with queues of one kind only the
// first one serves both.
struct DefaultDevicesCase {
    std::vector<std::pair<std::string, std::string>> queues;  // name, driver
    std::string marked;                                       // the default queue, or none
    std::string cuttingDevice;
    std::string printDevice;
};

struct DefaultDevicesTest : StartUpFixture, ::testing::WithParamInterface<DefaultDevicesCase> {};

TEST_P(DefaultDevicesTest, EachDeviceIsAQueueOfItsKindWhereThereIsOne)
{
    const DefaultDevicesCase& c = GetParam();
    for (const auto& [name, driver] : c.queues) {
        FixturePrinters::Queue queue;
        queue.name = name;
        queue.driver = driver;
        queue.isDefault = name == c.marked;
        printers.Add(queue);
    }
    ASSERT_TRUE(app.InitInstance({"-nologo"}));
    EXPECT_EQ(app.m_cuttingDevice.GetDeviceName(), c.cuttingDevice);
    EXPECT_EQ(app.m_printDevice.GetDeviceName(), c.printDevice);
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), c.cuttingDevice);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, DefaultDevicesTest,
    ::testing::Values(
        DefaultDevicesCase{{{"Cutter A", "Corvane VT-480"}, {"Office", "Generic PDF Printer"}}, "", "Cutter A", "Office"},
        DefaultDevicesCase{{{"Cutter A", "Corvane VT-480"}, {"Office", "Generic PDF Printer"}}, "Cutter A", "Cutter A",
                           "Cutter A"},
        DefaultDevicesCase{{{"Office", "Generic PDF Printer"}, {"Cutter A", "Corvane VT-480"}}, "", "Cutter A",
                           "Office"},
        DefaultDevicesCase{{{"Office", "Generic PDF Printer"}, {"Cutter A", "Corvane VT-480"}}, "Office", "Office",
                           "Office"},
        DefaultDevicesCase{{{"Office", "Generic PDF Printer"}, {"Laser", "Generic PCL Printer"}}, "", "Office",
                           "Office"},
        DefaultDevicesCase{{{"Cutter A", "Corvane VT-480"}, {"Cutter B", "Corvane NB-18"}}, "", "Cutter A", "Cutter A"}));

}  // namespace
