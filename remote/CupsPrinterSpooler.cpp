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

// libcups' own connection waits 30 s to connect and a minute for every
// answer, on the caller's thread: a print server that hangs would hang the
// program that loaded this library. Each question (and each job) has a
// connection of its own instead, which gives up once the server has been
// silent for a moment in all during one call.
class SpoolerConnection {
public:
    SpoolerConnection() {
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs,
                             nullptr);
        if (http_) httpSetTimeout(http_, kSilencePeriodMs / 1000.0, &SpoolerConnection::OnSilence, this);
    }
    ~SpoolerConnection() {
        if (http_) httpClose(http_);
    }
    SpoolerConnection(const SpoolerConnection&) = delete;
    SpoolerConnection& operator=(const SpoolerConnection&) = delete;

    // The connection for the next call, with its whole allowance; null when
    // the server could not be reached.
    http_t* Call() {
        silentMs_ = 0;
        return http_;
    }

private:
    static constexpr int kConnectMs = 2000;
    static constexpr int kAnswerMs = 1500;
    static constexpr int kSilencePeriodMs = 250;

    // libcups asks after each silent period: 1 waits on, 0 gives up.
    static int OnSilence(http_t*, void* self) {
        auto* connection = static_cast<SpoolerConnection*>(self);
        connection->silentMs_ += kSilencePeriodMs;
        return connection->silentMs_ < kAnswerMs ? 1 : 0;
    }

    http_t* http_ = nullptr;
    int silentMs_ = 0;
};

class CupsRawJob : public RawPrintJob {
public:
    CupsRawJob(std::unique_ptr<SpoolerConnection> connection, std::string printer, int jobId)
        : connection_(std::move(connection)), printer_(std::move(printer)), jobId_(jobId) {}
    ~CupsRawJob() override {
        if (!finished_) Finish(false);
    }
    int Write(const void* data, int length) override {
        if (length <= 0) return 0;
        if (cupsWriteRequestData(connection_->Call(), static_cast<const char*>(data),
                                 static_cast<size_t>(length)) != HTTP_STATUS_CONTINUE)
            return -1;
        return length;
    }
    bool Finish(bool ok) override {
        finished_ = true;
        ipp_status_t status = cupsFinishDocument(connection_->Call(), printer_.c_str());
        if (!ok) {
            cupsCancelJob2(connection_->Call(), printer_.c_str(), jobId_, 0);
            return false;
        }
        return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

private:
    std::unique_ptr<SpoolerConnection> connection_;
    std::string printer_;
    int jobId_;
    bool finished_ = false;
};

// The server's queues over a connection of their own; none (and the server
// unavailable) when it cannot be reached.
int ReadDests(cups_dest_t** dests, ipp_status_t& error) {
    *dests = nullptr;
    SpoolerConnection connection;
    http_t* http = connection.Call();
    if (!http) {
        error = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return 0;
    }
    const int count = cupsGetDests2(http, dests);
    error = cupsLastError();
    return count;
}

}  // namespace

PrinterSpooler& PrinterSpooler::Default() {
    static CupsPrinterSpooler cups;
    return g_testSpooler ? *g_testSpooler : cups;
}

void PrinterSpooler::SetDefaultForTesting(PrinterSpooler* spooler) { g_testSpooler = spooler; }

bool CupsPrinterSpooler::GetPrinter(const std::string& name, PrinterInfo& info) {
    cups_dest_t* dests = nullptr;
    ipp_status_t error = IPP_STATUS_OK;
    int count = ReadDests(&dests, error);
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
    int count = ReadDests(&dests, error);
    if (count == 0 && error > IPP_STATUS_OK_EVENTS_COMPLETE && error != IPP_STATUS_ERROR_NOT_FOUND) {
        cupsFreeDests(count, dests);
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) printers.push_back(InfoOf(&dests[i]));
    cupsFreeDests(count, dests);
    return true;
}

std::unique_ptr<RawPrintJob> CupsPrinterSpooler::StartRawJob(const std::string& printerName,
                                                             const std::string& docName) {
    auto connection = std::make_unique<SpoolerConnection>();
    if (!connection->Call()) return nullptr;
    int jobId = cupsCreateJob(connection->Call(), printerName.c_str(), docName.c_str(), 0, nullptr);
    if (jobId <= 0) return nullptr;
    if (cupsStartDocument(connection->Call(), printerName.c_str(), jobId, docName.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(connection->Call(), printerName.c_str(), jobId, 0);
        return nullptr;
    }
    return std::make_unique<CupsRawJob>(std::move(connection), printerName, jobId);
}
