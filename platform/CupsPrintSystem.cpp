#include "CupsPrintSystem.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/pwg.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

// The destinations of the server, freed when the list goes. Without a
// connection there are none, and the server is unavailable.
class CupsDestList {
public:
    explicit CupsDestList(http_t* http)
    {
        if (http == nullptr) {
            m_error = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
            return;
        }
        m_count = cupsGetDests2(http, &m_dests);
        m_error = cupsLastError();
    }
    ~CupsDestList() { cupsFreeDests(m_count, m_dests); }
    CupsDestList(const CupsDestList&) = delete;
    CupsDestList& operator=(const CupsDestList&) = delete;

    int Count() const { return m_count; }
    // How the server answered the request for the list.
    ipp_status_t Error() const { return m_error; }
    cups_dest_t* At(int i) const { return &m_dests[i]; }
    // The queue itself, not one of its lpoptions instances.
    cups_dest_t* Find(const std::string& name) const { return cupsGetDest(name.c_str(), nullptr, m_count, m_dests); }
    cups_dest_t* Default() const { return cupsGetDest(nullptr, nullptr, m_count, m_dests); }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
    ipp_status_t m_error = IPP_STATUS_OK;
};

namespace {

std::string Option(const cups_dest_t* dest, const char* name)
{
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return value != nullptr ? value : "";
}

DWORD StatusOf(const cups_dest_t* dest)
{
    switch (std::atoi(Option(dest, "printer-state").c_str())) {
    case IPP_PSTATE_PROCESSING: return PRINTER_STATUS_PRINTING;
    case IPP_PSTATE_STOPPED: return PRINTER_STATUS_PAUSED;
    default: return 0;
    }
}

tagPrinterInfo2 InfoOf(const cups_dest_t* dest)
{
    tagPrinterInfo2 info;
    info.printerName = dest->name != nullptr ? dest->name : "";
    info.driverName = Option(dest, "printer-make-and-model");
    info.portName = StripUserInfo(Option(dest, "device-uri"));
    info.comment = Option(dest, "printer-info");
    info.status = StatusOf(dest);
    info.accepting = Option(dest, "printer-is-accepting-jobs") != "false";
    info.isDefault = dest->is_default != 0;
    for (int i = 0; i < dest->num_options; ++i) {
        // The device URI may carry a password; it is kept nowhere.
        if (std::strcmp(dest->options[i].name, "device-uri") == 0) continue;
        info.options[dest->options[i].name] = dest->options[i].value;
    }
    return info;
}

// The queue's default medium as the scheduler states it ("media-col-default").
// libcups' own default prefers the paper size of the machine's locale where
// the queue offers it, which is no choice for a cutter's roll.
bool ReadMediaCol(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size)
{
    ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "media-col");
    ipp_t* col = attr != nullptr && ippGetValueTag(attr) == IPP_TAG_BEGIN_COLLECTION ? ippGetCollection(attr, 0) : nullptr;
    if (col == nullptr) return false;
    ipp_attribute_t* sizeAttr = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* dims = sizeAttr != nullptr ? ippGetCollection(sizeAttr, 0) : nullptr;
    ipp_attribute_t* x = dims != nullptr ? ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER) : nullptr;
    ipp_attribute_t* y = dims != nullptr ? ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER) : nullptr;
    if (x == nullptr || y == nullptr) return false;
    auto margin = [col](const char* name) {
        ipp_attribute_t* m = ippFindAttribute(col, name, IPP_TAG_INTEGER);
        return m != nullptr ? ippGetInteger(m, 0) : 0;
    };
    size = cups_size_t{};
    size.width = ippGetInteger(x, 0);
    size.length = ippGetInteger(y, 0);
    size.left = margin("media-left-margin");
    size.bottom = margin("media-bottom-margin");
    size.right = margin("media-right-margin");
    size.top = margin("media-top-margin");
    return size.width > 0 && size.length > 0;
}

int ToDpi(int value, ipp_res_t units) { return units == IPP_RES_PER_CM ? (value * 254 + 50) / 100 : value; }

// The media the queue lists by their own keywords ("media-supported").
std::vector<std::string> ListedKeywords(http_t* http, cups_dest_t* dest, cups_dinfo_t* info)
{
    std::vector<std::string> keywords;
    ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, "media");
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
        if (const char* keyword = ippGetString(attr, i, nullptr)) keywords.emplace_back(keyword);
    }
    return keywords;
}

