// Cutting from the real window: tile previews, the output dialog, the progress window and the job in the queue.
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <cups/cups.h>

#include "app/shell/CommandIds.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/frame/VantreliaStatusBar.h"
#include "app/ui/view/PrintProgressWnd.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "output/AppPrinter.h"
#include "output/PreviewDivcutDlg.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "output/ui/OutputDialogWidget.h"
#include "output/ui/PreviewDivcutDlgWidget.h"
#include "platform/DevMode.h"
#include "platform/PrintSystem.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/FixturePrinters.h"
#include "tests/support/SlowPrintServer.h"

namespace {

// Runs the cutting command, 32787, from the main window and checks the dialogs, the progress
// window and the jobs that result. Modal dialogs are replaced by session hooks that press the
// buttons, so a test runs through without a user. One fixture sends the output to a file printer
// and counts its job files; the other uses a queue on a private CUPS scheduler and reads the
// plotter text back. Both select the cutter before they create the document, so that the document
// is laid out for it. Controls are looked up by their numeric id, which is their object name, and
// the result is null if there is none.
template <class W>
W* Control(QWidget& dialog, int id)
{
    return dialog.findChild<W*>(QString::number(id));
}

// The output dialog as a user confirms it: shown, then OK.
bool ConfirmOutputDialog(COutputDialogWidget& dialog)
{
    // The dialog is shown and its events run before the click, so the button is pressed in the
    // state a user would see.
    dialog.show();
    QApplication::processEvents();
    Control<QPushButton>(dialog, 1)->click();
    return dialog.result() == QDialog::Accepted;
}

// A straight line on the current page, perforated or not, as one undo step.
void DrawLine(CVantreliaDoc* doc, CPoint a, CPoint b, bool perforated)
{
    auto* line = new CDrawCurve(Path({Node(a.x, a.y), Node(b.x, b.y)}, false), nullptr);
    // The flag decides the pen: in the queue test below, the plain line is drawn under SP1 and the
    // perforated one under SP2.
    line->m_bPerforated = perforated ? 1 : 0;
    line->m_pDocument = doc;
    doc->m_pCurPage->AddObject(line, FALSE);
    doc->EndModify(line);
}

struct CuttingWindowTest : ProgramFixture {
    CuttingWindowTest()
    {
        // The printer has to exist before its device mode is asked for by name and before it is
        // selected.
        printers.AddFileCutter("Shop cutter", "Corvane NB-18", "30000x50000");
        app.m_cuttingDevice.m_hDevNames = MakeDevNames("Corvane NB-18", "Shop cutter", "FILE:");
        app.m_cuttingDevice.m_hDevMode = GetDriverDevMode("Shop cutter");
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        EXPECT_TRUE(host->NewDocument());
        session.m_execOutputDialog = ConfirmOutputDialog;
    }
    // The body runs before the members are destroyed, so the printer is deselected while the
    // fixture's printers still exist.
    ~CuttingWindowTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    // Job files are numbered from 1 without gaps, so the first number that has no file ends the
    // count.
    int JobCount() const
    {
        int n = 0;
        while (!printers.JobFile(n + 1, ".data").empty()) ++n;
        return n;
    }

