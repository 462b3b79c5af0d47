/*
 * Builds the controls that format drawn text and keeps them in step with the selection. On a
 * refresh, UpdateFromSelection copies the text's values into members and UpdateData(FALSE) moves
 * these into the controls through DoDataExchange. An edit usually runs the other way: a handler
 * notes the old value, ReadControls reads and checks the controls, and a changed value goes to the
 * controller before the text is laid out again. EnableControls sets m_pCurrentText, which the
 * other methods share, so it has to run before the text's values are read. A sample box shows the
 * chosen face and can be dragged sideways.
 */
#include "app/ui/properties/PropertyFontDialog.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/properties/PropertyController.h"
#include "app/shell/VantreliaApp.h"
#include "app/ui/controls/PolyFontComboCtrl.h"
#include "app/ui/properties/FormatPictures.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawText.h"
#include "platform/CodePage.h"
#include "platform/FontCatalog.h"

namespace {

// Picture slots of the shown-bitmap record.
enum { kSlotHeight = 0, kSlotCurve = 1, kSlotAlign = 2 };

// Indexed by m_nAlignment, so the order has to match the items of the alignment combo: 0 left, 1
// center, 2 right, 3 justify. The curve table below follows the same order.
constexpr UINT kAlignPictures[4] = {IDB_ALIGN_LEFT, IDB_ALIGN_CENTER, IDB_ALIGN_RIGHT, IDB_ALIGN_JUSTIFY};
constexpr UINT kCurveAlignPictures[4] = {IDB_CURVE_ALIGN_LEFT, IDB_CURVE_ALIGN_CENTER, IDB_CURVE_ALIGN_RIGHT,
                                         IDB_CURVE_ALIGN_JUSTIFY};
// Indexed by m_nCurvePosition in the order of the curve combo: 0 bottom, 1 center, 2 top. The
// picture ids themselves are not in that order, so the index cannot be added to a first id.
constexpr UINT kCurvePictures[3] = {IDB_CURVE_BOTTOM, IDB_CURVE_CENTER, IDB_CURVE_TOP};

// The sample drawn at the sample box's size.
constexpr int kSamplePixels = 24;

// The decimal id becomes the Qt object name, and that name is how findChild gets a label back
// later, for instance in SetPicture. An id of 0 leaves the label unnamed.
QLabel* NewLabel(const char* text, int id, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (id != 0) label->setObjectName(QString::number(id));
    return label;
}

QLineEdit* NewEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// Rounds half away from zero.
int RoundAway(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The Qt family of a catalog face: its file added to Qt's own database once,
// so the sample shows the face the text's outlines are made from.
QString QtFamilyOf(const tagFontFace& face)
{
    // Keyed by font file and kept for the life of the program. A file that Qt refuses is stored
    // too, with an empty family, so it is not loaded again at each change of face.
    static std::map<std::string, QString> families;
    const auto found = families.find(face.file);
    if (found != families.end()) return found->second;
    QString family;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(face.file));
    // Qt returns -1 for a file it cannot load. The family then stays empty and RecreatePreviewFont
    // falls back to the face name.
    if (id >= 0) {
        const QStringList names = QFontDatabase::applicationFontFamilies(id);
        if (!names.isEmpty()) family = names.front();
    }
    families.emplace(face.file, family);
    return family;
}

}  // namespace

// Group box 1107: it paints the sample over its frame and lets it be dragged.
class CSampleBox : public QGroupBox {
public:
    CSampleBox(CPropertyFontDialog& owner, QWidget* parent) : QGroupBox(parent), m_owner(owner)
    {
        setObjectName(QString::number(CPropertyFontDialog::kGroupSample));
        setMinimumHeight(56);
    }

protected:
    // The base class paints first, so the sample lands on top of the frame and not under it.
    void paintEvent(QPaintEvent* event) override
    {
        QGroupBox::paintEvent(event);
        QPainter painter(this);
        m_owner.PaintSample(painter);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QGroupBox::resizeEvent(event);
        // The sample area follows the box size: 2 pixels in from the left, right and bottom, 8
        // from the top. A box of 200 by 56 gives the rectangle 2, 8, 198, 54. PaintSample clips to
        // it and OnSamplePress tests against it.
        m_owner.m_rcPreview = CRect(2, 8, width() - 2, height() - 2);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) m_owner.OnSamplePress(event->position().toPoint());
        QGroupBox::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves are passed on without a button check because OnSampleMove ignores them unless a
        // press has started a drag.
        m_owner.OnSampleMove(event->position().toPoint());
        QGroupBox::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) m_owner.OnSampleRelease();
        QGroupBox::mouseReleaseEvent(event);
    }

private:
    CPropertyFontDialog& m_owner;
};

