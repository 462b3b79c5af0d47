/*
 * Puts a window over a spacing model and runs it on the model's behalf. The constructor builds the
 * controls and fills them from the model; accept reads the field back and lets the model's OnOK
 * decide whether the window closes. While a CAlignSpaceRunner exists, it is the registered runner
 * that opens this window.
 */
#include "app/ui/dialogs/AlignSpaceDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/dialogs/DialogButtons.h"
#include "app/ui/dialogs/StaticBitmap.h"
#include "platform/Prompter.h"

CAlignSpaceDialog::CAlignSpaceDialog(CAlignSpaceDlg& model, QWidget* parent)
    : CFieldDialog(model.IsInch() != FALSE, parent), m_model(model)
{
    setWindowTitle(QString::fromUtf8(model.GetCaption()));
    auto* box = new QGroupBox(this);
    m_pPicture = new QLabel(box);
    m_pPicture->setObjectName(QString::number(CAlignSpaceDlg::IDC_PICTURE));
    auto* label = new QLabel(QString::fromUtf8(model.GetLabel()), box);
    m_pSpacing = new QLineEdit(box);
    m_pSpacing->setObjectName(QString::number(CAlignSpaceDlg::IDC_SPACING));
    m_pSpacing->setFixedWidth(90);
    label->setBuddy(m_pSpacing);
    m_pUnit = new QLabel(QStringLiteral("mm"), box);
    m_pUnit->setObjectName(QString::number(CAlignSpaceDlg::IDC_UNIT));
    auto* row = new QHBoxLayout(box);
    row->addWidget(m_pPicture);
    row->addWidget(label);
    row->addWidget(m_pSpacing);
    row->addWidget(m_pUnit);

    LayOutWithButtons(this, box, m_pOK, m_pCancel);

    InitUnitLabels();
    SetStaticBitmap(m_pPicture, model.GetBitmapId());
    // The fill comes after the controls are made and LayOutWithButtons has set the two buttons,
    // since Control hands out these members.
    UpdateData(false);
    m_pSpacing->setFocus();
    m_pSpacing->selectAll();
}

QWidget* CAlignSpaceDialog::Control(int id) const
{
    switch (id) {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case CAlignSpaceDlg::IDC_UNIT:
        return m_pUnit;
    case CAlignSpaceDlg::IDC_SPACING:
        return m_pSpacing;
    case CAlignSpaceDlg::IDC_PICTURE:
        return m_pPicture;
    default:
        return nullptr;
    }
}

void CAlignSpaceDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Length(pDX, CAlignSpaceDlg::IDC_SPACING, m_model.m_nSpacing, IsInch() ? TRUE : FALSE);
}

void CAlignSpaceDialog::accept()
{
    // An entry that cannot be read keeps the dialog open and never reaches OnOK.
    if (!UpdateData(true)) return;
    if (m_model.OnOK()) {
        QDialog::accept();
        return;
    }
    // Clamped: shown, and the dialog stays for the user to see it.
    UpdateData(false);
    FocusControl(CAlignSpaceDlg::IDC_SPACING);
}

// Registers itself and keeps the runner it replaced for the destructor to put back. Nested runners
// must therefore end in reverse order of their creation.
CAlignSpaceRunner::CAlignSpaceRunner() : m_pPrevious(SetAlignSpaceDlgRunner(this)) {}

CAlignSpaceRunner::~CAlignSpaceRunner() { SetAlignSpaceDlgRunner(m_pPrevious); }

int CAlignSpaceRunner::Run(CAlignSpaceDlg& dialog)
{
    // The window refers to the caller's model, so the result is in `dialog` when exec returns.
    CAlignSpaceDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
