/*
 * Gives the pane dialogs their shared data exchange, unit switch, access to line edits by id, and
 * Enter and Escape handling. UpdateData wraps the virtual DoDataExchange, through which a derived
 * dialog moves its held values to or from its controls. Controls are found by object name, which
 * must be the id in decimal.
 */
#include "app/ui/properties/PropertyPaneDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/qt/PropertyPageDlg.h"

CPropertyPaneDialog::CPropertyPaneDialog(bool inch, QWidget* parent) : QWidget(parent), m_bInch(inch ? TRUE : FALSE)
{
}

CPropertyPaneDialog::~CPropertyPaneDialog() = default;

// Relabels existing labels only, so a derived constructor calls it after building its controls.
void CPropertyPaneDialog::InitDialog()
{
    if (m_bInch) SetUnitLabels(this, true);
}

void CPropertyPaneDialog::SetUnit(BOOL inch)
{
    m_bInch = inch ? TRUE : FALSE;
    SetUnitLabels(this, m_bInch != FALSE);
    // The lengths shown change their unit with the labels.
    UpdateData(FALSE);
}

void CPropertyPaneDialog::OnCancel() { UpdateData(FALSE); }

BOOL CPropertyPaneDialog::UpdateData(BOOL saveAndValidate)
{
    return RunDataExchange(*this, saveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

QLineEdit* CPropertyPaneDialog::FindEdit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

std::string CPropertyPaneDialog::GetControlText(int id) const
{
    const QLineEdit* edit = FindEdit(id);
    return edit != nullptr ? edit->text().toStdString() : std::string();
}

void CPropertyPaneDialog::SetControlText(int id, const std::string& text)
{
    if (QLineEdit* edit = FindEdit(id)) edit->setText(QString::fromStdString(text));
}

bool CPropertyPaneDialog::IsControlReadOnly(int id) const
{
    const QLineEdit* edit = FindEdit(id);
    return edit != nullptr && edit->isReadOnly();
}

void CPropertyPaneDialog::FocusControl(int id)
{
    if (QLineEdit* edit = FindEdit(id)) {
        edit->setFocus();
        edit->selectAll();
    }
}

int CPropertyPaneDialog::GetFocusedEditId() const
{
    // The dialog's own focus child: the window need not be the active one.
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (edit == nullptr) return 0;
    bool ok = false;
    const int id = edit->objectName().toInt(&ok);
    return ok ? id : 0;
}

// A QLineEdit emits editingFinished on Enter and then passes the key on to its parent. An edit
// handler that OnOK calls too can therefore run twice for one key press, and its second run must
// find nothing left to change.
void CPropertyPaneDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        event->accept();
        return;
    case Qt::Key_Escape:
        OnCancel();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