// Creates the controls row by row, connects them and then fills them. The connections come after
// the rows because they look up edits that must already exist, and the first fill comes last
// because it writes to all these controls.
CPropertyFontDialog::CPropertyFontDialog(bool inch, QWidget* parent) : CPropertyPaneDialog(inch, parent)
{
    auto* layout = new QGridLayout(this);
    // The last widget of a row advances the counter with row++, so a widget added to an existing
    // row has to go before that one.
    int row = 0;
    m_pFontList = new CPolyFontComboCtrl(this);
    m_pFontList->setObjectName(QString::number(kComboFont));
    m_pFontLabel = NewLabel("&Font", 0, this);
    m_pFontLabel->setBuddy(m_pFontList);
    layout->addWidget(m_pFontLabel, row, 0);
    layout->addWidget(m_pFontList, row++, 1, 1, 3);
    m_pVertical = new QCheckBox(tr("&Vertical Font"), this);
    m_pVertical->setObjectName(QString::number(kCheckVertical));
    layout->addWidget(m_pVertical, row++, 1, 1, 3);
    m_pSampleBox = new CSampleBox(*this, this);
    layout->addWidget(m_pSampleBox, row++, 0, 1, 4);

    layout->addWidget(NewLabel("Bold&ness", kLabelBoldness, this), row++, 0, 1, 4);
    m_pBoldness = new QSlider(Qt::Horizontal, this);
    m_pBoldness->setObjectName(QString::number(kSliderBoldness));
    // Ten steps above normal. The controller receives the position times kBoldPerStep, and
    // PaintSample draws one extra copy of the sample per step.
    m_pBoldness->setRange(0, 10);
    m_pBoldness->setPageStep(1);
    // The label went straight into the layout without a variable, so it is fetched back by its
    // object name. As buddy of the slider it passes its Alt shortcut on to it.
    findChild<QLabel*>(QString::number(kLabelBoldness))->setBuddy(m_pBoldness);
    layout->addWidget(NewLabel("Normal", 1127, this), row, 0);
    layout->addWidget(m_pBoldness, row, 1, 1, 2);
    layout->addWidget(NewLabel("Bold", 1128, this), row++, 3);

    layout->addWidget(NewLabel("", kPictureHeight, this), row, 0);
    QLineEdit* height = NewEdit(kEditHeight, this);
    NewLabel("Text &Height", 1129, this)->setBuddy(height);
    layout->addWidget(findChild<QLabel*>(QStringLiteral("1129")), row, 1);
    layout->addWidget(height, row, 2);
    layout->addWidget(NewLabel("mm", 1001, this), row++, 3);
    auto* heightGroup = new QGroupBox(tr("Height"), this);
    heightGroup->setObjectName(QStringLiteral("1130"));
    auto* heightLayout = new QVBoxLayout(heightGroup);
    m_pBaseline = new QRadioButton(tr("&Baseline"), heightGroup);
    m_pBaseline->setObjectName(QString::number(kRadioBaseline));
    m_pDescender = new QRadioButton(tr("&Descender line"), heightGroup);
    m_pDescender->setObjectName(QString::number(kRadioDescender));
    heightLayout->addWidget(m_pBaseline);
    heightLayout->addWidget(m_pDescender);
    layout->addWidget(heightGroup, row++, 1, 1, 3);

    // One line of the table describes one percentage row: the ids of the picture, label, edit and
    // percent sign, then the caption and the bitmap. The three rows differ in nothing else.
    struct PercentRow {
        int picture, label, edit, percent;
        const char* text;
        UINT bitmap;
    };
    const PercentRow percents[3] = {
        {kPictureWidth, 1131, kEditWidth, 1138, "&Width", IDB_TEXT_WIDTH},
        {kPictureCharSpacing, 1132, kEditCharSpacing, 1133, "&Character Spacing", IDB_CHAR_SPACING},
        {kPictureLineSpacing, 1135, kEditLineSpacing, 1134, "&Line Spacing", IDB_LINE_SPACING},
    };
    for (const PercentRow& p : percents) {
        QLabel* picture = NewLabel("", p.picture, this);
        // These pictures are set once here. The height, curve and alignment pictures change with
        // the state and go through SetPicture instead.
        picture->setPixmap(LoadFormatPicture(p.bitmap));
        layout->addWidget(picture, row, 0);
        QLineEdit* edit = NewEdit(p.edit, this);
        QLabel* label = NewLabel(p.text, p.label, this);
        label->setBuddy(edit);
        layout->addWidget(label, row, 1);
        layout->addWidget(edit, row, 2);
        layout->addWidget(NewLabel("%", p.percent, this), row++, 3);
    }

    layout->addWidget(NewLabel("", kPictureAlign, this), row, 0);
    m_pAlign = new QComboBox(this);
    m_pAlign->setObjectName(QString::number(kComboAlign));
    m_pAlign->addItems({tr("Left"), tr("Center"), tr("Right"), tr("Justify")});
    QLabel* alignLabel = NewLabel("&Align", 1136, this);
    alignLabel->setBuddy(m_pAlign);
    layout->addWidget(alignLabel, row, 1);
    layout->addWidget(m_pAlign, row++, 2, 1, 2);

    auto* onCurveGroup = new QGroupBox(this);
    onCurveGroup->setObjectName(QStringLiteral("1137"));
    auto* onCurveLayout = new QVBoxLayout(onCurveGroup);
    m_pOnCurve = new QCheckBox(tr("Align with Cur&ve"), onCurveGroup);
    m_pOnCurve->setObjectName(QString::number(kCheckOnCurve));
    onCurveLayout->addWidget(m_pOnCurve);
    // The position combo sits in a box of its own below the check box, so UpdateCurvePicture can
    // disable it while the check box stays usable.
    m_pCurveBox = new QGroupBox(onCurveGroup);
    m_pCurveBox->setObjectName(QString::number(kGroupCurve));
    auto* curveLayout = new QHBoxLayout(m_pCurveBox);
    curveLayout->addWidget(NewLabel("", kPictureCurve, m_pCurveBox));
    m_pCurve = new QComboBox(m_pCurveBox);
    m_pCurve->setObjectName(QString::number(kComboCurve));
    m_pCurve->addItems({tr("Bottom"), tr("Center"), tr("Top")});
    curveLayout->addWidget(m_pCurve);
    onCurveLayout->addWidget(m_pCurveBox);
    layout->addWidget(onCurveGroup, row++, 0, 1, 4);

    m_pMerge = new QCheckBox(tr("&Merge overlapping text"), this);
    m_pMerge->setObjectName(QString::number(kCheckMerge));
    layout->addWidget(m_pMerge, row++, 0, 1, 4);
    layout->setRowStretch(row, 1);

    // The held height is copied before ReadControls overwrites the member, since ApplyHeight needs
    // the old value to see a change. ApplyHeight lays the text out itself, so no RelayoutText
    // follows here as it does for width and spacing.
    connect(FindEdit(kEditHeight), &QLineEdit::editingFinished, this, [this] {
        const int previous = m_nTextHeight;
        if (ReadControls()) ApplyHeight(previous);
    });
    connect(FindEdit(kEditWidth), &QLineEdit::editingFinished, this, [this] {
        const int previous = m_nWidthPercent;
        if (ReadControls() && ApplyWidth(previous) && m_pController != nullptr) m_pController->RelayoutText();
    });
    // Both spacing edits share one handler. The captured id picks the member to compare and, in
    // ApplySpacing, the controller call.
    for (int id : {kEditCharSpacing, kEditLineSpacing}) {
        connect(FindEdit(id), &QLineEdit::editingFinished, this, [this, id] {
            const int previous = id == kEditCharSpacing ? m_nCharSpacing : m_nLineSpacing;
            if (ReadControls() && ApplySpacing(id, previous) && m_pController != nullptr)
                m_pController->RelayoutText();
        });
    }
    // Qt emits clicked and activated for user actions only, not for setChecked or setCurrentIndex.
    // Filling the controls from the selection therefore does not run these handlers; signals such
    // as toggled or currentIndexChanged would.
    connect(m_pBaseline, &QRadioButton::clicked, this, [this] { OnHeightReference(); });
    connect(m_pDescender, &QRadioButton::clicked, this, [this] { OnHeightReference(); });
    connect(m_pAlign, qOverload<int>(&QComboBox::activated), this, [this] { OnAlignment(); });
    connect(m_pOnCurve, &QCheckBox::clicked, this, [this] { OnAlignWithCurve(); });
    connect(m_pCurve, qOverload<int>(&QComboBox::activated), this, [this] { OnCurvePosition(); });
    connect(m_pFontList, qOverload<int>(&QComboBox::activated), this, [this] { OnFontSelected(); });
    connect(m_pVertical, &QCheckBox::clicked, this, [this] { OnVerticalFont(); });
    connect(m_pMerge, &QCheckBox::clicked, this, [this] { OnMergeClicked(); });
    // A drag acts at every step of the thumb; keys, clicks beside the thumb
    // and the wheel end their scroll at once.
    connect(m_pBoldness, &QSlider::sliderMoved, this, [this](int position) { OnBoldness(position); });
    connect(m_pBoldness, &QSlider::sliderReleased, this, [this] { OnBoldness(m_pBoldness->value()); });
    // Unlike clicked, valueChanged also fires when the program sets the slider. m_bFilling drops
    // that case, and isSliderDown drops the changes of a drag, which sliderMoved already reports.
    connect(m_pBoldness, &QSlider::valueChanged, this, [this](int position) {
        if (m_bFilling || m_pBoldness->isSliderDown()) return;
        OnBoldness(position);
    });

    // Brings the pane to a defined state before there is a selection to show: the list holds all
    // faces, the vertical box is clear, and EnableControls sets what can be used before the
    // members are written to the controls.
    InitDialog();
    RefillFonts(kFillAll);
    m_pFontList->CreateTypeImages();
    m_bVerticalFont = FALSE;
    EnableControls();
    UpdateData(FALSE);
}