// The size a self-describing keyword ("iso_a4_210x297mm") gives; false for
// one that names none.
bool KeywordSize(const std::string& keyword, int& width, int& length)
{
    const pwg_media_t* media = pwgMediaForPWG(keyword.c_str());
    if (media == nullptr) return false;
    width = media->width;
    length = media->length;
    return true;
}

// libcups names the media it reads from the queue's media database after
// their size, and a borderless one with "_borderless" added: names the queue
// does not list and so may not understand in a job. Each medium gets the
// listed keyword: its own name when listed, else a listed keyword of its
// size that no other medium has taken.
void UseListedKeywords(std::vector<tagPrinterPaper>& papers, const std::vector<std::string>& listed)
{
    if (listed.empty()) return;
    std::set<std::string> taken;
    std::vector<bool> named(papers.size(), false);
    for (std::size_t i = 0; i < papers.size(); ++i) {
        if (std::find(listed.begin(), listed.end(), papers[i].keyword) != listed.end() &&
            taken.insert(papers[i].keyword).second)
            named[i] = true;
    }
    for (std::size_t i = 0; i < papers.size(); ++i) {
        if (named[i]) continue;
        for (const std::string& keyword : listed) {
            int width = 0, length = 0;
            if (taken.count(keyword) != 0 || !KeywordSize(keyword, width, length)) continue;
            // Keywords carry their size to 0.01 mm or 0.001 in.
            if (std::abs(width - papers[i].width) > 2 || std::abs(length - papers[i].length) > 2) continue;
            papers[i].keyword = keyword;
            taken.insert(keyword);
            break;
        }
    }
}

// One page size of a queue's description: its name for the user, its size
// and imageable margins in hundredths of a millimetre.
struct tagDescribedSize {
    std::string text;
    int width = 0;
    int length = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// The page sizes of the queue's printer description (PPD), where the
// scheduler keeps one: the names its maker gave the media ("Roll 600 mm",
// "A4 (Borderless)"), which the queue's IPP attributes do not carry.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::vector<tagDescribedSize> ReadDescribedSizes(http_t* http, const std::string& queue)
{
    std::vector<tagDescribedSize> sizes;
    char path[1024] = "";
    time_t modified = 0;
    if (cupsGetPPD3(http, queue.c_str(), &modified, path, sizeof path) != HTTP_STATUS_OK) {
        if (path[0] != '\0') ::unlink(path);
        return sizes;
    }
    ppd_file_t* ppd = ppdOpenFile(path);
    ::unlink(path);
    if (ppd == nullptr) return sizes;
    if (ppd_option_t* option = ppdFindOption(ppd, "PageSize")) {
        for (int i = 0; i < option->num_choices; ++i) {
            const ppd_choice_t& choice = option->choices[i];
            const ppd_size_t* size = ppdPageSize(ppd, choice.choice);
            if (size == nullptr || size->width <= 0 || size->length <= 0) continue;
            tagDescribedSize described;
            described.text = choice.text[0] != '\0' ? choice.text : choice.choice;
            described.width = PWG_FROM_POINTS(size->width);
            described.length = PWG_FROM_POINTS(size->length);
            described.left = PWG_FROM_POINTS(size->left);
            described.bottom = PWG_FROM_POINTS(size->bottom);
            described.right = PWG_FROM_POINTS(size->width - size->right);
            described.top = PWG_FROM_POINTS(size->length - size->top);
            sizes.push_back(described);
        }
    }
    ppdClose(ppd);
    return sizes;
}
#pragma GCC diagnostic pop

// Whether a page size of the description is the medium: the same size and
// the same margins (a borderless variant differs only in them), within the
// rounding of points to hundredths of a millimetre.
bool Describes(const tagDescribedSize& size, const tagPrinterPaper& paper)
{
    auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    return near(size.width, paper.width) && near(size.length, paper.length) && near(size.left, paper.left) &&
           near(size.bottom, paper.bottom) && near(size.right, paper.right) && near(size.top, paper.top);
}

// The listed keyword of the default medium: the user's choice for the
// queue as libcups resolved it, else the queue's "media-default" when it is
// the size read, else what libcups called the size.
std::string DefaultKeyword(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* chosen,
                           const cups_size_t& size)
{
    if (chosen == nullptr) {
        ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "media");
        const char* keyword = attr != nullptr ? ippGetString(attr, 0, nullptr) : nullptr;
        int width = 0, length = 0;
        if (keyword != nullptr && KeywordSize(keyword, width, length) && std::abs(width - size.width) <= 2 &&
            std::abs(length - size.length) <= 2)
            return keyword;
    }
    std::vector<tagPrinterPaper> one(1);
    one[0].keyword = size.media;
    one[0].width = size.width;
    one[0].length = size.length;
    UseListedKeywords(one, ListedKeywords(http, dest, info));
    return one[0].keyword;
}

