/*
 * Answers printer questions from a settings file and stores submitted jobs as files next to it.
 * Each question goes through Read, which loads the description afresh or returns the copy held for
 * the current reading, and then looks the queue up by its section name. SubmitJob checks the queue
 * first, claims a free job number by creating the data file exclusively, and then writes the
 * companion files under that number.
 */
#include "FixturePrintSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <strings.h>

#include "SettingsStore.h"

namespace {

constexpr const char kOptionPrefix[] = "Option.";
constexpr int kMaxJobs = 100000;

std::string Text(CSettingsStore& store, const std::string& section, const char* name)
{
    auto value = store.GetString(section, name);
    return value ? *value : std::string();
}

int Int(CSettingsStore& store, const std::string& section, const char* name, int fallback)
{
    auto value = store.GetInt(section, name);
    return value ? *value : fallback;
}

tagPrinterInfo2 InfoOf(CSettingsStore& store, const std::string& section)
{
    tagPrinterInfo2 info;
    info.printerName = section;
    info.driverName = Text(store, section, "Driver");
    info.portName = StripUserInfo(Text(store, section, "Port"));
    info.comment = Text(store, section, "Comment");
    info.status = static_cast<DWORD>(Int(store, section, "Status", 0));
    info.accepting = Int(store, section, "Accepting", 1) != 0;
    info.isDefault = Int(store, section, "Default", 0) != 0;
    for (const std::string& name : store.GetValueNames(section)) {
        // sizeof counts the terminating null, hence the - 1. The strict comparison skips a bare
        // "Option." with no name after it, and the prefix matches in either case.
        if (name.size() > sizeof kOptionPrefix - 1 &&
            strncasecmp(name.c_str(), kOptionPrefix, sizeof kOptionPrefix - 1) == 0) {
            auto value = store.GetValue(section, name);
            // An option written as a number is stored as an integer, so it is turned back into
            // text: Option.x=5 becomes x with "5".
            if (value) info.options[name.substr(sizeof kOptionPrefix - 1)] = value->isInt ? std::to_string(value->n) : value->text;
        }
    }
    return info;
}

// The section of a queue, matched exactly like a queue name.
bool FindQueue(CSettingsStore& store, const std::string& name)
{
    for (const std::string& section : store.GetSectionNames()) {
        if (section == name) return true;
    }
    return false;
}

// "name=WxL;name=WxL": each medium's name is also its keyword; all share
// the margins of the default medium.
std::vector<tagPrinterPaper> ParseMediaList(const std::string& list, const tagPrinterMedia& margins)
{
    std::vector<tagPrinterPaper> papers;
    std::size_t start = 0;
    while (!list.empty() && start <= list.size()) {
        // Without a further ";" find gives npos, which min turns into the list's size. The last
        // entry then ends there, and start becomes size + 1, which ends the loop.
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string entry = list.substr(start, end - start);
        // Searching from the right lets a medium's name contain "=" itself: "A=B=100x200" is the
        // medium "A=B".
        const std::size_t equals = entry.rfind('=');
        tagPrinterPaper paper;
        // An entry without "=", without two numbers, or with a size that is not positive is
        // dropped, and the remaining ones are still read.
        if (equals != std::string::npos &&
            std::sscanf(entry.c_str() + equals + 1, "%dx%d", &paper.width, &paper.length) == 2 && paper.width > 0 &&
            paper.length > 0) {
            paper.name = entry.substr(0, equals);
            paper.keyword = paper.name;
            paper.left = margins.left;
            paper.bottom = margins.bottom;
            paper.right = margins.right;
            paper.top = margins.top;
            papers.push_back(paper);
        }
        start = end + 1;
    }
    return papers;
}

// With exclusive set, an existing file makes the open fail with EEXIST, which SubmitJob uses to
// find a free number; otherwise an existing file is emptied and rewritten.
bool WriteAll(const std::string& path, const std::string& bytes, bool exclusive)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from what is done. A call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts too.
    return ::close(fd) == 0;
}

}  // namespace

FixturePrintSystem::FixturePrintSystem(std::string descriptionFile) : m_file(std::move(descriptionFile)) {}

std::string FixturePrintSystem::GetJobFolder() const
{
    const std::size_t slash = m_file.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/printers.ini" gives "/", since cutting at the slash would leave an empty string; "a/b.ini"
    // gives "a".
    return slash == 0 ? "/" : m_file.substr(0, slash);
}

std::shared_ptr<CSettingsStore> FixturePrintSystem::Read()
{
    // Within a reading, the first successful load is held and answers later questions without
    // touching the file or the counter. EndReading drops it.
    if (m_held) return m_held;
    auto store = std::make_shared<CSettingsStore>(m_file);
    // Counted before loading, so a failed attempt counts as a read as well.
    ++m_reads;
    if (!store->Load()) return nullptr;
    if (InReading()) m_held = store;
    return store;
}

