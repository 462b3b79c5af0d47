#include "app/ui/dialogs/ConnectDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/PreviewFrame.h"
#include "platform/Prompter.h"

CConnectDialog::CConnectDialog(CCurveCombineDialog& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Connect"));
    auto* box = new QGroupBox(this);
    m_pModes = new QButtonGroup(this);
    m_pMode[0] = new QRadioButton(QStringLiteral("Connect with straight line"), box);
    m_pMode[1] = new QRadioButton(QStringLiteral("Connect with curved line"), box);
    auto* radios = new QVBoxLayout(box);
    for (int k = 0; k < 2; ++k) {
        m_pModes->addButton(m_pMode[k], k);
        radios->addWidget(m_pMode[k]);
    }
    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    m_pOK->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A click takes the choice at once.
    connect(m_pModes, &QButtonGroup::idClicked, this, [this](int) { m_model.m_nMode = GetCheckedRadio(m_pModes); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pOK);
    buttons->addWidget(m_pCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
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
    m_model.m_nMode = mode < 0 ? 0 : mode;
    m_model.OnOK();
    QDialog::accept();
}

CConnectDialogRunner::CConnectDialogRunner() : m_pPrevious(SetCurveCombineDialogRunner(this)) {}

CConnectDialogRunner::~CConnectDialogRunner() { SetCurveCombineDialogRunner(m_pPrevious); }

int CConnectDialogRunner::Run(CCurveCombineDialog& dialog)
{
    CConnectDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
