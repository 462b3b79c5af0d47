// The Connect dialog's window and its runner.
#pragma once

#include <QDialog>

#include "app/shapes/CurveCombineDialog.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;

// Dialog 310 "Connect": a straight or a curved link; OK joins the curves.
class CConnectDialog : public QDialog {
public:
    explicit CConnectDialog(CCurveCombineDialog& model, QWidget* parent = nullptr);

    // A control by its dialog id (1, 2, 1190, 1191).
    QWidget* Control(int id) const;
    void accept() override;

private:
    CCurveCombineDialog& m_model;
    QButtonGroup* m_pModes;
    QRadioButton* m_pMode[2];
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the dialog while it lives.
class CConnectDialogRunner : public CCurveCombineDialogRunner {
public:
    CConnectDialogRunner();
    ~CConnectDialogRunner() override;
    CConnectDialogRunner(const CConnectDialogRunner&) = delete;
    CConnectDialogRunner& operator=(const CConnectDialogRunner&) = delete;

    int Run(CCurveCombineDialog& dialog) override;

private:
    CCurveCombineDialogRunner* m_pPrevious;
};
