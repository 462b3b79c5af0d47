// Dialog 216 "Font Replacement" as a Qt form (CQtReplaceFontDlg) and the runner that shows it for the document.
#pragma once

#include <string>

#include <QDialog>

#include "app/document/ReplaceFontDlg.h"

class CPolyFontComboCtrl;
class QLabel;
class QPushButton;
class QRadioButton;

// The form of dialog 216 over the data of a CReplaceFontDlg: the message,
// the processing method with the font list, "OK", "Apply All" and
// "Stop Import". Accepted means OK; rejected means "Stop Import".
class CQtReplaceFontDlg : public QDialog {
public:
    CQtReplaceFontDlg(CReplaceFontDlg& question, QWidget* parent = nullptr);

    CPolyFontComboCtrl* FontList() const { return m_fontList; }
    QRadioButton* ReplaceButton() const { return m_replace; }
    QRadioButton* ShapesButton() const { return m_shapes; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* ApplyAllButton() const { return m_applyAll; }
    QPushButton* StopButton() const { return m_stop; }
    QLabel* MessageLabel() const { return m_message; }

private:
    // The controls from the data, and back.
    void FillControls();
    void ReadControls();
    // The face selected in the list; false without a selection.
    bool SelectedFace(std::string& face) const;
    void OnOk();
    void OnApplyAll();

    CReplaceFontDlg& m_data;
    QLabel* m_message = nullptr;
    QRadioButton* m_replace = nullptr;
    QRadioButton* m_shapes = nullptr;
    CPolyFontComboCtrl* m_fontList = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_applyAll = nullptr;
    QPushButton* m_stop = nullptr;
};

// Shows the form modally over the program's active window.
class CQtReplaceFontRunner : public IReplaceFontDlgRunner {
public:
    int Run(CReplaceFontDlg& dlg) override;
};
