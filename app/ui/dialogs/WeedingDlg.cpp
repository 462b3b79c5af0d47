/*
 * Builds the weeding window and keeps its controls and the CPreviewWeed model in step. A click or
 * a finished edit reads the controls into the model, adjusts mode bits and enabled states where
 * the choice calls for it, then rebuilds the preview and repaints. Code that changes the model
 * itself writes it back to the controls with UpdateData(false). Initialize must run before the
 * window is shown, since it sets the defaults and builds the first preview. Closing goes through
 * accept or reject and then done, each of which tells the model.
 */
#include "WeedingDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "PreviewFrame.h"
#include "platform/Prompter.h"

namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

// The exchange of a check box.
void ExchangeCheck(CDataExchange* pDX, QCheckBox* box, int& value)
{
    // TRUE or FALSE is stored on reading; on filling, any value other than 0 ticks the box.
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked() ? TRUE : FALSE;
    else
        box->setChecked(value != 0);
}

// The exchange of a radio group: the index of the checked radio, -1 for none.
void ExchangeRadio(CDataExchange* pDX, QButtonGroup* group, int& value)
{
    if (pDX->m_bSaveAndValidate)
        value = GetCheckedRadio(group);
    else
        SetCheckedRadio(group, value);
}

}  // namespace

