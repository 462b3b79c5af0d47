/*
 * Asks for the name of a symbol group in a one-field dialog and lets the model judge the answer.
 * The window takes its caption and starting name from the model, and OK writes the typed name back
 * before the model checks it. The runner opens the window on request and is registered for its own
 * lifetime, after which the previous runner returns.
 */
#include "app/ui/dialogs/NewSymbolGroupDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/ui/dialogs/DialogButtons.h"
#include "platform/Prompter.h"

CNewSymbolGroupDialog::CNewSymbolGroupDialog(CNewSymbolGroupDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setWindowTitle(QString::fromStdString(model.GetCaption()));
    auto* content = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("Group &Name"), content);
    m_pName = new QLineEdit(QString::fromStdString(model.m_strName), content);
    m_pName->setObjectName(QString::number(CNewSymbolGroupDlg::IDC_NAME));
    m_pName->setMinimumWidth(200);
    label->setBuddy(m_pName);
    auto* row = new QHBoxLayout(content);
    row->addWidget(label);
    row->addWidget(m_pName);

    // Creates the two buttons and stores them in the members, which Control() relies on.
    LayOutWithButtons(this, content, m_pOK, m_pCancel);
    m_pName->setFocus();
    m_pName->selectAll();
}

QWidget* CNewSymbolGroupDialog::Control(int id) const
{
    switch (id) {
    case IDOK:
        return m_pOK;
    case IDCANCEL:
        return m_pCancel;
    case CNewSymbolGroupDlg::IDC_NAME:
        return m_pName;
    default:
        return nullptr;
    }
}

void CNewSymbolGroupDialog::accept()
{
    // The name goes into the model first because OnOK() takes no argument. A refused name
    // therefore stays there too, even if the user then cancels.
    m_model.m_strName = m_pName->text().toStdString();
    if (m_model.OnOK()) {
        QDialog::accept();
        return;
    }
    // After a refusal the text is selected, so typing replaces it.
    m_pName->setFocus();
    m_pName->selectAll();
}

CNewSymbolGroupRunner::CNewSymbolGroupRunner() : m_pPrevious(SetNewSymbolGroupDlgRunner(this)) {}

CNewSymbolGroupRunner::~CNewSymbolGroupRunner() { SetNewSymbolGroupDlgRunner(m_pPrevious); }

int CNewSymbolGroupRunner::Run(CNewSymbolGroupDlg& dialog)
{
    CNewSymbolGroupDialog window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
