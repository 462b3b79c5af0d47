#include "PrintSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CupsPrintSystem.h"
#include "FixturePrintSystem.h"
#include "MathUtil.h"
#include "Measurement.h"

namespace {

PrintSystem* g_printSystem = nullptr;

PagePrinterFactory& Factory()
{
    static PagePrinterFactory factory;
    return factory;
}

constexpr int kHundredthsPerInch = 2540;

int ToDots(int hundredths, int dpi)
{
    const int dots = MulDiv(hundredths, dpi, kHundredthsPerInch);
    return dots < 0 ? 0 : dots;
}

// Lengths of a device mode are tenths of a millimetre in 16 bits; a sheet
// longer than 3.27 m cannot be named there and the queue's medium stands.
bool FitsDevMode(int hundredths) { return hundredths > 0 && hundredths / 10 <= 0x7FFF; }

// A device mode holds its paper in tenths of a millimetre and a queue's
// description in points: sizes within a tenth of a millimetre are one paper.
constexpr int kSameSizeTolerance = 10;

bool SameSize(const tagPrinterPaper& paper, int width, int length)
{
    return std::abs(paper.width - width) <= kSameSizeTolerance && std::abs(paper.length - length) <= kSameSizeTolerance;
}

}  // namespace

PrintSystem::Reading::Reading(PrintSystem& system) : m_system(system) { ++m_system.m_readings; }

PrintSystem::Reading::Reading() : Reading(GetPrintSystem()) {}

PrintSystem::Reading::~Reading()
{
    if (--m_system.m_readings == 0) m_system.EndReading();
}

bool PrintSystem::GetMediaList(const std::string& name, std::vector<tagPrinterPaper>& papers)
{
    papers.clear();
    tagPrinterMedia media;
    if (!GetDefaultMedia(name, media) || media.width <= 0 || media.length <= 0) return false;
    tagPrinterPaper paper;
    paper.name = "Default";
    paper.keyword = media.keyword;
    paper.width = media.width;
    paper.length = media.length;
    paper.left = media.left;
    paper.bottom = media.bottom;
    paper.right = media.right;
    paper.top = media.top;
    papers.push_back(paper);
    return true;
}

bool PrintSystem::GetMediaSizes(const std::string& name, std::vector<tagPrinterPaper>& papers)
{
    return GetMediaList(name, papers);
}

