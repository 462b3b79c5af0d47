// The view's cutting command and print loop on printers described in a file.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/VantreliaApp.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/OutputDialog.h"
#include "output/OutputStrings.h"
#include "output/PreviewDivcutDlg.h"
#include "output/PrinterDriver.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "app/view/ViewOutputCommands.h"
#include "platform/MathUtil.h"
#include "tests/app/DocViewFixture.h"
#include "tests/app/TempSettings.h"
#include "tests/support/FixturePrinters.h"

namespace {

namespace X = DriverExtra;

// A 300 x 500 mm cutter queue named "Cutter" with the driver, writing its
// jobs to a file; margins in hundredths of a millimetre.
FixturePrinters::Queue CutterQueue(const std::string& driver, const char* margins = "0,0,0,0")
{
    FixturePrinters::Queue q;
    q.name = "Cutter";
    q.driver = driver;
    q.port = "FILE:";
    // Media and margins are in hundredths of a millimetre, while the view and the document count
    // in micrometres: 30000 here becomes a page width of 300000 there.
    q.media = "30000x50000";
    q.margins = margins;
    return q;
}

// Each test gets a scripted prompter, a set of queues whose jobs land in numbered files, and a
// view whose dialogs are replaced by hooks. UseCutter picks the driver, the test adds objects and
// runs a command, and the helpers then read back jobs, messages and confirmed tiles.
class ViewPrintTest : public DocViewFixture {
protected:
    ViewPrintTest()
    {
        EnsureOutputStrings();
        // Every cut is confirmed in the output dialog unless a test says otherwise.
        view->m_printHooks.runOutputDialog = [this](COutputDialog&) {
            // The tile number is taken at the moment the dialog would open, so dialogTiles lists
            // the tiles that got as far as being cut, in order. Returning true stands for OK.
            dialogTiles.push_back(view->m_nCurrentTile);
            return true;
        };
    }
    // The application's printer outlives the test. Without this the next test would start with
    // this one's cutter, and the test that expects no cutter would fail. The body runs before the
    // members are destroyed, so the queue still exists when it is deselected.
    ~ViewPrintTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    // A cutter queue made the application's printer.
    void UseCutter(const std::string& driver)
    {
        // The queue has to be registered first, because the device mode below is looked up by the
        // queue name alone.
        printers.Add(CutterQueue(driver));
        devNames = MakeDevNames(driver, "Cutter", "FILE:");
        devMode = GetDriverDevMode("Cutter");
        GetAppPrinter().SelectPrinter(devNames, devMode);
        // The view lays its sheet out from the cutter as at start-up.
        PRINTDLG pd;
        pd.hDevNames = devNames;
        pd.hDevMode = devMode;
        view->ApplyPrinterLayout(&pd, TRUE);
        // Whatever the layout itself reports is dropped, so the tests count only the messages of
        // the command they run.
        prompter.messages.clear();
    }

    // A box on the sheet of a cutter that cuts from the lower side.
    void AddBox() { Add(NewBox(10000, -30000, 20000, 20000)); }

    // Job files are numbered from 1 without gaps, so counting stops at the first number with no
    // data. The count covers the whole life of the fixture; tests that run several cases compare
    // it before and after. It sees only the fixture's own queues, not those of a local
    // FixturePrinters.
    int JobCount() const
    {
        int n = 0;
        while (!printers.JobFile(n + 1, ".data").empty()) ++n;
        return n;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }
    std::string AllMessages() const
    {
        std::string all;
        for (const auto& m : prompter.messages) all += m.text + " | ";
        return all;
    }

    // The order of these two members matters: the scope refers to the prompter, so the prompter is
    // built first and destroyed last.
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    FixturePrinters printers;
    // Both handles are set by UseCutter, which must run before a test reads them.
    HGLOBAL devNames;
    HGLOBAL devMode;
    std::vector<int> dialogTiles;
};

// The page holds a box, so an empty sheet cannot be the reason for the refusal. The single message
// has to come before the output dialog would open, hence no recorded tile.
TEST_F(ViewPrintTest, WithoutACutterTheCommandSaysSo)
{
    AddBox();
    view->OnCutting();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadString(IDS_NO_CUTTER));
    EXPECT_TRUE(dialogTiles.empty());
}

