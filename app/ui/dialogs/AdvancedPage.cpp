/*
 * Edits the two curve tolerances in the sheet's working copy of the settings. DoDataExchange moves
 * them between fields and copy in both directions, and the reset button and the check on leaving
 * the page both read the fields, change the copy and refill the fields.
 */
#include "app/ui/dialogs/AdvancedPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAdvancedPage::CAdvancedPage(CPreferencePropSheet* sheet, bool inch)
    : CPreferenceSheetPage(sheet, QStringLiteral("Curve"), inch)
{
    QLineEdit* tolerance = MakeEdit(IDC_TOLERANCE);
    QLineEdit* angle = MakeEdit(IDC_ANGLE);
    auto* reset = new QPushButton(QStringLiteral("&Reset Default"), this);
    reset->setObjectName(QString::number(IDC_RESET));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &CAdvancedPage::OnResetDefault);

    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel("&Tolerance", tolerance), 0, 0);
    grid->addWidget(tolerance, 0, 1);
    grid->addWidget(MakeUnitLabel(IDC_UNIT), 0, 2);
    grid->addWidget(MakeLabel("&Angle Tolerance", angle), 1, 0);
    grid->addWidget(angle, 1, 1);
    grid->addWidget(MakeLabel("deg."), 1, 2);
    grid->addWidget(reset, 2, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    InitUnitLabels();
}

void CAdvancedPage::DoDataExchange(CDataExchange* pDX)
{
    CAppSettings& s = Settings();
    DDX_Length(pDX, IDC_TOLERANCE, s.m_nCurveTolerance, IsInch() ? TRUE : FALSE);
    DDX_Hundredths(pDX, s.m_nCurveAngle);
}

void CAdvancedPage::OnResetDefault()
{
    // A field that cannot be read stops the reset before any default is taken.
    if (!UpdateData(true)) return;
    const CAppSettings defaults;
    Settings().m_nCurveTolerance = defaults.m_nCurveTolerance;
    Settings().m_nCurveAngle = defaults.m_nCurveAngle;
    UpdateData(false);
}

bool CAdvancedPage::OnKillActive()
{
    if (!UpdateData(true)) return false;
    CAppSettings& s = Settings();
    // Both values are clamped before either result is tested, so one pass corrects both. An angle
    // of 9500 hundredths becomes 9000, which is 90 degrees.
    const bool angle = ClampInto(s.m_nCurveAngle, kMinAngle, kMaxAngle);
    const bool tolerance = ClampInto(s.m_nCurveTolerance, kMinTolerance, kMaxTolerance);
    // Values already within their limits let the page be left without a refill.
    if (!angle && !tolerance) return true;
    UpdateData(false);
    FocusControl(tolerance ? IDC_TOLERANCE : IDC_ANGLE);
    return false;
}