bool PrintSystem::FindPaper(const std::string& name, const HGLOBAL& devMode, tagPrinterPaper& paper)
{
    const Reading reading(*this);
    std::vector<tagPrinterPaper> papers;
    if (!GetMediaSizes(name, papers)) return false;
    DEVMODEA dm;
    const bool haveDevMode = ReadDevMode(devMode, dm);
    const std::string form = haveDevMode ? DevModeFormName(dm) : std::string();
    if (!form.empty()) {
        for (const tagPrinterPaper& p : papers) {
            if (p.keyword == form) {
                paper = p;
                return true;
            }
        }
    }
    if (haveDevMode && (dm.dmFields & DM_PAPERWIDTH) != 0 && (dm.dmFields & DM_PAPERLENGTH) != 0 &&
        dm.dmPaperWidth > 0 && dm.dmPaperLength > 0) {
        for (const tagPrinterPaper& p : papers) {
            if (SameSize(p, dm.dmPaperWidth * 10, dm.dmPaperLength * 10)) {
                paper = p;
                return true;
            }
        }
        return false;
    }
    // A device mode that names no paper prints on the queue's default.
    tagPrinterMedia media;
    if (!GetDefaultMedia(name, media)) return false;
    for (const tagPrinterPaper& p : papers) {
        if (!media.keyword.empty() && p.keyword == media.keyword) {
            paper = p;
            return true;
        }
    }
    for (const tagPrinterPaper& p : papers) {
        if (SameSize(p, media.width, media.length)) {
            paper = p;
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> PrintSystem::GetJobOptions(const std::string& printer,
                                                                            const std::string& format,
                                                                            const HGLOBAL& devMode)
{
    std::vector<std::pair<std::string, std::string>> options;
    if (format == kRawFormat) return options;
    const Reading reading(*this);
    tagPrinterPaper paper;
    if (FindPaper(printer, devMode, paper) && !paper.keyword.empty()) options.emplace_back("media", paper.keyword);
    DEVMODEA dm;
    const bool landscape = ReadDevMode(devMode, dm) && (dm.dmFields & DM_ORIENTATION) != 0 &&
                           dm.dmOrientation == DMORIENT_LANDSCAPE;
    options.emplace_back("orientation-requested", landscape ? "4" : "3");
    // The page is drawn at the paper's true size: a queue that scales it to
    // fit would move every crop mark.
    options.emplace_back("print-scaling", "none");
    options.emplace_back("fit-to-page", "false");
    return options;
}

HGLOBAL PrintSystem::GetDefaultDevMode(const std::string& name)
{
    const Reading reading(*this);
    tagPrinterInfo2 info;
    if (!GetPrinter(name, info)) return nullptr;
    tagPrinterMedia media;
    const bool haveMedia = GetDefaultMedia(name, media);

    DEVMODEA dm;
    std::memset(&dm, 0, sizeof dm);
    std::memcpy(dm.dmDeviceName, name.data(), std::min<std::size_t>(name.size(), sizeof dm.dmDeviceName - 1));
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = kDevModeSize;
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    if (haveMedia && FitsDevMode(media.width) && FitsDevMode(media.length)) {
        dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm.dmPaperSize = DMPAPER_USER;
        dm.dmPaperWidth = static_cast<std::int16_t>(media.width / 10);
        dm.dmPaperLength = static_cast<std::int16_t>(media.length / 10);
        SetDevModeFormName(dm, media.keyword);
    }
    if (haveMedia && media.dpiX > 0 && media.dpiX <= 0x7FFF) {
        dm.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
        dm.dmPrintQuality = static_cast<std::int16_t>(media.dpiX);
        dm.dmYResolution = static_cast<std::int16_t>(media.dpiY > 0 && media.dpiY <= 0x7FFF ? media.dpiY : media.dpiX);
    }
    return NewDevMode(dm);
}

bool PrintSystem::GetDeviceMetrics(const std::string& name, const HGLOBAL& devMode, tagDeviceMetrics& metrics)
{
    const Reading reading(*this);
    tagPrinterInfo2 info;
    if (!GetPrinter(name, info)) return false;
    tagPrinterMedia media;
    if (!GetDefaultMedia(name, media)) media = tagPrinterMedia{};
    if (media.width <= 0 || media.length <= 0) {
        // A queue that names no medium (a raw queue) prints on the
        // locale's usual paper, as a driver without settings would.
        const bool letter = GetLocaleMeasure() == 1;
        media.width = letter ? 21590 : 21000;
        media.length = letter ? 27940 : 29700;
    }
    DEVMODEA dm;
    const bool haveDevMode = ReadDevMode(devMode, dm);

    int dpiX = media.dpiX > 0 ? media.dpiX : kFallbackPrinterDpi;
    int dpiY = media.dpiY > 0 ? media.dpiY : dpiX;
    if (haveDevMode && (dm.dmFields & DM_PRINTQUALITY) != 0 && dm.dmPrintQuality > 0) {
        dpiX = dpiY = dm.dmPrintQuality;
        if ((dm.dmFields & DM_YRESOLUTION) != 0 && dm.dmYResolution > 0) dpiY = dm.dmYResolution;
    }
    int width = media.width, length = media.length;
    int left = media.left, top = media.top, right = media.right, bottom = media.bottom;
    tagPrinterPaper paper;
    if (FindPaper(name, devMode, paper)) {
        // The sheet and the printable area the queue states for that paper.
        width = paper.width;
        length = paper.length;
        left = paper.left;
        top = paper.top;
        right = paper.right;
        bottom = paper.bottom;
    } else {
        // A size of the user's own: the queue's default margins are all
        // that is known.
        if (haveDevMode && (dm.dmFields & DM_PAPERWIDTH) != 0 && dm.dmPaperWidth > 0) width = dm.dmPaperWidth * 10;
        if (haveDevMode && (dm.dmFields & DM_PAPERLENGTH) != 0 && dm.dmPaperLength > 0) length = dm.dmPaperLength * 10;
    }
    if (haveDevMode && (dm.dmFields & DM_ORIENTATION) != 0 && dm.dmOrientation == DMORIENT_LANDSCAPE) {
        // The page turns a quarter counter-clockwise on the sheet: the
        // sheet's top edge becomes the page's left edge.
        std::swap(width, length);
        const int l = left, t = top, r = right, b = bottom;
        left = t;
        top = r;
        right = b;
        bottom = l;
    }
    metrics.dpiX = dpiX;
    metrics.dpiY = dpiY;
    metrics.physWidth = ToDots(width, dpiX);
    metrics.physHeight = ToDots(length, dpiY);
    metrics.offsetX = std::min(ToDots(left, dpiX), metrics.physWidth);
    metrics.offsetY = std::min(ToDots(top, dpiY), metrics.physHeight);
    metrics.horzRes = std::max(0, metrics.physWidth - metrics.offsetX - ToDots(right, dpiX));
    metrics.vertRes = std::max(0, metrics.physHeight - metrics.offsetY - ToDots(bottom, dpiY));
    return true;
}

std::unique_ptr<CInfoDC> PrintSystem::CreateInformationContext(const std::string& name, const HGLOBAL& devMode)
{
    tagDeviceMetrics metrics;
    if (!GetDeviceMetrics(name, devMode, metrics)) return nullptr;
    return std::make_unique<CInfoDC>(name, metrics);
}

PrintSystem& GetPrintSystem()
{
    if (g_printSystem != nullptr) return *g_printSystem;
    const char* fixture = std::getenv("VANTRELIA_PRINTERS");
    if (fixture != nullptr && *fixture != '\0') {
        static FixturePrintSystem described(fixture);
        return described;
    }
    static CupsPrintSystem cups;
    return cups;
}

void SetPrintSystem(PrintSystem* system) { g_printSystem = system; }

std::string StripUserInfo(const std::string& uri)
{
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos) return uri;
    const std::size_t hostStart = scheme + 3;
    const std::size_t hostEnd = uri.find_first_of("/?#", hostStart);
    const std::size_t at = uri.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd - 1);
    if (at == std::string::npos || at < hostStart) return uri;
    return uri.substr(0, hostStart) + uri.substr(at + 1);
}

void SetPagePrinterFactory(PagePrinterFactory factory) { Factory() = std::move(factory); }

const PagePrinterFactory& GetPagePrinterFactory() { return Factory(); }