TEST_F(ViewPrintTest, AnUntiledCutIsOneJobNamedAfterTheDocument)
{
    UseCutter("Corvane NB-18");
    AddBox();
    // The title is longer than a job name may be: of 40 letters the job keeps the first 31.
    const std::string title(40, 'T');
    doc.SetTitle(title);
    view->OnCutting();
    EXPECT_TRUE(Messages().empty()) << AllMessages();
    ASSERT_EQ(JobCount(), 1);
    EXPECT_EQ(printers.JobFile(1, ".title"), std::string(31, 'T'));
    const std::string data = printers.JobFile(1, ".data");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix of the data. One page needs no page advance, hence no PG; in the job.
    EXPECT_EQ(data.rfind("IN;SP1;PU", 0), 0u) << data;
    EXPECT_EQ(data.find("PG;"), std::string::npos);
}

struct TileLoopCase {
    const char* name;
    std::vector<int> answers;           // per tile preview shown, in order
    std::vector<int> previewed;         // the tiles previewed
    std::vector<int> cut;               // the tiles cut
    bool repaintAfterLastPreview;
};

TEST_F(ViewPrintTest, TheTileLoopGoesRowByRowAndStopsOnCancel)
{
    // Skip is a third answer beside IDOK and IDCANCEL: the tile is left out but the loop goes on.
    const int S = CPreviewDivcutDlg::kSkip;
    const std::vector<TileLoopCase> cases = {
        {"every tile cut", {IDOK, IDOK, IDOK, IDOK, IDOK, IDOK}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, true},
        {"Skip on tile 2 goes on with tile 3; Cancel on 4 ends it",
         {IDOK, S, IDOK, IDCANCEL},
         {1, 2, 3, 4},
         {1, 3},
         false},
        {"Cancel on the first tile cuts nothing", {IDCANCEL}, {1}, {}, false},
        {"skipping every tile cuts nothing but repaints", {S, S, S, S, S, S}, {1, 2, 3, 4, 5, 6}, {}, true},
    };
    UseCutter("Corvane NB-18");
    AddBox();
    // Two columns by three rows make six tiles, which is why the cases that run to the end have
    // six answers.
    doc.m_divCut.m_ptTiles = CPoint(2, 3);
    for (const TileLoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogTiles.clear();
        std::vector<int> previewed;
        std::size_t repaintsAtLastPreview = 0;
        std::size_t answer = 0;
        // Plays back the answers of the case, one per preview. In the second case they are OK,
        // Skip, OK, Cancel, so tiles 1 to 4 are previewed and only 1 and 3 reach the output
        // dialog.
        view->m_printHooks.runTilePreview = [&](CPreviewDivcutDlg&) {
            previewed.push_back(view->m_nCurrentTile);
            // Overwritten at each preview, so after the command it holds the number of repaints
            // before the last one. A higher number then means a repaint that came after the loop's
            // last preview.
            repaintsAtLastPreview = host.wholeInvalidations.size();
            // When the script runs out the answer is Cancel, so a loop that goes too far ends and
            // shows up as an extra entry in previewed.
            return answer < c.answers.size() ? c.answers[answer++] : IDCANCEL;
        };
        // Jobs of the earlier cases stay on the queue, so each case looks only at the difference.
        const int jobsBefore = JobCount();
        view->OnCutting();
        EXPECT_EQ(previewed, c.previewed);
        EXPECT_EQ(dialogTiles, c.cut);
        EXPECT_EQ(JobCount() - jobsBefore, static_cast<int>(c.cut.size()));
        // A cancelled tiled cut ends at once, without repainting.
        EXPECT_EQ(host.wholeInvalidations.size() > repaintsAtLastPreview, c.repaintAfterLastPreview);
    }
}

