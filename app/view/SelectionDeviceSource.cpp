#include "app/view/SelectionDeviceSource.h"

#include "output/PrintCutInfo.h"
#include "output/Printer.h"
#include "output/RegPrinter.h"
#include "platform/DeviceCapabilities.h"
#include "platform/PrintSystem.h"

namespace {

PRINTDLG DialogOf(const CRegPrinter& selection)
{
    PRINTDLG pd;
    pd.hDevMode = selection.m_hDevMode;
    pd.hDevNames = selection.m_hDevNames;
    return pd;
}

// Resolution and sizes of a selection's device; FALSE when it has no
// device or the device reports no resolution.
BOOL Measure(const CRegPrinter& selection, tagViewDevice& device)
{
    device = tagViewDevice{};
    CPrinter printer;
    PRINTDLG pd = DialogOf(selection);
    if (!printer.InitFromDevMode(&pd) || printer.m_nDpi <= 0) return FALSE;
    device.dpi = printer.m_nDpi;
    device.printableWidth = printer.m_nHorzRes;
    device.printableHeight = printer.m_nVertRes;
    device.physicalWidth = printer.m_nPhysWidth;
    device.physicalHeight = printer.m_nPhysHeight;
    return TRUE;
}

}  // namespace

BOOL CSelectionDeviceSource::GetCuttingDevice(tagViewDevice& device)
{
    // The sheet and the cutter are measured from one look at the spooler.
    const PrintSystem::Reading reading;
    if (!Measure(m_cuttingDevice, device)) return FALSE;
    CVantreliaPrinter cutter;
    PRINTDLG pd = DialogOf(m_cuttingDevice);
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

BOOL CSelectionDeviceSource::GetPrintDevice(tagViewDevice& device) { return Measure(m_printDevice, device); }
