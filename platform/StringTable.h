#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "Types.h"

// Ids of the layer's own standard messages (the program's ids lie below 0xE000).
enum : UINT {
    AFX_IDS_MEMORY_EXCEPTION = 0xF100,
    AFX_IDS_INVALID_ARG_EXCEPTION,
    AFX_IDP_ARCH_BADFORMAT,
    AFX_IDP_ARCH_GENERIC,
    AFX_IDP_ARCH_READONLY,
    AFX_IDP_ARCH_WRITEONLY,
    AFX_IDP_FILE_GENERIC,
    AFX_IDP_FILE_NOT_FOUND,
    AFX_IDP_FILE_BAD_PATH,
    AFX_IDP_FILE_TOO_MANY_OPEN,
    AFX_IDP_FILE_ACCESS_DENIED,
    AFX_IDP_FILE_DISK_FULL,
    AFX_IDP_FILE_EOF,
    AFX_IDP_FILE_SHARING,
    AFX_IDP_FILE_HARD_IO,
    AFX_IDP_INTERNAL_FAILURE,
};
// The document framework's texts.
enum : UINT {
    AFX_IDS_UNTITLED = 0xF120,
    AFX_IDP_ASK_TO_SAVE,
    AFX_IDP_FAILED_TO_SAVE_DOC,
    // A file that no importer takes.
    AFX_IDP_FILE_BAD_FORMAT,
};
// The print framework's texts.
enum : UINT {
    AFX_IDP_FAILED_TO_START_PRINT = 0xF130,
};

// One entry of a string table.
struct StringResource {
    UINT id;
    const char* text;
};

// Adds a table of UTF-8 strings; a later entry with the same id replaces an
// earlier one (a translation registered after the English table wins).
void RegisterStringTable(const StringResource* table, std::size_t count);

template <std::size_t N>
void RegisterStringTable(const StringResource (&table)[N]) { RegisterStringTable(table, N); }

// The string with the id, or an empty string when there is none.
std::string LoadString(UINT id);
bool HasString(UINT id);

// Substitutes %1, %2, ... in a message with the arguments.
std::string FormatMessageText(const std::string& pattern, std::initializer_list<std::string> args);
