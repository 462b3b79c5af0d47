#pragma once
// The print spooler as the USB transport and the API object see it: the
// local printers with driver and port, and RAW jobs. CUPS implements it in
// the libraries; tests use a scripted one.

#include <memory>
#include <string>
#include <vector>

struct PrinterInfo {
    std::string printerName;
    std::string driverName;  // CUPS: printer-make-and-model
    std::string portName;    // CUPS: device-uri
};

class RawPrintJob {
public:
    virtual ~RawPrintJob() = default;
    // Bytes taken (possibly fewer than offered), or -1 on failure.
    virtual int Write(const void* data, int length) = 0;
    // Ends the job; `ok` false cancels it.
    virtual bool Finish(bool ok) = 0;
};

class PrinterSpooler {
public:
    virtual ~PrinterSpooler() = default;
    // The printer of this name; false when there is none.
    virtual bool GetPrinter(const std::string& name, PrinterInfo& info) = 0;
    // Every local printer; false when the list cannot be read.
    virtual bool EnumPrinters(std::vector<PrinterInfo>& printers) = 0;
    // A started RAW job with one page open, or null.
    virtual std::unique_ptr<RawPrintJob> StartRawJob(const std::string& printerName,
                                                     const std::string& docName) = 0;

    // The spooler the libraries use: CUPS, unless a test put another in place.
    static PrinterSpooler& Default();
    static void SetDefaultForTesting(PrinterSpooler* spooler);
};
