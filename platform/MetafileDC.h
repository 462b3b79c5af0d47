// A memory metafile device context that records window extent, origin and polylines as Windows metafile bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "Point.h"
#include "Types.h"

// Records what the clipboard's metafile picture holds: the window extent
// and origin and one polyline record per outline. Close gives a placeable
// metafile whose header names the picture's size at 2540 units per inch
// (0.01 mm per unit). Coordinates that do not fit the format's 16-bit
// fields are clamped, never wrapped.
class CMetafileDC {
public:
    static constexpr int kUnitsPerInch = 2540;

    void SetWindowExt(int cx, int cy);
    void SetWindowOrg(int x, int y);
    void Polyline(const CPoint* points, int count);
    // The placeable metafile for a picture of width x height units; the
    // recorder is empty afterwards.
    std::vector<BYTE> Close(int width, int height);

    static std::int16_t Clamp16(long long value);

private:
    void Record(WORD function, const std::vector<std::int16_t>& params);

    std::vector<BYTE> m_records;
    DWORD m_maxRecord = 0;
};
