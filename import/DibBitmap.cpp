/*
 * Holds one picture as a packed block and applies grey conversion, level measuring, thresholding
 * and reduction to 1 bit to it. A block enters through SetPackedDib or AdoptPackedDib, which also
 * set the width and height the pixel loops use. A change of depth fills a new block from NewBlock
 * and swaps it in last, so running out of memory keeps the old picture, while a finished swap ends
 * pointers handed out earlier. Palette pictures mostly have just their entries edited. Measuring
 * and thresholding read the red part of those entries, so colour palettes need ConvertToGrey
 * first.
 */
#include "import/DibBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "import/Dib.h"

namespace {

BYTE Grey(const RGBQUAD& q) { return DibGrey(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// Takes red, green, blue but fills the structure in its memory order: blue, green, red, then the
// reserved byte.
RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

}  // namespace

// ---------------------------------------------------------------- block

BOOL CDibBitmap::SetPackedDib(const void* packed, std::size_t size)
{
    if (packed == nullptr) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    // The checks and the depth change run on this temporary picture; m_packed is untouched until
    // the swap, so a failure keeps the previous picture.
    CDib dib;
    if (!dib.CreateFromPackedDib(packed, size)) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    const int bits = dib.GetBitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && !dib.ConvertDepth(24)) {
        m_nLastError = kErrorMemory;
        return FALSE;
    }
    std::vector<BYTE> block;
    try {
        block.resize(dib.GetPackedDibSize());
    } catch (const std::bad_alloc&) {
        m_nLastError = kErrorMemory;
        return FALSE;
    }
    dib.GetPackedDib(block.data(), block.size());
    // Comes after the last step that can fail. The old bytes leave with `block`.
    m_packed.swap(block);
    m_nWidth = dib.GetWidth();
    m_nHeight = dib.GetHeight();
    return TRUE;
}

// Checks the header before taking anything, so on FALSE both the caller's block and the present
// picture are unchanged. The last error is not set here.
BOOL CDibBitmap::AdoptPackedDib(std::vector<BYTE>& block)
{
    if (block.size() < kDibHeaderSize) return FALSE;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    const int bits = h.biBitCount;
    if (h.biSize != kDibHeaderSize || h.biWidth <= 0 || h.biHeight <= 0 || h.biCompression != BI_RGB) return FALSE;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return FALSE;
    // A used-colour count is taken as declared, even above 2^bits, because GetBits places the rows
    // by the same number.
    std::uint64_t entries = h.biClrUsed != 0 ? h.biClrUsed : static_cast<std::uint64_t>(DibTableEntries(bits));
    // For 10 by 2 pixels at 8 bits with a full table: 40 + 4 * 256 + 12 * 2 = 1088 bytes. Without
    // this test the pixel loops could run past the end of the block.
    const std::uint64_t need = kDibHeaderSize + 4 * entries + DibStride(h.biWidth, bits) * static_cast<std::uint64_t>(h.biHeight);
    if (block.size() < need) return FALSE;
    m_packed.swap(block);
    // After the swap the caller's vector holds the previous picture, so it is emptied.
    block.clear();
    m_nWidth = h.biWidth;
    m_nHeight = h.biHeight;
    return TRUE;
}

const BITMAPINFOHEADER* CDibBitmap::GetHeader() const
{
    return m_packed.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_packed.data());
}

BITMAPINFOHEADER* CDibBitmap::Header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_packed.data()); }

const RGBQUAD* CDibBitmap::GetColorTable() const
{
    return m_packed.empty() ? nullptr : reinterpret_cast<const RGBQUAD*>(m_packed.data() + kDibHeaderSize);
}

// Does not test for an empty block, and neither does Bits; callers check for a picture first.
RGBQUAD* CDibBitmap::Colors() { return reinterpret_cast<RGBQUAD*>(m_packed.data() + kDibHeaderSize); }

const BYTE* CDibBitmap::GetBits() const
{
    // The start of the rows moves with the table length: an 8-bit picture that declares 16 colours
    // has them at 40 + 64 = 104, not at 1064.
    return m_packed.empty() ? nullptr : m_packed.data() + kDibHeaderSize + 4 * static_cast<std::size_t>(GetColorCount());
}

BYTE* CDibBitmap::Bits() { return m_packed.data() + kDibHeaderSize + 4 * static_cast<std::size_t>(GetColorCount()); }

