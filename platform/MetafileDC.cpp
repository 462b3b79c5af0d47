/*
 * Turns a few drawing calls into the bytes of a Windows metafile. The calls pack their clamped
 * 16-bit parameters and pass them to Record, which appends them to m_records and tracks the
 * longest record. Close then writes the placeable header and the standard header, appends the
 * records, and empties the recorder for the next picture. Multi-byte values go through Put16 and
 * Put32, which write the low byte first.
 */
#include "MetafileDC.h"

#include <algorithm>

namespace {

constexpr WORD kSetWindowOrg = 0x020B;
constexpr WORD kSetWindowExt = 0x020C;
constexpr WORD kPolyline = 0x0325;
constexpr std::size_t kHeaderWords = 9;

void Put16(std::vector<BYTE>& out, std::uint16_t v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

std::int16_t CMetafileDC::Clamp16(long long value)
{
    return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
}

void CMetafileDC::Record(WORD function, const std::vector<std::int16_t>& params)
{
    // Sizes count 16-bit words: two for the size itself, one for the function, then the
    // parameters, so a window extent with its two parameters takes 5.
    const DWORD words = static_cast<DWORD>(3 + params.size());
    Put32(m_records, words);
    Put16(m_records, function);
    for (std::int16_t p : params) Put16(m_records, static_cast<std::uint16_t>(p));
    m_maxRecord = std::max(m_maxRecord, words);
}

void CMetafileDC::SetWindowExt(int cx, int cy)
{
    // Parameters lie in reverse order in the record.
    Record(kSetWindowExt, {Clamp16(cy), Clamp16(cx)});
}

void CMetafileDC::SetWindowOrg(int x, int y)
{
    Record(kSetWindowOrg, {Clamp16(y), Clamp16(x)});
}

void CMetafileDC::Polyline(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return;
    // The count goes into a signed 16-bit field, so points past the first 32767 are dropped.
    count = std::min(count, 0x7FFF);
    std::vector<std::int16_t> params;
    params.reserve(1 + 2 * static_cast<std::size_t>(count));
    params.push_back(static_cast<std::int16_t>(count));
    for (int i = 0; i < count; ++i) {
        params.push_back(Clamp16(points[i].x));
        params.push_back(Clamp16(points[i].y));
    }
    Record(kPolyline, params);
}

std::vector<BYTE> CMetafileDC::Close(int width, int height)
{
    std::vector<BYTE> out;
    // Placeable header: key, handle, bounds, units per inch, reserved, checksum.
    Put32(out, 0x9AC6CDD7u);
    Put16(out, 0);
    const std::uint16_t bounds[4] = {0, 0, static_cast<std::uint16_t>(Clamp16(width)),
                                     static_cast<std::uint16_t>(Clamp16(height))};
    for (std::uint16_t b : bounds) Put16(out, b);
    Put16(out, kUnitsPerInch);
    Put32(out, 0);
    std::uint16_t checksum = 0;
    // XOR of the ten words written so far; the checksum itself has to come after them.
    for (std::size_t i = 0; i < out.size(); i += 2) checksum ^= static_cast<std::uint16_t>(out[i] | (out[i + 1] << 8));
    Put16(out, checksum);

    // End-of-file record.
    Put32(m_records, 3);
    Put16(m_records, 0);
    m_maxRecord = std::max<DWORD>(m_maxRecord, 3);
    // The total covers the standard header and the records, including the 3-word end record, but
    // not the placeable header: a lone extent record gives 9 + 5 + 3 = 17.
    const DWORD total = static_cast<DWORD>(kHeaderWords + m_records.size() / 2);
    Put16(out, 1);  // memory metafile
    Put16(out, kHeaderWords);
    Put16(out, 0x0300);
    Put32(out, total);
    Put16(out, 0);  // objects: the picture creates no pens, brushes or fonts
    Put32(out, m_maxRecord);
    Put16(out, 0);
    out.insert(out.end(), m_records.begin(), m_records.end());
    m_records.clear();
    m_maxRecord = 0;
    return out;
}