CPropertyFontDialog::~CPropertyFontDialog() = default;

// Uses the text of the single selected object, converted to UTF-8. With no such object, or an
// empty string in it, the sample reads "ABC", so there is something to draw.
std::string CPropertyFontDialog::GetSampleText() const
{
    std::string text = m_pCurrentText != nullptr ? AnsiToUtf8(m_pCurrentText->m_strBefore) : std::string();
    return text.empty() ? std::string("ABC") : text;
}

// ------------------------------------------------------------------ refreshing

void CPropertyFontDialog::EnableControls()
{
    // Two degrees of selection matter: whether it contains a text at all, and whether it is
    // exactly one object and that object is a text. Only the second sets m_pCurrentText, so with
    // two texts selected it stays null.
    bool anyText = false;
    bool singleText = false;
    m_pCurrentText = nullptr;
    CDrawObjectList* selection = m_pController != nullptr ? m_pController->GetSelection() : nullptr;
    if (selection != nullptr) {
        for (POSITION pos = selection->GetHeadPosition(); pos != nullptr;) {
            if (dynamic_cast<CDrawText*>(selection->GetNextObject(pos)) != nullptr) anyText = true;
        }
        if (selection->GetCount() == 1) {
            m_pCurrentText = dynamic_cast<CDrawText*>(selection->GetHeadObject());
            singleText = m_pCurrentText != nullptr;
        }
    }
    // Everything is first set by the strict rule, and the lines below then loosen it for the font
    // controls, so this loop has to come first. Only direct children are touched; Qt passes the
    // disabled state on to the widgets inside the group boxes.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(singleText);
    m_pFontList->setEnabled(anyText);
    m_pFontLabel->setEnabled(anyText);
    // The box is of use only when the list knows at least one vertical face.
    m_pVertical->setEnabled(anyText && m_pFontList->List().GetVerticalCount() > 0);
    m_pSampleBox->setEnabled(anyText);
    m_pSampleBox->update();
}

