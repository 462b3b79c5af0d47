// What the view's cutting command and print loop need of the windows: dialogs, the progress window, the main window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/DevMode.h"
#include "platform/InfoDC.h"
#include "platform/Types.h"

class COutputDialog;
class CPreviewDivcutDlg;
class CTilingDlg;
class CCutSetupDlg;
class DeviceContext;

// The small window that stands beside the disabled main window while a job
// is drawn: "Page n of m" and Cancel. Poll handles the events that are
// waiting (the program stays painted and the Cancel button works) and says
// whether the user has asked to cancel.
class IPrintProgress {
public:
    virtual ~IPrintProgress() = default;
    virtual void SetPage(UINT index, UINT count) = 0;
    virtual bool Poll() = 0;
};

// A prepared print preview: the pages of the job, drawn on demand onto a
// device context that reports the printer's page. The preview window sets
// printRequested when its Print button closed it.
struct tagPreviewJob {
    std::string title;
    tagDeviceMetrics metrics;  // the page of the printer, in device dots
    UINT firstPage = 1;
    UINT lastPage = 1;
    std::function<void(DeviceContext* dc, UINT page)> drawPage;
    bool printRequested = false;
};

// The windows the cutting command shows. The Qt program fills them; tests
// script them. An empty member means there is no such window: no output
// dialog or tile preview cancels, no print dialog takes the defaults, no
// progress window lets the job run to its end.
struct tagViewPrintHooks {
    // The output dialog, modal; true on OK.
    std::function<bool(COutputDialog& dialog)> runOutputDialog;
    // The tile preview, modal; IDOK, CPreviewDivcutDlg::kSkip or anything else to stop.
    std::function<int(CPreviewDivcutDlg& dialog)> runTilePreview;
    // The platform print dialog over the record, titled `title`; FALSE when cancelled.
    std::function<BOOL(PRINTDLG& pd, const std::string& title)> runPrintDialog;
    // Disables (false) and enables (true) the main window around a job.
    std::function<void(bool enable)> enableMainWindow;
    // The progress window of one job; null for none.
    std::function<std::unique_ptr<IPrintProgress>()> createProgress;
    // The frame's title, the job's name when there is no document.
    std::function<std::string()> frameTitle;
    // The preview window over a prepared job, modal; without one no preview is shown.
    std::function<void(tagPreviewJob& job)> runPrintPreview;
    // Runs the call after the event being handled (a posted message); without
    // it the call runs at once.
    std::function<void(std::function<void()> call)> postLater;
    // The tiling dialog and the cut setup dialog, modal; true on OK. Without
    // one the command does nothing.
    std::function<bool(CTilingDlg& dialog)> runTilingDialog;
    std::function<bool(CCutSetupDlg& dialog)> runCutSetupDialog;
};
