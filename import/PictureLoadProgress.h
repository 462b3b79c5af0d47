// CPictureLoadProgress: the "Processing" window over the import of a picture file, from its reading until it is on the sheet.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "import/Progress.h"
#include "platform/DibFormat.h"
#include "platform/Types.h"

class CVantreliaDib;

// Makes the window that shows a long operation's progress; null for none.
using ProgressWindowMaker = std::function<std::unique_ptr<IProgress>()>;

// While it lives, a picture imported through CPictureLoadProgress shows the
// window of this maker once the import has taken longer than the delay; the
// previous maker and delay come back at its end. The program installs its
// "Processing" window; without one nothing is shown.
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

// Follows the import of one picture file: past the delay the window comes
// up (its owner disabled), its bar moves with the work done, and its Cancel
// ends the import wherever it is. The reading of the file takes the bar to
// a share of its length; the steps that then put the picture on the sheet
// (a change of depth, the display copy) take it on with their rows. The
// window goes when this object does, so the importer keeps it until the
// picture is on the sheet.
class CPictureLoadProgress {
public:
    static constexpr int kBarSteps = 13;
    // How often the window takes the user's input at least while it is up.
    static constexpr std::chrono::milliseconds kPumpInterval{40};

    CPictureLoadProgress();
    ~CPictureLoadProgress();
    CPictureLoadProgress(const CPictureLoadProgress&) = delete;
    CPictureLoadProgress& operator=(const CPictureLoadProgress&) = delete;

    // Reads the file into the picture as LoadPictureFile does, the bar going
    // up to `share` (0 to 1) of its length. Non-zero on success; 0 also when
    // the user cancelled (WasCancelled).
    int Load(CVantreliaDib* dib, const std::string& path, double share = 1.0);
    // The row counter of a step after the reading: it takes the bar from
    // where it is to `share` of its length as the step's rows are done, and
    // gives FALSE once the user cancelled, which stops the step.
    DibRowProgress Follow(double share);

    // Whether the user cancelled.
    BOOL WasCancelled() const { return m_bCancelled; }
    // Whether the window came up.
    BOOL WasShown() const { return m_bShown; }

private:
    // Moves the bar to this share of its length; FALSE once cancelled.
    BOOL Advance(double share);

    std::unique_ptr<IProgress> m_pWindow;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastPump;
    // Where the bar's current stretch starts.
    double m_dFrom = 0;
    int m_nStepped = 0;
    BOOL m_bShown = FALSE;
    BOOL m_bCancelled = FALSE;
};