std::size_t CDibBitmap::GetStride() const
{
    const BITMAPINFOHEADER* h = GetHeader();
    return h == nullptr ? 0 : static_cast<std::size_t>(DibStride(h->biWidth, h->biBitCount));
}

int CDibBitmap::GetBitCount() const
{
    const BITMAPINFOHEADER* h = GetHeader();
    if (h == nullptr) return 0;
    const int bits = h->biBitCount;
    return bits == 1 || bits == 4 || bits == 8 || h->biClrUsed != 0 ? bits : 24;
}

int CDibBitmap::GetColorCount() const
{
    const BITMAPINFOHEADER* h = GetHeader();
    if (h == nullptr) return 0;
    if (h->biClrUsed != 0) return static_cast<int>(h->biClrUsed);
    switch (h->biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// A pixel can name an entry beyond a shortened table, such as index 200 with 16 colours. Without
// the test, row bytes would be read as a colour.
RGBQUAD CDibBitmap::Entry(unsigned index) const
{
    if (index >= static_cast<unsigned>(GetColorCount())) return RGBQUAD{0, 0, 0, 0};
    return GetColorTable()[index];
}

// Needs a present picture, since it copies its header. Beyond that header the block is zero: the
// caller fills in table and rows, then swaps it in. Zeroed rows also give zero padding.
bool CDibBitmap::NewBlock(int bits, int entries, std::vector<BYTE>& block)
{
    const std::size_t stride = static_cast<std::size_t>(DibStride(m_nWidth, bits));
    const std::size_t image = stride * static_cast<std::size_t>(m_nHeight);
    try {
        block.assign(kDibHeaderSize + 4 * static_cast<std::size_t>(entries) + image, 0);
    } catch (const std::bad_alloc&) {
        m_nLastError = kErrorMemory;
        return false;
    }
    BITMAPINFOHEADER h = *GetHeader();
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image);
    // Zero means a full table, so `entries` has to be 2^bits (256 at 8 bits, 2 at 1 bit);
    // otherwise GetBits would look for the rows in the wrong place.
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    std::memcpy(block.data(), &h, sizeof h);
    return true;
}

// ---------------------------------------------------------------- conversions

BOOL CDibBitmap::GreyFrom24()
{
    std::vector<BYTE> block;
    if (!NewBlock(8, 256, block)) return FALSE;
    auto* colors = reinterpret_cast<RGBQUAD*>(block.data() + kDibHeaderSize);
    // Entry i is grey i, so a pixel's index is its grey level and can be written directly in the
    // loop below.
    for (int i = 0; i < 256; ++i) colors[i] = Quad(static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i));
    BYTE* out = block.data() + kDibHeaderSize + 4 * 256;
    const std::size_t outStride = static_cast<std::size_t>(DibStride(m_nWidth, 8));
    const std::size_t inStride = GetStride();
    const BYTE* in = GetBits();
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = in + static_cast<std::size_t>(y) * inStride;
        BYTE* target = out + static_cast<std::size_t>(y) * outStride;
        for (int x = 0; x < m_nWidth; ++x) target[x] = DibGrey(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
    // `in` points into the old block, so the swap has to wait until the last row is read.
    m_packed.swap(block);
    return TRUE;
}

BOOL CDibBitmap::ConvertToGrey()
{
    if (m_packed.empty()) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    const int bits = GetHeader()->biBitCount;
    // A 24-bit block goes this way even if it carries colour entries, because its pixels hold
    // colours and not indices.
    if (bits == 24 || (bits != 1 && bits != 4 && bits != 8 && GetHeader()->biClrUsed == 0)) return GreyFrom24();
    RGBQUAD* colors = Colors();
    // The pixels keep their indices, so changing an entry recolours each pixel that uses it.
    for (int i = 0; i < GetColorCount(); ++i) {
        const BYTE g = Grey(colors[i]);
        colors[i] = Quad(g, g, g);
    }
    return TRUE;
}

// Measuring can change the picture: a 24-bit one stays 8-bit grey afterwards, and a 1-bit one may
// have its entries and bits swapped.
int CDibBitmap::GetMeanLevel()
{
    if (m_packed.empty()) {
        m_nLastError = kErrorNoPicture;
        return -1;
    }
    int bits = GetHeader()->biBitCount;
    if (bits == 1) {
        if (!NormalizeMonochrome()) return -1;
        // For 1 bit this is the midpoint of the two entries, however many pixels use each: black
        // and white give (0 + 255) >> 1 = 127.
        return (Entry(0).rgbRed + Entry(1).rgbRed) >> 1;
    }
    if (bits == 24) {
        if (!GreyFrom24()) return -1;
        bits = 8;
    }
    if (bits != 4 && bits != 8) return -1;
    // Summed in single precision, as the level has always been measured.
    float sum = 0.0f;
    const std::size_t stride = GetStride();
    const BYTE* bitsData = GetBits();
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = bitsData + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < m_nWidth; ++x) {
            // Two 4-bit pixels share a byte, the left one in the high half: x = 4 is the high half
            // of row[2], x = 5 the low half.
            const unsigned index = bits == 8 ? row[x] : ((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
            // From 2^24 on a float cannot hold every whole number, so additions may round; a wider
            // type or another pixel order could give a different level.
            sum += static_cast<float>(Entry(index).rgbRed);
        }
    }
    // The product is taken in long long because width times height can exceed an int.
    const float pixels = static_cast<float>(static_cast<long long>(m_nWidth) * m_nHeight);
    return static_cast<int>(sum / pixels);
}

BOOL CDibBitmap::NormalizeMonochrome()
{
    if (m_packed.empty()) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    if (GetHeader()->biBitCount != 1 || GetColorCount() != 2) return FALSE;
    RGBQUAD* colors = Colors();
    const BYTE g0 = Grey(colors[0]);
    const BYTE g1 = Grey(colors[1]);
    // Entries already in order are left as they are, colours included. With equal greys the code
    // goes on and inverts the bits, which does not change how the picture looks.
    if (g0 < g1) return TRUE;
    // The two greys change places, so each pixel's bit has to flip for the picture to look the
    // same.
    colors[0] = Quad(g1, g1, g1);
    colors[1] = Quad(g0, g0, g0);
    // Only the bits of pixels: the row padding stays zero.
    const std::size_t stride = GetStride();
    const std::size_t whole = static_cast<std::size_t>(m_nWidth) / 8;
    const int rest = m_nWidth % 8;
    BYTE* bitsData = Bits();
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* row = bitsData + static_cast<std::size_t>(y) * stride;
        for (std::size_t i = 0; i < whole; ++i) row[i] = static_cast<BYTE>(~row[i]);
        // Flips the leading bits of the last, partly used byte. At a width of 10, rest is 2 and
        // the mask is 0xC0, so the other six bits keep their value.
        if (rest != 0) row[whole] ^= static_cast<BYTE>(0xFF << (8 - rest));
    }
    return TRUE;
}

