// The tile preview ("DivCut Page") as a Qt dialog over its logic.
#pragma once

#include "platform/qt/PropertyPageDlg.h"

class CPreviewDivcutDlg;
class CPreviewWidget;
class QLabel;
class QPushButton;

// The tiled media with the tile to cut next, the request to load the sheet,
// and "OK...", "Skip" and "Cancel". exec() gives QDialog::Accepted (IDOK)
// for OK, CPreviewDivcutDlg::kSkip for Skip and Rejected for Cancel. Every
// control carries its id as its object name.
class CPreviewDivcutDlgWidget : public CPropertyPageDlg {
public:
    CPreviewDivcutDlgWidget(CPreviewDivcutDlg& dialog, bool inch, QWidget* parent = nullptr);

    // Runs the logic's initialisation once the preview has its size.
    void Initialise();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CPreviewDivcutDlg& m_dialog;
    bool m_bInitialised = false;
    CPreviewWidget* m_pPreview;
    QLabel* m_pSheetText;
    QPushButton* m_pSkip;
};