    FixturePrinters printers;
};

TEST_F(CuttingWindowTest, PointingAtCuttingPromptsToCutTheMedia)
{
    // Something to cut, so that the item can be chosen.
    DrawBox(10000);
    CVantreliaStatusBar* bar = Frame()->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    // The item in the File menu, opened from the menu bar.
    QMenuBar* menuBar = Frame()->menuBar();
    QAction* file = nullptr;
    for (QAction* a : menuBar->actions())
        if (a->text() == QStringLiteral("&File")) file = a;
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QAction* cutting = nullptr;
    for (QAction* a : menu->actions())
        if (ActionCommandId(a) == ID_FILE_CUTTING) cutting = a;
    ASSERT_NE(cutting, nullptr);
    // Down the menu with the keys, as far as the item.
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != cutting; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    // The walk down the menu is bounded by its number of actions; if the item is never reached,
    // this wait is what fails.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->GetPrompt().isEmpty(); }));
    EXPECT_EQ(bar->GetPrompt(), QStringLiteral("Cut the media"));
    menu->hide();
    QApplication::processEvents();
    EXPECT_TRUE(bar->GetPrompt().isEmpty());

    // The button of the Standard toolbar.
    auto* toolbar = Frame()->findChild<QToolBar*>(QStringLiteral("Standard"));
    ASSERT_NE(toolbar, nullptr);
    QWidget* button = nullptr;
    for (QAction* a : toolbar->actions())
        if (ActionCommandId(a) == ID_FILE_CUTTING) button = toolbar->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    // The prompt was empty just before, so only the pointer over the button can have filled it.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->GetPrompt().isEmpty(); }));
    EXPECT_EQ(bar->GetPrompt(), QStringLiteral("Cut the media"));
}

TEST_F(CuttingWindowTest, ATiledCutGoesThroughTheTilePreviews)
{
    DrawLine(Doc(), CPoint(20000, -20000), CPoint(60000, -20000), false);
    Doc()->m_divCut.m_ptTiles = CPoint(2, 2);
    CVantreliaView* view = session.GetView();

    struct Shown {
        std::string text;
        bool skipEnabled;
        int tile;
    };
    std::vector<Shown> shown;
    // Tile 1 is cut, tile 2 skipped, tile 3 cut, and the cut stops on tile 4.
    const std::vector<int> buttons = {1, CPreviewDivcutDlg::IDC_SKIP, 1, 2};
    // Called once for each tile in place of the modal preview. What the dialog shows is recorded
    // before the click, because the click closes it.
    session.m_execTilePreview = [&](CPreviewDivcutDlgWidget& dialog) {
        dialog.show();
        QApplication::processEvents();
        // Three entries are already recorded at this point, so the picture is of the fourth and
        // last tile.
        if (shown.size() == 3) dialog.grab().save(Path("tile-preview.png"));
        shown.push_back({Control<QLabel>(dialog, CPreviewDivcutDlg::IDC_SHEET_TEXT)->text().toStdString(),
                         Control<QPushButton>(dialog, CPreviewDivcutDlg::IDC_SKIP)->isEnabled(), view->m_nCurrentTile});
        // The entry was just added, so the first dialog takes buttons[0] and the fourth
        // buttons[3].
        Control<QPushButton>(dialog, buttons[shown.size() - 1])->click();
        return dialog.result();
    };
    std::vector<std::string> progress;
    bool disabledDuringJob = false;
    session.m_onPrintProgress = [&](CPrintProgressWnd& window) {
        progress.push_back(window.GetPageLabel()->text().toStdString());
        disabledDuringJob = !Frame()->isEnabled();
    };
    Trigger(32787);

    // Skipped and cancelled tiles are previewed too, hence four previews for two cuts.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Page 1  (1 / 4)\nPlease load sheet.");
    EXPECT_TRUE(shown[0].skipEnabled);
    EXPECT_EQ(shown[3].text, "Page 4  (4 / 4)\nPlease load sheet.");
    EXPECT_FALSE(shown[3].skipEnabled);
    EXPECT_EQ(shown[3].tile, 4);
    // Tiles 1 and 3 are cut. Stopping on tile 4 doesn't take back the jobs already sent.
    EXPECT_EQ(JobCount(), 2);
    // Each tile is a job of its own with one page, so the count starts again instead of reading "2
    // of 2".
    EXPECT_EQ(progress, (std::vector<std::string>{"Page 1 of 1", "Page 1 of 1"}));
    EXPECT_TRUE(disabledDuringJob);
    EXPECT_TRUE(Frame()->isEnabled());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CuttingWindowTest, TheWindowKeepsItsImageWhileTheJobRuns)
{
    DrawLine(Doc(), CPoint(20000, -20000), CPoint(60000, -20000), false);
    CVantreliaView* view = session.GetView();
    QImage during;
    BOOL mappingAfterPaint = FALSE;
    session.m_onPrintProgress = [&](CPrintProgressWnd&) {
        // A paint in the middle of the job shows the last image and leaves
        // the job's printing mapping alone.
        EXPECT_TRUE(view->IsPrintJobRunning());
        // Set by hand so that a paint which resets the mapping is noticed; the value is read back
        // right after the repaint.
        view->m_bPrintMapping = TRUE;
        // repaint() paints before it returns, whereas update() would only queue the paint until
        // after the check.
        session.GetWidget()->viewport()->repaint();
        mappingAfterPaint = view->m_bPrintMapping;
        during = session.GetWidget()->viewport()->grab().toImage();
    };
    // Taken before the command starts, as the reference the image during the job must equal pixel
    // for pixel.
    const QImage before = session.GetWidget()->viewport()->grab().toImage();
    Trigger(32787);
    EXPECT_EQ(during, before);
    EXPECT_TRUE(mappingAfterPaint);
    EXPECT_EQ(JobCount(), 1);
    EXPECT_FALSE(view->IsPrintJobRunning());
}

// The private CUPS scheduler has to be running before the program's first
// call into libcups.
struct CupsFirst {
    CupsFirst() { CupsFixture::Get(); }
};

// Bases are constructed in the order listed, so CupsFirst has the scheduler running before
// ProgramFixture starts the program. Swapping the two would break that.
struct CuttingCupsTest : CupsFirst, ProgramFixture {
    static constexpr const char* kQueue = "VT480Cut";

