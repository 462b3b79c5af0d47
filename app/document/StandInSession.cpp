/*
 * Keeps nothing but the current path: opening checks that the file can be read, saving writes no
 * file, and importing is refused.
 */
#include "app/document/StandInSession.h"

#include <fstream>

namespace {
bool IsReadable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good();
}
}  // namespace

BOOL CStandInSession::NewDocument()
{
    m_strPath.clear();
    return TRUE;
}

BOOL CStandInSession::OpenDocument(const std::string& path)
{
    if (path.empty() || !IsReadable(path))
        return FALSE;
    m_strPath = path;
    return TRUE;
}

BOOL CStandInSession::DoSave(const std::string& path)
{
    if (path.empty())
        return FALSE;
    m_strPath = path;
    return TRUE;
}

BOOL CStandInSession::ImportFile(const std::string&, BOOL) { return FALSE; }

std::string CStandInSession::GetTitle() const
{
    if (m_strPath.empty())
        return "Untitled";
    // The title is the part after the last slash: "/a/b.vnl" gives "b.vnl", and a path without a
    // slash is used whole.
    const std::size_t slash = m_strPath.find_last_of('/');
    return slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
}
