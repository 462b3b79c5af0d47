// The output dialog ("Cut") as a Qt dialog over the output dialog's logic.
#pragma once

#include "platform/qt/PropertyPageDlg.h"

class COutputDialog;
class CColorListView;
class CPreviewWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Shows the logic's controls and forwards the user's actions to it. Every
// control carries its id as its object name ("1213", "1214", ...).
class COutputDialogWidget : public CPropertyPageDlg {
public:
    COutputDialogWidget(COutputDialog& dialog, bool inch, QWidget* parent = nullptr);

    // Runs the logic's initialisation once the preview has its size.
    void Initialise();
    // Takes the logic's control states into the widgets.
    void Refresh();

    CPreviewWidget* GetPreviewWidget() const { return m_pPreview; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void changeEvent(QEvent* event) override;

private:
    template <class Fn>
    void Act(Fn fn);
    // Gives the picture buttons their pictures in the current palette's colours.
    void LoadBitmaps();

    COutputDialog& m_dialog;
    bool m_bInitialised = false;
    QLabel *m_pName, *m_pStatus, *m_pPort;
    QCheckBox *m_pSelectColor, *m_pColorOrder, *m_pMoveToOrigin;
    CColorListView *m_pAvailable, *m_pSelected;
    QPushButton *m_pAdd, *m_pRemove, *m_pAddAll, *m_pRemoveAll, *m_pUp, *m_pDown, *m_pFit, *m_pZoom, *m_pChange, *m_pOk;
    QComboBox *m_pOutput, *m_pOverlap, *m_pQuality;
    QLabel *m_pForce, *m_pSpeed, *m_pOffset, *m_pPerfLength, *m_pHalfLength, *m_pHalfForce, *m_pPerfForce;
    QList<QLabel*> m_cutLabels, m_perfLabels, m_perfForceLabels, m_units, m_remoteLabels;
    CPreviewWidget* m_pPreview;
};
