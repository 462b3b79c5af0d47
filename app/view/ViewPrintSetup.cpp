// The view's commands around cutting that do not cut: print-and-cut, the print device, previews, set-up and tiling.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/printing/CutSetupDlg.h"
#include "app/printing/TilingDlg.h"
#include "app/settings/AppSettings.h"
#include "app/shell/VantreliaApp.h"
#include "app/view/VantreliaView.h"
#include "output/AppPrinter.h"
#include "output/OutputStrings.h"
#include "output/PrintCutInfo.h"
#include "output/Printer.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"
#include "platform/PrintSystem.h"
#include "platform/StringTable.h"

namespace {

// Null when there is no document or it is of another class, so each caller tests the result before
// using it.
CVantreliaDoc* DocOf(CDrawDocument* document) { return dynamic_cast<CVantreliaDoc*>(document); }

}  // namespace

// Points the shared printer object at the print device. It stays there until RestoreCuttingDevice
// runs, so the print, preview and set-up commands below all end in that call, directly or through
// EndPrintDeviceMode.
void CVantreliaView::SelectPrintDevice()
{
    CVantreliaApp* app = GetVantreliaApp();
    if (app == nullptr) return;
    app->m_nPrintSetupTarget = 1;
    // Without a print device there is no printer at all: pictures and crop
    // marks must never go to the cutter.
    GetAppPrinter().SelectPrinter(app->m_printDevice.m_hDevNames, app->m_printDevice.m_hDevMode);
}

void CVantreliaView::RestoreCuttingDevice()
{
    SelectCuttingDevice();
    // Without a cutting device no printer is left current: the next cut must
    // not go to the paper printer.
    CVantreliaApp* app = GetVantreliaApp();
    if (app != nullptr && !app->m_cuttingDevice.m_hDevNames) GetAppPrinter().SelectPrinter(nullptr, nullptr);
}

// The order matters: the cutting device is selected first, so the defaults read afterwards, and
// the layout made from them, no longer belong to the paper printer. The scroll position comes back
// last, once the sheet has been laid out.
void CVantreliaView::EndPrintDeviceMode()
{
    m_nPrintDeviceMode = 0;
    RestoreCuttingDevice();
    PRINTDLG pd;
    if (GetAppPrinter().GetPrinterDeviceDefaults(&pd)) ApplyPrinterLayout(&pd, FALSE);
    ReturnToScrollPosition();
}

void CVantreliaView::RememberScrollPosition()
{
    // A print from a preview's Print button keeps the place the preview found.
    if (m_bReturnScroll || m_pViewHost == nullptr) return;
    m_ptReturnScroll = m_pViewHost->GetScrollPosition();
    m_bReturnScroll = true;
}

void CVantreliaView::ReturnToScrollPosition()
{
    if (!m_bReturnScroll) return;
    // Cleared before the host is tested, so a remembered place is used at most once and is dropped
    // when the host has gone.
    m_bReturnScroll = false;
    if (m_pViewHost == nullptr) return;
    m_pViewHost->ScrollToPosition(m_ptReturnScroll);
    InvalidateAll(true);
}

void CVantreliaView::OnPrintAndCut()
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (doc == nullptr) return;
    const bool wasOff = doc->m_printCutInfo.m_bPrintAndCut == 0;
    doc->m_printCutInfo.m_bPrintAndCut = wasOff ? 1 : 0;
    // The record is saved with the document.
    doc->SetModifiedFlag(TRUE);
    // Switching on reduces a tiled job to a single tile: 3 x 2 becomes 1 x 1 and is laid out anew.
    // Switching off again does not bring the former tiles back.
    if (wasOff && (doc->m_divCut.m_ptTiles.x > 1 || doc->m_divCut.m_ptTiles.y > 1)) {
        doc->m_divCut.m_ptTiles = CPoint(1, 1);
        doc->m_divCut.m_ptOverlap = CPoint(5000, 5000);
        PRINTDLG pd;
        if (GetAppPrinter().GetPrinterDeviceDefaults(&pd)) ApplyPrinterLayout(&pd, TRUE);
    }
    InvalidateAll(true);
}