TEST_F(ViewPrintTest, EachTileJobIsShiftedToItsTile)
{
    // 300 x 500 mm tiles at 1016 dpi, 2 columns x 2 rows, 10 mm overlap;
    // the box sits in the second column of the second row.
    UseCutter("Corvane DW-1");
    doc.m_divCut.m_ptTiles = CPoint(2, 2);
    doc.m_divCut.m_ptOverlap = CPoint(10000, 10000);
    PRINTDLG pd;
    ASSERT_TRUE(GetAppPrinter().GetPrinterDeviceDefaults(&pd));
    // UseCutter laid the sheet out while the document was still untiled, which leaves the tile
    // size at zero. The layout must be repeated after the tile counts and overlaps are set.
    view->ApplyPrinterLayout(&pd, TRUE);
    ASSERT_EQ(view->m_sizeTile, CSize(300000, 500000));
    // The device cuts from the lower side, so row 0 is the lower row. The
    // line is 600 mm above the media's lower edge and 310 mm from its left:
    // in tile 4 (row 1 from 490 mm up, column 1 from 290 mm), 110 mm above
    // and 20 mm right of the tile's corner.
    Add(new CDrawCurve(Path({Node(310000, -600000), Node(320000, -600000)}, false), nullptr));
    // Only the preview needs an answer here; the output dialog is confirmed by the hook set in the
    // constructor. A job is written for each accepted tile, even for the three that the line does
    // not touch.
    view->m_printHooks.runTilePreview = [&](CPreviewDivcutDlg&) { return IDOK; };
    view->OnCutting();
    ASSERT_EQ(JobCount(), 4);
    // Tile 1 ends below and left of the line, tile 2 reaches only 500 mm up, and tile 3 ends at
    // 300 mm, 10 mm short of the line's start.
    for (int job = 1; job <= 3; ++job) EXPECT_EQ(printers.JobFile(job, ".data").find("PU800,"), std::string::npos);
    const std::string tile4 = printers.JobFile(4, ".data");
    // At 1016 dpi a millimetre is 40 dots: 20 mm gives 800 and 110 mm gives 4400. The line ends 30
    // mm right of the tile's corner, at 1200.
    EXPECT_NE(tile4.find("PU800,4400;PD1200,4400;"), std::string::npos) << tile4;
}

