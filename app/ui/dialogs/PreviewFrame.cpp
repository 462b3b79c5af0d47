/*
 * Paints a dialog's picture inside a sunken frame, and reads or sets the checked radio of a group.
 * At each paint the frame finds its place in its window and shifts the device by it, so m_paint
 * draws in window coordinates.
 */
#include "PreviewFrame.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPaintEvent>

#include "platform/qt/PainterDC.h"

CPreviewFrame::CPreviewFrame(int width, int height, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedSize(width, height);
}

CRect CPreviewFrame::ClientRectIn(const QWidget* dialog) const
{
    // mapTo needs the dialog to be an ancestor of the frame. A 100 x 80 frame at (20, 30) gives
    // 20, 30, 120, 110.
    const QPoint origin = dialog != nullptr ? mapTo(dialog, QPoint(0, 0)) : QPoint(0, 0);
    return CRect(origin.x(), origin.y(), origin.x() + width(), origin.y() + height());
}

void CPreviewFrame::paintEvent(QPaintEvent* event)
{
    if (m_paint) {
        // The painter ends before the frame draws its border.
        PainterDC dc(this);
        const CRect client = ClientRectIn(window());
        // For a frame at (20, 30), a point drawn at (20, 30) lands on the frame's top left corner.
        dc.SetViewportOrg(-client.left, -client.top);
        m_paint(&dc);
    }
    QFrame::paintEvent(event);
}

int GetCheckedRadio(const QButtonGroup* group) { return group != nullptr ? group->checkedId() : -1; }

void SetCheckedRadio(QButtonGroup* group, int id)
{
    if (group == nullptr) return;
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one radio checked; none must show for "no choice".
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(exclusive);
}