BOOL CDibBitmap::Threshold(int level, COLORREF colour)
{
    if (m_packed.empty()) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    // At level 0 nothing lies below, and everything turns white; at 255 only full white stays
    // white.
    level = std::clamp(level, 0, 255);
    const int bits = GetHeader()->biBitCount;
    // Here the pixels themselves are rewritten as black or white, and `colour` is not used.
    if (bits == 24) {
        const std::size_t stride = GetStride();
        BYTE* bitsData = Bits();
        for (int y = 0; y < m_nHeight; ++y) {
            BYTE* row = bitsData + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < m_nWidth; ++x) {
                BYTE* p = row + static_cast<std::size_t>(x) * 3;
                const BYTE v = DibGrey(p[2], p[1], p[0]) >= level ? 255 : 0;
                p[0] = p[1] = p[2] = v;
            }
        }
        return TRUE;
    }
    // Puts the darker entry at 0 first, so that if the level separates the two, entry 0 gets the
    // lower colour and entry 1 white.
    if (bits == 1 && !NormalizeMonochrome()) return FALSE;
    if (bits != 1 && bits != 4 && bits != 8) return FALSE;
    const RGBQUAD below = colour == static_cast<COLORREF>(-1) ? Quad(0, 0, 0)
                                                               : Quad(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    RGBQUAD* colors = Colors();
    // Compares the red part alone, which is the grey level once the entries are grey. At level
    // 128, an entry of 127 takes the lower colour and one of 128 turns white.
    for (int i = 0; i < GetColorCount(); ++i) colors[i] = colors[i].rgbRed < level ? below : Quad(255, 255, 255);
    return TRUE;
}

