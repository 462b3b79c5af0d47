/*
 * Holds a picture as header, colour table and pixel rows in one allocated block, and creates,
 * copies, converts, packs and draws it. The creating methods here that build a new picture go
 * through MakeSection, which checks the header and size limit and swaps in a zeroed block only
 * after everything has succeeded. m_pInfo and m_pBits point into that block, so they change
 * together with m_block. Rows are stored bottom row first, while callers count y from the top,
 * hence the h - 1 - y in the row arithmetic.
 */
#include "import/Dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Exception.h"

namespace {
// Shared by all pictures and read only when a block is made, so a lower limit leaves existing
// pictures alone.
std::uint64_t g_sizeLimit = std::uint64_t{1} << 30;
}  // namespace

std::uint64_t CDib::SetSizeLimit(std::uint64_t bytes)
{
    const std::uint64_t old = g_sizeLimit;
    g_sizeLimit = bytes;
    return old;
}

std::uint64_t CDib::GetSizeLimit() { return g_sizeLimit; }

BITMAPINFO* AllocBitmapInfo(int entries)
{
    if (entries < 0) entries = 0;
    // Never less than the structure itself (header and one table entry), so
    // that a header without a table is still a whole BITMAPINFO to write to.
    const std::size_t size = std::max(sizeof(BITMAPINFO), kDibHeaderSize + 4 * static_cast<std::size_t>(entries));
    // Comes from calloc, so it must be released with FreeBitmapInfo and not with delete.
    void* block = std::calloc(1, size);
    if (block == nullptr) CMemoryException().ReportError();
    return static_cast<BITMAPINFO*>(block);
}

void FreeBitmapInfo(BITMAPINFO* info) { std::free(info); }

std::size_t CDib::InfoSizeFor(const BITMAPINFOHEADER& header)
{
    // The table is always counted in full, whatever biClrUsed says: 40 + 4 * 256 = 1064 bytes at 8
    // bits, 40 at 24 bits, and 52 at 16 bits with masks.
    std::size_t size = kDibHeaderSize + 4 * static_cast<std::size_t>(DibTableEntries(header.biBitCount));
    if (header.biCompression == BI_BITFIELDS) size += 12;
    return size;
}

// ---------------------------------------------------------------- state

int CDib::GetWidth() const { return m_pInfo != nullptr ? m_pInfo->bmiHeader.biWidth : 0; }
int CDib::GetHeight() const { return m_pInfo != nullptr ? m_pInfo->bmiHeader.biHeight : 0; }
int CDib::GetBitCount() const { return m_pInfo != nullptr ? m_pInfo->bmiHeader.biBitCount : 0; }

std::size_t CDib::GetStride() const
{
    // Five pixels at 24 bits take 15 bytes, padded to a stride of 16.
    return m_pInfo != nullptr ? static_cast<std::size_t>(DibStride(GetWidth(), GetBitCount())) : 0;
}

// The result fits an int only while the size limit stays below 2 GiB; keep that in mind when
// raising it.
int CDib::GetImageSize() const { return static_cast<int>(GetStride() * static_cast<std::size_t>(GetHeight())); }

void CDib::Release()
{
    m_block.reset();
    m_pInfo = nullptr;
    m_pBits = nullptr;
    m_nInfoSize = 0;
}

// ---------------------------------------------------------------- creating

BOOL CDib::MakeSection(const BITMAPINFO* info)
{
    if (info == nullptr) return FALSE;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    if (h.biSize != kDibHeaderSize || h.biWidth <= 0 || h.biHeight <= 0 || h.biPlanes != 1) return FALSE;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))) return FALSE;
    // Width and height are known to be positive here, and the product is formed in 64 bits, so a
    // huge size is refused instead of wrapping to a small one.
    const std::uint64_t image = DibStride(h.biWidth, bits) * static_cast<std::uint64_t>(h.biHeight);
    if (image > g_sizeLimit) return FALSE;
    const std::size_t infoSize = InfoSizeFor(h);
    BYTE* block = static_cast<BYTE*>(std::calloc(1, infoSize + static_cast<std::size_t>(image)));
    if (block == nullptr) return FALSE;
    // Reads the full table or masks behind the header, so `info` must hold infoSize bytes. The
    // copy comes before the reset because `info` may lie in the block that the reset frees.
    std::memcpy(block, info, infoSize);
    m_block.reset(block);
    m_pInfo = reinterpret_cast<BITMAPINFO*>(block);
    m_pBits = block + infoSize;
    m_nInfoSize = infoSize;
    return TRUE;
}