// The font height that the shown text height refers to: em height less descent for reference 0,
// the whole em height for 1. With an em height of 1000 and a descent of 200 that is 800 or 1000. A
// null font gives 0.
int CPropertyFontDialog::ReferenceHeight(const CBoldTTFont* font) const
{
    if (font == nullptr) return 0;
    return m_nHeightReference == 0 ? font->m_nEmHeight - font->m_nDescent : font->m_nEmHeight;
}

// Works out the shown height as reference height times vertical scale, rounded. A reference of 800
// at scale 0.5 shows 400. The sign of the scale is dropped here and put back by ApplyHeight.
// Without a font or a single text the height is 0.
void CPropertyFontDialog::ComputeTextHeight()
{
    CBoldTTFont* font = m_pController != nullptr ? m_pController->GetDocumentFont(m_strFaceName, m_nFontFlags) : nullptr;
    if (font == nullptr) {
        m_nTextHeight = 0;
        return;
    }
    const double scale = m_pCurrentText != nullptr ? std::fabs(m_pCurrentText->m_dScaleY) : 0.0;
    m_nTextHeight = RoundAway(ReferenceHeight(font) * scale);
}

// Remembers the bitmap shown in each slot, so refreshing with an unchanged state loads nothing.
// Bitmap 0 clears the label.
void CPropertyFontDialog::SetPicture(int slot, int id, UINT bitmap)
{
    if (m_nShownBitmaps[slot] == bitmap) return;
    m_nShownBitmaps[slot] = bitmap;
    if (auto* picture = findChild<QLabel*>(QString::number(id)))
        picture->setPixmap(bitmap != 0 ? LoadFormatPicture(bitmap) : QPixmap());
}

void CPropertyFontDialog::UpdateHeightPicture()
{
    SetPicture(kSlotHeight, kPictureHeight, m_nHeightReference == 1 ? IDB_HEIGHT_DESCENDER : IDB_HEIGHT_BASELINE);
}

void CPropertyFontDialog::UpdateAlignPicture()
{
    // The value may come from the drawing object, so it is clamped before it indexes the
    // four-entry tables.
    const int alignment = std::clamp(m_nAlignment, 0, 3);
    SetPicture(kSlotAlign, kPictureAlign, m_bAlignWithCurve ? kCurveAlignPictures[alignment] : kAlignPictures[alignment]);
}

// On a curve the picture shows the position and the combo can be used; off a curve the picture is
// emptied and the combo disabled. EnableControls does not reach the combo directly, so its own
// state is decided here.
void CPropertyFontDialog::UpdateCurvePicture()
{
    if (m_bAlignWithCurve) {
        SetPicture(kSlotCurve, kPictureCurve, kCurvePictures[std::clamp(m_nCurvePosition, 0, 2)]);
        m_pCurve->setEnabled(true);
    } else {
        SetPicture(kSlotCurve, kPictureCurve, 0);
        m_pCurveBox->update();
        m_pCurve->setEnabled(false);
    }
}

// Fills the list only when the kind of faces changes. Callers select a face afterwards, because an
// index from the earlier list need not mean the same face in the new one.
void CPropertyFontDialog::RefillFonts(int flags)
{
    if (flags == m_nFillFlags) return;
    m_nFillFlags = flags;
    m_pFontList->FillFonts(flags);
}

