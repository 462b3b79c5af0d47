/*
 * Lists print queues and sends raw print jobs through libcups. Each lookup or job opens its own
 * CupsConnection, and all connections of one spooler share its silence_ record. Lookups copy what
 * they need out of the destination list before freeing it. StartRawJob creates a job, opens its
 * document and passes the connection to a CupsRawJob, which takes data through Write until Finish
 * closes the document.
 */
#include "CupsPrinterSpooler.h"

#include <cups/cups.h>

namespace {

// Not owned: whoever sets it keeps it alive until it is reset to null.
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

// The server's queues over a connection of their own, as one question;
// none (and the server unavailable) when it cannot be reached or does not
// answer.
int ReadDests(CupsSilence& silence, cups_dest_t** dests, ipp_status_t& error) {
    *dests = nullptr;
    CupsConnection connection(tagCupsServer::Current(), tagCupsPatience{}, silence);
    int count = 0;
    // Preset for the case where no connection comes about, since cupsLastError would then tell of
    // some earlier call.
    error = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    if (http_t* http = connection.Get()) {
        count = cupsGetDests2(http, dests);
        error = connection.Silent() ? IPP_STATUS_ERROR_SERVICE_UNAVAILABLE : cupsLastError();
    }
    connection.EndQuestion();
    return count;
}

// A raw job is one question from its start to its end: it fails only when
// the server lets the allowance pass with nothing moving, however long a
// slow server takes to read it.
class CupsRawJob : public RawPrintJob {
public:
    CupsRawJob(std::unique_ptr<CupsConnection> connection, std::string printer, int jobId)
        : connection_(std::move(connection)), printer_(std::move(printer)), jobId_(jobId) {}
    ~CupsRawJob() override {
        // A job dropped without Finish is ended as failed, which cancels it while the server still
        // answers.
        if (!finished_) Finish(false);
    }
    int Write(const void* data, int length) override {
        if (length <= 0) return 0;
        if (!connection_->WriteRequestData(static_cast<const char*>(data), static_cast<size_t>(length))) return -1;
        return length;
    }
    bool Finish(bool ok) override {
        // Set first so the destructor does not finish the job a second time.
        finished_ = true;
        bool done = false;
        // A server that fell silent is not asked even to cancel.
        if (http_t* http = connection_->Get()) {
            const ipp_status_t status = cupsFinishDocument(http, printer_.c_str());
            done = ok && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
            // Get is asked again because the server may have fallen silent during
            // cupsFinishDocument.
            if (!ok && connection_->Get()) cupsCancelJob2(http, printer_.c_str(), jobId_, 0);
        }
        connection_->EndQuestion();
        return done;
    }

private:
    std::unique_ptr<CupsConnection> connection_;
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
    ipp_status_t error = IPP_STATUS_OK;
    int count = ReadDests(silence_, &dests, error);
    cups_dest_t* dest = cupsGetDest(name.c_str(), nullptr, count, dests);
    bool found = dest != nullptr;
    if (found) info = InfoOf(dest);
    cupsFreeDests(count, dests);
    return found;
}

bool CupsPrinterSpooler::EnumPrinters(std::vector<PrinterInfo>& printers) {
    printers.clear();
    cups_dest_t* dests = nullptr;
    ipp_status_t error = IPP_STATUS_OK;
    int count = ReadDests(silence_, &dests, error);
    // An empty list is a failure only with a real error; "not found" means the server has no
    // queues, which is a valid empty answer.
    if (count == 0 && error > IPP_STATUS_OK_EVENTS_COMPLETE && error != IPP_STATUS_ERROR_NOT_FOUND) {
        cupsFreeDests(count, dests);
        return false;
    }
    // Named instances are further option sets of the same queue; skipping them lists each queue
    // once.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) printers.push_back(InfoOf(&dests[i]));
    cupsFreeDests(count, dests);
    return true;
}

std::unique_ptr<RawPrintJob> CupsPrinterSpooler::StartRawJob(const std::string& printerName,
                                                             const std::string& docName) {
    auto connection = std::make_unique<CupsConnection>(tagCupsServer::Current(), tagCupsPatience{}, silence_);
    http_t* http = connection->Get();
    int jobId = http ? cupsCreateJob(http, printerName.c_str(), docName.c_str(), 0, nullptr) : 0;
    // HTTP_STATUS_CONTINUE is libcups' sign that document data may follow; only then does the job
    // take over the connection.
    if (jobId > 0 && cupsStartDocument(http, printerName.c_str(), jobId, docName.c_str(), CUPS_FORMAT_RAW, 1) ==
                         HTTP_STATUS_CONTINUE)
        return std::make_unique<CupsRawJob>(std::move(connection), printerName, jobId);
    // A job created without a document would stay on the server, so it is cancelled if the server
    // still answers.
    if (jobId > 0 && connection->Get()) cupsCancelJob2(http, printerName.c_str(), jobId, 0);
    connection->EndQuestion();
    return nullptr;
}
