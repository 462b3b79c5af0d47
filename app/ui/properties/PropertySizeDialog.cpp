/*
 * Shows and edits the size, angles and corner shape of the selection, together with a small
 * drawing of the shape. UpdateFromSelection first has EnableForSelection settle the enabled
 * controls, the current rectangle and the corner part, then loads the held values and shows them.
 * The edit handlers read all the fields back through UpdateData(TRUE) and call the controller on a
 * change. m_nRefWidth and m_nRefHeight keep the proportions for Keep Aspect, and m_bFilling marks
 * slider changes made by the code itself. m_pCurrentRect is null unless exactly one object is
 * selected and it is a CDrawRect.
 */
#include "app/ui/properties/PropertySizeDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSlider>

#include "app/properties/PropertyController.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "platform/MathUtil.h"
#include "platform/qt/PainterDC.h"

namespace {

// Scroll code of a thumb drag, as the controller takes it.
constexpr int kThumbTrack = 5;

// The label is made without a parent and gets one when it is added to a layout already set on a
// widget. Returning it lets the caller attach the buddy in the same statement.
QLabel* AddLabel(QGridLayout* layout, const char* text, int id, int row, int column)
{
    auto* label = new QLabel(QString::fromUtf8(text));
    if (id != 0) label->setObjectName(QString::number(id));
    layout->addWidget(label, row, column);
    return label;
}

// One of the pane's pictures, drawn by us, in the label `id`.
QLabel* AddPicture(QGridLayout* layout, const char* name, int id, int row, int column)
{
    auto* label = new QLabel;
    label->setObjectName(QString::number(id));
    const QIcon picture(QStringLiteral(":/icons/pane-%1.svg").arg(QString::fromLatin1(name)));
    label->setPixmap(picture.pixmap(QSize(24, 24), label->devicePixelRatioF()));
    layout->addWidget(label, row, column);
    return label;
}

QLineEdit* AddEdit(QGridLayout* layout, int id, int row, int column)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    layout->addWidget(edit, row, column);
    return edit;
}

}  // namespace