// Builds the sample font from the list entry. An index without a LOGFONT leaves the previous
// sample font in place.
void CPropertyFontDialog::RecreatePreviewFont(int index)
{
    const LOGFONT* logFont = m_pFontList->List().GetLogFont(index);
    if (logFont == nullptr) return;
    std::string face;
    // The catalog is searched by the plain family name, so the mark of a vertical face is taken
    // off first.
    StripVerticalFontPrefix(logFont->lfFaceName, &face);
    QFont font;
    const auto family = CFontCatalog::Get().FindFamily(face);
    QString qtFamily;
    if (family != nullptr && !family->faces.empty()) {
        // The upright face nearest the weight the list picked.
        const tagFontFace* best = &family->faces.front();
        // An upright face replaces an italic first entry whatever its weight; after that only a
        // strictly nearer weight wins, so a tie keeps the earlier face. Asked for 600 with upright
        // faces of 400 and 700, the distances are 200 and 100 and 700 is taken. If all faces are
        // italic, the first one stays.
        for (const tagFontFace& f : family->faces) {
            if (f.italic) continue;
            if (best->italic || std::abs(f.weight - logFont->lfWeight) < std::abs(best->weight - logFont->lfWeight))
                best = &f;
        }
        qtFamily = QtFamilyOf(*best);
    }
    font.setFamily(qtFamily.isEmpty() ? QString::fromStdString(AnsiToUtf8(face)) : qtFamily);
    font.setWeight(logFont->lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    font.setPixelSize(kSamplePixels);
    m_previewFont = font;
    m_pSampleBox->update();
}

// Loads the pane from the selection. The steps depend on each other: EnableControls supplies
// m_pCurrentText, the face name decides which list is filled, and the list must be filled before
// the face can be selected in it.
void CPropertyFontDialog::UpdateFromSelection()
{
    if (m_pController == nullptr) return;
    // 1. Enabling.
    EnableControls();
    // 2. The face and its flags.
    // The current object is only looked at while something is selected: a
    // tool may refresh the panes after deleting what the controller last saw.
    auto* currentText = m_pController->GetSelectionCount() > 0
                            ? dynamic_cast<CDrawText*>(m_pController->GetCurrentObject())
                            : nullptr;
    // The font comes from the controller's current object, not from m_pCurrentText, so a face can
    // be shown while several objects are selected. If the current object is no text, the
    // document's default font is shown.
    CBoldTTFont* font = nullptr;
    if (currentText != nullptr)
        font = currentText->GetFont();
    else if (CDrawDocument* doc = m_pController->GetDocument())
        font = doc->GetDefaultFont();
    std::string face;
    UINT flags = 0;
    if (font != nullptr) font->GetFontName(face, &flags);
    // A different face makes the sample font stale. It is rebuilt in the last step, once the list
    // has its new selection.
    if (face != m_strFaceName) m_bPreviewFontValid = 0;
    m_strFaceName = face;
    m_nFontFlags = flags;
    // 3. Boldness and merging.
    const int boldAmount = m_pCurrentText != nullptr ? m_pCurrentText->m_nBoldAmount : 0;
    // Whole steps only; a remainder is dropped. With a step larger than 1, the merge-only amount
    // of 1 gives slider position 0, yet m_bBoldApplied is set and the merge box is checked.
    m_nBoldness = boldAmount / kBoldPerStep;
    m_bBoldApplied = boldAmount > 0;
    if (m_pCurrentText != nullptr) {
        m_bMerge = boldAmount > 0 || m_nBoldness > 0;
        // Merging is a free choice only at slider position 0. Above that the text is bold and the
        // box stays checked and disabled.
        m_pMerge->setEnabled(m_nBoldness == 0);
    } else {
        m_bMerge = FALSE;
    }
    // 4. Alignment, curve and height reference, with their pictures.
    if (m_pCurrentText != nullptr) {
        m_nAlignment = m_pCurrentText->m_nAlignment;
        m_bAlignWithCurve = m_pCurrentText->m_pBaseCurve != nullptr;
        m_nCurvePosition = m_pCurrentText->m_nPlacement;
        m_nHeightReference = m_pCurrentText->m_nHeightReference;
    } else {
        m_nAlignment = 0;
        m_bAlignWithCurve = FALSE;
        m_nCurvePosition = 0;
        m_nHeightReference = 0;
    }
    UpdateAlignPicture();
    UpdateCurvePicture();
    UpdateHeightPicture();
    // 5. is the exchange of the slider, whose range is fixed at 0 .. 10.
    // 6. Height, width and spacing.
    if (m_pCurrentText == nullptr) {
        m_nTextHeight = 0;
        m_nWidthPercent = m_nCharSpacing = m_nLineSpacing = 100;
    } else {
        ComputeTextHeight();
        // The sign of the aspect marks mirroring and is not shown: -0.75 appears as 75. ApplyWidth
        // restores the sign from the object.
        m_nWidthPercent = static_cast<int>(std::floor(std::fabs(m_pCurrentText->m_dAspect) * 100.0 + 0.5));
        m_nCharSpacing = static_cast<int>(std::lround(m_pCurrentText->m_dPitchFactor * 100.0));
        m_nLineSpacing = static_cast<int>(std::lround(m_pCurrentText->m_dLineFactor * 100.0));
    }
    // 7. Vertical face and the list.
    m_bVerticalFont = !m_strFaceName.empty() && m_strFaceName[0] == kVerticalFontPrefix;
    // The list holds either horizontal or vertical faces, so it has to match the kind of the
    // current face before SelectFont looks for it.
    RefillFonts(m_bVerticalFont ? kFillVertical : kFillHorizontal);
    m_pFontList->SelectFont(m_strFaceName.c_str(), m_nFontFlags);
    // 8.
    UpdateData(FALSE);
    // 9. The sample font follows the face.
    if (!m_bPreviewFontValid && m_pFontList->currentIndex() >= 0 && UpdateData(TRUE)) {
        RecreatePreviewFont(m_pFontList->currentIndex());
        m_bPreviewFontValid = 1;
    }
}

// Moves the values in both directions. When reading, the check boxes, combos and slider are stored
// before the edits are checked, so a refused entry can leave some members already changed;
// ReadControls puts them back.
void CPropertyFontDialog::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    // Marks a fill, so that setValue on the slider is not taken for a user's change and sent back
    // to the drawing.
    m_bFilling = !save;
    if (save) {
        m_bVerticalFont = m_pVertical->isChecked() ? TRUE : FALSE;
        m_nBoldness = m_pBoldness->value();
        m_nHeightReference = m_pDescender->isChecked() ? 1 : 0;
        // A combo with no selection has index -1; it is stored as 0, the first item.
        m_nAlignment = std::max(0, m_pAlign->currentIndex());
        m_bAlignWithCurve = m_pOnCurve->isChecked() ? TRUE : FALSE;
        m_nCurvePosition = std::max(0, m_pCurve->currentIndex());
        m_bMerge = m_pMerge->isChecked() ? TRUE : FALSE;
    } else {
        m_pVertical->setChecked(m_bVerticalFont != FALSE);
        m_pBoldness->setValue(m_nBoldness);
        // The two radio buttons share a parent and exclude each other. Qt does not let the checked
        // one be unchecked by itself, so for reference 1 it is the next line that moves the mark.
        m_pBaseline->setChecked(m_nHeightReference == 0);
        m_pDescender->setChecked(m_nHeightReference == 1);
        m_pAlign->setCurrentIndex(m_nAlignment);
        m_pOnCurve->setChecked(m_bAlignWithCurve != FALSE);
        m_pCurve->setCurrentIndex(m_nCurvePosition);
        m_pMerge->setChecked(m_bMerge != FALSE);
    }
    DDX_Length(pDX, kEditHeight, m_nTextHeight, m_bInch);
    DDX_Int(pDX, kEditWidth, m_nWidthPercent);
    // The width starts at 1, as a ratio of 0 would flatten the text to nothing. The spacings may
    // go down to 0.
    DDV_MinMaxInt(pDX, m_nWidthPercent, 1, 9999);
    DDX_Int(pDX, kEditCharSpacing, m_nCharSpacing);
    DDV_MinMaxInt(pDX, m_nCharSpacing, 0, 999);
    DDX_Int(pDX, kEditLineSpacing, m_nLineSpacing);
    DDV_MinMaxInt(pDX, m_nLineSpacing, 0, 999);
    m_bFilling = false;
}

