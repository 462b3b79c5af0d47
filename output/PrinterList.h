// The local printers by name with their driver names.
#pragma once

#include <map>
#include <string>

// A map from printer name to driver name of every local printer.
class CPrinterList {
public:
    // Reads the spooler's queues; a queue without a driver name maps to "".
    void Fill();
    // The driver name of the printer; false when the printer is not listed.
    bool Lookup(const std::string& printerName, std::string& driverName) const;

    std::map<std::string, std::string> m_map;
};