void FixturePrintSystem::EndReading() { m_held.reset(); }

bool FixturePrintSystem::EnumPrinters(std::vector<tagPrinterInfo2>& printers)
{
    printers.clear();
    const auto store = Read();
    if (!store) return false;
    for (const std::string& section : store->GetSectionNames()) printers.push_back(InfoOf(*store, section));
    return true;
}

bool FixturePrintSystem::GetPrinter(const std::string& name, tagPrinterInfo2& info)
{
    if (name.empty()) return false;
    const auto store = Read();
    if (!store || !FindQueue(*store, name)) return false;
    info = InfoOf(*store, name);
    return true;
}

std::string FixturePrintSystem::GetDefaultPrinter()
{
    const auto store = Read();
    if (!store) return {};
    const std::vector<std::string> sections = store->GetSectionNames();
    for (const std::string& section : sections) {
        // The first section with a non-zero Default wins. If none has one, the first section
        // serves, and a file without sections gives an empty name.
        if (Int(*store, section, "Default", 0) != 0) return section;
    }
    return sections.empty() ? std::string() : sections.front();
}

bool FixturePrintSystem::GetDefaultMedia(const std::string& name, tagPrinterMedia& media)
{
    const auto description = Read();
    if (!description || !FindQueue(*description, name)) return false;
    CSettingsStore& store = *description;
    media = tagPrinterMedia{};
    if (std::sscanf(Text(store, name, "Media").c_str(), "%dx%d", &media.width, &media.length) != 2 ||
        media.width <= 0 || media.length <= 0)
        return false;
    // The result is not checked: margins that cannot be read keep the values the reset above gave
    // them, and the medium is still valid.
    std::sscanf(Text(store, name, "Margins").c_str(), "%d,%d,%d,%d", &media.left, &media.bottom, &media.right,
                &media.top);
    media.dpiX = media.dpiY = Int(store, name, "Resolution", 0);
    // The listed medium of the default's size names it.
    for (const tagPrinterPaper& paper : ParseMediaList(Text(store, name, "MediaList"), media)) {
        // Width and length must both match exactly, so a listed 100000x60000 does not name a
        // default of 60000x100000. Without a match the keyword stays as reset.
        if (paper.width == media.width && paper.length == media.length) {
            media.keyword = paper.keyword;
            break;
        }
    }
    return true;
}

bool FixturePrintSystem::GetMediaList(const std::string& name, std::vector<tagPrinterPaper>& papers)
{
    papers.clear();
    std::string list;
    {
        const auto description = Read();
        if (!description || !FindQueue(*description, name)) return false;
        list = Text(*description, name, "MediaList");
    }
    // Without a list of its own, the queue gets the base class's answer.
    if (list.empty()) return PrintSystem::GetMediaList(name, papers);
    tagPrinterMedia media;
    // The default medium is needed here only for its margins, so a queue without a usable one
    // still lists its media. Outside a reading this call loads the file a second time.
    if (!GetDefaultMedia(name, media)) media = tagPrinterMedia{};
    papers = ParseMediaList(list, media);
    return !papers.empty();
}

int FixturePrintSystem::SubmitJob(const std::string& printer, const std::string& title, const std::string& format,
                                  const std::string& data, const HGLOBAL& devMode)
{
    tagPrinterInfo2 info;
    if (!GetPrinter(printer, info) || !info.accepting) return 0;
    const std::string folder = GetJobFolder();
    for (int job = 1; job <= kMaxJobs; ++job) {
        const std::string base = folder + "/job-" + std::to_string(job);
        // Creating the data file claims the number: with job-1.data and job-2.data present, the
        // job becomes 3. The exclusive open keeps two processes from taking the same number.
        if (!WriteAll(base + ".data", data, true)) {
            // Only a taken number moves on to the next one. Other errors, such as a missing
            // folder, would fail for every number.
            if (errno == EEXIST) continue;
            return 0;
        }
        const std::string modeBytes = devMode ? std::string(devMode->begin(), devMode->end()) : std::string();
        std::string options;
        for (const auto& [option, value] : GetJobOptions(printer, format, devMode)) options += option + "=" + value + "\n";
        // The number is already claimed, so leftover companion files of that number may be
        // overwritten. The first failed write stops the chain and the job is reported as 0.
        const bool ok = WriteAll(base + ".title", title, false) && WriteAll(base + ".devmode", modeBytes, false) &&
                        WriteAll(base + ".queue", printer + "\n" + format, false) &&
                        WriteAll(base + ".options", options, false);
        return ok ? job : 0;
    }
    return 0;
}