std::string Base64(const HGLOBAL& devMode)
{
    int length = 0;
    const BYTE* extra = DevModeDriverExtra(devMode, length);
    if (extra == nullptr || length <= 0) return {};
    std::string out(static_cast<std::size_t>((length + 2) / 3 * 4 + 1), '\0');
    httpEncode64_2(out.data(), static_cast<int>(out.size()), reinterpret_cast<const char*>(extra), length);
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace

class CupsPrintSystem::Question {
public:
    explicit Question(CupsPrintSystem& system) : m_system(system), m_reading(system)
    {
        if (m_system.m_connection) m_system.m_connection->BeginQuestion();
    }
    ~Question()
    {
        // A question that reached no server leaves what is known as it was.
        if (m_system.m_connection) m_system.m_connection->EndQuestion();
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

private:
    CupsPrintSystem& m_system;
    Reading m_reading;
};

CupsPrintSystem::CupsPrintSystem(const tagCupsPatience& patience) : m_patience(patience) {}

CupsPrintSystem::~CupsPrintSystem() = default;

http_t* CupsPrintSystem::Connection()
{
    if (!m_connection) m_connection = std::make_unique<CupsConnection>(tagCupsServer::Current(), m_patience, m_silence);
    // After one unanswered wait nothing more is asked in this reading.
    return m_connection->Get();
}

std::shared_ptr<const CupsDestList> CupsPrintSystem::Dests()
{
    if (m_held) return m_held;
    auto dests = std::make_shared<const CupsDestList>(Connection());
    if (InReading()) m_held = dests;
    return dests;
}

void CupsPrintSystem::EndReading()
{
    m_held.reset();
    m_heldMedia.clear();
    m_heldPapers.clear();
    m_connection.reset();
}

bool CupsPrintSystem::EnumPrinters(std::vector<tagPrinterInfo2>& printers)
{
    const Question question(*this);
    printers.clear();
    const auto dests = Dests();
    if (dests->Count() == 0 && dests->Error() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        dests->Error() != IPP_STATUS_ERROR_NOT_FOUND)
        return false;
    for (int i = 0; i < dests->Count(); ++i) {
        if (dests->At(i)->instance == nullptr) printers.push_back(InfoOf(dests->At(i)));
    }
    return true;
}

bool CupsPrintSystem::GetPrinter(const std::string& name, tagPrinterInfo2& info)
{
    if (name.empty()) return false;
    const Question question(*this);
    const auto dests = Dests();
    const cups_dest_t* dest = dests->Find(name);
    if (dest == nullptr) return false;
    info = InfoOf(dest);
    return true;
}

std::string CupsPrintSystem::GetDefaultPrinter()
{
    const Question question(*this);
    const auto dests = Dests();
    if (const cups_dest_t* dest = dests->Default()) return dest->name;
    // Many machines mark no default; the first queue stands in, as a
    // desktop whose default printer went away makes another one the default.
    for (int i = 0; i < dests->Count(); ++i) {
        if (dests->At(i)->instance == nullptr) return dests->At(i)->name;
    }
    return {};
}

bool CupsPrintSystem::GetDefaultMedia(const std::string& name, tagPrinterMedia& media)
{
    const Question question(*this);
    std::optional<tagPrinterMedia> read;
    if (const auto held = m_heldMedia.find(name); held != m_heldMedia.end()) {
        read = held->second;
    } else {
        read = ReadDefaultMedia(name);
        m_heldMedia[name] = read;
    }
    if (read) media = *read;
    return read.has_value();
}

bool CupsPrintSystem::GetMediaSizes(const std::string& name, std::vector<tagPrinterPaper>& papers)
{
    const Question question(*this);
    std::optional<std::vector<tagPrinterPaper>> read;
    if (const auto held = m_heldPapers.find(name); InReading() && held != m_heldPapers.end()) {
        read = held->second;
    } else {
        read = ReadMediaSizes(name);
        if (InReading()) m_heldPapers[name] = read;
    }
    papers = read ? *read : std::vector<tagPrinterPaper>();
    return !papers.empty();
}

std::optional<std::vector<tagPrinterPaper>> CupsPrintSystem::ReadMediaSizes(const std::string& name)
{
    const auto dests = Dests();
    cups_dest_t* dest = dests->Find(name);
    http_t* http = Connection();
    if (dest == nullptr || http == nullptr) return std::nullopt;
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (info == nullptr) return std::nullopt;
    std::vector<tagPrinterPaper> papers;
    const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size;
        if (cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size) == 0) continue;
        if (size.width <= 0 || size.length <= 0) continue;
        tagPrinterPaper paper;
        paper.keyword = size.media;
        paper.width = size.width;
        paper.length = size.length;
        paper.left = size.left;
        paper.bottom = size.bottom;
        paper.right = size.right;
        paper.top = size.top;
        // Until the queue's own name is known, the user sees what libcups
        // makes of the medium.
        const char* shown = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        paper.name = shown != nullptr && *shown != '\0' ? shown : size.media;
        papers.push_back(paper);
    }
    UseListedKeywords(papers, ListedKeywords(http, dest, info));
    cupsFreeDestInfo(info);
    return papers;
}

