/*
 * Builds the General page and keeps its controls in step with the sheet's working settings.
 * OnInitDialog selects the stored font, and OnSelChangeFont derives the preview font and the
 * baseline ratio from it. DoDataExchange uses that ratio to show the stored height in either mode
 * and to convert an entry back. m_nMode tells which mode the number in the height field is
 * expressed in, so an exchange reads the height before it takes over a new mode. OnKillActive
 * stores the mode and holds the height within its limits.
 */
#include "app/ui/dialogs/PreferencePage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/controls/PolyFontComboCtrl.h"
#include "app/ui/dialogs/PreferencePictures.h"
#include "platform/CodePage.h"
#include "platform/ScreenFont.h"
#include "platform/StringTable.h"

namespace {

constexpr UINT IDS_DEFAULT_FONT = 166;
constexpr int kMillimeterRadio = 0;
constexpr int kInchRadio = 1;

// (int)(x + 0.5) as the heights are rounded, held within the 32-bit range
// a length field can carry.
int RoundToLength(double x)
{
    // Adding 0.5 and cutting toward zero turns 2.5 into 3, but -2.5 into -2.
    const double v = std::trunc(x + 0.5);
    // The comparison is negated so that a NaN ends here too; casting a NaN or an out-of-range
    // double to int is undefined.
    if (!(v > INT_MIN)) return INT_MIN;
    if (!(v < INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// The frame of the preview: its own border, then the page's "ABC".
class CFontPreviewFrame : public QGroupBox {
public:
    explicit CFontPreviewFrame(CPreferencePage* page) : QGroupBox(page), m_pPage(page) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QGroupBox::paintEvent(event);
        QPainter painter(this);
        // GetPreviewRect uses the same insets to report this rectangle in page coordinates, so the
        // two must change together.
        m_pPage->PaintPreview(painter, rect().adjusted(2, 8, -2, -2));
    }

private:
    CPreferencePage* m_pPage;
};

}  // namespace

CPreferencePage::CPreferencePage(CPreferencePropSheet* sheet, bool inch)
    : CPreferenceSheetPage(sheet, QStringLiteral("General"), inch)
{
    auto* unitBox = new QGroupBox(QStringLiteral("Unit"), this);
    auto* unitLayout = new QHBoxLayout(unitBox);
    m_pUnit = MakeRadioGroup({{IDC_MILLIMETER, "&Millimeter"}, {IDC_INCH, "&Inch"}});
    for (QAbstractButton* radio : m_pUnit->buttons()) unitLayout->addWidget(radio);
    unitLayout->addStretch(1);

    QLineEdit* density = MakeEdit(IDC_DENSITY, 50);
    auto* densityRow = new QHBoxLayout;
    densityRow->addWidget(MakeLabel("Image Dar&kness", density));
    densityRow->addWidget(density);
    densityRow->addWidget(MakeLabel("%"));
    densityRow->addStretch(1);

    QAbstractButton* toolbarText = MakeCheck(IDC_TOOLBAR_TEXT, "Standard &Toolbar Text");

    auto* textBox = new QGroupBox(QStringLiteral("Text"), this);
    auto* textGrid = new QGridLayout(textBox);
    m_pFontList = new CPolyFontComboCtrl(this);
    m_pFontList->setObjectName(QString::number(IDC_FONT));
    m_pFontList->setMinimumWidth(220);
    // activated is emitted for a choice by the user, not for a selection made from code, which is
    // why OnInitDialog calls OnSelChangeFont itself.
    connect(m_pFontList, &QComboBox::activated, this, [this](int) { OnSelChangeFont(); });
    textGrid->addWidget(MakeLabel("&Font", m_pFontList), 0, 0);
    textGrid->addWidget(m_pFontList, 0, 1, 1, 3);

    m_pPreview = new CFontPreviewFrame(this);
    m_pPreview->setObjectName(QString::number(IDC_PREVIEW));
    m_pPreview->setMinimumWidth(220);
    m_pPreview->setFixedHeight(64);
    textGrid->addWidget(m_pPreview, 1, 1, 1, 3);

    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName(QString::number(IDC_HEIGHT_PICTURE));
    m_pPicture->setAlignment(Qt::AlignCenter);
    textGrid->addWidget(m_pPicture, 2, 0, 2, 1);

    QLineEdit* height = MakeEdit(IDC_FONT_HEIGHT);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(MakeLabel("Text &Height", height));
    heightRow->addWidget(height);
    heightRow->addWidget(MakeUnitLabel(IDC_UNIT));
    heightRow->addStretch(1);
    textGrid->addLayout(heightRow, 2, 1, 1, 3);
    m_pMode = MakeRadioGroup({{IDC_BASELINE, "&Baseline"}, {IDC_DESCENDER, "&Descender line"}});
    auto* modeRow = new QHBoxLayout;
    for (QAbstractButton* radio : m_pMode->buttons()) modeRow->addWidget(radio);
    modeRow->addStretch(1);
    textGrid->addLayout(modeRow, 3, 1, 1, 3);
    connect(m_pMode, &QButtonGroup::idClicked, this, [this](int) { OnHeightMode(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(unitBox);
    layout->addLayout(densityRow);
    layout->addWidget(toolbarText);
    layout->addWidget(textBox);
    layout->addStretch(1);
    InitUnitLabels();
}

double CPreferencePage::ComputeBaselineRatio(const LOGFONT& family)
{
    LOGFONT logFont = family;
    // The metrics are whole numbers, so a large height keeps their rounding from showing in the
    // ratio. Width 0 leaves the font its natural proportions.
    logFont.lfHeight = 1000;
    logFont.lfWidth = 0;
    CScreenFont font;
    TEXTMETRIC metrics{};
    if (!font.CreateFontIndirect(logFont) || !font.GetTextMetrics(metrics)) return 1.0;
    // With an ascent of 800, an internal leading of 100 and a descent of 200, above is 700, whole
    // is 900 and the ratio is about 0.778.
    const double above = static_cast<double>(metrics.tmAscent) - metrics.tmInternalLeading;
    const double whole = above + metrics.tmDescent;
    // A font whose em lies wholly below the baseline would divide by zero
    // or turn the height round; it is taken at its full height instead.
    if (!(above > 0.0) || !(whole > 0.0)) return 1.0;
    return above / whole;
}

bool CPreferencePage::OnSetActive()
{
    if (IsInitialized()) {
        m_nMode = Settings().m_nHeightMode == 1 ? 1 : 0;
        ShowHeightPicture();
    }
    return CPreferenceSheetPage::OnSetActive();
}

void CPreferencePage::OnInitDialog()
{
    CAppSettings& s = Settings();
    m_pFontList->FillFonts(kFillFlags);
    m_pFontList->CreateTypeImages();
    // The substitute name goes into the working copy, so it is kept with the other settings when
    // the sheet ends with OK.
    if (s.m_strFontName.empty()) {
        std::string face = LoadString(IDS_DEFAULT_FONT);
        if (face.empty()) face = "Arial";
        s.SetFontName(face);
    }
    m_pFontList->SelectFont(Utf8ToAnsi(s.m_strFontName).c_str(), kSelectFlags);
    // Only the two modes exist; anything else stored is shown as baseline.
    m_nMode = s.m_nHeightMode == 1 ? 1 : 0;
    ShowHeightPicture();
    // The controls must be filled before OnSelChangeFont, which starts by reading them back. The
    // ratio is still 1.0 here, so the descender mode briefly shows the stored height itself; read
    // back unchanged, it leaves the stored height alone.
    UpdateData(false);
    OnSelChangeFont();
}

void CPreferencePage::DoDataExchange(CDataExchange* pDX)
{
    CAppSettings& s = Settings();
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    int unit = s.IsInch() ? kInchRadio : kMillimeterRadio;
    DDX_Radio(pDX, m_pUnit, unit);
    int density = s.m_nPictureDensity;
    DDX_Int(pDX, IDC_DENSITY, density);
    DDV_MinMaxInt(pDX, density, 1, 100);
    if (save) s.m_nPictureDensity = density;
    // The field shows the height in the mode shown; read back unchanged it
    // still stands for the stored height, which then stays as it is.
    const int shownHeight = m_nMode != 0 ? RoundToLength(s.m_nFontHeight / m_dBaselineRatio) : s.m_nFontHeight;
    // With a ratio of 0.8 and a stored height of 1000, the descender mode shows 1250. Typing 1500
    // there stores 1200, while leaving 1250 stores nothing, so repeated exchanges cannot make the
    // height drift by rounding.
    int height = shownHeight;
    DDX_Length(pDX, IDC_FONT_HEIGHT, height, IsInch() ? TRUE : FALSE);
    DDX_Check(pDX, IDC_TOOLBAR_TEXT, s.m_bToolBarText);
    if (save) {
        s.m_nUnit = unit == kInchRadio ? 2 : 1;
        // The height means what the mode shown says; stored to the baseline.
        if (height != shownHeight)
            s.m_nFontHeight = m_nMode == 0 ? height : RoundToLength(height * m_dBaselineRatio);
    }
    // Read last on purpose: after a click the radios already show the new mode, while the number
    // above was still written in the old one. A negative result, no radio checked, leaves the mode
    // as it is.
    int mode = m_nMode;
    DDX_Radio(pDX, m_pMode, mode);
    if (save && mode >= 0) m_nMode = mode;
}

void CPreferencePage::OnSelChangeFont()
{
    // The height is read while the old ratio still holds, because the number in the field was
    // worked out with it. If the read fails, the stored face, the preview and the ratio stay as
    // they were.
    if (!UpdateData(true)) return;
    const int index = m_pFontList->List().GetCurSel();
    if (index < 0) return;
    std::string face;
    m_pFontList->List().GetFontAt(index, face, nullptr);
    Settings().SetFontName(AnsiToUtf8(face));

    // Remains in force for an entry without a LOGFONT; both modes then show the same height.
    m_dBaselineRatio = 1.0;
    if (const LOGFONT* family = m_pFontList->List().GetLogFont(index)) {
        // A face name may fill the whole array without a terminator, so the length is bounded by
        // LF_FACESIZE.
        std::string name = AnsiToUtf8(std::string(family->lfFaceName, strnlen(family->lfFaceName, LF_FACESIZE)));
        // A vertical face previews as its family.
        if (!name.empty() && name[0] == '@') name.erase(0, 1);
        QFont preview = font();
        preview.setFamily(QString::fromStdString(name));
        preview.setWeight(family->lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        preview.setItalic(family->lfItalic != 0);
        // A family listed without a height of its own fills about two
        // thirds of the preview.
        const int pixels = family->lfHeight != 0 ? std::abs(static_cast<int>(family->lfHeight))
                                                 : std::max(8, (m_pPreview->height() - 10) * 2 / 3);
        // A negative lfHeight counts by its size, so -16 gives 16 pixels. For a height of 0 the
        // frame, fixed at 64, gives (64 - 10) * 2 / 3 = 36.
        preview.setPixelSize(pixels);
        m_previewFont = preview;
        m_dBaselineRatio = ComputeBaselineRatio(*family);
    }
    // Shows the stored height under the new ratio: in descender mode a stored 1000 goes from 1250
    // to 1333 when the ratio drops from 0.8 to 0.75.
    UpdateData(false);
    m_pPreview->update();
}

void CPreferencePage::OnHeightMode()
{
    const int shown = m_nMode;
    // The exchange converts the entry with the old m_nMode and then takes the new mode from the
    // radios, so the entry keeps the meaning it had when typed.
    if (!UpdateData(true)) {
        // The entry was refused: the radios go back to the mode it means.
        m_nMode = shown;
        // setChecked does not emit idClicked, so this does not call OnHeightMode again.
        if (QAbstractButton* radio = m_pMode->button(shown)) radio->setChecked(true);
        return;
    }
    ShowHeightPicture();
    UpdateData(false);
}

bool CPreferencePage::OnKillActive()
{
    if (!UpdateData(true)) return false;
    CAppSettings& s = Settings();
    s.m_nHeightMode = m_nMode;
    // The limits apply to the stored baseline height, not to the number shown: with a ratio of 0.8
    // the smallest height in descender mode shows as 125. After a correction the page stays, and
    // the next attempt to leave finds the height in range.
    if (!ClampInto(s.m_nFontHeight, kMinFontHeight, kMaxFontHeight)) return true;
    UpdateData(false);
    FocusControl(IDC_FONT_HEIGHT);
    return false;
}

QRect CPreferencePage::GetPreviewRect() const
{
    return QRect(m_pPreview->mapTo(this, QPoint(0, 0)), m_pPreview->size()).adjusted(2, 8, -2, -2);
}

void CPreferencePage::PaintPreview(QPainter& painter, const QRect& rect) const
{
    painter.save();
    painter.setFont(m_previewFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("ABC"));
    painter.restore();
}

void CPreferencePage::ShowHeightPicture()
{
    m_pPicture->setPixmap(LoadPreferencePicture(m_nMode == 1 ? IDB_DESCENDER : IDB_BASELINE));
}
