/*
 * Shows the tile to be cut next and asks for its sheet, leaving the decisions to
 * CPreviewDivcutDlg. The constructor lays out the preview, text and buttons; the first show passes
 * the preview's size to the logic, and only then are the sheet text and the Skip state read from
 * it. The three buttons end the dialog with three different results.
 */
#include "output/ui/PreviewDivcutDlgWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/PreviewDivcutDlg.h"
#include "output/ui/PreviewWidget.h"

namespace {

template <class W>
W* Named(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

}  // namespace

CPreviewDivcutDlgWidget::CPreviewDivcutDlgWidget(CPreviewDivcutDlg& dialog, bool inch, QWidget* parent)
    : CPropertyPageDlg(inch, parent), m_dialog(dialog)
{
    setWindowTitle(tr("DivCut Page"));
    auto* root = new QVBoxLayout(this);
    m_pPreview = Named(new CPreviewWidget(dialog.GetPreview()), CPreviewDivcutDlg::IDC_PREVIEW);
    m_pPreview->setMinimumSize(420, 320);
    root->addWidget(m_pPreview, 1);

    auto* bottom = new QHBoxLayout;
    m_pSheetText = Named(new QLabel(tr("Set Sheet")), CPreviewDivcutDlg::IDC_SHEET_TEXT);
    bottom->addWidget(m_pSheetText, 1);
    auto* ok = Named(new QPushButton(tr("OK...")), 1);
    m_pSkip = Named(new QPushButton(tr("Skip")), CPreviewDivcutDlg::IDC_SKIP);
    auto* cancel = Named(new QPushButton(tr("Cancel")), 2);
    ok->setDefault(true);
    bottom->addWidget(ok);
    bottom->addWidget(m_pSkip);
    bottom->addWidget(cancel);
    root->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OnSkip gives the result code that done closes with, so the caller of exec can tell Skip from
    // OK and Cancel.
    connect(m_pSkip, &QPushButton::clicked, this, [this] { done(CPreviewDivcutDlg::OnSkip()); });
    resize(560, 460);
}

// The flag makes later shows leave the preview as it is, and it is set first so a nested call
// returns at once.
void CPreviewDivcutDlgWidget::Initialise()
{
    if (m_bInitialised) return;
    m_bInitialised = true;
    InitialiseDialogPreview(m_dialog, *m_pPreview, [this] { m_dialog.OnInitDialog(); });
    m_pSheetText->setText(QString::fromStdString(m_dialog.GetSheetText()));
    m_pSkip->setEnabled(m_dialog.IsSkipEnabled());
    m_pPreview->ScrollBarsChanged();
    m_pPreview->viewport()->update();
}

void CPreviewDivcutDlgWidget::showEvent(QShowEvent* event)
{
    CPropertyPageDlg::showEvent(event);
    Initialise();
}