BOOL CDib::Create24Bit(int width, int height)
{
    // The old pixels stay as they are in this case; a caller that needs a black picture has to
    // clear them.
    if (!IsEmpty() && GetWidth() == width && GetHeight() == height) return TRUE;
    BITMAPINFO* info = AllocBitmapInfo(0);
    if (info == nullptr) return FALSE;
    info->bmiHeader.biSize = kDibHeaderSize;
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    info->bmiHeader.biCompression = BI_RGB;
    const BOOL made = MakeSection(info);
    // MakeSection has copied the header, so the scratch block is freed whether it succeeded or
    // not.
    FreeBitmapInfo(info);
    return made;
}

BOOL CDib::CreateFromInfo(BITMAPINFO* info)
{
    if (!MakeSection(info)) return FALSE;
    // The contents were copied, so after TRUE the caller's pointer is dangling and must not be
    // used or freed again.
    FreeBitmapInfo(info);
    return TRUE;
}

BOOL CDib::Copy(const CDib& other)
{
    if (other.IsEmpty()) return FALSE;
    if (&other == this) return TRUE;
    if (!MakeSection(other.m_pInfo)) return FALSE;
    // Both pictures have the same header now, so their image sizes agree.
    std::memcpy(m_pBits, other.m_pBits, static_cast<std::size_t>(other.GetImageSize()));
    return TRUE;
}

BOOL CDib::ConvertDepth(int bits, const DibRowProgress& progress)
{
    if (IsEmpty() || (bits != 8 && bits != 24)) return FALSE;
    CDibReader reader;
    if (!reader.Describe(m_pInfo)) return FALSE;
    const int oldBits = GetBitCount();
    const int entries = DibTableEntries(bits);
    std::vector<BYTE> infoBlock(kDibHeaderSize + 4 * static_cast<std::size_t>(entries));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
    info->bmiHeader = m_pInfo->bmiHeader;
    info->bmiHeader.biBitCount = static_cast<WORD>(bits);
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = 0;
    // 0 declares the full table, which is what the new block holds; the old count would belong to
    // the old depth.
    info->bmiHeader.biClrUsed = 0;
    info->bmiHeader.biClrImportant = 0;
    const bool keepIndices = bits == 8 && oldBits <= 8;
    if (keepIndices) {
        // Copies only the old table: from 4 bits that is 16 entries, and the other 240 stay black.
        // The pixel indices therefore keep their meaning.
        std::memcpy(DibColors(info), DibColors(m_pInfo), 4 * static_cast<std::size_t>(DibTableEntries(oldBits)));
    } else if (bits == 8) {
        std::memcpy(DibColors(info), DibFixedColorTable().data(), 4 * 256);
    }

    CDib converted;
    if (!converted.MakeSection(info)) return FALSE;
    const int w = GetWidth();
    const int h = GetHeight();
    const std::size_t stride = converted.GetStride();
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // Called before each row but the first and once more after the last, so 3 rows report 1, 2
        // and 3 of 3. Returning early drops `converted` and leaves this picture untouched.
        if (progress && y > 0 && !progress(y, h)) return FALSE;
        BYTE* out = converted.m_pBits + static_cast<std::size_t>(h - 1 - y) * stride;
        const BYTE* in = reader.Row(m_pBits, y);
        if (keepIndices) {
            for (int x = 0; x < w; ++x) {
                switch (oldBits) {
                // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 reads byte 1
                // shifted by 5; at 4 bits, x = 5 reads the low half of byte 2.
                case 1: out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1u; break;
                case 4: out[x] = (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu; break;
                default: out[x] = in[x]; break;
                }
            }
            continue;
        }
        reader.ReadRow(m_pBits, y, rgb.data());
        for (int x = 0; x < w; ++x) {
            const BYTE r = static_cast<BYTE>(rgb[x] >> 16), g = static_cast<BYTE>(rgb[x] >> 8),
                       b = static_cast<BYTE>(rgb[x]);
            if (bits == 8) {
                out[x] = DibFixedColorIndex(r, g, b);
            } else {
                // Stored pixels run blue, green, red, while the reader's value has red in bits 16
                // to 23.
                out[x * 3] = b;
                out[x * 3 + 1] = g;
                out[x * 3 + 2] = r;
            }
        }
    }
    if (progress && !progress(h, h)) return FALSE;
    // Moving the owner does not move the memory, so the pointers copied below stay valid and
    // `converted` has nothing left to free.
    m_block = std::move(converted.m_block);
    m_pInfo = converted.m_pInfo;
    m_pBits = converted.m_pBits;
    m_nInfoSize = converted.m_nInfoSize;
    return TRUE;
}

