// The Printing Setup page, the Crop Mark Adjustment page and the document's Printing Setup command.
#include <gtest/gtest.h>

#include "app/printing/PrintSetupDlg.h"
#include "output/Printer.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "tests/app/printing/PrintingFixture.h"

namespace {

// Drives the two pages without showing a window: a test writes control texts, clicks and moves the
// focus, then reads the record and the control states. The page works on its own record, m_info,
// so the document changes only through the command tested at the end.
class PrintSetupDlgTest : public PrintingFixture {
protected:
    // The page over a record with the standard A4 area.
    std::unique_ptr<CPrintSetupDlg> Open(BOOL originLower, BOOL fourMarks, bool fine = false)
    {
        auto dialog = std::make_unique<CPrintSetupDlg>(FALSE, &doc);
        // Starts from the default record so that the expected values do not depend on what the
        // document holds, such as 56 mm for the top margin and 170 mm for the width.
        dialog->m_info.InitDefaults(nullptr);
        dialog->m_info.m_bPrintAndCut = 1;
        dialog->m_info.m_bFineAdjustment = fine ? 1 : 0;
        if (fine) {
            // Both values differ from what a reset gives, 5000 for the base and 170000 for the
            // width. A test can therefore see whether the adjustment was kept or thrown away.
            dialog->m_info.m_nBaseX = 7000;
            dialog->m_info.m_nWidthCopy = 171000;
        }
        // Origin and marks have to be set before OnInitDialog, which chooses the picture and the
        // enabled controls from them.
        dialog->m_bOriginLower = originLower;
        dialog->m_bFourMarks = fourMarks;
        // Plays a short visit to the adjustment page: initialise, note the picture, type 6 mm,
        // confirm. The lambda holds the fixture, so the dialog must not outlive the test.
        dialog->m_runCropMarkDialog = [this](CCropMarkDlg& page) {
            page.OnInitDialog();
            adjustPictures.push_back(page.GetPicture(CCropMarkDlg::IDC_PICTURE));
            page.SetControlText(CCropMarkDlg::IDC_BASE_X, "6");
            page.OnClicked(IDOK);
            return page.GetResult() == IDOK;
        };
        dialog->OnInitDialog();
        return dialog;
    }

    // The print device as the page measures it.
    CPrinter PaperPrinter()
    {
        // A separate printer object is filled from the stored handles. The application's current
        // printer stays as it is, so measuring here cannot disturb the check that the cutter was
        // given back.
        CPrinter printer;
        PRINTDLG pd;
        pd.hDevNames = app.m_printDevice.m_hDevNames;
        pd.hDevMode = app.m_printDevice.m_hDevMode;
        printer.InitFromDevMode(&pd);
        return printer;
    }

