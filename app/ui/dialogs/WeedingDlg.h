// The Weeding dialog's window and the runner that shows it.
#pragma once

#include <map>
#include <string>

#include <QDialog>

#include "app/shell/LengthField.h"
#include "drawing/PreviewWeed.h"

class CPreviewFrame;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Dialog 324 over the weeding computation: its controls, their data
// exchange and the rules that enable them.
class CWeedingDlg : public QDialog, public IDialogControls {
public:
    explicit CWeedingDlg(CPreviewWeed& model, QWidget* parent = nullptr);

    // The opening values and states and the first preview.
    void Initialize();
    // A control by its dialog id (1, 2, 1283 to 1303); the "Offset" label has none.
    QWidget* Control(int id) const;
    // Reads (true) or fills (false) the controls; false after a refusal.
    bool UpdateData(bool save);

    void accept() override;
    void reject() override;
    void done(int result) override;

    // The edits of the exchange.
    std::string GetControlText(int id) const override;
    void SetControlText(int id, const std::string& text) override;
    bool IsControlReadOnly(int id) const override;
    void FocusControl(int id) override;

private:
    void DoDataExchange(CDataExchange* pDX);
    // Rebuilds the preview and repaints.
    void Refresh();
    void OnBorder();
    void OnRubberBand();
    void OnBandKind(int kind);
    void OnReverse();
    void OnDirection(bool horizontal);
    void OnLineMode(bool horizontal, int bySpace);
    void OnEditLeft();
    void EnableDirection(bool horizontal);

    CPreviewWeed& m_model;
    CPreviewFrame* m_pPreview;
    QCheckBox* m_pBorder;
    QLabel* m_pOffsetLabel;
    QLineEdit* m_pOffset;
    QLabel* m_pOffsetUnit;
    QCheckBox* m_pRubberBand;
    QButtonGroup* m_pBandKinds;
    QRadioButton* m_pBandKind[3];
    QCheckBox* m_pReverse;
    QCheckBox* m_pHorizontal;
    QCheckBox* m_pVertical;
    QButtonGroup* m_pLineModes[2];
    QRadioButton* m_pSegment[2];
    QRadioButton* m_pSpace[2];
    QLineEdit* m_pCount[2];
    QLineEdit* m_pSpacing[2];
    QLabel* m_pSpacingUnit[2];
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
    std::map<int, QLineEdit*> m_edits;
    // A refusal's message takes the focus away from the edit; that must not
    // read the controls again.
    bool m_bExchanging = false;
};

// Shows the dialog for the Weeding command while it lives.
class CWeedingRunner : public CPreviewWeedRunner {
public:
    CWeedingRunner();
    ~CWeedingRunner() override;
    CWeedingRunner(const CWeedingRunner&) = delete;
    CWeedingRunner& operator=(const CWeedingRunner&) = delete;

    int Run(CPreviewWeed& dialog) override;

private:
    CPreviewWeedRunner* m_pPrevious;
};
