// The archive form of a picture: header and table, then the rows run-length coded.
#include "import/Dib.h"

#include <cstring>
#include <vector>

#include "platform/Archive.h"
#include "platform/Exception.h"

namespace {

// A control byte is signed: 0 to 127 stand for literals of 1 to 128 bytes, and -1 to -127 for runs
// of 2 to 128. Raising this limit would make the lengths spill into each other's range, or into
// -128, which RleDecode refuses.
constexpr std::size_t kMaxRun = 128;

[[noreturn]] void Refuse(const CArchive& ar)
{
    throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

void WriteLiteral(const BYTE* from, std::size_t count, std::vector<BYTE>& out)
{
    // Needs a count from 1 to 128, which gives a control byte from 0 to 127 with the sign bit
    // clear.
    out.push_back(static_cast<BYTE>(count - 1));
    out.insert(out.end(), from, from + count);
}

void WriteRun(BYTE value, std::size_t count, std::vector<BYTE>& out)
{
    // A run of 2 is written as -1 (0xFF) and one of 128 as -127 (0x81); RleDecode turns the byte
    // back into a length with 1 - c.
    out.push_back(static_cast<BYTE>(static_cast<signed char>(1 - static_cast<int>(count))));
    out.push_back(value);
}

std::int32_t ReadInt(CArchive& ar)
{
    std::int32_t v;
    ar >> v;
    return v;
}

}  // namespace

// Appends to `out` without clearing it, so that Serialize can code three planes into one buffer.
// At each step one packet is pending, a literal or a run, and it is written once the next byte
// cannot join it. For example, 5 5 5 7 becomes FE 05 (three times 5) and 00 07 (a literal of one).
void RleEncode(const BYTE* data, std::size_t size, std::vector<BYTE>& out)
{
    // Must come before the read of data[0]. An empty input produces no packets, and RleDecode
    // reads none for a size of 0.
    if (size == 0) return;
    // Either a literal of 1 to 128 bytes starting at `start`, or a run of
    // `run` (2 to 128) equal bytes.
    std::size_t start = 0;
    std::size_t literal = 1;
    std::size_t run = 0;
    BYTE value = data[0];
    for (std::size_t i = 1; i < size; ++i) {
        const BYTE b = data[i];
        if (run != 0) {
            if (b == value && run < kMaxRun) {
                ++run;
                continue;
            }
            // Reached by a different byte and also by a full run. Of 200 equal bytes the first 128
            // go out here, and byte 129 starts a literal that turns into a run of 72.
            WriteRun(value, run, out);
            run = 0;
            start = i;
            literal = 1;
            continue;
        }
        const BYTE last = data[start + literal - 1];
        if (b == last) {
            // The last byte of the literal and b make a run of two.
            if (literal > 1) WriteLiteral(data + start, literal - 1, out);
            // While a run is pending the literal length is 0, and the other way round; the final
            // flush relies on this to pick the packet to write.
            literal = 0;
            run = 2;
            value = b;
        } else if (literal < kMaxRun) {
            ++literal;
        } else {
            WriteLiteral(data + start, literal, out);
            start = i;
            literal = 1;
        }
    }
    // The loop writes a packet only when a later byte ends it, so the last one is still pending
    // here.
    if (run != 0) {
        WriteRun(value, run, out);
    } else {
        WriteLiteral(data + start, literal, out);
    }
}

// Reads packets until exactly `size` bytes are filled. No end mark is stored, so the caller has to
// know the size, and a packet may not reach past it. After false, `data` may be partly filled.
bool RleDecode(CArchive& ar, BYTE* data, std::size_t size)
{
    std::size_t produced = 0;
    while (produced < size) {
        BYTE control = 0;
        ar >> control;
        const auto c = static_cast<signed char>(control);
        if (c == -128) return false;
        if (c >= 0) {
            const std::size_t n = static_cast<std::size_t>(c) + 1;
            // `produced` is below `size` inside the loop, so the subtraction cannot wrap.
            if (n > size - produced) return false;
            ar.ReadExact(data + produced, n);
            produced += n;
        } else {
            const std::size_t n = static_cast<std::size_t>(1 - c);
            if (n > size - produced) return false;
            BYTE b = 0;
            ar >> b;
            std::memset(data + produced, b, n);
            produced += n;
        }
    }
    return true;
}

// Stored order: 1, header length, header and table, width, height, plane count, coded rows. The
// loading half must read in the same order. It builds the rows in local buffers and replaces the
// picture in the last call, so a refused stream leaves the present picture as it was.
void CDib::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The loader takes a value above 0 as run-length coded rows, and 0 or less as plain rows.
        ar << std::int32_t{1};
        if (IsEmpty()) {
            // An empty picture has no header: length 0 and nothing more.
            ar << std::int32_t{0};
            return;
        }
        const int w = GetWidth();
        const int h = GetHeight();
        ar << static_cast<std::int32_t>(m_nInfoSize);
        ar.Write(m_pInfo, m_nInfoSize);
        ar << static_cast<std::int32_t>(w) << static_cast<std::int32_t>(h);
        // Splitting 24-bit pixels by channel puts equal values next to each other: an area of one
        // colour gives long runs, where its interleaved blue, green and red bytes would mostly
        // give none.
        const int planes = GetBitCount() == 24 ? 3 : 1;
        ar << static_cast<std::int32_t>(planes);
        std::vector<BYTE> coded;
        if (planes == 1) {
            RleEncode(m_pBits, static_cast<std::size_t>(GetImageSize()), coded);
        } else {
            // Red, then green, then blue, rows bottom-up without padding.
            const std::size_t stride = GetStride();
            std::vector<BYTE> plane(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (int channel = 2; channel >= 0; --channel) {
                for (int y = 0; y < h; ++y) {
                    const BYTE* row = m_pBits + static_cast<std::size_t>(y) * stride;
                    for (int x = 0; x < w; ++x)
                        plane[static_cast<std::size_t>(y) * w + x] = row[static_cast<std::size_t>(x) * 3 + channel];
                }
                // Called once per plane, so no packet crosses from one plane to the next; the
                // loader decodes them one at a time.
                RleEncode(plane.data(), plane.size(), coded);
            }
        }
        ar.Write(coded.data(), coded.size());
        return;
    }