CPropertySizeDialog::CPropertySizeDialog(bool inch, QWidget* parent) : CPropertyPaneDialog(inch, parent)
{
    auto* layout = new QGridLayout(this);
    // Size, percentages and proportions.
    AddPicture(layout, "size", 1139, 0, 0);
    AddLabel(layout, "&Width", 1131, 0, 1)->setBuddy(AddEdit(layout, kEditWidth, 0, 2));
    // The mm labels use ids 1001 to 1004, inside the range kept for unit labels, so that a change
    // of unit finds them. The labels for percent and degrees lie outside it.
    AddLabel(layout, "mm", 1001, 0, 3);
    AddEdit(layout, kEditWidthPercent, 0, 4);
    AddLabel(layout, "%", 1138, 0, 5);
    AddLabel(layout, "&Height", 1129, 1, 1)->setBuddy(AddEdit(layout, kEditHeight, 1, 2));
    AddLabel(layout, "mm", 1002, 1, 3);
    AddEdit(layout, kEditHeightPercent, 1, 4);
    AddLabel(layout, "%", 1133, 1, 5);
    m_pKeepAspect = new QCheckBox(tr("Kee&p Aspect"), this);
    m_pKeepAspect->setObjectName(QString::number(kCheckKeepAspect));
    layout->addWidget(m_pKeepAspect, 2, 1, 1, 4);
    // Rotation and slant.
    AddPicture(layout, "rotation", 1140, 3, 0);
    AddLabel(layout, "Rotation\n &Angle", 1275, 3, 1)->setBuddy(AddEdit(layout, kEditRotation, 3, 2));
    AddLabel(layout, "deg.", 1328, 3, 3);
    AddPicture(layout, "slant", 1141, 4, 0);
    AddLabel(layout, "S&lant", 1326, 4, 1)->setBuddy(AddEdit(layout, kEditSlant, 4, 2));
    AddLabel(layout, "deg.", 1329, 4, 3);
    // Corners.
    m_pCorners = new QGroupBox(this);
    m_pCorners->setObjectName(QString::number(kGroupCorners));
    auto* corners = new QGridLayout(m_pCorners);
    m_pRound = new QCheckBox(tr("&Round corners"), m_pCorners);
    m_pRound->setObjectName(QString::number(kCheckRoundCorners));
    corners->addWidget(m_pRound, 0, 0, 1, 4);
    AddPicture(corners, "corner", 1143, 1, 0);
    AddLabel(corners, "Hori&zontal", 1106, 1, 1)->setBuddy(AddEdit(corners, kEditRadiusX, 1, 2));
    AddLabel(corners, "mm", 1003, 1, 3);
    AddLabel(corners, "&Vertical", 1102, 2, 1)->setBuddy(AddEdit(corners, kEditRadiusY, 2, 2));
    AddLabel(corners, "mm", 1004, 2, 3);
    m_pSlider = new QSlider(Qt::Horizontal, m_pCorners);
    m_pSlider->setObjectName(QString::number(kSliderShape));
    AddLabel(corners, "&Shape", kLabelShape, 3, 1)->setBuddy(m_pSlider);
    corners->addWidget(m_pSlider, 3, 2, 1, 2);
    layout->addWidget(m_pCorners, 5, 0, 1, 6);
    m_pPreviewBox = new QGroupBox(this);
    m_pPreviewBox->setObjectName(QString::number(kGroupPreview));
    m_pPreviewBox->setMinimumSize(120, 90);
    layout->addWidget(m_pPreviewBox, 6, 0, 1, 6);
    layout->setRowStretch(7, 1);

    // FindEdit searches the dialog's children, so these connections have to come after the layouts
    // have taken in the edits.
    for (int id : {kEditWidth, kEditHeight})
        connect(FindEdit(id), &QLineEdit::editingFinished, this, [this, id] { OnSizeEdited(id); });
    for (int id : {kEditWidthPercent, kEditHeightPercent})
        connect(FindEdit(id), &QLineEdit::editingFinished, this, [this, id] { OnPercentEdited(id); });
    for (int id : {kEditRotation, kEditSlant})
        connect(FindEdit(id), &QLineEdit::editingFinished, this, [this, id] { OnAngleEdited(id); });
    for (int id : {kEditRadiusX, kEditRadiusY})
        connect(FindEdit(id), &QLineEdit::editingFinished, this, [this] { OnRadiusEdited(); });
    connect(m_pKeepAspect, &QCheckBox::clicked, this, [this] { OnKeepAspectClicked(); });
    connect(m_pRound, &QCheckBox::clicked, this, [this] { OnRoundCornersClicked(); });
    // A drag moves the thumb until release; keys, clicks beside the thumb
    // and the wheel each move and end at once.
    connect(m_pSlider, &QSlider::sliderMoved, this, [this](int position) { OnSliderMoved(position); });
    connect(m_pSlider, &QSlider::sliderReleased, this, [this] { OnSliderEnd(); });
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int position) {
        // During a drag valueChanged comes along with sliderMoved, and setRange or setValue in the
        // code can raise it too. Both cases are skipped here, or a drag would be ended at each
        // step and a refresh would edit the selection.
        if (m_bFilling || m_pSlider->isSliderDown()) return;
        OnSliderMoved(position);
        OnSliderEnd();
    });

    InitDialog();
    ResetPreview();
    // The controller is set after construction, so this call sees an empty selection and disables
    // the controls.
    EnableForSelection();
    UpdateData(FALSE);
}

// The search is recursive and so reaches the controls inside the corner group. An id without a
// widget is passed over.
void CPropertySizeDialog::EnableIds(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (QWidget* w = findChild<QWidget*>(QString::number(id))) w->setEnabled(enable);
}

void CPropertySizeDialog::ApplyMask(int mask)
{
    // The mask is kept because OnKeepAspectClicked needs it to decide on the height percentage
    // again. A set bit disables its controls, so 0 leaves them enabled.
    m_nMask = mask;
    const bool size = (mask & kMaskSize) == 0;
    EnableIds({kEditWidth, kEditHeight, 1131, 1129, 1001, 1002, kEditWidthPercent, 1138}, size);
    // With Keep Aspect on, the width percentage scales both sides, so the height percentage is
    // switched off.
    EnableIds({kEditHeightPercent, 1133}, size && !m_bKeepAspect);
    EnableIds({kCheckKeepAspect}, (mask & kMaskKeepAspect) == 0);
    EnableIds({kEditRotation, 1275, 1328}, (mask & kMaskRotation) == 0);
    EnableIds({kEditSlant, 1326, 1329}, (mask & kMaskSlant) == 0);
}

