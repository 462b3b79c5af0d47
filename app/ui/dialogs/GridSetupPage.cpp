/*
 * Edits the grid's two intervals and its line or point style in the preferences. The constructor
 * builds the controls, and DoDataExchange moves values between them and the sheet's settings in
 * either direction. Leaving the page runs the exchange towards the settings first and checks the
 * limits afterwards, on the stored values.
 */
#include "app/ui/dialogs/GridSetupPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kLinesBit = 2;
constexpr int kLineRadio = 0;
constexpr int kPointRadio = 1;

}  // namespace

CGridSetupPage::CGridSetupPage(CPreferencePropSheet* sheet, bool inch)
    : CPreferenceSheetPage(sheet, QStringLiteral("Grid"), inch)
{
    auto* intervals = new QGroupBox(QStringLiteral("Interval"), this);
    auto* grid = new QGridLayout(intervals);
    QLineEdit* x = MakeEdit(IDC_INTERVAL_X);
    QLineEdit* y = MakeEdit(IDC_INTERVAL_Y);
    grid->addWidget(MakeLabel("&Horizontal", x), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(MakeUnitLabel(IDC_UNIT_X), 0, 2);
    grid->addWidget(MakeLabel("&Vertical", y), 1, 0);
    grid->addWidget(y, 1, 1);
    grid->addWidget(MakeUnitLabel(IDC_UNIT_Y), 1, 2);
    grid->setColumnStretch(3, 1);

    auto* kind = new QGroupBox(QStringLiteral("Type"), this);
    auto* kindLayout = new QVBoxLayout(kind);
    // The order fixes the radio numbers: Line is 0 and Point is 1, as the two constants above
    // expect.
    m_pType = MakeRadioGroup({{IDC_LINE, "&Line"}, {IDC_POINT, "&Point"}});
    for (QAbstractButton* radio : m_pType->buttons()) kindLayout->addWidget(radio);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intervals);
    layout->addWidget(kind);
    layout->addStretch(1);
    InitUnitLabels();
}

void CGridSetupPage::DoDataExchange(CDataExchange* pDX)
{
    CAppSettings& s = Settings();
    const BOOL inch = IsInch() ? TRUE : FALSE;
    int type = (s.m_nGridType & kLinesBit) != 0 ? kLineRadio : kPointRadio;
    DDX_Radio(pDX, m_pType, type);
    if (pDX->m_bSaveAndValidate) {
        // Just the one bit changes, so the rest of the grid type survives: 3 becomes 1 for Point,
        // and 1 becomes 3 for Line. With neither radio chosen the value stays as it was.
        if (type == kLineRadio)
            s.m_nGridType |= kLinesBit;
        else if (type == kPointRadio)
            s.m_nGridType &= ~kLinesBit;
    }
    int x = s.m_sizeGrid.cx;
    DDX_Length(pDX, IDC_INTERVAL_X, x, inch);
    s.m_sizeGrid.cx = x;
    int y = s.m_sizeGrid.cy;
    DDX_Length(pDX, IDC_INTERVAL_Y, y, inch);
    s.m_sizeGrid.cy = y;
}

bool CGridSetupPage::OnKillActive()
{
    if (!UpdateData(true)) return false;
    CSize& interval = Settings().m_sizeGrid;
    // Both axes are clamped before the test, so one pass corrects both; a combined condition could
    // skip the second. A result of true means that the value had to be changed.
    const bool y = ClampInto(interval.cy, 0, kMaxInterval);
    const bool x = ClampInto(interval.cx, 0, kMaxInterval);
    if (!x && !y) return true;
    UpdateData(false);
    FocusControl(x ? IDC_INTERVAL_X : IDC_INTERVAL_Y);
    return false;
}
