// The view's commands around cutting that do not cut: Print & Cut, Print, the previews, Set up the printer.
#include <deque>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/view/ViewOutputCommands.h"
#include "output/OutputDialog.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "platform/PrintSystem.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "tests/app/printing/PrintingFixture.h"

namespace {

// The job of an ordinary printer: the page the print system measures, the
// calls drawn on it, and each finished job counted.
class PageJobDC : public RecordingDC {
public:
    // The job keeps its own copy of the metrics but only a pointer to the list of finished jobs.
    // The list belongs to the test and has to outlive every job made from it.
    PageJobDC(const tagDeviceMetrics& metrics, std::vector<std::string>* finished, std::string queue)
        : m_metrics(metrics), m_finished(finished), m_queue(std::move(queue))
    {
        printing = true;
    }
    // Page size and resolution come from the metrics handed over with the job, so the drawing code
    // sees the page of the printer that was selected and not the defaults of the recording
    // context.
    int GetDeviceCaps(int index) const override { return GetMetricsCaps(m_metrics, index); }
    int EndDoc() override
    {
        // The queue is noted at the end of the document. A job that is started but not finished
        // leaves no entry, so an empty list means that no job was completed, not that none was
        // opened.
        m_finished->push_back(m_queue);
        return RecordingDC::EndDoc();
    }

private:
    tagDeviceMetrics m_metrics;
    std::vector<std::string>* m_finished;
    std::string m_queue;
};

// Sends ordinary print jobs into a list of queue names and counts the output dialogs, so a test
// can tell where a command ended: on paper, at the cutter or nowhere. Document, view, application
// and print queues come from PrintingFixture; hooks on the view and the application take the place
// of the dialogs.
class PrintCommandsTest : public PrintingFixture {
protected:
    PrintCommandsTest()
    {
        // The factory is shared by the whole process and the lambda holds this fixture, so it has
        // to be taken out again before the fixture goes away. The third argument, the device mode,
        // is not used here.
        SetPagePrinterFactory([this](const std::string& name, const tagDeviceMetrics& metrics, const HGLOBAL&) {
            return std::unique_ptr<DeviceContext>(new PageJobDC(metrics, &pageJobs, name));
        });
        AddOutputCommands(commands, *view, [this](COutputDialog&) {
            ++outputDialogs;
            return false;
        });
    }
    // Without the reset the next test that prints would call a lambda whose fixture is already
    // destroyed.
    ~PrintCommandsTest() override { SetPagePrinterFactory(nullptr); }

    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(commands.OnCmdMsg(id, &ui)) << id;
        return ui;
    }

    // Columns go into x and rows into y, and one overlap serves both directions: Tile(3, 2, 8000)
    // stores (3, 2) and (8000, 8000). Only the fields are written; a test that needs the page size
    // to follow applies the printer layout itself.
    void Tile(int columns, int rows, int overlap)
    {
        doc.m_divCut.m_ptTiles = CPoint(columns, rows);
        doc.m_divCut.m_ptOverlap = CPoint(overlap, overlap);
    }

    CCmdTarget commands;
    // One queue name for each finished page job, in the order of finishing. Comparing the whole
    // list checks the target and the number of jobs at once.
    std::vector<std::string> pageJobs;
    int outputDialogs = 0;
};

TEST_F(PrintCommandsTest, PrintAndCutOnResetsTilingOffLeavesIt)
{
    UseDevices();
    // Measured before the tiling is set, as the size the document has to return to once the
    // command has reset it.
    const CSize oneSheet = doc.GetPageSize();
    Tile(3, 2, 8000);
    PRINTDLG pd;
    GetAppPrinter().GetPrinterDeviceDefaults(&pd);
    view->ApplyPrinterLayout(&pd, TRUE);
    // Proves that the 3 x 2 tiling really changed the page size. If it had not, the later
    // comparison with one sheet would pass even if the command left the layout alone.
    ASSERT_NE(doc.GetPageSize(), oneSheet);
    // Cleared so that the modified state checked below can come only from the command, not from
    // the preparation above.
    doc.SetModifiedFlag(FALSE);
    view->OnPrintAndCut();
    EXPECT_NE(doc.m_printCutInfo.m_bPrintAndCut, 0);
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(1, 1));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(5000, 5000));
    EXPECT_TRUE(doc.IsModified());
    // The sheet is one sheet again.
    EXPECT_EQ(doc.GetPageSize(), oneSheet);

    // The flag is still on from the first call, so the same command now switches it off. Values
    // other than the reset ones, 2 x 2 and 3000, show that this direction does not touch the
    // tiling.
    Tile(2, 2, 3000);
    view->OnPrintAndCut();
    EXPECT_EQ(doc.m_printCutInfo.m_bPrintAndCut, 0);
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(2, 2));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(3000, 3000));
}

