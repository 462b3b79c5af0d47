// The horizontal and vertical spacing dialogs' window and their runner.
#pragma once

#include "app/shapes/AlignSpaceDlg.h"
#include "app/ui/dialogs/FieldDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Dialog 288 or 289 over a spacing: the picture, the length and its unit.
class CAlignSpaceDialog : public CFieldDialog {
public:
    explicit CAlignSpaceDialog(CAlignSpaceDlg& model, QWidget* parent = nullptr);

    // A control by its dialog id (1, 2, 1000, 1061, 1118).
    QWidget* Control(int id) const;
    void accept() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CAlignSpaceDlg& m_model;
    QLabel* m_pPicture;
    QLineEdit* m_pSpacing;
    QLabel* m_pUnit;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the spacing dialogs while it lives.
class CAlignSpaceRunner : public CAlignSpaceDlgRunner {
public:
    CAlignSpaceRunner();
    ~CAlignSpaceRunner() override;
    CAlignSpaceRunner(const CAlignSpaceRunner&) = delete;
    CAlignSpaceRunner& operator=(const CAlignSpaceRunner&) = delete;

    int Run(CAlignSpaceDlg& dialog) override;

private:
    CAlignSpaceDlgRunner* m_pPrevious;
};
