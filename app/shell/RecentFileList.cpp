/*
 * Keeps the recent paths in memory, newest first, and moves them to and from the settings store.
 * Add and Remove change only memory; a change lasts beyond the run once WriteList is called.
 */
#include "app/shell/RecentFileList.h"

#include <algorithm>

#include "platform/SettingsStore.h"

namespace {
const char kSection[] = "Recent File List";
std::string EntryName(int i) { return "File" + std::to_string(i + 1); }
}  // namespace

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // An older entry goes first, so adding B to A, B, C gives B, A, C. Paths are compared exactly,
    // case included.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (static_cast<int>(m_files.size()) > m_nSize)
        m_files.resize(static_cast<std::size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < static_cast<int>(m_files.size()))
        m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList()
{
    m_files.clear();
    CSettingsStore& store = GetProfileStore();
    for (int i = 0; i < m_nSize; ++i) {
        // Read straight from the store: a path may be longer than a profile text.
        auto value = store.GetString(kSection, EntryName(i));
        // Gaps and repeats are skipped, so the list closes up and File3 may land at index 1.
        if (value && !value->empty() && std::find(m_files.begin(), m_files.end(), *value) == m_files.end())
            m_files.push_back(*value);
    }
}

void CRecentFileList::WriteList() const
{
    CSettingsStore& store = GetProfileStore();
    CSettingsStore::Batch batch(store);
    for (int i = 0; i < m_nSize; ++i) {
        // Slots past the end are deleted, or entries of a longer earlier list would come back at
        // the next read.
        if (i < static_cast<int>(m_files.size()))
            store.WriteString(kSection, EntryName(i), m_files[static_cast<std::size_t>(i)]);
        else
            store.DeleteValue(kSection, EntryName(i));
    }
}
