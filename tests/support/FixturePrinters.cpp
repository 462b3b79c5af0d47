/*
 * Keeps queue descriptions in one printers.conf and makes a print system built on that file the
 * process's own for the object's lifetime. Adding and removing queues edit the file through a
 * settings store, with one section for each queue name, and job results are read back from the
 * same folder.
 */
#include "tests/support/FixturePrinters.h"

#include <fstream>
#include <sstream>

#include "platform/PrintSystem.h"
#include "platform/SettingsStore.h"

// The folder must exist before its path is taken, and the path before the print system is built;
// the order of the members in the class guarantees both.
FixturePrinters::FixturePrinters()
    : m_file(m_folder.Path("printers.conf")), m_system(std::make_unique<FixturePrintSystem>(m_file))
{
    SetPrintSystem(m_system.get());
}

// Runs before the members are destroyed, so the process is never left with a pointer to a deleted
// print system.
FixturePrinters::~FixturePrinters() { SetPrintSystem(nullptr); }

void FixturePrinters::Add(const Queue& queue)
{
    CSettingsStore store(m_file);
    store.Load();
    // Declared after the store, so it is destroyed first and can still use it.
    CSettingsStore::Batch batch(store);
    store.WriteString(queue.name, "Driver", queue.driver);
    store.WriteString(queue.name, "Port", queue.port);
    store.WriteString(queue.name, "Comment", queue.comment);
    store.WriteInt(queue.name, "Status", queue.status);
    store.WriteInt(queue.name, "Accepting", queue.accepting ? 1 : 0);
    store.WriteInt(queue.name, "Default", queue.isDefault ? 1 : 0);
    store.WriteString(queue.name, "Media", queue.media);
    store.WriteString(queue.name, "Margins", queue.margins);
    store.WriteInt(queue.name, "Resolution", queue.resolution);
    if (!queue.mediaList.empty()) store.WriteString(queue.name, "MediaList", queue.mediaList);
    // An option named PageSize is stored under the key Option.PageSize, apart from the fixed keys.
    for (const auto& [name, value] : queue.options) store.WriteString(queue.name, "Option." + name, value);
}

void FixturePrinters::AddCutter(const std::string& name, const std::string& driver, bool isDefault)
{
    Queue queue;
    queue.name = name;
    queue.driver = driver;
    queue.isDefault = isDefault;
    Add(queue);
}

void FixturePrinters::AddFileCutter(const std::string& name, const std::string& driver, const std::string& media)
{
    Queue queue;
    queue.name = name;
    queue.driver = driver;
    queue.port = "FILE:";
    queue.media = media;
    Add(queue);
}

void FixturePrinters::Remove(const std::string& name)
{
    CSettingsStore store(m_file);
    store.Load();
    CSettingsStore::Batch batch(store);
    for (const std::string& value : store.GetValueNames(name)) store.DeleteValue(name, value);
}

std::string FixturePrinters::JobFile(int job, const char* extension) const
{
    // Job 3 with ".data" reads job-3.data; a missing file gives an empty string.
    std::ifstream in(m_folder.Path("job-" + std::to_string(job) + extension), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
