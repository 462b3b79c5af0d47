// Dialogs 217 "Save As JPEG File" and 218 "Save Image in File" as Qt forms, and the runner that shows them.
#pragma once

#include <QDialog>

#include "import/SaveImageDlg.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The quality form: a digits-only edit with arrows from 1 to 100. OK keeps
// the dialog open with the range message while the value is outside.
class CQtSaveJpegDlg : public QDialog {
public:
    CQtSaveJpegDlg(CSaveJpegDlg& question, QWidget* parent = nullptr);

    QSpinBox* QualityBox() const { return m_quality; }
    QPushButton* OkButton() const { return m_ok; }
    // Checks and takes the edit's text; shows the message when refused.
    bool TryAccept();

private:
    CSaveJpegDlg& m_data;
    QSpinBox* m_quality = nullptr;
    QPushButton* m_ok = nullptr;
};

// The save-picture form: "&Save" checked on opening; OK accepts only while
// it is checked, else it rejects like Cancel.
class CQtSavePictureDlg : public QDialog {
public:
    CQtSavePictureDlg(CSavePictureDlg& question, QWidget* parent = nullptr);

    QRadioButton* SaveButton() const { return m_save; }
    QRadioButton* DontSaveButton() const { return m_dontSave; }
    QPushButton* OkButton() const { return m_ok; }

private:
    CSavePictureDlg& m_data;
    QRadioButton* m_save = nullptr;
    QRadioButton* m_dontSave = nullptr;
    QPushButton* m_ok = nullptr;
};

// Shows the forms modally over `parent`, or the active window when null.
class CQtSaveImageDlgRunner : public ISaveImageDlgRunner {
public:
    explicit CQtSaveImageDlgRunner(QWidget* parent) : m_parent(parent) {}
    int RunJpeg(CSaveJpegDlg& dlg) override;
    int RunPicture(CSavePictureDlg& dlg) override;

private:
    QWidget* Owner() const;

    QWidget* m_parent;
};
