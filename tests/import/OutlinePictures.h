// Pictures for the tracing tests: packed 8-bit grey and 1-bit bitmaps drawn from a rule, and shapes to draw.
#pragma once

#include <functional>
#include <vector>

#include "platform/DibFormat.h"
#include "platform/Types.h"
#include "tests/import/DibTestSupport.h"

// A packed 8-bit grey bitmap; pixel (x, y), y from the top, is black when
// dark(x, y) and white otherwise.
inline std::vector<BYTE> GreyPicture(int width, int height, const std::function<bool(int, int)>& dark)
{
    std::vector<BYTE> out = InfoHeader(width, height, 8);
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        out.insert(out.end(), {v, v, v, 0});
    }
    const std::size_t stride = static_cast<std::size_t>(DibStride(width, 8));
    for (int r = 0; r < height; ++r) {
        std::vector<BYTE> row(stride, 0);
        for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = dark(x, height - 1 - r) ? 0 : 255;
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A packed 1-bit bitmap with the colours (entry 0, entry 1); bit 1 where
// set(x, y), y from the top.
inline std::vector<BYTE> MonoPicture(int width, int height, COLORREF entry0, COLORREF entry1,
                                     const std::function<bool(int, int)>& set)
{
    std::vector<BYTE> out = Concat({InfoHeader(width, height, 1), Table({entry0, entry1})});
    const std::size_t stride = static_cast<std::size_t>(DibStride(width, 1));
    for (int r = 0; r < height; ++r) {
        std::vector<BYTE> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            if (set(x, height - 1 - r)) row[static_cast<std::size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Inside the axis-parallel square of `side` pixels from (left, top).
inline bool InSquare(int x, int y, int left, int top, int side)
{
    return x >= left && x < left + side && y >= top && y < top + side;
}
