// The view's output: the cutting command, the print loop and the layout from a printer.
#include "app/view/ViewPrint.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/shell/VantreliaApp.h"
#include "app/view/TileLayout.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewOutputCommands.h"
#include "app/view/ViewPaint.h"
#include "drawing/DrawPage.h"
#include "geometry/TourOptimizer.h"
#include "output/AppPrinter.h"
#include "output/Cutler.h"
#include "output/OutputStrings.h"
#include "output/PreviewDivcutDlg.h"
#include "output/PrintCutInfo.h"
#include "output/Printer.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "output/PrinterList.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "platform/PrintSystem.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

// Thrown from the optimiser's progress output when the user cancels: the
// page's drawing stops there (the page drawing catches it) and the loop
// aborts the job at the page's end.
struct CJobCancelled {};

// The optimiser writes one line per generation; each line is a moment to
// keep the program painted and to look at the Cancel button.
class CProgressLineBuf : public std::streambuf {
public:
    explicit CProgressLineBuf(std::function<void()> onLine) : m_onLine(std::move(onLine)) {}

protected:
    // No buffer is ever set up, so single characters arrive here and strings in xsputn. The text
    // is dropped; a result other than eof tells the stream that the write succeeded.
    int overflow(int ch) override
    {
        if (ch == '\n') m_onLine();
        return ch == traits_type::eof() ? traits_type::not_eof(ch) : ch;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // The callback runs once for each newline, so a block holding two lines polls twice. It
        // may throw, which leaves the write unfinished on purpose.
        for (std::streamsize i = 0; i < n; ++i)
            if (s[i] == '\n') m_onLine();
        return n;
    }

private:
    std::function<void()> m_onLine;
};

// Gives null for no document and for a document of another class, so callers need one test for
// both.
CVantreliaDoc* DocOf(CDrawDocument* document) { return dynamic_cast<CVantreliaDoc*>(document); }

// The print dialog's title where no hook renames it.
constexpr const char* kPrintDialogTitle = "Print";

// Zero and one both mean no division in that direction: 3 x 0 is tiled, 1 x 1 and 0 x 0 are not.
bool IsTiled(const CVantreliaDoc& doc) { return doc.m_divCut.m_ptTiles.x > 1 || doc.m_divCut.m_ptTiles.y > 1; }

// Counts below one are raised to one, so 3 x 0 becomes three columns in one row and products of
// the counts stay positive. Callers that need just the counts pass an empty tile size.
tagTileGrid TileGrid(const CVantreliaDoc& doc, const CSize& tile)
{
    tagTileGrid grid;
    grid.columns = std::max(1, static_cast<int>(doc.m_divCut.m_ptTiles.x));
    grid.rows = std::max(1, static_cast<int>(doc.m_divCut.m_ptTiles.y));
    grid.overlapX = doc.m_divCut.m_ptOverlap.x;
    grid.overlapY = doc.m_divCut.m_ptOverlap.y;
    grid.tileWidth = tile.cx;
    grid.tileHeight = tile.cy;
    return grid;
}

// Crop values 1 to 4 of a print-and-cut job: the fine adjustment on a device
// that cuts from the lower side, else the standard base point and the area.
void FillCropValues(CVantreliaPrinter& printer, const CPrintCutInfo& record)
{
    // The capabilities are asked with a default record, not with the job's own. The values stay in
    // the printer object until the caller runs WriteDevModeExtra.
    const CPrintCutInfo fresh;
    const int caps = printer.GetCapabilities(&fresh);
    if ((caps & DEVCAP_ORIGIN_LOWER) != 0) {
        printer.m_nCropValue1 = record.m_nBaseX;
        printer.m_nCropValue2 = record.m_nBaseY;
        printer.m_nCropValue3 = record.m_nWidthCopy;
        printer.m_nCropValue4 = record.m_nLengthCopy;
    } else {
        printer.m_nCropValue1 = 5000;
        printer.m_nCropValue2 = 5000;
        printer.m_nCropValue3 = record.m_nWidth;
        printer.m_nCropValue4 = record.m_nLength;
    }
}