TEST_F(PrintCommandsTest, EnableAndCheckRules)
{
    UseDevices();
    struct Case {
        const char* name;
        unsigned int flags;
        // An int and not a truth value, because one row stores 7: the command has to treat that as
        // on and still report a check state of exactly 1.
        int printAndCut;
        BOOL alwaysEnablePrint;
        int preview;
        CPoint tiles;
        // enabled / checked for 33095, 57607, 57609, 57606, 33111
        BOOL printAndCutEnabled;
        int printAndCutChecked;
        // Print opens when print and cut is on or a preview is showing. The debug switch alone
        // does not open it, although it opens the preview and the setup.
        BOOL printEnabled;
        BOOL previewEnabled;
        BOOL setupEnabled;
        // Tiling is the counterpart of print and cut: it is disabled in the two rows where that is
        // on and enabled in the others. Its check mark needs more than one tile in either
        // direction, so {1, 2} gives 1.
        BOOL tilingEnabled;
        int tilingChecked;
    };
    const Case cases[] = {
        {"plain cutter", 0, 0, FALSE, 0, {1, 1}, FALSE, 0, FALSE, FALSE, FALSE, TRUE, 0},
        {"crop marks, off", DEVCAP_CROP_MARKS, 0, FALSE, 0, {1, 1}, TRUE, 0, FALSE, FALSE, FALSE, TRUE, 0},
        {"crop marks, on", DEVCAP_CROP_MARKS, 1, FALSE, 0, {1, 1}, TRUE, 1, TRUE, TRUE, TRUE, FALSE, 0},
        {"any non-zero is on", DEVCAP_CROP_MARKS, 7, FALSE, 0, {1, 1}, TRUE, 1, TRUE, TRUE, TRUE, FALSE, 0},
        {"debug switch", 0, 0, TRUE, 0, {1, 1}, FALSE, 0, FALSE, TRUE, TRUE, TRUE, 0},
        {"in a preview", 0, 0, FALSE, 1, {1, 1}, FALSE, 0, TRUE, FALSE, FALSE, TRUE, 0},
        {"tiled", 0, 0, FALSE, 0, {1, 2}, FALSE, 0, FALSE, FALSE, FALSE, TRUE, 1},
    };
    CAppSettings settings;
    // The handlers in the fixture's command target were added for the former view, which this
    // assignment destroys. A second target is therefore filled for the new view, which reads the
    // local settings.
    view = std::make_unique<CVantreliaView>(&host, &settings);
    view->SetDocument(&doc);
    CCmdTarget target;
    AddOutputCommands(target, *view, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All five inputs are written in every pass, so no row inherits a state from the one
        // before it.
        view->m_nDeviceFlags = c.flags;
        doc.m_printCutInfo.m_bPrintAndCut = c.printAndCut;
        settings.m_bAlwaysEnablePrint = c.alwaysEnablePrint;
        view->m_bPreview = c.preview;
        doc.m_divCut.m_ptTiles = c.tiles;
        auto update = [&](UINT id) {
            CCmdUI ui(id);
            // Commands without an update handler are enabled while they have a handler.
            if (!target.OnCmdMsg(id, &ui)) ui.Enable(target.HasHandler(id) ? TRUE : FALSE);
            return ui;
        };
        EXPECT_EQ(update(ID_PRINT_AND_CUT).m_bEnabled, c.printAndCutEnabled);
        EXPECT_EQ(update(ID_PRINT_AND_CUT).m_nCheck, c.printAndCutChecked);
        EXPECT_EQ(update(ID_FILE_PRINT).m_bEnabled, c.printEnabled);
        EXPECT_EQ(update(ID_FILE_PRINT_PREVIEW).m_bEnabled, c.previewEnabled);
        EXPECT_EQ(update(ID_FILE_PRINT_SETUP).m_bEnabled, c.setupEnabled);
        EXPECT_EQ(update(ID_TILING).m_bEnabled, c.tilingEnabled);
        EXPECT_EQ(update(ID_TILING).m_nCheck, c.tilingChecked);
        EXPECT_TRUE(update(ID_FILE_CUTTING_PREVIEW).m_bEnabled);
        EXPECT_TRUE(update(ID_FILE_CUTTING_SETUP).m_bEnabled);
        // Printing Setup of the document shares the rule.
        CCmdUI shared(ID_PRINTING_SETUP);
        // This function gets the document and the settings but no view. The row inside a preview
        // therefore has to give the same answer as the setup command without the preview flag
        // being passed in.
        UpdatePrintingCommand(&shared, &doc, settings);
        EXPECT_EQ(shared.m_bEnabled, c.setupEnabled);
    }
    doc.RemoveView(view.get());
}