void CPropertySizeDialog::EnableForSelection()
{
    CDrawObjectList* selection = m_pController != nullptr ? m_pController->GetSelection() : nullptr;
    const int count = selection != nullptr ? selection->GetCount() : 0;
    int mask = 15;
    if (count == 0) {
        m_pCurrentRect = nullptr;
        m_bKeepAspect = FALSE;
    } else if (count == 1) {
        CDrawObject* object = static_cast<CDrawObject*>(selection->GetHead());
        m_bKeepAspect = object->m_bKeepProportions;
        // ResetPreview also clears m_pCurrentRect, so it has to run before the new rectangle is
        // stored.
        if (object != m_pCurrentRect) ResetPreview();
        // An object of another type gives null here, which makes UpdateCornerControls disable the
        // corner part.
        m_pCurrentRect = dynamic_cast<CDrawRect*>(object);
        mask = object->IsPicture() ? 14 : 0;
    } else {
        m_pCurrentRect = nullptr;
        // Several objects are resized with their proportions kept, whatever the single objects
        // hold. The value must be set before ApplyMask, which reads it.
        m_bKeepAspect = TRUE;
        bool picture = false, grouped = false, turnedMember = false;
        for (POSITION pos = selection->GetHeadPosition(); pos != nullptr;) {
            const CDrawObject* object = selection->GetNextObject(pos);
            if (object->IsPicture()) picture = true;
            if (object->GetGroupId() != 0) {
                grouped = true;
                // Angle and slant count only for members of a group. Two loose shapes end with
                // mask 8, a turned group member without pictures gives 10, a picture among loose
                // objects 14, and a picture together with a grouped object 15.
                if (object->m_nMemberAngle != 0 || object->m_nSlant != 0) turnedMember = true;
            }
        }
        if (picture)
            mask = grouped ? 15 : 14;
        else
            mask = turnedMember ? 10 : 8;
    }
    ApplyMask(mask);
    UpdateCornerControls();
}

void CPropertySizeDialog::ResetPreview()
{
    CDrawRect empty;
    m_preview.CopyFrom(&empty);
    m_preview.m_nKind = kRectPlain;
    // Setting the range or the value can emit valueChanged, which must not reach the controller as
    // a user's edit.
    m_bFilling = true;
    m_pSlider->setRange(0, 1);
    m_pSlider->setValue(0);
    m_bFilling = false;
    m_pSlider->setEnabled(false);
    m_pCurrentRect = nullptr;
}

void CPropertySizeDialog::UpdateCornerControls()
{
    // Without a rectangle the preview is emptied and the whole corner part disabled. With one, the
    // kind and count are read afresh from the object, so the drawing, the check box and the slider
    // agree.
    if (m_pCurrentRect == nullptr) {
        ResetPreview();
        EnableIds({kGroupCorners, kCheckRoundCorners, 1106, kEditRadiusX, 1003, 1102, kEditRadiusY, 1004, kLabelShape,
                   kSliderShape, kGroupPreview},
                  false);
    } else {
        FitPreview(m_pCurrentRect->m_nKind, m_pCurrentRect->m_nCount);
        EnableIds({kGroupCorners, kGroupPreview}, true);
        SetCornerGroup(m_pCurrentRect->m_nKind);
        SetShapeSlider(m_pCurrentRect->m_nKind, m_pCurrentRect->m_nCount);
    }
    update();
}

void CPropertySizeDialog::FitPreview(int kind, int count)
{
    // The box's geometry is remembered so that paintEvent can tell when the layout has moved or
    // resized it.
    m_rcPreview = m_pPreviewBox->geometry();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. A box of 120 x 90 at
    // 0, 0 leaves an area from 7, 13 to 112, 82, which is 105 x 69.
    CRect area(m_rcPreview.left() + 7, m_rcPreview.top() + 13, m_rcPreview.right() + 1 - 8,
               m_rcPreview.bottom() + 1 - 8);
    // The area takes the pane's width; the shape keeps the proportions of
    // the selected one (a shape without extent shows square), centred.
    CSize size(0, 0);
    if (m_pCurrentRect != nullptr) m_pCurrentRect->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    const double w = size.cx > 0 && size.cy > 0 ? size.cx : 1.0;
    const double h = size.cx > 0 && size.cy > 0 ? size.cy : 1.0;
    // The smaller ratio makes both sides fit. In an area of 105 x 69 a shape of 210 x 105 gets the
    // factor 0.5 and is drawn 105 x 52, with 8 pixels left above it.
    const double fit = std::min(area.Width() / w, area.Height() / h);
    // A box too small for its margins gives no positive factor; the area is then used as it is.
    // Otherwise a very thin shape still gets at least one pixel each way.
    if (fit > 0) {
        const int width = std::max(1, static_cast<int>(w * fit));
        const int height = std::max(1, static_cast<int>(h * fit));
        const int left = area.left + (area.Width() - width) / 2;
        const int top = area.top + (area.Height() - height) / 2;
        area = CRect(left, top, left + width, top + height);
    }
    CDrawRect shape(area, 0);
    m_preview.CopyFrom(&shape);
    m_preview.m_nCount = count;
    m_preview.m_nKind = kind;
    m_preview.Update(0);
}