// An area of four zeros means that the printer gave none.
bool AreaIsSet(const CRect& area)
{
    return area.left != 0 || area.top != 0 || area.right != 0 || area.bottom != 0;
}

}  // namespace

void CVantreliaView::SelectCuttingDevice()
{
    CVantreliaApp* app = GetVantreliaApp();
    if (app == nullptr) return;
    // DoPreparePrinting reads this target: 0 makes it keep the chosen printer in m_cuttingDevice,
    // 1 in m_printDevice.
    app->m_nPrintSetupTarget = 0;
    // Without a cutting device selection the current printer stays.
    if (app->m_cuttingDevice.m_hDevNames != nullptr)
        GetAppPrinter().SelectPrinter(app->m_cuttingDevice.m_hDevNames, app->m_cuttingDevice.m_hDevMode);
}

void CVantreliaView::ReportNoCutter()
{
    EnsureOutputStrings();
    // Whether the server answers now decides the message: a cutter cannot
    // be set up while the server is silent. The question is a short one: a
    // server that has just been silent is not waited for again.
    std::vector<std::string> queues;
    // A silent server is asked for just when listing the queues fails. If the list succeeds, or no
    // server is named, the general message below is shown.
    const std::string silent = EnumLocalPrinters(&queues) ? std::string() : GetPrintSystem().GetSilentServer();
    if (!silent.empty()) {
        AfxMessageBox(FormatMessageText(LoadString(IDS_PRINT_SERVER_SILENT), {silent}), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(IDS_NO_CUTTER, MB_OK | MB_ICONEXCLAMATION);
}

// Checks that a cutter can be used, then runs CutOutput once for an undivided document or once per
// confirmed tile. Each tile has its own preview and its own output dialog.
void CVantreliaView::OnCutting()
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (doc == nullptr) return;
    // A platform print dialog says so when there is no printer; doing
    // nothing would leave the user guessing.
    PRINTDLG pd;
    if (!GetAppPrinter().GetPrinterDeviceDefaults(&pd)) {
        ReportNoCutter();
        return;
    }
    CVantreliaPrinter printer;
    if (!printer.InitFromDevMode(&pd)) {
        ReportNoCutter();
        return;
    }

    if (IsTiled(*doc)) {
        const tagTileGrid grid = TileGrid(*doc, CSize(0, 0));
        for (int i = 0; i < grid.rows; ++i) {
            for (int j = 0; j < grid.columns; ++j) {
                // Tiles are numbered from 1, row by row: with three columns the first tile of the
                // second row is 4. OnPreparePrinting and DrawTileFrames read this number later to
                // pick the tile.
                m_nCurrentTile = grid.columns * i + j + 1;
                CViewOutputHost host(*this, *doc);
                CPreviewDivcutDlg dialog(GetSettings().IsInch() != FALSE);
                InitOutputDialog(dialog, *doc, host);
                // Without a preview runner the answer is Cancel, so a tiled cut then cuts nothing.
                const int result = m_printHooks.runTilePreview ? m_printHooks.runTilePreview(dialog) : IDCANCEL;
                if (result == IDOK) {
                    // CutOutput returns nothing, so a Cancel in its output dialog leaves out this
                    // tile and the loop goes on to the next preview. A Cancel in the preview
                    // itself ends the loop.
                    CutOutput(pd, &printer);
                } else if (result != CPreviewDivcutDlg::kSkip) {
                    // The whole tiled cut stops; the tiles cut so far stay cut.
                    return;
                }
            }
        }
    } else {
        printer.m_bSignatureFound = doc->m_printCutInfo.m_bPrintAndCut != 0 ? TRUE : FALSE;
        if (doc->m_printCutInfo.m_bPrintAndCut != 0) {
            // The crop values are filled in before the write. CutOutput fetches a new PRINTDLG, so
            // it is the printer object that carries these values and the signature flag into the
            // job.
            FillCropValues(printer, doc->m_printCutInfo);
            printer.m_pDocument = doc;
            printer.WriteDevModeExtra(&pd);
        }
        CutOutput(pd, &printer);
    }
    InvalidateAll(true);
}

// Takes the PRINTDLG by value, so the caller's copy keeps its own fields for the next tile. The
// printer object is shared with the caller and is changed here.
void CVantreliaView::CutOutput(PRINTDLG pd, CVantreliaPrinter* printer)
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (doc == nullptr || printer == nullptr) return;
    // Must come before the output dialog and before the defaults are read below, so that both work
    // with the cutting device.
    SelectCuttingDevice();
    CCutler* renderer = CCutler::Instance();

    tagCutConditions chosen;
    bool moveToOrigin = false;
    // Cancel puts the output selection back and cuts nothing.
    if (!RunOutputDialog(*this, m_printHooks.runOutputDialog, &chosen, &moveToOrigin)) return;

    const CCutSettings settings = doc->CutSettingsWith(chosen);
    // The document is marked as modified only if the dialog really changed something; a plain OK
    // leaves it as it was.
    if (!(settings == doc->m_cutSettings)) {
        doc->m_cutSettings = settings;
        doc->SetModifiedFlag(TRUE);
    }
    // The shift is meant for this one job, so both ways out below set it back to 0.
    m_bOutputShift = moveToOrigin ? 1 : 0;
    // The conditions of the last cut seed the next new document.
    if (CVantreliaApp* app = GetVantreliaApp()) app->m_settings.SetCutSettings(settings);

    // Read again because the caller filled pd before SelectCuttingDevice, which may have switched
    // to another printer.
    if (!GetAppPrinter().GetPrinterDeviceDefaults(&pd)) {
        m_bOutputShift = 0;
        return;
    }
    printer->m_pDocument = doc;
    printer->WriteDevModeExtra(&pd);

    // The renderer is one shared instance. It leaves preview mode for the length of the job and
    // must return to it, or later drawing through it would still count as cutting.
    renderer->m_bPreview = FALSE;
    PrintToCutter(pd.hDevMode, DevNamesDevice(pd.hDevNames));
    renderer->m_bPreview = TRUE;
    m_bOutputShift = 0;
}

