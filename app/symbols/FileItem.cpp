/*
 * Takes a snapshot of one file's data through stat, and works out the list title from the stored
 * path whenever it is asked for.
 */
#include "app/symbols/FileItem.h"

#include <sys/stat.h>

BOOL CFileItem::Read(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return FALSE;
    m_strPath = path;
    m_time = static_cast<std::int64_t>(st.st_mtime);
    m_nSize = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) & 0xFFFFFFFFu);
    m_bDirectory = S_ISDIR(st.st_mode) ? TRUE : FALSE;
    return TRUE;
}

std::string CFileItem::GetTitle() const
{
    const std::size_t slash = m_strPath.rfind('/');
    if (slash == std::string::npos) return std::string();
    std::string name = m_strPath.substr(slash + 1);
    // Only the last dot cuts: "/g/a.b.vnl" gives "a.b", and "/g/.vnl" gives an empty title.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}