void CPropertySizeDialog::SetCornerGroup(int kind)
{
    // Kinds 1, 4 and 5 have corner radii to edit. A plain rectangle offers just the check box, and
    // the remaining kinds disable the radii and the check box alike.
    const bool cornered = kind == 1 || kind == 4 || kind == 5;
    if (kind == kRectPlain || cornered) {
        m_bRoundCorners = cornered ? TRUE : FALSE;
        EnableIds({kCheckRoundCorners}, true);
        EnableIds({1106, kEditRadiusX, 1003, 1102, kEditRadiusY, 1004}, cornered);
    } else {
        EnableIds({kCheckRoundCorners, 1106, kEditRadiusX, 1003, 1102, kEditRadiusY, 1004}, false);
    }
}

void CPropertySizeDialog::SetShapeSlider(int kind, int count)
{
    // A kind not listed below keeps the slider's present range and leaves it disabled.
    int low = m_pSlider->minimum(), high = m_pSlider->maximum(), position = count;
    bool enable = false;
    switch (kind) {
    case kRectPlain:
        low = 0, high = 1, position = 0;
        break;
    case kRectEllipse:
        // An ellipse without a positive count gets a disabled slider. With a count of 6 the slider
        // runs from 3 to 14 and stands at 6.
        if (count <= 0)
            low = 0, high = 1;
        else
            low = 3, high = 14, enable = true;
        break;
    case kRectStar:
        low = 3, high = 32, enable = true;
        // A negative count stands for no choice yet: the star then shows 5, and the rounded kinds
        // below show 2.
        if (count < 0) position = 5;
        break;
    case 1:
    case 4:
    case 5:
        low = 0, high = 2, enable = true;
        if (count < 0) position = 2;
        break;
    default:
        break;
    }
    // setRange alone can move the value: a slider at 20 that gets the range 0 to 2 jumps to 2
    // before setValue runs. The flag has to cover both calls.
    m_bFilling = true;
    m_pSlider->setRange(low, high);
    m_pSlider->setValue(position);
    m_bFilling = false;
    m_pSlider->setEnabled(enable);
    EnableIds({kLabelShape}, enable);
    update();
}

void CPropertySizeDialog::UpdateFromSelection()
{
    if (m_pController == nullptr) return;
    // This comes first because the exchange at the end depends on m_pCurrentRect and
    // m_bKeepAspect.
    EnableForSelection();
    const CDrawObject* current = m_pController->GetCurrentObject();
    const int count = m_pController->GetSelectionCount();
    CSize size(0, 0);
    int slant = 0;
    // The slant is asked for only when one object is selected; several show 0.
    if (count > 0 && current != nullptr) current->GetProperties(&size, nullptr, count == 1 ? &slant : nullptr, nullptr, nullptr);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_nRotation = m_pController->GetRotation();
    m_nSlant = slant;
    m_pController->GetCornerRadius(&m_ptRadius);
    // Later edits with Keep Aspect scale from this size, so the reference is renewed with each
    // refresh.
    m_nRefWidth = m_nWidth;
    m_nRefHeight = m_nHeight;
    UpdateData(FALSE);
}