TEST_F(PrintCommandsTest, PrintGoesToThePrintDeviceAndGivesTheCutterBack)
{
    UseDevices();
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    // One metre each way is far more than A4 offers, so both the width and the length must be cut
    // down by the command.
    doc.m_printCutInfo.m_nWidth = 1000000;
    doc.m_printCutInfo.m_nLength = 1000000;
    std::vector<std::string> dialogPrinters;
    // The checks inside the hook run while the command is under way. That is the time at which the
    // print device has to be the current one; after the return the cutter is expected again.
    view->m_printHooks.runPrintDialog = [&](PRINTDLG& pd, const std::string&) {
        dialogPrinters.push_back(DevNamesDevice(pd.hDevNames));
        // Only the print-and-cut page is offered.
        EXPECT_EQ(pd.nMaxPage, 1);
        EXPECT_EQ(view->m_nPrintDeviceMode, 1);
        EXPECT_EQ(app.m_nPrintSetupTarget, 1);
        return TRUE;
    };
    view->OnFilePrint();
    EXPECT_EQ(dialogPrinters, std::vector<std::string>{"Paper"});
    EXPECT_EQ(pageJobs, std::vector<std::string>{"Paper"});
    EXPECT_TRUE(Messages().empty());
    // A4 at 600 dpi: 4961 x 7016 dots, the paper in micrometres from the dots.
    EXPECT_EQ(MulDiv(4960, 25400, 600), 209973);
    // 4961 dots give 4961 * 25400 / 600 = 210015.67, rounded to 210016, and 7016 dots give
    // 297010.67, rounded to 297011. One dot less in width would already give 209973, so the test
    // notices a page measured one dot short.
    EXPECT_EQ(view->m_paint.paperSize, CSize(MulDiv(4961, 25400, 600), MulDiv(7016, 25400, 600)));
    EXPECT_EQ(view->m_paint.paperSize, CSize(210016, 297011));
    // The area is clamped to the paper less both margins and 20 mm.
    const bool four = (view->m_nDeviceFlags & DEVCAP_FOUR_MARKS) != 0;
    CPrintCutInfo expected;
    expected.m_nWidth = expected.m_nLength = 1000000;
    // The margins must be copied before the clamping, because the permitted width and length
    // depend on them.
    expected.m_rcMargins = doc.m_printCutInfo.m_rcMargins;
    expected.ClampWidth(210016, four);
    expected.ClampLength(297011, four);
    EXPECT_EQ(doc.m_printCutInfo.m_nWidth, expected.m_nWidth);
    EXPECT_EQ(doc.m_printCutInfo.m_nLength, expected.m_nLength);
    // A limit that does not come from the clamp functions. The comparisons above use the same
    // functions as the command and would not notice if these let the full metre through.
    EXPECT_LT(doc.m_printCutInfo.m_nWidth, 209973);
    ExpectCuttingDeviceCurrent();
    EXPECT_EQ(view->m_bPreview, 0);
}

TEST_F(PrintCommandsTest, ACancelledOrFailedPrintAlsoGivesTheCutterBack)
{
    UseDevices();
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    view->m_printHooks.runPrintDialog = [](PRINTDLG&, const std::string&) { return FALSE; };
    view->OnFilePrint();
    EXPECT_TRUE(pageJobs.empty());
    ExpectCuttingDeviceCurrent();

    // The print device's queue is gone: the job cannot start.
    view->m_printHooks.runPrintDialog = {};
    // The cancelling hook has been removed first, since the second run would otherwise stop at the
    // dialog and never reach the missing queue. The application still names Paper as its print
    // device, so the failure appears only when the job is to start.
    printers.Remove("Paper");
    view->OnFilePrint();
    EXPECT_TRUE(pageJobs.empty());
    EXPECT_FALSE(Messages().empty());
    ExpectCuttingDeviceCurrent();
}