void CVantreliaView::PrintToCutter(const HGLOBAL& devMode, const std::string& deviceName)
{
    CPrintInfo info;
    CPrinterList printers;
    printers.Fill();
    std::string driver;
    // A device that is not in the list gets an empty driver name, and creating the context is
    // still tried.
    if (!printers.Lookup(deviceName, driver)) driver.clear();
    // The job info owns the context and m_pDC merely points at it, so the context lives until this
    // function returns. Because it is already set, DoPreparePrinting creates no second one.
    info.m_pOwnedDC = CreatePrinterDC(driver, deviceName, std::string(), devMode);
    info.m_pDC = info.m_pOwnedDC.get();
    if (info.m_pDC == nullptr) {
        EnsureOutputStrings();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK);
        return;
    }
    // A direct job takes its full page range without the print dialog, since the user has already
    // confirmed the output dialog.
    info.m_bDirect = TRUE;
    RunPrintJob(info);
    InvalidateAll(true);
}

void CVantreliaView::OnFilePrintDirect()
{
    SelectCuttingDevice();
    CPrintInfo info;
    info.m_bDirect = TRUE;
    // No context is set here, so DoPreparePrinting creates one from the selected printer's
    // settings.
    RunPrintJob(info);
    InvalidateAll(true);
}

BOOL CVantreliaView::DoPreparePrinting(CPrintInfo* info)
{
    if (info == nullptr) return FALSE;
    PRINTDLG& pd = info->m_pd;
    if (!GetAppPrinter().GetPrinterDeviceDefaults(&pd)) {
        // A preview fails without a message; a real job tells the user why nothing happens.
        if (!info->m_bPreview) ReportNoCutter();
        return FALSE;
    }
    if (info->m_bDirect) {
        // Every page the job has.
        pd.nFromPage = pd.nMinPage;
        pd.nToPage = pd.nMaxPage;
    } else if (!info->m_bPreview && m_printHooks.runPrintDialog) {
        EnsureOutputStrings();
        // The dialog's hook names it after cutting; printing on the print
        // device installs none and keeps the dialog's own title.
        const std::string title =
            (pd.Flags & PD_ENABLEPRINTHOOK) != 0 ? LoadString(IDS_CUTTING_TITLE) : std::string(kPrintDialogTitle);
        // Cancel in the print dialog ends the preparation before a printer is stored or a context
        // created.
        if (!m_printHooks.runPrintDialog(pd, title)) return FALSE;
    }
    // The printer chosen is kept by the selection print setup works on.
    CVantreliaApp* app = GetVantreliaApp();
    CRegPrinter* target = app == nullptr ? nullptr
                          : app->m_nPrintSetupTarget == 1 ? &app->m_printDevice : &app->m_cuttingDevice;
    // A selection that names no device yet is left empty, and the application printer then stays
    // as it is.
    if (target != nullptr && target->m_hDevNames) {
        target->m_hDevMode = pd.hDevMode;
        target->m_hDevNames = pd.hDevNames;
        GetAppPrinter().SelectPrinter(target->m_hDevNames, target->m_hDevMode);
    }
    // A context that is already there is kept, as for PrintToCutter, which brings its own. A
    // preview gets none from here.
    if (info->m_pDC == nullptr && !info->m_bPreview) {
        info->m_pOwnedDC = CreatePrinterDC(DevNamesDriver(pd.hDevNames), DevNamesDevice(pd.hDevNames),
                                           DevNamesOutput(pd.hDevNames), pd.hDevMode);
        info->m_pDC = info->m_pOwnedDC.get();
        if (info->m_pDC == nullptr) {
            EnsureOutputStrings();
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CVantreliaView::OnPreparePrinting(CPrintInfo* info)
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (info == nullptr || doc == nullptr) return FALSE;
    BOOL refresh = FALSE;
    if (m_nPrintDeviceMode) {
        info->SetMaxPage(1);
    } else {
        // Asks ApplyPrinterLayout to read the device flags anew. Previews and jobs on the print
        // device keep the flags the view has.
        refresh = info->m_bPreview ? FALSE : TRUE;
        info->m_pd.Flags |= PD_ENABLEPRINTHOOK;
        // The dialog's choice to print the selection is offered only while something is selected.
        if (GetSelectionCount() > 0)
            info->m_pd.Flags &= ~static_cast<DWORD>(PD_NOSELECTION);
        else
            info->m_pd.Flags |= PD_NOSELECTION;
        if (IsTiled(*doc)) {
            PRINTDLG current;
            if (GetAppPrinter().GetPrinterDeviceDefaults(&current)) {
                CVantreliaPrinter printer;
                if (printer.InitFromDevMode(&current)) {
                    printer.m_bSignatureFound = doc->m_printCutInfo.m_bPrintAndCut != 0 ? TRUE : FALSE;
                    printer.m_pDocument = doc;
                    printer.WriteDevModeExtra(&current);
                }
            }
            const tagTileGrid grid = TileGrid(*doc, CSize(0, 0));
            const int tiles = grid.columns * grid.rows;
            // In a tiled job page numbers are tile numbers. With 3 x 2 tiles the preview runs from
            // 1 to 6, while cutting tile 4 uses the range 4 to 4, because OnCutting starts a
            // separate job for each tile.
            if (info->m_bPreview) {
                info->SetMinPage(1);
                info->SetMaxPage(static_cast<UINT>(tiles));
            } else {
                info->SetMinPage(static_cast<UINT>(m_nCurrentTile));
                info->SetMaxPage(static_cast<UINT>(m_nCurrentTile));
            }
        } else {
            info->SetMaxPage(static_cast<UINT>(doc->m_pages.GetSize()));
        }
    }
    if (!DoPreparePrinting(info)) return FALSE;

    if (!m_nPrintDeviceMode && !info->m_bPreview && doc->m_printCutInfo.m_bPrintAndCut != 0) {
        CVantreliaPrinter printer;
        // A device mode that already has the signature keeps its values and skips this step.
        // Otherwise the crop values are written and the preparation runs again with them.
        if (printer.InitFromDevMode(&info->m_pd) && !printer.m_bSignatureFound) {
            printer.m_bSignatureFound = TRUE;
            FillCropValues(printer, doc->m_printCutInfo);
            printer.m_pDocument = doc;
            printer.WriteDevModeExtra(&info->m_pd);
            if (!DoPreparePrinting(info)) return FALSE;
        }
    }
    // Comes last, so the sheet is laid out for the printer that was finally chosen.
    ApplyPrinterLayout(&info->m_pd, refresh);
    return TRUE;
}

void CVantreliaView::OnBeginPrinting(DeviceContext*, CPrintInfo* info)
{
    if (info != nullptr && info->GetMaxPage() == 1) info->m_nNumPreviewPages = 1;
}

// RunPrintJob calls this before StartPage and again after it. The first call can end the loop
// before an empty page is begun.
void CVantreliaView::OnPrepareDC(DeviceContext* dc, CPrintInfo* info)
{
    // Without a known page count only the first page is printed.
    if (dc != nullptr && info != nullptr && dc->IsPrinting() && info->GetMaxPage() == 0xFFFF)
        info->m_bContinuePrinting = info->m_nCurPage <= 1 ? TRUE : FALSE;
}

// Runs one job from preparation to the end of the document: OnPreparePrinting, StartDoc, the page
// loop with OnPrint, then EndDoc or AbortDoc. The job state set here must be undone on each way
// out after the main window is disabled, which is what finish is for.
void CVantreliaView::RunPrintJob(CPrintInfo& info)
{
    // Up to this point no job has started and the window is still enabled, so leaving needs no
    // clean-up.
    if (!OnPreparePrinting(&info)) return;
    DeviceContext* dc = info.m_pDC;
    if (dc == nullptr) return;
    CVantreliaDoc* doc = DocOf(m_pDocument);
    std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    if (doc == nullptr && m_printHooks.frameTitle) title = m_printHooks.frameTitle();
    DOCINFO docInfo;
    docInfo.lpszDocName = CutDocumentName(title);

    OnBeginPrinting(dc, &info);
    // The job draws through the view's mapping and clamp rectangle; the
    // window keeps its last image until the job is over.
    m_bPrintJobRunning = true;
    m_bCancelJob = false;
    if (m_printHooks.enableMainWindow) m_printHooks.enableMainWindow(false);
    // Shared by the failed start and the normal end, so the window is enabled again and
    // OnEndPrinting runs in both cases.
    auto finish = [&] {
        m_bPrintJobRunning = false;
        if (m_printHooks.enableMainWindow) m_printHooks.enableMainWindow(true);
        OnEndPrinting(dc, &info);
    };

    if (StartDoc(*dc, docInfo) == SP_ERROR) {
        // Comes before the message, so the main window is already usable when the box appears.
        finish();
        EnsureOutputStrings();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK);
        return;
    }

    const tagPageRange range = GetPrintPageRange(info.GetFromPage(), info.GetToPage(), info.GetMinPage(),
                                                 info.GetMaxPage());
    // An open-ended range has no known total and passes 0. The absolute difference covers a range
    // that runs backwards: pages 5 to 2 count as 4.
    const UINT count = range.loopEnd == 0xFFFF
                           ? 0
                           : static_cast<UINT>(std::abs(static_cast<int>(range.end) - static_cast<int>(range.start)) + 1);

    std::unique_ptr<IPrintProgress> progress = m_printHooks.createProgress ? m_printHooks.createProgress() : nullptr;
    m_pProgress = progress.get();
    // The cut order may take up to 40 s for a page: its progress lines keep
    // the program painted and let Cancel stop the page.
    CProgressLineBuf lines([this] {
        // Once cancelled, the progress is not polled again and each further line throws at once.
        if (!m_bCancelJob && m_pProgress != nullptr && m_pProgress->Poll()) m_bCancelJob = true;
        if (m_bCancelJob) throw CJobCancelled{};
    });
    std::ostream progressOut(&lines);
    // A stream normally catches what its buffer throws and just sets badbit. With badbit in the
    // exception mask it rethrows, so CJobCancelled can get out of the optimiser.
    progressOut.exceptions(std::ios::badbit);
    TourHooks hooks;
    hooks.out = &progressOut;
    std::unique_ptr<CTourHooksScope> hookScope;
    // Without a progress display there is nobody to cancel, so the optimiser runs without these
    // hooks.
    if (m_pProgress != nullptr) hookScope = std::make_unique<CTourHooksScope>(hooks);

    bool error = false;
    UINT index = 0;
    // The test is for inequality because the step is signed and the range may run downwards.
    for (UINT page = range.start; page != range.loopEnd;
         page = static_cast<UINT>(static_cast<int>(page) + range.step)) {
        info.m_nCurPage = page;
        OnPrepareDC(dc, &info);
        if (!info.m_bContinuePrinting) break;
        ++index;
        if (m_pProgress != nullptr) {
            m_pProgress->SetPage(index, count);
            if (m_pProgress->Poll()) m_bCancelJob = true;
        }
        // Cancelled between pages: leave before StartPage, so no page is left open.
        if (m_bCancelJob) break;
        info.m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        if (dc->StartPage() < 0) {
            error = true;
            break;
        }
        OnPrepareDC(dc, &info);
        try {
            OnPrint(dc, &info);
        } catch (const CJobCancelled&) {
            // The page stops where the user cancelled.
        }
        // Reached after a cancelled page as well, so each StartPage that succeeded is matched by
        // an EndPage before the job is aborted.
        if (dc->EndPage() < 0) {
            error = true;
            break;
        }
        if (m_bCancelJob) break;
        if (page == 0xFFFF) break;
    }
    // The hooks point to local objects and to the progress display, so they are removed first,
    // then the view's pointer is cleared, and the display is destroyed last.
    hookScope.reset();
    m_pProgress = nullptr;
    progress.reset();

    // A cancelled job is dropped whole: nothing reaches the queue.
    if (error || m_bCancelJob)
        dc->AbortDoc();
    else if (dc->EndDoc() < 0)
        error = true;
    finish();
    m_bCancelJob = false;
    // A failure must not pass for a cut: the user would wait for a cutter
    // that got nothing.
    if (error) {
        EnsureOutputStrings();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK);
    }
}

