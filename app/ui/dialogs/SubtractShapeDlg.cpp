/*
 * Lets the user choose which of two shapes is subtracted from the other and what kind of line
 * results, with a live preview. The CPreviewGeoOpe model does the computing and painting; the
 * window copies radio choices into it and shows back what it allows. Initialize has to succeed
 * before the window is shown, as the runner sees to. Each way of closing goes through done, which
 * tells the model to clean up.
 */
#include "SubtractShapeDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "PreviewFrame.h"
#include "platform/Prompter.h"

CSubtractShapeDlg::CSubtractShapeDlg(CPreviewGeoOpe& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Subtract Shape"));
    m_pPreview = new CPreviewFrame(270, 270, this);
    // The rectangle is renewed on every paint, so the model draws to the preview's current place
    // and size after a layout change. It is measured relative to the dialog, not to the frame.
    m_pPreview->m_paint = [this](DeviceContext* dc) {
        m_model.m_rcPreview = m_pPreview->ClientRectIn(this);
        m_model.PaintPreview(dc);
    };

    m_pDirections = new QButtonGroup(this);
    m_pDirection[0] = new QRadioButton(QStringLiteral("Subtract background shape from foreground shape"), this);
    m_pDirection[1] = new QRadioButton(QStringLiteral("Subtract foreground shape from background shape"), this);
    // The button ids 0 and 1 double as array indexes and as the model's m_nDirection values; the
    // line kinds below follow the same scheme with m_nLineKind. The numbers must stay in step.
    m_pDirections->addButton(m_pDirection[0], 0);
    m_pDirections->addButton(m_pDirection[1], 1);

    // The frame round the line kinds is drawn disabled, as it always was;
    // its radios are enabled by the rules of the line kind.
    auto* kinds = new QFrame(this);
    kinds->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pLineKindFrame = new QLabel(QStringLiteral("Change Cut Lines"), kinds);
    m_pLineKindFrame->setEnabled(false);
    m_pLineKinds = new QButtonGroup(this);
    m_pLineKind[0] = new QRadioButton(QStringLiteral("Cut Line "), kinds);
    m_pLineKind[1] = new QRadioButton(QStringLiteral("Perforated Cut Line"), kinds);
    m_pLineKinds->addButton(m_pLineKind[0], 0);
    m_pLineKinds->addButton(m_pLineKind[1], 1);
    auto* kindsLayout = new QVBoxLayout(kinds);
    kindsLayout->addWidget(m_pLineKindFrame);
    kindsLayout->addWidget(m_pLineKind[0]);
    kindsLayout->addWidget(m_pLineKind[1]);

    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pOK->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(m_pDirection[0]);
    side->addWidget(m_pDirection[1]);
    side->addSpacing(12);
    side->addWidget(kinds);
    side->addStretch(1);
    side->addWidget(m_pOK);
    side->addWidget(m_pCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pPreview);
    layout->addLayout(side);

    for (QRadioButton* radio : m_pDirection)
        connect(radio, &QRadioButton::clicked, this, [this] { OnDirection(); });
    for (QRadioButton* radio : m_pLineKind)
        connect(radio, &QRadioButton::clicked, this, [this] { OnLineKind(); });
    connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Finds a control by the model's id for it; an unknown id gives null, so callers have to check.
QWidget* CSubtractShapeDlg::Control(int id) const
{
    switch (id) {
    case IDOK: return m_pOK;
    case IDCANCEL: return m_pCancel;
    case CPreviewGeoOpe::IDC_PREVIEW: return m_pPreview;
    case CPreviewGeoOpe::IDC_BACK_FROM_FRONT: return m_pDirection[0];
    case CPreviewGeoOpe::IDC_FRONT_FROM_BACK: return m_pDirection[1];
    case CPreviewGeoOpe::IDC_CUT_LINE: return m_pLineKind[0];
    case CPreviewGeoOpe::IDC_PERFORATED: return m_pLineKind[1];
    default: return nullptr;
    }
}

bool CSubtractShapeDlg::Initialize()
{
    // Both directions stay disabled until the model has started and ShowState can enable those it
    // permits.
    m_pDirection[0]->setEnabled(false);
    m_pDirection[1]->setEnabled(false);
    // On failure the window must not be shown; Run then answers IDCANCEL.
    if (!m_model.OnInitDialog()) return false;
    // Before the first show the widgets have no final geometry. Activating the layout places them,
    // so that the preview rectangle taken next is the real one.
    if (QLayout* l = layout()) l->activate();
    m_model.m_rcPreview = m_pPreview->ClientRectIn(this);
    ShowState(true);
    return true;
}

void CSubtractShapeDlg::ReadControls()
{
    const int direction = GetCheckedRadio(m_pDirections);
    // With no direction checked the model keeps its earlier value, unlike the line kind below,
    // which is overwritten even then.
    if (direction >= 0) m_model.m_nDirection = direction;
    // No radio checked reads as a choice still to be made.
    m_model.m_nLineKind = GetCheckedRadio(m_pLineKinds);
}

void CSubtractShapeDlg::ShowState(bool withOK)
{
    // Index i stands for the same choice in the model's arrays and in the radio arrays.
    for (int i = 0; i < 2; ++i) {
        m_pDirection[i]->setEnabled(m_model.m_bDirectionEnabled[i] != FALSE);
        m_pLineKind[i]->setEnabled(m_model.m_bLineKindEnabled[i] != FALSE);
    }
    SetCheckedRadio(m_pDirections, m_model.m_nDirection);
    SetCheckedRadio(m_pLineKinds, m_model.m_nLineKind);
    if (withOK) m_pOK->setEnabled(m_model.IsOKEnabled());
}

void CSubtractShapeDlg::OnDirection()
{
    // The model needs the new direction before it recomputes. What it permits may differ
    // afterwards, so the controls are refreshed only after that call.
    ReadControls();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model.OnDirectionChanged();
    // Override cursors are stacked, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // Only a line kind decides OK: a selection without a kind to choose
    // reads as undecided here, yet stays acceptable.
    ShowState(false);
    update();
    // This only schedules a repaint; the new result appears once the paint callback runs.
    m_pPreview->update();
}

void CSubtractShapeDlg::OnLineKind()
{
    ReadControls();
    // A line kind affects only whether OK is available, so nothing is recomputed or repainted
    // here.
    m_pOK->setEnabled(m_model.IsOKEnabled());
}

void CSubtractShapeDlg::accept()
{
    // Enter reaches here even while OK is disabled.
    if (!m_pOK->isEnabled()) return;
    ReadControls();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is applied before QDialog::accept, because that call leads to done and so to the
    // model's OnDestroy.
    m_model.OnOK();
    QApplication::restoreOverrideCursor();
    QDialog::accept();
}

// Both accept and reject of QDialog end here, which makes it the one place to release the model,
// whether the result was taken or cancelled.
void CSubtractShapeDlg::done(int result)
{
    m_model.OnDestroy();
    QDialog::done(result);
}

// ---------------------------------------------------------------- runner

CSubtractShapeRunner::CSubtractShapeRunner() : m_pPrevious(SetPreviewGeoOpeRunner(this)) {}

// Puts back the runner that was active before this one. Nested runners therefore have to be
// destroyed in reverse order of creation, or a runner that is already gone could be reinstated.
CSubtractShapeRunner::~CSubtractShapeRunner() { SetPreviewGeoOpeRunner(m_pPrevious); }

int CSubtractShapeRunner::Run(CPreviewGeoOpe& dialog)
{
    CSubtractShapeDlg window(dialog, QApplication::activeWindow());
    if (!window.Initialize()) return IDCANCEL;
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