// ---------------------------------------------------------------------- edits

BOOL CPropertyFontDialog::ReadControls()
{
    // Copies the held values first, because UpdateData(TRUE) may overwrite some of them before it
    // fails. On TRUE the members hold the new input; on FALSE they are as before, and a handler
    // has to return without applying anything.
    const int height = m_nTextHeight, width = m_nWidthPercent, chars = m_nCharSpacing, lines = m_nLineSpacing;
    const int reference = m_nHeightReference, alignment = m_nAlignment, position = m_nCurvePosition;
    const int boldness = m_nBoldness;
    const BOOL onCurve = m_bAlignWithCurve, merge = m_bMerge, vertical = m_bVerticalFont;
    if (UpdateData(TRUE)) return TRUE;
    // A refused entry changes nothing: the controls show the held values again.
    m_nTextHeight = height;
    m_nWidthPercent = width;
    m_nCharSpacing = chars;
    m_nLineSpacing = lines;
    m_nHeightReference = reference;
    m_nAlignment = alignment;
    m_nCurvePosition = position;
    m_nBoldness = boldness;
    m_bAlignWithCurve = onCurve;
    m_bMerge = merge;
    m_bVerticalFont = vertical;
    UpdateData(FALSE);
    return FALSE;
}

// Scales the single selected text so that its reference height becomes the entered one. Returns
// false when there is nothing to do: no text, no font, an unchanged height and reference, or a
// height of zero or less.
bool CPropertyFontDialog::ApplyHeight(int previous)
{
    if (m_pController == nullptr || m_pCurrentText == nullptr) return false;
    if (m_nTextHeight == previous && m_nHeightReference == m_nHeightReferencePrev) return false;
    if (m_nTextHeight <= 0) return false;
    CBoldTTFont* font = m_pCurrentText->GetFont();
    if (font == nullptr) return false;
    // A face claiming no height above its descent has no scale to give.
    const int h = ReferenceHeight(font);
    if (h <= 0) return false;
    CDrawText* text = m_pCurrentText;
    // Keeps the direction of the text, as the edit shows the height without a sign. An entry of
    // 400 against a reference height of 800 gives a scale of 0.5, or -0.5 for a text that was
    // flipped.
    const double v = text->m_dScaleY > 0 ? m_nTextHeight : -static_cast<double>(m_nTextHeight);
    // This comes before the horizontal scale is set, because that is computed from the vertical
    // scale the text holds after this call.
    m_pController->BeginTextScale(v / h);
    // The width keeps its proportion to the height, mirroring included.
    text->m_dScaleX = text->m_dScaleY * text->m_dAspect;
    m_pController->GetDocument()->EndModify(text);
    m_pController->RelayoutText();
    return true;
}

// Turns the percentage into a ratio and gives it the sign of the present aspect: 150 becomes 1.5,
// or -1.5 for a mirrored text. The layout is left to the caller, which runs it when this returns
// true.
bool CPropertyFontDialog::ApplyWidth(int previous)
{
    if (m_pController == nullptr || m_pCurrentText == nullptr || m_nWidthPercent == previous) return false;
    double ratio = m_nWidthPercent / 100.0;
    if (m_pCurrentText->m_dAspect < 0) ratio = -ratio;
    m_pController->SetTextWidthRatio(ratio);
    return true;
}

// Turns the percentage into a factor, so 120 becomes 1.2. As in ApplyWidth, true means that the
// caller still has to lay the text out.
bool CPropertyFontDialog::ApplySpacing(int id, int previous)
{
    if (m_pController == nullptr) return false;
    const int value = id == kEditCharSpacing ? m_nCharSpacing : m_nLineSpacing;
    if (value == previous) return false;
    if (id == kEditCharSpacing)
        m_pController->SetCharSpacing(value / 100.0);
    else
        m_pController->SetLineSpacing(value / 100.0);
    return true;
}

