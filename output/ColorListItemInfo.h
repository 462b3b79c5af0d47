// One line colour chosen for output, with its perforated flag.
#pragma once

#include "platform/DeviceContext.h"

// The unit of colour selection in output. For a perforated line the colour
// is always the perforation colour of the preferences, so a set of entries
// holds at most one perforated entry.
class CColorListItemInfo {
public:
    CColorListItemInfo() = default;
    CColorListItemInfo(COLORREF color, bool perforated) : m_color(color), m_bPerforated(perforated) {}
    virtual ~CColorListItemInfo() = default;
    CColorListItemInfo(const CColorListItemInfo&) = default;
    CColorListItemInfo& operator=(const CColorListItemInfo&) = default;

    friend bool operator==(const CColorListItemInfo& a, const CColorListItemInfo& b)
    {
        return a.m_color == b.m_color && a.m_bPerforated == b.m_bPerforated;
    }

    COLORREF m_color = 0;
    bool m_bPerforated = false;
};
