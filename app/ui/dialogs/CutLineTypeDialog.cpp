#include "app/ui/dialogs/CutLineTypeDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/PreviewFrame.h"
#include "platform/Prompter.h"

CCutLineTypeDialog::CCutLineTypeDialog(CCutLineTypeDlg& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Change Cut Lines"));
    auto* box = new QGroupBox(QStringLiteral("Change Cut Lines"), this);
    m_pKinds = new QButtonGroup(this);
    m_pKind[0] = new QRadioButton(QStringLiteral("Cut Line"), box);
    m_pKind[1] = new QRadioButton(QStringLiteral("Perforated Cut Line"), box);
    auto* radios = new QVBoxLayout(box);
    for (int k = 0; k < 2; ++k) {
        m_pKinds->addButton(m_pKind[k], k);
        radios->addWidget(m_pKind[k]);
    }
    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    m_pOK->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pKinds, &QButtonGroup::idClicked, this, [this](int) { ReadKind(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pOK);
    buttons->addWidget(m_pCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    SetCheckedRadio(m_pKinds, m_model.m_nKind);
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
    ReadKind();
    if (!m_model.IsOKEnabled()) return;
    QDialog::accept();
}

CCutLineTypeRunner::CCutLineTypeRunner() : m_pPrevious(SetCutLineTypeDlgRunner(this)) {}

CCutLineTypeRunner::~CCutLineTypeRunner() { SetCutLineTypeDlgRunner(m_pPrevious); }

int CCutLineTypeRunner::Run(CCutLineTypeDlg& dialog)
{
    CCutLineTypeDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
