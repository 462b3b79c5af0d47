/*
 * Runs the application object through start-up, the preference sheet and shut-down without a
 * desktop. A recording host answers the requests that start-up makes and keeps their order, while
 * temporary settings and fixture printers take the place of the stored profile and the print
 * queues. InitInstance reads the settings and passes them on to the drawing globals, the current
 * printer and the view's device source; ExitInstance writes them back for the next run. The
 * globals outlive a test, so the fixture resets the drawing ones. Smaller tests cover the recent
 * file list, the grid pane and vertical font names.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/TempSettings.h"
#include "tests/support/FixturePrinters.h"
#include "app/settings/ProfileSection.h"
#include "app/shell/CommandIds.h"
#include "app/shell/RecentFileList.h"
#include "app/shell/StatusPanes.h"
#include "app/shell/VantreliaApp.h"
#include "app/view/ViewDevice.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "output/AppPrinter.h"
#include "output/PrinterFunctions.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "platform/RecordingDC.h"
#include "tests/app/DocTestSupport.h"
#include "platform/Prompter.h"

namespace {

// Records what start-up asks of the desktop, in order.
class FakeHost : public IAppHost {
public:
    // The comma operator logs first and then yields the preset answer, so a call is recorded even
    // when it is told to fail.
    BOOL InitPlatformSupport() override { return log("platform"), platformOk; }
    std::string CreateCommonDataFolder(const std::string& name) override
    {
        log("folder " + name);
        return dataFolder;
    }
    std::string GetProgramPath() override { return log("path"), programPath; }
    BOOL NewDocument() override
    {
        // The show command and the splash delay are logged as they stand during this call, because
        // start-up changes the show command around an import. app must be set before this runs.
        log("new, show " + std::to_string(app->m_nCmdShow) + ", splash " + std::to_string(g_nSplashDelay));
        return newOk;
    }
    BOOL OpenDocument(const std::string& path) override { return log("open " + path), openOk; }
    BOOL ImportIntoActiveDocument(const std::string& path) override { return log("import " + path), importOk; }
    void ShowMainWindow(int cmd) override { log("show " + std::to_string(cmd)); }
    void AfterMainWindowShown(BOOL labels) override { log(labels ? "captions, labels" : "captions"); }
    void AcceptDroppedFiles() override { log("drops"); }
    BOOL ReadVersionInfo(std::string& version, std::string& legal) override
    {
        log("version");
        if (!hasVersion)
            return FALSE;
        version = "Version 1.00";
        legal = "Legal";
        return TRUE;
    }

    void log(const std::string& s) { calls.push_back(s); }
    std::vector<std::string> calls;
    CVantreliaApp* app = nullptr;
    BOOL platformOk = TRUE, newOk = TRUE, openOk = TRUE, importOk = TRUE;
    bool hasVersion = true;
    std::string dataFolder = "/data/Corvane Corporation/Vantrelia";
    std::string programPath = "/opt/vantrelia/bin/vantrelia";
};

struct AppFixture : ::testing::Test {
    AppFixture()
    {
        host.app = &app;
        app.SetHost(&host);
    }
    ~AppFixture() override
    {
        ResetDrawGlobals();
        ResetDrawColors();
    }
    // Settings and printers are declared before the application, so they are in place when it is
    // constructed and are destroyed after it.
    TempSettings settings;
    FixturePrinters printers;
    CVantreliaApp app;
    FakeHost host;
};

TEST_F(AppFixture, StartUpRunsInOrderAndOpensTheFileGiven)
{
    // The program path and the version are fetched before the document opens, and the window is
    // shown after it has. The opened file also enters the recent list.
    ASSERT_TRUE(app.InitInstance({"drawing.vnl"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"platform", "folder Vantrelia", "path", "version", "open drawing.vnl",
                                                    "show 1", "captions, labels", "drops"}));
    EXPECT_EQ(app.m_strDataFolder, host.dataFolder);
    EXPECT_EQ(CProfileSection("Folder").GetString("Path", ""), host.programPath);
    EXPECT_EQ(g_strSplashVersion, "Version 1.00");
    EXPECT_EQ(g_strSplashLegal, "Legal");
    EXPECT_EQ(app.m_recentFiles.GetFiles(), std::vector<std::string>{"drawing.vnl"});
}

TEST_F(AppFixture, ImportOnStartStartsHiddenAndShowsAfterwards)
{
    ASSERT_TRUE(app.InitInstance({"/i", "picture.eps"}));
    // The last five calls tell the story. The document is created under show command 0, so the
    // window stays hidden until the picture is in; the command is back at 1 by the time the window
    // is shown.
    const std::vector<std::string> tail(host.calls.end() - 5, host.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"new, show 0, splash 3000", "import picture.eps", "show 1",
                                              "captions, labels", "drops"}));
}

TEST_F(AppFixture, FailedImportEndsTheProgram)
{
    host.importOk = FALSE;
    EXPECT_FALSE(app.InitInstance({"-Import", "bad.eps"}));
    EXPECT_EQ(host.calls.back(), "import bad.eps");
    EXPECT_EQ(app.m_nCmdShow, 1);  // the show command came back
}

TEST_F(AppFixture, ImportWithoutAFileEndsTheProgram)
{
    // The empty document is created before the missing file name ends the start, so the last call
    // is the new document and no import is tried.
    EXPECT_FALSE(app.InitInstance({"-i"}));
    EXPECT_EQ(host.calls.back(), "new, show 0, splash 3000");
}

TEST_F(AppFixture, FailuresOfPlatformOrShellCommandEndStartUp)
{
    host.openOk = FALSE;
    EXPECT_FALSE(app.InitInstance({"missing.vnl"}));
    host.calls.clear();
    host.platformOk = FALSE;
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_EQ(host.calls, std::vector<std::string>{"platform"});
}

TEST_F(AppFixture, SplashDelayFollowsThePreferenceUnlessSuppressed)
{
    CProfileSection("Debug").WriteInt("Enable", 1);
    CProfileSection("Debug").WriteInt("SplashTimer", 1234);
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(g_nSplashDelay, 1234);
    // The stored 1234 is still there; the switch alone brings the delay to 0.
    ASSERT_TRUE(app.InitInstance({"-nologo"}));
    EXPECT_EQ(g_nSplashDelay, 0);
}

TEST_F(AppFixture, MissingVersionLeavesTheTextsEmpty)
{
    host.hasVersion = false;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.m_strVersion, "");
    EXPECT_EQ(g_strSplashVersion, "");
    // Asked twice: once for the legal text, once more for the version.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "version"), 2);
}

TEST_F(AppFixture, PreferencesReachTheCurveValues)
{
    CProfileSection("Advanced").WriteInt("CurveTolerance", 77);
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(g_nCurveTolerance, 77);
    EXPECT_EQ(g_nCurveAngle, app.m_settings.m_nCurveAngle);
    EXPECT_EQ(g_nCurveMinLength, app.m_settings.m_nCurveMinLength);
}

// The strokes of a device context: where each starts and its pen colour.
std::vector<std::pair<CPoint, COLORREF>> Strokes(const RecordingDC& dc)
{
    std::vector<std::pair<CPoint, COLORREF>> strokes;
    for (const RecordingDC::Call& c : dc.CallsOf(RecordingDC::Op::Polyline))
        strokes.emplace_back(c.points.front(), c.pen.color);
    return strokes;
}

TEST_F(AppFixture, PreferencesReachNewObjectsPerforationAndOutputOrder)
{
    const COLORREF object = RGB(10, 20, 30);
    const COLORREF perforation = RGB(0, 200, 100);
    const COLORREF selected = RGB(1, 2, 250);
    const COLORREF tracker = RGB(40, 50, 60);
    const COLORREF sheet = RGB(250, 250, 200);
    // The profile holds a colour as the decimal COLORREF, with red in the lowest byte: RGB(10, 20,
    // 30) is 10 + 20 * 256 + 30 * 65536 = 1971210. The file has to be written before InitInstance,
    // which reads it.
    settings.WriteFile("[Settings]\nDisableOutputSort=1\n[Color]\nObject=" + std::to_string(object) +
                       "\nPerforation=" + std::to_string(perforation) + "\nSelectObject=" + std::to_string(selected) +
                       "\nTracker=" + std::to_string(tracker) + "\nSheet=" + std::to_string(sheet) + "\n");
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(g_crSelectObjectColor, selected);
    EXPECT_EQ(g_crTrackerColor, tracker);
    EXPECT_EQ(g_crSheetColor, sheet);

    // A new rectangle takes the Object colour.
    CDrawRect rect(CRect(0, 0, 1000, 1000), 0);
    EXPECT_EQ(rect.m_crColor, object);

    // A page of three boxes whose page order is not the shortest travel.
    CFakeView view;
    CDrawPage page(210000, 297000);
    for (int x : {0, 90000, 10000}) {
        CDrawCurve* box = NewBox(x, 0, 5000, 5000);
        box->m_crColor = object;
        page.AddObject(box, FALSE);
    }
    // The head of the list is the box added last, at 10000. Drawing runs from the tail to the
    // head, so its stroke comes third in the colours below.
    page.m_objects.GetHeadObject()->m_bPerforated = 1;

    // On the screen a perforated box paints in the Perforation colour.
    RecordingDC screen;
    page.Draw(&screen, &view, FALSE);
    std::vector<COLORREF> colours;
    for (const auto& stroke : Strokes(screen))
        colours.push_back(stroke.second);
    EXPECT_EQ(colours, (std::vector<COLORREF>{object, object, perforation}));

    // Output keeps the page order, back to front.
    RecordingDC cutter;
    cutter.printing = true;
    page.Draw(&cutter, &view, FALSE);
    std::vector<int> xs;
    // A box's line starts at the x given to NewBox, so these values name the boxes. With
    // DisableOutputSort at 1 the tool goes 90000 out and 80000 back, 170000 in all; the order 0,
    // 10000, 90000 would take 90000.
    for (const auto& stroke : Strokes(cutter))
        xs.push_back(stroke.first.x);
    EXPECT_EQ(xs, (std::vector<int>{0, 90000, 10000}));

    // Preferences changed in the sheet apply at once: the cut order comes
    // back, and new objects take the new colour.
    app.m_runPreferenceSheet = [](CAppSettings& working, int, int&) {
        working.m_bDisableOutputSort = FALSE;
        working.m_crObject = RGB(7, 7, 7);
        return IDOK;
    };
    ASSERT_TRUE(app.OnPreferences(-1));
    EXPECT_EQ(CDrawRect(CRect(0, 0, 10, 10), 0).m_crColor, RGB(7, 7, 7));
    RecordingDC sorted;
    sorted.printing = true;
    page.Draw(&sorted, &view, FALSE);
    xs.clear();
    for (const auto& stroke : Strokes(sorted))
        xs.push_back(stroke.first.x);
    // The count is required first, so that a lost box cannot pass for a changed order.
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NE(xs, (std::vector<int>{0, 90000, 10000}));
}

TEST_F(AppFixture, ShutDownWritesEverythingBackAndTheNextRunReadsIt)
{
    printers.AddCutter("Cutter One", "Corvane NB-18");
    FixturePrinters::Queue office;
    office.name = "Office Printer";
    office.driver = "Generic Laser";
    office.port = "ipp://office.example/ipp/print";
    printers.Add(office);
    ASSERT_TRUE(app.InitInstance({}));
    app.m_settings.m_nUnit = 2;
    app.m_settings.m_nGridType = 5;
    app.m_windowSettings.m_nShowCmd = 3;
    app.m_windowSettings.m_rcNormal = CRect(10, 20, 810, 620);
    // The two handles of a selection are made as a pair for one queue; shut-down turns them into
    // the text of driver, name and port checked below.
    ASSERT_TRUE(MakeDevModeAndNames("Cutter One", &app.m_cuttingDevice.m_hDevNames, &app.m_cuttingDevice.m_hDevMode));
    ASSERT_TRUE(MakeDevModeAndNames("Office Printer", &app.m_printDevice.m_hDevNames, &app.m_printDevice.m_hDevMode));
    app.AddToRecentFileList("/a/one.vnl");
    app.AddToRecentFileList("/a/two.vnl");
    app.ExitInstance();

    // A second application and host take over, so the values checked below cannot come from the
    // members of the first application object.
    settings.Reopen();
    CVantreliaApp next;
    FakeHost nextHost;
    nextHost.app = &next;
    next.SetHost(&nextHost);
    ASSERT_TRUE(next.InitInstance({}));
    EXPECT_EQ(next.m_settings.m_nUnit, 2);
    EXPECT_EQ(next.m_settings.m_nGridType, 5);
    EXPECT_EQ(next.m_windowSettings.m_rcNormal, CRect(10, 20, 810, 620));
    EXPECT_EQ(next.m_nCmdShow, 3);
    EXPECT_EQ(nextHost.calls[nextHost.calls.size() - 3], "show 3");
    EXPECT_EQ(CProfileSection("Settings").GetString("CuttingDevice", ""), "Corvane NB-18,Cutter One,usb://Corvane/Cutter?serial=1");
    EXPECT_EQ(CProfileSection("Settings").GetString("PrintDevice", ""), "Generic Laser,Office Printer,ipp://office.example/ipp/print");
    EXPECT_EQ(next.m_cuttingDevice.GetDeviceName(), "Cutter One");
    EXPECT_EQ(next.m_printDevice.GetDeviceName(), "Office Printer");
    EXPECT_EQ(next.m_recentFiles.GetFiles(), (std::vector<std::string>{"/a/two.vnl", "/a/one.vnl"}));
}

TEST_F(AppFixture, TheStoredCuttingDeviceBecomesTheCurrentPrinterAndTheViewsDevice)
{
    // The stored port does not match the one the fixture gives its cutters, yet Shop is still
    // found and preferred to the default printer Other.
    printers.AddCutter("Shop", "Corvane PM-30 Cutter");
    printers.AddCutter("Other", "Corvane NB-18", true);
    CProfileSection("Settings").WriteString("CuttingDevice", "Corvane PM-30 Cutter,Shop,usb://x");
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.m_cuttingDevice.GetDeviceName(), "Shop");
    // Nothing stored for the print device: the default printer.
    EXPECT_EQ(app.m_printDevice.GetDeviceName(), "Other");
    // The current printer holds the very handles of the cutting selection, not equal copies, so
    // code that replaces them on one side must keep the other in step.
    EXPECT_EQ(GetAppPrinter().GetDevNames(), app.m_cuttingDevice.m_hDevNames);
    EXPECT_EQ(GetAppPrinter().GetDevMode(), app.m_cuttingDevice.m_hDevMode);

    ASSERT_EQ(GetViewDeviceSource(), &app.m_deviceSource);
    tagViewDevice cutter;
    ASSERT_TRUE(GetViewDeviceSource()->GetCuttingDevice(cutter));
    EXPECT_EQ(cutter.dpi, 1016);
    // 600 mm less 10 mm of margins each side; 2000 mm less 5 mm top and bottom.
    EXPECT_EQ(cutter.printableWidth, MulDiv(58000, 1016, 2540));
    // Dots are hundredths of a millimetre times dpi / 2540: 58000 gives 23200 across and 199000
    // gives 79600 along.
    EXPECT_EQ(cutter.printableHeight, MulDiv(199000, 1016, 2540));
    EXPECT_EQ(cutter.flags, static_cast<unsigned>(DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS));
}

TEST_F(AppFixture, TheViewReadsTheSharedAreaTheCuttersDriverReports)
{
    printers.AddCutter("NB", "Corvane NB-18", true);
    ASSERT_TRUE(app.InitInstance({}));
    tagViewDevice cutter;
    ASSERT_TRUE(GetViewDeviceSource()->GetCuttingDevice(cutter));
    // A new print-and-cut record chooses four marks.
    EXPECT_EQ(cutter.flags, 0x7072u);
    // The crop area is in micrometres, not dots: 600000 less 10000 on each side is 580000, and
    // 2000000 less 5000 at each end is 1990000.
    EXPECT_EQ(cutter.cropArea.width, 580000);
    EXPECT_EQ(cutter.cropArea.length, 1990000);
    EXPECT_EQ(cutter.cropArea.left, 10000);
    EXPECT_EQ(cutter.cropArea.top, 5000);
    EXPECT_EQ(cutter.cropArea.right, 10000);
    EXPECT_EQ(cutter.cropArea.bottom, 5000);
    tagViewDevice paper;
    ASSERT_TRUE(GetViewDeviceSource()->GetPrintDevice(paper));
    // Nothing is stored, so the same default queue serves as the print device, but without the
    // cutter's flags. Its width is in dots: 600 mm at 1016 dpi is 24000.
    EXPECT_EQ(paper.physicalWidth, 24000);
    EXPECT_EQ(paper.flags, 0u);
}

TEST_F(AppFixture, StartUpFindsBothDevicesFromOneLookAtTheQueues)
{
    printers.AddCutter("NB", "Corvane NB-18", true);
    printers.AddCutter("VT", "Corvane VT-480");
    const struct {
        const char* name;
        const char* cutting;
        const char* print;
    } cases[] = {
        {"nothing stored", "", ""},
        {"both stored", "Corvane NB-18,NB,file:/tmp/nb", "Corvane VT-480,VT,file:/tmp/vt"},
        {"the stored cutter is gone", "Corvane NB-18,Gone,file:/tmp/nb", "Corvane VT-480,VT,file:/tmp/vt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetProfileStore().WriteString("Settings", "CuttingDevice", c.cutting);
        GetProfileStore().WriteString("Settings", "PrintDevice", c.print);
        CVantreliaApp started;
        FakeHost startedHost;
        startedHost.app = &started;
        started.SetHost(&startedHost);
        // The counter keeps running across the cases, so just the difference belongs to this
        // start-up: one read has to serve both devices.
        const int before = printers.System().GetReadCount();
        ASSERT_TRUE(started.InitInstance({}));
        EXPECT_EQ(printers.System().GetReadCount() - before, 1);
        // NB is reached in three ways: as the default printer with nothing stored, by its stored
        // name, and as the default again when Gone is not found.
        EXPECT_EQ(started.m_cuttingDevice.GetDeviceName(), "NB");
        EXPECT_FALSE(started.m_printDevice.GetDeviceName().empty());
    }
}

TEST_F(AppFixture, MeasuringTheCuttingDeviceLooksAtTheQueuesOnce)
{
    printers.AddCutter("NB", "Corvane NB-18", true);
    ASSERT_TRUE(app.InitInstance({}));
    const int before = printers.System().GetReadCount();
    tagViewDevice cutter;
    ASSERT_TRUE(GetViewDeviceSource()->GetCuttingDevice(cutter));
    EXPECT_EQ(printers.System().GetReadCount() - before, 1);
}

TEST_F(AppFixture, AStoredDeviceThatIsGoneGivesWayToTheDefaultPrinter)
{
    printers.AddCutter("First", "Corvane VT-480");
    printers.AddCutter("Marked", "Corvane TK-16", true);
    CProfileSection("Settings").WriteString("CuttingDevice", "Corvane NB-18,Removed,usb://gone");
    ASSERT_TRUE(app.InitInstance({}));
    // The default mark decides, not the order of the queues: First was added before Marked.
    EXPECT_EQ(app.m_cuttingDevice.GetDeviceName(), "Marked");
    DEVNAMES names;
    ASSERT_TRUE(ReadDevNames(app.m_cuttingDevice.m_hDevNames, names));
    EXPECT_EQ(names.wDefault, DN_DEFAULTPRN);
    app.ExitInstance();
    // Shut-down writes the device actually in use, so the removed one does not come back at the
    // next start.
    EXPECT_EQ(CProfileSection("Settings").GetString("CuttingDevice", ""), "Corvane TK-16,Marked,usb://Corvane/Cutter?serial=1");
}

TEST_F(AppFixture, WithoutAnyPrinterTheSelectionsStayEmptyAndTheViewHasNoDevice)
{
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.m_cuttingDevice.GetDeviceName(), "");
    EXPECT_FALSE(GetAppPrinter().HasPrinter());
    tagViewDevice cutter;
    EXPECT_FALSE(GetViewDeviceSource()->GetCuttingDevice(cutter));
    app.ExitInstance();
    // The fallback "unset" tells an entry written empty from one that was never written.
    EXPECT_EQ(CProfileSection("Settings").GetString("CuttingDevice", "unset"), "");
}

TEST(RecentFileListTest, KeepsTenNewestWithoutRepeats)
{
    TempSettings settings;
    CRecentFileList list(10);
    // Twelve additions leave /f11 down to /f2. Adding /f5 again moves it to the front without
    // dropping a name, so /f2 is still tenth.
    for (int i = 0; i < 12; ++i)
        list.Add("/f" + std::to_string(i));
    list.Add("/f5");
    ASSERT_EQ(list.GetFiles().size(), 10u);
    EXPECT_EQ(list.GetFiles()[0], "/f5");
    EXPECT_EQ(list.GetFiles()[1], "/f11");
    EXPECT_EQ(list.GetFiles()[9], "/f2");
    list.WriteList();
    std::string longPath(2000, 'x');
    list.Add("/" + longPath);
    list.WriteList();
    CRecentFileList read(10);
    read.ReadList();
    EXPECT_EQ(read.GetFiles(), list.GetFiles());
    EXPECT_EQ(read.GetFiles()[0].size(), 2001u);  // never cut short
}

TEST(GridPaneTest, ApplicationFillsThePane)
{
    struct Bar : IStatusPanes {
        bool HasPane(UINT id) const override { return id == 124; }
        void SetPaneText(UINT, const std::string& t) override { text = t; }
        std::string text;
    } bar;
    TempSettings settings;
    CVantreliaApp app;
    // Start-up has not run, so the grid spacing is the default of the settings record, 5 mm; unit
    // 1 asks for millimetres whatever the locale.
    app.m_settings.m_nUnit = 1;
    app.m_settings.m_nGridType = 1;
    app.UpdateGridPane(&bar);
    EXPECT_EQ(bar.text, "Grid: 5,5 mm ");
}

}  // namespace

namespace {

struct PreferencesCase : AppFixture {
    PreferencesCase()
    {
        // Plays the user at the sheet: it notes the page it was opened at, edits the working copy,
        // reports the page it was left at and returns the button pressed. The lambda reads the
        // members when it is called, so a test can set edit and answer afterwards.
        app.m_runPreferenceSheet = [this](CAppSettings& working, int start, int& active) {
            starts.push_back(start);
            if (edit)
                edit(working);
            active = endPage;
            return answer;
        };
    }
    std::vector<int> starts;
    std::function<void(CAppSettings&)> edit;
    int endPage = 3;
    int answer = IDOK;
};

TEST_F(PreferencesCase, OkWithoutChangesSavesNothingButRemembersThePage)
{
    EXPECT_TRUE(app.OnPreferences(-1));
    // -1 asks for the last page used: 0 the first time, then 3, which the first visit reported.
    EXPECT_EQ(starts, std::vector<int>{0});
    EXPECT_EQ(app.m_nLastPreferencePage, 3);
    EXPECT_TRUE(settings.Store().GetSectionNames().empty());
    EXPECT_TRUE(app.OnPreferences(-1));
    EXPECT_EQ(starts.back(), 3);
}

TEST_F(PreferencesCase, AcceptedChangeIsStoredAndApplied)
{
    edit = [](CAppSettings& s) {
        s.m_nCurveTolerance = 123;
        s.m_nUnit = 2;
    };
    ASSERT_TRUE(app.OnPreferences(2));
    EXPECT_EQ(starts, std::vector<int>{2});
    EXPECT_EQ(app.m_settings.m_nUnit, 2);
    // Loaded into a fresh record, which shows that the change reached the store and not merely
    // app.m_settings.
    CAppSettings stored;
    stored.Load();
    EXPECT_EQ(stored.m_nUnit, 2);
    // No document was open: the curve values stay.
    EXPECT_NE(g_nCurveTolerance, 123);
}

TEST_F(PreferencesCase, CancelKeepsTheRecord)
{
    edit = [](CAppSettings& s) { s.m_nUnit = 2; };
    answer = IDCANCEL;
    EXPECT_FALSE(app.OnPreferences(1));
    EXPECT_EQ(app.m_settings.m_nUnit, CAppSettings().m_nUnit);
    // The page is remembered even when the edits are thrown away.
    EXPECT_EQ(app.m_nLastPreferencePage, 3);
}

TEST_F(PreferencesCase, GridSetupOpensTheSheetAtTheGridPage)
{
    // With a null CCmdUI, OnCmdMsg carries the command out; given one, it updates the state
    // instead, as the next test does. The sheet must open at page 2, whatever page it is left at.
    ASSERT_TRUE(app.OnCmdMsg(ID_GRID_SETUP, nullptr));
    EXPECT_EQ(starts, std::vector<int>{2});
    EXPECT_EQ(app.m_nLastPreferencePage, 3);
}

TEST_F(PreferencesCase, CommandIsDisabledWithoutASheet)
{
    // Preferences... and Grid Setup... alike.
    for (const UINT id : {32794u, 32824u}) {
        CCmdUI ui(id);
        app.m_runPreferenceSheet = [](CAppSettings&, int, int&) { return IDOK; };
        app.OnCmdMsg(id, &ui);
        EXPECT_TRUE(ui.m_bEnabled) << id;
        // The function is looked at when the state is asked for, so clearing it turns the same
        // command from enabled to disabled without a restart.
        app.m_runPreferenceSheet = nullptr;
        app.OnCmdMsg(id, &ui);
        EXPECT_FALSE(ui.m_bEnabled) << id;
    }
}

}  // namespace

TEST(VerticalFontNameTest, PrefixIsAddedAndStrippedOnce)
{
    struct Case {
        const char* face;
        const char* added;
        BOOL addedResult;
        const char* stripped;
        BOOL strippedResult;
    };
    const Case cases[] = {
        {"", "@", TRUE, "", FALSE},
        {"IPAGothic", "@IPAGothic", TRUE, "IPAGothic", FALSE},
        {"@IPAGothic", "@IPAGothic", FALSE, "IPAGothic", TRUE},
        {"@@X", "@@X", FALSE, "@X", TRUE},
    };
    for (const Case& c : cases) {
        // out receives the name even when the result is FALSE, which means there was nothing to
        // add or strip. One sign goes at a time: "@@X" becomes "@X". A null out gives FALSE for
        // names that would otherwise succeed.
        std::string out = "untouched";
        EXPECT_EQ(AddVerticalFontPrefix(c.face, &out), c.addedResult) << c.face;
        EXPECT_EQ(out, c.added) << c.face;
        EXPECT_EQ(StripVerticalFontPrefix(c.face, &out), c.strippedResult) << c.face;
        EXPECT_EQ(out, c.stripped) << c.face;
    }
    EXPECT_FALSE(AddVerticalFontPrefix("A", nullptr));
    EXPECT_FALSE(StripVerticalFontPrefix("@A", nullptr));
    EXPECT_EQ(MakeVerticalFontName("A"), "@A");
}
