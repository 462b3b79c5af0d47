#include "CupsPrinterSpooler.h"

#include <cups/cups.h>

namespace {

PrinterSpooler* g_testSpooler = nullptr;

PrinterInfo InfoOf(cups_dest_t* dest) {
    PrinterInfo info;
    info.printerName = dest->name ? dest->name : "";
    const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    info.driverName = model ? model : "";
    info.portName = uri ? uri : "";
    return info;
}

class CupsRawJob : public RawPrintJob {
public:
    CupsRawJob(std::string printer, int jobId) : printer_(std::move(printer)), jobId_(jobId) {}
    ~CupsRawJob() override {
        if (!finished_) Finish(false);
    }
    int Write(const void* data, int length) override {
        if (length <= 0) return 0;
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(data),
                                 static_cast<size_t>(length)) != HTTP_STATUS_CONTINUE)
            return -1;
        return length;
    }
    bool Finish(bool ok) override {
        finished_ = true;
        ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str());
        if (!ok) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), jobId_, 0);
            return false;
        }
        return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

private:
    std::string printer_;
    int jobId_;
    bool finished_ = false;
};

}  // namespace

PrinterSpooler& PrinterSpooler::Default() {
    static CupsPrinterSpooler cups;
    return g_testSpooler ? *g_testSpooler : cups;
}

void PrinterSpooler::SetDefaultForTesting(PrinterSpooler* spooler) { g_testSpooler = spooler; }

bool CupsPrinterSpooler::GetPrinter(const std::string& name, PrinterInfo& info) {
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* dest = cupsGetDest(name.c_str(), nullptr, count, dests);
    bool found = dest != nullptr;
    if (found) info = InfoOf(dest);
    cupsFreeDests(count, dests);
    return found;
}

bool CupsPrinterSpooler::EnumPrinters(std::vector<PrinterInfo>& printers) {
    printers.clear();
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return false;
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) printers.push_back(InfoOf(&dests[i]));
    cupsFreeDests(count, dests);
    return true;
}

std::unique_ptr<RawPrintJob> CupsPrinterSpooler::StartRawJob(const std::string& printerName,
                                                             const std::string& docName) {
    int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, printerName.c_str(), docName.c_str(), 0, nullptr);
    if (jobId <= 0) return nullptr;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printerName.c_str(), jobId, docName.c_str(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printerName.c_str(), jobId, 0);
        return nullptr;
    }
    return std::make_unique<CupsRawJob>(printerName, jobId);
}
