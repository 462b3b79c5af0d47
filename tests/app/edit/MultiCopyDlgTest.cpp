/*
 * Checks the multi-copy dialog without a window, in two stages that a real OK would pass through.
 * Data exchange moves values between the members and a plain control model and refuses counts out
 * of range with a message. OnOK then limits the gaps and returns the id of the edit to focus, or 0
 * when the values can be taken. Gaps are held in thousandths of a millimetre, whatever unit the
 * edits show.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/edit/MultiCopyDlg.h"
#include "app/shell/DialogModel.h"
#include "platform/Prompter.h"

namespace {

// The dialog's four edits as plain state.
struct Fields : CDialogModel {
    Fields()
    {
        static const tagControlSpec specs[] = {
            {CMultiCopyDlg::IDC_HORZ_COUNT, ControlKind::Edit, ""},
            {CMultiCopyDlg::IDC_VERT_COUNT, ControlKind::Edit, ""},
            {CMultiCopyDlg::IDC_HORZ_SPACE, ControlKind::Edit, ""},
            {CMultiCopyDlg::IDC_VERT_SPACE, ControlKind::Edit, ""},
        };
        // The count has to match the rows of the table above.
        AddControls(specs, 4);
    }
};

TEST(MultiCopyDlgTest, SpacingsBeyondOneMetreAreClampedAndMarkTheEditToFocus)
{
    struct Case {
        int horz, vert;
        int marked, keptHorz, keptVert;
    };
    const Case cases[] = {
        {2000000, 5000, CMultiCopyDlg::IDC_HORZ_SPACE, 1000000, 5000},
        {5000, -1000001, CMultiCopyDlg::IDC_VERT_SPACE, 5000, -1000000},
        {-3000000, 3000000, CMultiCopyDlg::IDC_HORZ_SPACE, -1000000, 1000000},  // horizontal wins
        {-1000000, 1000000, 0, -1000000, 1000000},  // the limits themselves are taken
        {-1000, 0, 0, -1000, 0},                     // overlapping copies are fine
    };
    // A gap of 2000000 is cut to 1000000 and its edit is returned, so the user sees the corrected
    // value before it is used. When both gaps are out of range both are cut in the same call, but
    // the horizontal edit is the one returned.
    for (const Case& c : cases) {
        CMultiCopyDlg dialog(FALSE, FALSE);
        dialog.m_nHorzSpace = c.horz;
        dialog.m_nVertSpace = c.vert;
        EXPECT_EQ(dialog.OnOK(), c.marked) << c.horz << " " << c.vert;
        EXPECT_EQ(dialog.m_nHorzSpace, c.keptHorz);
        EXPECT_EQ(dialog.m_nVertSpace, c.keptVert);
        EXPECT_EQ(dialog.OnOK(), 0) << "the second OK takes the corrected values";
    }
}

TEST(MultiCopyDlgTest, CountsOutsideOneToAThousandAreRefusedWithTheRangeMessage)
{
    struct Case {
        const char* horz;
        const char* vert;
        bool accepted;
        int focus;
    };
    const Case cases[] = {
        {"1", "1", true, 0},
        {"1000", "7", true, 0},
        {"0", "1", false, CMultiCopyDlg::IDC_HORZ_COUNT},
        {"3", "1001", false, CMultiCopyDlg::IDC_VERT_COUNT},
        {"-2", "1", false, CMultiCopyDlg::IDC_HORZ_COUNT},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        ScopedPrompter scope(prompter);
        CMultiCopyDlg dialog(FALSE, FALSE);
        Fields fields;
        // FALSE fills the edits from the members. This has to come first, so that the two gap
        // edits hold valid text when the edits are read back below.
        ASSERT_TRUE(RunDataExchange(fields, FALSE, [&](CDataExchange* pDX) { dialog.DoDataExchange(pDX); }));
        EXPECT_EQ(fields.GetControlText(CMultiCopyDlg::IDC_HORZ_SPACE), "0.5");
        fields.SetControlText(CMultiCopyDlg::IDC_HORZ_COUNT, c.horz);
        fields.SetControlText(CMultiCopyDlg::IDC_VERT_COUNT, c.vert);
        // TRUE reads the edits into the members. A count out of range makes the exchange fail,
        // with one message and the focus on the edit at fault.
        const BOOL ok = RunDataExchange(fields, TRUE, [&](CDataExchange* pDX) { dialog.DoDataExchange(pDX); });
        EXPECT_EQ(ok != FALSE, c.accepted) << c.horz << " " << c.vert;
        if (c.accepted) {
            EXPECT_TRUE(prompter.messages.empty());
            continue;
        }
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Enter an integer between 1 and 1000.");
        EXPECT_EQ(fields.GetFocus(), c.focus);
    }
}

TEST(MultiCopyDlgTest, InchModeReadsAndShowsTheGapsInInchesAndThePictureFollowsTheOrigin)
{
    CMultiCopyDlg dialog(TRUE, TRUE);
    dialog.m_nHorzSpace = 25400;
    dialog.m_nVertSpace = -12700;
    Fields fields;
    // One inch is 25400 units, so 25400 shows as 1 and -12700 as -0.5. Reading back the typed 2
    // gives 50800.
    ASSERT_TRUE(RunDataExchange(fields, FALSE, [&](CDataExchange* pDX) { dialog.DoDataExchange(pDX); }));
    EXPECT_EQ(fields.GetControlText(CMultiCopyDlg::IDC_HORZ_SPACE), "1");
    EXPECT_EQ(fields.GetControlText(CMultiCopyDlg::IDC_VERT_SPACE), "-0.5");
    fields.SetControlText(CMultiCopyDlg::IDC_HORZ_SPACE, "2");
    ASSERT_TRUE(RunDataExchange(fields, TRUE, [&](CDataExchange* pDX) { dialog.DoDataExchange(pDX); }));
    EXPECT_EQ(dialog.m_nHorzSpace, 50800);
    EXPECT_EQ(dialog.GetBitmapId(), CMultiCopyDlg::IDB_ORIGIN_LOWER);
    // The first constructor argument picks the picture, and inch mode in the second has no part in
    // it.
    EXPECT_EQ(CMultiCopyDlg(FALSE, TRUE).GetBitmapId(), CMultiCopyDlg::IDB_ORIGIN_UPPER);
    EXPECT_EQ(CMultiCopyDlg(FALSE, FALSE).DoModal(), IDCANCEL) << "no window to show it";
}

}  // namespace