void CPropertySizeDialog::DoDataExchange(CDataExchange* pDX)
{
    m_bFilling = true;
    if (pDX->m_bSaveAndValidate) {
        m_bKeepAspect = m_pKeepAspect->isChecked() ? TRUE : FALSE;
        m_bRoundCorners = m_pRound->isChecked() ? TRUE : FALSE;
    } else {
        m_pKeepAspect->setChecked(m_bKeepAspect != FALSE);
        // The check mark is shown only for a current rectangle, even if the flag is left over from
        // an earlier one.
        m_pRound->setChecked(m_bRoundCorners != FALSE && m_pCurrentRect != nullptr);
    }
    m_bFilling = false;
    DDX_Length(pDX, kEditWidth, m_nWidth, m_bInch);
    DDX_Length(pDX, kEditHeight, m_nHeight, m_bInch);
    // The edit is named before its value is transferred, and the range check follows before the
    // next edit is named, so a refusal belongs to the right field.
    pDX->PrepareEditCtrl(kEditRotation);
    DDX_Int(pDX, kEditRotation, m_nRotation);
    DDV_MinMaxInt(pDX, m_nRotation, -180, 180);
    pDX->PrepareEditCtrl(kEditSlant);
    DDX_Int(pDX, kEditSlant, m_nSlant);
    DDV_MinMaxInt(pDX, m_nSlant, -75, 75);
    pDX->PrepareEditCtrl(kEditWidthPercent);
    DDX_Int(pDX, kEditWidthPercent, m_nWidthPercent);
    DDV_MinMaxInt(pDX, m_nWidthPercent, 1, 1000);
    pDX->PrepareEditCtrl(kEditHeightPercent);
    DDX_Int(pDX, kEditHeightPercent, m_nHeightPercent);
    DDV_MinMaxInt(pDX, m_nHeightPercent, 1, 1000);
    DDX_Length(pDX, kEditRadiusX, m_ptRadius.x, m_bInch);
    DDX_Length(pDX, kEditRadiusY, m_ptRadius.y, m_bInch);
    if (m_pCurrentRect == nullptr) m_bRoundCorners = FALSE;
}

int CPropertySizeDialog::Proportional(int reference, int value, int referenceOther, int current)
{
    // With a reference of 100 x 50, a new width of 200 gives 50 * 200 / 100 = 100 as the height. A
    // reference side of 0 would divide by zero, so the other side then keeps its current value.
    return referenceOther != 0 ? MulDiv(reference, value, referenceOther) : current;
}

BOOL CPropertySizeDialog::ReadSize()
{
    // A width or height may already have been taken in when a later field is refused, so both are
    // saved before the exchange.
    const int oldWidth = m_nWidth, oldHeight = m_nHeight;
    if (UpdateData(TRUE)) return TRUE;
    // A refused entry changes nothing; the controls show the held size.
    m_nWidth = oldWidth;
    m_nHeight = oldHeight;
    m_nWidthPercent = m_nHeightPercent = 100;
    UpdateData(FALSE);
    return FALSE;
}

void CPropertySizeDialog::ApplySize(bool widthGiven)
{
    // The side not given is worked out from the reference size rather than from its own last
    // value, which may have been rounded.
    if (m_bKeepAspect) {
        if (widthGiven)
            m_nHeight = Proportional(m_nRefHeight, m_nWidth, m_nRefWidth, m_nHeight);
        else
            m_nWidth = Proportional(m_nRefWidth, m_nHeight, m_nRefHeight, m_nWidth);
    }
    UpdateData(FALSE);
    m_pController->SetSize(m_nWidth, m_nHeight);
}

void CPropertySizeDialog::OnSizeEdited(int id)
{
    if (m_pController == nullptr) return;
    const int oldWidth = m_nWidth, oldHeight = m_nHeight;
    if (!ReadSize()) return;
    const bool widthGiven = id == kEditWidth;
    // Only the side that was edited is compared; the other one cannot trigger a resize from here.
    if (widthGiven ? m_nWidth == oldWidth : m_nHeight == oldHeight) return;
    ApplySize(widthGiven);
}

void CPropertySizeDialog::OnPercentEdited(int id)
{
    if (m_pController == nullptr || !ReadSize()) return;
    const bool widthGiven = id == kEditWidthPercent;
    int& percent = widthGiven ? m_nWidthPercent : m_nHeightPercent;
    // 100 percent means no change, so leaving the field untouched ends here.
    if (percent == 100) return;
    int& side = widthGiven ? m_nWidth : m_nHeight;
    side = MulDiv(side, percent, 100);
    // The percentage is used up once it has been applied: a width of 80 at 150 becomes 120 and the
    // field returns to 100. Without the reset, a second run after Enter would scale the 120 again.
    percent = 100;
    ApplySize(widthGiven);
}

