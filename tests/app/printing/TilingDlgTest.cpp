// The Tiling dialog and the view's Tiling command on a cutter described in a file.
#include <gtest/gtest.h>

#include "app/printing/TilingDlg.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "output/PrinterFunctions.h"
#include "platform/StringTable.h"
#include "tests/app/printing/PrintingFixture.h"

namespace {

// Two or more sheets share one seam fewer than there are sheets, and each seam takes the overlap
// off once: 3 x 300000 - 2 x 10000 = 880000. A single sheet has no seam, so even an overlap of
// 900000 leaves it at 300000, and a count of 0 gives the size of one sheet. A negative overlap
// adds instead: 600000 + 10000 = 610000.
TEST(TilingOverallSize, ColumnsTimesSegmentLessTheOverlaps)
{
    struct Case {
        int count, segment, overlap;
        std::int64_t overall;
    };
    const Case cases[] = {
        {3, 300000, 10000, 880000},
        {1, 300000, 10000, 300000},
        {1, 300000, 900000, 300000},
        {0, 300000, 10000, 300000},
        {2, 300000, 0, 600000},
        // Counts are typed without their range check before OK: the sum
        // needs more than 32 bits and must not wrap.
        {100000, 300000, 0, 30000000000LL},
        {2, 300000, -10000, 610000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTilingDlg::OverallSize(c.count, c.segment, c.overlap), c.overall)
            << c.count << " x " << c.segment << " - " << c.overlap;
}

class TilingDlgTest : public PrintingFixture {
protected:
    // The counts and the overlap go in before OnInitDialog, which fills the controls and works out
    // the overall size from them. Lengths are in thousandths of a millimetre, so an overlap of
    // 10000 is shown as 10. UseDevices has to run first, because the segment comes from the
    // cutting device's paper.
    CTilingDlg Open(int columns, int rows, int overlap, BOOL originLower = TRUE)
    {
        CTilingDlg dialog(originLower, &app.m_cuttingDevice);
        dialog.m_nColumns = columns;
        dialog.m_nRows = rows;
        dialog.m_nOverlap = overlap;
        dialog.OnInitDialog();
        return dialog;
    }
};

TEST_F(TilingDlgTest, OpensWithTheCuttersPaperAsSegment)
{
    UseDevices();
    CTilingDlg dialog = Open(3, 1, 10000);
    const CSize paper = app.m_cuttingDevice.GetPaperSize();
    // With an empty paper size the comparisons below could hold without proving anything, so the
    // test stops here.
    ASSERT_GT(paper.cx, 0);
    EXPECT_EQ(dialog.m_nSegmentWidth, paper.cx);
    EXPECT_EQ(dialog.m_nSegmentLength, paper.cy);
    EXPECT_TRUE(dialog.m_bTiled);
    EXPECT_EQ(dialog.GetCheck(CTilingDlg::IDC_TILED), 1);
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_COLUMNS), "3");
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_OVERLAP), "10");
    // Three columns meet at two seams of 10000 each. The single row has none, so the overall
    // length is the paper's own.
    EXPECT_EQ(dialog.m_nOverallWidth, 3LL * paper.cx - 20000);
    EXPECT_EQ(dialog.m_nOverallLength, paper.cy);
    EXPECT_TRUE(dialog.IsControlReadOnly(CTilingDlg::IDC_OVERALL_WIDTH));
}

TEST_F(TilingDlgTest, ACountTypedOutOfRangeIsShownButRefusedOnOK)
{
    UseDevices();
    CTilingDlg dialog = Open(2, 1, 10000);
    dialog.SetControlText(CTilingDlg::IDC_COLUMNS, "9");
    // Leaving the field takes the typed 9 into m_nColumns and recomputes the width, with no
    // message yet. Nine columns have eight seams.
    dialog.OnKillFocus(CTilingDlg::IDC_COLUMNS);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog.m_nColumns, 9);
    EXPECT_EQ(dialog.m_nOverallWidth, 9LL * dialog.m_nSegmentWidth - 8 * 10000);
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_OVERALL_WIDTH),
              FormatLength(static_cast<int>(dialog.m_nOverallWidth), FALSE));

    // The range is checked on OK: the dialog stays open, reports once and puts the focus back on
    // the field at fault.
    dialog.OnClicked(IDOK);
    EXPECT_FALSE(dialog.IsEnded());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Enter an integer between 1 and 8.");
    EXPECT_EQ(dialog.GetFocus(), CTilingDlg::IDC_COLUMNS);
}