void CVantreliaView::OnPrint(DeviceContext* dc, CPrintInfo* info)
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (dc == nullptr || info == nullptr || doc == nullptr) return;
    // The clamp rectangle belongs to the context being drawn on, so it is set again for each page
    // before any drawing uses the mapping.
    m_bPrintMapping = GetPaintClipRect(dc, m_nCoordLimit, m_rcClamp);
    if (m_nPrintDeviceMode) {
        doc->PrintPicturesAndCropMarks(dc, this, m_bPreview);
        return;
    }
    const BOOL selectedOnly = (info->m_pd.Flags & PD_SELECTION) != 0 ? TRUE : FALSE;
    if (!IsTiled(*doc)) {
        // Without tiles the job's page number is the document's page number.
        doc->DrawPage(dc, this, static_cast<int>(info->m_nCurPage), selectedOnly);
        return;
    }
    const bool originLower = (m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) != 0;
    // Here the page number selects a tile. Its offset is in document units and is turned into
    // pixels below.
    const CPoint offset =
        GetTileOffset(TileGrid(*doc, m_sizeTile), static_cast<int>(info->m_nCurPage), originLower, doc->GetPageSize().cy);
    const CSize shift = DocToClientSize(offset.x, offset.y);
    // The negative shift brings the tile's corner to the device origin: for a tile that starts
    // 1000 pixels to the right, pixel 1000 lands on 0.
    const CPoint old = dc->SetViewportOrg(-shift.cx, -shift.cy);
    // The tile preview shows the current page, so the tile cuts it too.
    doc->DrawPage(dc, this, 0, selectedOnly);
    // A preview steps through the tiles by page, so the current tile follows it for
    // DrawTileFrames. In a real job OnCutting has already set it.
    if (info->m_bPreview) m_nCurrentTile = static_cast<int>(info->m_nCurPage);
    // Restored before the frames, which are drawn in the tile's own coordinates from (0, 0).
    dc->SetViewportOrg(old.x, old.y);
    DrawTileFrames(dc);
}