TEST_F(PrintCommandsTest, WithoutAPrintDeviceNothingGoesToTheCutter)
{
    UseDevices();
    app.m_printDevice.m_hDevNames = nullptr;
    app.m_printDevice.m_hDevMode = nullptr;
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    view->OnFilePrint();
    EXPECT_TRUE(pageJobs.empty());
    // An empty page job list is not enough here: the output could have gone to the current
    // printer, which is the cutter. Its first job must therefore have no data either.
    EXPECT_TRUE(printers.JobFile(1, ".data").empty());
    // Stops the test unless there is exactly one message, which also makes the access to the first
    // element below valid.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadString(IDS_NO_CUTTER));
    ExpectCuttingDeviceCurrent();
}

TEST_F(PrintCommandsTest, WithoutACuttingDeviceThePrintDeviceDoesNotStayCurrent)
{
    UseDevices();
    app.m_cuttingDevice.m_hDevNames = nullptr;
    app.m_cuttingDevice.m_hDevMode = nullptr;
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    app.m_runPrintSetupDialog = [](PRINTDLG&) { return TRUE; };
    for (const char* command : {"print", "preview", "setup"}) {
        SCOPED_TRACE(command);
        // Each command starts with no printer selected. There is no cutter to go back to, so the
        // correct end state is again no printer; Paper left behind would show up in the checks
        // below.
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        if (std::string(command) == "print")
            view->OnFilePrint();
        else if (std::string(command) == "preview")
            view->OnFilePrintPreview();
        else
            view->OnFilePrintSetup();
        EXPECT_FALSE(GetAppPrinter().HasPrinter());
        EXPECT_EQ(app.m_nPrintSetupTarget, 0);
        EXPECT_EQ(view->m_nPrintDeviceMode, 0);
    }
    // One job after three commands: only Print produced paper, while the preview and the setup
    // printed nothing.
    EXPECT_EQ(pageJobs, std::vector<std::string>{"Paper"});
}

TEST_F(PrintCommandsTest, APreviewGivesThePrinterBackAfterItsWindowIsGone)
{
    UseDevices();
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    std::deque<std::function<void()>> posted;
    // The closing step is kept instead of run, which lets the test look at the state between the
    // end of the preview and the return of the printer.
    view->m_printHooks.postLater = [&](std::function<void()> call) { posted.push_back(std::move(call)); };
    std::vector<tagPreviewJob> shown;
    view->m_printHooks.runPrintPreview = [&](tagPreviewJob& job) {
        // The preview draws on the print device's page.
        EXPECT_EQ(CurrentPrinter(), "Paper");
        RecordingDC dc;
        dc.printing = true;
        dc.preview = true;
        job.drawPage(&dc, job.firstPage);
        // The job is passed by reference and belongs to the caller, so a copy is kept for the
        // checks after the command has returned.
        shown.push_back(job);
    };
    view->OnFilePrintPreview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].metrics.dpiX, 600);
    EXPECT_EQ(shown[0].metrics.physWidth, 4961);
    EXPECT_EQ(shown[0].metrics.physHeight, 7016);
    EXPECT_EQ(shown[0].firstPage, 1u);
    EXPECT_EQ(shown[0].lastPage, 1u);
    // Until the posted call runs the print device stays the printer.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(view->m_bPreview, 1);
    EXPECT_EQ(view->m_nPrintDeviceMode, 1);
    posted.front()();
    EXPECT_EQ(view->m_bPreview, 0);
    ExpectCuttingDeviceCurrent();
}