    CuttingCupsTest()
    {
        EXPECT_TRUE(cups.Started()) << cups.Error();
        // The order counts: the print system is set first, then the queue is added, then its
        // device mode is fetched by name, and only then can the printer be selected.
        SetPrintSystem(&cups.PrintSystem());
        EXPECT_TRUE(cups.AddQueue(kQueue, CupsFixture::Ppd("corvane-vt480.ppd"), "Shop cutter")) << cups.Error();
        EXPECT_TRUE(MakeDevModeAndNames(kQueue, &app.m_cuttingDevice.m_hDevNames, &app.m_cuttingDevice.m_hDevMode));
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        // The view lays the cutter's sheet out: the origin at the lower side.
        EXPECT_TRUE(host->NewDocument());
        EXPECT_TRUE(session.GetView()->m_bOriginLower);
        session.m_execOutputDialog = ConfirmOutputDialog;
    }
    ~CuttingCupsTest() override
    {
        // The queue goes with its jobs: the next test counts only its own.
        cups.RemoveQueue(kQueue);
        // The printer is let go while the private print system is still set.
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        SetPrintSystem(nullptr);
    }

    // The jobs the queue has taken, oldest first.
    std::vector<std::string> JobTitles()
    {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users, and the last argument includes finished jobs, so a
        // job that was already processed still counts.
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
        std::vector<std::string> titles;
        for (int i = 0; i < n; ++i) titles.push_back(jobs[i].title ? jobs[i].title : "");
        // The call returns -1 on failure, which must not be passed on as a number of jobs.
        cupsFreeJobs(n > 0 ? n : 0, jobs);
        return titles;
    }

    // A document saved on the cutter's sheet and opened again.
    void OpenSavedDocument(const std::string& name, int pages)
    {
        DrawLine(Doc(), CPoint(25400, -25400), CPoint(50800, -25400), false);
        DrawLine(Doc(), CPoint(25400, -50800), CPoint(50800, -50800), true);
        // Starts at 1 because the new document already has its first page, which holds the two
        // lines drawn above.
        for (int p = 1; p < pages; ++p) {
            auto* page = new CDrawPage(Doc()->m_sizeMedia.cx, Doc()->m_sizeMedia.cy);
            Doc()->m_pages.Add(page);
            auto* line = new CDrawCurve(::Path({Node(25400, -76200), Node(50800, -76200)}, false), nullptr);
            line->m_pDocument = Doc();
            page->AddObject(line, FALSE);
        }
        const std::string path = folder.Path(name);
        ASSERT_TRUE(Doc()->OnSaveDocument(path));
        // A new document takes the place of the saved one first, so the pages counted below can
        // only come from the file.
        ASSERT_TRUE(host->NewDocument());
        ASSERT_TRUE(host->OpenDocument(path));
        ASSERT_EQ(static_cast<int>(Doc()->m_pages.GetSize()), pages);
    }

