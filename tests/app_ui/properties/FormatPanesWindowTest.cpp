/*
 * Selects a shape by clicking it in the view, then works a pane's control and checks both
 * directions: the selection fills and enables the control, and the control's change reaches the
 * object as one undo step. A control is found by its pane's place in the frame's list and by its
 * numeric id, which is its object name. The selecting click has to come first, since the panes act
 * on the selected object.
 */
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/controls/ColorButton.h"
#include "app/ui/properties/PropertyFontDialog.h"
#include "app/ui/properties/PropertyLineFillDialog.h"
#include "drawing/DrawText.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

// The Format and Line Style panes in the program's window, reached by clicks
// in the view.
class FormatPanesWindowTest : public GestureFixture {
protected:
    // Each value indexes GetPropertyPanes(), so a pane inserted into the frame's list has to be
    // inserted here at the same place.
    enum Pane { kSize, kPosition, kFormat, kLinks, kLineStyle };  // order of creation

    template <class W = QLineEdit>
    W* Control(Pane pane, int id)
    {
        // findChild gives null when the id belongs to a widget of another type than W.
        return Frame()->GetPropertyPanes().at(pane)->GetDialog()->findChild<W*>(QString::number(id));
    }
    CDrawObject* Front() { return Doc()->m_pCurPage->m_objects.GetHeadObject(); }
};

}  // namespace

TEST_F(FormatPanesWindowTest, AClickedTextFillsTheFormatPaneAndUndoRefreshesIt)
{
    CDrawText* text = AddText("HHHH", 10000, 10000);
    auto* spacing = Control(kFormat, CPropertyFontDialog::kEditCharSpacing);
    EXPECT_FALSE(spacing->isEnabled());
    // Four equal letters: an eighth of the width falls in the middle of the first one.
    const CRect bounds = text->GetBoundRect();
    // On the crossbar of the first H.
    Click(At(CPoint(bounds.left + bounds.Width() / 8, (bounds.top + bounds.bottom) / 2)));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_TRUE(spacing->isEnabled());
    const int before = UndoSteps();
    spacing->setFocus();
    spacing->setText(QStringLiteral("120"));
    // setText does not emit editingFinished, so the signal that commits the value is sent by hand;
    // 120 percent becomes a factor of 1.2.
    emit spacing->editingFinished();
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 1.2);
    EXPECT_EQ(UndoSteps(), before + 1);
    Undo();
    // The text is fetched from the page again, because undo may have put another object in place
    // of the edited one.
    auto* restored = dynamic_cast<CDrawText*>(Front());
    ASSERT_NE(restored, nullptr);
    EXPECT_DOUBLE_EQ(restored->m_dPitchFactor, 1.0);
    EXPECT_EQ(spacing->text(), QStringLiteral("100"));
}

TEST_F(FormatPanesWindowTest, TheLineColourButtonRecoloursTheClickedShape)
{
    CDrawCurve* box = AddBox(10000, 10000, 20000, 15000);
    // The centre of the box: 10000 + 20000 / 2 and 10000 + 15000 / 2.
    Click(At(CPoint(20000, 17500)));
    ASSERT_EQ(Selected().size(), 1u);
    auto* button = Control<CColorButton>(kLineStyle, CPropertyLineFillDialog::kButtonColor);
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(button->m_crColor, box->m_crColor);
    const int before = UndoSteps();
    // Red, cell 5 of the palette, clicked in the popup under the button.
    QTimer::singleShot(0, [button] {
        CChooseColorDlg& popup = button->GetPopup();
        const CRect& r = popup.m_cells[5].rect;
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), QPointF(popup.mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(&popup, &event);
        }
    });
    // The timer queued above needs an event loop to fire, and the popup has to be open by then;
    // the colours are checked as soon as click() returns.
    button->click();
    EXPECT_EQ(box->m_crColor, RGB(255, 0, 0));
    EXPECT_EQ(button->m_crColor, RGB(255, 0, 0));
    EXPECT_EQ(UndoSteps(), before + 1);
}