// Applies the edit that has the focus and leaves the dialog open. The old values are taken before
// ReadControls replaces them.
void CPropertyFontDialog::OnOK()
{
    const int width = m_nWidthPercent, chars = m_nCharSpacing, lines = m_nLineSpacing, height = m_nTextHeight;
    // With the held reference noted as the previous one, ApplyHeight sees a change of reference
    // only if the radio buttons now differ from it.
    m_nHeightReferencePrev = m_nHeightReference;
    if (!ReadControls()) return;
    bool applied = false;
    switch (GetFocusedEditId()) {
    case kEditHeight: applied = ApplyHeight(height); break;
    case kEditWidth: applied = ApplyWidth(width); break;
    case kEditCharSpacing: applied = ApplySpacing(kEditCharSpacing, chars); break;
    case kEditLineSpacing: applied = ApplySpacing(kEditLineSpacing, lines); break;
    default: break;
    }
    if (applied && m_pController != nullptr) m_pController->RelayoutText();
}

// Changes the line the height is measured from, not the size of the text. With an em height of
// 1000, a descent of 200 and a scale of 0.5, going from baseline to descender line changes the
// shown height from 400 to 500.
void CPropertyFontDialog::OnHeightReference()
{
    if (m_pController == nullptr) return;
    m_nTextHeightPrev = m_nTextHeight;
    m_nHeightReferencePrev = m_nHeightReference;
    if (!ReadControls()) return;
    UpdateHeightPicture();
    if (m_nHeightReference != m_nHeightReferencePrev) m_pController->SetTextHeightReference(m_nHeightReference);
    m_pController->RelayoutText();
    // The same text measured from the other line.
    ComputeTextHeight();
    UpdateData(FALSE);
}

void CPropertyFontDialog::OnAlignment()
{
    if (m_pController == nullptr) return;
    // Kept from before the read, because activated also fires when the same item is picked again.
    // In that case the alignment is not sent to the controller.
    m_nAlignmentPrev = m_nAlignment;
    if (!ReadControls()) return;
    if (m_nAlignment != m_nAlignmentPrev) m_pController->SetTextAlignment(m_nAlignment);
    m_pController->RelayoutText();
    UpdateAlignPicture();
}

void CPropertyFontDialog::OnAlignWithCurve()
{
    if (m_pController == nullptr) return;
    m_bAlignWithCurvePrev = m_bAlignWithCurve;
    if (!ReadControls()) return;
    if (m_bAlignWithCurve != m_bAlignWithCurvePrev) m_pController->SetTextOnCurve(m_bAlignWithCurve);
    m_pController->RelayoutText();
    // Both pictures depend on this flag: the curve picture appears or goes, and the alignment
    // picture switches between its straight and curved set.
    UpdateCurvePicture();
    UpdateAlignPicture();
}

void CPropertyFontDialog::OnCurvePosition()
{
    if (m_pController == nullptr) return;
    // Must precede ReadControls, which overwrites the member with the combo's index; afterwards
    // the two could not differ.
    m_nCurvePositionPrev = m_nCurvePosition;
    if (!ReadControls()) return;
    if (m_nCurvePosition != m_nCurvePositionPrev) m_pController->SetTextPlacement(m_nCurvePosition);
    m_pController->RelayoutText();
    UpdateCurvePicture();
}

void CPropertyFontDialog::OnFontSelected()
{
    if (!ReadControls()) return;
    const int index = m_pFontList->currentIndex();
    if (index < 0) return;
    // The sample follows the list even without a controller; only the change to the text below
    // needs one.
    RecreatePreviewFont(index);
    if (m_pController == nullptr) return;
    std::string face;
    UINT flags = 0;
    m_pFontList->List().GetFontAt(index, face, &flags);
    // The bold amount travels in the same word as the font flags, so the present boldness goes
    // along with the new face.
    m_pController->SetTextFont(face, flags | static_cast<UINT>(m_nBoldness * kBoldPerStep));
    // With a single text the pane is loaded again from what the text now holds. With several, the
    // list simply keeps the user's choice.
    if (m_pCurrentText != nullptr) UpdateFromSelection();
}

void CPropertyFontDialog::OnVerticalFont()
{
    if (!ReadControls()) return;
    // The list is switched to the other kind of faces first, since the search below can only find
    // what is listed.
    RefillFonts(m_bVerticalFont ? kFillVertical : kFillHorizontal);
    // The same face in the other form, else the document's default face in
    // that form, else the first face listed.
    const auto select = [this](const std::string& name, UINT flags) {
        // Puts the name into the form the list now holds, with or without the vertical mark, and
        // reports whether such a face was found and selected.
        std::string face;
        if (m_bVerticalFont)
            AddVerticalFontPrefix(name, &face);
        else
            StripVerticalFontPrefix(name, &face);
        return m_pFontList->SelectFont(face.c_str(), flags) >= 0;
    };
    if (!select(m_strFaceName, m_nFontFlags)) {
        CDrawDocument* doc = m_pController != nullptr ? m_pController->GetDocument() : nullptr;
        CBoldTTFont* font = doc != nullptr ? doc->GetDefaultFont() : nullptr;
        bool found = false;
        if (font != nullptr) {
            std::string face;
            UINT flags = 0;
            font->GetFontName(face, &flags);
            found = select(face, flags);
        }
        if (!found && m_pFontList->count() > 0) m_pFontList->setCurrentIndex(0);
    }
    // Called directly because selecting an entry from code does not emit activated, so the new
    // face would otherwise not reach the text.
    OnFontSelected();
}

