/*
 * Drives the spacing, cut line, weeding and connect dialogs from start to finish, either through a
 * model's DoModal or by triggering the menu action. Both block while the dialog is open, so each
 * test first hands WhenShown a callback that works the controls and closes the window. Once the
 * call returns, the test looks at the model, the page or the undo list. Shapes come from the
 * fixture's Select, which puts them on the page and selects them.
 */
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/shell/CommandIds.h"
#include "app/ui/dialogs/AlignSpaceDialog.h"
#include "app/ui/dialogs/ConnectDialog.h"
#include "app/ui/dialogs/CutLineTypeDialog.h"
#include "app/ui/dialogs/StaticBitmap.h"
#include "app/ui/dialogs/WeedingDlg.h"
#include "app/ui/frame/MenuBuilder.h"
#include "tests/app_ui/ModalWindow.h"
#include "tests/app_ui/dialogs/ShapeDialogFixture.h"

namespace {

// The runners are members, so they exist for the whole of each test body. The weeding test creates
// its own runner locally.
class SmallDialogsTest : public ShapeDialogFixture {
protected:
    CAlignSpaceRunner spaceRunner;
    CCutLineTypeRunner cutLineRunner;
    CConnectDialogRunner connectRunner;
    bool shown = false;
};

TEST_F(SmallDialogsTest, ASpacingBeyondOneMetreIsClampedAndTheDialogStaysOpen)
{
    CAlignHSpaceDlg model(FALSE);
    // Registered before DoModal, which does not return until the callback has closed the dialog.
    // The callback needs two clicks on OK: the first only corrects the value, the second accepts
    // it.
    WhenShown<CAlignSpaceDialog>(
        [](CAlignSpaceDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Horizontal Spacing");
            auto* edit = static_cast<QLineEdit*>(w.Control(CAlignSpaceDlg::IDC_SPACING));
            EXPECT_EQ(edit->text().toStdString(), "0");
            EXPECT_EQ(static_cast<QLabel*>(w.Control(CAlignSpaceDlg::IDC_UNIT))->text().toStdString(), "mm");
            EXPECT_FALSE(static_cast<QLabel*>(w.Control(CAlignSpaceDlg::IDC_PICTURE))->pixmap().isNull());
            edit->setText(QStringLiteral("2000"));
            // A click made from code does not move the focus. Putting it on OK first makes the
            // later check meaningful, since the dialog itself must move it back to the edit field.
            w.Control(IDOK)->setFocus();
            static_cast<QPushButton*>(w.Control(IDOK))->click();
            EXPECT_TRUE(w.isVisible()) << "the clamped value is shown first";
            EXPECT_EQ(edit->text().toStdString(), "1000");
            EXPECT_EQ(w.focusWidget(), edit) << "the focus goes back to the spacing";
            static_cast<QPushButton*>(w.Control(IDOK))->click();
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    // The field shows millimetres while the model holds thousandths of them: the typed 2000 is cut
    // to 1000 mm, stored as 1000000.
    EXPECT_EQ(model.m_nSpacing, 1000000);
}

TEST_F(SmallDialogsTest, TheVerticalSpacingDialogReadsInchesInInchMode)
{
    CAlignVSpaceDlg model(TRUE);
    WhenShown<CAlignSpaceDialog>(
        [](CAlignSpaceDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Vertical Spacing");
            EXPECT_EQ(static_cast<QLabel*>(w.Control(CAlignSpaceDlg::IDC_UNIT))->text().toStdString(), "inch");
            auto* edit = static_cast<QLineEdit*>(w.Control(CAlignSpaceDlg::IDC_SPACING));
            edit->setText(QStringLiteral("-1.5"));
            static_cast<QPushButton*>(w.Control(IDOK))->click();
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    // Inches are converted to the same unit, and a negative spacing is allowed: -1.5 x 25.4 mm =
    // -38.1 mm, stored as -38100.
    EXPECT_EQ(model.m_nSpacing, -38100);

    // Cancel keeps the value the caller gave.
    CAlignVSpaceDlg cancelled(FALSE);
    cancelled.m_nSpacing = 0;
    WhenShown<CAlignSpaceDialog>(
        [](CAlignSpaceDialog& w) {
            // The typed 5 must be dropped on Cancel, leaving the model at 0.
            static_cast<QLineEdit*>(w.Control(CAlignSpaceDlg::IDC_SPACING))->setText(QStringLiteral("5"));
            static_cast<QPushButton*>(w.Control(IDCANCEL))->click();
        },
        &shown);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nSpacing, 0);
}

TEST_F(SmallDialogsTest, SpacingClampTable)
{
    struct Case {
        int typed, kept;
        BOOL accepted;
    };
    // The limit is inclusive on both sides. Exactly 1000000 or -1000000 passes unchanged, while
    // 1000001 is set to 1000000 and refused, so that the user sees the corrected value before
    // accepting it. OnOK is called directly here, without a window.
    const Case cases[] = {{1000000, 1000000, TRUE}, {-1000000, -1000000, TRUE}, {1000001, 1000000, FALSE},
                          {-2000000, -1000000, FALSE}, {0, 0, TRUE}};
    for (const Case& c : cases) {
        CAlignHSpaceDlg model(FALSE);
        model.m_nSpacing = c.typed;
        EXPECT_EQ(model.OnOK(), c.accepted) << c.typed;
        EXPECT_EQ(model.m_nSpacing, c.kept) << c.typed;
    }
    EXPECT_FALSE(LoadDialogBitmap(CAlignHSpaceDlg::IDB_PICTURE).isNull());
    EXPECT_FALSE(LoadDialogBitmap(CAlignVSpaceDlg::IDB_PICTURE).isNull());
    SetStaticBitmap(nullptr, 291);  // no control: nothing happens
}

TEST_F(SmallDialogsTest, TheCutLineDialogOpenedWithoutAKindWaitsForOne)
{
    CCutLineTypeDlg model;
    // With no kind given, neither button is checked and OK stays disabled until one is picked, so
    // the dialog cannot be accepted without a choice.
    model.m_nKind = CCutLineTypeDlg::kNoKind;
    WhenShown<CCutLineTypeDialog>(
        [](CCutLineTypeDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Change Cut Lines");
            auto* cut = static_cast<QRadioButton*>(w.Control(CCutLineTypeDlg::IDC_CUT_LINE));
            auto* perforated = static_cast<QRadioButton*>(w.Control(CCutLineTypeDlg::IDC_PERFORATED));
            auto* ok = static_cast<QPushButton*>(w.Control(IDOK));
            EXPECT_FALSE(cut->isChecked());
            EXPECT_FALSE(perforated->isChecked());
            EXPECT_FALSE(ok->isEnabled());
            perforated->click();
            EXPECT_TRUE(ok->isEnabled());
            ok->click();
        },
        &shown);
    EXPECT_EQ(model.DoModal(), IDOK);
    // Perforated is stored as 1. The second half starts from 0, which checks the cut line button
    // and enables OK at once.
    EXPECT_EQ(model.m_nKind, 1);

    CCutLineTypeDlg chosen;
    chosen.m_nKind = 0;
    WhenShown<CCutLineTypeDialog>(
        [](CCutLineTypeDialog& w) {
            EXPECT_TRUE(static_cast<QRadioButton*>(w.Control(CCutLineTypeDlg::IDC_CUT_LINE))->isChecked());
            EXPECT_TRUE(w.Control(IDOK)->isEnabled());
            static_cast<QPushButton*>(w.Control(IDCANCEL))->click();
        },
        &shown);
    EXPECT_EQ(chosen.DoModal(), IDCANCEL);
}

TEST_F(SmallDialogsTest, WeldOfMixedKindsFromTheMenuAsksThroughTheRealDialog)
{
    CDrawCurve* a = RectCurve(10000, 10000, 30000, 30000);
    // Only the first shape is marked as perforated, so the selection mixes two kinds and the weld
    // has to ask which one the result gets.
    a->m_bPerforated = 1;
    CDrawCurve* b = RectCurve(20000, 20000, 40000, 40000);
    Select({a, b});
    Doc()->EndModify(nullptr);
    const std::vector<QAction*> actions = Frame()->FindActions(ID_OBJECT_WELD);
    ASSERT_FALSE(actions.empty());
    // Runs the command's update handler on the action, so that its enabled state reflects the
    // current selection before it is triggered.
    ApplyUpdate(actions.front(), [this](CCmdUI* ui) { Frame()->UpdateCommand(ui); });
    ASSERT_TRUE(actions.front()->isEnabled());
    WhenShown<CCutLineTypeDialog>(
        [](CCutLineTypeDialog& w) {
            static_cast<QRadioButton*>(w.Control(CCutLineTypeDlg::IDC_PERFORATED))->click();
            static_cast<QPushButton*>(w.Control(IDOK))->click();
        },
        &shown);
    actions.front()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    ASSERT_EQ(Doc()->m_pCurPage->m_objects.GetCount(), 1);
    CDrawObject* welded = Doc()->m_pCurPage->m_objects.GetHeadObject();
    EXPECT_EQ(welded->m_bPerforated, 1);
    // The squares overlap between 20000 and 30000 on both axes, so the single welded shape spans
    // from 10000 to 40000, the union of both bounds.
    EXPECT_EQ(welded->m_rcPolyBounds, CRect(10000, 10000, 40000, 40000));
    const QImage image = Frame()->grab().toImage();
    EXPECT_FALSE(image.isNull());
}

TEST_F(SmallDialogsTest, WeedingFromTheMenuAddsWeedLinesUnderOneFrame)
{
    CWeedingRunner weedingRunner;
    // Two squares of 20000 a side stand next to each other with a gap of 10000 between them.
    Select({RectCurve(10000, 10000, 30000, 30000), RectCurve(40000, 10000, 60000, 30000)});
    Doc()->EndModify(nullptr);
    const std::vector<QAction*> actions = Frame()->FindActions(ID_OBJECT_WEEDING);
    ASSERT_FALSE(actions.empty());
    ApplyUpdate(actions.front(), [this](CCmdUI* ui) { Frame()->UpdateCommand(ui); });
    ASSERT_TRUE(actions.front()->isEnabled());
    // Accepted without touching a control, so the weeding runs with the values the dialog opens
    // with.
    WhenShown<CWeedingDlg>([](CWeedingDlg& w) { w.accept(); }, &shown);
    actions.front()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    int weedLines = 0, frames = 0;
    const CDrawObjectList& page = Doc()->m_pCurPage->m_objects;
    for (POSITION pos = page.GetHeadPosition(); pos != nullptr;) {
        // This call also advances pos. The two flags are tested separately, as an object is
        // counted by its own properties and not by its place in the list.
        CDrawObject* o = page.GetNextObject(pos);
        if (o->m_bWeedLine) ++weedLines;
        if (CVantreliaView::IsGroupFrame(o)) ++frames;
    }
    EXPECT_EQ(weedLines, 1);
    EXPECT_EQ(frames, 1);
    // The two squares stay on the page and the weeding adds two objects to them.
    EXPECT_EQ(page.GetCount(), 4);
}

TEST_F(SmallDialogsTest, CancellingTheConnectDialogJoinsNothing)
{
    CDrawCurve* a = RectCurve(10000, 10000, 30000, 30000);
    Select({a});
    CCurveCombineDialog model(session.GetView());
    WhenShown<CConnectDialog>(
        [](CConnectDialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Connect");
            EXPECT_TRUE(static_cast<QRadioButton*>(w.Control(CCurveCombineDialog::IDC_STRAIGHT))->isChecked());
            // The other mode is picked before cancelling, so the checks below show that a changed
            // choice does not reach the model.
            static_cast<QRadioButton*>(w.Control(CCurveCombineDialog::IDC_CURVED))->click();
            static_cast<QPushButton*>(w.Control(IDCANCEL))->click();
        },
        &shown);
    // Taken before the dialog opens: a cancelled run must leave neither an extra undo step nor a
    // changed page.
    const std::size_t steps = Doc()->m_undoList.size();
    EXPECT_EQ(model.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(model.m_nMode, 1);
    EXPECT_EQ(Doc()->m_undoList.size(), steps);
    EXPECT_EQ(Doc()->m_pCurPage->m_objects.GetCount(), 1);
}

}  // namespace
