/*
 * Lets the data exchange read, fill, query and focus line edits by numeric control id, with each
 * access going through FindEdit.
 */
#include "app/ui/dialogs/FieldDialog.h"

#include <QLineEdit>

CFieldDialog::CFieldDialog(bool inch, QWidget* parent) : CPropertyPageDlg(inch, parent) {}

bool CFieldDialog::UpdateData(bool save)
{
    return RunDataExchange(*this, save ? TRUE : FALSE, [this](CDataExchange* pDX) { DoDataExchange(pDX); }) != FALSE;
}

// The lookup uses the decimal id as object name and gives null when no edit has it; the callers
// then return empty text or false, or do nothing.
QLineEdit* CFieldDialog::FindEdit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

std::string CFieldDialog::GetControlText(int id) const
{
    const QLineEdit* edit = FindEdit(id);
    return edit != nullptr ? edit->text().toStdString() : std::string();
}

void CFieldDialog::SetControlText(int id, const std::string& text)
{
    if (QLineEdit* edit = FindEdit(id)) edit->setText(QString::fromStdString(text));
}

bool CFieldDialog::IsControlReadOnly(int id) const
{
    const QLineEdit* edit = FindEdit(id);
    return edit != nullptr && edit->isReadOnly();
}

void CFieldDialog::FocusControl(int id)
{
    if (QLineEdit* edit = FindEdit(id)) {
        edit->setFocus();
        edit->selectAll();
    }
}