// Runs ApplyPrinterLayout against four kinds of driver and checks what it leaves in the view
// (flags, tile and sheet size) and in the document (page, media and print-and-cut record). Tiles
// overlap, so the media is the sum of the tiles less one overlap per seam: 2 x 300 - 10 = 590 mm
// wide and 3 x 500 - 2 x 20 = 1460 mm long.
TEST_F(ViewPrintTest, TheLayoutFollowsThePrinter)
{
    struct Case {
        const char* name;
        const char* driver;
        CPoint tiles;
        CPoint overlap;
        bool printAndCut;
        CSize tile, media, sheetDots;
        unsigned int flags;
        bool printAndCutAfter;
        bool sharedArea;  // InitDefaults took the driver's area
    };
    // 300 x 500 mm at 1016 dpi: 12000 x 20000 dots. The driver that reports
    // a shared area prints within 10 and 5 mm margins: 280 x 490 mm.
    const std::vector<Case> cases = {
        {"untiled cutter without crop marks clears print-and-cut", "Corvane DW-1", {1, 1}, {0, 0}, true,
         {0, 0}, {300000, 500000}, {12000, 20000}, DEVCAP_ORIGIN_LOWER, false, false},
        {"tiled 2 x 3 with overlaps", "Corvane DW-1", {2, 3}, {10000, 20000}, false, {300000, 500000},
         {2 * 300000 - 10000, 3 * 500000 - 2 * 20000}, {2 * 12000 - 400, 3 * 20000 - 1600}, DEVCAP_ORIGIN_LOWER,
         false, false},
        {"crop marks without a shared area: the standard layout", "Corvane PM-30", {1, 1}, {0, 0}, true, {0, 0},
         {300000, 500000}, {12000, 20000}, DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS, true, false},
        {"a shared area reported by the driver", "Corvane HL-52", {1, 1}, {0, 0}, true, {0, 0}, {280000, 490000},
         {11200, 19600}, DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS | DEVCAP_SHARED_AREA | DEVCAP_FOUR_MARKS, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A set of queues for this case alone, because each case needs its own driver and margins
        // under the same queue name.
        FixturePrinters own;
        own.Add(CutterQueue(c.driver, c.sharedArea ? "1000,500,1000,500" : "0,0,0,0"));
        PRINTDLG pd;
        pd.hDevNames = MakeDevNames(c.driver, "Cutter", "FILE:");
        pd.hDevMode = GetDriverDevMode("Cutter");
        doc.m_divCut.m_ptTiles = c.tiles;
        doc.m_divCut.m_ptOverlap = c.overlap;
        // The record is shared by all cases. It is reset so that the initialised flag checked
        // below comes from this layout and not from an earlier one; the print-and-cut switch is
        // set afterwards because it is an input of the case.
        doc.m_printCutInfo.Reset(false);
        doc.m_printCutInfo.m_bPrintAndCut = c.printAndCut ? 1 : 0;
        // Cleared so that the size found below was left by this layout. An untiled sheet must end
        // with zero, even right after the tiled case.
        view->m_sizeTile = CSize();
        view->ApplyPrinterLayout(&pd, TRUE);
        EXPECT_EQ(view->m_nDeviceFlags, c.flags);
        EXPECT_TRUE(view->m_bOriginLower);
        EXPECT_EQ(view->m_sizeTile, c.tile);
        EXPECT_EQ(doc.GetPageSize(), c.media);
        EXPECT_EQ(doc.m_sizeMedia, c.media);
        // The sheet runs to the last dot of the device.
        EXPECT_EQ(view->m_sizeSheet, CSize((c.sheetDots.cx - 1) * 25, (c.sheetDots.cy - 1) * 25));
        EXPECT_EQ(doc.m_printCutInfo.m_bPrintAndCut != 0, c.printAndCutAfter);
        // The crop mark flag decides two things: whether the record is initialised at all, and
        // whether a print-and-cut switch that was on stays on. The first case lacks the flag and
        // loses the switch.
        const bool cropMarks = (c.flags & DEVCAP_CROP_MARKS) != 0;
        EXPECT_EQ(doc.m_printCutInfo.m_bInitialised != 0, cropMarks);
        if (c.sharedArea) {
            // The area the driver reports: 10 mm and 5 mm margins around 280 x 490 mm.
            EXPECT_EQ(doc.m_printCutInfo.m_rcMargins, CRect(10000, 5000, 10000, 5000));
            EXPECT_EQ(doc.m_printCutInfo.m_nWidth, 280000);
            EXPECT_EQ(doc.m_printCutInfo.m_nLength, 490000);
        } else if (cropMarks) {
            // The expected margins come from a record initialised without a device area, so the
            // test follows the standard values should they change.
            CPrintCutInfo standard;
            standard.InitDefaults(nullptr);
            EXPECT_EQ(doc.m_printCutInfo.m_rcMargins, standard.m_rcMargins);
        }
    }
}

TEST_F(ViewPrintTest, WithoutRefreshTheFlagsStay)
{
    UseCutter("Corvane PM-30");
    // A marker value that the driver does not report, so it is plain whether the flags were read
    // again. With FALSE the layout must leave them alone, and RefreshDeviceFlags then replaces
    // them.
    view->m_nDeviceFlags = 0x1234;
    PRINTDLG pd;
    ASSERT_TRUE(GetAppPrinter().GetPrinterDeviceDefaults(&pd));
    view->ApplyPrinterLayout(&pd, FALSE);
    EXPECT_EQ(view->m_nDeviceFlags, 0x1234u);
    view->RefreshDeviceFlags();
    EXPECT_EQ(view->m_nDeviceFlags, static_cast<unsigned int>(DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS));
}

TEST_F(ViewPrintTest, OkStoresTheConditionsAndMarksTheDocumentOnlyWhenTheyChanged)
{
    // Declared before the app, so it is in place when the app is built and is destroyed only after
    // it.
    TempSettings settings;
    CVantreliaApp app;
    UseCutter("Corvane NB-18");
    app.m_cuttingDevice.m_hDevNames = devNames;
    app.m_cuttingDevice.m_hDevMode = devMode;
    AddBox();
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        // Each pass starts with an unmodified document and default stored settings, so what is
        // found after the command was put there by the command.
        doc.SetModifiedFlag(FALSE);
        app.m_settings.SetCutSettings(CCutSettings{});
        // Plays a user who presses OK, either with the conditions as offered or with the force
        // raised by 7. The conditions go back through SetSettings before the hook returns, since
        // the command takes them from the dialog.
        view->m_printHooks.runOutputDialog = [&](COutputDialog& dialog) {
            tagCutConditions c = dialog.GetSettings();
            if (change) c.force += 7;
            dialog.SetSettings(c);
            return true;
        };
        const CCutSettings before = doc.m_cutSettings;
        view->OnCutting();
        CCutSettings stored;
        app.m_settings.GetCutSettings(stored);
        // OK alone does not count as a change: the document is marked only in the pass that raised
        // the force. The stored settings must match the document's in both passes.
        EXPECT_EQ(doc.IsModified() != FALSE, change);
        EXPECT_EQ(doc.m_cutSettings.nForce, before.nForce + (change ? 7 : 0));
        EXPECT_EQ(stored, doc.m_cutSettings);
    }
}

