/*
 * Copies the spooler's queues into a map, so Lookup answers from that snapshot without asking the
 * spooler again.
 */
#include "output/PrinterList.h"

#include <vector>

#include "platform/PrintSystem.h"

void CPrinterList::Fill()
{
    std::vector<tagPrinterInfo2> printers;
    if (!GetPrintSystem().EnumPrinters(printers)) return;
    for (const tagPrinterInfo2& printer : printers) m_map[printer.printerName] = printer.driverName;
}

bool CPrinterList::Lookup(const std::string& printerName, std::string& driverName) const
{
    const auto found = m_map.find(printerName);
    if (found == m_map.end()) return false;
    // Written only on a hit; a miss leaves the caller's text alone.
    driverName = found->second;
    return true;
}
