/*
 * Builds the window of the offset dialog and moves its values between the controls and the
 * COffsetDlg model. The constructor lays out the controls, loads the model into them and only then
 * connects the radios. On OK, accept reads the controls back through DoDataExchange and lets the
 * model's OnOK decide whether the window closes. COffsetRunner installs itself as the runner for
 * as long as it lives and opens a new window for each Run.
 */
#include "app/ui/dialogs/OffsetDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/settings/AppSettings.h"
#include "app/ui/dialogs/DialogButtons.h"
#include "app/ui/dialogs/StaticBitmap.h"
#include "platform/Prompter.h"

COffsetDialog::COffsetDialog(COffsetDlg& model, bool inch, QWidget* parent)
    : CFieldDialog(inch, parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Offset"));
    auto* content = new QWidget(this);
    m_pPicture = new QLabel(content);
    m_pPicture->setObjectName(QString::number(COffsetDlg::IDC_PICTURE));
    auto* label = new QLabel(QStringLiteral("&Offset"), content);
    m_pDistance = new QLineEdit(content);
    m_pDistance->setObjectName(QString::number(COffsetDlg::IDC_DISTANCE));
    m_pDistance->setFixedWidth(90);
    label->setBuddy(m_pDistance);
    m_pUnit = new QLabel(QStringLiteral("mm"), content);
    m_pUnit->setObjectName(QString::number(COffsetDlg::IDC_UNIT));
    m_pInside = new QRadioButton(QStringLiteral("&Inside"), content);
    m_pInside->setObjectName(QString::number(COffsetDlg::IDC_INSIDE));
    m_pOutside = new QRadioButton(QStringLiteral("&Outside"), content);
    m_pOutside->setObjectName(QString::number(COffsetDlg::IDC_OUTSIDE));
    // The ids equal the values of m_nDirection, 0 inside and 1 outside, but DoDataExchange reads
    // the radios themselves.
    m_pSides = new QButtonGroup(this);
    m_pSides->addButton(m_pInside, 0);
    m_pSides->addButton(m_pOutside, 1);

    auto* distance = new QHBoxLayout;
    distance->addWidget(label);
    distance->addWidget(m_pDistance);
    distance->addWidget(m_pUnit);
    auto* column = new QVBoxLayout;
    column->addLayout(distance);
    column->addWidget(m_pInside);
    column->addWidget(m_pOutside);
    column->addStretch();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pPicture, 0, Qt::AlignTop);
    row->addLayout(column);

    LayOutWithButtons(this, content, m_pOK, m_pCancel);

    InitUnitLabels();
    // The dialog always opens on the inside.
    m_model.m_nDirection = 0;
    // Has to come before ShowSide, which picks the bitmap from the radio that is checked here.
    UpdateData(false);
    ShowSide();
    // setChecked does not emit clicked, so a side set from code needs its own ShowSide call, as
    // above.
    connect(m_pInside, &QRadioButton::clicked, this, [this] { ShowSide(); });
    connect(m_pOutside, &QRadioButton::clicked, this, [this] { ShowSide(); });
    FocusControl(COffsetDlg::IDC_DISTANCE);
}

void COffsetDialog::ShowSide()
{
    SetStaticBitmap(m_pPicture, m_pOutside->isChecked() ? COffsetDlg::IDB_OUTSIDE : COffsetDlg::IDB_INSIDE);
}

QWidget* COffsetDialog::Control(int id) const
{
    switch (id) {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case COffsetDlg::IDC_UNIT:
        return m_pUnit;
    case COffsetDlg::IDC_DISTANCE:
        return m_pDistance;
    case COffsetDlg::IDC_INSIDE:
        return m_pInside;
    case COffsetDlg::IDC_OUTSIDE:
        return m_pOutside;
    case COffsetDlg::IDC_PICTURE:
        return m_pPicture;
    default:
        return nullptr;
    }
}

void COffsetDialog::DoDataExchange(CDataExchange* pDX)
{
    // Any direction other than 0 shows as outside and is read back as 1.
    if (pDX->m_bSaveAndValidate)
        m_model.m_nDirection = m_pOutside->isChecked() ? 1 : 0;
    else
        (m_model.m_nDirection != 0 ? m_pOutside : m_pInside)->setChecked(true);
    DDX_Length(pDX, COffsetDlg::IDC_DISTANCE, m_model.m_nDistance, IsInch() ? TRUE : FALSE);
}

void COffsetDialog::accept()
{
    // Input that cannot be read keeps the window open, and the model's OnOK is not asked.
    if (!UpdateData(true)) return;
    if (m_model.OnOK()) {
        QDialog::accept();
        return;
    }
    // Corrected: shown, and the next OK takes it.
    UpdateData(false);
    FocusControl(COffsetDlg::IDC_DISTANCE);
}

// The runner replaced here is put back by the destructor, so nested runners must be destroyed in
// the reverse order of their creation.
COffsetRunner::COffsetRunner(const CAppSettings& settings)
    : m_settings(settings), m_pPrevious(SetOffsetDlgRunner(this))
{
}

COffsetRunner::~COffsetRunner() { SetOffsetDlgRunner(m_pPrevious); }

int COffsetRunner::Run(COffsetDlg& dialog)
{
    // The unit is read on every call, so a change in the settings takes effect at the next
    // opening.
    COffsetDialog window(dialog, m_settings.IsInch() != FALSE, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