TEST_F(ViewPrintTest, CancelInTheOutputDialogCutsNothingAndKeepsTheSelection)
{
    UseCutter("Corvane NB-18");
    AddBox();
    // The filter is set to 2 and the dialog then picks 1, so a selection that was kept can be told
    // from one that was taken over.
    view->m_nOutputFilter = 2;
    view->m_printHooks.runOutputDialog = [&](COutputDialog& dialog) {
        dialog.OnOutputSelection(1);
        return false;
    };
    view->OnCutting();
    EXPECT_EQ(JobCount(), 0);
    EXPECT_EQ(view->m_nOutputFilter, 2);
    EXPECT_FALSE(doc.IsModified());
}

// The four crop values are written into the driver's private part of the device mode, and their
// source depends on the device's origin. The record fields below hold different numbers, so a
// wrong source shows at once: 4100 in the first slot can only be the base point, 120000 in the
// third only the plain width.
TEST_F(ViewPrintTest, PrintAndCutWritesTheCropValuesIntoTheJobsDeviceMode)
{
    struct Case {
        const char* driver;
        const char* signature;  // what the job's private area starts with
        int values[4];
    };
    // Lower origin: the fine adjustment; upper origin: the standard base point and the area.
    const std::vector<Case> cases = {
        {"Corvane PM-30", "VANTRELIA", {4100, 4200, 123000, 456000}},
        {"Corvane TK-10", "AREACHECK", {5000, 5000, 120000, 450000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        // A fresh set of queues per case starts the job numbers again at 1, so the device mode is
        // read from job 1 both times.
        FixturePrinters own;
        own.Add(CutterQueue(c.driver, "1000,500,1000,500"));
        GetAppPrinter().SelectPrinter(MakeDevNames(c.driver, "Cutter", "FILE:"), GetDriverDevMode("Cutter"));
        // The page is kept between the cases, so the box is added only the first time.
        if (doc.m_pCurPage->m_objects.IsEmpty()) AddBox();
        CPrintCutInfo& record = doc.m_printCutInfo;
        record.m_bPrintAndCut = 1;
        record.m_nWidth = 120000;
        record.m_nLength = 450000;
        record.m_nBaseX = 4100;
        record.m_nBaseY = 4200;
        record.m_nWidthCopy = 123000;
        record.m_nLengthCopy = 456000;
        view->OnCutting();
        const std::string mode = own.JobFile(1, ".devmode");
        // The private area follows the first 156 bytes of the device mode. This has to be an
        // ASSERT: the reads below go straight into the buffer and would run past the end of a
        // shorter one.
        ASSERT_GT(mode.size(), 156u + X::kBlock1Size);
        const BYTE* area = reinterpret_cast<const BYTE*>(mode.data()) + 156;
        // Building the string from a plain pointer stops at the first zero byte, so the signature
        // must match in full and be ended by a zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(area)), c.signature);
        EXPECT_EQ(X::ReadWord(area, X::kCropValue1), c.values[0]);
        EXPECT_EQ(X::ReadWord(area, X::kCropValue2), c.values[1]);
        EXPECT_EQ(X::ReadWord(area, X::kCropValue3), c.values[2]);
        EXPECT_EQ(X::ReadWord(area, X::kCropValue4), c.values[3]);
    }
}

// A job context that fails at one of the job's calls.
class FailingJobDC : public RecordingDC {
public:
    explicit FailingJobDC(RecordingDC::Op failAt) : m_failAt(failAt)
    {
        printing = true;
        dpi = 1016;
    }
    int StartDoc(const std::string& name) override { return Fail(Op::StartDoc, RecordingDC::StartDoc(name)); }
    int StartPage() override { return Fail(Op::StartPage, RecordingDC::StartPage()); }
    int EndPage() override { return Fail(Op::EndPage, RecordingDC::EndPage()); }
    int EndDoc() override { return Fail(Op::EndDoc, RecordingDC::EndDoc()); }

private:
    // The base class call is an argument and has therefore already run and been recorded when the
    // answer is replaced. A failing EndDoc thus still counts as one EndDoc call.
    int Fail(Op op, int answer) const { return op == m_failAt ? SP_ERROR : answer; }
    Op m_failAt;
};

TEST_F(ViewPrintTest, AFailingJobIsAbortedAndReported)
{
    using Op = RecordingDC::Op;
    // What the job must do depends on how far it got. Before StartDoc succeeds there is nothing to
    // abort; after a failed page call the open job is aborted and EndDoc is not called; a failing
    // EndDoc has already closed the job, so no abort follows.
    struct Case {
        const char* name;
        Op failAt;
        bool aborted;
        bool ended;
    };
    const std::vector<Case> cases = {
        {"StartDoc", Op::StartDoc, false, false},
        {"StartPage", Op::StartPage, true, false},
        {"EndPage", Op::EndPage, true, false},
        {"EndDoc (the queue refused the job)", Op::EndDoc, false, true},
        {"nothing fails", Op::MoveTo, false, true},
    };
    UseCutter("Corvane NB-18");
    AddBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        FailingJobDC dc(c.failAt);
        CPrintInfo info;
        // A direct job with a context supplied by the caller needs no print dialog and no queue,
        // so the failure can be placed at an exact call.
        info.m_bDirect = TRUE;
        info.m_pDC = &dc;
        bool enabled = true;
        // Keeps the last state asked for. Each way out of the job, failed or not, must leave the
        // main window enabled, or the user could not go on working.
        view->m_printHooks.enableMainWindow = [&](bool enable) { enabled = enable; };
        view->RunPrintJob(info);
        EXPECT_TRUE(enabled);
        EXPECT_FALSE(view->IsPrintJobRunning());
        EXPECT_EQ(dc.CallsOf(Op::AbortDoc).size(), c.aborted ? 1u : 0u);
        EXPECT_EQ(dc.CallsOf(Op::EndDoc).size(), c.ended ? 1u : 0u);
        // MoveTo is not overridden in FailingJobDC, so naming it as the failing call means that
        // nothing fails. The other cases must give exactly one message, also when an abort
        // follows.
        const bool reported = c.failAt != Op::MoveTo;
        ASSERT_EQ(Messages().size(), reported ? 1u : 0u) << AllMessages();
        if (reported) {
            EXPECT_EQ(Messages()[0], "Could not start print job.");
        }
    }
}

// A progress window that a script answers.
class ScriptedProgress : public IPrintProgress {
public:
    // Polls are counted from 1: a value of 1 cancels at the first poll, and a value beyond the
    // number of polls never cancels.
    explicit ScriptedProgress(std::vector<std::string>* log, int cancelAtPoll) : m_log(log), m_cancelAt(cancelAtPoll) {}
    void SetPage(UINT index, UINT count) override
    {
        m_log->push_back(std::to_string(index) + "/" + std::to_string(count));
    }
    // The comparison is not an equality, so once cancelled the answer stays true for later polls.
    bool Poll() override { return ++m_polls >= m_cancelAt; }

private:
    std::vector<std::string>* m_log;
    int m_cancelAt;
    int m_polls = 0;
};

// Two pages go into one job. The page is announced first and polled afterwards, so cancelling at
// poll 2 still logs "2/2", although the whole job, including the finished first page, is then
// dropped.
TEST_F(ViewPrintTest, TheDirectPrintCutsEveryPageAndCancelDropsTheJob)
{
    UseCutter("Corvane NB-18");
    AddBox();
    auto* second = new CDrawPage(doc.m_sizeMedia.cx, doc.m_sizeMedia.cy);
    doc.m_pages.Add(second);
    second->AddObject(NewBox(50000, 50000, 10000, 10000), FALSE);

    struct Case {
        const char* name;
        int cancelAtPoll;
        std::vector<std::string> pages;
        int jobs;
    };
    const std::vector<Case> cases = {
        {"runs through", 1000, {"1/2", "2/2"}, 1},
        {"cancel before the second page", 2, {"1/2", "2/2"}, 0},
        {"cancel before the first page", 1, {"1/2"}, 0},
    };
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        view->m_printHooks.createProgress = [&] { return std::make_unique<ScriptedProgress>(&log, c.cancelAtPoll); };
        view->OnFilePrintDirect();
        EXPECT_EQ(log, c.pages);
        EXPECT_EQ(JobCount() - jobs, c.jobs);
        // Keeps the running total, so the next case counts only its own jobs.
        jobs = JobCount();
        EXPECT_TRUE(Messages().empty()) << AllMessages();
    }
    // Only the first case leaves a job behind, so job 1 holds both pages; PG; is the page advance
    // between them.
    const std::string data = printers.JobFile(1, ".data");
    EXPECT_NE(data.find("PG;"), std::string::npos) << data;
}