TEST_F(TilingDlgTest, TheInnerMarginMayBeUpTo20mm)
{
    UseDevices();
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Values are typed in millimetres and both ends of the range count as inside it. Each round
    // opens a new dialog and clears the messages, so the single message expected belongs to that
    // round.
    for (const Case& c : {Case{"25", false}, Case{"20", true}, Case{"0", true}, Case{"-1", false}}) {
        SCOPED_TRACE(c.typed);
        prompter.messages.clear();
        CTilingDlg dialog = Open(2, 2, 5000);
        dialog.SetControlText(CTilingDlg::IDC_OVERLAP, c.typed);
        dialog.OnClicked(IDOK);
        EXPECT_EQ(dialog.IsEnded(), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0], "Enter a number between 0 and 20.");
        }
    }
}

TEST_F(TilingDlgTest, ANegativeMarginShowsNoOverallSize)
{
    UseDevices();
    CTilingDlg dialog = Open(2, 2, 5000);
    // OverallSize can compute with a negative overlap, but the dialog shows dashes for both
    // directions once the field is left.
    dialog.SetControlText(CTilingDlg::IDC_OVERLAP, "-3");
    dialog.OnKillFocus(CTilingDlg::IDC_OVERLAP);
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_OVERALL_WIDTH), "--");
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_OVERALL_LENGTH), "--");
}

TEST_F(TilingDlgTest, UntickingTiledOutputGivesOneSheet)
{
    UseDevices();
    CTilingDlg dialog = Open(3, 2, 5000);
    dialog.SetCheck(CTilingDlg::IDC_TILED, 0);
    // SetCheck changes the box alone; the click has to be delivered as well for the dialog to
    // disable the fields.
    dialog.OnClicked(CTilingDlg::IDC_TILED);
    EXPECT_FALSE(dialog.IsControlEnabled(CTilingDlg::IDC_COLUMNS));
    EXPECT_FALSE(dialog.IsControlEnabled(CTilingDlg::IDC_OVERLAP));
    EXPECT_FALSE(dialog.IsControlEnabled(1001));
    // OK with the box unticked replaces the 3 x 2 the dialog was opened with by 1 x 1.
    dialog.OnClicked(IDOK);
    ASSERT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(dialog.m_nColumns, 1);
    EXPECT_EQ(dialog.m_nRows, 1);
}

TEST_F(TilingDlgTest, ThePictureFollowsTilingAndTheOriginSide)
{
    UseDevices();
    struct Case {
        int columns;
        BOOL originLower;
        int picture;
    };
    // One sheet shows picture 298 whichever side the origin is on. The origin side matters from
    // two columns on: 295 when it is lower, 299 otherwise.
    for (const Case& c : {Case{1, TRUE, 298}, Case{1, FALSE, 298}, Case{2, TRUE, 295}, Case{2, FALSE, 299}}) {
        CTilingDlg dialog = Open(c.columns, 1, 0, c.originLower);
        EXPECT_EQ(dialog.GetPicture(CTilingDlg::IDC_PICTURE), c.picture) << c.columns << " " << c.originLower;
    }
}

TEST_F(TilingDlgTest, InchModeShowsInches)
{
    UseDevices();
    // Open is not used here, because it runs OnInitDialog itself and m_bInch must be set before
    // that. The overlap of 25400 is 25.4 mm, shown as 1.
    CTilingDlg dialog(TRUE, &app.m_cuttingDevice);
    dialog.m_bInch = 1;
    dialog.m_nColumns = 2;
    dialog.m_nOverlap = 25400;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_OVERLAP), "1");
    EXPECT_EQ(dialog.GetControlText(1001), "inch");
    EXPECT_EQ(dialog.GetControlText(1005), "inch");
}

// The driver's settings dialog, answering with a new paper width.
class PaperChanger : public CDocumentPropertiesRunner {
public:
    // A cancelled run is counted too but leaves devMode untouched. On acceptance the width is
    // written in tenths of a millimetre, and DM_PAPERWIDTH marks the field as valid.
    int Run(const tagPrinterInfo2&, HGLOBAL& devMode) override
    {
        ++runs;
        if (!accept) return IDCANCEL;
        DEVMODEA fields;
        ReadDevMode(devMode, fields);
        fields.dmPaperWidth = 2000;  // 200 mm
        fields.dmFields |= DM_PAPERWIDTH;
        WriteDevMode(devMode, fields);
        return IDOK;
    }
    bool accept = true;
    int runs = 0;
};