TEST_F(PrintCommandsTest, TheCuttingPreviewShowsTheCuttersPageAndItsPrintButtonCuts)
{
    UseDevices();
    const CPoint tiles(2, 1);
    Tile(tiles.x, tiles.y, 5000);
    PRINTDLG pd;
    GetAppPrinter().GetPrinterDeviceDefaults(&pd);
    tagDeviceMetrics cutter;
    // Measured with the cutter's default device mode before the preview opens, to have the page to
    // compare with from the print system itself.
    ASSERT_TRUE(GetPrintSystem().GetDeviceMetrics("Cutter", pd.hDevMode, cutter));
    std::vector<tagPreviewJob> shown;
    view->m_printHooks.runPrintPreview = [&](tagPreviewJob& job) {
        EXPECT_EQ(CurrentPrinter(), "Cutter");
        shown.push_back(job);
        // Stands for a press on Print. The request is only a flag in the job, and the command acts
        // on it after the hook has returned.
        job.printRequested = true;
    };
    int tilePreviews = 0;
    view->m_printHooks.runTilePreview = [&](CPreviewDivcutDlg&) {
        ++tilePreviews;
        // Cancelling ends the cutting at its first step. Reaching the tile preview is proof enough
        // that Print led to the cutter.
        return IDCANCEL;
    };
    view->OnCuttingPreview();
    ASSERT_EQ(shown.size(), 1u);
    // The stand-in driver's page, every tile a page.
    EXPECT_EQ(shown[0].metrics, cutter);
    EXPECT_EQ(shown[0].firstPage, 1u);
    EXPECT_EQ(shown[0].lastPage, 2u);
    // Print ran the Cutting command: a tiled document starts with its tile preview.
    EXPECT_EQ(tilePreviews, 1);
    EXPECT_EQ(view->m_bPreview, 0);
    ExpectCuttingDeviceCurrent();
}

TEST_F(PrintCommandsTest, PrintInAPrintDevicePreviewPrintsOnPaper)
{
    UseDevices();
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    view->m_printHooks.runPrintPreview = [](tagPreviewJob& job) { job.printRequested = true; };
    view->OnFilePrintPreview();
    EXPECT_EQ(pageJobs, std::vector<std::string>{"Paper"});
    // Print from this preview must stay on the paper side. A count above zero would mean that it
    // had gone on to the cutting output.
    EXPECT_EQ(outputDialogs, 0);
    ExpectCuttingDeviceCurrent();
    EXPECT_EQ(view->m_bPreview, 0);
}

TEST_F(PrintCommandsTest, PrinterSetupFitsTheAdjustedDistancesToTheNewPaper)
{
    UseDevices();
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    doc.m_printCutInfo.m_rcMargins = CRect(15000, 56000, 14000, 20000);
    doc.m_printCutInfo.m_nWidth = 170000;
    doc.m_printCutInfo.m_nLength = 210000;
    // The adjusted distances differ from the area by 1000 in opposite directions, so the later
    // equality shows that they were written again and were not equal from the start.
    doc.m_printCutInfo.m_nWidthCopy = 171000;
    doc.m_printCutInfo.m_nLengthCopy = 209000;
    doc.m_printCutInfo.m_bFineAdjustment = 1;
    std::vector<std::string> asked;
    app.m_runPrintSetupDialog = [&](PRINTDLG& pd) {
        asked.push_back(DevNamesDevice(pd.hDevNames));
        return ChooseA5(pd);
    };
    doc.SetModifiedFlag(FALSE);
    view->OnFilePrintSetup();
    EXPECT_EQ(asked, std::vector<std::string>{"Paper"});
    // 148 mm paper measures 3496 dots at 600 dpi: 147997 micrometres, less
    // both margins and 20 mm (10 mm with three marks), in whole millimetres.
    const bool four = (view->m_nDeviceFlags & DEVCAP_FOUR_MARKS) != 0;
    EXPECT_EQ(view->m_paint.paperSize.cx, 147997);
    // 147997 - 15000 - 14000 leaves 118997. Less 20000 that is 98997, cut to 98000 with four
    // marks; less 10000 it is 108997, cut to 108000 with three.
    EXPECT_EQ(doc.m_printCutInfo.m_nWidth, four ? 98000 : 108000);
    EXPECT_EQ(doc.m_printCutInfo.m_nWidthCopy, doc.m_printCutInfo.m_nWidth);
    EXPECT_EQ(doc.m_printCutInfo.m_nLengthCopy, doc.m_printCutInfo.m_nLength);
    EXPECT_TRUE(doc.IsModified());
    // The print device keeps the new paper.
    EXPECT_EQ(app.m_printDevice.GetPaperSize().cx, 147997);
    ExpectCuttingDeviceCurrent();

    // Cancel keeps everything.
    app.m_runPrintSetupDialog = [](PRINTDLG&) { return FALSE; };
    const CPrintCutInfo before = doc.m_printCutInfo;
    view->OnFilePrintSetup();
    EXPECT_EQ(doc.m_printCutInfo.m_nWidth, before.m_nWidth);
    ExpectCuttingDeviceCurrent();
}

}  // namespace