CWeedingDlg::CWeedingDlg(CPreviewWeed& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(Text("Weeding"));
    m_pPreview = new CPreviewFrame(300, 300, this);
    // The rectangle is measured again at each paint because the layout may have moved or resized
    // the frame since the last one.
    m_pPreview->m_paint = [this](DeviceContext* dc) {
        m_model.m_rcPreview = m_pPreview->ClientRectIn(this);
        m_model.PaintPreview(dc);
    };

    m_pBorder = new QCheckBox(Text("Weed Border"), this);
    m_pOffsetLabel = new QLabel(Text("Offset"), this);
    m_pOffset = new QLineEdit(this);
    m_pOffsetUnit = new QLabel(Text("mm"), this);
    m_pRubberBand = new QCheckBox(Text("Rubber Band"), this);
    m_pBandKinds = new QButtonGroup(this);
    const char* kinds[3] = {"Large", "Small", "Natural"};
    // The button id k is also the number OnBandKind gets and compares with m_nBandKind, so the
    // order of the names fixes the meaning of the stored value.
    for (int k = 0; k < 3; ++k) {
        m_pBandKind[k] = new QRadioButton(Text(kinds[k]), this);
        m_pBandKinds->addButton(m_pBandKind[k], k);
    }
    m_pReverse = new QCheckBox(Text("Reverse"), this);
    m_pHorizontal = new QCheckBox(Text("Horizontal"), this);
    m_pVertical = new QCheckBox(Text("Vertical"), this);
    // In every two-element array, index 0 is the horizontal direction and 1 the vertical. Within a
    // group, Segment has id 0 and Space id 1, so a BySpace member that is not 0 means the spacing
    // edit is in use, not the count.
    for (int d = 0; d < 2; ++d) {
        m_pLineModes[d] = new QButtonGroup(this);
        m_pSegment[d] = new QRadioButton(Text("Segment"), this);
        m_pSpace[d] = new QRadioButton(Text("Space"), this);
        m_pLineModes[d]->addButton(m_pSegment[d], 0);
        m_pLineModes[d]->addButton(m_pSpace[d], 1);
        m_pCount[d] = new QLineEdit(this);
        m_pSpacing[d] = new QLineEdit(this);
        m_pSpacingUnit[d] = new QLabel(Text("mm"), this);
        m_pCount[d]->setFixedWidth(60);
        m_pSpacing[d]->setFixedWidth(80);
    }
    m_pOffset->setFixedWidth(80);
    // The text exchange finds its edits only through this map; an edit left out would read as
    // empty and ignore what is written to it.
    m_edits = {{CPreviewWeed::IDC_BORDER_OFFSET, m_pOffset},
               {CPreviewWeed::IDC_HORIZONTAL_COUNT, m_pCount[0]},
               {CPreviewWeed::IDC_HORIZONTAL_SPACING, m_pSpacing[0]},
               {CPreviewWeed::IDC_VERTICAL_COUNT, m_pCount[1]},
               {CPreviewWeed::IDC_VERTICAL_SPACING, m_pSpacing[1]}};
    m_pOK = new QPushButton(Text("OK"), this);
    m_pCancel = new QPushButton(Text("Cancel"), this);
    m_pOK->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(m_pBorder, 0, 0);
    grid->addWidget(m_pOffsetLabel, 0, 1);
    grid->addWidget(m_pOffset, 0, 2);
    grid->addWidget(m_pOffsetUnit, 0, 3);
    grid->addWidget(m_pRubberBand, 1, 0);
    auto* kindRow = new QHBoxLayout;
    for (QRadioButton* r : m_pBandKind) kindRow->addWidget(r);
    kindRow->addWidget(m_pReverse);
    // The row spans five columns so that its four controls do not stretch the first column.
    grid->addLayout(kindRow, 2, 0, 1, 5);
    QCheckBox* directions[2] = {m_pHorizontal, m_pVertical};
    for (int d = 0; d < 2; ++d) {
        // Each direction takes two rows, Segment with its count above Space with its spacing: rows
        // 3 and 4 for horizontal, 5 and 6 for vertical.
        const int row = 3 + 2 * d;
        grid->addWidget(directions[d], row, 0);
        grid->addWidget(m_pSegment[d], row, 1);
        grid->addWidget(m_pCount[d], row, 2);
        grid->addWidget(m_pSpace[d], row + 1, 1);
        grid->addWidget(m_pSpacing[d], row + 1, 2);
        grid->addWidget(m_pSpacingUnit[d], row + 1, 3);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pOK);
    buttons->addWidget(m_pCancel);
    auto* side = new QVBoxLayout;
    side->addLayout(grid);
    side->addStretch(1);
    side->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pPreview);
    layout->addLayout(side);

    // The signal is clicked, not toggled: setChecked does not emit it, so UpdateData(false) can
    // fill the boxes and radios without running these handlers again.
    connect(m_pBorder, &QCheckBox::clicked, this, [this] { OnBorder(); });
    connect(m_pRubberBand, &QCheckBox::clicked, this, [this] { OnRubberBand(); });
    for (int k = 0; k < 3; ++k)
        connect(m_pBandKind[k], &QRadioButton::clicked, this, [this, k] { OnBandKind(k); });
    connect(m_pReverse, &QCheckBox::clicked, this, [this] { OnReverse(); });
    connect(m_pHorizontal, &QCheckBox::clicked, this, [this] { OnDirection(true); });
    connect(m_pVertical, &QCheckBox::clicked, this, [this] { OnDirection(false); });
    for (int d = 0; d < 2; ++d) {
        connect(m_pSegment[d], &QRadioButton::clicked, this, [this, d] { OnLineMode(d == 0, 0); });
        connect(m_pSpace[d], &QRadioButton::clicked, this, [this, d] { OnLineMode(d == 0, 1); });
    }
    // Qt sends editingFinished on Return and when the edit loses the focus, so a half-typed number
    // is not read at each key.
    for (auto& [id, edit] : m_edits) connect(edit, &QLineEdit::editingFinished, this, [this] { OnEditLeft(); });
    // accept and reject are virtual, so these connections reach the overrides below, which tell
    // the model first.
    connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* CWeedingDlg::Control(int id) const
{
    switch (id) {
    case IDOK: return m_pOK;
    case IDCANCEL: return m_pCancel;
    case CPreviewWeed::IDC_PREVIEW: return m_pPreview;
    case CPreviewWeed::IDC_BORDER: return m_pBorder;
    case CPreviewWeed::IDC_BORDER_UNIT: return m_pOffsetUnit;
    case CPreviewWeed::IDC_RUBBER_BAND: return m_pRubberBand;
    case CPreviewWeed::IDC_HORIZONTAL: return m_pHorizontal;
    case CPreviewWeed::IDC_HORIZONTAL_SEGMENT: return m_pSegment[0];
    case CPreviewWeed::IDC_HORIZONTAL_SPACE: return m_pSpace[0];
    case CPreviewWeed::IDC_VERTICAL: return m_pVertical;
    case CPreviewWeed::IDC_VERTICAL_SEGMENT: return m_pSegment[1];
    case CPreviewWeed::IDC_VERTICAL_SPACE: return m_pSpace[1];
    case CPreviewWeed::IDC_HORIZONTAL_UNIT: return m_pSpacingUnit[0];
    case CPreviewWeed::IDC_VERTICAL_UNIT: return m_pSpacingUnit[1];
    case CPreviewWeed::IDC_REVERSE: return m_pReverse;
    case CPreviewWeed::IDC_LARGE: return m_pBandKind[0];
    case CPreviewWeed::IDC_SMALL: return m_pBandKind[1];
    case CPreviewWeed::IDC_NATURAL: return m_pBandKind[2];
    default: break;
    }
    // The five edits have no case above and are found here; an unknown id gives null.
    auto it = m_edits.find(id);
    return it != m_edits.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------- exchange

std::string CWeedingDlg::GetControlText(int id) const
{
    // An id without an edit reads as empty text, the same as a blank edit.
    auto it = m_edits.find(id);
    return it != m_edits.end() ? it->second->text().toStdString() : std::string();
}

void CWeedingDlg::SetControlText(int id, const std::string& text)
{
    auto it = m_edits.find(id);
    if (it != m_edits.end()) it->second->setText(QString::fromStdString(text));
}

bool CWeedingDlg::IsControlReadOnly(int id) const
{
    auto it = m_edits.find(id);
    return it != m_edits.end() && it->second->isReadOnly();
}

void CWeedingDlg::FocusControl(int id)
{
    auto it = m_edits.find(id);
    if (it == m_edits.end()) return;
    it->second->setFocus();
    // With the text selected, the next key typed replaces the entry.
    it->second->selectAll();
}

// Runs in both directions, as pDX says. Each range check comes right after the transfer of its own
// field, because it tests the model member which that transfer has just written when reading. The
// lengths also take the inch flag, which is read once at the top so that all of them use the same
// unit.
void CWeedingDlg::DoDataExchange(CDataExchange* pDX)
{
    const BOOL inch = m_model.m_bInch;
    ExchangeCheck(pDX, m_pBorder, m_model.m_bBorder);
    ExchangeCheck(pDX, m_pRubberBand, m_model.m_bRubberBand);
    ExchangeCheck(pDX, m_pHorizontal, m_model.m_bHorizontal);
    ExchangeCheck(pDX, m_pVertical, m_model.m_bVertical);
    ExchangeRadio(pDX, m_pLineModes[0], m_model.m_nHorizontalBySpace);
    ExchangeRadio(pDX, m_pLineModes[1], m_model.m_nVerticalBySpace);
    DDX_Length(pDX, CPreviewWeed::IDC_BORDER_OFFSET, m_model.m_nBorderOffset, inch);
    DDV_MinMaxLength(pDX, m_model.m_nBorderOffset, 0, CPreviewWeed::kMaxBorderOffset, inch);
    DDX_Length(pDX, CPreviewWeed::IDC_HORIZONTAL_SPACING, m_model.m_nHorizontalSpace, inch);
    DDV_MinMaxLength(pDX, m_model.m_nHorizontalSpace, CPreviewWeed::kMinSpace, CPreviewWeed::kMaxSpace, inch);
    DDX_Length(pDX, CPreviewWeed::IDC_VERTICAL_SPACING, m_model.m_nVerticalSpace, inch);
    DDV_MinMaxLength(pDX, m_model.m_nVerticalSpace, CPreviewWeed::kMinSpace, CPreviewWeed::kMaxSpace, inch);
    DDX_Int(pDX, CPreviewWeed::IDC_HORIZONTAL_COUNT, m_model.m_nHorizontalCount);
    DDV_MinMaxInt(pDX, m_model.m_nHorizontalCount, CPreviewWeed::kMinCount, CPreviewWeed::kMaxCount);
    DDX_Int(pDX, CPreviewWeed::IDC_VERTICAL_COUNT, m_model.m_nVerticalCount);
    DDV_MinMaxInt(pDX, m_model.m_nVerticalCount, CPreviewWeed::kMinCount, CPreviewWeed::kMaxCount);
    // The unit labels are created as "mm", so only inch mode has to change them. This is repeated
    // at every exchange, and the first fill in Initialize already sets them before the window
    // shows.
    if (inch) {
        for (QLabel* unit : {m_pOffsetUnit, m_pSpacingUnit[0], m_pSpacingUnit[1]})
            unit->setText(QString::fromStdString(GetInchText()));
    }
    ExchangeCheck(pDX, m_pReverse, m_model.m_bReverse);
    ExchangeRadio(pDX, m_pBandKinds, m_model.m_nBandKind);
}

bool CWeedingDlg::UpdateData(bool save)
{
    // Raised for both directions and lowered whether or not the exchange succeeded, so that
    // OnEditLeft works again afterwards.
    m_bExchanging = true;
    const BOOL ok = RunDataExchange(*this, save ? TRUE : FALSE, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
    m_bExchanging = false;
    return ok != FALSE;
}

// ---------------------------------------------------------------- opening and closing

void CWeedingDlg::Initialize()
{
    // The window is not shown yet, so its children have no final positions until the layout is
    // activated. Without this the preview rectangle taken next would be measured too early, and
    // BuildPreview would work with it.
    if (QLayout* l = layout()) l->activate();
    m_model.m_rcPreview = m_pPreview->ClientRectIn(this);
    m_model.SetDefaults();
    // Line and band controls start disabled whatever the defaults are; the click handlers enable
    // them. The offset edit is not touched and so stays enabled.
    for (int d = 0; d < 2; ++d) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_pSegment[d], m_pSpace[d], m_pCount[d], m_pSpacing[d],
                                                          m_pSpacingUnit[d]})
            w->setEnabled(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_pReverse, m_pBandKind[0], m_pBandKind[1], m_pBandKind[2]})
        w->setEnabled(false);
    m_model.BuildPreview();
    // Filled last, so the controls show the model as SetDefaults and BuildPreview left it.
    UpdateData(false);
}

