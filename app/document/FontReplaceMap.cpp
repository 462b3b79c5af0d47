/*
 * Keeps replacement faces by missing face; Lookup reads only the map, so a caller must check
 * m_bApplyAll and m_strLastReplace itself for the apply-all choice, which SetApplyAll records
 * after emptying the map.
 */
#include "app/document/FontReplaceMap.h"

void CFontReplaceMap::SetApplyAll(const std::string& face)
{
    m_bApplyAll = 1;
    m_map.clear();
    m_strLastReplace = face;
}

void CFontReplaceMap::Add(const std::string& missing, const std::string& replacement)
{
    m_map[missing] = replacement;
    m_strLastReplace = replacement;
}

bool CFontReplaceMap::Lookup(const std::string& missing, std::string& replacement) const
{
    const auto it = m_map.find(missing);
    if (it == m_map.end()) return false;
    replacement = it->second;
    return true;
}

void CFontReplaceMap::RemoveAll()
{
    m_map.clear();
    m_strLastReplace.clear();
    m_bApplyAll = 0;
}