    // Picture numbers seen by the adjustment page, one for each time it was opened.
    std::vector<int> adjustPictures;
};

TEST_F(PrintSetupDlgTest, OpeningMeasuresThePrintDeviceAndGivesTheCutterBack)
{
    UseDevices();
    auto dialog = Open(TRUE, FALSE);
    const CPrinter paper = PaperPrinter();
    // Dots become micrometres through 25400 per inch at 600 dpi, the same conversion that the page
    // has to use for both directions.
    EXPECT_EQ(dialog->m_nPrintableWidth, MulDiv(paper.m_nHorzRes, 25400, 600));
    EXPECT_EQ(dialog->m_nPrintableHeight, MulDiv(paper.m_nVertRes, 25400, 600));
    EXPECT_EQ(dialog->m_rcPrinterMargins, paper.GetMargins(25400));
    // Guards the comparison above: two empty margin rectangles would also be equal.
    EXPECT_GT(dialog->m_rcPrinterMargins.left, 4900);
    ExpectCuttingDeviceCurrent();
    EXPECT_EQ(dialog->GetControlText(CPrintSetupDlg::IDC_TOP), "56");
    EXPECT_EQ(dialog->GetControlText(CPrintSetupDlg::IDC_WIDTH), "170");
}

TEST_F(PrintSetupDlgTest, PicturesFollowTheOriginAndTheMarks)
{
    UseDevices();
    struct Case {
        BOOL originLower, fourMarks;
        int page, adjust;
    };
    // With the lower origin the number of marks decides the pictures: 306 and 305 for four, 250
    // and 249 for three. Without it both rows give 300 and 301, whatever the marks.
    for (const Case& c : {Case{TRUE, TRUE, 306, 305}, Case{TRUE, FALSE, 250, 249}, Case{FALSE, FALSE, 300, 301},
                          Case{FALSE, TRUE, 300, 301}}) {
        SCOPED_TRACE(c.page);
        // The list grows with each visit and is compared as a whole, so the entry of the previous
        // row has to go first.
        adjustPictures.clear();
        auto dialog = Open(c.originLower, c.fourMarks);
        EXPECT_EQ(dialog->GetPicture(CPrintSetupDlg::IDC_PICTURE), c.page);
        dialog->OnClicked(CPrintSetupDlg::IDC_ADJUST);
        EXPECT_EQ(adjustPictures, std::vector<int>{c.adjust});
    }
}

TEST_F(PrintSetupDlgTest, TheAdjustmentPageHoldsItsValuesInRange)
{
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // The rows show the limits in millimetres: 0 to 50 for the base, 50 to 1626 for the width and
    // at most 3200 for the length. 12.5 lies inside and must keep its decimal place.
    const Case cases[] = {
        {CCropMarkDlg::IDC_BASE_X, "60", "50"},   {CCropMarkDlg::IDC_BASE_Y, "-1", "0"},
        {CCropMarkDlg::IDC_BASE_X, "12.5", "12.5"}, {CCropMarkDlg::IDC_WIDTH, "10", "50"},
        {CCropMarkDlg::IDC_WIDTH, "2000", "1626"}, {CCropMarkDlg::IDC_LENGTH, "4000", "3200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CCropMarkDlg page(FALSE);
        // Valid lengths for the fields that are not typed into, so that the row's own field is the
        // one to be corrected.
        page.m_info.m_nWidthCopy = 170000;
        page.m_info.m_nLengthCopy = 210000;
        page.OnInitDialog();
        page.SetFocus(0);
        page.SetControlText(c.id, c.typed);
        page.OnKillFocus(c.id);
        EXPECT_EQ(page.GetControlText(c.id), c.shown);
        // The focus returns to a field only if its value was corrected: 60 becomes 50 and takes
        // the focus back, while 12.5 stays as typed and leaves the focus at 0.
        EXPECT_EQ(page.GetFocus(), std::string(c.typed) == c.shown ? 0 : c.id);
    }
}

TEST_F(PrintSetupDlgTest, WithoutTheLowerOriginFineAdjustmentIsOff)
{
    UseDevices();
    auto dialog = Open(FALSE, FALSE, true);
    EXPECT_EQ(dialog->m_info.m_bFineAdjustment, 0);
    // The record was opened with 7000, so 5000 shows a real reset. The width copy likewise goes
    // from 171000 back to the width of the area.
    EXPECT_EQ(dialog->m_info.m_nBaseX, 5000);
    EXPECT_EQ(dialog->m_info.m_nBaseY, 5000);
    EXPECT_EQ(dialog->m_info.m_nWidthCopy, dialog->m_info.m_nWidth);
    EXPECT_EQ(dialog->m_info.m_nLengthCopy, dialog->m_info.m_nLength);
    EXPECT_FALSE(dialog->IsControlEnabled(CPrintSetupDlg::IDC_FINE_ADJUSTMENT));
    EXPECT_FALSE(dialog->IsControlEnabled(CPrintSetupDlg::IDC_ADJUST));
    EXPECT_EQ(dialog->GetCheck(CPrintSetupDlg::IDC_FINE_ADJUSTMENT), 0);
}

TEST_F(PrintSetupDlgTest, TypingAWidthSwitchesTheAdjustmentOff)
{
    UseDevices();
    auto dialog = Open(TRUE, FALSE, true);
    ASSERT_EQ(dialog->m_info.m_bFineAdjustment, 1);
    EXPECT_TRUE(dialog->IsControlEnabled(CPrintSetupDlg::IDC_ADJUST));
    // The typed text alone has to switch the adjustment off; there is no loss of focus here. Even
    // a half-typed number such as 16 on the way to 160 is enough.
    dialog->TypeText(CPrintSetupDlg::IDC_WIDTH, "16");
    EXPECT_EQ(dialog->m_info.m_bFineAdjustment, 0);
    EXPECT_EQ(dialog->m_info.m_nBaseX, 5000);
    EXPECT_FALSE(dialog->IsControlEnabled(CPrintSetupDlg::IDC_ADJUST));
    EXPECT_EQ(dialog->GetCheck(CPrintSetupDlg::IDC_FINE_ADJUSTMENT), 0);
}

TEST_F(PrintSetupDlgTest, TickingTheAdjustmentStartsFromTheArea)
{
    UseDevices();
    auto dialog = Open(TRUE, FALSE);
    // The click handler reads the state of the box and does not turn it over itself, so the tick
    // has to be set before the click.
    dialog->SetCheck(CPrintSetupDlg::IDC_FINE_ADJUSTMENT, 1);
    dialog->OnClicked(CPrintSetupDlg::IDC_FINE_ADJUSTMENT);
    EXPECT_EQ(dialog->m_info.m_bFineAdjustment, 1);
    EXPECT_TRUE(dialog->IsControlEnabled(CPrintSetupDlg::IDC_ADJUST));
    EXPECT_EQ(dialog->m_info.m_nWidthCopy, 170000);
    // The hook types 6 into the base field and confirms, which has to arrive in this page's record
    // as 6000 and survive OK.
    dialog->OnClicked(CPrintSetupDlg::IDC_ADJUST);
    EXPECT_EQ(dialog->m_info.m_nBaseX, 6000);
    dialog->OnClicked(IDOK);
    ASSERT_TRUE(dialog->IsEnded());
    EXPECT_EQ(dialog->m_info.m_nBaseX, 6000);
}

TEST_F(PrintSetupDlgTest, LayoutPointsOfferDashesOnlyForOtherCutters)
{
    struct Case {
        const char* driver;
        BOOL fourMarks;
        std::size_t items;
        int selection;
        bool enabled;
    };
    for (const Case& c : {Case{"Corvane PM-30", TRUE, 3, 2, false}, Case{"Corvane NB-18", TRUE, 2, 1, true},
                          Case{"Corvane NB-18", FALSE, 2, 0, true}}) {
        SCOPED_TRACE(c.driver);
        // Both queues are taken away first so that UseDevices can set them up again with the
        // driver of the row.
        printers.Remove("Cutter");
        printers.Remove("Paper");
        UseDevices(c.driver);
        auto dialog = Open(TRUE, c.fourMarks);
        const auto& combo = dialog->GetControls().at(CPrintSetupDlg::IDC_LAYOUT_POINTS);
        ASSERT_EQ(combo.items.size(), c.items);
        EXPECT_EQ(combo.items[0], "3");
        EXPECT_EQ(combo.items[1], "4");
        if (c.items == 3) {
            EXPECT_EQ(combo.items[2], "--");
        }
        // The selection is a position in the list, not a number of marks: 0 stands for 3, 1 for 4
        // and 2 for the dashes. OK stores this same position in the record.
        EXPECT_EQ(combo.selection, c.selection);
        EXPECT_EQ(dialog->IsControlEnabled(CPrintSetupDlg::IDC_LAYOUT_POINTS), c.enabled);
        dialog->OnClicked(IDOK);
        EXPECT_EQ(dialog->m_info.m_nLayoutPoints, c.selection);
    }
}

TEST_F(PrintSetupDlgTest, MarginsStayOnThePrintableArea)
{
    UseDevices();
    struct Case {
        int id;
        const char* typed;
        int expected;  // micrometres after the clamp; 0: the printer's margin
        bool corrected;
    };
    // This first dialog supplies only the measured limits for the table. Each row opens a fresh
    // one, as a margin moved by one row would shift the limits of the next.
    auto dialog = Open(TRUE, FALSE);
    const CRect printer = dialog->m_rcPrinterMargins;
    const int height = dialog->m_nPrintableHeight;
    const int width = dialog->m_nPrintableWidth;
    const Case cases[] = {
        {CPrintSetupDlg::IDC_TOP, "1", printer.top, true},
        {CPrintSetupDlg::IDC_TOP, "30", 30000, false},
        {CPrintSetupDlg::IDC_TOP, "999", height - 10000 - 20000 - 50000, true},
        {CPrintSetupDlg::IDC_LEFT, "0", printer.left, true},
        {CPrintSetupDlg::IDC_RIGHT, "500", width - 10000 - 15000 - 50000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog = Open(TRUE, FALSE);
        dialog->SetFocus(0);
        dialog->SetControlText(c.id, c.typed);
        dialog->OnKillFocus(c.id);
        const CRect& m = dialog->m_info.m_rcMargins;
        const int value = c.id == CPrintSetupDlg::IDC_TOP ? m.top : c.id == CPrintSetupDlg::IDC_LEFT ? m.left : m.right;
        EXPECT_EQ(value, c.expected);
        if (c.corrected) {
            EXPECT_EQ(dialog->GetFocus(), c.id);
        }
    }
    // Corrections are made silently; the focus on the field is the only sign the user gets.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintSetupDlgTest, TheAreaStaysOnThePaper)
{
    UseDevices();
    auto dialog = Open(TRUE, FALSE, true);
    dialog->SetFocus(0);
    dialog->SetControlText(CPrintSetupDlg::IDC_WIDTH, "400");
    dialog->OnKillFocus(CPrintSetupDlg::IDC_WIDTH);
    const CRect& p = dialog->m_rcPrinterMargins;
    CPrintCutInfo expected;
    expected.m_rcMargins = dialog->m_info.m_rcMargins;
    expected.m_nWidth = 400000;
    // The page keeps no paper width of its own. The two unprintable borders and the printable
    // width add up to it.
    expected.ClampWidth(p.left + p.right + dialog->m_nPrintableWidth, false);
    EXPECT_EQ(dialog->m_info.m_nWidth, expected.m_nWidth);
    EXPECT_LT(dialog->m_info.m_nWidth, 210000);
    EXPECT_EQ(dialog->GetFocus(), CPrintSetupDlg::IDC_WIDTH);
    // The corrected area no longer matches an adjustment.
    EXPECT_EQ(dialog->m_info.m_bFineAdjustment, 0);
}

TEST_F(PrintSetupDlgTest, FitTakesThePageLessTheAllowance)
{
    UseDevices("Corvane PM-30");
    auto dialog = Open(TRUE, FALSE, true);
    dialog->OnClicked(CPrintSetupDlg::IDC_FIT);
    // Fit starts from the document's page, which is then clamped to the paper of the print device.
    // The expected record follows the same order, with the default margins set before the clamp.
    const CSize page = doc.GetPageSize();
    CPrintCutInfo expected;
    expected.InitDefaults(nullptr);
    expected.m_nWidth = page.cx - 10000;
    expected.m_nLength = page.cy - 10000;
    const CRect& p = dialog->m_rcPrinterMargins;
    expected.ClampWidth(p.left + p.right + dialog->m_nPrintableWidth, false);
    expected.ClampLength(p.top + p.bottom + dialog->m_nPrintableHeight, false);
    EXPECT_EQ(dialog->m_info.m_nWidth, expected.m_nWidth);
    EXPECT_EQ(dialog->m_info.m_nLength, expected.m_nLength);
    EXPECT_EQ(dialog->m_info.m_bFineAdjustment, 0);
    EXPECT_EQ(dialog->m_info.m_bPrintAndCut, 1);
}

TEST_F(PrintSetupDlgTest, SetUpThePrinterKeepsWhatWasTypedAndFitsItToTheNewPaper)
{
    UseDevices();
    app.m_runPrintSetupDialog = &ChooseA5;
    auto dialog = Open(TRUE, FALSE);
    // Runs the real setup command, so the application's print device changes while the page is
    // open and the page has to measure it anew.
    dialog->m_runPrinterSetup = [this] { view->OnFilePrintSetup(); };
    // The texts are set without a loss of focus. The button therefore has to read the fields
    // before it starts the setup, or 40 and 150 would be lost.
    dialog->SetControlText(CPrintSetupDlg::IDC_TOP, "40");
    dialog->SetControlText(CPrintSetupDlg::IDC_LENGTH, "150");
    dialog->OnClicked(CPrintSetupDlg::IDC_PRINTER_SETUP);
    EXPECT_EQ(dialog->m_info.m_rcMargins.top, 40000);
    // A5 is 210 mm long: 210 + 10 - 40 - 20 - 20 with the typed top margin.
    EXPECT_EQ(dialog->m_info.m_nLength, 140000);
    // 148 mm paper: the width is fitted to it.
    EXPECT_LT(dialog->m_info.m_nWidth, 148000 - 15000 - 14000);
    EXPECT_LT(dialog->m_nPrintableWidth, 148000);
    ExpectCuttingDeviceCurrent();
}

TEST_F(PrintSetupDlgTest, TheCommandStoresTheRecordAndMarksTheDocument)
{
    UseDevices();
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    doc.m_printCutInfo.m_rcMargins.left = 15000;
    // The command takes the origin from the view's device flags. Further down the callback checks
    // it before OnInitDialog, which is when the page already needs it.
    view->m_nDeviceFlags |= DEVCAP_ORIGIN_LOWER;
    doc.SetModifiedFlag(FALSE);
    // A false result has to throw away the page's record: the 20 typed here must not reach the
    // document or mark it as modified.
    EXPECT_FALSE(RunPrintingSetup(doc, view.get(), [](CPrintSetupDlg& dialog) {
        dialog.OnInitDialog();
        dialog.SetControlText(CPrintSetupDlg::IDC_LEFT, "20");
        return false;
    }));
    EXPECT_EQ(doc.m_printCutInfo.m_rcMargins.left, 15000);
    EXPECT_FALSE(doc.IsModified());

    EXPECT_TRUE(RunPrintingSetup(doc, view.get(), [](CPrintSetupDlg& dialog) {
        EXPECT_TRUE(dialog.m_bOriginLower);
        dialog.OnInitDialog();
        dialog.SetControlText(CPrintSetupDlg::IDC_LEFT, "20");
        dialog.OnClicked(IDOK);
        return dialog.GetResult() == IDOK;
    }));
    // The second run confirms with OK, so 20 mm arrives as 20000. Together with the first run this
    // shows that the result of the callback decides about storing, not the typing.
    EXPECT_EQ(doc.m_printCutInfo.m_rcMargins.left, 20000);
    EXPECT_EQ(doc.m_printCutInfo.m_nWidthCopy, doc.m_printCutInfo.m_nWidth);
    EXPECT_TRUE(doc.IsModified());
    ExpectCuttingDeviceCurrent();
}

}  // namespace