BOOL CDib::PasteFromClipboard(Clipboard* clipboard)
{
    // Open is tried last, so a failed check leaves nothing to close; once it is open, Close runs
    // whether or not a picture was made.
    if (clipboard == nullptr || !clipboard->IsFormatAvailable(CF_DIB) || !clipboard->Open()) return FALSE;
    std::vector<BYTE> data;
    const BOOL made = clipboard->GetData(CF_DIB, data) && CreateFromPackedDib(data.data(), data.size());
    clipboard->Close();
    return made;
}

// ---------------------------------------------------------------- reading and drawing

std::size_t CDib::GetPackedDibSize() const
{
    if (IsEmpty()) return 0;
    const BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    std::size_t entries = 0;
    // A 10 by 10 picture at 8 bits declaring 16 colours packs into 40 + 64 + 120 = 224 bytes; with
    // a count of 0 it takes 40 + 1024 + 120 = 1184.
    if (h.biBitCount <= 8) entries = h.biClrUsed != 0 ? h.biClrUsed : static_cast<std::size_t>(DibTableEntries(h.biBitCount));
    std::size_t size = kDibHeaderSize + 4 * entries + static_cast<std::size_t>(GetImageSize());
    if (h.biCompression == BI_BITFIELDS) size += 12;
    return size;
}

BOOL CDib::GetPackedDib(void* buffer, std::size_t size) const
{
    if (buffer == nullptr || IsEmpty() || size < GetPackedDibSize()) return FALSE;
    const auto image = static_cast<std::size_t>(GetImageSize());
    const std::size_t held = m_nInfoSize - kDibHeaderSize;
    const std::size_t table = GetPackedDibSize() - kDibHeaderSize - image;
    auto* out = static_cast<BYTE*>(buffer);
    std::memcpy(out, m_pInfo, kDibHeaderSize);
    // The held table has 2^bits entries; the block holds those it declares.
    std::memcpy(out + kDibHeaderSize, DibColors(m_pInfo), table < held ? table : held);
    // A header may declare more colours than are held. With 300 at 8 bits, 1024 bytes are copied
    // and 176 zeroed, so the rows start where the header says they do.
    if (table > held) std::memset(out + kDibHeaderSize + held, 0, table - held);
    std::memcpy(out + kDibHeaderSize + table, m_pBits, image);
    return TRUE;
}

COLORREF CDib::GetPixelColor(int x, int y) const
{
    // The value -1 cannot be mistaken for a colour, because RGB leaves the top byte 0.
    if (IsEmpty() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return static_cast<COLORREF>(-1);
    const int bits = GetBitCount();
    if (bits != 8 && bits != 24) return static_cast<COLORREF>(-1);
    const BYTE* row = m_pBits + static_cast<std::size_t>(GetHeight() - 1 - y) * GetStride();
    if (bits == 24) {
        const BYTE* p = row + static_cast<std::size_t>(x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Any byte is a valid index, since the held table has all 256 entries at 8 bits.
    const RGBQUAD& q = DibColors(m_pInfo)[row[x]];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

BOOL CDib::Draw(DeviceContext* dc, const CRect* rect) const
{
    if (dc == nullptr || IsEmpty()) return FALSE;
    const int w = GetWidth();
    const int h = GetHeight();
    int drawn = 0;
    if (rect == nullptr) {
        drawn = dc->StretchDIBits(0, 0, w, h, 0, 0, w, h, m_pBits, m_pInfo, DIB_RGB_COLORS, SRCCOPY);
    } else {
        drawn = dc->StretchDIBits(rect->left, rect->top, rect->Width(), rect->Height(), 0, 0, w, h, m_pBits, m_pInfo,
                                  DIB_RGB_COLORS, SRCCOPY);
    }
    // A result of 0 from the device counts as failure.
    return drawn != 0 ? TRUE : FALSE;
}