// Measures whichever printer is selected at the moment, so it must run while the print device is
// still current. On FALSE the paper size, the document and the caller's variable are left as they
// were.
BOOL CVantreliaView::MeasurePrintPaper(CSize* paper)
{
    CPrinter printer;
    if (!printer.InitFromAppPrinter() || printer.m_nDpi <= 0) return FALSE;
    // Dots to thousandths of a millimetre, 25400 to the inch: 4960 dots at 600 dpi give 209973,
    // about 210 mm. The test above keeps a zero resolution out of the division.
    const CSize size(MulDiv(printer.m_nPhysWidth, 25400, printer.m_nDpi),
                     MulDiv(printer.m_nPhysHeight, 25400, printer.m_nDpi));
    m_paint.paperSize = size;
    if (CVantreliaDoc* doc = DocOf(m_pDocument)) {
        const bool four = (m_nDeviceFlags & DEVCAP_FOUR_MARKS) != 0;
        // The clamps change the document's own record without marking it modified;
        // OnFilePrintSetup compares the values before and after for that.
        doc->m_printCutInfo.ClampWidth(size.cx, four);
        doc->m_printCutInfo.ClampLength(size.cy, four);
    }
    if (paper != nullptr) *paper = size;
    return TRUE;
}

void CVantreliaView::OnFilePrint()
{
    // The Print button of a cutting preview.
    if (m_bPreview && !m_nPrintDeviceMode) {
        OnCutting();
        return;
    }
    RememberScrollPosition();
    m_nPrintDeviceMode = 1;
    SelectPrintDevice();
    // With the flag cleared, the OnRefreshPrinter that follows a preview returns at once;
    // EndPrintDeviceMode below has already done its work.
    m_bPreview = 0;
    CPrintInfo info;
    RunPrintJob(info);
    // Must come before EndPrintDeviceMode, which selects the cutting device and would leave that
    // one to be measured.
    MeasurePrintPaper(nullptr);
    EndPrintDeviceMode();
}

void CVantreliaView::DoPrintPreview()
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    // Shared because drawPage captures it: the record lives as long as any copy of that function.
    auto info = std::make_shared<CPrintInfo>();
    info->m_bPreview = TRUE;
    // The tests below run from left to right: the handles in info->m_pd are read only after
    // OnPreparePrinting has succeeded, and the resolution only after GetDeviceMetrics has.
    tagDeviceMetrics metrics;
    // A preview that cannot start gives the printer back at once, as closing it would.
    if (doc == nullptr || !OnPreparePrinting(info.get()) ||
        !GetPrintSystem().GetDeviceMetrics(DevNamesDevice(info->m_pd.hDevNames), info->m_pd.hDevMode, metrics) ||
        metrics.dpiX <= 0) {
        // A printer whose server does not answer is said so too.
        if (doc != nullptr && (!GetAppPrinter().HasPrinter() || !GetPrintSystem().GetSilentServer().empty()))
            ReportNoCutter();
        // OnEndPrinting is left out on this path because OnBeginPrinting has not run yet.
        OnEndPrintPreview();
        return;
    }
    OnBeginPrinting(nullptr, info.get());
    tagPreviewJob job;
    EnsureOutputStrings();
    job.title = doc->GetTitle();
    job.metrics = metrics;
    // Without a known page count only the first page is shown.
    job.firstPage = std::max(1u, info->GetMinPage());
    // A range of 1 to 4 is shown whole, 1 to 0xFFFF shows page 1 alone, and a last page below the
    // first is raised to the first.
    job.lastPage = info->GetMaxPage() == 0xFFFF ? job.firstPage : std::max(job.firstPage, info->GetMaxPage());
    // All pages share one print record, so the device context, page number and drawing area are
    // set anew on each call, before OnPrepareDC and OnPrint read them. The context belongs to the
    // caller, so its pointer is not kept after the page.
    job.drawPage = [this, info](DeviceContext* dc, UINT page) {
        if (dc == nullptr) return;
        info->m_pDC = dc;
        info->m_nCurPage = page;
        info->m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        OnPrepareDC(dc, info.get());
        OnPrint(dc, info.get());
        info->m_pDC = nullptr;
    };
    // The window is modal, so the pages are drawn between OnBeginPrinting and OnEndPrinting, and
    // printRequested is settled once the call returns.
    if (m_printHooks.runPrintPreview) m_printHooks.runPrintPreview(job);
    OnEndPrinting(nullptr, info.get());
    // The preview's Print button: the printer is given back only after the
    // print, which still needs to know it came from a preview.
    if (job.printRequested) OnFilePrint();
    OnEndPrintPreview();
}

