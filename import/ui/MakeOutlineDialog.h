// CMakeOutlineDialog: the Qt window of the Image Outline dialog (206) over its logic.
#pragma once

#include <memory>

#include <QDialog>

#include "import/MakeOutlineDlg.h"

class IProgress;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The preview in its group box, the extract button, the density and
// thin-line sliders, the welding choice and the items displayed, laid out
// in dialog units of the dialog's font. The logic object holds every value.
class CMakeOutlineDialog : public QDialog {
public:
    enum : int {
        IDC_PREVIEW = 1107,
        IDC_EXTRACT = 1148,
        IDC_WELD = 1193,
        IDC_DENSITY_LABEL = 1149,
        IDC_DENSITY = 1145,
        IDC_LIGHT = 1150,
        IDC_DARK = 1151,
        IDC_REMOVE_THIN = 1180,
        IDC_THIN_SIZE = 1181,
        IDC_SMALL = 1182,
        IDC_LARGE = 1183,
        IDC_ITEMS_LABEL = 1153,
        IDC_ITEMS = 1184,
    };

    explicit CMakeOutlineDialog(CMakeOutlineDlg& model, QWidget* parent = nullptr);
    ~CMakeOutlineDialog() override;

    // The opening values; false without a picture (the caller ends with Cancel).
    bool Initialize();
    // A control by its dialog id (1, 2 and the ids above).
    QWidget* Control(int id) const;
    // Reads (true) the check boxes and the list into the logic, or puts
    // (false) its values into them and enables OK when contours exist.
    void UpdateData(bool save);
    // OK reads the controls first.
    void accept() override;

    // Tracing reports to this progress instead of the "Processing" window
    // (tests); null goes back to the window.
    void SetProgress(IProgress* progress) { m_pProgress = progress; }

private:
    class Preview;

    void OnExtractContour();
    void OnRemoveThinLines();
    void OnItemsDisplayedChange(int index);
    void OnDensityMoved(int position);
    void OnThinLineMoved(int position);
    // The preview rectangle in the dialog.
    void RepaintPreview();

    CMakeOutlineDlg& m_model;
    IProgress* m_pProgress = nullptr;
    QGroupBox* m_pPreview;
    Preview* m_pSurface;
    QPushButton* m_pExtract;
    QCheckBox* m_pWeld;
    QLabel* m_pDensityLabel;
    QSlider* m_pDensity;
    QLabel* m_pLight;
    QLabel* m_pDark;
    QCheckBox* m_pRemoveThin;
    QSlider* m_pThinSize;
    QLabel* m_pSmall;
    QLabel* m_pLarge;
    QLabel* m_pItemsLabel;
    QComboBox* m_pItems;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};
