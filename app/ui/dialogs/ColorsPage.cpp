#include "app/ui/dialogs/ColorsPage.h"

#include <iterator>

#include <QGridLayout>
#include <QLabel>

#include "app/ui/controls/ColorButton.h"
#include "app/ui/dialogs/PreferencePictures.h"

const std::array<std::pair<int, int>, 8> CColorsPage::kSamples = {{
    {1154, 279}, {1155, 280}, {1156, 281}, {1279, 315}, {1159, 284}, {1160, 285}, {1161, 286}, {1162, 287},
}};

namespace {

struct tagColorRow {
    int id;
    const char* label;
    int sample;                     // the picture control beside it, 0 for none
    COLORREF CAppSettings::*field;  // the working copy's colour the button edits
};

// The rows in page order, 1041 to 1045 and 1047 to 1051; both background
// colours share a picture, as do both kinds of curve handle.
const tagColorRow kRows[] = {
    {1041, "Background (t&op)", 1154, &CAppSettings::m_crBackground},
    {1042, "Background (&bottom)", 0, &CAppSettings::m_crBackground2},
    {1043, "&Sheet", 1155, &CAppSettings::m_crSheet},
    {1044, "&Grid", 1156, &CAppSettings::m_crGrid},
    {1045, "Perforated Cut Line(&C)", 1279, &CAppSettings::m_crPerforation},
    {1047, "Shape &handles", 1159, &CAppSettings::m_crTracker},
    {1048, "Selected &vertices", 1160, &CAppSettings::m_crSelectPoint},
    {1049, "Curve handles (&lines)", 1161, &CAppSettings::m_crSupport},
    {1050, "Curve handles (&points)", 0, &CAppSettings::m_crHandle},
    {1051, "&Insert points", 1162, &CAppSettings::m_crInsert},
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
    for (const tagColorRow& r : kRows)
        if (r.id == id) return Settings().*(r.field);
    // An id of no row falls to the last one, the insert points.
    return Settings().*(kRows[std::size(kRows) - 1].field);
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
    for (const tagColorRow& r : kRows) {
        CColorButton* button = GetButton(r.id);
        button->m_crColor = Settings().*(r.field);
        button->update();
    }
}

void CColorsPage::OnColorButton(int id)
{
    CColorButton* button = GetButton(id);
    if (button != nullptr && button->ChooseColor()) ColorOf(id) = button->m_crColor;
}
