#pragma once
#include "PrinterSpooler.h"
#include "platform/CupsConnection.h"

// The CUPS spooler: queue name = printer name, printer-make-and-model =
// driver name, device-uri = port name. libcups' own connection waits 30 s to
// connect and a minute for every answer, on the caller's thread: each
// question (and each job) goes over a bounded connection of its own
// instead, and a server that let one go unanswered is not asked again for a
// while.
class CupsPrinterSpooler : public PrinterSpooler {
public:
    bool GetPrinter(const std::string& name, PrinterInfo& info) override;
    bool EnumPrinters(std::vector<PrinterInfo>& printers) override;
    std::unique_ptr<RawPrintJob> StartRawJob(const std::string& printerName,
                                             const std::string& docName) override;

private:
    CupsSilence silence_;
};
