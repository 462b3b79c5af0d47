// CPictureLoadProgress: the "Processing" window over a picture file that takes more than a moment to read.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "import/Progress.h"
#include "platform/Types.h"

class CPictureFile;
class CVantreliaDib;

// Makes the window that shows a long operation's progress; null for none.
using ProgressWindowMaker = std::function<std::unique_ptr<IProgress>()>;

// While it lives, a picture read through CPictureLoadProgress shows the
// window of this maker once the reading has taken longer than the delay;
// the previous maker and delay come back at its end. The program installs
// its "Processing" window; without one nothing is shown.
class CScopedPictureProgress {
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{400};

    explicit CScopedPictureProgress(ProgressWindowMaker maker, std::chrono::milliseconds delay = kDefaultDelay);
    ~CScopedPictureProgress();
    CScopedPictureProgress(const CScopedPictureProgress&) = delete;
    CScopedPictureProgress& operator=(const CScopedPictureProgress&) = delete;

private:
    ProgressWindowMaker m_previousMaker;
    std::chrono::milliseconds m_previousDelay;
};

// Follows the reading of one picture file through the record's progress
// messages: past the delay the window comes up (its owner disabled), its
// bar steps with the rows read and its Cancel ends the read (the record's
// cancel flag). The window goes when this object does.
class CPictureLoadProgress {
public:
    // The bar's thirteen steps, each taken after this many messages.
    static constexpr int kMessagesPerStep = 8;
    static constexpr int kBarSteps = 13;

    explicit CPictureLoadProgress(CPictureFile& record);
    ~CPictureLoadProgress();
    CPictureLoadProgress(const CPictureLoadProgress&) = delete;
    CPictureLoadProgress& operator=(const CPictureLoadProgress&) = delete;

    // Whether the user cancelled the read.
    BOOL WasCancelled() const { return m_bCancelled; }
    // Whether the window came up.
    BOOL WasShown() const { return m_bShown; }

private:
    void OnMessage(DWORD param);

    CPictureFile& m_record;
    std::unique_ptr<IProgress> m_pWindow;
    std::chrono::steady_clock::time_point m_start;
    int m_nMessages = 0;
    int m_nStepped = 0;
    BOOL m_bShown = FALSE;
    BOOL m_bCancelled = FALSE;
};

// LoadPictureFile with the progress window: FALSE with `cancelled` set when
// the user ended the read.
int LoadPictureFileShowingProgress(CVantreliaDib* dib, const std::string& path, BOOL& cancelled);
