/*
 * Fills a palette either from given entries, refusing an empty set and keeping the old one, or
 * from the fixed DIB colour table.
 */
#include "Palette.h"

#include "DibFormat.h"

bool CPalette::CreatePalette(const std::vector<PALETTEENTRY>& entries)
{
    if (entries.empty()) return false;
    m_entries = entries;
    return true;
}

bool CPalette::CreateHalftonePalette(DeviceContext*)
{
    m_entries.clear();
    for (const RGBQUAD& q : DibFixedColorTable()) m_entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    return true;
}
