/*
 * Builds a tinted 24-bit copy of a picture by reading each pixel from the source and blending its
 * channels with one colour. Tint fills a local buffer and swaps it in at the end, so a failed call
 * leaves the earlier copy as it was. GetPixel undoes the bottom-up row order and needs coordinates
 * inside the image.
 */
#include "app/document/DibTint.h"

#include <algorithm>
#include <new>

namespace {
// Larger images than this cannot come from any picture the program reads.
constexpr long long kMaxImageBytes = 1LL << 31;
}  // namespace

COLORREF CDibTint::GetPixel(int x, int y) const
{
    const std::size_t at = static_cast<std::size_t>(m_nHeight - 1 - y) * GetStride() + static_cast<std::size_t>(x) * 3;
    return RGB(m_bits[at + 2], m_bits[at + 1], m_bits[at]);
}

BOOL CDibTint::Tint(const CDibPixelSource* source, COLORREF colour, int percent)
{
    if (source == nullptr || !source->HasImage()) return FALSE;
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    if (width <= 0 || height <= 0) return FALSE;
    // Computed in 64 bits, so that the size check below sees the true product.
    const long long stride = (static_cast<long long>(width) * 3 + 3) & ~3LL;
    if (stride * height > kMaxImageBytes) return FALSE;

    const int p = std::clamp(percent, 0, 100);
    std::vector<BYTE> bits;
    try {
        bits.assign(static_cast<std::size_t>(stride * height), 0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    auto blend = [p](BYTE background, BYTE pixel) {
        // Both terms round down: at 50 percent, 255 over 255 gives 127 + 127 = 254.
        return static_cast<BYTE>(background * (100 - p) / 100 + p * pixel / 100);
    };
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = source->GetPixelColor(x, y);
            row[x * 3] = blend(GetBValue(colour), GetBValue(pixel));
            row[x * 3 + 1] = blend(GetGValue(colour), GetGValue(pixel));
            row[x * 3 + 2] = blend(GetRValue(colour), GetRValue(pixel));
        }
    }
    m_nWidth = width;
    m_nHeight = height;
    m_bits.swap(bits);
    return TRUE;
}
