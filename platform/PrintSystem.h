// The printer queues of the machine: listing, default queue, media, device modes, information contexts and jobs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DevMode.h"
#include "InfoDC.h"
#include "Types.h"

class DeviceContext;

// Queue states as the program reads them: 0 is an idle queue.
enum : DWORD {
    PRINTER_STATUS_PAUSED = 0x1,
    PRINTER_STATUS_ERROR = 0x2,
    PRINTER_STATUS_PRINTING = 0x400,
};

// One queue as the spooler describes it.
struct tagPrinterInfo2 {
    std::string printerName;
    std::string driverName;  // the model the queue was made for
    std::string portName;    // where the jobs go, never with a password in it
    std::string comment;
    DWORD status = 0;
    bool accepting = true;
    bool isDefault = false;
    // Defaults the queue's administrator declared for its driver, by name
    // ("lpadmin -o name-default=value" shows as name=value).
    std::map<std::string, std::string> options;
};

// The queue's default medium. Lengths in hundredths of a millimetre.
struct tagPrinterMedia {
    std::string keyword;  // the medium's own name as the queue lists it; empty when unknown
    int width = 0;
    int length = 0;
    int left = 0;    // unprintable margins
    int bottom = 0;
    int right = 0;
    int top = 0;
    int dpiX = 0;    // default resolution; 0 when the queue names none
    int dpiY = 0;
};

// One medium a queue offers: its name as the queue shows it to the user, its
// own keyword as the queue lists it (what a job names), its size and the
// unprintable margins the queue states for it, in hundredths of a millimetre.
struct tagPrinterPaper {
    std::string name;
    std::string keyword;
    int width = 0;
    int length = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// The spooler in place of the desktop's printer API. Backends: CUPS, and a
// fixture of printers described in a file (tests and demonstrations).
class PrintSystem {
public:
    virtual ~PrintSystem() = default;

    // Every queue of the machine; false when the spooler could not be asked.
    virtual bool EnumPrinters(std::vector<tagPrinterInfo2>& printers) = 0;
    // One queue by name; false when there is none.
    virtual bool GetPrinter(const std::string& name, tagPrinterInfo2& info) = 0;
    // The default queue, or the first one when none is marked; empty when
    // the machine has no queue.
    virtual std::string GetDefaultPrinter() = 0;
    // The queue's default medium and resolution; false when unknown.
    virtual bool GetDefaultMedia(const std::string& name, tagPrinterMedia& media) = 0;
    // The media the queue offers, named for the user, its default first when
    // the backend knows no more. False (and an empty list) when the queue
    // names none.
    virtual bool GetMediaList(const std::string& name, std::vector<tagPrinterPaper>& papers);
    // The same media for measuring and printing: keywords, sizes and margins
    // are what counts, a display name may be the keyword. A backend for which
    // the names cost a further question of the spooler answers it without.
    virtual bool GetMediaSizes(const std::string& name, std::vector<tagPrinterPaper>& papers);
    // Sends a finished job: data in the document format (CUPS names, e.g.
    // "application/vnd.cups-raw", "application/pdf"), titled as the spooler
    // shows it, with the device mode the job was drawn with. Returns the job
    // id, or 0 when the queue refused the job.
    virtual int SubmitJob(const std::string& printer, const std::string& title, const std::string& format,
                          const std::string& data, const HGLOBAL& devMode) = 0;
    // The print server that let the latest question go unanswered: it took
    // the call and then said nothing. Named as the user knows it (a socket's
    // path, or host:port). Empty when the latest question was answered, or
    // found no server at all (then there are simply no printers).
    virtual std::string GetSilentServer() const { return {}; }

    // The device mode of a driver that keeps no private area: the queue's
    // default medium, portrait, its resolution. Null when there is no queue.
    HGLOBAL GetDefaultDevMode(const std::string& name);
    // The page a device mode gives on the queue: the sheet and resolution of
    // the device mode where it names them, else the queue's; the queue's
    // unprintable margins; landscape turns the sheet. False without a queue.
    bool GetDeviceMetrics(const std::string& name, const HGLOBAL& devMode, tagDeviceMetrics& metrics);
    // An information context for the queue and device mode; null without a queue.
    std::unique_ptr<CInfoDC> CreateInformationContext(const std::string& name, const HGLOBAL& devMode);
    // The medium of the queue that a device mode names: by its keyword (the
    // form name), else the first one of its size, else, for a device mode
    // that names no paper, the queue's default medium. False when the queue
    // offers no such medium (a roll of the user's own size).
    bool FindPaper(const std::string& name, const HGLOBAL& devMode, tagPrinterPaper& paper);
    // The options a job for the queue carries so that it prints as drawn:
    // for every job that is not raw, the paper's keyword, the orientation,
    // and no scaling to fit whatever the queue's default paper is. Raw jobs
    // (a cutter's plotter text) carry none of these.
    std::vector<std::pair<std::string, std::string>> GetJobOptions(const std::string& printer, const std::string& format,
                                                                   const HGLOBAL& devMode);

    // Asking the spooler is slow (CUPS browses the network for every list of
    // queues), and one device query asks several questions of one queue. A
    // reading, while it lives, has the questions answered from one look at
    // the spooler: the first question reads, the others reuse what it read.
    // Readings nest; the outermost one decides. Hold one for the length of
    // a query, never across a dialog, so the user's changes are seen.
    class Reading {
    public:
        explicit Reading(PrintSystem& system);
        Reading();  // on GetPrintSystem()
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        PrintSystem& m_system;
    };

protected:
    // Whether a reading is held: a backend may keep what it reads until the
    // outermost reading ends, and must forget it in EndReading.
    bool InReading() const { return m_readings > 0; }
    virtual void EndReading() {}

private:
    int m_readings = 0;
};

inline constexpr const char* kRawFormat = "application/vnd.cups-raw";
inline constexpr const char* kPdfFormat = "application/pdf";
// The job option that carries the driver's private area to a CUPS queue
// (base64 of its bytes).
inline constexpr const char* kDriverSettingsOption = "vantrelia-driver-settings";
// The resolution of a queue that names none.
inline constexpr int kFallbackPrinterDpi = 300;

// The process-wide spooler: the one set for tests, else the fixture named by
// VANTRELIA_PRINTERS when that is set, else CUPS.
PrintSystem& GetPrintSystem();
// Replaces the spooler (tests); null goes back to the default. Not owned.
void SetPrintSystem(PrintSystem* system);

// A device URI without its user information: "ipp://user:secret@host/q"
// becomes "ipp://host/q". Other texts pass unchanged.
std::string StripUserInfo(const std::string& uri);

// How pages for an ordinary printer are drawn: a job context that paints
// each page and sends the pages to the queue at EndDoc. The Qt layer
// installs it; without one such queues get no job context.
using PagePrinterFactory =
    std::function<std::unique_ptr<DeviceContext>(const std::string& printerName, const tagDeviceMetrics& metrics,
                                                 const HGLOBAL& devMode)>;
void SetPagePrinterFactory(PagePrinterFactory factory);
const PagePrinterFactory& GetPagePrinterFactory();
