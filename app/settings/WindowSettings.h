// The main window's placement and the symbol pane's sizes.
#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

// The main window's placement and the symbol pane's sizes, read at start-up
// and written at shut-down (section "Window").
class CWindowSettings {
public:
    int m_nShowCmd = 1;              // 1 normal, 3 maximised
    CRect m_rcNormal;                // the normal (restored) rectangle, screen pixels
    int m_nSymbolBarDockWidth = 240;
    CSize m_sizeSymbolBarFloat = CSize(300, 480);

    BOOL Load();
    BOOL Save();

    friend bool operator==(const CWindowSettings&, const CWindowSettings&) = default;
};
