/*
 * Builds the controls for the kind and colour of cut lines and keeps them in step with the
 * controller. UpdateFromSelection pulls the selection's state into the held members,
 * UpdateLineControls passes on the colour and the enabled states, and UpdateData(FALSE) checks the
 * radio button. In the other direction a click changes the held value and calls the controller
 * only when it differs from the one before. The colour bypasses the data exchange and travels
 * through the button's own m_crColor.
 */
#include "app/ui/properties/PropertyLineFillDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/properties/PropertyController.h"
#include "app/ui/controls/ColorButton.h"

CPropertyLineFillDialog::CPropertyLineFillDialog(bool inch, QWidget* parent) : CPropertyPaneDialog(inch, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    m_pColorButton = new CColorButton(group);
    m_pColorButton->setObjectName(QString::number(kButtonColor));
    m_pColorButton->setToolTip(tr("Line Color"));
    m_pColorButton->setAccessibleName(tr("Line Color"));
    m_pColorButton->setFixedSize(60, 24);
    m_pColorLabel = new QLabel(tr("Color:"), group);
    m_pColorLabel->setObjectName(QString::number(kLabelColor));
    m_pColorLabel->setBuddy(m_pColorButton);
    // The array index is the line kind itself: 0 gets id 1250 and 1 gets id 1251, so texts, ids
    // and kinds have to keep the same order.
    const char* texts[2] = {"&Cut Line", "&Perforated Cut Line"};
    for (int kind = 0; kind < 2; ++kind) {
        m_pRadios[kind] = new QRadioButton(tr(texts[kind]), group);
        m_pRadios[kind]->setObjectName(QString::number(kRadioCut + kind));
        connect(m_pRadios[kind], &QRadioButton::clicked, this, [this] { OnKindClicked(); });
    }
    grid->addWidget(m_pRadios[0], 0, 0, 1, 2);
    grid->addWidget(m_pColorLabel, 1, 0);
    grid->addWidget(m_pColorButton, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pRadios[1], 2, 0, 1, 2);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(m_pColorButton, &QPushButton::clicked, this, [this] { OnColorClicked(); });
    InitDialog();
    UpdateLineControls();
    UpdateData(FALSE);
}

void CPropertyLineFillDialog::UpdateFromSelection()
{
    if (m_pController == nullptr) return;
    COLORREF color = static_cast<COLORREF>(-1);
    int colorState = 1;
    int kind = -1;
    m_bValid = m_pController->GetLineState(&color, &colorState, &kind);
    // A selection that takes no line settings shows none.
    m_crColor = m_bValid ? color : static_cast<COLORREF>(-1);
    m_nColorState = m_bValid ? colorState : 1;
    m_nLineKind = m_bValid ? kind : -1;
    UpdateLineControls();
    UpdateData(FALSE);
}

void CPropertyLineFillDialog::UpdateLineControls()
{
    m_pColorButton->m_crColor = m_crColor;
    m_pColorButton->update();
    for (QRadioButton* radio : m_pRadios) radio->setEnabled(m_bValid != FALSE);
    // The colour is editable for kind 0 only; kind 1 and the mixed state -1 disable the button and
    // its label.
    const bool colorEditable = m_bValid && m_nLineKind == 0;
    m_pColorButton->setEnabled(colorEditable);
    m_pColorLabel->setEnabled(colorEditable);
}

void CPropertyLineFillDialog::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_nLineKind = m_pRadios[0]->isChecked() ? 0 : m_pRadios[1]->isChecked() ? 1 : -1;
        return;
    }
    // At kind -1 the comparison fails for both buttons, so neither stays checked.
    for (int kind = 0; kind < 2; ++kind) {
        // Unchecking needs the group's exclusiveness lifted for a moment.
        m_pRadios[kind]->setAutoExclusive(false);
        m_pRadios[kind]->setChecked(kind == m_nLineKind);
        m_pRadios[kind]->setAutoExclusive(true);
    }
}

void CPropertyLineFillDialog::OnColorClicked()
{
    if (m_pController == nullptr) return;
    if (!m_pColorButton->ChooseColor()) return;
    const COLORREF previous = m_crColor;
    m_crColor = m_pColorButton->m_crColor;
    if (m_crColor == previous) return;
    m_nColorState = 2;
    m_pController->SetLineColor(m_crColor);
}

void CPropertyLineFillDialog::OnKindClicked()
{
    if (m_pController == nullptr) return;
    // UpdateData(TRUE) overwrites m_nLineKind, so the old kind is taken first to tell a real
    // change from a click on the button already checked.
    const int previous = m_nLineKind;
    if (!UpdateData(TRUE)) return;
    if (m_nLineKind == previous) return;
    m_pController->SetLineKind(m_nLineKind);
    UpdateLineControls();
}

CPropertyPaneDialog* CPropertyLineFillPane::CreateDialogObject() { return new CPropertyLineFillDialog(m_bInch, this); }
