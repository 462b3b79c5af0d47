// Traces small 1-bit pictures made from arbitrary bytes: the first byte gives
// the width (1 to 64), the second the density, the rest the rows' bits; the
// height is as many rows as the bytes fill (at most 64).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "import/OutlineDIB.h"
#include "platform/DibFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const int width = data[0] % 64 + 1;
    const int density = data[1];
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    const int height = static_cast<int>(std::min<std::size_t>(64, std::max<std::size_t>(1, (size - 2) / rowBytes)));
    const std::size_t stride = static_cast<std::size_t>(DibStride(width, 1));
    std::vector<BYTE> packed(kDibHeaderSize + 8 + stride * static_cast<std::size_t>(height), 0);
    BITMAPINFOHEADER h{};
    h.biSize = kDibHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 1;
    std::memcpy(packed.data(), &h, sizeof h);
    const BYTE table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(packed.data() + kDibHeaderSize, table, sizeof table);
    const std::uint8_t* bits = data + 2;
    const std::size_t available = size - 2;
    for (int r = 0; r < height; ++r) {
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const std::size_t at = static_cast<std::size_t>(r) * rowBytes + i;
            packed[kDibHeaderSize + 8 + static_cast<std::size_t>(r) * stride + i] = at < available ? bits[at] : 0xFF;
        }
    }
    COutlineDIB tracer;
    if (!tracer.SetImage(packed.data(), packed.size(), density)) return 0;
    CBezierPointArray result;
    tracer.TraceOutline(&result);
    return 0;
}
