// The program started as its main starts it: saved preferences on the first
// paint, and a document opened from the command line on a cutter.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/settings/ProfileSection.h"
#include "app/shell/CommandIds.h"
#include "app/shell/VantreliaApp.h"
#include "app/tools/DrawTool.h"
#include "app/ui/dialogs/ColorsPage.h"
#include "app/ui/dialogs/GridSetupPage.h"
#include "app/ui/dialogs/PreferencePage.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawPage.h"
#include "output/AppPrinter.h"
#include "output/PrinterFunctions.h"
#include "output/RegPrinter.h"
#include "output/ui/OutputDialogWidget.h"
#include "platform/DeviceCapabilities.h"
#include "platform/PrintSystem.h"
#include "platform/Prompter.h"
#include "platform/qt/PainterDC.h"
#include "tests/TempFolder.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/TempSettings.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/app_ui/dialogs/PreferenceSheetTestSupport.h"
#include "tests/support/CupsFixture.h"

namespace {

using P = CPreferencePropSheet;

// One run of the program: its objects made in the order its main makes them,
// started with a command line, and shut down as the end of the run does.
struct Program {
    explicit Program(const std::string& dataRoot)
    {
        host.m_strDataRoot = dataRoot;
        host.m_getSaveFileName = [this](QWidget*, const QString&) { return saveAnswer; };
        session.AttachToHost(host);
        QApplication::instance()->installEventFilter(&host);
    }
    ~Program() { app.ExitInstance(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start(const std::vector<std::string>& args)
    {
        const bool started = app.InitInstance(args) != FALSE;
        QApplication::processEvents();
        return started;
    }

    CMainFrame* Frame() { return host.GetMainFrame(); }
    CVantreliaDoc* Doc() { return session.GetDocument(); }
    CVantreliaView* View() { return session.GetView(); }

    void Trigger(UINT id) { TriggerCommand(Frame(), id); }

    // A box on the current page, as a drawing tool leaves it.
    CDrawCurve* DrawBox(int x, int y)
    {
        CDrawCurve* box = NewBox(x, y, 20000, 15000);
        box->m_pDocument = Doc();
        Doc()->m_pCurPage->AddObject(box, FALSE);
        Doc()->EndModify(box);
        return box;
    }

    // Saves the document under the path through File > Save As.
    void SaveAs(const std::string& path)
    {
        saveAnswer = QString::fromStdString(path);
        Trigger(ID_FILE_SAVE_AS);
        EXPECT_EQ(Doc()->GetPathName(), path);
    }

    // The colour the view's window shows at a document point.
    QRgb PixelAt(const QImage& image, int x, int y)
    {
        CPoint client = View()->DocToClient(x, y);
        const CPoint scroll = View()->GetScrollPosition();
        client.x -= scroll.x;
        client.y -= scroll.y;
        EXPECT_TRUE(image.valid(client.x, client.y)) << x << "," << y;
        return image.valid(client.x, client.y) ? image.pixel(client.x, client.y) : 0;
    }

    CVantreliaApp app;
    CViewSession session{app.m_settings};
    CQtAppHost host{app, session};
    QString saveAnswer;
};

// Every run of the program in a test shares one settings file, one data
// folder and scripted questions, and leaves nothing of itself behind.
struct StartUpWindowTest : ::testing::Test {
    StartUpWindowTest()
    {
        ResetDrawTools();
        g_nSplashDelay = 0;
    }
    ~StartUpWindowTest() override
    {
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        ResetDrawTools();
        ResetDrawGlobals();
        ResetDrawColors();
        g_nSplashDelay = 3000;
    }

    // A run of the program; the one before it has ended.
    std::unique_ptr<Program> NewRun()
    {
        ResetDrawTools();
        // A new run reads the settings file afresh.
        settings.Reopen();
        return std::make_unique<Program>(folder.Path("data"));
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    TempSettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CTempFolder folder;
};

TEST_F(StartUpWindowTest, SavedSheetColourAndGridGovernTheFirstPaint)
{
    COLORREF sheetColour = 0;
    COLORREF gridColour = 0;
    const std::string document = folder.Path("Saved.vnl");
    {
        // A first run: the user picks a sheet colour and a grid of points
        // every 10 mm in the Preferences and saves a document.
        std::unique_ptr<Program> run = NewRun();
        ASSERT_TRUE(run->Start({"-nologo"}));
        run->DrawBox(100000, 100000);
        bool ran = false;
        prefsheet::WhenModal([&] {
            P* sheet = prefsheet::RunningSheet();
            if (sheet == nullptr) return;
            ran = true;
            prefsheet::Click(*sheet, P::kGeneralPage, CPreferencePage::IDC_MILLIMETER);
            prefsheet::ClickTab(*sheet, P::kColorsPage);
            prefsheet::PickColor(sheet->m_pPageColors->GetButton(1043), 9);
            prefsheet::PickColor(sheet->m_pPageColors->GetButton(1044), 2);
            sheetColour = sheet->m_settings.m_crSheet;
            gridColour = sheet->m_settings.m_crGrid;
            prefsheet::ClickTab(*sheet, P::kGridPage);
            prefsheet::Click(*sheet, P::kGridPage, CGridSetupPage::IDC_POINT);
            prefsheet::Type(*sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X, "10");
            prefsheet::Type(*sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_Y, "10");
            prefsheet::PressOK(*sheet);
            if (sheet->isVisible()) sheet->reject();
        });
        run->Trigger(ID_PREFERENCES);
        ASSERT_TRUE(ran);
        ASSERT_EQ(run->app.m_settings.m_sizeGrid, CSize(10000, 10000));
        ASSERT_EQ(run->app.m_settings.m_nGridType & 3, 1);  // shown, points
        const CAppSettings defaults;
        ASSERT_NE(sheetColour, defaults.m_crSheet);
        ASSERT_NE(gridColour, defaults.m_crGrid);
        ASSERT_NE(sheetColour, gridColour);
        run->SaveAs(document);
    }
    const std::string picture = folder.Path("picture.png");
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(QColor(20, 120, 220));
    ASSERT_TRUE(png.save(QString::fromStdString(picture), "PNG"));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int objects;
    };
    const Case cases[] = {
        {"plain start", {"-nologo"}, 0},
        {"start with a document", {"-nologo", document}, 1},
        {"start importing a picture", {"-nologo", "-i", picture}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Program> run = NewRun();
        // An imported picture goes where the pointer is: far from the
        // points looked at below.
        CViewWidget* widget = run->session.GetWidget();
        widget->m_screenCursorPos = [widget] {
            const QPoint screen = widget->viewport()->mapToGlobal(QPoint(600, 400));
            return CPoint(screen.x(), screen.y());
        };
        ASSERT_TRUE(run->Start(c.args));
        ASSERT_TRUE(run->Frame()->isVisible());
        EXPECT_EQ(run->Doc()->m_pCurPage->m_objects.GetCount(), c.objects);

        // What the window shows first, near the origin of the sheet.
        const QImage image = run->session.GetWidget()->viewport()->grab().toImage();
        const QRgb sheet = PainterDC::ToQColor(sheetColour).rgb();
        const QRgb grid = PainterDC::ToQColor(gridColour).rgb();
        const int mm = 1000;
        // Points every 10 mm: at the crossings of the 10 mm lines, and
        // nothing between them where a grid of lines or of 5 mm would draw.
        EXPECT_EQ(run->PixelAt(image, 20 * mm, 20 * mm), grid);
        EXPECT_EQ(run->PixelAt(image, 30 * mm, 40 * mm), grid);
        EXPECT_EQ(run->PixelAt(image, 20 * mm, 25 * mm), sheet);
        EXPECT_EQ(run->PixelAt(image, 25 * mm, 20 * mm), sheet);
        EXPECT_EQ(run->PixelAt(image, 15 * mm, 15 * mm), sheet);
        EXPECT_EQ(run->PixelAt(image, 23 * mm, 27 * mm), sheet);
        EXPECT_TRUE(prompter.messages.empty());
    }
}

// The private CUPS scheduler has to be running before the program's first
// call into libcups.
struct CupsFirst {
    CupsFirst() { CupsFixture::Get(); }
};

// Runs of the program on the cutters of a private CUPS scheduler.
struct StartUpCupsTest : CupsFirst, StartUpWindowTest {
    static constexpr const char* kLowerCutter = "LowerSideCutter";
    static constexpr const char* kUpperCutter = "UpperSideCutter";

    StartUpCupsTest()
    {
        EXPECT_TRUE(cups.Started()) << cups.Error();
        SetPrintSystem(&cups.PrintSystem());
        // The DW-60 starts cutting at the lower side of the material, the
        // TK-16 at the upper side.
        EXPECT_TRUE(cups.AddQueue(kLowerCutter, CupsFixture::Ppd("corvane-dw60.ppd"), "Lower side")) << cups.Error();
        EXPECT_TRUE(cups.AddQueue(kUpperCutter, CupsFixture::Ppd("corvane-tk16.ppd"), "Upper side")) << cups.Error();
    }
    ~StartUpCupsTest() override
    {
        cups.RemoveQueue(kLowerCutter);
        cups.RemoveQueue(kUpperCutter);
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        SetPrintSystem(nullptr);
    }

    // The cutting device as a run that chose it leaves it for the next run.
    void ChooseCuttingDevice(const char* queue)
    {
        CRegPrinter device;
        ASSERT_TRUE(MakeDevModeAndNames(queue, &device.m_hDevNames, &device.m_hDevMode)) << queue;
        ASSERT_TRUE(device.Save("CuttingDevice"));
    }

    // A box drawn and saved in a run on the cutter; its bounds.
    CRect SaveOnCutter(const char* queue, const std::string& path)
    {
        ChooseCuttingDevice(queue);
        std::unique_ptr<Program> run = NewRun();
        EXPECT_TRUE(run->Start({"-nologo"}));
        const bool lower = run->View()->m_bOriginLower != FALSE;
        const CRect bounds = run->DrawBox(30000, lower ? -60000 : 40000)->m_rcPolyBounds;
        run->SaveAs(path);
        return bounds;
    }

    CupsFixture& cups = CupsFixture::Get();
};

TEST_F(StartUpWindowTest, AFifoNamedAsTheDocumentIsRefusedAtOnce)
{
    // Nothing ever writes into it: opening it to read would wait for ever.
    const std::string fifo = folder.Path("pipe.vnl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::unique_ptr<Program> run = NewRun();
    run->Start({"-nologo", fifo});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Access to " + fifo + " was denied."});
    EXPECT_EQ(run->Doc() != nullptr ? run->Doc()->GetPathName() : std::string(), "");
}

TEST_F(StartUpCupsTest, ADocumentOpenedAtStartAsksOnlyWhenTheCuttingSidesDiffer)
{
    const std::string upper = folder.Path("Upper side.vnl");
    const std::string lower = folder.Path("Lower side.vnl");
    const CRect upperBox = SaveOnCutter(kUpperCutter, upper);
    const CRect lowerBox = SaveOnCutter(kLowerCutter, lower);
    ASSERT_TRUE(Messages().empty());
    // From now on the lower-side cutter is the only one.
    ASSERT_TRUE(cups.RemoveQueue(kUpperCutter)) << cups.Error();
    ChooseCuttingDevice(kLowerCutter);

    {
        SCOPED_TRACE("saved on the same cutter");
        std::unique_ptr<Program> run = NewRun();
        ASSERT_TRUE(run->Start({"-nologo", lower}));
        EXPECT_TRUE(run->View()->m_bOriginLower);
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(run->Doc()->m_pCurPage->m_objects.GetCount(), 1);
        EXPECT_EQ(run->Doc()->m_pCurPage->m_objects.GetHeadObject()->m_rcPolyBounds, lowerBox);
        EXPECT_FALSE(run->Doc()->IsModified());
    }
    {
        SCOPED_TRACE("saved on a cutter that starts at the other side");
        std::unique_ptr<Program> run = NewRun();
        prompter.QueueAnswer(IDNO);
        ASSERT_TRUE(run->Start({"-nologo", upper}));
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "The cutting-start location differs from that on the output machine now "
                                  "specified.\nMove all objects to the upper (or lower) side of the material to "
                                  "match the output machine?"});
        // Moved up by the sheet's height onto the material, as opening it
        // later would; No leaves it where the move put it.
        const int height = run->Doc()->m_sizeMedia.cy;
        EXPECT_GT(height, upperBox.bottom);
        ASSERT_EQ(run->Doc()->m_pCurPage->m_objects.GetCount(), 1);
        CRect expected = upperBox;
        expected.OffsetRect(0, -height);
        EXPECT_EQ(run->Doc()->m_pCurPage->m_objects.GetHeadObject()->m_rcPolyBounds, expected);
    }
}

// The first start on a machine whose CUPS marks no default queue, where an
// office printer comes before the cutter in name order.
struct FirstStartCupsTest : CupsFirst, StartUpWindowTest {
    static constexpr const char* kOffice = "Office";
    static constexpr const char* kCutter = "VT480";

    FirstStartCupsTest()
    {
        EXPECT_TRUE(cups.Started()) << cups.Error();
        SetPrintSystem(&cups.PrintSystem());
        EXPECT_FALSE(CupsFixture::GenericPdfPpd().empty()) << "cups-filters is not installed (scripts/setup)";
        EXPECT_TRUE(cups.AddQueue(kOffice, CupsFixture::GenericPdfPpd(), "Office printer")) << cups.Error();
        EXPECT_TRUE(cups.AddQueue(kCutter, CupsFixture::Ppd("corvane-vt480.ppd"), "Shop cutter")) << cups.Error();
    }
    ~FirstStartCupsTest() override
    {
        cups.RemoveQueue(kOffice);
        cups.RemoveQueue(kCutter);
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        SetPrintSystem(nullptr);
    }

    int JobCount(const char* queue)
    {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(n > 0 ? n : 0, jobs);
        return n;
    }

    CupsFixture& cups = CupsFixture::Get();
};

TEST_F(FirstStartCupsTest, TheFirstCutGoesToTheCutterAndPrintingToTheOfficePrinter)
{
    std::unique_ptr<Program> run = NewRun();
    ASSERT_TRUE(run->Start({"-nologo"}));
    EXPECT_EQ(run->app.m_cuttingDevice.GetDeviceName(), kCutter);
    EXPECT_EQ(run->app.m_printDevice.GetDeviceName(), kOffice);
    // The window lays out the cutter's roll: the cut starts at its lower
    // side, and print-and-cut can be switched on.
    EXPECT_TRUE(run->View()->m_bOriginLower);
    EXPECT_NE(run->View()->m_nDeviceFlags & DEVCAP_CROP_MARKS, 0u);

    // File > Cutting, confirmed in the output dialog.
    run->DrawBox(30000, -60000);
    run->session.m_execOutputDialog = [](COutputDialogWidget& dialog) {
        dialog.show();
        QApplication::processEvents();
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        return dialog.result() == QDialog::Accepted;
    };
    run->Trigger(ID_FILE_CUTTING);
    EXPECT_TRUE(Messages().empty());
    std::string bytes;
    ASSERT_TRUE(cups.WaitForOutput(kCutter, bytes)) << cups.Log();
    EXPECT_EQ(bytes.rfind("IN;", 0), 0u) << bytes;
    EXPECT_NE(bytes.find(";PD"), std::string::npos) << bytes;
    EXPECT_EQ(JobCount(kOffice), 0);

    // The choice is kept for the next start.
    run.reset();
    EXPECT_EQ(CProfileSection("Settings").GetString("CuttingDevice", "").rfind("Corvane VT-480,VT480,", 0), 0u);
}

}  // namespace