TEST_F(ViewPrintTest, CancelDuringTheCutOrderStopsThePage)
{
    // Enough objects for the tour optimiser, whose progress lines look at
    // the Cancel button.
    UseCutter("Corvane NB-18");
    // Eight columns and five rows of 10 mm boxes at a 30 mm pitch. They reach 221 mm by 131 mm and
    // so fit on the 300 x 500 mm sheet.
    for (int i = 0; i < 40; ++i) Add(NewBox(1000 + (i % 8) * 30000, 1000 + (i / 8) * 30000, 10000, 10000));
    // Counted outside the progress object, since the print job owns that object and the number is
    // read after the job has ended.
    int polls = 0;
    class CountingProgress : public IPrintProgress {
    public:
        explicit CountingProgress(int* polls) : m_polls(polls) {}
        void SetPage(UINT, UINT) override {}
        // The page boundary is the first poll; the optimiser's lines follow.
        bool Poll() override { return ++*m_polls >= 3; }

    private:
        int* m_polls;
    };
    view->m_printHooks.createProgress = [&] { return std::make_unique<CountingProgress>(&polls); };
    view->OnCutting();
    // Reaching the third poll proves that the optimiser asked as well, because the page accounts
    // for only one. The job is dropped without a message, as the user stopped it.
    EXPECT_GE(polls, 3);
    EXPECT_EQ(JobCount(), 0);
    EXPECT_TRUE(Messages().empty()) << AllMessages();
}

