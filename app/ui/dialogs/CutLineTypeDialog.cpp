/*
 * Asks which kind of cut line is wanted and keeps OK disabled until the model allows it. Every
 * click passes through ReadKind, which stores the checked button in the model and then asks the
 * model about OK again. The runner opens the window for as long as it is registered.
 */
#include "app/ui/dialogs/CutLineTypeDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/dialogs/DialogButtons.h"
#include "app/ui/dialogs/PreviewFrame.h"
#include "platform/Prompter.h"

CCutLineTypeDialog::CCutLineTypeDialog(CCutLineTypeDlg& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Change Cut Lines"));
    QGroupBox* box = MakeRadioBox(this, QStringLiteral("Change Cut Lines"), {"Cut Line", "Perforated Cut Line"},
                                  m_pKinds, m_pKind);
    LayOutWithButtons(this, box, m_pOK, m_pCancel);
    connect(m_pKinds, &QButtonGroup::idClicked, this, [this](int) { ReadKind(); });

    SetCheckedRadio(m_pKinds, m_model.m_nKind);
    // Sets OK for the starting kind, as no click has run ReadKind yet.
    m_pOK->setEnabled(m_model.IsOKEnabled() != FALSE);
}

QWidget* CCutLineTypeDialog::Control(int id) const
{
    switch (id) {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case CCutLineTypeDlg::IDC_CUT_LINE:
        return m_pKind[0];
    case CCutLineTypeDlg::IDC_PERFORATED:
        return m_pKind[1];
    default:
        return nullptr;
    }
}

void CCutLineTypeDialog::ReadKind()
{
    m_model.m_nKind = GetCheckedRadio(m_pKinds);
    m_pOK->setEnabled(m_model.IsOKEnabled() != FALSE);
}

void CCutLineTypeDialog::accept()
{
    // Read again because accept can also be called without a click on OK; the model's answer then
    // decides, not the button's state.
    ReadKind();
    if (!m_model.IsOKEnabled()) return;
    QDialog::accept();
}

// Remembers the runner it displaces, which the destructor registers again.
CCutLineTypeRunner::CCutLineTypeRunner() : m_pPrevious(SetCutLineTypeDlgRunner(this)) {}

CCutLineTypeRunner::~CCutLineTypeRunner() { SetCutLineTypeDlgRunner(m_pPrevious); }

int CCutLineTypeRunner::Run(CCutLineTypeDlg& dialog)
{
    CCutLineTypeDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
