#include "app/ui/dialogs/DebugPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDebugPage::CDebugPage(CPreferencePropSheet* sheet, bool inch)
    : CPreferenceSheetPage(sheet, QStringLiteral("Debug"), inch)
{
    QLineEdit* splash = MakeEdit(IDC_SPLASH_TIMER);
    QLineEdit* minLength = MakeEdit(IDC_CURVE_MIN_LENGTH);
    QLineEdit* showDebug = MakeEdit(IDC_SHOW_DEBUG);
    auto* restore = new QPushButton(QStringLiteral("Resore &Default"), this);
    restore->setObjectName(QString::number(IDC_RESTORE_DEFAULT));
    restore->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, &CDebugPage::OnRestoreDefault);

    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeCheck(IDC_ENABLE_DEBUG, "&Enable Debug"), 0, 0, 1, 2);
    grid->addWidget(MakeLabel("&Splash screen Timer [ms]", splash), 1, 0);
    grid->addWidget(splash, 1, 1);
    grid->addWidget(MakeLabel("Curve Min &Length", minLength), 2, 0);
    grid->addWidget(minLength, 2, 1);
    // The label has no key of its own; the field is reached with Tab.
    grid->addWidget(MakeLabel("Show Debug Draw"), 3, 0);
    grid->addWidget(showDebug, 3, 1);
    grid->addWidget(MakeCheck(IDC_USE_SPI, "&Use SPI"), 4, 0, 1, 2);
    grid->addWidget(MakeCheck(IDC_DISABLE_OUTPUT_SORT, "Disable &output sort"), 5, 0, 1, 2);
    grid->addWidget(MakeCheck(IDC_ALWAYS_ENABLE_PRINT, "&Always Enable Print"), 6, 0, 1, 2);
    grid->addWidget(restore, 7, 0);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(8, 1);
}

void CDebugPage::DoDataExchange(CDataExchange* pDX)
{
    CAppSettings& s = Settings();
    DDX_Check(pDX, IDC_ENABLE_DEBUG, s.m_bDebug);
    DDX_UInt(pDX, IDC_SPLASH_TIMER, s.m_nSplashTimer);
    // A minimum length of 10 makes the next start forget every stored
    // preference: kept as a way back to the defaults on the next run.
    DDX_Int(pDX, IDC_CURVE_MIN_LENGTH, s.m_nCurveMinLength);
    DDX_Int(pDX, IDC_SHOW_DEBUG, s.m_nShowDebug);
    DDX_Check(pDX, IDC_USE_SPI, s.m_bUseSPI);
    DDX_Check(pDX, IDC_DISABLE_OUTPUT_SORT, s.m_bDisableOutputSort);
    DDX_Check(pDX, IDC_ALWAYS_ENABLE_PRINT, s.m_bAlwaysEnablePrint);
}

void CDebugPage::OnRestoreDefault()
{
    // Every page's values and the cutting conditions alike; the other
    // pages show them when they are next activated.
    Settings() = CAppSettings();
    UpdateData(false);
}