// The tile number is set by hand, as the cutting loop would have left it. Skip is offered while
// another tile follows: tile 4 of 4 has none, so there only cutting or cancelling remains.
TEST_F(ViewPrintTest, TheTilePreviewTellsWhichSheetToLoad)
{
    struct Case {
        CPoint tiles;
        int current;
        const char* text;
        bool skip;
    };
    const std::vector<Case> cases = {
        {{2, 2}, 4, "Page 4  (4 / 4)\nPlease load sheet.", false},
        {{2, 2}, 1, "Page 1  (1 / 4)\nPlease load sheet.", true},
        {{1, 3}, 2, "Page 2  (2 / 3)\nPlease load sheet.", true},
    };
    UseCutter("Corvane NB-18");
    AddBox();
    for (const Case& c : cases) {
        doc.m_divCut.m_ptTiles = c.tiles;
        view->m_nCurrentTile = c.current;
        CViewOutputHost outputHost(*view, doc);
        CPreviewDivcutDlg dialog(false);
        InitOutputDialog(dialog, doc, outputHost);
        // The window's size and the preview geometry are given before OnInitDialog, which prepares
        // the texts and the preview that are checked below.
        dialog.SetPreviewGeometry(CSize(400, 300), 16, 16);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetSheetText(), c.text);
        EXPECT_EQ(dialog.IsSkipEnabled(), c.skip);
        // The preview shows the whole tiled media, the current tile marked.
        const CSize paper = dialog.GetMediaSize();
        const CPoint overlap = doc.m_divCut.m_ptOverlap;
        // One overlap is lost per seam, not per tile: three rows lose two overlaps, and a single
        // column loses none.
        const CSize tiled(paper.cx * c.tiles.x - (c.tiles.x - 1) * overlap.x,
                          paper.cy * c.tiles.y - (c.tiles.y - 1) * overlap.y);
        EXPECT_EQ(dialog.GetTiledSize(), tiled);
        EXPECT_EQ(dialog.GetPreview().m_rcContent, CRect(0, 0, tiled.cx, tiled.cy));
        EXPECT_EQ(*dialog.GetPreview().m_pCurrentTile, c.current);
    }
}

}  // namespace

