// The Offset dialog's window and its runner.
#pragma once

#include "app/ui/dialogs/FieldDialog.h"
#include "drawing/OffsetDlg.h"

class CAppSettings;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Dialog 209 over an offset: the distance, inside or outside, and the
// picture of the chosen side.
class COffsetDialog : public CFieldDialog {
public:
    COffsetDialog(COffsetDlg& model, bool inch, QWidget* parent = nullptr);

    // A control by its dialog id (1, 2, 1000, 1097, 1098, 1099, 1142).
    QWidget* Control(int id) const;
    void accept() override;

protected:
    // The side from the radios, the distance as a length.
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowSide();

    COffsetDlg& m_model;
    QLabel* m_pPicture;
    QLineEdit* m_pDistance;
    QLabel* m_pUnit;
    QButtonGroup* m_pSides;
    QRadioButton* m_pInside;
    QRadioButton* m_pOutside;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};

// Shows the dialog while it lives, in the display unit the preferences
// give at the time it opens.
class COffsetRunner : public COffsetDlgRunner {
public:
    explicit COffsetRunner(const CAppSettings& settings);
    ~COffsetRunner() override;
    COffsetRunner(const COffsetRunner&) = delete;
    COffsetRunner& operator=(const COffsetRunner&) = delete;

    int Run(COffsetDlg& dialog) override;

private:
    const CAppSettings& m_settings;
    COffsetDlgRunner* m_pPrevious;
};
