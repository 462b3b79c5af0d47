/*
 * Holds the program's message texts in one process-wide map from id to string and fills in their
 * placeholders. The map starts with the layer's own messages; registered tables are then copied
 * over it, and lookups return copies. A single mutex guards registration and lookup, while
 * formatting touches no shared state.
 */
#include "StringTable.h"

#include <map>
#include <mutex>

namespace {

const StringResource kLayerStrings[] = {
    {AFX_IDS_MEMORY_EXCEPTION, "Out of memory."},
    {AFX_IDS_INVALID_ARG_EXCEPTION, "Encountered an improper argument."},
    {AFX_IDP_ARCH_BADFORMAT, "Unexpected file format."},
    {AFX_IDP_ARCH_GENERIC, "An unexpected error occurred while reading %1."},
    {AFX_IDP_ARCH_READONLY, "Tried to write to %1 while it was being read."},
    {AFX_IDP_ARCH_WRITEONLY, "Tried to read from %1 while it was being written."},
    {AFX_IDP_FILE_GENERIC, "An unexpected error occurred while accessing %1."},
    {AFX_IDP_FILE_NOT_FOUND, "%1 was not found."},
    {AFX_IDP_FILE_BAD_PATH, "%1 contains an incorrect path."},
    {AFX_IDP_FILE_TOO_MANY_OPEN, "%1 could not be opened because there are too many open files."},
    {AFX_IDP_FILE_ACCESS_DENIED, "Access to %1 was denied."},
    {AFX_IDP_FILE_DISK_FULL, "%1 could not be written: the disk is full."},
    {AFX_IDP_FILE_EOF, "An attempt was made to access %1 past its end."},
    {AFX_IDP_FILE_SHARING, "%1 could not be accessed because it is in use."},
    {AFX_IDP_FILE_HARD_IO, "A hardware I/O error was reported while accessing %1."},
    {AFX_IDP_INTERNAL_FAILURE, "An internal error occurred."},
    {AFX_IDP_FILE_BAD_FORMAT, "%1 has a bad format."},
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save %1."},
    {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
};

struct Table {
    std::mutex lock;
    std::map<UINT, std::string> strings;
    Table()
    {
        for (const auto& s : kLayerStrings) strings[s.id] = s.text;
    }
};

// Created on first use, so tables can be registered from static initialisers in other source files
// whatever their order.
Table& GetTable()
{
    static Table table;
    return table;
}

}  // namespace

// The texts are copied, so the caller's table need not outlive the call. The lock is held
// throughout, so no lookup sees a half-registered table.
void RegisterStringTable(const StringResource* table, std::size_t count)
{
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    for (std::size_t i = 0; i < count; ++i) t.strings[table[i].id] = table[i].text;
}

std::string LoadString(UINT id)
{
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.strings.find(id);
    return it == t.strings.end() ? std::string() : it->second;
}

// Tells a registered empty text from a missing id, which LoadString cannot.
bool HasString(UINT id)
{
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.strings.count(id) != 0;
}

// Works in a single pass, so a %1 inside an argument is not expanded again. Only one digit is
// read: "%10" is the first argument followed by 0.
std::string FormatMessageText(const std::string& pattern, std::initializer_list<std::string> args)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder without a matching argument is copied literally: with one argument,
            // "%2" gives n = 1 and stays "%2".
            if (n < args.size()) {
                out += *(args.begin() + static_cast<std::ptrdiff_t>(n));
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