void CPropertySizeDialog::OnKeepAspectClicked()
{
    if (m_pController == nullptr || !UpdateData(TRUE)) return;
    // The proportions to keep are those the size has at the moment of the click.
    m_nRefWidth = m_nWidth;
    m_nRefHeight = m_nHeight;
    m_pController->SetKeepAspect(m_bKeepAspect);
    EnableIds({kEditHeightPercent, 1133}, (m_nMask & kMaskSize) == 0 && !m_bKeepAspect);
}

void CPropertySizeDialog::OnAngleEdited(int id)
{
    if (m_pController == nullptr) return;
    const int oldRotation = m_nRotation, oldSlant = m_nSlant;
    if (UpdateData(TRUE)) {
        if (id == kEditRotation) {
            if (m_nRotation == oldRotation) return;
            m_pController->SetRotation(m_nRotation);
        } else {
            if (m_nSlant == oldSlant) return;
            m_pController->SetSlant(m_nSlant);
        }
    }
    // An applied value and a refused entry both get here; an unchanged value has returned earlier.
    m_pController->OnSelectionChanged();
}

void CPropertySizeDialog::OnRadiusEdited()
{
    if (m_pController == nullptr) return;
    const CPoint old = m_ptRadius;
    if (UpdateData(TRUE)) {
        // Both radii are compared together, so one handler serves the two edits.
        if (m_ptRadius == old) return;
        m_pController->SetCornerRadius(m_ptRadius.x, m_ptRadius.y);
    }
    m_pController->OnSelectionChanged();
}

void CPropertySizeDialog::OnRoundCornersClicked()
{
    if (m_pController == nullptr) return;
    if (UpdateData(TRUE) && m_pCurrentRect != nullptr) {
        m_pController->SetRoundCorners(m_bRoundCorners, &m_preview);
        // The kind and count are read after the controller's call, so the slider gets the range of
        // the kind the rectangle has by then: 0 to 1 for a plain one, 0 to 2 for a rounded one.
        SetShapeSlider(m_pCurrentRect->m_nKind, m_pCurrentRect->m_nCount);
        EnableIds({1106, kEditRadiusX, 1003, 1102, kEditRadiusY, 1004}, m_bRoundCorners != FALSE);
        UpdateData(FALSE);
    }
    m_pController->OnSelectionChanged();
}

void CPropertySizeDialog::OnSliderMoved(int position)
{
    if (m_pController == nullptr) return;
    // Marks a move that still needs its end; OnSliderEnd does nothing without it, so pressing and
    // releasing the thumb in place edits nothing.
    m_bSliderMoved = true;
    m_pController->SetCornerShape(kThumbTrack, position, &m_preview);
    update();
}

void CPropertySizeDialog::OnSliderEnd()
{
    if (m_pController == nullptr || !m_bSliderMoved) return;
    // Cleared before the controller is called, so a further end without a new move stops at the
    // check above.
    m_bSliderMoved = false;
    m_pController->SetCornerShape(CPropertyController::kEndScroll, m_pSlider->value(), &m_preview);
    update();
    m_pController->OnSelectionChanged();
}

void CPropertySizeDialog::OnOK()
{
    // Enter runs the handler of the focused edit, the same one its editingFinished signal calls.
    // With the focus elsewhere the id is 0 and nothing is applied.
    switch (const int id = GetFocusedEditId()) {
    case kEditWidth:
    case kEditHeight:
        OnSizeEdited(id);
        break;
    case kEditWidthPercent:
    case kEditHeightPercent:
        OnPercentEdited(id);
        break;
    case kEditRotation:
    case kEditSlant:
        OnAngleEdited(id);
        break;
    case kEditRadiusX:
    case kEditRadiusY:
        OnRadiusEdited();
        break;
    default:
        break;
    }
}

void CPropertySizeDialog::paintEvent(QPaintEvent* event)
{
    CPropertyPaneDialog::paintEvent(event);
    if (m_pCurrentRect == nullptr) return;
    // The layout moves and sizes the preview area with the pane; the shape
    // follows it.
    if (m_pPreviewBox->geometry() != m_rcPreview) FitPreview(m_preview.m_nKind, m_preview.m_nCount);
    // The shape is painted on the dialog, not on the group box. The box is a direct child, so its
    // geometry, and the preview fitted to it, are already in the dialog's coordinates.
    PainterDC dc(this);
    m_preview.DrawPolylines(&dc);
}

CPropertyPaneDialog* CPropertySizePane::CreateDialogObject() { return new CPropertySizeDialog(m_bInch, this); }
