/*
 * Answers a request for a line colour with a modal popup placed at the command's toolbar button.
 * The constructor registers the object as the chooser and the destructor puts the earlier one
 * back, so nested choosers must end in reverse order. ChooseColor fills the popup, anchors it and
 * reports the outcome.
 */
#include "app/ui/dialogs/LineColorChooser.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QToolBar>
#include <QWidget>

#include "app/ui/controls/ChooseColorDlg.h"

CLineColorChooserRunner::CLineColorChooserRunner() : m_pPrevious(SetLineColorChooser(this)) {}

CLineColorChooserRunner::~CLineColorChooserRunner() { SetLineColorChooser(m_pPrevious); }

CRect CLineColorChooserRunner::FindToolButtonRect(UINT commandId)
{
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) return CRect();
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        for (QAction* action : bar->actions()) {
            // An action without data reads as 0 here. A match whose button is hidden is passed
            // over and the search goes on.
            if (action->data().toUInt() != commandId) continue;
            QWidget* button = bar->widgetForAction(action);
            if (button == nullptr || !button->isVisible()) continue;
            const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
            return CRect(topLeft.x(), topLeft.y(), topLeft.x() + button->width(), topLeft.y() + button->height());
        }
    }
    return CRect();
}

BOOL CLineColorChooserRunner::ChooseColor(const COLORREF (&cells)[kCells], UINT commandId, COLORREF& chosen)
{
    CChooseColorDlg popup(QApplication::activeWindow());
    // The palette first: the current colour is looked up in it.
    popup.SetPalette(std::vector<COLORREF>(cells + 1, cells + kCells));
    // Cell 0 carries the current colour; the cells from 1 on are the palette.
    popup.SetCurrentColor(nullptr, cells[0]);
    CRect anchor = FindToolButtonRect(commandId);
    if (anchor.IsRectEmpty()) {
        // From the menu or a key with the toolbar hidden: under the pointer.
        const QPoint p = QCursor::pos();
        // One pixel in each direction keeps the anchor from being empty.
        anchor = CRect(p.x(), p.y(), p.x() + 1, p.y() + 1);
    }
    popup.SetAnchorRect(anchor);
    // On cancel the caller's colour is left untouched.
    if (popup.DoModal() != QDialog::Accepted) return FALSE;
    chosen = popup.GetChosenColor();
    return TRUE;
}