bool CupsPrintSystem::GetMediaList(const std::string& name, std::vector<tagPrinterPaper>& papers)
{
    const Question question(*this);
    if (!GetMediaSizes(name, papers)) return false;
    // The description's names where the queue has one; several media of one
    // size and margins take its sizes in order.
    http_t* http = Connection();
    std::vector<tagDescribedSize> described;
    if (http != nullptr) described = ReadDescribedSizes(http, name);
    for (tagPrinterPaper& paper : papers) {
        const auto match = std::find_if(described.begin(), described.end(),
                                        [&paper](const tagDescribedSize& size) { return Describes(size, paper); });
        if (match == described.end()) continue;
        paper.name = match->text;
        described.erase(match);
    }
    return true;
}

std::optional<tagPrinterMedia> CupsPrintSystem::ReadDefaultMedia(const std::string& name)
{
    const auto dests = Dests();
    cups_dest_t* dest = dests->Find(name);
    http_t* http = Connection();
    if (dest == nullptr || http == nullptr) return std::nullopt;
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (info == nullptr) return std::nullopt;
    tagPrinterMedia media;
    cups_size_t size;
    // A medium the user chose for the queue (lpoptions) comes first.
    const char* chosen = cupsGetOption("media", dest->num_options, dest->options);
    const bool byChoice = chosen != nullptr && cupsGetDestMediaByName(http, dest, info, chosen, 0, &size) != 0;
    if (!byChoice) chosen = nullptr;
    const bool haveSize =
        byChoice || ReadMediaCol(http, dest, info, size) || cupsGetDestMediaDefault(http, dest, info, 0, &size) != 0;
    if (haveSize) {
        media.keyword = DefaultKeyword(http, dest, info, chosen, size);
        media.width = size.width;
        media.length = size.length;
        media.left = size.left;
        media.bottom = size.bottom;
        media.right = size.right;
        media.top = size.top;
    }
    ipp_attribute_t* resolution = cupsFindDestDefault(http, dest, info, "printer-resolution");
    if (resolution == nullptr) resolution = cupsFindDestSupported(http, dest, info, "printer-resolution");
    if (resolution != nullptr && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(resolution, 0, &y, &units);
        media.dpiX = ToDpi(x, units);
        media.dpiY = ToDpi(y, units);
    }
    cupsFreeDestInfo(info);
    if (!haveSize) return std::nullopt;
    return media;
}

int CupsPrintSystem::SubmitJob(const std::string& printer, const std::string& title, const std::string& format,
                               const std::string& data, const HGLOBAL& devMode)
{
    const Question question(*this);
    http_t* http = Connection();
    if (http == nullptr) return 0;
    int numOptions = 0;
    cups_option_t* options = nullptr;
    const std::string settings = Base64(devMode);
    if (!settings.empty()) numOptions = cupsAddOption(kDriverSettingsOption, settings.c_str(), numOptions, &options);
    for (const auto& [option, value] : GetJobOptions(printer, format, devMode))
        numOptions = cupsAddOption(option.c_str(), value.c_str(), numOptions, &options);
    const int job = cupsCreateJob(http, printer.c_str(), title.c_str(), numOptions, options);
    cupsFreeOptions(numOptions, options);
    if (job <= 0) return 0;
    if (cupsStartDocument(http, printer.c_str(), job, title.c_str(), format.c_str(), 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(http, printer.c_str(), job, 0);
        return 0;
    }
    const bool written = m_connection->WriteRequestData(data.data(), data.size());
    // A server that fell silent is asked nothing more, not even to cancel.
    if (m_connection->Silent()) return 0;
    // The document is finished in every case so that the connection is
    // ready for the next request; a failed one then cancels the job.
    const ipp_status_t status = cupsFinishDocument(http, printer.c_str());
    if (!written || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        cupsCancelJob2(http, printer.c_str(), job, 0);
        return 0;
    }
    return job;
}
