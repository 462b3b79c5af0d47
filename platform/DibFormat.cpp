/*
 * Decodes uncompressed bitmap rows into 0x00RRGGBB values and maps colours to a fixed 256-colour
 * table. CDibReader::Describe has to succeed first: it checks the header and stores the size,
 * stride and channel layouts that Row, Pixel and ReadRow rely on. For 8 bits or fewer the reader
 * keeps a pointer into the caller's BITMAPINFO, so that memory must outlive the reading.
 */
#include "DibFormat.h"

#include <cstring>

const std::vector<RGBQUAD>& DibFixedColorTable()
{
    // Built on the first call, then shared. An index holds red in bits 5-7, green in 2-4 and blue
    // in 0-1, so 0xE0 is 255, 0, 0.
    static const std::vector<RGBQUAD> table = [] {
        std::vector<RGBQUAD> t(256);
        for (int i = 0; i < 256; ++i) {
            t[i].rgbRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
            t[i].rgbGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
            t[i].rgbBlue = static_cast<BYTE>((i & 3) * 255 / 3);
            t[i].rgbReserved = 0;
        }
        return t;
    }();
    return table;
}

BYTE DibFixedColorIndex(BYTE r, BYTE g, BYTE b)
{
    // Adding 127 rounds to the nearest level: red 128 gives 1023 / 255 = 4, which the table shows
    // as 145.
    const int ri = (r * 7 + 127) / 255;
    const int gi = (g * 7 + 127) / 255;
    const int bi = (b * 3 + 127) / 255;
    return static_cast<BYTE>((ri << 5) | (gi << 2) | bi);
}

CDibReader::Channel CDibReader::MakeChannel(DWORD mask)
{
    Channel c;
    c.mask = mask;
    // Without a set bit the shift loop below would find no end; width 0 makes Expand return 0.
    if (mask == 0) return c;
    while (((mask >> c.shift) & 1u) == 0) ++c.shift;
    DWORD rest = mask >> c.shift;
    // 0x7C00 ends with shift 10 and width 5.
    while ((rest & 1u) != 0) {
        ++c.width;
        rest >>= 1;
    }
    return c;
}

BYTE CDibReader::Expand(DWORD value, const Channel& channel)
{
    if (channel.width == 0) return 0;
    const DWORD v = (value & channel.mask) >> channel.shift;
    if (channel.width >= 8) return static_cast<BYTE>(v >> (channel.width - 8));
    // Narrow channels repeat their bits downwards, so that full scale stays full.
    DWORD out = v << (8 - channel.width);
    // For 5 bits, 31 becomes 0xF8 | 0x07 = 255 and 16 becomes 0x80 | 0x04 = 132.
    for (int s = channel.width; s < 8; s += channel.width) out |= out >> s;
    return static_cast<BYTE>(out);
}

bool CDibReader::Describe(const BITMAPINFO* info)
{
    if (info == nullptr) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    // INT32_MIN is refused because its negation below would overflow.
    if (h.biSize != kDibHeaderSize || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    DWORD masks[3] = {0, 0, 0};
    if (h.biCompression == BI_BITFIELDS) {
        if (bits != 16 && bits != 32) return false;
        std::memcpy(masks, DibColors(info), sizeof masks);
    } else if (h.biCompression != BI_RGB) {
        return false;
    } else if (bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    // Members change only after every check has passed, so a refused header leaves the earlier
    // description intact.
    m_width = h.biWidth;
    m_height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    m_topDown = h.biHeight < 0;
    m_bits = bits;
    m_stride = DibStride(m_width, bits);
    m_colors = bits <= 8 ? DibColors(info) : nullptr;
    for (int i = 0; i < 3; ++i) m_channels[i] = MakeChannel(masks[i]);
    return true;
}

const BYTE* CDibReader::Row(const BYTE* bits, int y) const
{
    // In a bottom-up bitmap of height 10, picture row 0 is stored row 9.
    const std::uint64_t stored = m_topDown ? static_cast<std::uint64_t>(y) : static_cast<std::uint64_t>(m_height - 1 - y);
    return bits + stored * m_stride;
}

std::uint32_t CDibReader::Pixel(const BYTE* row, int x) const
{
    auto fromTable = [this](unsigned index) {
        const RGBQUAD& q = m_colors[index];
        return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    };
    switch (m_bits) {
    // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
    case 1: return fromTable((row[x >> 3] >> (7 - (x & 7))) & 1u);
    case 4: return fromTable((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
    case 8: return fromTable(row[x]);
    case 24: {
        const BYTE* p = row + static_cast<std::size_t>(x) * 3;
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    default: {
        DWORD v = 0;
        if (m_bits == 16) {
            v = static_cast<DWORD>(row[x * 2]) | (static_cast<DWORD>(row[x * 2 + 1]) << 8);
        } else {
            std::memcpy(&v, row + static_cast<std::size_t>(x) * 4, 4);
        }
        return (std::uint32_t{Expand(v, m_channels[0])} << 16) | (std::uint32_t{Expand(v, m_channels[1])} << 8) |
               Expand(v, m_channels[2]);
    }
    }
}

void CDibReader::ReadRow(const BYTE* bits, int y, std::uint32_t* out) const
{
    const BYTE* row = Row(bits, y);
    for (int x = 0; x < m_width; ++x) out[x] = Pixel(row, x);
}