void CVantreliaView::OnFilePrintPreview()
{
    RememberScrollPosition();
    m_bPreview = 1;
    m_nPrintDeviceMode = 1;
    SelectPrintDevice();
    DoPrintPreview();
}

// Leaves m_nPrintDeviceMode alone: at 0 it sends the preview's Print button to OnCutting, and
// closing the preview then only restores the scroll position, as no print device was selected.
void CVantreliaView::OnCuttingPreview()
{
    RememberScrollPosition();
    m_bPreview = 1;
    DoPrintPreview();
}

// Until a posted call has run, the preview flags stay set. The call holds a plain pointer to the
// view, which must still exist by then.
void CVantreliaView::OnEndPrintPreview()
{
    if (m_printHooks.postLater)
        m_printHooks.postLater([this] { OnRefreshPrinter(); });
    else
        OnRefreshPrinter();
}

// m_bPreview tells whether a preview is still to be ended, so a second call does nothing.
// EndPrintDeviceMode restores the scroll position itself, hence the two separate branches.
void CVantreliaView::OnRefreshPrinter()
{
    if (!m_bPreview) return;
    m_bPreview = 0;
    if (m_nPrintDeviceMode)
        EndPrintDeviceMode();
    else
        ReturnToScrollPosition();
}

void CVantreliaView::OnFilePrintSetup()
{
    CVantreliaApp* app = GetVantreliaApp();
    m_nPrintDeviceMode = 1;
    SelectPrintDevice();
    if (app != nullptr) app->DoPrintSetup();
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (doc != nullptr) {
        // The adjusted distances cannot stay beyond the area the new paper leaves.
        const CPrintCutInfo before = doc->m_printCutInfo;
        // Clamps the document's record in place, which is why the copy for the comparison is taken
        // before it.
        if (MeasurePrintPaper(nullptr)) {
            CPrintCutInfo record = doc->m_printCutInfo;
            // One distance below its copy resets both copies. With width 180000 against a copy of
            // 200000, and length 250000 against 240000, the copies become 180000 and 250000.
            if (record.m_nWidth < record.m_nWidthCopy || record.m_nLength < record.m_nLengthCopy) {
                record.m_nWidthCopy = record.m_nWidth;
                record.m_nLengthCopy = record.m_nLength;
            }
            doc->SetPrintCutInfo(record);
        }
        if (!(before.m_nWidth == doc->m_printCutInfo.m_nWidth && before.m_nLength == doc->m_printCutInfo.m_nLength &&
              before.m_nWidthCopy == doc->m_printCutInfo.m_nWidthCopy &&
              before.m_nLengthCopy == doc->m_printCutInfo.m_nLengthCopy))
            doc->SetModifiedFlag(TRUE);
    }
    // Unlike EndPrintDeviceMode, this path has no scroll position to return to, since none was
    // remembered.
    m_nPrintDeviceMode = 0;
    RestoreCuttingDevice();
    InvalidateAll(false);
}

