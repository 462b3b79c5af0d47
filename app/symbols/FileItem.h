// One file of a symbol group: path, size, time and its thumbnail slot.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

// One file of a symbol group as the symbol list shows it.
class CFileItem {
public:
    // Looks the file up; when it exists, takes its full path, last write
    // time, size and folder flag and returns TRUE; otherwise FALSE and
    // nothing changes.
    BOOL Read(const std::string& path);
    // The name after the last "/" of the path without its last extension;
    // empty when the path has no "/".
    std::string GetTitle() const;

    std::string m_strPath;
    std::uint32_t m_nSize = 0;        // low 32 bits of the file size
    std::int64_t m_time = 0;          // last write, seconds since 1970
    BOOL m_bDirectory = FALSE;
    int m_nThumbnail = -1;            // slot in the pane's image lists, -1 until made
};