// Takes the position from the signal instead of through ReadControls, so an unfinished entry in an
// edit does not block the slider. It does nothing unless the current object of a selection is a
// text.
void CPropertyFontDialog::OnBoldness(int position)
{
    if (m_pController == nullptr || m_pController->GetSelectionCount() == 0 ||
        dynamic_cast<CDrawText*>(m_pController->GetCurrentObject()) == nullptr)
        return;
    m_nBoldnessPrev = m_nBoldness;
    m_nBoldness = position;
    if (m_nBoldness != m_nBoldnessPrev) m_pController->SetBoldAmount(m_nBoldness * kBoldPerStep);
    // Has to follow SetBoldAmount, as it reads the amount back. If the slider returns to 0 while
    // m_bMerge is set and m_bMergePrev is not, the amount just set to 0 is raised to 1 and the
    // outlines stay merged.
    HandleMerge();
    m_pController->RelayoutText();
    m_bMerge = m_nBoldness > 0 || m_bBoldApplied;
    m_pMerge->setEnabled(m_nBoldness == 0);
    UpdateData(FALSE);
    m_pSampleBox->update();
}

void CPropertyFontDialog::OnMergeClicked()
{
    // HandleMerge acts on the difference between this value and the one read next, so it is stored
    // before the read.
    m_bMergePrev = m_bMerge;
    if (!ReadControls()) return;
    HandleMerge();
    if (m_pController != nullptr) m_pController->RelayoutText();
    // Set again after HandleMerge has updated m_bBoldApplied. At slider position 0 the flag
    // follows the user's choice; above 0 it is true regardless.
    m_bMerge = m_nBoldness > 0 || m_bBoldApplied;
    m_pMerge->setEnabled(m_nBoldness == 0);
}

// Switches merging on or off through the bold amount, and only when the choice has changed at
// slider position 0. At higher positions the amount belongs to the slider and must not be
// overwritten here.
void CPropertyFontDialog::HandleMerge()
{
    if (m_bMerge == m_bMergePrev || m_pController == nullptr || m_nBoldness != 0) return;
    m_bBoldApplied = m_bMerge;
    if (!m_bMerge) {
        m_pController->SetBoldAmount(0);
    } else {
        // 1 is the smallest bold amount: the outlines merge but do not thicken.
        const int amount = m_pController->GetBoldAmount();
        m_pController->SetBoldAmount(amount < 1 ? 1 : amount);
    }
}

// --------------------------------------------------------------------- sample

void CPropertyFontDialog::PaintSample(QPainter& painter)
{
    // The sample area is set by the box's resize event; while it is empty there is nothing to
    // paint.
    const QRect area(m_rcPreview.left, m_rcPreview.top, m_rcPreview.Width(), m_rcPreview.Height());
    if (area.isEmpty()) return;
    painter.save();
    painter.setClipRect(area);
    painter.setFont(m_previewFont);
    painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    const QString text = QString::fromStdString(GetSampleText());
    const QFontMetrics metrics(m_previewFont);
    const int width = metrics.horizontalAdvance(text);
    QRect place = area;
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // A sample that fits is centered and ignores the drag offset. A wider one starts at the left
    // and is moved by the offset: an area at x 2 with an offset of 40 starts at -38. The clip set
    // above keeps it inside the frame.
    if (width < area.width()) {
        flags |= Qt::AlignHCenter;
    } else {
        flags |= Qt::AlignLeft;
        place.translate(-m_nPreviewOffset, 0);
        place.setWidth(width + 1);
    }
    painter.drawText(place, flags, text);
    // Boldness: copies around the first, one pixel away, then two.
    for (int i = 1; i <= m_nBoldness; ++i) {
        const int g = i - 1;
        const int r = g / 8 + 1;
        const bool even = (g / 4) % 2 == 0;
        int dx = 0, dy = 0;
        switch (i % 4) {
        case 1: dx = r, dy = even ? 0 : -r; break;
        case 2: dx = even ? 0 : -r, dy = -r; break;
        case 3: dx = -r, dy = even ? 0 : r; break;
        default: dx = even ? 0 : r, dy = r; break;
        }
        painter.drawText(place.translated(dx, dy), flags, text);
    }
    painter.restore();
}

void CPropertyFontDialog::OnSamplePress(const QPoint& at)
{
    if (!m_rcPreview.PtInRect(CPoint(at.x(), at.y()))) return;
    m_bDragging = TRUE;
    // The anchor includes the offset reached so far, so a new drag goes on from there without a
    // jump. Pressing at 100 with an offset of 10 stores 110; moving to 80 then gives 30.
    m_ptDragAnchor = CPoint(at.x() + m_nPreviewOffset, at.y());
}

void CPropertyFontDialog::OnSampleMove(const QPoint& at)
{
    if (!m_bDragging) return;
    // Dragging left raises the offset and shows more of the end of the text. It stops at 0, so the
    // start cannot be pulled away from the left edge.
    m_nPreviewOffset = std::max(0, static_cast<int>(m_ptDragAnchor.x) - at.x());
    m_pSampleBox->update();
}

// Only the drag ends; the offset stays, and the sample remains where it was left.
void CPropertyFontDialog::OnSampleRelease() { m_bDragging = FALSE; }

// The pane is passed as the Qt parent, so it deletes the dialog along with itself.
CPropertyPaneDialog* CPropertyFontPane::CreateDialogObject() { return new CPropertyFontDialog(m_bInch, this); }