void CWeedingDlg::accept()
{
    // A refused value keeps the window open, and the model does not hear of the OK. Otherwise it
    // gets OnOK first and OnDestroy after, from done.
    if (!UpdateData(true)) return;
    m_model.OnOK();
    QDialog::accept();
}

// Escape and the window's close button also come here through QDialog, so the model gets OnCancel
// for them as well.
void CWeedingDlg::reject()
{
    m_model.OnCancel();
    QDialog::reject();
}

// Both ways of closing end here, so OnDestroy follows OnOK or OnCancel and comes before exec
// returns.
void CWeedingDlg::done(int result)
{
    m_model.OnDestroy();
    QDialog::done(result);
}

// ---------------------------------------------------------------- control rules

void CWeedingDlg::Refresh()
{
    // Override cursors are stacked, so this one has to be matched by the restore after the build.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model.BuildPreview();
    QApplication::restoreOverrideCursor();
    // update only queues a repaint; the painting happens later, from the preview already built.
    update();
    m_pPreview->update();
}

void CWeedingDlg::OnBorder()
{
    UpdateData(true);
    const bool on = m_model.m_bBorder != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pOffsetLabel, m_pOffset, m_pOffsetUnit, m_pRubberBand})
        w->setEnabled(on);
    if (on) {
        m_model.m_nMode |= CPreviewWeed::kModeBorder;
    } else {
        // The rubber band comes only with the border.
        m_model.m_nMode &= ~CPreviewWeed::kModeBorder;
        m_model.m_bReverse = FALSE;
        m_model.m_bRubberBand = FALSE;
        // Clearing the rubber band box from code does not run OnRubberBand, so its work is done
        // here: the kinds and Reverse are disabled and the mode bit is removed. UpdateData(false)
        // then unticks the boxes to match the model.
        for (QWidget* w : std::initializer_list<QWidget*>{m_pReverse, m_pBandKind[0], m_pBandKind[1], m_pBandKind[2]})
            w->setEnabled(false);
        m_model.m_nMode &= ~CPreviewWeed::kModeRubberBand;
        UpdateData(false);
    }
    Refresh();
}

