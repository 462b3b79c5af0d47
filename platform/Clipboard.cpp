/*
 * Keeps clipboard blocks in a map by format and lets them be read, replaced or emptied only
 * between a successful Open() and Close().
 */
#include "Clipboard.h"

bool MemoryClipboard::Open()
{
    if (busy || m_open) return false;
    m_open = true;
    return true;
}

bool MemoryClipboard::Empty()
{
    if (!m_open) return false;
    formats.clear();
    return true;
}

bool MemoryClipboard::GetData(UINT format, std::vector<BYTE>& data) const
{
    if (!m_open) return false;
    auto it = formats.find(format);
    if (it == formats.end()) return false;
    data = it->second;
    return true;
}

bool MemoryClipboard::SetData(UINT format, std::vector<BYTE> data)
{
    if (!m_open) return false;
    formats[format] = std::move(data);
    return true;
}

int Clipboard::GetPriorityFormat(const UINT* formats, int count) const
{
    if (!HasAnyFormat()) return 0;
    // The caller's order decides: for a list of CF_DIB, CF_TEXT, CF_DIB wins when both are held.
    for (int i = 0; i < count; ++i)
        if (IsFormatAvailable(formats[i])) return static_cast<int>(formats[i]);
    return -1;
}