void CVantreliaView::OnTiling()
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    if (doc == nullptr || !m_printHooks.runTilingDialog) return;
    CVantreliaApp* app = GetVantreliaApp();
    CTilingDlg dialog((m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) != 0 ? TRUE : FALSE,
                      app != nullptr ? &app->m_cuttingDevice : nullptr);
    dialog.m_bInch = GetSettings().IsInch() ? 1 : 0;
    dialog.m_nColumns = doc->m_divCut.m_ptTiles.x;
    dialog.m_nRows = doc->m_divCut.m_ptTiles.y;
    // The dialog knows a single overlap, taken from x. On OK it is written to both directions, so
    // (5000, 3000) becomes (5000, 5000) and counts as a change.
    dialog.m_nOverlap = doc->m_divCut.m_ptOverlap.x;
    const bool ok = m_printHooks.runTilingDialog(dialog);
    if (ok) {
        const CDivCut before = doc->m_divCut;
        // Entries outside the range are pulled to its ends, so 0 columns become 1 and the document
        // never receives an empty tiling from here.
        doc->m_divCut.m_ptTiles =
            CPoint(std::clamp(dialog.m_nColumns, 1, CDivCut::kMaxTiles), std::clamp(dialog.m_nRows, 1, CDivCut::kMaxTiles));
        doc->m_divCut.m_ptOverlap = CPoint(dialog.m_nOverlap, dialog.m_nOverlap);
        // The tiling is saved with the document.
        if (!(before.m_ptTiles == doc->m_divCut.m_ptTiles && before.m_ptOverlap == doc->m_divCut.m_ptOverlap))
            doc->SetModifiedFlag(TRUE);
    }
    // New paper from "Change Size..." is laid out even when the dialog was cancelled.
    if (ok || dialog.m_bDeviceChanged) {
        PRINTDLG pd;
        if (GetAppPrinter().GetPrinterDeviceDefaults(&pd)) ApplyPrinterLayout(&pd, TRUE);
    }
}

void CVantreliaView::OnCuttingSetup()
{
    CVantreliaDoc* doc = DocOf(m_pDocument);
    CVantreliaApp* app = GetVantreliaApp();
    if (doc == nullptr || app == nullptr) return;
    // Without any queue the dialog would have nothing to offer.
    std::vector<std::string> queues;
    if (!EnumLocalPrinters(&queues) || queues.empty()) {
        ReportNoCutter();
        return;
    }
    if (!m_printHooks.runCutSetupDialog) return;
    // Kept so that a cancelled dialog can be followed by a return to this device.
    const std::string former = app->m_cuttingDevice.GetDeviceName();
    CCutSetupDlg dialog(app->m_cuttingDevice);
    dialog.m_bInch = GetSettings().IsInch() ? 1 : 0;
    // A reference into the document, not a copy. The comparison below must therefore come before
    // the assignment, which changes s too.
    const CCutSettings& s = doc->m_cutSettings;
    dialog.m_nForce = s.nForce;
    dialog.m_nSpeed = s.nSpeed;
    dialog.m_nOffset = s.nOffset;
    dialog.m_nPerforationLength = s.nPerfCutLength;
    dialog.m_nHalfCutForce = s.nPerfHalfCutForce;
    dialog.m_nHalfCutLength = s.nPerfHalfCutLength;
    dialog.m_nPerforationForce = s.nPerfCutForce;
    dialog.m_bUseMachineCut = s.bUseMachineCut ? 1 : 0;
    dialog.m_bUseMachinePerforation = s.bUseMachinePerf ? 1 : 0;
    if (m_printHooks.runCutSetupDialog(dialog)) {
        // Starts from the present settings, so any member the dialog does not carry keeps its
        // value.
        CCutSettings changed = s;
        changed.nForce = dialog.m_nForce;
        changed.nSpeed = dialog.m_nSpeed;
        changed.nOffset = dialog.m_nOffset;
        changed.nPerfCutLength = dialog.m_nPerforationLength;
        changed.nPerfHalfCutForce = dialog.m_nHalfCutForce;
        changed.nPerfHalfCutLength = dialog.m_nHalfCutLength;
        changed.nPerfCutForce = dialog.m_nPerforationForce;
        changed.bUseMachineCut = dialog.m_bUseMachineCut != 0;
        changed.bUseMachinePerf = dialog.m_bUseMachinePerforation != 0;
        if (!(changed == s)) {
            doc->m_cutSettings = changed;
            doc->SetModifiedFlag(TRUE);
        }
        // Done on every OK, even when the settings came out equal.
        PRINTDLG pd;
        if (GetAppPrinter().GetPrinterDeviceDefaults(&pd)) ApplyPrinterLayout(&pd, TRUE);
        return;
    }
    // After Cancel the former device is rebuilt from its name alone. If that fails the handles are
    // not replaced, and SelectCuttingDevice still runs.
    if (dialog.m_strDeviceName != former) {
        HGLOBAL names, mode;
        if (MakeDevModeAndNames(former, &names, &mode)) {
            app->m_cuttingDevice.m_hDevNames = names;
            app->m_cuttingDevice.m_hDevMode = mode;
        }
        SelectCuttingDevice();
    }
}
