/*
 * Opens the line colour popup through the program's command, clicks one of its cells with mouse
 * events and checks the selected curve's colour and the undo list. The callback that works the
 * popup is queued before the command is triggered, so that it fires while the popup is up. What it
 * saw comes back to the test through the fixture's fields.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/shell/CommandIds.h"
#include "app/ui/controls/ChooseColorDlg.h"
#include "app/ui/dialogs/LineColorChooser.h"
#include "tests/app_ui/dialogs/ShapeDialogFixture.h"

namespace {

class LineColorChooserTest : public ShapeDialogFixture {
protected:
    CLineColorChooserRunner chooser;

    int UndoSteps() { return static_cast<int>(Doc()->m_undoList.size()); }

    // Once the popup is up: where it opened, then a click on the cell of
    // `color` (or Escape when no cell has it).
    void WhenPopupShown(COLORREF color)
    {
        QTimer::singleShot(0, [this, color] {
            CChooseColorDlg* popup = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<CChooseColorDlg*>(w); p != nullptr && p->isVisible()) popup = p;
            if (popup == nullptr) return;
            shown = true;
            popupTopLeft = popup->mapToGlobal(QPoint(0, 0));
            cells = popup->m_cells.size();
            firstCell = popup->m_cells[0].color;
            int index = -1;
            // Cell 0 holds the current colour, so the search covers the palette cells after it.
            for (size_t i = 1; i < popup->m_cells.size(); ++i)
                if (popup->m_cells[i].color == color) index = static_cast<int>(i);
            if (index < 0) {
                popup->reject();
                return;
            }
            const CRect& r = popup->m_cells[static_cast<size_t>(index)].rect;
            const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                // In Qt a press event counts its own button among those held, and a release event
                // no longer does.
                const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                QMouseEvent event(type, QPointF(at), QPointF(popup->mapToGlobal(at)), Qt::LeftButton, held,
                                  Qt::NoModifier);
                QApplication::sendEvent(popup, &event);
            }
        });
    }

    bool shown = false;
    QPoint popupTopLeft;
    size_t cells = 0;
    // Starts as a value other than black, so the check for black cannot pass unless the popup was
    // read.
    COLORREF firstCell = 1;
};

TEST_F(LineColorChooserTest, TheToolbarButtonRecoloursTheSelectionInOneStep)
{
    CDrawCurve* box = RectCurve(10000, 10000, 30000, 30000);
    Select({box});
    Doc()->EndModify(nullptr);
    const int before = UndoSteps();
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    // Empty when no rectangle is found for the button; the check of the popup's position is then
    // skipped.
    const CRect button = CLineColorChooserRunner::FindToolButtonRect(ID_LINE_COLOR);
    WhenPopupShown(RGB(255, 0, 0));
    Trigger(ID_LINE_COLOR);
    ASSERT_TRUE(shown);
    // Black is current; the palette's sixteen colours follow it.
    EXPECT_EQ(cells, 17u);
    EXPECT_EQ(firstCell, RGB(0, 0, 0));
    if (!button.IsRectEmpty()) {
        EXPECT_EQ(popupTopLeft.y(), button.bottom);
    }
    EXPECT_EQ(box->m_crColor, RGB(255, 0, 0));
    EXPECT_EQ(UndoSteps(), before + 1);

    // Cancelled, the popup changes nothing and records nothing.
    shown = false;
    // No palette cell has this colour, so the callback rejects the popup. `shown` was cleared
    // first, because the first round left it true.
    WhenPopupShown(RGB(1, 2, 3));
    Trigger(ID_LINE_COLOR);
    ASSERT_TRUE(shown);
    EXPECT_EQ(box->m_crColor, RGB(255, 0, 0));
    EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(LineColorChooserTest, TheCommandIsEnabledOnlyWithASelection)
{
    const std::vector<QAction*> actions = Frame()->FindActions(ID_LINE_COLOR);
    ASSERT_FALSE(actions.empty());
    // The enabled state is brought up to date on idle, so it is read after this call, here and
    // again after selecting.
    Frame()->OnIdle();
    EXPECT_FALSE(actions.front()->isEnabled());
    Select({RectCurve(10000, 10000, 30000, 30000)});
    Frame()->OnIdle();
    EXPECT_TRUE(actions.front()->isEnabled());
}

}  // namespace
