/*
 * Tests the small editing dialogs through their models: a test fills a model, arms WhenShown() and
 * calls DoModal(), which blocks while the armed step types into the Qt dialog and presses its
 * buttons. Afterwards the model shows what was kept. Lengths are micrometres in the models and
 * millimetres or inches in the fields. Two kinds of bad input are told apart: a wrong name or
 * count gives a message, while a length out of range is replaced in its field and taken by the
 * next OK.
 */
#include <functional>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/ui/dialogs/AlignSpaceDialog.h"
#include "app/ui/dialogs/MultiCopyDialog.h"
#include "app/ui/dialogs/NewSymbolGroupDialog.h"
#include "app/ui/dialogs/OffsetDialog.h"
#include "app/ui/dialogs/StaticBitmap.h"
#include "platform/Prompter.h"
#include "tests/app_ui/ModalWindow.h"
#include "tests/app_ui/ProgramFixture.h"

namespace {

// The cast is not checked, so the control must really be a push button. click() runs the handler
// before it returns, and the next line can look at the result.
void Click(QWidget* button) { static_cast<QPushButton*>(button)->click(); }

QLineEdit* EditOf(QWidget* control) { return static_cast<QLineEdit*>(control); }
// Works for both kinds of control the tests read: labels, such as the unit, and line edits.
// Whatever is not a label is taken to be a line edit.
std::string TextOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
    return EditOf(control)->text().toStdString();
}
// Pictures are compared as QImage, which compares by content; QPixmap has no such comparison.
QImage PictureOf(QWidget* control) { return static_cast<QLabel*>(control)->pixmap().toImage(); }

class EditDialogsTest : public ProgramFixture {
protected:
    // The runners are members so that they exist for as long as a test calls DoModal() on a model.
    CNewSymbolGroupRunner groupRunner;
    CMultiCopyRunner multiCopyRunner;
    // The base class is built first, so app and its settings exist by now.
    COffsetRunner offsetRunner{app.m_settings};
    // WhenShown() sets this to true but never back to false, so a test that opens several dialogs
    // and checks it each time has to reset it.
    bool shown = false;
};