void CWeedingDlg::OnRubberBand()
{
    UpdateData(true);
    const bool on = m_model.m_bRubberBand != 0;
    for (QRadioButton* r : m_pBandKind) r->setEnabled(on);
    // Reverse needs both the band and a kind other than large, the same rule that OnBandKind
    // applies.
    m_pReverse->setEnabled(on && m_model.m_nBandKind != CPreviewWeed::kBandLarge);
    if (on) {
        m_model.m_nMode |= CPreviewWeed::kModeRubberBand;
        // The flag is set when the band is switched on, its kind changes or Reverse is clicked,
        // each time before the preview is built.
        m_model.m_bRubberBandStale = TRUE;
    } else {
        m_model.m_nMode &= ~CPreviewWeed::kModeRubberBand;
    }
    Refresh();
}

void CWeedingDlg::OnBandKind(int kind)
{
    // The model still holds the kind from before the click, as only UpdateData stores the new one.
    // With 1 stored, a click on radio 1 ends here, while a click on radio 2 goes on and the
    // exchange stores 2.
    if (m_model.m_nBandKind == kind) return;
    UpdateData(true);
    if (kind == CPreviewWeed::kBandLarge) {
        // The large band goes round everything: there is nothing to reverse.
        m_model.m_bReverse = FALSE;
        m_pReverse->setEnabled(false);
        m_model.m_bRubberBandStale = TRUE;
        m_model.BuildPreview();
        // Needed to untick Reverse on screen, since it was cleared only in the model. Refresh does
        // not fill the controls, so this branch does its own build and repaint.
        UpdateData(false);
        update();
        m_pPreview->update();
        return;
    }
    m_pReverse->setEnabled(true);
    m_model.m_bRubberBandStale = TRUE;
    Refresh();
}

