#include "app/ui/dialogs/ColorsPage.h"

#include <QGridLayout>
#include <QLabel>

#include "app/ui/controls/ColorButton.h"
#include "app/ui/dialogs/PreferencePictures.h"

const std::array<int, 10> CColorsPage::kButtonIds = {1041, 1042, 1043, 1044, 1045, 1047, 1048, 1049, 1050, 1051};
const std::array<std::pair<int, int>, 8> CColorsPage::kSamples = {{
    {1154, 279}, {1155, 280}, {1156, 281}, {1279, 315}, {1159, 284}, {1160, 285}, {1161, 286}, {1162, 287},
}};

namespace {

struct tagColorRow {
    int id;
    const char* label;
    int sample;  // the picture control beside it, 0 for none
};

// The rows in page order; both background colours share a picture, as do
// both kinds of curve handle.
const tagColorRow kRows[] = {
    {1041, "Background (t&op)", 1154}, {1042, "Background (&bottom)", 0}, {1043, "&Sheet", 1155},
    {1044, "&Grid", 1156},             {1045, "Perforated Cut Line(&C)", 1279}, {1047, "Shape &handles", 1159},
    {1048, "Selected &vertices", 1160}, {1049, "Curve handles (&lines)", 1161}, {1050, "Curve handles (&points)", 0},
    {1051, "&Insert points", 1162},
};

}  // namespace

CColorsPage::CColorsPage(CPreferencePropSheet* sheet, bool inch)
    : CPreferenceSheetPage(sheet, QStringLiteral("Colors"), inch)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const tagColorRow& r : kRows) {
        auto* button = new CColorButton(this);
        button->setObjectName(QString::number(r.id));
        button->setAutoDefault(false);
        button->setFixedSize(56, 24);
        button->m_bShowDisabledSwatch = TRUE;
        const int id = r.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnColorButton(id); });
        grid->addWidget(MakeLabel(r.label, button), row, 0);
        grid->addWidget(button, row, 1);
        if (r.sample != 0) {
            auto* picture = new QLabel(this);
            picture->setObjectName(QString::number(r.sample));
            grid->addWidget(picture, row, 2, r.id == 1041 || r.id == 1049 ? 2 : 1, 1, Qt::AlignCenter);
        }
        ++row;
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
}

CColorButton* CColorsPage::GetButton(int id) const { return dynamic_cast<CColorButton*>(Control(id)); }

COLORREF& CColorsPage::ColorOf(int id) const
{
    CAppSettings& s = Settings();
    switch (id) {
    case 1041: return s.m_crBackground;
    case 1042: return s.m_crBackground2;
    case 1043: return s.m_crSheet;
    case 1044: return s.m_crGrid;
    case 1045: return s.m_crPerforation;
    case 1047: return s.m_crTracker;
    case 1048: return s.m_crSelectPoint;
    case 1049: return s.m_crSupport;
    case 1050: return s.m_crHandle;
    default: return s.m_crInsert;
    }
}

void CColorsPage::OnInitDialog()
{
    for (const auto& [control, bitmap] : kSamples)
        if (auto* picture = qobject_cast<QLabel*>(Control(control))) picture->setPixmap(LoadPreferencePicture(bitmap));
    UpdateData(false);
}

void CColorsPage::DoDataExchange(CDataExchange* pDX)
{
    // A picked colour is in the working copy already. Filling shows the
    // working copy again, so colours the Debug page put back to their
    // defaults are what the buttons show.
    if (pDX->m_bSaveAndValidate) return;
    for (int id : kButtonIds) {
        CColorButton* button = GetButton(id);
        button->m_crColor = ColorOf(id);
        button->update();
    }
}

void CColorsPage::OnColorButton(int id)
{
    CColorButton* button = GetButton(id);
    if (button != nullptr && button->ChooseColor()) ColorOf(id) = button->m_crColor;
}