TEST_F(TilingDlgTest, ChangeSizeTakesTheDriversNewPaperAtOnce)
{
    UseDevices();
    PaperChanger driver;
    // The runner is shared state that points at a local object, so the previous one goes back in
    // before driver leaves scope.
    CDocumentPropertiesRunner* previous = SetDocumentPropertiesRunner(&driver);
    CTilingDlg dialog = Open(2, 1, 10000);
    const int before = dialog.m_nSegmentWidth;
    // The field is not left after typing, so it is the change of size that has to bring the 3 into
    // the overall width.
    dialog.SetControlText(CTilingDlg::IDC_COLUMNS, "3");

    driver.accept = false;
    dialog.OnClicked(CTilingDlg::IDC_CHANGE_SIZE);
    EXPECT_EQ(dialog.m_nSegmentWidth, before);
    EXPECT_FALSE(dialog.m_bDeviceChanged);

    driver.accept = true;
    // Starts from a value other than 0, so that ExpectCuttingDeviceCurrent can tell that the
    // command puts the target back.
    app.m_nPrintSetupTarget = 1;
    dialog.OnClicked(CTilingDlg::IDC_CHANGE_SIZE);
    SetDocumentPropertiesRunner(previous);
    EXPECT_EQ(driver.runs, 2);
    EXPECT_TRUE(dialog.m_bDeviceChanged);
    EXPECT_EQ(dialog.m_nSegmentWidth, app.m_cuttingDevice.GetPaperSize().cx);
    // At 1016 dpi one dot is 25 units, so the tolerance is two dots.
    EXPECT_NEAR(dialog.m_nSegmentWidth, 200000, 50);
    // What was typed stays and counts.
    EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_COLUMNS), "3");
    EXPECT_EQ(dialog.m_nOverallWidth, 3LL * dialog.m_nSegmentWidth - 20000);
    ExpectCuttingDeviceCurrent();
}

TEST_F(TilingDlgTest, TheCommandStoresTheCountsInRangeAndOneOverlapForBoth)
{
    UseDevices();
    const CSize sheet = doc.GetPageSize();
    struct Case {
        int columns, rows, overlap;
        CPoint tiles;
    };
    // The hook returns true as OK would but skips the dialog's own check, so the command must
    // bring 0 and 12 into range itself, as 1 and 8. The case without overlap comes last because
    // the page size is checked after the loop.
    for (const Case& c : {Case{0, 12, 7000, {1, 8}}, Case{3, 2, 0, {3, 2}}}) {
        doc.SetModifiedFlag(FALSE);
        view->m_printHooks.runTilingDialog = [&](CTilingDlg& dialog) {
            dialog.m_nColumns = c.columns;
            dialog.m_nRows = c.rows;
            dialog.m_nOverlap = c.overlap;
            return true;
        };
        view->OnTiling();
        EXPECT_EQ(doc.m_divCut.m_ptTiles, c.tiles);
        EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(c.overlap, c.overlap));
        // The tiling is saved in the file: closing must ask.
        EXPECT_TRUE(doc.IsModified());
    }
    // The sheet is laid out for the tiles (the last ones without overlap).
    EXPECT_NEAR(doc.GetPageSize().cx, 3 * sheet.cx, 3);
    EXPECT_NEAR(doc.GetPageSize().cy, 2 * sheet.cy, 3);
}

TEST_F(TilingDlgTest, TheCommandOpensWithTheDocumentsTiling)
{
    UseDevices();
    doc.m_divCut.m_ptTiles = CPoint(2, 3);
    // The two overlaps differ while the dialog has one field, which shows the horizontal 6000 as
    // 6. Cancelling must keep the 9000 as well.
    doc.m_divCut.m_ptOverlap = CPoint(6000, 9000);
    doc.SetModifiedFlag(FALSE);
    view->m_printHooks.runTilingDialog = [&](CTilingDlg& dialog) {
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.m_nColumns, 2);
        EXPECT_EQ(dialog.m_nRows, 3);
        EXPECT_EQ(dialog.GetControlText(CTilingDlg::IDC_OVERLAP), "6");
        dialog.OnClicked(IDCANCEL);
        return false;
    };
    view->OnTiling();
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(2, 3));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(6000, 9000));
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
