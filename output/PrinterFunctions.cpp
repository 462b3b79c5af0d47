/*
 * Gives the printing commands their queries on queues, device-mode blocks, the properties dialog
 * and paper sizes. Queue data comes from the print system, and device modes come from
 * GetDriverDevMode, so they have the driver's layout. The dialog runs through a replaceable runner
 * that must be set before RunDocumentProperties can succeed.
 */
#include "output/PrinterFunctions.h"

#include "output/PrinterDriver.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"
#include "platform/Prompter.h"

namespace {
CDocumentPropertiesRunner* g_runner = nullptr;
}  // namespace

// A null `info` makes this a plain test for the queue. On failure `info` is not written.
bool QueryPrinterInfo2(const std::string& printerName, tagPrinterInfo2* info)
{
    tagPrinterInfo2 read;
    if (!GetPrintSystem().GetPrinter(printerName, read)) return false;
    if (info != nullptr) *info = read;
    return true;
}

// The result tells only whether `info` was given; a missing queue returns true with the optional
// empty.
bool GetPrinterInfo2(const std::string& printerName, std::optional<tagPrinterInfo2>* info)
{
    if (info == nullptr) return false;
    info->reset();
    tagPrinterInfo2 read;
    if (QueryPrinterInfo2(printerName, &read)) *info = read;
    return true;
}

bool EnumLocalPrinters(std::vector<std::string>* names)
{
    std::vector<tagPrinterInfo2> printers;
    if (names == nullptr || !GetPrintSystem().EnumPrinters(printers)) return false;
    // Appends to the list, so names already in it stay.
    for (const tagPrinterInfo2& printer : printers) names->push_back(printer.printerName);
    return true;
}

// Both handles are assigned only after the last check, so a false result leaves the caller's
// values unchanged.
bool MakeDevModeAndNames(const std::string& printerName, HGLOBAL* devNames, HGLOBAL* devMode)
{
    if (devNames == nullptr || devMode == nullptr) return false;
    const PrintSystem::Reading reading;
    tagPrinterInfo2 info;
    if (!QueryPrinterInfo2(printerName, &info)) return false;
    HGLOBAL source = GetDriverDevMode(printerName);
    DEVMODEA fields;
    if (!ReadDevMode(source, fields)) return false;
    // The copy is as long as the source says it is: its public part and its
    // private area, never a fixed size read past its end.
    const std::size_t size = std::size_t{fields.dmSize} + fields.dmDriverExtra;
    HGLOBAL names = MakeDevNames(info.driverName, info.printerName, info.portName, 0);
    if (!names) return false;
    *devMode = GlobalCopy(source->data(), size);
    *devNames = names;
    return true;
}

// Returns the former runner so that a caller can put it back. The pointer is not owned here, and
// null switches the dialog off.
CDocumentPropertiesRunner* SetDocumentPropertiesRunner(CDocumentPropertiesRunner* runner)
{
    CDocumentPropertiesRunner* previous = g_runner;
    g_runner = runner;
    return previous;
}

HGLOBAL RunDocumentProperties(const std::string& deviceName, const HGLOBAL& devMode)
{
    tagPrinterInfo2 info;
    if (g_runner == nullptr || !QueryPrinterInfo2(deviceName, &info)) return nullptr;
    // The dialog edits a copy in the driver's own layout.
    HGLOBAL copy = GetDriverDevMode(deviceName, devMode);
    if (!copy || g_runner->Run(info, copy) != IDOK) return nullptr;
    // The edited copy passes through the driver again, which drops unusable public values in
    // favour of the defaults.
    return GetDriverDevMode(deviceName, copy);
}

CSize GetDevicePaperSize(const HGLOBAL& devMode, const std::string& driver, const std::string& device,
                         const std::string& output)
{
    auto ic = CreatePrinterIC(driver, device, output, devMode);
    if (!ic) return CSize(0, 0);
    const int dpi = ic->GetDeviceCaps(LOGPIXELSX);
    // Height uses its own resolution, as the axes may differ: 3300 dots at 300 dpi give 279400
    // micrometres. If it is not positive, the horizontal one serves.
    const int dpiY = ic->GetDeviceCaps(LOGPIXELSY);
    if (dpi <= 0) return CSize(0, 0);
    // Dots to micrometres exactly: whole micrometres a dot would make Letter
    // on a 300 dpi printer 8.43 inches wide.
    return CSize(MulDiv(ic->GetDeviceCaps(PHYSICALWIDTH), 25400, dpi),
                 MulDiv(ic->GetDeviceCaps(PHYSICALHEIGHT), 25400, dpiY > 0 ? dpiY : dpi));
}