    CupsFixture& cups = CupsFixture::Get();
};

TEST_F(CuttingCupsTest, CuttingPutsThePlotterJobIntoTheQueue)
{
    OpenSavedDocument("Shop sign.vnl", 1);
    Trigger(32787);
    EXPECT_TRUE(Messages().empty());
    std::string bytes;
    ASSERT_TRUE(cups.WaitForOutput(kQueue, bytes)) << cups.Log();
    EXPECT_EQ(bytes.rfind("IN;", 0), 0u) << bytes;
    // The numbers are the document's divided by 25: 25400 gives 1016 and 50800 gives 2032. The
    // negative heights come out positive, since the sheet's origin is at its lower side.
    const std::size_t line = bytes.find("SP1;PU1016,1016;PD2032,1016;");
    const std::size_t perforated = bytes.find("SP2;PU1016,2032;PD2032,2032;");
    EXPECT_NE(line, std::string::npos) << bytes;
    EXPECT_NE(perforated, std::string::npos) << bytes;
    // Plain cuts have to come before the perforated ones, whatever else stands between them.
    EXPECT_LT(line, perforated) << bytes;
    EXPECT_EQ(JobTitles(), std::vector<std::string>{Doc()->GetTitle()});
}

TEST_F(CuttingCupsTest, ALargeDesignIsCutThroughAPrintServerThatTakesItSlowly)
{
    // One zigzag line of many nodes: about a megabyte of plotter text.
    CBezierPoint zigzag;
    // The remainders scatter the nodes within 25400 to 279399 across, and the same range below
    // zero down; node 1 is at (33319, -130129). The counter is a long long because i * 104729
    // passes ten thousand million, too much for a 32-bit int.
    for (long long i = 0; i < 100000; ++i)
        zigzag.Add(Node(static_cast<int>(25400 + i * 7919 % 254000), static_cast<int>(-25400 - i * 104729 % 254000)));
    auto* line = new CDrawCurve(zigzag, nullptr);
    line->m_pDocument = Doc();
    Doc()->m_pCurPage->AddObject(line, FALSE);
    Doc()->EndModify(line);
    // A short allowance of silence: counted up, the pauses of the link
    // would use it up after the first few pieces of the job.
    const tagCupsPatience patience{2000, 500, 30000};
    CupsPrintSystem brief(patience);
    SetPrintSystem(&brief);
    // Puts the fixture's print system back on every way out, a failed ASSERT included. It is
    // declared after brief and so destroyed before it, which means the program is never left with
    // a pointer to a dead object.
    const struct Restore {
        ~Restore() { SetPrintSystem(&CupsFixture::Get().PrintSystem()); }
    } restore;
    const SlowPrintServer::tagPace pace;
    {
        // The slow server lives only inside this block; the output is collected after it has gone.
        SlowPrintServer server(cups.Socket(), pace);
        ASSERT_TRUE(server.Listening());
        Trigger(32787);
        EXPECT_TRUE(Messages().empty());
        // The link paused many times the allowance in all.
        EXPECT_GT(server.Pauses() * pace.pauseMs, 4 * patience.answerMs);
        // The server is not taken for silent: the next question is answered.
        EXPECT_EQ(brief.GetSilentServer(), "");
        tagPrinterInfo2 queue;
        EXPECT_TRUE(brief.GetPrinter(kQueue, queue));
    }
    std::string bytes;
    ASSERT_TRUE(cups.WaitForOutput(kQueue, bytes)) << cups.Log();
    EXPECT_GT(bytes.size(), 1000000u) << bytes.size();
    EXPECT_EQ(bytes.rfind("IN;", 0), 0u);
    // Ending on the lifted blade shows that the tail of the job arrived. The minimum keeps the
    // start of the excerpt from wrapping below zero when the output is shorter than 80 bytes.
    EXPECT_TRUE(bytes.ends_with(";PU;")) << bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 80));
    EXPECT_EQ(JobTitles(), std::vector<std::string>{Doc()->GetTitle()});
}

