// The "Multiple Copy" dialog's window and its runner.
#pragma once

#include "app/edit/MultiCopyDlg.h"
#include "app/ui/dialogs/FieldDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Dialog 207 over the copy counts and gaps, with the picture of the grid.
class CMultiCopyDialog : public CFieldDialog {
public:
    explicit CMultiCopyDialog(CMultiCopyDlg& model, QWidget* parent = nullptr);

    // A control by its dialog id (1, 2, 1001, 1002, 1067 to 1070, 1166).
    QWidget* Control(int id) const;
    void accept() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override { m_model.DoDataExchange(pDX); }

private:
    CMultiCopyDlg& m_model;
    QLabel* m_pPicture;
    QLineEdit* m_pEdit[4];  // 1067 to 1070
    QLabel* m_pUnit[2];     // 1001, 1002
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the dialog while it lives.
class CMultiCopyRunner : public CMultiCopyDlgRunner {
public:
    CMultiCopyRunner();
    ~CMultiCopyRunner() override;
    CMultiCopyRunner(const CMultiCopyRunner&) = delete;
    CMultiCopyRunner& operator=(const CMultiCopyRunner&) = delete;

    int Run(CMultiCopyDlg& dialog) override;

private:
    CMultiCopyDlgRunner* m_pPrevious;
};