TEST_F(EditDialogsTest, ANewGroupNameWithASlashShowsMessage180AndKeepsTheDialog)
{
    CNewSymbolGroupDlg model;
    model.m_strName = "Group 1";
    // Armed before DoModal(), which does not return until the dialog has closed.
    WhenShown<CNewSymbolGroupDialog>(
        [this](CNewSymbolGroupDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "New Group");
            auto* edit = static_cast<QLineEdit*>(w.Control(CNewSymbolGroupDlg::IDC_NAME));
            EXPECT_EQ(edit->text().toStdString(), "Group 1");
            edit->setText(QStringLiteral("a/b"));
            // A real click would move the focus to OK, but click() does not. Without this line the
            // edit could simply have kept the focus, and the check below would prove nothing.
            w.Control(IDOK)->setFocus();
            Click(w.Control(IDOK));
            EXPECT_TRUE(w.isVisible());
            // A failed ASSERT leaves only this step, not the test. WhenShown() then cancels the
            // open dialog, and DoModal() returns IDCANCEL.
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_NE(prompter.messages[0].text.find("following characters"), std::string::npos);
            EXPECT_EQ(w.focusWidget(), edit) << "the focus goes back to the name";
            edit->setText(QStringLiteral("Letters"));
            Click(w.Control(IDOK));
            EXPECT_FALSE(w.isVisible());
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(model.m_strName, "Letters");
}

TEST_F(EditDialogsTest, ARenameTitleReplacesTheCaptionAndCancelKeepsTheName)
{
    CNewSymbolGroupDlg model;
    model.m_strName = "Old";
    // With no title set, the caption is "New Group", as in the test above.
    model.m_strTitle = "Rename Group";
    WhenShown<CNewSymbolGroupDialog>(
        [](CNewSymbolGroupDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Rename Group");
            static_cast<QLineEdit*>(w.Control(CNewSymbolGroupDlg::IDC_NAME))->setText(QStringLiteral("New"));
            Click(w.Control(IDCANCEL));
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    // The typed name reaches the model only on OK.
    EXPECT_EQ(model.m_strName, "Old");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(EditDialogsTest, AMultipleCopySpacingOf2000mmShows1000AndTheSecondOKTakesIt)
{
    // The first argument selects the picture, with FALSE for the upper origin; the second selects
    // inches.
    CMultiCopyDlg model(FALSE, FALSE);
    model.m_nHorzCount = 3;
    model.m_nVertCount = 2;
    // 5000 micrometres, shown as 5 mm.
    model.m_nHorzSpace = 5000;
    model.m_nVertSpace = 5000;
    WhenShown<CMultiCopyDialog>(
        [](CMultiCopyDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Multiple Copy");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_HORZ_COUNT)), "3");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_VERT_COUNT)), "2");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_VERT_SPACE)), "5");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_HORZ_UNIT)), "mm");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_VERT_UNIT)), "mm");
            EXPECT_EQ(PictureOf(w.Control(CMultiCopyDlg::IDC_PICTURE)),
                      LoadDialogBitmap(CMultiCopyDlg::IDB_ORIGIN_UPPER).toImage());
            QLineEdit* horz = EditOf(w.Control(CMultiCopyDlg::IDC_HORZ_SPACE));
            // 2000 mm is 2000000 micrometres, twice the limit of 1000000, so the field is set to
            // 1000.
            horz->setText(QStringLiteral("2000"));
            w.Control(IDOK)->setFocus();
            Click(w.Control(IDOK));
            EXPECT_TRUE(w.isVisible()) << "the corrected spacing is shown first";
            EXPECT_EQ(horz->text().toStdString(), "1000");
            EXPECT_EQ(w.focusWidget(), horz);
            // Nothing is typed in between: the second OK accepts the corrected text as it stands.
            Click(w.Control(IDOK));
            EXPECT_FALSE(w.isVisible());
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(model.m_nHorzSpace, 1000000);
    EXPECT_EQ(model.m_nVertSpace, 5000);
    EXPECT_EQ(model.m_nHorzCount, 3);
    EXPECT_EQ(model.m_nVertCount, 2);
}

TEST_F(EditDialogsTest, BothSpacingsOutOfRangeAreCorrectedAndTheHorizontalOneGetsTheFocus)
{
    CMultiCopyDlg model(TRUE, FALSE);
    WhenShown<CMultiCopyDialog>(
        [](CMultiCopyDialog& w) {
            EXPECT_EQ(PictureOf(w.Control(CMultiCopyDlg::IDC_PICTURE)),
                      LoadDialogBitmap(CMultiCopyDlg::IDB_ORIGIN_LOWER).toImage());
            QLineEdit* horz = EditOf(w.Control(CMultiCopyDlg::IDC_HORZ_SPACE));
            QLineEdit* vert = EditOf(w.Control(CMultiCopyDlg::IDC_VERT_SPACE));
            // Negative gaps are allowed down to -1000 mm, so this one is corrected to the lower
            // limit and not to 0.
            horz->setText(QStringLiteral("-1500"));
            // The focus starts on the vertical field, so finding it on the horizontal one shows
            // that the dialog moved it.
            vert->setFocus();
            vert->setText(QStringLiteral("1200"));
            Click(w.Control(IDOK));
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(horz->text().toStdString(), "-1000");
            EXPECT_EQ(vert->text().toStdString(), "1000");
            EXPECT_EQ(w.focusWidget(), horz);
            // Overlapping copies within the range are taken as typed.
            horz->setText(QStringLiteral("-1000"));
            vert->setText(QStringLiteral("-2.5"));
            Click(w.Control(IDOK));
            EXPECT_FALSE(w.isVisible());
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    EXPECT_EQ(model.m_nHorzSpace, -1000000);
    // -2.5 mm is -2500 micrometres.
    EXPECT_EQ(model.m_nVertSpace, -2500);
}

TEST_F(EditDialogsTest, ACountOutsideTheRangeGivesTheRangeMessageAndCancelChangesNothing)
{
    CMultiCopyDlg model(FALSE, FALSE);
    model.m_nHorzCount = 4;
    WhenShown<CMultiCopyDialog>(
        [this](CMultiCopyDialog& w) {
            QLineEdit* count = EditOf(w.Control(CMultiCopyDlg::IDC_VERT_COUNT));
            // The nearest integers on either side of the range 1 to 1000.
            for (const char* typed : {"0", "1001"}) {
                // Cleared each time, so that exactly one message per value can be expected.
                prompter.messages.clear();
                count->setText(QString::fromLatin1(typed));
                w.Control(IDOK)->setFocus();
                Click(w.Control(IDOK));
                EXPECT_TRUE(w.isVisible()) << typed;
                ASSERT_EQ(prompter.messages.size(), 1u) << typed;
                EXPECT_EQ(prompter.messages[0].text, "Enter an integer between 1 and 1000.");
                EXPECT_EQ(w.focusWidget(), count) << typed;
            }
            // A valid change, given up by Cancel: the model must still hold 4.
            EditOf(w.Control(CMultiCopyDlg::IDC_HORZ_COUNT))->setText(QStringLiteral("9"));
            Click(w.Control(IDCANCEL));
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(model.m_nHorzCount, 4);
}

TEST_F(EditDialogsTest, InInchModeTheMultipleCopyGapsAreInches)
{
    CMultiCopyDlg model(FALSE, TRUE);
    // 25400 micrometres are one inch, so the field shows 1.
    model.m_nHorzSpace = 25400;
    WhenShown<CMultiCopyDialog>(
        [](CMultiCopyDialog& w) {
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_HORZ_UNIT)), "inch");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_VERT_UNIT)), "inch");
            EXPECT_EQ(TextOf(w.Control(CMultiCopyDlg::IDC_HORZ_SPACE)), "1");
            EditOf(w.Control(CMultiCopyDlg::IDC_VERT_SPACE))->setText(QStringLiteral("0.25"));
            Click(w.Control(IDOK));
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    // 0.25 * 25400 = 6350.
    EXPECT_EQ(model.m_nVertSpace, 6350);
}

TEST_F(EditDialogsTest, OffsetDistancesOutsideZeroToOneMetreAreShownCorrectedBeforeTheyAreTaken)
{
    struct Case {
        const char* typed;
        const char* shown;  // null: accepted at once
        int kept;
    };
    // Distances run from 0 to 1000 mm, both ends included. Unlike the gaps of a multiple copy they
    // cannot be negative, so -3 becomes 0. The last two are in range and the first OK closes the
    // dialog.
    const Case cases[] = {{"-3", "0", 0}, {"1500", "1000", 1000000}, {"0", nullptr, 0}, {"2.5", nullptr, 2500}};
    for (const Case& c : cases) {
        // Each case gets a new model, so nothing kept by one case shows up in the next.
        COffsetDlg model(nullptr);
        model.m_nDistance = 4000;
        WhenShown<COffsetDialog>(
            [&c](COffsetDialog& w) {
                EXPECT_EQ(w.windowTitle().toStdString(), "Offset");
                EXPECT_EQ(TextOf(w.Control(COffsetDlg::IDC_UNIT)), "mm");
                QLineEdit* distance = EditOf(w.Control(COffsetDlg::IDC_DISTANCE));
                EXPECT_EQ(distance->text().toStdString(), "4");
                distance->setText(QString::fromLatin1(c.typed));
                w.Control(IDOK)->setFocus();
                Click(w.Control(IDOK));
                // Only a corrected value needs the second OK; otherwise the dialog must be closed
                // by now.
                if (c.shown != nullptr) {
                    EXPECT_TRUE(w.isVisible()) << c.typed;
                    EXPECT_EQ(distance->text().toStdString(), c.shown);
                    EXPECT_EQ(w.focusWidget(), distance);
                    Click(w.Control(IDOK));
                }
                EXPECT_FALSE(w.isVisible()) << c.typed;
            },
            &shown);
        EXPECT_EQ(model.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(model.m_nDistance, c.kept) << c.typed;
        EXPECT_EQ(model.m_nDirection, 0);
    }
}

TEST_F(EditDialogsTest, TheOffsetSideChangesThePictureAndInchModeReadsInches)
{
    // Unit 2 is inches. The offset dialog takes its unit from the settings, not from its model.
    app.m_settings.m_nUnit = 2;
    COffsetDlg model(nullptr);
    // Set to the outside on purpose: the dialog must still open on the inside.
    model.m_nDirection = 1;
    WhenShown<COffsetDialog>(
        [](COffsetDialog& w) {
            auto* inside = static_cast<QRadioButton*>(w.Control(COffsetDlg::IDC_INSIDE));
            auto* outside = static_cast<QRadioButton*>(w.Control(COffsetDlg::IDC_OUTSIDE));
            EXPECT_TRUE(inside->isChecked()) << "the dialog always opens on the inside";
            const QImage insidePicture = LoadDialogBitmap(COffsetDlg::IDB_INSIDE).toImage();
            const QImage outsidePicture = LoadDialogBitmap(COffsetDlg::IDB_OUTSIDE).toImage();
            // Were the two pictures the same, the comparisons below could not tell the sides
            // apart.
            EXPECT_NE(insidePicture, outsidePicture);
            EXPECT_EQ(PictureOf(w.Control(COffsetDlg::IDC_PICTURE)), insidePicture);
            outside->click();
            EXPECT_EQ(PictureOf(w.Control(COffsetDlg::IDC_PICTURE)), outsidePicture);
            inside->click();
            EXPECT_EQ(PictureOf(w.Control(COffsetDlg::IDC_PICTURE)), insidePicture);
            // The outside is chosen last, which is direction 1 in the model.
            outside->click();
            EXPECT_EQ(TextOf(w.Control(COffsetDlg::IDC_UNIT)), "inch");
            EditOf(w.Control(COffsetDlg::IDC_DISTANCE))->setText(QStringLiteral("0.1"));
            Click(w.Control(IDOK));
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(model.m_nDirection, 1);
    // 0.1 * 25400 = 2540.
    EXPECT_EQ(model.m_nDistance, 2540);
}

// A length typed past a dialog's limit: what it is corrected to, shown and
// then kept.
struct LimitCase {
    // The unit for typed and shown; kept is in micrometres in either unit.
    BOOL inch;
    const char* typed;
    const char* shown;
    int kept;
};

// Types the case into the field and presses OK: the dialog stays open with
// the corrected length shown and the focus on it. OK again on what the
// dialog showed closes it.
template <class W>
void CorrectThenAccept(W& w, int field, const LimitCase& c)
{
    // The field must be a line edit, as the cast is not checked.
    QLineEdit* edit = EditOf(w.Control(field));
    edit->setText(QString::fromLatin1(c.typed));
    w.Control(IDOK)->setFocus();
    Click(w.Control(IDOK));
    // If the first OK has already closed the dialog, the helper stops here, as the steps below
    // need it open.
    ASSERT_TRUE(w.isVisible()) << "the correction is shown first";
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    EXPECT_EQ(w.focusWidget(), edit);
    Click(w.Control(IDOK));
    EXPECT_FALSE(w.isVisible()) << "the second OK takes what the dialog showed";
}

// Runs the same two-step correction through the gap fields of the multiple copy, both spacing
// dialogs and the offset dialog. 40 inches are 1016000 micrometres, over the limit of 1000000, and
// that limit shows as 39.3701. The kept value must be exactly the limit and not what the rounded
// text would give.
TEST_F(EditDialogsTest, TheSecondOKTakesTheCorrectedLengthInEveryClampingDialogAndBothUnits)
{
    // In inches one metre shows as 39.3701, which read back is 1000001
    // micrometres and 8 characters long: it must still stand for the limit.
    const LimitCase gaps[] = {{TRUE, "40", "39.3701", 1000000},
                              {TRUE, "-40", "-39.3701", -1000000},
                              {FALSE, "2000", "1000", 1000000},
                              {FALSE, "-1500", "-1000", -1000000}};
    const LimitCase distances[] = {{TRUE, "40", "39.3701", 1000000},
                                   {TRUE, "-0.5", "0", 0},
                                   {FALSE, "1500", "1000", 1000000},
                                   {FALSE, "-3", "0", 0}};
    // The fixture has no runner for the spacing dialogs, as only this test opens them.
    CAlignSpaceRunner spaceRunner;
    for (const LimitCase& c : gaps) {
        const std::string label = std::string(c.typed) + (c.inch ? " inch" : " mm");
        for (int field : {CMultiCopyDlg::IDC_HORZ_SPACE, CMultiCopyDlg::IDC_VERT_SPACE}) {
            SCOPED_TRACE("Multiple Copy " + std::to_string(field) + " " + label);
            CMultiCopyDlg model(FALSE, c.inch);
            // Reset for each dialog, or an earlier one would hide that this one never came up.
            shown = false;
            // Capturing by reference is enough: the step runs inside DoModal() below, while field
            // and c still exist.
            WhenShown<CMultiCopyDialog>([&](CMultiCopyDialog& w) { CorrectThenAccept(w, field, c); }, &shown);
            EXPECT_EQ(model.DoModal(), IDOK);
            EXPECT_TRUE(shown);
            EXPECT_EQ(field == CMultiCopyDlg::IDC_HORZ_SPACE ? model.m_nHorzSpace : model.m_nVertSpace, c.kept);
        }
        for (int dialog : {CAlignHSpaceDlg::IDD, CAlignVSpaceDlg::IDD}) {
            SCOPED_TRACE("Spacing " + std::to_string(dialog) + " " + label);
            CAlignHSpaceDlg horizontal(c.inch);
            CAlignVSpaceDlg vertical(c.inch);
            // Both models are built and the one under test is picked through the common base
            // class. The cast gives the two branches one type, so that the reference binds to the
            // model itself.
            CAlignSpaceDlg& model = dialog == CAlignHSpaceDlg::IDD ? static_cast<CAlignSpaceDlg&>(horizontal) : vertical;
            shown = false;
            WhenShown<CAlignSpaceDialog>(
                [&](CAlignSpaceDialog& w) { CorrectThenAccept(w, CAlignSpaceDlg::IDC_SPACING, c); }, &shown);
            EXPECT_EQ(model.DoModal(), IDOK);
            EXPECT_TRUE(shown);
            EXPECT_EQ(model.m_nSpacing, c.kept);
        }
    }
    for (const LimitCase& c : distances) {
        SCOPED_TRACE(std::string("Offset ") + c.typed + (c.inch ? " inch" : " mm"));
        // The offset dialog's unit has to be in the settings before the dialog opens.
        app.m_settings.m_nUnit = c.inch ? 2 : 1;
        COffsetDlg model(nullptr);
        shown = false;
        WhenShown<COffsetDialog>([&](COffsetDialog& w) { CorrectThenAccept(w, COffsetDlg::IDC_DISTANCE, c); },
                                 &shown);
        EXPECT_EQ(model.DoModal(), IDOK);
        EXPECT_TRUE(shown);
        EXPECT_EQ(model.m_nDistance, c.kept);
    }
    // Correcting a length is shown in the field alone; none of these dialogs may have asked or
    // told the user anything.
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
