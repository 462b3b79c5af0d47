#include "app/view/SelectionDeviceSource.h"

#include "output/PrintCutInfo.h"
#include "output/Printer.h"
#include "output/RegPrinter.h"
#include "platform/DeviceCapabilities.h"

namespace {

// The metrics of a selection; FALSE when it has no device or no context.
BOOL Measure(CRegPrinter& selection, CPrinter& printer, tagViewDevice& device)
{
    PRINTDLG pd;
    pd.hDevMode = selection.m_hDevMode;
    pd.hDevNames = selection.m_hDevNames;
    if (!printer.InitFromDevMode(&pd) || printer.m_nDpi <= 0) return FALSE;
    device.dpi = printer.m_nDpi;
    device.printableWidth = printer.m_nHorzRes;
    device.printableHeight = printer.m_nVertRes;
    return TRUE;
}

}  // namespace

BOOL CSelectionDeviceSource::GetCuttingDevice(tagViewDevice& device)
{
    device = tagViewDevice{};
    CPrinter sheet;
    if (!Measure(m_cuttingDevice, sheet, device)) return FALSE;
    device.physicalWidth = sheet.m_nPhysWidth;
    device.physicalHeight = sheet.m_nPhysHeight;

    CVantreliaPrinter cutter;
    PRINTDLG pd;
    pd.hDevMode = m_cuttingDevice.m_hDevMode;
    pd.hDevNames = m_cuttingDevice.m_hDevNames;
    if (!cutter.InitFromDevMode(&pd)) return TRUE;
    // No document here: the flags of a new print-and-cut record. The
    // view's layout step recomputes them with the document's own record.
    const CPrintCutInfo fresh;
    device.flags = static_cast<unsigned int>(cutter.GetCapabilities(&fresh));
    if ((device.flags & DEVCAP_SHARED_AREA) != 0) {
        device.cropArea.width = cutter.m_nCropValue3;
        device.cropArea.length = cutter.m_nCropValue4;
        device.cropArea.left = cutter.m_rcArea.left;
        device.cropArea.top = cutter.m_rcArea.top;
        device.cropArea.right = cutter.m_rcArea.right;
        device.cropArea.bottom = cutter.m_rcArea.bottom;
    }
    return TRUE;
}

BOOL CSelectionDeviceSource::GetPrintDevice(tagViewDevice& device)
{
    device = tagViewDevice{};
    CPrinter printer;
    if (!Measure(m_printDevice, printer, device)) return FALSE;
    device.physicalWidth = printer.m_nPhysWidth;
    device.physicalHeight = printer.m_nPhysHeight;
    return TRUE;
}
