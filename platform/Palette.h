// Logical colour palettes for drawing pictures.
#pragma once

#include <vector>

#include "Types.h"

class DeviceContext;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// A logical palette. Every surface the program draws on holds true colour,
// so selecting and realising one changes nothing; pictures still make them
// so that the drawing calls stay the same on every device.
class CPalette {
public:
    // A palette of the given entries (version 0x300 in the platform's terms).
    bool CreatePalette(const std::vector<PALETTEENTRY>& entries);
    // The device's halftone palette: a fixed spread of 256 colours.
    bool CreateHalftonePalette(DeviceContext* dc);

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<PALETTEENTRY>& GetEntries() const { return m_entries; }

private:
    std::vector<PALETTEENTRY> m_entries;
};