void CWeedingDlg::OnReverse()
{
    UpdateData(true);
    m_model.m_bRubberBandStale = TRUE;
    Refresh();
}

// Works from the model, so UpdateData(true) must come first. With the direction ticked and Space
// chosen, the spacing edit is enabled and the count disabled; with the direction unticked, all
// five controls are disabled.
void CWeedingDlg::EnableDirection(bool horizontal)
{
    const int d = horizontal ? 0 : 1;
    const bool on = (horizontal ? m_model.m_bHorizontal : m_model.m_bVertical) != 0;
    const bool bySpace = (horizontal ? m_model.m_nHorizontalBySpace : m_model.m_nVerticalBySpace) != 0;
    m_pSegment[d]->setEnabled(on);
    m_pSpace[d]->setEnabled(on);
    m_pSpacingUnit[d]->setEnabled(on);
    m_pCount[d]->setEnabled(on && !bySpace);
    m_pSpacing[d]->setEnabled(on && bySpace);
}

void CWeedingDlg::OnDirection(bool horizontal)
{
    UpdateData(true);
    EnableDirection(horizontal);
    // Both directions share one mode bit: unticking Horizontal while Vertical is still ticked
    // leaves it set.
    if (m_model.m_bHorizontal || m_model.m_bVertical)
        m_model.m_nMode |= CPreviewWeed::kModeLines;
    else
        m_model.m_nMode &= ~CPreviewWeed::kModeLines;
    Refresh();
}

void CWeedingDlg::OnLineMode(bool horizontal, int bySpace)
{
    const int d = horizontal ? 0 : 1;
    // As in OnBandKind, the stored mode is the old one until the exchange, so clicking the checked
    // radio again changes nothing.
    if ((horizontal ? m_model.m_nHorizontalBySpace : m_model.m_nVerticalBySpace) == bySpace) return;
    UpdateData(true);
    // The direction itself need not be tested: its radios can be clicked only while it is ticked.
    m_pCount[d]->setEnabled(bySpace == 0);
    m_pSpacing[d]->setEnabled(bySpace != 0);
    Refresh();
}

void CWeedingDlg::OnEditLeft()
{
    if (m_bExchanging) return;
    UpdateData(true);
    Refresh();
}

// ---------------------------------------------------------------- runner

CWeedingRunner::CWeedingRunner() : m_pPrevious(SetPreviewWeedRunner(this)) {}

// Puts back the runner that was set before this one, so nested runners must be destroyed in the
// reverse order of their creation.
CWeedingRunner::~CWeedingRunner() { SetPreviewWeedRunner(m_pPrevious); }

int CWeedingRunner::Run(CPreviewWeed& dialog)
{
    // The window keeps a reference to the model and lives only for this call. Every result other
    // than Accepted is returned as IDCANCEL.
    CWeedingDlg window(dialog, QApplication::activeWindow());
    window.Initialize();
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
