// CDib: a device-independent bitmap in one memory block, with its bitmap-file, clipboard and archive forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/DibFormat.h"
#include "platform/Object.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CArchive;
class CFile;
class Clipboard;

// A picture in memory, in place of a DIB section: one block holding the
// 40-byte header, the colour table (2^bits entries for 8 bits per pixel or
// fewer, the three masks for bit fields, nothing otherwise) and the pixel
// rows, bottom row first, each padded to 4 bytes.
//
// A CDib is empty or complete; every creating operation builds a new block
// and replaces the old one only when it succeeded, so a failure leaves the
// previous picture in place. Blocks from outside (files, clipboard,
// plug-ins, archives) are checked before anything is allocated: header
// size, planes, bit count, compression, the sizes against the block, and
// the largest picture (GetSizeLimit).
class CDib : public CObject {
public:
    CDib() = default;
    ~CDib() override = default;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // ---- state
    BOOL IsEmpty() const { return m_block == nullptr; }
    const BITMAPINFO* GetInfo() const { return m_pInfo; }
    const BYTE* GetBits() const { return m_pBits; }
    BYTE* GetBits() { return m_pBits; }
    int GetWidth() const;
    int GetHeight() const;
    int GetBitCount() const;
    // Bytes of one stored row.
    std::size_t GetStride() const;
    // Header and colour table (or masks) as held.
    std::size_t GetInfoSize() const { return m_nInfoSize; }
    // stride x height.
    int GetImageSize() const;

    // Frees the picture; the bitmap is empty afterwards.
    void Release();

    // ---- creating
    // TRUE at once when the picture already has this size, whatever its
    // depth; otherwise a new black 24-bit picture.
    BOOL Create24Bit(int width, int height);
    // A new picture of the header and table in `info` (a block from
    // AllocBitmapInfo with room for the table the header needs), black.
    // Takes the block over on success; FALSE leaves it with the caller.
    BOOL CreateFromInfo(BITMAPINFO* info);
    // Reads a bitmap file: 12, 40, 52, 56, 108 and 124-byte headers, 1 to 32
    // bits per pixel, bit fields kept, run-length rows expanded, top-down
    // rows turned. FALSE for anything else or a damaged file.
    BOOL LoadBmpFile(const std::string& path);
    // A packed bitmap from outside: header, colour table, and the rows at
    // `pixels` or right after the declared table entries. Only the entries
    // the depth can use are taken (the others are black).
    BOOL CreateFromPackedDib(const void* packed, std::size_t packedSize, const void* pixels = nullptr,
                             std::size_t pixelsSize = 0);
    // A black picture with the header and table CreateFromPackedDib makes of
    // a packed header of bottom-up rows that are not run-length coded, for
    // a reader to fill in row by row (GetBits, GetStride); FALSE for any
    // other header.
    BOOL CreateForRows(const void* packed, std::size_t packedSize);
    // Takes the other picture's block, without a copy; the other is empty
    // afterwards and the old picture is freed.
    void TakeOver(CDib& other);
    // An exact copy of the other picture; FALSE when it is empty.
    BOOL Copy(const CDib& other);
    // Converts to 8 or 24 bits per pixel. From deeper pictures 8 bits use a
    // fixed table of 256 colours; from 1 or 4 bits the colours are kept.
    // The progress, when given, follows the rows and can stop the change,
    // which then leaves the picture as it was.
    BOOL ConvertDepth(int bits, const DibRowProgress& progress = {});
    // The CF_DIB block of the clipboard.
    BOOL PasteFromClipboard(Clipboard* clipboard);

    // ---- reading and drawing
    // The packed form: header, the declared colour entries (the used-colour
    // count, or 2^bits when it is 0; masks for bit fields) and the rows.
    std::size_t GetPackedDibSize() const;
    BOOL GetPackedDib(void* buffer, std::size_t size) const;
    // RGB of a pixel, y counted from the top row; -1 outside the picture or
    // for depths other than 8 and 24.
    COLORREF GetPixelColor(int x, int y) const;
    // Stretched into the rectangle with the device's stretch mode, or at its
    // own size at (0, 0) without one.
    BOOL Draw(DeviceContext* dc, const CRect* rect) const;
    // A bitmap file: the 14-byte file header, then the packed form; FALSE
    // when writing failed.
    BOOL WriteBmpFile(CFile& file) const;
    // The archive form: header and table, then the rows run-length coded.
    void Serialize(CArchive& ar) override;

    // The largest pixel block of a picture (1 GiB). Returns the previous limit.
    static std::uint64_t SetSizeLimit(std::uint64_t bytes);
    static std::uint64_t GetSizeLimit();

    // The header and table size a held picture of this header needs.
    static std::size_t InfoSizeFor(const BITMAPINFOHEADER& header);

protected:
    // Validates a held-form header (40 bytes, bottom-up, 1 to 32 bits, no
    // run-length coding) and makes a new black picture of it; the old one
    // is replaced only on success. `info` holds InfoSizeFor bytes.
    BOOL MakeSection(const BITMAPINFO* info);

private:
    struct HeldForm;
    static bool ReadPackedForm(const void* packed, std::size_t packedSize, const void* pixels, std::size_t pixelsSize,
                               bool needRows, HeldForm& form);

    struct FreeBlock {
        void operator()(BYTE* p) const { std::free(p); }
    };

    std::unique_ptr<BYTE, FreeBlock> m_block;
    BITMAPINFO* m_pInfo = nullptr;
    BYTE* m_pBits = nullptr;
    std::size_t m_nInfoSize = 0;
};

// A zeroed header block with room for n colour entries (40 + 4n bytes);
// null, with the standard memory message shown, when memory runs out.
BITMAPINFO* AllocBitmapInfo(int entries);
void FreeBitmapInfo(BITMAPINFO* info);

// The run-length coding of the archive form: packets of a control byte c
// and data, c = 0..127 for c + 1 literal bytes, c = -127..-1 for one byte
// repeated 1 - c times.
void RleEncode(const BYTE* data, std::size_t size, std::vector<BYTE>& out);
// Decodes exactly `size` bytes; false when the stream ends early or a
// packet would run past them (nothing beyond `size` is written).
bool RleDecode(CArchive& ar, BYTE* data, std::size_t size);