    const std::int32_t mode = ReadInt(ar);
    const std::int32_t infoLength = ReadInt(ar);
    if (infoLength == 0) {
        Release();
        return;
    }
    // The upper bound is a header, 256 colour entries and 12 bytes of masks: 40 + 1024 + 12 =
    // 1076. Negative lengths fail the lower bound.
    if (infoLength < static_cast<std::int32_t>(kDibHeaderSize) || infoLength > static_cast<std::int32_t>(kDibHeaderSize + 4 * 256 + 12))
        Refuse(ar);
    ar.CheckRemaining(static_cast<std::uint64_t>(infoLength));
    std::vector<BYTE> info(static_cast<std::size_t>(infoLength));
    ar.ReadExact(info.data(), info.size());
    BITMAPINFOHEADER header;
    std::memcpy(&header, info.data(), sizeof header);
    const int bits = header.biBitCount;
    if (header.biSize != kDibHeaderSize || InfoSizeFor(header) > info.size() ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Refuse(ar);

    std::vector<BYTE> raw;
    // In this form a byte count and the plain rows stand before the width and height, so they have
    // to be read now and are measured against the picture further down.
    if (mode <= 0) {
        const std::int32_t count = ReadInt(ar);
        if (count < 0) Refuse(ar);
        ar.CheckRemaining(static_cast<std::uint64_t>(count));
        raw.resize(static_cast<std::size_t>(count));
        ar.ReadExact(raw.data(), raw.size());
    }
    const std::int32_t w = ReadInt(ar);
    const std::int32_t h = ReadInt(ar);
    const std::int32_t planes = ReadInt(ar) == 1 ? 1 : 3;
    // The sizes repeat those in the header and must agree with it. A negative height, meaning
    // top-down rows, is refused too.
    if (w <= 0 || h <= 0 || w != header.biWidth || h != header.biHeight) Refuse(ar);
    // Computed in 64 bits, so that huge sizes reach the limit test instead of wrapping to a small
    // number.
    const std::uint64_t stride = DibStride(w, bits);
    const std::uint64_t image = stride * static_cast<std::uint64_t>(h);
    if (image > GetSizeLimit()) Refuse(ar);

    std::vector<BYTE> pixels;
    if (mode <= 0) {
        // More bytes than the rows need are accepted; the resize drops the surplus.
        if (raw.size() < image) Refuse(ar);
        raw.resize(static_cast<std::size_t>(image));
        pixels.swap(raw);
    } else if (planes == 1) {
        // A packet yields at most 128 bytes from 2: more is not in the stream.
        if (image > ar.GetRemaining() * 64) Refuse(ar);
        pixels.assign(static_cast<std::size_t>(image), 0);
        if (!RleDecode(ar, pixels.data(), pixels.size())) Refuse(ar);
    } else {
        if (bits != 24) Refuse(ar);
        const std::uint64_t planeSize = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
        if (3 * planeSize > ar.GetRemaining() * 64) Refuse(ar);
        // The planes carry no row padding, so the zeros set here remain in it. At a width of 5, a
        // row has 15 bytes of pixels in a stride of 16.
        pixels.assign(static_cast<std::size_t>(image), 0);
        std::vector<BYTE> plane(static_cast<std::size_t>(planeSize));
        for (int channel = 2; channel >= 0; --channel) {
            if (!RleDecode(ar, plane.data(), plane.size())) Refuse(ar);
            for (std::int32_t y = 0; y < h; ++y) {
                BYTE* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
                for (std::int32_t x = 0; x < w; ++x)
                    row[static_cast<std::size_t>(x) * 3 + channel] = plane[static_cast<std::size_t>(y) * w + x];
            }
        }
    }
    // The header goes through the same checks as a picture from elsewhere. The rows are passed
    // separately because `info` may be longer than its header and table.
    if (!CreateFromPackedDib(info.data(), info.size(), pixels.data(), pixels.size())) Refuse(ar);
}
