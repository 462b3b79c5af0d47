// Packed bitmaps and bitmap files built byte by byte for the bitmap tests.
#pragma once

#include <cstring>
#include <vector>

#include "platform/DibFormat.h"
#include "platform/Types.h"

// Appends a little-endian value.
template <class T>
void Put(std::vector<BYTE>& out, T value)
{
    BYTE b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// A 40-byte info header.
inline std::vector<BYTE> InfoHeader(int width, int height, int bits, DWORD compression = BI_RGB, DWORD used = 0,
                                    WORD planes = 1, DWORD size = 40)
{
    std::vector<BYTE> out;
    Put<DWORD>(out, size);
    Put<LONG>(out, width);
    Put<LONG>(out, height);
    Put<WORD>(out, planes);
    Put<WORD>(out, static_cast<WORD>(bits));
    Put<DWORD>(out, compression);
    Put<DWORD>(out, 0);
    Put<LONG>(out, 2835);
    Put<LONG>(out, 2835);
    Put<DWORD>(out, used);
    Put<DWORD>(out, 0);
    return out;
}

// A 12-byte header of old bitmap files.
inline std::vector<BYTE> CoreHeader(int width, int height, int bits)
{
    std::vector<BYTE> out;
    Put<DWORD>(out, 12);
    Put<WORD>(out, static_cast<WORD>(width));
    Put<WORD>(out, static_cast<WORD>(height));
    Put<WORD>(out, 1);
    Put<WORD>(out, static_cast<WORD>(bits));
    return out;
}

// Colour entries blue, green, red, 0 from RGB colours.
inline std::vector<BYTE> Table(const std::vector<COLORREF>& colours)
{
    std::vector<BYTE> out;
    for (COLORREF c : colours) {
        out.push_back(GetBValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetRValue(c));
        out.push_back(0);
    }
    return out;
}

inline std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A bitmap file around a packed block whose rows start `pixelOffset` bytes
// into the block.
inline std::vector<BYTE> BmpFile(const std::vector<BYTE>& packed, DWORD pixelOffset)
{
    std::vector<BYTE> out = {'B', 'M'};
    Put<DWORD>(out, static_cast<DWORD>(14 + packed.size()));
    Put<DWORD>(out, 0);
    Put<DWORD>(out, 14 + pixelOffset);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}
