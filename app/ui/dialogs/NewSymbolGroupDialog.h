// The "New Group" dialog's window and its runner.
#pragma once

#include <QDialog>

#include "app/edit/NewSymbolGroupDlg.h"

class QLineEdit;
class QPushButton;

// Dialog 208 over a group name: the name's edit, OK and Cancel.
class CNewSymbolGroupDialog : public QDialog {
public:
    explicit CNewSymbolGroupDialog(CNewSymbolGroupDlg& model, QWidget* parent = nullptr);

    // A control by its dialog id (1, 2, 1152).
    QWidget* Control(int id) const;
    void accept() override;

private:
    CNewSymbolGroupDlg& m_model;
    QLineEdit* m_pName;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the dialog while it lives.
class CNewSymbolGroupRunner : public CNewSymbolGroupDlgRunner {
public:
    CNewSymbolGroupRunner();
    ~CNewSymbolGroupRunner() override;
    CNewSymbolGroupRunner(const CNewSymbolGroupRunner&) = delete;
    CNewSymbolGroupRunner& operator=(const CNewSymbolGroupRunner&) = delete;

    int Run(CNewSymbolGroupDlg& dialog) override;

private:
    CNewSymbolGroupDlgRunner* m_pPrevious;
};
