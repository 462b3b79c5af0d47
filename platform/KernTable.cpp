/*
 * Walks the subtables of a big-endian 'kern' table and copies the pairs of the first one it can
 * use. Each read is preceded by a check of the bytes left, and offset never passes size, so the
 * unsigned subtractions cannot wrap.
 */
#include "KernTable.h"

namespace {

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] << 8 | p[1]); }

constexpr std::size_t kTableHeader = 4;
constexpr std::size_t kSubtableHeader = 6;
constexpr std::size_t kFormat0Header = 8;
constexpr std::size_t kPairSize = 6;

}  // namespace

std::vector<tagKernEntry> ParseKernTable(const BYTE* data, std::size_t size)
{
    std::vector<tagKernEntry> pairs;
    if (data == nullptr || size < kTableHeader || ReadWord(data) != 0) return pairs;
    const WORD tables = ReadWord(data + 2);
    std::size_t offset = kTableHeader;
    for (WORD t = 0; t < tables; ++t) {
        if (size - offset < kSubtableHeader) break;
        const WORD length = ReadWord(data + offset + 2);
        const WORD coverage = ReadWord(data + offset + 4);
        // The high byte is the format and the low bits are flags, so 0x0001 is a plain horizontal
        // format 0 subtable.
        const int format = coverage >> 8;
        const bool horizontal = (coverage & 1) != 0;
        const bool minimum = (coverage & 2) != 0;
        const bool crossStream = (coverage & 4) != 0;
        if (format == 0 && horizontal && !minimum && !crossStream) {
            const std::size_t body = offset + kSubtableHeader;
            if (size - body < kFormat0Header) break;
            const std::size_t count = ReadWord(data + body);
            const std::size_t first = body + kFormat0Header;
            // The subtable's own length field overflows for large tables, so
            // the count is checked against what the table really holds.
            if ((size - first) / kPairSize < count) break;
            pairs.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                const BYTE* p = data + first + i * kPairSize;
                pairs.push_back({ReadWord(p), ReadWord(p + 2), static_cast<short>(ReadWord(p + 4))});
            }
            break;
        }
        // A length below the header size would step back into the same subtable.
        if (length < kSubtableHeader || size - offset < length) break;
        offset += length;
    }
    return pairs;
}
