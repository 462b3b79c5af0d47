#pragma once
#include "PrinterSpooler.h"

// The CUPS spooler: queue name = printer name, printer-make-and-model =
// driver name, device-uri = port name.
class CupsPrinterSpooler : public PrinterSpooler {
public:
    bool GetPrinter(const std::string& name, PrinterInfo& info) override;
    bool EnumPrinters(std::vector<PrinterInfo>& printers) override;
    std::unique_ptr<RawPrintJob> StartRawJob(const std::string& printerName,
                                             const std::string& docName) override;
};
