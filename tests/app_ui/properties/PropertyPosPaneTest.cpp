/*
 * Tests the Position pane without the main window: the fixture joins a document, a view, a
 * controller and the pane by hand, and reads and types through the dialog's widgets. A selection
 * made in the view reaches the pane when the controller is told of it, and a value entered in the
 * pane goes back through the controller to the rectangle and the undo list. Positions are
 * thousandths of a millimetre inside and millimetres in the edits.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "tests/app/DocViewFixture.h"
#include "app/properties/PropertyController.h"
#include "app/ui/properties/PropertyPosDialog.h"
#include "drawing/DrawRect.h"
#include "platform/DeviceCapabilities.h"

namespace {

// The Position pane over a real document and view, driven through its widgets.
class PropertyPosPaneTest : public DocViewFixture {
protected:
    // False gives millimetre labels; the inch test makes a second pane with true. The dialog is
    // fetched after Create, and the controller is in place before any selection is reported.
    PropertyPosPaneTest() : pane(false)
    {
        controller.SetDocument(&doc);
        controller.SetView(view.get());
        pane.Create();
        pane.SetController(&controller);
        controller.AddPane(&pane);
        dialog = static_cast<CPropertyPosDialog*>(pane.GetDialog());
        // Centre at (15000, 20000).
        rect = new CDrawRect(CRect(10000, 15000, 20000, 25000), 0);
        rect->Update(0);
        Add(rect);
    }
    void SelectRect()
    {
        // The controller isn't relied on to notice the view's change; it is told explicitly so
        // that the pane refills.
        view->SelectObject(rect, FALSE);
        controller.OnSelectionChanged();
    }
    QLineEdit* Edit(int id) const { return dialog->findChild<QLineEdit*>(QString::number(id)); }
    QRadioButton* Radio(int index) const
    {
        // The radio buttons have consecutive ids from kFirstRadio, so index 0 is the centre and 1
        // the top left.
        return dialog->findChild<QRadioButton*>(QString::number(CPropertyPosDialog::kFirstRadio + index));
    }
    void Key(QWidget* target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    size_t UndoSteps() const { return doc.m_undoList.size(); }
    CPoint Reference()
    {
        CPoint p;
        controller.GetReferencePosition(&p);
        return p;
    }

    // Members are destroyed in reverse order, so the pane goes while the controller it was given
    // still exists.
    CPropertyController controller;
    CPropertyPosPane pane;
    CPropertyPosDialog* dialog = nullptr;
    CDrawRect* rect = nullptr;
};

}  // namespace

TEST_F(PropertyPosPaneTest, EmptySelectionDisablesEverything)
{
    controller.OnSelectionChanged();
    EXPECT_FALSE(Edit(1010)->isEnabled());
    EXPECT_FALSE(Radio(0)->isEnabled());
    SelectRect();
    EXPECT_TRUE(Edit(1010)->isEnabled());
    EXPECT_TRUE(Radio(0)->isChecked());
    EXPECT_EQ(Edit(1010)->text(), QStringLiteral("15"));
    EXPECT_EQ(Edit(1011)->text(), QStringLiteral("20"));
}

TEST_F(PropertyPosPaneTest, LowerOriginShowsYNegatedAndLeavingTheEditMoves)
{
    // Set before the selection, because the edits are filled when the selection is reported.
    view->m_nDeviceFlags |= DEVCAP_ORIGIN_LOWER;
    SelectRect();
    EXPECT_EQ(Edit(1011)->text(), QStringLiteral("-20"));

    const size_t before = UndoSteps();
    Edit(1011)->setText(QStringLiteral("30"));
    emit Edit(1011)->editingFinished();
    // The sign turns both ways: a stored y of 20000 was shown as -20, and the typed 30 is stored
    // as -30000.
    EXPECT_EQ(Reference(), CPoint(15000, -30000));
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(Edit(1011)->text(), QStringLiteral("30"));

    // The same value again records nothing.
    emit Edit(1011)->editingFinished();
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(PropertyPosPaneTest, EnterAppliesAndEscapeRestores)
{
    SelectRect();
    Edit(1010)->setFocus();
    Edit(1010)->setText(QStringLiteral("40"));
    Key(Edit(1010), Qt::Key_Return);
    EXPECT_EQ(Reference(), CPoint(40000, 20000));

    // Taken after the Return, so the move to 40 is already counted and Escape must add nothing.
    const size_t before = UndoSteps();
    Edit(1010)->setText(QStringLiteral("99"));
    Key(Edit(1010), Qt::Key_Escape);
    EXPECT_EQ(Edit(1010)->text(), QStringLiteral("40"));
    EXPECT_EQ(Reference(), CPoint(40000, 20000));
    EXPECT_EQ(UndoSteps(), before);
}

TEST_F(PropertyPosPaneTest, ReferenceRadiosPickThePointAndTheCheckedOneDoesNothing)
{
    SelectRect();
    size_t before = UndoSteps();
    Radio(0)->click();  // already checked
    EXPECT_EQ(UndoSteps(), before);

    Radio(1)->click();  // top left
    // Changing the reference point is an undo step of its own, although the rectangle stays where
    // it is; only the shown coordinates change, from the centre (15, 20) to the corner (10, 15).
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(rect->GetReferencePoint(), 1);
    EXPECT_EQ(Edit(1010)->text(), QStringLiteral("10"));
    EXPECT_EQ(Edit(1011)->text(), QStringLiteral("15"));
}

TEST_F(PropertyPosPaneTest, InchUnitReachesTheLabels)
{
    // This pane has no controller, so its labels depend on the unit alone. The label found here is
    // kept across SetUnit, which changes its text in place.
    CPropertyPosPane inchPane(true);
    inchPane.Create();
    auto* label = inchPane.GetDialog()->findChild<QLabel*>(QStringLiteral("1001"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("inch"));
    inchPane.SetUnit(FALSE);
    EXPECT_EQ(label->text(), QStringLiteral("mm"));
}