TEST_F(CuttingCupsTest, ATiledDocumentGivesOneJobPerTile)
{
    OpenSavedDocument("Banner.vnl", 1);
    // Set after the document is opened, so the tiling doesn't depend on what the file stores. Two
    // by one gives two tiles.
    Doc()->m_divCut.m_ptTiles = CPoint(2, 1);
    int previews = 0;
    session.m_execTilePreview = [&](CPreviewDivcutDlgWidget&) {
        ++previews;
        // Accepts the tile without showing the dialog, as only the number of previews matters
        // here.
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(32787);
    EXPECT_EQ(previews, 2);
    std::string bytes;
    ASSERT_TRUE(cups.WaitForOutput(kQueue, bytes)) << cups.Log();
    EXPECT_EQ(JobTitles().size(), 2u);
}

TEST_F(CuttingCupsTest, EachPageOfAJobEndsWithTheBladeUp)
{
    OpenSavedDocument("Two pages.vnl", 2);
    Trigger(32787);
    EXPECT_TRUE(Messages().empty());
    std::string bytes;
    ASSERT_TRUE(cups.WaitForOutput(kQueue, bytes)) << cups.Log();
    const std::size_t between = bytes.find("PG;");
    ASSERT_NE(between, std::string::npos) << bytes;
    // Two pages are parted by exactly one "PG;", so a second one would mean an extra page.
    EXPECT_EQ(bytes.find("PG;", between + 1), std::string::npos) << bytes;
    // The second part starts three characters on, past "PG;" itself.
    for (const std::string& page : {bytes.substr(0, between), bytes.substr(between + 3)}) {
        // Both pages must contain a stroke, or the check on their ending would say nothing about a
        // cut.
        EXPECT_NE(page.find(";PD"), std::string::npos) << page;
        // The last stroke's pen-down is followed by the blade lifted.
        EXPECT_TRUE(page.ends_with(";PU;")) << page;
    }
}

TEST_F(CuttingCupsTest, CancelDuringATwoPageJobLeavesNothingInTheQueue)
{
    OpenSavedDocument("Two pages.vnl", 2);
    std::vector<std::string> pages;
    session.m_onPrintProgress = [&](CPrintProgressWnd& window) {
        pages.push_back(window.GetPageLabel()->text().toStdString());
        // Cancels on the second page, when the job is already under way, so the first page must
        // not reach the queue on its own.
        if (pages.size() == 2) window.GetCancelButton()->click();
    };
    Trigger(32787);
    EXPECT_EQ(pages, (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
    EXPECT_TRUE(JobTitles().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Frame()->isEnabled());
}

TEST_F(CuttingCupsTest, AQueueDeletedBeforeTheCutIsReported)
{
    OpenSavedDocument("Gone.vnl", 1);
    // The queue goes while the output dialog is open.
    session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
        dialog.show();
        QApplication::processEvents();
        // By now the dialog has been opened with the queue still present, so its loss shows only
        // when the job is started.
        EXPECT_TRUE(cups.RemoveQueue(kQueue)) << cups.Error();
        Control<QPushButton>(dialog, 1)->click();
        return dialog.result() == QDialog::Accepted;
    };
    Trigger(32787);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not start print job."});
    // The window must be usable again after a failed start as well.
    EXPECT_TRUE(Frame()->isEnabled());
}

TEST_F(CuttingCupsTest, WithoutAnyQueueCuttingSaysWhatToDo)
{
    // Gives the command something to cut, so that the missing printer is what stops it.
    DrawLine(Doc(), CPoint(25400, -25400), CPoint(50800, -25400), false);
    ASSERT_TRUE(cups.RemoveQueue(kQueue)) << cups.Error();
    // The stored device and the selected printer are both cleared, so neither can still name the
    // deleted queue.
    app.m_cuttingDevice.m_hDevNames = nullptr;
    app.m_cuttingDevice.m_hDevMode = nullptr;
    GetAppPrinter().SelectPrinter(nullptr, nullptr);
    bool dialogShown = false;
    // The assignment is also the return value: if the dialog did open, it would be noted and
    // confirmed.
    session.m_execOutputDialog = [&](COutputDialogWidget&) { return dialogShown = true; };
    Trigger(32787);
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(Messages().size(), 1u);
    // Only the first line is compared; the advice that follows it may change freely.
    EXPECT_EQ(Messages()[0].rfind("No cutter or printer is set up.\n", 0), 0u);
}

}  // namespace
