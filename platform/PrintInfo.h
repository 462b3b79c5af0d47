// The record of one print job that the print loop hands to the view and the renderer.
#pragma once

#include <memory>
#include <string>

#include "DeviceContext.h"
#include "DevMode.h"
#include "Rect.h"
#include "Types.h"

// What a print job knows while it runs: its print-dialog record with the page
// range, whether it runs without a print dialog or as a preview, the page
// being printed and the area to draw in.
struct CPrintInfo {
    PRINTDLG m_pd;
    BOOL m_bDirect = FALSE;           // no print dialog is shown
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    CRect m_rectDraw;
    DeviceContext* m_pDC = nullptr;   // the job's device context
    // The context when the print information made it; it goes with the job.
    std::unique_ptr<DeviceContext> m_pOwnedDC;

    void SetMinPage(UINT page) { m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pd.nFromPage; }
    UINT GetToPage() const { return m_pd.nToPage; }
};

// What a job tells the spooler when it starts: its name, and no output file,
// data type or flags (the program prints to the queue, in the driver's own
// format).
struct DOCINFO {
    int cbSize = 20;
    std::string lpszDocName;
    const char* lpszOutput = nullptr;
    const char* lpszDatatype = nullptr;
    DWORD fwType = 0;
};

// Starts the job on the context; SP_ERROR when it cannot be started.
inline int StartDoc(DeviceContext& dc, const DOCINFO& info) { return dc.StartDoc(info.lpszDocName); }
