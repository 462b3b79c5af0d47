// The print system on CUPS: queues, their media and jobs through libcups.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CupsConnection.h"
#include "PrintSystem.h"

class CupsDestList;

// Queue name = printer name, printer-make-and-model = driver name,
// device-uri = port (without user information), printer-info = comment,
// printer-state = status. libcups finds its server as it always does
// (CUPS_SERVER, client.conf, the local socket). Every question goes over a
// connection of this print system's own whose waits are bounded (see
// tagCupsPatience): a server that does not answer costs one question a
// few seconds, and the questions after it nothing until it is asked again.
class CupsPrintSystem : public PrintSystem {
public:
    explicit CupsPrintSystem(const tagCupsPatience& patience = {});
    ~CupsPrintSystem() override;

    bool EnumPrinters(std::vector<tagPrinterInfo2>& printers) override;
    bool GetPrinter(const std::string& name, tagPrinterInfo2& info) override;
    std::string GetDefaultPrinter() override;
    bool GetDefaultMedia(const std::string& name, tagPrinterMedia& media) override;
    // The sizes the queue's description or the printer lists, named as the
    // queue's description names them for the user (as libcups names them
    // where there is no description).
    bool GetMediaList(const std::string& name, std::vector<tagPrinterPaper>& papers) override;
    // The same sizes without asking for the description.
    bool GetMediaSizes(const std::string& name, std::vector<tagPrinterPaper>& papers) override;
    int SubmitJob(const std::string& printer, const std::string& title, const std::string& format,
                  const std::string& data, const HGLOBAL& devMode) override;
    std::string GetSilentServer() const override { return m_silence.Server(); }

protected:
    void EndReading() override;

private:
    // One public question: it holds a reading (so the connection lives as
    // long as the outermost one) and settles what the server's silence or
    // answer says when it ends.
    class Question;
    // The connection of the reading, made on first use; null when the
    // server cannot be reached, let this reading's question go unanswered,
    // or is held as silent.
    http_t* Connection();

    // The server's destinations: read anew for each question, or once for
    // all the questions of a reading.
    std::shared_ptr<const CupsDestList> Dests();
    // The queue's medium as the server states it now; nothing when unknown.
    std::optional<tagPrinterMedia> ReadDefaultMedia(const std::string& name);
    // The media the queue offers, with the keywords it lists; nothing when
    // the queue cannot be asked.
    std::optional<std::vector<tagPrinterPaper>> ReadMediaSizes(const std::string& name);

    std::shared_ptr<const CupsDestList> m_held;
    // The media a reading has asked for, by queue (each one a request to the
    // server, or to the printer itself for a driverless queue).
    std::map<std::string, std::optional<tagPrinterMedia>> m_heldMedia;
    std::map<std::string, std::optional<std::vector<tagPrinterPaper>>> m_heldPapers;

    tagCupsPatience m_patience;
    std::unique_ptr<CupsConnection> m_connection;
    CupsSilence m_silence;
};