BOOL CDibBitmap::ConvertToMonochrome()
{
    if (m_packed.empty()) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    const int bits = GetHeader()->biBitCount;
    // A 1-bit picture counts as done and keeps its own two colours, whatever they are.
    if (bits != 4 && bits != 8 && bits != 24) return TRUE;
    std::vector<BYTE> block;
    if (!NewBlock(1, 2, block)) return FALSE;
    auto* colors = reinterpret_cast<RGBQUAD*>(block.data() + kDibHeaderSize);
    colors[0] = Quad(0, 0, 0);
    colors[1] = Quad(255, 255, 255);
    BYTE* out = block.data() + kDibHeaderSize + 8;
    const std::size_t outStride = static_cast<std::size_t>(DibStride(m_nWidth, 1));
    const std::size_t inStride = GetStride();
    const BYTE* in = GetBits();
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = in + static_cast<std::size_t>(y) * inStride;
        BYTE* target = out + static_cast<std::size_t>(y) * outStride;
        for (int x = 0; x < m_nWidth; ++x) {
            // The test is for any blue at all, not for a brightness: grey 1 already becomes white.
            // To split at a chosen level, call Threshold first, with black as the lower colour.
            BYTE blue = 0;
            switch (bits) {
            case 4: blue = Entry((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu).rgbBlue; break;
            case 8: blue = Entry(row[x]).rgbBlue; break;
            default: blue = row[static_cast<std::size_t>(x) * 3]; break;
            }
            // The leftmost pixel is the top bit: x = 10 sets 0x20 in target[1]. The block starts
            // zeroed, so black pixels need no write.
            if (blue != 0) target[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    }
    m_packed.swap(block);
    return TRUE;
}

// ---------------------------------------------------------------- drawing

BOOL CDibBitmap::Draw(DeviceContext* dc, const CRect* destination)
{
    if (m_packed.empty()) {
        m_nLastError = kErrorNoPicture;
        return FALSE;
    }
    if (dc == nullptr) return FALSE;
    const int count = GetColorCount();
    auto palette = std::make_unique<CPalette>();
    if (count > 0) {
        std::vector<PALETTEENTRY> entries;
        for (int i = 0; i < count; ++i) {
            const RGBQUAD q = Entry(static_cast<unsigned>(i));
            entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
        }
        palette->CreatePalette(entries);
    } else {
        palette->CreateHalftonePalette(dc);
    }
    // The member keeps the palette alive while the device context uses it. The one from the
    // previous Draw is destroyed here, which is possible because that call deselected it before
    // returning.
    m_pPalette = std::move(palette);
    CPalette* old = dc->SelectPalette(m_pPalette.get(), FALSE);
    dc->RealizePalette();
    dc->SetStretchBltMode(COLORONCOLOR);

    // The devices read a full table of 2^bits entries after the header.
    const int bits = GetHeader()->biBitCount;
    const int full = DibTableEntries(bits);
    std::vector<BYTE> info(kDibHeaderSize + 4 * static_cast<std::size_t>(full), 0);
    std::memcpy(info.data(), GetHeader(), kDibHeaderSize);
    // Entry supplies black beyond a shortened table, so with 16 colours at 8 bits the places 16 to
    // 255 are filled too.
    for (int i = 0; i < full; ++i) {
        const RGBQUAD q = Entry(static_cast<unsigned>(i));
        std::memcpy(info.data() + kDibHeaderSize + 4 * static_cast<std::size_t>(i), &q, 4);
    }
    const auto* header = reinterpret_cast<const BITMAPINFO*>(info.data());
    const CRect dest = destination != nullptr ? *destination : CRect(0, 0, m_nWidth, m_nHeight);
    int result = 0;
    // A destination of the picture's own size is copied pixel for pixel; any other size is
    // stretched.
    if (dest.Width() == m_nWidth && dest.Height() == m_nHeight) {
        result = dc->SetDIBitsToDevice(dest.left, dest.top, m_nWidth, m_nHeight, 0, 0, 0,
                                       static_cast<UINT>(m_nHeight), GetBits(), header, DIB_RGB_COLORS);
    } else {
        result = dc->StretchDIBits(dest.left, dest.top, dest.Width(), dest.Height(), 0, 0, m_nWidth, m_nHeight,
                                   GetBits(), header, DIB_RGB_COLORS, SRCCOPY);
    }
    // Puts back the caller's palette, so the context does not keep a pointer to one that the next
    // Draw or the destructor frees.
    dc->SelectPalette(old, TRUE);
    return result != 0 ? TRUE : FALSE;
}
