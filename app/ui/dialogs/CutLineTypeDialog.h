// The cut-line-kind dialog's window and its runner.
#pragma once

#include <QDialog>

#include "app/shapes/CutLineTypeDlg.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;

// Dialog 314 "Change Cut Lines": Cut Line or Perforated Cut Line; OK waits
// for a choice.
class CCutLineTypeDialog : public QDialog {
public:
    explicit CCutLineTypeDialog(CCutLineTypeDlg& model, QWidget* parent = nullptr);

    // A control by its dialog id (1, 2, 1250, 1251).
    QWidget* Control(int id) const;
    void accept() override;

private:
    void ReadKind();

    CCutLineTypeDlg& m_model;
    QButtonGroup* m_pKinds;
    QRadioButton* m_pKind[2];
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the dialog while it lives.
class CCutLineTypeRunner : public CCutLineTypeDlgRunner {
public:
    CCutLineTypeRunner();
    ~CCutLineTypeRunner() override;
    CCutLineTypeRunner(const CCutLineTypeRunner&) = delete;
    CCutLineTypeRunner& operator=(const CCutLineTypeRunner&) = delete;

    int Run(CCutLineTypeDlg& dialog) override;

private:
    CCutLineTypeDlgRunner* m_pPrevious;
};
