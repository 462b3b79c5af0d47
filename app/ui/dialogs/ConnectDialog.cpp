/*
 * Lets the user choose a straight or curved link and hands the choice to the model. A click writes
 * the mode into the model at once, so after Cancel the model may hold a changed mode, and Run's
 * result tells whether it was confirmed. accept reads the buttons once more, then calls the
 * model's OnOK and closes.
 */
#include "app/ui/dialogs/ConnectDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/dialogs/DialogButtons.h"
#include "app/ui/dialogs/PreviewFrame.h"
#include "platform/Prompter.h"

CConnectDialog::CConnectDialog(CCurveCombineDialog& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Connect"));
    QGroupBox* box = MakeRadioBox(this, QString(), {"Connect with straight line", "Connect with curved line"},
                                  m_pModes, m_pMode);
    LayOutWithButtons(this, box, m_pOK, m_pCancel);
    // A click takes the choice at once.
    connect(m_pModes, &QButtonGroup::idClicked, this, [this](int) { m_model.m_nMode = GetCheckedRadio(m_pModes); });
    SetCheckedRadio(m_pModes, m_model.m_nMode);
}

QWidget* CConnectDialog::Control(int id) const
{
    switch (id) {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case CCurveCombineDialog::IDC_STRAIGHT:
        return m_pMode[0];
    case CCurveCombineDialog::IDC_CURVED:
        return m_pMode[1];
    default:
        return nullptr;
    }
}

void CConnectDialog::accept()
{
    const int mode = GetCheckedRadio(m_pModes);
    // With no button checked the mode is negative, and 0, the straight line, is taken instead. The
    // mode is stored first so that OnOK finds the final choice.
    m_model.m_nMode = mode < 0 ? 0 : mode;
    m_model.OnOK();
    QDialog::accept();
}

// The replaced runner returns in the destructor, so nested runners must end last in, first out.
CConnectDialogRunner::CConnectDialogRunner() : m_pPrevious(SetCurveCombineDialogRunner(this)) {}

CConnectDialogRunner::~CConnectDialogRunner() { SetCurveCombineDialogRunner(m_pPrevious); }

int CConnectDialogRunner::Run(CCurveCombineDialog& dialog)
{
    CConnectDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
