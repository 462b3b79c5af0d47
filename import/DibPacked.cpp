// Packed bitmaps and bitmap files: reading them from outside, writing them out.
#include "import/Dib.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/Exception.h"
#include "platform/File.h"

namespace {

// Copied byte by byte because a field may be unaligned, such as the one at offset 10 of a bitmap
// file.
std::uint32_t Read32(const BYTE* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint16_t Read16(const BYTE* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The header of a packed bitmap, whatever form it came in.
struct PackedHeader {
    std::uint32_t headerSize = 0;
    // Width and height are 64 bits wide so that both signed 32-bit and unsigned 16-bit sizes fit,
    // and negating a height cannot overflow.
    std::int64_t width = 0;
    std::int64_t height = 0;  // signed: negative rows are top-down
    int planes = 0;
    int bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::int32_t xPels = 0;
    std::int32_t yPels = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
    // 3 bytes for the 12-byte header, 4 for the others; ReadPackedForm also recognises the short
    // header by it.
    int entrySize = 4;
    DWORD masks[3] = {0, 0, 0};
    // Tells whether the masks were already taken from a longer header; if not, bit fields have
    // them in the 12 bytes after it.
    bool masksInHeader = false;
};

// Settles the layout and copies the fields; whether their values make a usable picture is decided
// in ReadPackedForm.
bool ParseHeader(const BYTE* block, std::size_t size, PackedHeader& h)
{
    if (size < 4) return false;
    h.headerSize = Read32(block);
    // With the whole header known to lie in the block, the copies below need no tests of their
    // own.
    if (h.headerSize > size) return false;
    // The short header has unsigned 16-bit sizes, so its rows cannot be top-down. Compression and
    // colour counts keep their defaults: plain rows and a full table.
    if (h.headerSize == sizeof(BITMAPCOREHEADER)) {
        h.width = Read16(block + 4);
        h.height = Read16(block + 6);
        h.planes = Read16(block + 8);
        h.bits = Read16(block + 10);
        h.entrySize = 3;
        return true;
    }
    // 40 bytes and the later forms, which only add fields after them.
    if (h.headerSize != 40 && h.headerSize != 52 && h.headerSize != 56 && h.headerSize != 108 && h.headerSize != 124)
        return false;
    BITMAPINFOHEADER info;
    std::memcpy(&info, block, sizeof info);
    h.width = info.biWidth;
    h.height = info.biHeight;
    h.planes = info.biPlanes;
    h.bits = info.biBitCount;
    h.compression = info.biCompression;
    h.sizeImage = info.biSizeImage;
    h.xPels = info.biXPelsPerMeter;
    h.yPels = info.biYPelsPerMeter;
    h.clrUsed = info.biClrUsed;
    h.clrImportant = info.biClrImportant;
    if (h.headerSize >= 52) {
        std::memcpy(h.masks, block + 40, 12);
        h.masksInHeader = true;
    }
    return true;
}

// Expands run-length rows (bottom-up) into `out`, a zeroed block of `height`
// rows. Writes stay inside the picture; a stream that ends early leaves the
// rest black.
void ExpandRle(const BYTE* in, std::size_t size, bool four, int width, int height, std::size_t stride, BYTE* out)
{
    std::size_t p = 0;
    std::int64_t x = 0, y = 0;
    // A pixel outside the picture is dropped but still moves x on. Too long a run therefore does
    // not wrap into the next row; x goes back to 0 at an end-of-row code.
    auto put = [&](unsigned index) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            BYTE* row = out + static_cast<std::size_t>(y) * stride;
            if (four) {
                const std::size_t at = static_cast<std::size_t>(x) >> 1;
                // Replaces one half of the byte and keeps its neighbour: at x = 3 the index goes
                // into the low half of row[1].
                row[at] = static_cast<BYTE>((x & 1) ? ((row[at] & 0xF0) | (index & 0x0F)) : ((row[at] & 0x0F) | (index << 4)));
            } else {
                row[x] = static_cast<BYTE>(index);
            }
        }
        ++x;
    };
    // Codes come in pairs of bytes, so a single byte left at the end is ignored.
    while (p + 2 <= size && y < height) {
        const BYTE count = in[p];
        const BYTE value = in[p + 1];
        p += 2;
        if (count > 0) {
            // In 4-bit form the two halves of `value` alternate: count 5 with 0x12 gives 1 2 1 2
            // 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of the row
            x = 0;
            ++y;
            break;
        case 1:  // end of the picture
            return;
        case 2:  // move right and up
            if (p + 2 > size) return;
            // Moves the position without writing, so the skipped pixels keep index 0.
            x += in[p];
            y += in[p + 1];
            p += 2;
            break;
        default: {
            // `value` pixels as they are, padded to a whole number of words.
            const std::size_t bytes = four ? (value + 1u) / 2u : value;
            // A literal cut short by the end of the data is dropped whole, not drawn in part.
            if (p + bytes > size) return;
            for (int i = 0; i < value; ++i) {
                if (four) put((i & 1) ? (in[p + i / 2] & 0x0F) : (in[p + i / 2] >> 4));
                else put(in[p + i]);
            }
            // Rounds up to an even count: five 4-bit pixels take 3 bytes, and p moves on by 4.
            p += (bytes + 1) & ~std::size_t{1};
            break;
        }
        }
    }
}

}  // namespace