namespace {

// Unlike a direct job, a default CPrintInfo brings up the print dialog. The Cancel pass comes
// first, so the OK pass also shows that a cancelled print leaves the view able to print.
TEST_F(ViewPrintTest, APrintWithItsDialogIsTitledCuttingAndMayBeCancelled)
{
    UseCutter("Corvane NB-18");
    AddBox();
    for (const BOOL answer : {FALSE, TRUE}) {
        SCOPED_TRACE(answer ? "OK" : "Cancel");
        std::vector<std::string> titles;
        view->m_printHooks.runPrintDialog = [&](PRINTDLG& pd, const std::string& title) {
            titles.push_back(title);
            // The view offers the page range of the document's one page.
            EXPECT_EQ(pd.nMaxPage, 1);
            // Windows calls a print dialog's hook procedure only when this flag is set.
            EXPECT_NE(pd.Flags & PD_ENABLEPRINTHOOK, 0u);
            pd.nFromPage = pd.nToPage = 1;
            return answer;
        };
        const int before = JobCount();
        CPrintInfo info;
        view->RunPrintJob(info);
        EXPECT_EQ(titles, std::vector<std::string>{"Cutting"});
        EXPECT_EQ(JobCount() - before, answer ? 1 : 0);
    }
}

}  // namespace