void CVantreliaView::DrawTileFrames(DeviceContext* dc)
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (dc == nullptr || doc == nullptr) return;
    const int dpi = dc->GetDeviceCaps(LOGPIXELSX);
    // Micrometres to pixels, with 25400 micrometres to the inch: 210000 at 600 dpi is about 4961.
    const int w = MulDiv(m_sizeTile.cx, dpi, 25400);
    const int h = MulDiv(m_sizeTile.cy, dpi, 25400);
    const tagTileEdges edges =
        GetTileFrameEdges(TileGrid(*doc, m_sizeTile), m_nCurrentTile, (m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) != 0);
    const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 1, 0});
    auto line = [dc](int x0, int y0, int x1, int y1) {
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
    };
    if (edges.left) line(0, 0, 0, h);
    // Two pixels inside the tile's size, so that the line is not lost at the edge of the printable
    // area.
    if (edges.right) line(w - 2, h, w - 2, 0);
    if (edges.bottom) line(0, h - 2, w, h - 2);
    if (edges.top) line(w, 0, 0, 0);
    dc->SelectPen(old);
}

// Rebuilds the sheet from a printer: device flags if asked, page size in micrometres,
// print-and-cut record, then sheet, zoom and scroll position. It returns early and leaves the
// layout alone if the printer cannot be read.
void CVantreliaView::ApplyPrinterLayout(PRINTDLG* pd, BOOL refreshFlags)
{
    if (pd == nullptr) return;
    CVantreliaDoc* doc = DocOf(m_pDocument);
    CVantreliaPrinter printer;
    if (!printer.InitFromDevMode(pd)) return;
    // A device without resolution or printable area cannot lay out a sheet.
    if (printer.m_nDpi <= 0 || printer.m_nHorzRes <= 1 || printer.m_nVertRes <= 1) return;
    // Read before SetSheet changes the sheet, so that the user's zoom can be put back afterwards.
    const double zoom = GetDisplayZoom();

    BOOL originChanged = FALSE;
    if (refreshFlags) {
        const CPrintCutInfo fresh;
        const unsigned int before = m_nDeviceFlags;
        printer.m_nCapabilities = -1;
        m_nDeviceFlags = static_cast<unsigned int>(printer.GetCapabilities(doc ? &doc->m_printCutInfo : &fresh));
        m_bOriginLower = (m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) ? TRUE : FALSE;
        m_bRotated = (m_nDeviceFlags & DEVCAP_ROTATED) ? TRUE : FALSE;
        // The exclusive or keeps just the bits that differ, so this is TRUE only if the origin
        // moved between the upper and the lower side. SetPageSize is told about it.
        originChanged = ((before ^ m_nDeviceFlags) & DEVCAP_ORIGIN_LOWER) ? TRUE : FALSE;
    }

    const int dpi = printer.m_nDpi;
    // The printable size in micrometres: 6000 pixels at 600 dpi make 254000.
    const int width = MulDiv(printer.m_nHorzRes, 25400, dpi);
    const int height = MulDiv(printer.m_nVertRes, 25400, dpi);
    CSize media(width, height);
    CSize device(printer.m_nHorzRes, printer.m_nVertRes);
    if (doc != nullptr && IsTiled(*doc)) {
        const int columns = std::max(1, static_cast<int>(doc->m_divCut.m_ptTiles.x));
        const int rows = std::max(1, static_cast<int>(doc->m_divCut.m_ptTiles.y));
        const int overlapX = doc->m_divCut.m_ptOverlap.x;
        const int overlapY = doc->m_divCut.m_ptOverlap.y;
        m_sizeTile = CSize(width, height);
        // Neighbouring tiles share their overlap, so it is taken off once per inner border: three
        // columns of 200000 with an overlap of 5000 make 590000.
        media = CSize(width * columns - (columns - 1) * overlapX, height * rows - (rows - 1) * overlapY);
        // The same sum in pixels. The overlaps are added up before the conversion, so rounding
        // happens once and not for each border.
        device = CSize(columns * printer.m_nHorzRes - MulDiv((columns - 1) * overlapX, dpi, 25400),
                       rows * printer.m_nVertRes - MulDiv((rows - 1) * overlapY, dpi, 25400));
    }
    if (doc != nullptr) {
        doc->SetPageSize(media, originChanged);
        // Print-and-cut cannot stay on for a device without crop marks, so changing the printer
        // can switch it off in the document.
        if (doc->m_printCutInfo.m_bPrintAndCut != 0 && (m_nDeviceFlags & DEVCAP_CROP_MARKS) == 0)
            doc->m_printCutInfo.m_bPrintAndCut = 0;
        if ((m_nDeviceFlags & DEVCAP_CROP_MARKS) != 0) {
            // The printer's area is used only if the device reports a shared area and the
            // rectangle is not all zeros; otherwise InitDefaults gets null.
            const bool shared = (m_nDeviceFlags & DEVCAP_SHARED_AREA) != 0 && AreaIsSet(printer.m_rcArea);
            tagCropArea area;
            area.width = printer.m_nCropValue3;
            area.length = printer.m_nCropValue4;
            area.left = printer.m_rcArea.left;
            area.top = printer.m_rcArea.top;
            area.right = printer.m_rcArea.right;
            area.bottom = printer.m_rcArea.bottom;
            doc->m_printCutInfo.InitDefaults(shared ? &area : nullptr);
        }
    }

    SetSheet(dpi, device.cx, device.cy);
    const CSize client = m_pViewHost != nullptr ? m_pViewHost->GetClientSize() : CSize();
    // Puts the earlier zoom back around the middle of the window. Without a view host the client
    // size is empty and the point is (0, 0).
    SetZoomAt(client.cx / 2, client.cy / 2, TRUE, zoom);
    if (m_pViewHost != nullptr) {
        const CSize now = m_pViewHost->GetClientSize();
        // Measured after the zoom, which sets the total size. A lower origin scrolls to the
        // bottom: a total of 3000 in a window of 800 gives 2200, and a sheet that fits gives 0.
        const int bottom = std::max(0, m_sizeTotal.cy - now.cy);
        m_pViewHost->ScrollToPosition(CPoint(0, m_bOriginLower ? bottom : 0));
    }
    InvalidateAll(true);
}

// Updates the flags alone; sheet, page size, zoom and the separate origin and rotation members
// stay as they are. If no printer can be read, the old flags remain.
void CVantreliaView::RefreshDeviceFlags()
{
    PRINTDLG pd;
    if (!GetAppPrinter().GetPrinterDeviceDefaults(&pd)) return;
    CVantreliaPrinter printer;
    if (!printer.InitFromDevMode(&pd)) return;
    const CPrintCutInfo fresh;
    CVantreliaDoc* doc = DocOf(m_pDocument);
    printer.m_nCapabilities = -1;
    m_nDeviceFlags = static_cast<unsigned int>(printer.GetCapabilities(doc ? &doc->m_printCutInfo : &fresh));
}