// A packed bitmap from outside made into the form a picture holds: the
// checks, the held header and table, and where its rows are.
struct CDib::HeldForm {
    std::vector<BYTE> info;  // header and table as held
    bool rle = false;
    bool topDown = false;
    std::size_t stride = 0;
    std::size_t rows = 0;
    std::uint64_t image = 0;
    int width = 0;
    int bits = 0;
    // Points into the caller's memory and owns nothing, so that memory must last until the rows
    // are copied.
    const BYTE* data = nullptr;  // the rows given or those after the table
    std::uint64_t dataSize = 0;
};

// Checks the input and fills `form` without changing the picture. Null `pixels` means that the
// rows follow the table; `needRows` false skips the test of their length, for callers that want
// just the header and table. `form` is written only after the last check has passed.
bool CDib::ReadPackedForm(const void* packed, std::size_t packedSize, const void* pixels, std::size_t pixelsSize,
                          bool needRows, HeldForm& form)
{
    const auto* block = static_cast<const BYTE*>(packed);
    PackedHeader h;
    if (block == nullptr || !ParseHeader(block, packedSize, h)) return false;
    const int bits = h.bits;
    const bool core = h.entrySize == 3;
    // A height of -2^31 is refused because its positive value does not fit the held 32-bit field.
    if (h.planes != 1 || h.width <= 0 || h.height == 0 || h.width > INT32_MAX || h.height < -INT32_MAX) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (core && (bits == 16 || bits == 32)) return false;
    const bool topDown = h.height < 0;
    const std::int64_t height = topDown ? -h.height : h.height;
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    switch (h.compression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length rows only come bottom-up.
        if (bits != (h.compression == BI_RLE8 ? 8 : 4) || topDown) return false;
        break;
    case BI_BITFIELDS:
        if (bits != 16 && bits != 32) return false;
        break;
    default: return false;
    }
    const std::uint64_t stride = DibStride(h.width, bits);
    const std::uint64_t image = stride * static_cast<std::uint64_t>(height);
    // Tested before anything is allocated from these sizes.
    if (image > GetSizeLimit()) return false;

    // Masks after a 40-byte header, then the declared colour entries.
    std::uint64_t offset = h.headerSize;
    if (h.compression == BI_BITFIELDS && !h.masksInHeader) {
        if (offset + 12 > packedSize) return false;
        std::memcpy(h.masks, block + offset, 12);
        offset += 12;
    }
    const int entries = DibTableEntries(bits);
    std::uint64_t declared = h.clrUsed;
    if (declared == 0) declared = static_cast<std::uint64_t>(entries);
    const std::uint64_t tableBytes = declared * static_cast<std::uint64_t>(h.entrySize);
    // The header and any masks were found to lie inside the block, so `offset` is at most
    // packedSize and the subtraction cannot wrap.
    if (tableBytes > packedSize - offset) return false;
    const BYTE* table = block + offset;
    // Steps over the table as declared, even where it is longer than 2^bits or belongs to a 24-bit
    // picture; otherwise the rows would be looked for too early.
    offset += tableBytes;

    const BYTE* rows = static_cast<const BYTE*>(pixels);
    std::uint64_t rowsSize = pixelsSize;
    if (rows == nullptr) {
        rows = block + offset;
        rowsSize = packedSize - offset;
    }
    // The length of run-length data says nothing about the picture's size, so it is not compared;
    // ExpandRle copes with an early end.
    if (needRows && !rle && rowsSize < image) return false;

    // The held header: 40 bytes, bottom-up, 2^bits entries, masks for bit fields.
    form.info.assign(kDibHeaderSize + 4 * static_cast<std::size_t>(entries) + 12, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(form.info.data());
    BITMAPINFOHEADER& held = info->bmiHeader;
    held.biSize = kDibHeaderSize;
    held.biWidth = static_cast<LONG>(h.width);
    held.biHeight = static_cast<LONG>(height);
    held.biPlanes = 1;
    held.biBitCount = static_cast<WORD>(bits);
    // Run-length rows are held expanded, so their header has to say plain rows.
    held.biCompression = h.compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    // Expanded run-length rows take their new size; other sizes are kept.
    held.biSizeImage = rle ? static_cast<DWORD>(image) : h.sizeImage;
    held.biXPelsPerMeter = h.xPels;
    held.biYPelsPerMeter = h.yPels;
    if (entries > 0) {
        const auto maxEntries = static_cast<std::uint64_t>(entries);
        const std::uint64_t taken = declared < maxEntries ? declared : maxEntries;
        // A count above 2^bits becomes 0, meaning a full table: an 8-bit picture declaring 300
        // colours keeps the first 256.
        held.biClrUsed = h.clrUsed <= static_cast<std::uint32_t>(entries) ? h.clrUsed : 0;
        const std::uint32_t limit = held.biClrUsed != 0 ? held.biClrUsed : static_cast<std::uint32_t>(entries);
        // The important colours cannot outnumber those in use; a larger count becomes 0.
        held.biClrImportant = h.clrImportant <= limit ? h.clrImportant : 0;
        RGBQUAD* colors = DibColors(info);
        for (std::uint64_t i = 0; i < taken; ++i) {
            const BYTE* e = table + i * static_cast<std::uint64_t>(h.entrySize);
            // Both entry sizes start with blue, green, red. A fourth byte is ignored and held as
            // 0.
            colors[i].rgbBlue = e[0];
            colors[i].rgbGreen = e[1];
            colors[i].rgbRed = e[2];
            colors[i].rgbReserved = 0;
        }
    } else if (held.biCompression == BI_BITFIELDS) {
        // Without a colour table the three masks take its place, directly after the header.
        std::memcpy(DibColors(info), h.masks, 12);
    }
    form.rle = rle;
    form.topDown = topDown;
    form.stride = static_cast<std::size_t>(stride);
    form.rows = static_cast<std::size_t>(height);
    form.image = image;
    form.width = static_cast<int>(h.width);
    form.bits = bits;
    form.data = rows;
    form.dataSize = rowsSize;
    return true;
}

// Builds the new picture in `made` and takes it over at the end, so on FALSE this picture is
// unchanged.
BOOL CDib::CreateFromPackedDib(const void* packed, std::size_t packedSize, const void* pixels, std::size_t pixelsSize)
{
    HeldForm form;
    if (!ReadPackedForm(packed, packedSize, pixels, pixelsSize, true, form)) return FALSE;
    CDib made;
    if (!made.MakeSection(reinterpret_cast<const BITMAPINFO*>(form.info.data()))) return FALSE;
    if (form.rle) {
        ExpandRle(form.data, static_cast<std::size_t>(form.dataSize), form.bits == 4, form.width,
                  static_cast<int>(form.rows), form.stride, made.m_pBits);
    } else if (form.topDown) {
        // Top-down rows are turned over: of three rows, the first given goes to place 2, the last
        // in memory.
        for (std::size_t r = 0; r < form.rows; ++r)
            std::memcpy(made.m_pBits + (form.rows - 1 - r) * form.stride, form.data + r * form.stride, form.stride);
    } else {
        std::memcpy(made.m_pBits, form.data, static_cast<std::size_t>(form.image));
    }
    TakeOver(made);
    return TRUE;
}

// Makes a picture from header and table without copying any rows. Run-length and top-down forms
// are refused, since their rows would need expanding or turning over.
BOOL CDib::CreateForRows(const void* packed, std::size_t packedSize)
{
    HeldForm form;
    if (!ReadPackedForm(packed, packedSize, nullptr, 0, false, form) || form.rle || form.topDown) return FALSE;
    CDib made;
    if (!made.MakeSection(reinterpret_cast<const BITMAPINFO*>(form.info.data()))) return FALSE;
    TakeOver(made);
    return TRUE;
}

// m_pInfo and m_pBits are plain pointers, so they have to move together with m_block, which owns
// the memory. `other` is then released so that the two pictures do not share it.
void CDib::TakeOver(CDib& other)
{
    m_block = std::move(other.m_block);
    m_pInfo = other.m_pInfo;
    m_pBits = other.m_pBits;
    m_nInfoSize = other.m_nInfoSize;
    other.Release();
}

BOOL CDib::LoadBmpFile(const std::string& path)
{
    CStdFile file;
    if (!file.Open(path, CFile::modeRead)) return FALSE;
    try {
        const std::uint64_t length = file.GetLength();
        // Nothing larger than the largest picture with its header and table.
        if (length < kDibFileHeaderSize + 12 || length > GetSizeLimit() + (1u << 16)) return FALSE;
        std::vector<BYTE> data(static_cast<std::size_t>(length));
        if (file.Read(data.data(), data.size()) != data.size()) return FALSE;
        if (data[0] != 'B' || data[1] != 'M') return FALSE;
        const std::uint32_t offBits = Read32(data.data() + 10);
        // The offset counts from the start of the file. Keeping it within the data stops the size
        // of the rows, data.size() - offBits, from wrapping.
        if (offBits < kDibFileHeaderSize || offBits > data.size()) return FALSE;
        // The rows are taken from where the file header says, so a gap between the table and the
        // rows does no harm.
        return CreateFromPackedDib(data.data() + kDibFileHeaderSize, data.size() - kDibFileHeaderSize,
                                   data.data() + offBits, data.size() - offBits);
    } catch (const CException&) {
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CDib::WriteBmpFile(CFile& file) const
{
    if (IsEmpty()) return FALSE;
    // The file holds the packed form: the colour entries the header declares
    // (all 2^bits of them unless it names fewer), so that a reader that
    // looks for the rows right after them finds them there too.
    std::vector<BYTE> packed;
    try {
        packed.resize(GetPackedDibSize());
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (!GetPackedDib(packed.data(), packed.size())) return FALSE;
    const auto image = static_cast<std::uint32_t>(GetImageSize());
    BYTE header[kDibFileHeaderSize] = {'B', 'M'};
    const auto fileSize = static_cast<std::uint32_t>(kDibFileHeaderSize + packed.size());
    // The rows end the packed form, so their start is counted back from the end. For 10 by 2
    // pixels at 8 bits with a full table: 14 + 1088 = 1102 bytes in the file, less 24 of rows,
    // gives 1078.
    const std::uint32_t offBits = fileSize - image;
    std::memcpy(header + 2, &fileSize, 4);
    std::memcpy(header + 10, &offBits, 4);
    try {
        file.Write(header, sizeof header);
        file.Write(packed.data(), packed.size());
        // Flushed inside the try block, so that a CException raised this late still gives FALSE.
        file.Flush();
        return TRUE;
    } catch (const CException&) {
        return FALSE;
    }
}
