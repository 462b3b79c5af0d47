/*
 * Shows and edits where the selection lies at one of nine reference points. UpdateFromSelection
 * loads the reference index, the position and the direction of Y from the controller;
 * DoDataExchange moves them to and from the radio buttons and the two edits. A click on a radio
 * button or a finished edit reads everything back, tells the controller of a change and then shows
 * the held values again.
 */
#include "app/ui/properties/PropertyPosDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/properties/PropertyController.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "platform/MathUtil.h"

namespace {

// Where each reference index sits in the 3 x 3 grid (row, column).
constexpr int kGridCell[9][2] = {{1, 1}, {0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 1}, {1, 2}, {2, 1}, {1, 0}};

QLabel* NamedLabel(const char* text, int id, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (id != 0) label->setObjectName(QString::number(id));
    return label;
}

}  // namespace

CPropertyPosDialog::CPropertyPosDialog(bool inch, QWidget* parent) : CPropertyPaneDialog(inch, parent)
{
    auto* layout = new QGridLayout(this);
    m_pGroup = new QGroupBox(tr("Reference point"), this);
    auto* grid = new QGridLayout(m_pGroup);
    for (int index = 0; index < 9; ++index) {
        auto* radio = new QRadioButton(m_pGroup);
        // The id follows the reference index while the grid cell comes from the table: index 3
        // gets id 1077 and sits at row 2, column 2.
        radio->setObjectName(QString::number(kFirstRadio + index));
        grid->addWidget(radio, kGridCell[index][0], kGridCell[index][1], Qt::AlignCenter);
        connect(radio, &QRadioButton::clicked, this, [this, index] { OnReferenceClicked(index); });
        m_pRadios[index] = radio;
    }
    layout->addWidget(m_pGroup, 0, 0, 1, 3);
    const int edits[2] = {kEditX, kEditY};
    const char* captions[2] = {"&X", "&Y"};
    for (int i = 0; i < 2; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(edits[i]));
        QLabel* caption = NamedLabel(captions[i], 0, this);
        caption->setBuddy(edit);
        layout->addWidget(caption, i + 1, 0);
        layout->addWidget(edit, i + 1, 1);
        layout->addWidget(NamedLabel("mm", 1001 + i, this), i + 1, 2);
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnPositionEdited(); });
    }
    layout->setRowStretch(3, 1);
    InitDialog();
    UpdateData(FALSE);
}

void CPropertyPosDialog::EnableControls(bool enable)
{
    m_pGroup->setEnabled(enable);
    // The search also returns the radio buttons inside the group box. They are skipped because
    // they follow the enabled state of their group.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child != m_pGroup && child->parentWidget() == this) child->setEnabled(enable);
    }
}

void CPropertyPosDialog::UpdateFromSelection()
{
    if (m_pController == nullptr) return;
    EnableControls(m_pController->GetSelectionCount() > 0);
    const CVantreliaView* view = m_pController->GetView();
    m_bYFlipped = view != nullptr ? view->IsOriginLower() : FALSE;
    const CDrawObject* current = m_pController->GetCurrentObject();
    if (current != nullptr && m_pController->GetSelectionCount() > 0) {
        const int pivot = current->GetPivotHandleIndex();
        // A pivot of -1 leaves the reference index as the user last picked it.
        if (pivot != -1) m_nRefIndex = pivot;
    }
    CPoint point;
    m_bValid = m_pController->GetCurrentObject() != nullptr && m_pController->GetSelectionCount() > 0 &&
               m_pController->GetReferencePosition(&point);
    m_ptPosition = m_bValid ? point : CPoint(0, 0);
    UpdateData(FALSE);
}

void CPropertyPosDialog::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        // Qt ignores unchecking the checked button of an exclusive group, but checking the one at
        // m_nRefIndex then releases it.
        for (int index = 0; index < 9; ++index) m_pRadios[index]->setChecked(index == m_nRefIndex);
    } else {
        for (int index = 0; index < 9; ++index)
            if (m_pRadios[index]->isChecked()) m_nRefIndex = index;
    }
    DDX_Length(pDX, kEditX, m_ptPosition.x, m_bInch);
    // A point at the far end of the range shows as the other far end.
    int y = m_bYFlipped ? NegateClamped(m_ptPosition.y) : m_ptPosition.y;
    DDX_Length(pDX, kEditY, y, m_bInch);
    // With the origin at the lower side an entry that converts to 3000 is held as -3000. Showing a
    // value does not write y back.
    if (pDX->m_bSaveAndValidate) m_ptPosition.y = m_bYFlipped ? NegateClamped(y) : y;
}

void CPropertyPosDialog::OnReferenceClicked(int index)
{
    if (m_pController == nullptr) return;
    const int old = m_nRefIndex;
    // The exchange updates m_nRefIndex from the radio buttons. On a change the position read from
    // the edits is replaced by that of the new point, so the object does not move.
    if (UpdateData(TRUE) && m_nRefIndex != old) {
        m_pController->SetReferencePoint(m_nRefIndex);
        CPoint point;
        m_bValid = m_pController->GetReferencePosition(&point);
        m_ptPosition = point;
    }
    UpdateData(FALSE);
}

void CPropertyPosDialog::OnPositionEdited()
{
    if (m_pController == nullptr) return;
    const CPoint old = m_ptPosition;
    // The comparison keeps leaving an untouched edit, or a second run after Enter, from setting
    // the position again.
    if (UpdateData(TRUE) && m_ptPosition != old) m_pController->SetPosition(m_ptPosition.x, m_ptPosition.y);
    UpdateData(FALSE);
}

void CPropertyPosDialog::OnOK()
{
    const int id = GetFocusedEditId();
    if (id == kEditX || id == kEditY) OnPositionEdited();
}

CPropertyPaneDialog* CPropertyPosPane::CreateDialogObject() { return new CPropertyPosDialog(m_bInch, this); }
