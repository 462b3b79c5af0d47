// The picture-export questions: JPEG quality (dialog 217) and whether a pasted picture gets a file (dialog 218).
#pragma once

#include <string>

#include "platform/Prompter.h"
#include "platform/Types.h"

class CSaveJpegDlg;
class CSavePictureDlg;

// Shows the questions: the Qt dialogs in the program, scripts in tests.
class ISaveImageDlgRunner {
public:
    virtual ~ISaveImageDlgRunner() = default;
    // IDOK (the quality is then in range) or IDCANCEL.
    virtual int RunJpeg(CSaveJpegDlg& dlg) = 0;
    // IDOK to save the picture in a file, IDCANCEL to insert it without one.
    virtual int RunPicture(CSavePictureDlg& dlg) = 0;
};

// Installs a runner (null: none); returns the previous one.
ISaveImageDlgRunner* SetSaveImageDlgRunner(ISaveImageDlgRunner* runner);

// Dialog 217 "Save As JPEG File": the caller sets the quality, shows the
// dialog and reads the quality after OK.
class CSaveJpegDlg {
public:
    static constexpr int kMinQuality = 1;
    static constexpr int kMaxQuality = 100;

    // Reads the edit's text into the quality: an integer of the range, else
    // FALSE with "Enter an integer between 1 and 100." in `message` and the
    // quality unchanged (the dialog stays open).
    BOOL ExchangeQuality(const std::string& text, std::string& message);
    // Without a runner the dialog answers OK with the quality as it is.
    int DoModal();

    int m_nQuality = 75;
};

// Dialog 218 "Save Image in File". "&Save" is checked on opening; OK ends
// with OK only while it is, so "&Don't Save" + OK is the same as Cancel.
class CSavePictureDlg {
public:
    enum : int { kSave = 0, kDontSave = 1 };

    // The end code of the OK button for the choice shown.
    int EndCodeForOk() const { return m_nChoice == kSave ? IDOK : IDCANCEL; }
    // Without a runner the picture is saved (the default choice).
    int DoModal();

    int m_nChoice = kSave;
};

// Installs a runner for the lifetime of the guard.
class CScopedSaveImageDlgRunner {
public:
    explicit CScopedSaveImageDlgRunner(ISaveImageDlgRunner& runner) : m_previous(SetSaveImageDlgRunner(&runner)) {}
    ~CScopedSaveImageDlgRunner() { SetSaveImageDlgRunner(m_previous); }
    CScopedSaveImageDlgRunner(const CScopedSaveImageDlgRunner&) = delete;
    CScopedSaveImageDlgRunner& operator=(const CScopedSaveImageDlgRunner&) = delete;

private:
    ISaveImageDlgRunner* m_previous;
};
