// The Subtract Shape dialog's window and the runner that shows it.
#pragma once

#include <QDialog>

#include "drawing/PreviewGeoOpe.h"

class CPreviewFrame;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

// Dialog 311 over the subtract computation: the preview, the direction and
// the line kind of the result.
class CSubtractShapeDlg : public QDialog {
public:
    explicit CSubtractShapeDlg(CPreviewGeoOpe& model, QWidget* parent = nullptr);

    // The opening computation; false (after its message) when the dialog
    // must end as cancelled without being shown.
    bool Initialize();
    // A control by its dialog id (1, 2, 1200 to 1202, 1250, 1251).
    QWidget* Control(int id) const;

    void accept() override;
    void done(int result) override;

private:
    // The radios into the computation's direction and line kind.
    void ReadControls();
    // The computation's state onto the radios, and onto OK when asked.
    void ShowState(bool withOK);
    void OnDirection();
    void OnLineKind();

    CPreviewGeoOpe& m_model;
    CPreviewFrame* m_pPreview;
    QButtonGroup* m_pDirections;
    QButtonGroup* m_pLineKinds;
    QRadioButton* m_pDirection[2];
    QRadioButton* m_pLineKind[2];
    QLabel* m_pLineKindFrame;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the dialog for the Subtract command while it lives.
class CSubtractShapeRunner : public CPreviewGeoOpeRunner {
public:
    CSubtractShapeRunner();
    ~CSubtractShapeRunner() override;
    CSubtractShapeRunner(const CSubtractShapeRunner&) = delete;
    CSubtractShapeRunner& operator=(const CSubtractShapeRunner&) = delete;

    int Run(CPreviewGeoOpe& dialog) override;

private:
    CPreviewGeoOpeRunner* m_pPrevious;
};
