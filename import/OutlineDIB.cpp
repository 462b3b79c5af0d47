/*
 * Turns a packed DIB into Bezier subpaths: SetImage makes a 1-bit picture of it and TraceOutline
 * runs a fixed series of stages over that picture. Each stage reads what an earlier one left in
 * the members, from m_pPicture to m_pDoubled to m_pBoundary and then to the point chains in
 * m_records, with m_cornerPoints as a side list. The pixel stages replace or free their bitmaps as
 * they go, so a trace uses the picture up and the next trace needs a new SetImage. In m_records a
 * chain is a run of points with ids of zero or more, closed by a marker record, and kChainEnd ends
 * the buffer. The last three stages work on the caller's array, which keeps the subpaths already
 * added when a later stage fails or the user cancels.
 */
#include "import/OutlineDIB.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/DibFormat.h"
#include "platform/Exception.h"

namespace {

// Bordered sides above this would carry doubled coordinates beyond 32 bits
// once they are multiplied by 500.
constexpr int kMaxBorderedSide = 2147483;

// Cuts toward zero: 6.9 gives 6 and -6.9 gives -6. The limits in the stages below are compared
// with such whole numbers, so replacing this by rounding would shift them.
long long Trunc(double value) { return static_cast<long long>(value); }

double Distance(const tagChainPoint& a, const tagChainPoint& b)
{
    // Widened before subtracting, so that coordinates far apart cannot overflow an int.
    return VectorLength(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

double Angle(const tagChainPoint& from, const tagChainPoint& to)
{
    return VectorAngle(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
}

// ---------------------------------------------------------------- 1-bit rows

// A 1-bit work image: a set bit is white (light), a clear bit black (dark).
// Rows are read as big-endian 32-bit words, so that pixel 32k + i is bit
// 31 - i of word k and neighbours line up by shifting; the row stride is a
// multiple of 4, so a word never leaves its row.
struct MonoRows {
    // Borrowed from the bitmap: the view holds good only while that bitmap lives and keeps its
    // bits.
    BYTE* data = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    // Counts whole stride words, so the last ones may hold padding columns that need masking.
    int words = 0;

    explicit MonoRows(CDibBitmap& image)
        : data(image.GetBits()), stride(image.GetStride()), width(image.GetWidth()), height(image.GetHeight()),
          words(static_cast<int>(image.GetStride() / 4))
    {
    }
    BYTE* Row(int r) const { return data + static_cast<std::size_t>(r) * stride; }
    // No bounds check: callers keep x and r inside the image. For x = 9 this tests byte 1 with
    // mask 0x40.
    bool Black(int x, int r) const { return (Row(r)[x >> 3] & (0x80 >> (x & 7))) == 0; }
    void SetWhite(int x, int r) const { Row(r)[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7)); }
    std::uint32_t Word(int r, int k) const
    {
        std::uint32_t w;
        std::memcpy(&w, Row(r) + 4 * static_cast<std::size_t>(k), 4);
        // The swap brings the leftmost pixel to the top bit on a little-endian machine; without
        // it, shifting a word would not move pixels to their neighbours across byte borders.
        return __builtin_bswap32(w);
    }
    void SetWord(int r, int k, std::uint32_t w) const
    {
        w = __builtin_bswap32(w);
        std::memcpy(Row(r) + 4 * static_cast<std::size_t>(k), &w, 4);
    }
};

// The bits of word k that hold columns lo..hi.
std::uint32_t ColumnMask(int k, int lo, int hi)
{
    // Columns are made relative to the word. For k = 1, lo = 4, hi = 40 this gives first = 0 and
    // last = 8, so the mask is 0xFF800000, the nine columns 32 to 40.
    const int first = std::max(lo, 32 * k) - 32 * k;
    const int last = std::min(hi, 32 * k + 31) - 32 * k;
    // Catches a range that misses the word entirely. It also keeps both shift counts below within
    // 0 to 31, since a larger or negative shift is undefined.
    if (first > last) return 0;
    return (0xFFFFFFFFu >> first) & (0xFFFFFFFFu << (31 - last));
}

// The black pixels of a row as words, columns outside 0..width-1 not black.
void BlackWords(const MonoRows& image, int r, std::vector<std::uint32_t>& out)
{
    out.resize(static_cast<std::size_t>(image.words));
    const BYTE* row = image.Row(r);
    for (int k = 0; k < image.words; ++k) {
        std::uint32_t w;
        std::memcpy(&w, row + 4 * static_cast<std::size_t>(k), 4);
        // Inverted, so that in these words a set bit means black, the opposite of the image
        // itself.
        out[static_cast<std::size_t>(k)] = ~__builtin_bswap32(w);
    }
    // Only the last words can hold columns past the picture (row padding).
    const int first = (image.width - 1) >> 5;
    // Padding bits that are clear would read as black after the inversion. For a width of 40, word
    // 1 keeps columns 32 to 39 and loses the rest.
    for (int k = first; k < image.words; ++k) out[static_cast<std::size_t>(k)] &= ColumnMask(k, 0, image.width - 1);
}

// Word k of the row seen one pixel to the left (column x holds pixel x - 1)
// or to the right (column x holds pixel x + 1).
std::uint32_t FromLeft(const std::vector<std::uint32_t>& w, int k)
{
    // The lowest bit of the word before moves in at the top. At word 0 a zero moves in, so the
    // place left of the picture counts as not black.
    return (w[k] >> 1) | (k > 0 ? w[k - 1] << 31 : 0u);
}
std::uint32_t FromRight(const std::vector<std::uint32_t>& w, int k)
{
    // Mirror of FromLeft: the top bit of the word after moves in at the bottom, and nothing black
    // comes from beyond the last word.
    return (w[k] << 1) | (k + 1 < static_cast<int>(w.size()) ? w[k + 1] >> 31 : 0u);
}

// The block of a new 1-bit image with the header and colour table of
// `source`, the new size and an image size of stride x height; rows zero.
std::vector<BYTE> NewMonoBlock(const CDibBitmap& source, int width, int height)
{
    const int entries = source.GetColorCount();
    const std::size_t stride = static_cast<std::size_t>(DibStride(width, 1));
    // Zeroed rows are black in the 1-bit convention used here, so a stage has to write the rows in
    // full, white parts included.
    std::vector<BYTE> block(kDibHeaderSize + 4 * static_cast<std::size_t>(entries) + stride * static_cast<std::size_t>(height), 0);
    // The bit count comes along with the copied header, so the source must already be a 1-bit
    // image for the stride above to fit it.
    BITMAPINFOHEADER h = *source.GetHeader();
    h.biWidth = width;
    h.biHeight = height;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(height));
    std::memcpy(block.data(), &h, sizeof h);
    std::memcpy(block.data() + kDibHeaderSize, source.GetColorTable(), 4 * static_cast<std::size_t>(entries));
    return block;
}

std::unique_ptr<CDibBitmap> Adopt(std::vector<BYTE>& block)
{
    auto image = std::make_unique<CDibBitmap>();
    // A refused block is reported as a memory failure, which Guarded turns into FALSE, so the
    // stages need no test of their own after calling this.
    if (!image->AdoptPackedDib(block)) throw std::bad_alloc();
    return image;
}

// Sets (white) the bits of columns lo..hi of a row.
void SetColumns(BYTE* row, int lo, int hi)
{
    for (int x = lo; x <= hi; ++x) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
}

// ---------------------------------------------------------------- chains

struct ChainView {
    // Points into the record buffer itself. A stage therefore writes its result to a second buffer
    // and swaps the two only when the walk over all chains is over.
    const tagChainPoint* points;
    // Leaves out the marker, but for a closed chain counts the repeated first point at its end.
    int count;
    tagChainPoint marker;
    bool Closed() const { return marker.id == kChainClosed; }
};

// Calls f for every chain of a record buffer, in order.
template <class F>
void ForEachChain(const std::vector<tagChainPoint>& records, F&& f)
{
    std::size_t i = 0;
    while (i < records.size() && records[i].id != kChainEnd) {
        std::size_t e = i;
        while (e < records.size() && records[e].id >= 0) ++e;
        // Points that are not followed by a chain marker are dropped, so f sees complete chains
        // only.
        if (e == records.size() || records[e].id == kChainEnd) break;
        // A marker with no points before it still calls f, with a count of 0, so the callers
        // handle an empty chain.
        f(ChainView{records.data() + i, static_cast<int>(e - i), records[e]});
        i = e + 1;
    }
}

tagChainPoint EndRecord() { return tagChainPoint{0, 0, kChainEnd}; }

// Copies the records into a buffer of exactly the size used.
void Fit(std::vector<tagChainPoint>& records) { std::vector<tagChainPoint>(records).swap(records); }

// The walk of stages 9, 10 and 12: from each anchor, points are passed over
// while the path stays close enough to the chord; `cut` says when it no
// longer does and `window` (0 for none) ends the walk by its length.
template <class Cut>
void WalkChain(const ChainView& chain, int window, Cut&& cut, std::vector<tagChainPoint>& out)
{
    // The first and last points are always written. Progress rests on `cut` answering false when
    // chord equals path, which is the case for the first step from an anchor; a `cut` that said
    // yes there would leave the anchor where it is and loop forever.
    const tagChainPoint* p = chain.points;
    const int n = chain.count;
    if (n > 0) {
        int anchor = 0;
        out.push_back(p[0]);
        // A chain of one point never enters the loop and comes out as that point and its marker.
        while (anchor != n - 1) {
            int prev = anchor;
            double path = 0.0;
            bool done = false;
            for (;;) {
                // Tested on the path up to prev, before the next step is added, so one long step
                // may carry the walk well past the window.
                if (window != 0 && Trunc(path) >= window) break;
                const int next = prev + 1;
                if (next == n - 1) {
                    // On reaching the end, the point before the last is kept as well, without
                    // asking `cut`, unless it is the anchor and already written.
                    if (prev != anchor) out.push_back(p[prev]);
                    out.push_back(p[next]);
                    done = true;
                    break;
                }
                path += Distance(p[prev], p[next]);
                const double chord = Distance(p[anchor], p[next]);
                // The point that broke the limit is not taken; the one before it becomes the new
                // anchor and the breaking step is measured again from there.
                if (cut(chord, path)) break;
                prev = next;
            }
            if (done) break;
            anchor = prev;
            out.push_back(p[anchor]);
        }
    }
    out.push_back(chain.marker);
}

}  // namespace

// ---------------------------------------------------------------- numbers

double VectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The result lies between 0.5 and about 359.5, so that truncating it gives a whole degree from 0
// to 359. A zero vector gives 0.5, the same as one pointing along positive x.
double VectorAngle(double dx, double dy)
{
    // Not quite pi / 180: the outlines have always been traced with it.
    double angle = std::atan2(dy, dx) / 0.017453292522222223;
    if (angle >= 0.0) {
        angle += 0.5;
    } else {
        // The half is added away from zero while the angle is still negative, before the full
        // turn: -45 becomes -45.5 and then 314.5, which truncates to 314.
        angle -= 0.5;
    }
    if (angle < 0.0) angle += 360.0;
    return angle;
}

// ---------------------------------------------------------------- picture

BOOL COutlineDIB::SetImage(const void* packed, std::size_t size, int density)
{
    // Dropped first, so after a failure there is no picture and TraceOutline refuses to run
    // instead of tracing the previous one.
    m_pPicture.reset();
    try {
        auto picture = std::make_unique<CDibBitmap>();
        // The order matters: thresholding works on the grey levels and leaves two tones, which the
        // last conversion can then store in one bit.
        if (!picture->SetPackedDib(packed, size) || !picture->ConvertToGrey() || !picture->Threshold(density, static_cast<COLORREF>(-1))
            || !picture->ConvertToMonochrome()) {
            return FALSE;
        }
        // A 1-bit picture keeps its pixels through thresholding, which only
        // changes its two colours: its bits are made to say what the colours
        // now are, as for the other depths, so that the density counts.
        const RGBQUAD* colors = picture->GetColorTable();
        if (picture->GetHeader()->biBitCount == 1 && picture->GetColorCount() == 2) {
            const bool light0 = colors[0].rgbBlue != 0;
            const bool light1 = colors[1].rgbBlue != 0;
            // Skipped when entry 0 is dark and entry 1 is light, because a set bit then already
            // means light, as the later stages expect.
            if (light0 || !light1) {
                const int width = picture->GetWidth();
                const std::size_t used = static_cast<std::size_t>(width + 7) / 8;
                const std::size_t stride = picture->GetStride();
                BYTE* bits = picture->GetBits();
                for (int r = 0; r < picture->GetHeight(); ++r) {
                    BYTE* row = bits + static_cast<std::size_t>(r) * stride;
                    for (std::size_t i = 0; i < used; ++i) {
                        const BYTE b = row[i];
                        // With light and dark entries swapped this gives ~b, the inverted byte.
                        // Two light entries give b | ~b, all white, and two dark ones give 0, all
                        // black.
                        row[i] = static_cast<BYTE>((light1 ? b : 0) | (light0 ? ~b : 0));
                    }
                }
            }
        }
        // Handed over only when complete, so the member never holds a half-converted picture.
        m_pPicture = std::move(picture);
    } catch (const std::bad_alloc&) {
        return FALSE;
    } catch (const CMemoryException&) {
        return FALSE;
    }
    return TRUE;
}

// Keeps memory failures inside the tracer: the two exception types become FALSE and anything else
// passes through. Members may be left half way through the failed stage.
template <class Stage>
BOOL COutlineDIB::Guarded(Stage&& stage)
{
    try {
        return stage();
    } catch (const std::bad_alloc&) {
        return FALSE;
    } catch (const CMemoryException&) {
        return FALSE;
    }
}

BOOL COutlineDIB::TraceOutline(CBezierPointArray* result)
{
    if (m_pPicture == nullptr || result == nullptr) return FALSE;
    const BITMAPINFOHEADER* header = m_pPicture->GetHeader();
    // The stages take the colour table to lie directly behind a header of this size and the pixels
    // to be single bits.
    if (header == nullptr || header->biSize != kDibHeaderSize || header->biBitCount != 1) return FALSE;
    // The 4 is the border added in stage 1. The largest bordered side, 2147483, doubles to
    // 4294966, and times 500 that is 2147483000, just below the 32-bit limit of 2147483647.
    if (m_pPicture->GetWidth() > kMaxBorderedSide - 4 || m_pPicture->GetHeight() > kMaxBorderedSide - 4) return FALSE;

    CSilentProgress silent;
    IProgress& progress = m_pProgress != nullptr ? *m_pProgress : silent;
    // Without its window the owner would stay enabled while messages are
    // pumped, and a second trace could start inside this one.
    if (!progress.Create()) return FALSE;
    progress.SetRange(0, 13);
    progress.SetStep(1);
    const BOOL done = RunStages(progress, result);
    // Reached after success, failure and cancelling alike, since RunStages reports all three by
    // its return value.
    progress.Destroy();
    return done;
}

// The user can cancel between stages, not within one, because CheckCancel is asked only after a
// stage has returned.
BOOL COutlineDIB::RunStages(IProgress& progress, CBezierPointArray* result)
{
    // Stages 1 to 12 step the bar once each; 13 to 15 only poll; one last
    // poll and step make the thirteenth step.
    const auto next = [&progress](bool step) {
        if (progress.CheckCancel()) return false;
        if (step) progress.StepIt();
        return true;
    };
    using Stage = BOOL (COutlineDIB::*)();
    // The order is fixed by what the stages need: stage 5 compares the boundary with the doubled
    // image before either is freed, and stage 8 needs both the corners of stage 5 and the run ends
    // of stage 7. Straightening runs twice, before and after short segments are collapsed.
    static constexpr Stage kPixelAndChainStages[] = {
        &COutlineDIB::AddBorder,       &COutlineDIB::DoubleResolution, &COutlineDIB::ExtractBoundary,
        &COutlineDIB::ThinBoundary,    &COutlineDIB::FindInnerCorners, &COutlineDIB::TraceChains,
        &COutlineDIB::ReduceToRunEnds, &COutlineDIB::DropStepCorners,  &COutlineDIB::DecimateChains,
        &COutlineDIB::StraightenChains, &COutlineDIB::CollapseShortSegments, &COutlineDIB::StraightenChains,
    };
    for (Stage stage : kPixelAndChainStages) {
        // Calls the member function through its pointer; a FALSE from the stage itself and one
        // from a caught exception end the trace in the same way.
        if (!Guarded([this, stage] { return (this->*stage)(); })) return FALSE;
        if (!next(true)) return FALSE;
    }
    if (!Guarded([this, result] { return FitCurves(result); }) || !next(false)) return FALSE;
    if (!Guarded([result] { return MergeAdjacentContours(result); }) || !next(false)) return FALSE;
    if (!Guarded([result] { return OrderContours(result); }) || !next(false)) return FALSE;
    return next(true) ? TRUE : FALSE;
}

// Puts chains in place directly, so the stages from 7 on can run without the pixel stages. The
// bordered size has to come with them because stage 9 picks its tolerance from it.
void COutlineDIB::SetRecords(std::vector<tagChainPoint> records, std::vector<CPoint> corners, int borderedWidth,
                             int borderedHeight)
{
    m_records = std::move(records);
    m_cornerPoints = std::move(corners);
    m_nBorderedWidth = borderedWidth;
    m_nBorderedHeight = borderedHeight;
    UpdateCounts();
}

void COutlineDIB::UpdateCounts()
{
    // Counts all records, with the chain markers and the end record among them.
    m_nRecordCount = static_cast<int>(m_records.size());
    m_nChainCount = 0;
    m_nLongestChain = 0;
    ForEachChain(m_records, [this](const ChainView& chain) {
        ++m_nChainCount;
        // One more than the points, for the marker, to agree with how stage 6 measures a chain.
        m_nLongestChain = std::max(m_nLongestChain, chain.count + 1);
    });
}

// ---------------------------------------------------------------- stage 1

BOOL COutlineDIB::AddBorder()
{
    if (m_pPicture == nullptr) return FALSE;
    const CDibBitmap& source = *m_pPicture;
    const int w0 = source.GetWidth();
    const int h0 = source.GetHeight();
    // Two white pixels on each side become four after doubling. The later scans over columns 4 to
    // w - 5 and rows 4 to h - 5 rely on that margin to look at neighbours without bounds checks.
    const int w1 = w0 + 4;
    const int h1 = h0 + 4;
    std::vector<BYTE> block = NewMonoBlock(source, w1, h1);
    auto framed = Adopt(block);
    const std::size_t inStride = source.GetStride();
    const std::size_t outStride = framed->GetStride();
    const BYTE* in = source.GetBits();
    BYTE* out = framed->GetBits();
    const std::size_t inUsed = static_cast<std::size_t>(w0 + 7) / 8;
    // Keeps the picture's own bits in the last source byte. A width of 10 uses two bits there, so
    // the shift is 6 and the mask 0xC0; a width of 8 gives shift 0 and keeps the whole byte.
    const BYTE lastMask = static_cast<BYTE>(0xFF << ((8 - w0 % 8) % 8));
    const std::size_t outUsed = static_cast<std::size_t>(w1 + 7) / 8;
    for (int r = 0; r < h1; ++r) {
        BYTE* row = out + static_cast<std::size_t>(r) * outStride;
        if (r >= 2 && r < h0 + 2) {
            // The picture's row moved two pixels to the right; its padding
            // bits are left behind.
            const BYTE* src = in + static_cast<std::size_t>(r - 2) * inStride;
            BYTE carry = 0;
            for (std::size_t i = 0; i < outUsed; ++i) {
                BYTE b = i < inUsed ? src[i] : 0;
                if (i + 1 == inUsed) b &= lastMask;
                // The two lowest bits of the byte before come in at the top. An output row can be
                // one byte longer than the input, and its last byte then holds just this carry.
                row[i] = static_cast<BYTE>((carry << 6) | (b >> 2));
                carry = b;
            }
            // The shift brought in clear bits, which would be a black edge, so the border columns
            // are set to white here.
            SetColumns(row, 0, 1);
            SetColumns(row, w0 + 2, w0 + 3);
        } else {
            SetColumns(row, 0, w1 - 1);
        }
    }
    m_pPicture = std::move(framed);
    return TRUE;
}

// ---------------------------------------------------------------- stage 2

BOOL COutlineDIB::DoubleResolution()
{
    if (m_pPicture == nullptr) return FALSE;
    const CDibBitmap& source = *m_pPicture;
    const int w1 = source.GetWidth();
    const int h1 = source.GetHeight();
    // The size before doubling, which stage 9 uses to choose its tolerance.
    m_nBorderedWidth = w1;
    m_nBorderedHeight = h1;
    std::vector<BYTE> block = NewMonoBlock(source, 2 * w1, 2 * h1);
    auto doubled = Adopt(block);
    // Each bit of a byte spread into two neighbouring bits.
    static const auto kSpread = [] {
        std::array<std::uint16_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            std::uint16_t v = 0;
            for (int i = 0; i < 8; ++i) {
                // Bit i from the left becomes bits 2i and 2i + 1: the byte 0xA0 spreads to 0xCC00
                // and 0x01 to 0x0003.
                if (b & (0x80 >> i)) v = static_cast<std::uint16_t>(v | (0xC000u >> (2 * i)));
            }
            table[static_cast<std::size_t>(b)] = v;
        }
        return table;
    }();
    const std::size_t inStride = source.GetStride();
    const std::size_t outStride = doubled->GetStride();
    const std::size_t inUsed = static_cast<std::size_t>(w1 + 7) / 8;
    const BYTE* in = source.GetBits();
    BYTE* out = doubled->GetBits();
    for (int r = 0; r < h1; ++r) {
        const BYTE* src = in + static_cast<std::size_t>(r) * inStride;
        BYTE* row = out + static_cast<std::size_t>(2 * r) * outStride;
        for (std::size_t i = 0; i < inUsed; ++i) {
            const std::uint16_t v = kSpread[src[i]];
            // Twice the bytes in use always fit the new stride: a row of 17 pixels uses 3 bytes,
            // which spread to 6 of the 8 bytes of a 34-pixel row.
            row[2 * i] = static_cast<BYTE>(v >> 8);
            row[2 * i + 1] = static_cast<BYTE>(v);
        }
        // The second of the two equal rows, so that one picture pixel becomes a block of two by
        // two.
        std::memcpy(row + outStride, row, outStride);
    }
    // Stage 3 reads the doubled image itself: a second copy of it would only
    // be read once and freed.
    m_pDoubled = std::move(doubled);
    m_pPicture.reset();
    return TRUE;
}

// ---------------------------------------------------------------- stage 3

BOOL COutlineDIB::ExtractBoundary()
{
    // Keeps the black pixels that touch white, diagonally too, and whitens the interior. The
    // doubled image itself stays unchanged because stage 5 still compares against it.
    if (m_pDoubled == nullptr) return FALSE;
    CDibBitmap& source = *m_pDoubled;
    const MonoRows in(source);
    std::vector<BYTE> block = NewMonoBlock(source, in.width, in.height);
    auto boundary = Adopt(block);
    const MonoRows out(*boundary);
    // The first and last rows lack a neighbour row for the test and are copied as they are; after
    // stage 1 they are border and therefore white.
    std::memcpy(out.Row(0), in.Row(0), in.stride);
    if (in.height > 1) std::memcpy(out.Row(in.height - 1), in.Row(in.height - 1), in.stride);
    std::vector<std::uint32_t> below;
    std::vector<std::uint32_t> here;
    std::vector<std::uint32_t> above;
    if (in.height >= 3) {
        BlackWords(in, 0, below);
        BlackWords(in, 1, here);
    }
    for (int r = 1; r + 1 < in.height; ++r) {
        BlackWords(in, r + 1, above);
        for (int k = 0; k < in.words; ++k) {
            // A shortcut for words without black: they are written white inside the picture, and
            // the padding columns stay clear.
            if (here[k] == 0) {
                out.SetWord(r, k, ColumnMask(k, 0, in.width - 1));
                continue;
            }
            // Black pixels all of whose eight neighbours are black turn white;
            // outside the picture counts as not black, so the first and last
            // columns keep their pixels.
            const std::uint32_t inner = below[k] & FromLeft(below, k) & FromRight(below, k) & FromLeft(here, k)
                                        & FromRight(here, k) & above[k] & FromLeft(above, k) & FromRight(above, k);
            const std::uint32_t black = here[k] & ~inner;
            out.SetWord(r, k, ~black & ColumnMask(k, 0, in.width - 1));
        }
        // The row window moves up by one: here becomes below, above becomes here, and the old
        // below is left as the buffer that the next turn overwrites.
        std::swap(below, here);
        std::swap(here, above);
    }
    m_pBoundary = std::move(boundary);
    return TRUE;
}

// ---------------------------------------------------------------- stage 4

BOOL COutlineDIB::ThinBoundary()
{
    // Breaks up two-by-two blocks of black pixels, working in place on the boundary image, so what
    // one pixel loses affects the tests of the pixels after it.
    if (m_pBoundary == nullptr) return FALSE;
    const MonoRows image(*m_pBoundary);
    const int w = image.width;
    std::vector<std::uint32_t> below;
    std::vector<std::uint32_t> here;
    if (image.height >= 3) BlackWords(image, 0, here);
    for (int r = 1; r + 1 < image.height; ++r) {
        // Pixels that may need thinning: black with their right, lower and
        // lower-right neighbours black. Thinning only whitens pixels, so this
        // set, taken from the rows as they were before (the row below as it
        // was before its own turn), holds every pixel that still needs it
        // when its turn comes; each is tested again on the pixels as they are
        // then, in scan order.
        std::swap(below, here);
        BlackWords(image, r, here);
        for (int k = 0; k < image.words; ++k) {
            std::uint32_t candidates = here[k] & below[k];
            if (candidates == 0) continue;
            // Column 0 and the last column are left out because the tests below look at x - 1 and
            // x + 1.
            candidates &= FromRight(here, k) & FromRight(below, k) & ColumnMask(k, 1, w - 2);
            while (candidates != 0) {
                const int bit = std::countl_zero(candidates);
                candidates &= ~(0x80000000u >> bit);
                const int x = 32 * k + bit;
                // The candidate words are a snapshot; an earlier turn may have whitened part of
                // this block since, and then there is nothing left to thin.
                if (!image.Black(x, r) || !image.Black(x + 1, r) || !image.Black(x, r - 1) || !image.Black(x + 1, r - 1)) {
                    continue;
                }
                // The left pair is asked first: if it is black, the block loses its left column.
                // Otherwise, if the pair in row r + 1 is black, it loses its two pixels of row r.
                // A block with neither stays whole.
                if (image.Black(x - 1, r) && image.Black(x - 1, r - 1)) {
                    image.SetWhite(x, r);
                    image.SetWhite(x, r - 1);
                } else if (image.Black(x, r + 1) && image.Black(x + 1, r + 1)) {
                    image.SetWhite(x, r);
                    image.SetWhite(x + 1, r);
                }
            }
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- stage 5

BOOL COutlineDIB::FindInnerCorners()
{
    // Needs the thinned boundary and the doubled image together, both of the same size: the
    // boundary gives the arms of a corner and the doubled image tells whether the pixel between
    // the arms is white.
    if (m_pBoundary == nullptr || m_pDoubled == nullptr) return FALSE;
    m_cornerPoints.clear();
    const MonoRows b(*m_pBoundary);
    const MonoRows d(*m_pDoubled);
    const int w = b.width;
    const int h = b.height;
    std::vector<std::uint32_t> bBelow, bHere, bAbove, dBelow, dHere, dAbove;
    // Rows 3 and 4 are loaded into the slots that the swaps at the top of the loop move down, so
    // the first turn sees rows 3, 4 and 5. Below a height of 9 the loop has no turn at all.
    if (h >= 9) {
        BlackWords(b, 3, bHere);
        BlackWords(b, 4, bAbove);
        BlackWords(d, 3, dHere);
        BlackWords(d, 4, dAbove);
    }
    for (int r = 4; r <= h - 5; ++r) {
        std::swap(bBelow, bHere);
        std::swap(bHere, bAbove);
        std::swap(dBelow, dHere);
        std::swap(dHere, dAbove);
        BlackWords(b, r + 1, bAbove);
        BlackWords(d, r + 1, dAbove);
        for (int k = 0; k < b.words; ++k) {
            const std::uint32_t here = bHere[k] & ColumnMask(k, 4, w - 5);
            if (here == 0) continue;
            // D white is "not black" within the picture; the frame keeps
            // these columns well inside it.
            const std::uint32_t up = bAbove[k]
                                     & ((FromRight(bHere, k) & ~FromRight(dAbove, k))
                                        | (FromLeft(bHere, k) & ~FromLeft(dAbove, k)));
            // The same test toward row r - 1.
            const std::uint32_t down = bBelow[k]
                                       & ((FromLeft(bHere, k) & ~FromLeft(dBelow, k))
                                          | (FromRight(bHere, k) & ~FromRight(dBelow, k)));
            std::uint32_t corners = here & (up | down);
            while (corners != 0) {
                const int bit = std::countl_zero(corners);
                corners &= ~(0x80000000u >> bit);
                const int x = 32 * k + bit;
                // Takes off the doubled border and turns the rows round, so y is 0 for the last
                // scanned row. With h = 28, row 4 gives y = 19 and row 23 gives y = 0. Stage 6
                // maps its points alike, which lets stage 8 match the two by place.
                m_cornerPoints.emplace_back(x - 4, h - 5 - r);
            }
        }
    }
    m_pDoubled.reset();
    return TRUE;
}

// ---------------------------------------------------------------- stage 6

BOOL COutlineDIB::TraceChains()
{
    // Walks the thinned boundary and whitens pixels as it takes them, so a pixel ends up in one
    // chain at most.
    if (m_pBoundary == nullptr) return FALSE;
    const MonoRows image(*m_pBoundary);
    const int w = image.width;
    const int h = image.height;
    // Only whether there is a black pixel at all matters: the records grow
    // as the chains are found.
    bool anyBlack = false;
    for (int r = 0; r < h && !anyBlack; ++r) {
        for (int k = 0; k < image.words; ++k) {
            if ((~image.Word(r, k) & ColumnMask(k, 0, w - 1)) != 0) {
                anyBlack = true;
                break;
            }
        }
    }
    // A picture without black has no outline, and the trace ends here as a failure.
    if (!anyBlack) return FALSE;
    m_records.clear();
    m_nChainCount = 0;
    m_nLongestChain = 0;
    // A chain may begin at a loose end, a pixel with at most one black neighbour among the four,
    // or at one with nothing black at r + 1 or to its left. Other pixels are passed over and left
    // black for a walk that starts elsewhere.
    const auto isStart = [&image](int x, int r) {
        const bool above = image.Black(x, r + 1);
        const bool below = image.Black(x, r - 1);
        const bool left = image.Black(x - 1, r);
        const bool right = image.Black(x + 1, r);
        return int(above) + int(below) + int(left) + int(right) <= 1 || (!above && !left);
    };
    const int lastWord = (w - 5) >> 5;
    const std::uint32_t lastMask = ColumnMask(lastWord, 32 * lastWord, w - 5);
    for (int r = 4; r <= h - 5; ++r) {
        int x = 4;
        while (x <= w - 5) {
            // The next black pixel of the row at or after x, as the row is now.
            int k = x >> 5;
            // Read again from the image on each turn, because the chain just traced may have
            // whitened pixels further along this row.
            std::uint32_t word = ~image.Word(r, k) & ColumnMask(k, x, w - 5);
            while (word == 0 && k < lastWord) {
                ++k;
                word = ~image.Word(r, k) & (k == lastWord ? lastMask : 0xFFFFFFFFu);
            }
            if (word == 0) break;
            x = 32 * k + std::countl_zero(word);
            if (isStart(x, r)) {
                const std::size_t start = m_records.size();
                // A chain that is dropped below does not raise the count, so its id goes to the
                // next one and the ids kept have no gaps.
                const int id = m_nChainCount;
                int cx = x;
                int cr = r;
                for (;;) {
                    m_records.push_back(tagChainPoint{cx - 4, h - 5 - cr, id});
                    image.SetWhite(cx, cr);
                    // The first black neighbour wins, in the order left, r - 1, right, r + 1.
                    // Diagonal steps are never taken, and the white border stops the walk before
                    // it can leave the image.
                    if (image.Black(cx - 1, cr)) {
                        --cx;
                    } else if (image.Black(cx, cr - 1)) {
                        --cr;
                    } else if (image.Black(cx + 1, cr)) {
                        ++cx;
                    } else if (image.Black(cx, cr + 1)) {
                        ++cr;
                    } else {
                        break;
                    }
                }
                // Copied, since the records may move in memory when the marker is appended.
                const tagChainPoint first = m_records[start];
                const tagChainPoint last = m_records.back();
                const std::size_t points = m_records.size() - start;
                bool keep = false;
                // The walk whitened its own start and cannot step back onto it, so ending within
                // one pixel of it, diagonally included, counts as closed.
                if (std::abs(last.x - first.x) <= 1 && std::abs(last.y - first.y) <= 1) {
                    m_records.push_back(first);
                    m_records.push_back(tagChainPoint{0, 0, kChainClosed});
                    // The repeated first point is counted here, so a closed chain needs at least
                    // 31 pixels, while an open one is kept from 16 on.
                    keep = points + 1 >= 32;
                } else {
                    m_records.push_back(tagChainPoint{0, 0, kChainOpen});
                    keep = points >= 16;
                }
                if (keep) {
                    ++m_nChainCount;
                    m_nLongestChain = std::max(m_nLongestChain, static_cast<int>(m_records.size() - start));
                } else {
                    // The records go, but the pixels stay white, so a speck is not traced a second
                    // time from another pixel.
                    m_records.resize(start);
                }
            }
            ++x;
        }
    }
    m_records.push_back(EndRecord());
    m_nRecordCount = static_cast<int>(m_records.size());
    if (m_nChainCount == 0) return FALSE;
    m_pBoundary.reset();
    return TRUE;
}

// ---------------------------------------------------------------- stage 7

BOOL COutlineDIB::ReduceToRunEnds()
{
    // Keeps the first point of a chain and the last point of each straight run. For (0,0) (1,0)
    // (2,0) (2,1) (2,2) (2,3) the result is (0,0) (2,0) (2,3).
    std::vector<tagChainPoint> out;
    out.reserve(m_records.size());
    ForEachChain(m_records, [&out](const ChainView& chain) {
        const tagChainPoint* p = chain.points;
        const int last = chain.count - 1;
        int c = 0;
        while (last >= 0) {
            // A single point left over after the last run is kept, so the chain still ends where
            // it did.
            if (c == last) {
                out.push_back(p[c]);
                break;
            }
            if (c + 1 == last) {
                out.push_back(p[c]);
                out.push_back(p[c + 1]);
                break;
            }
            // Written for the first run only; later runs begin right after the end of the one
            // before, and their first point is left out.
            if (c == 0) out.push_back(p[0]);
            // The first following point sets the run's direction and always
            // belongs to it, even when the step to it is diagonal (the closing
            // step of a closed chain).
            const bool vertical = p[c + 1].x == p[c].x;
            int k = c + 1;
            while (k < last && (vertical ? p[k + 1].x == p[c].x : p[k + 1].y == p[c].y)) ++k;
            out.push_back(p[k]);
            if (k == last) break;
            c = k + 1;
        }
        out.push_back(chain.marker);
    });
    out.push_back(EndRecord());
    m_records.swap(out);
    UpdateCounts();
    return TRUE;
}

// ---------------------------------------------------------------- stage 8

BOOL COutlineDIB::DropStepCorners()
{
    // The corner points as one bit per place (stage 5 lists each place
    // once), so that each chain point finds and takes its entry at once.
    int gridWidth = 1;
    int gridHeight = 1;
    for (const CPoint& c : m_cornerPoints) {
        gridWidth = std::max(gridWidth, c.x + 1);
        gridHeight = std::max(gridHeight, c.y + 1);
    }
    const std::size_t rowWords = (static_cast<std::size_t>(gridWidth) + 31) / 32;
    std::vector<std::uint32_t> grid(rowWords * static_cast<std::size_t>(gridHeight), 0);
    const auto place = [&](int x, int y) -> std::uint32_t* {
        if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight) return nullptr;
        return &grid[static_cast<std::size_t>(y) * rowWords + static_cast<std::size_t>(x) / 32];
    };
    for (const CPoint& c : m_cornerPoints) {
        if (std::uint32_t* word = place(c.x, c.y)) *word |= 0x80000000u >> (c.x % 32);
    }
    const auto takeCorner = [&](const tagChainPoint& p) {
        std::uint32_t* word = place(p.x, p.y);
        // Worked out before the bounds test, so the remainder is brought back into 0 to 31 even
        // for a negative x; a negative shift would be undefined.
        const std::uint32_t bit = 0x80000000u >> (p.x % 32 + 32) % 32;
        if (word == nullptr || (*word & bit) == 0) return false;
        *word &= ~bit;
        return true;
    };
    std::vector<tagChainPoint> out;
    out.reserve(m_records.size());
    std::vector<tagChainPoint> kept;
    int id = 0;
    ForEachChain(m_records, [&](const ChainView& chain) {
        const tagChainPoint* p = chain.points;
        const int n = chain.count;
        const bool closed = chain.Closed();
        kept.clear();
        for (int i = 0; i < n; ++i) {
            // Asked in this order, a chain of fewer than four points takes no corner from the
            // list. Taking clears the bit, so the repeated last point of a closed chain does not
            // find the corner its first point took.
            if (n >= 4 && takeCorner(p[i])) {
                // The two points at either end of an open chain are kept even on a corner, so its
                // ends do not move.
                if (!closed && (i <= 1 || i >= n - 2)) {
                    kept.push_back(p[i]);
                    continue;
                }
                // In a closed chain the last point repeats the first, so the true predecessor of
                // the first point is the one before the last.
                const tagChainPoint& prev = i > 0 ? p[i - 1] : p[n - 2];
                const tagChainPoint& next = i < n - 1 ? p[i + 1] : p[0];
                const long long d1 = Trunc(Distance(prev, p[i]));
                const long long d2 = Trunc(Distance(p[i], next));
                // One near neighbour is enough to drop the corner. Lengths are truncated, so 6.9
                // still counts as near and 7 does not.
                if (d1 <= 6 || d2 <= 6) continue;
            }
            kept.push_back(p[i]);
        }
        // If the first point was dropped, its copy at the end is still there, so the end is set to
        // the new first point to keep the chain closed.
        if (closed && kept.size() >= 2) kept.back() = kept.front();
        // A chain that shrinks below two points disappears with its marker; the ids are given out
        // anew here so that they stay consecutive.
        if (kept.size() < 2) return;
        for (tagChainPoint point : kept) {
            point.id = id;
            out.push_back(point);
        }
        out.push_back(chain.marker);
        ++id;
    });
    out.push_back(EndRecord());
    m_records.swap(out);
    // The corners no chain point took stay listed.
    std::erase_if(m_cornerPoints, [&](const CPoint& c) {
        const std::uint32_t* word = place(c.x, c.y);
        return word != nullptr && (*word & (0x80000000u >> (c.x % 32))) == 0;
    });
    UpdateCounts();
    return TRUE;
}

// ---------------------------------------------------------------- stages 9, 10, 12

BOOL COutlineDIB::DecimateChains()
{
    const int m = std::min(m_nBorderedWidth, m_nBorderedHeight);
    // Measured in hundredths of a step of the doubled grid: larger pictures allow the path to
    // stray further from its chord.
    const int tolerance = m <= 256 ? 20 : m <= 300 ? 50 : m <= 400 ? 60 : 90;
    std::vector<tagChainPoint> out;
    out.reserve(m_records.size());
    ForEachChain(m_records, [&out, tolerance](const ChainView& chain) {
        const int n = chain.count;
        // Chains with more points may be walked further from one anchor before a point has to be
        // kept.
        const int window = n <= 64 ? 2 : n <= 128 ? 4 : n <= 255 ? 8 : 16;
        WalkChain(chain, window,
                  [tolerance](double chord, double path) {
                      // The path is never shorter than the chord. In a chain of 200 points, steps
                      // of 3 across and 1 up give a path of 4 and a chord of 3.16, so the gap is
                      // 316 - 400 + 0.5 = -83.5, cut to 83: more than a tolerance of 20, but
                      // within 90.
                      const double gap = static_cast<double>(Trunc(100.0 * chord) - Trunc(100.0 * path)) + 0.5;
                      return std::llabs(Trunc(gap)) > tolerance;
                  },
                  out);
    });
    out.push_back(EndRecord());
    Fit(out);
    m_records.swap(out);
    UpdateCounts();
    return TRUE;
}

BOOL COutlineDIB::StraightenPass(int pass)
{
    std::vector<tagChainPoint> out;
    out.reserve(m_records.size());
    // Also in hundredths. With the half added and the truncation below, pass 0 cuts once the path
    // is 1.5 hundredths longer than the chord, and pass 7, with limit 14, at 15.5.
    const long long limit = 2LL * pass;
    ForEachChain(m_records, [&out, limit](const ChainView& chain) {
        WalkChain(chain, 0,
                  [limit](double chord, double path) { return std::llabs(Trunc(100.0 * chord - 100.0 * path + 0.5)) > limit; },
                  out);
    });
    out.push_back(EndRecord());
    Fit(out);
    m_records.swap(out);
    return TRUE;
}

BOOL COutlineDIB::StraightenChains()
{
    // The tolerance rises from pass to pass, and each pass works on the points the one before
    // kept, so nearly straight parts go first and later passes measure fewer points.
    for (int pass = 0; pass < 8; ++pass) {
        if (!StraightenPass(pass)) return FALSE;
    }
    UpdateCounts();
    return TRUE;
}

// ---------------------------------------------------------------- stage 11

BOOL COutlineDIB::CollapseShortSegments()
{
    std::vector<tagChainPoint> out;
    out.reserve(m_records.size());
    std::vector<int> gathered;
    ForEachChain(m_records, [&out, &gathered](const ChainView& chain) {
        const tagChainPoint* p = chain.points;
        const int n = chain.count;
        long long total = 0;
        // Sums whole lengths, each truncated on its own.
        for (int i = 0; i + 1 < n; ++i) total += Trunc(Distance(p[i], p[i + 1]));
        // A chain of one repeated point has no length; any limit of 1 to 6
        // treats it alike.
        long long limit = total == 0 ? 6 : Trunc(static_cast<double>(total) / 200.0 * 100.0);
        // The limit is half the total length, held between 1 and 6: a total of 7 gives 3, while a
        // total of 1 gives 0 and so becomes 6.
        if (total != 0 && (limit == 0 || limit > 6)) limit = 6;
        const auto shorter = [limit](const tagChainPoint& a, const tagChainPoint& b) {
            // In hundredths, while points lie on whole coordinates: two different points are at
            // least 100 apart, so with these limits only points at the same place are shorter.
            return Trunc(100.0 * Distance(a, b)) < limit;
        };
        const auto square = [](const tagChainPoint& a, const tagChainPoint& b) { return Trunc(Angle(a, b)) % 90 == 0; };
        if (n > 0) out.push_back(p[0]);
        int c = 0;
        while (c + 1 < n) {
            const int ni = c + 1;
            // Testing for the last point here guarantees that p[mi] exists further down.
            if (square(p[c], p[ni]) || shorter(p[c], p[ni]) || ni == n - 1) {
                out.push_back(p[ni]);
                c = ni;
                continue;
            }
            out.push_back(p[ni]);
            const int mi = ni + 1;
            if (!shorter(p[ni], p[mi])) {
                out.push_back(p[mi]);
                c = mi;
                continue;
            }
            // Collects a row of points joined by short steps, until a longer step, the end of the
            // chain or a sixth point settles what becomes of them.
            gathered.assign(1, mi);
            for (;;) {
                const int g = gathered.back();
                const int ki = g + 1;
                if (ki == n) {
                    for (int i : gathered) out.push_back(p[i]);
                    // Puts c past the end, so the outer loop stops as well.
                    c = n;
                    break;
                }
                if (shorter(p[g], p[ki])) {
                    // Five are gathered and the next step is short too: they are written one by
                    // one, not merged, and the walk goes on from ki.
                    if (gathered.size() == 5) {
                        for (int i : gathered) out.push_back(p[i]);
                        out.push_back(p[ki]);
                        c = ki;
                        break;
                    }
                    gathered.push_back(ki);
                    continue;
                }
                // A step whose whole degrees divide by 90 leaves the gathered points as they are;
                // before a step in another direction they are replaced by their mean.
                if (square(p[g], p[ki])) {
                    for (int i : gathered) out.push_back(p[i]);
                } else {
                    long long sx = 0;
                    long long sy = 0;
                    for (int i : gathered) {
                        sx += p[i].x;
                        sy += p[i].y;
                    }
                    const long long count = static_cast<long long>(gathered.size());
                    // Integer division truncates the mean, and the new point takes the id of the
                    // first gathered one.
                    out.push_back(tagChainPoint{static_cast<int>(sx / count), static_cast<int>(sy / count), p[gathered.front()].id});
                }
                out.push_back(p[ki]);
                c = ki;
                break;
            }
        }
        out.push_back(chain.marker);
    });
    out.push_back(EndRecord());
    Fit(out);
    m_records.swap(out);
    UpdateCounts();
    return TRUE;
}

// ---------------------------------------------------------------- stage 13

BOOL COutlineDIB::FitCurves(CBezierPointArray* result)
{
    if (result == nullptr) return FALSE;
    tagTraceSegments segments;
    segments.points.reserve(m_records.size() + m_records.size() / 2);
    std::vector<char> smooth;
    ForEachChain(m_records, [&segments, &smooth](const ChainView& chain) {
        const tagChainPoint* p = chain.points;
        const int n = chain.count;
        // An empty chain must not be listed, because a segment count of 0 marks the end of
        // segmentsPerChain.
        if (n == 0) return;
        int count = 0;
        const auto add = [&](int first, int last, bool isSmooth) {
            // Both ends are included, so neighbouring segments each hold a copy of the point they
            // share; stage 14 relies on it to join them again.
            for (int i = first; i <= last; ++i) segments.points.emplace_back(p[i].x, p[i].y);
            segments.kinds.push_back(isSmooth ? 1 : 0);
            segments.counts.push_back(last - first + 1);
            ++count;
        };
        const auto addThree = [&](int a, int b, int c) {
            for (int i : {a, b, c}) segments.points.emplace_back(p[i].x, p[i].y);
            segments.kinds.push_back(1);
            segments.counts.push_back(3);
            ++count;
        };
        // One or two points have no inner point to judge and become a straight segment.
        if (n <= 2) {
            add(0, n - 1, false);
        } else {
            smooth.assign(static_cast<std::size_t>(n), 0);
            for (int b = 1; b + 1 < n; ++b) {
                const long long a1 = Trunc(Angle(p[b - 1], p[b]));
                const long long a2 = Trunc(Angle(p[b], p[b + 1]));
                long long d = std::llabs(a2 - a1);
                // The shorter way round: directions of 350 and 10 degrees differ by 340, which
                // becomes 20.
                if (d > 180) d = 360 - d;
                // The angle inside the bend: 180 is straight on and 90 a right angle. The
                // difference of 20 above gives 160.
                const long long turn = 180 - d;
                const long long l1 = Trunc(Distance(p[b - 1], p[b]));
                const long long l2 = Trunc(Distance(p[b], p[b + 1]));
                // With a turn of 160, sides of 20 and 30 give the limit 135 and a smooth point,
                // sides of 40 and 40 give 148 and also a smooth one, but sides of 10 and 60 give
                // 180 and so a corner.
                long long limit = l1 + l2 < 64 ? 135 : (l1 < 16 || l2 < 16) ? 180 : 148;
                if (turn == 180) limit = 180;
                smooth[static_cast<std::size_t>(b)] = turn >= limit ? 1 : 0;
            }
            // Splits the chain into runs of smooth points and runs of corners. With flags 1 1 0 1
            // for the inner points of six, the segments are points 0 to 3 and 3 to 5, both curves,
            // meeting at the corner.
            int start = 0;
            bool done = false;
            while (!done) {
                const int first = start + 1;
                const char kind = smooth[static_cast<std::size_t>(first)];
                for (int b = first;; ++b) {
                    const bool differs = smooth[static_cast<std::size_t>(b)] != kind;
                    // The last inner point also decides about the end point, so what is left is
                    // written here as one segment, or as two when this point differs from its run.
                    if (b == n - 2) {
                        if (differs && b != first) {
                            if (kind) {
                                add(start, b, true);
                                add(b, n - 1, false);
                            } else {
                                add(start, b - 1, false);
                                addThree(b - 1, b, n - 1);
                            }
                        } else {
                            add(start, n - 1, kind != 0);
                        }
                        done = true;
                        break;
                    }
                    if (differs) {
                        if (kind) {
                            add(start, b, true);
                            // A curve runs up to and including the corner, and the next segment
                            // starts on it.
                            start = b;
                        } else {
                            add(start, b - 1, false);
                            // A straight run stops one point early, because the smooth point b
                            // needs the point before it as the start of its curve.
                            start = b - 1;
                        }
                        break;
                    }
                }
            }
        }
        segments.segmentsPerChain.push_back(count);
    });
    // The zero ends the list for FitBezierSegments, which reads chains until it meets one.
    segments.counts.push_back(0);
    segments.segmentsPerChain.push_back(0);
    // Swapped with an empty vector to give the memory back before the curves are built; no chains
    // are left after this stage.
    std::vector<tagChainPoint>().swap(m_records);
    m_nRecordCount = 0;
    return FitBezierSegments(segments, result);
}

// Makes one subpath of each segment. Counts that do not match the points give FALSE, and the
// subpaths added before that stay in the result.
BOOL FitBezierSegments(const tagTraceSegments& segments, CBezierPointArray* result)
{
    if (result == nullptr) return FALSE;
    try {
        std::size_t point = 0;
        std::size_t segment = 0;
        for (std::size_t chain = 0; chain < segments.segmentsPerChain.size() && segments.segmentsPerChain[chain] != 0; ++chain) {
            for (int s = 0; s < segments.segmentsPerChain[chain]; ++s, ++segment) {
                if (segment >= segments.counts.size() || segment >= segments.kinds.size()) return FALSE;
                const int count = segments.counts[segment];
                if (count < 0 || point + static_cast<std::size_t>(count) > segments.points.size()) return FALSE;
                std::vector<CBezierSegment> p(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i) {
                    const CPoint& q = segments.points[point + static_cast<std::size_t>(i)];
                    // The grid is doubled, so one picture pixel becomes 1000 units. The size limit
                    // in TraceOutline keeps this product within an int.
                    p[static_cast<std::size_t>(i)].x = q.x * 500;
                    p[static_cast<std::size_t>(i)].y = q.y * 500;
                }
                point += static_cast<std::size_t>(count);
                auto path = std::make_unique<CBezierPoint>();
                std::vector<CBezierSegment>& nodes = path->Vector();
                if (segments.kinds[segment] == 1 && count >= 3) {
                    nodes.push_back(p[0]);
                    // Each inner point U is fitted with its two neighbours and gets both handles
                    // from that one curve, so a span between two inner points takes its two
                    // handles from two different fits.
                    for (int u = 1; u + 1 < count; ++u) {
                        const CBezierSegment& V = p[static_cast<std::size_t>(u - 1)];
                        const CBezierSegment& U = p[static_cast<std::size_t>(u)];
                        const CBezierSegment& W = p[static_cast<std::size_t>(u + 1)];
                        const bool wLast = u + 2 == count;
                        const double a = VectorLength(static_cast<double>(U.x) - V.x, static_cast<double>(U.y) - V.y);
                        const double b = VectorLength(static_cast<double>(W.x) - U.x, static_cast<double>(W.y) - U.y);
                        // The share of the way from V over U to W at which U lies, used as its
                        // curve parameter. When all three coincide this is 0 / 0, which fails both
                        // comparisons below and leaves U without a fit.
                        const double c = a / (a + b);
                        CBezierSegment node = U;
                        // With U very near one neighbour the division by 2fc would throw the
                        // control point far out, so such a point goes in as it is.
                        if (0.2 < c && c < 0.8) {
                            const double f = 1.0 - c;
                            // The control point of the quadratic through V, U (at c) and W.
                            const auto control = [f, c](double v, double uu, double w) {
                                // Solves U = f*f*V + 2*f*c*Q + c*c*W for Q. With V = (0,0), U =
                                // (500,500) and W = (1000,0), c is 0.5 and Q is (500,1000).
                                return static_cast<double>(Trunc((uu - f * f * v - c * c * w) / (2.0 * f * c)));
                            };
                            const double qx = control(V.x, U.x, W.x);
                            const double qy = control(V.y, U.y, W.y);
                            // The quadratic is split at U and each half raised to a cubic; handles
                            // are stored as offsets from their anchor. In the example the incoming
                            // one is (333 - 500, 500 - 500) = (-167, 0) and the outgoing one (166,
                            // 0).
                            node.inDx = static_cast<int>(Trunc((2.0 * (c * qx + f * V.x) + U.x) / 3.0) - U.x);
                            node.inDy = static_cast<int>(Trunc((2.0 * (c * qy + f * V.y) + U.y) / 3.0) - U.y);
                            node.outDx = static_cast<int>(Trunc((2.0 * (f * qx + c * W.x) + U.x) / 3.0) - U.x);
                            node.outDy = static_cast<int>(Trunc((2.0 * (f * qy + c * W.y) + U.y) / 3.0) - U.y);
                            node.kind = 1;
                            if (u == 1) {
                                // The first point has no fit of its own, so its outgoing handle
                                // comes from the first curve: (166, 333) in the example. The last
                                // point gets its incoming handle likewise below.
                                nodes[0].outDx = static_cast<int>(Trunc((2.0 * c * qx + (3.0 - 2.0 * c) * V.x) / 3.0) - V.x);
                                nodes[0].outDy = static_cast<int>(Trunc((2.0 * c * qy + (3.0 - 2.0 * c) * V.y) / 3.0) - V.y);
                            }
                            nodes.push_back(node);
                            if (wLast) {
                                CBezierSegment end = W;
                                end.inDx = static_cast<int>(Trunc((2.0 * f * qx + (1.0 + 2.0 * c) * W.x) / 3.0) - W.x);
                                end.inDy = static_cast<int>(Trunc((2.0 * f * qy + (1.0 + 2.0 * c) * W.y) / 3.0) - W.y);
                                nodes.push_back(end);
                            }
                        } else {
                            nodes.push_back(node);
                            if (wLast) nodes.push_back(W);
                        }
                    }
                } else {
                    nodes = p;
                }
                // A segment that returns to its start loses the repeated node and is flagged
                // closed instead. With two nodes or fewer it stays open.
                if (nodes.size() > 2 && nodes.back().Anchor() == nodes.front().Anchor()) {
                    nodes.pop_back();
                    path->closed = 1;
                }
                result->Add(path.get());
                // Given up only after Add has returned, so the path is still freed here if Add
                // throws; afterwards the array holds it.
                path.release();
            }
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- stage 14

BOOL COutlineDIB::MergeAdjacentContours(CBezierPointArray* result)
{
    // Joins subpaths that are neighbours in the list and meet end to start. Chains are no longer
    // told apart here, so two that happen to touch are joined as well.
    if (result == nullptr) return FALSE;
    // The walk always compares the last subpath it kept (merged or not) with
    // the next one, so it runs as one pass into a new list.
    std::vector<CBezierPoint*>& paths = result->Vector();
    std::vector<CBezierPoint*> kept;
    // Room for all of them in advance, so the push_backs below cannot fail halfway.
    kept.reserve(paths.size());
    // Should memory run out halfway, the array keeps every subpath that was
    // not merged away, and no empty place.
    struct Tidy {
        std::vector<CBezierPoint*>& paths;
        bool done = false;
        ~Tidy()
        {
            if (!done) std::erase(paths, nullptr);
        }
    } tidy{paths};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        CBezierPoint* next = paths[i];
        if (kept.empty()) {
            kept.push_back(next);
            continue;
        }
        CBezierPoint* merged = kept.back();
        std::vector<CBezierSegment>& a = merged->Vector();
        const std::vector<CBezierSegment>& b = next->Vector();
        // The comparisons below read two nodes from each side, so a shorter subpath is passed on
        // unmerged.
        if (a.size() < 2 || b.size() < 2) {
            kept.push_back(next);
            continue;
        }
        // The shared anchor is kept once, as the first node of the following subpath.
        if (a.back().Anchor() == b.front().Anchor()) {
            a.pop_back();
            a.insert(a.end(), b.begin(), b.end());
            delete next;
            // Deleted only after its nodes were copied, and its place cleared at once, so that
            // Tidy removes it and no dangling pointer stays in the array.
            paths[i] = nullptr;
            if (a.size() > 2 && a.back().Anchor() == a.front().Anchor()) {
                a.pop_back();
                merged->closed = 1;
            }
        } else if (a[a.size() - 2].Anchor() == b[0].Anchor() && a.back().Anchor() == b[1].Anchor()) {
            a.resize(a.size() - 2);
            a.insert(a.end(), b.begin(), b.end());
            delete next;
            paths[i] = nullptr;
        } else {
            kept.push_back(next);
        }
    }
    paths.swap(kept);
    tidy.done = true;
    return TRUE;
}

// ---------------------------------------------------------------- stage 15

BOOL COutlineDIB::OrderContours(CBezierPointArray* result)
{
    // Orders the subpaths so that each starts near the end of the one before, picking the nearest
    // greedily. The first stays in place and none is reversed, since only start anchors are
    // compared.
    if (result == nullptr) return FALSE;
    std::vector<CBezierPoint*>& paths = result->Vector();
    const std::size_t count = paths.size();
    if (count <= 2) return TRUE;
    // First anchors side by side, swapped along with their subpaths.
    std::vector<long long> xs(count);
    std::vector<long long> ys(count);
    std::vector<char> empty(count);
    // With every anchor within 2^25 of the origin, squared distances are
    // exact in 64 bits and in doubles, and a squared distance of at least
    // best^2 cannot truncate below best (the square root is correctly
    // rounded and exact on squares): most subpaths are passed over without
    // taking one.
    constexpr long long kSmall = 1LL << 25;
    bool small = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<CBezierSegment>& nodes = paths[i]->Vector();
        empty[i] = nodes.empty() ? 1 : 0;
        if (nodes.empty()) continue;
        xs[i] = nodes.front().x;
        ys[i] = nodes.front().y;
        // The last anchor is checked too, because distances are measured from it.
        for (const CBezierSegment* n : {&nodes.front(), &nodes.back()}) {
            if (std::llabs(n->x) >= kSmall || std::llabs(n->y) >= kSmall) small = false;
        }
    }
    for (std::size_t i = 1; i < count; ++i) {
        // An empty predecessor has no end to measure from, so place i keeps what it has.
        if (empty[i - 1]) continue;
        const CBezierSegment& last = paths[i - 1]->Vector().back();
        const long long ex = last.x;
        const long long ey = last.y;
        long long best = 2147483647;
        long long bestSquared = best * best;
        // Begins with the subpath already at i, and swaps as soon as a nearer one turns up.
        // Distances 9, 5, 7, 3 for A, B, C, D leave D, A, C, B; the order of the displaced ones
        // matters to the later turns.
        for (std::size_t j = i; j < count; ++j) {
            const long long dx = xs[j] - ex;
            const long long dy = ys[j] - ey;
            if (small && dx * dx + dy * dy >= bestSquared) continue;
            if (empty[j]) continue;
            const long long d = Trunc(VectorLength(static_cast<double>(dx), static_cast<double>(dy)));
            // Whole distances with a strict comparison: of two less than a unit apart, the one
            // found first may stay.
            if (d < best) {
                best = d;
                bestSquared = best * best;
                if (j != i) {
                    std::swap(paths[i], paths[j]);
                    // The anchor arrays must move together with the subpaths, or later turns would
                    // measure from the wrong starts.
                    std::swap(xs[i], xs[j]);
                    std::swap(ys[i], ys[j]);
                    std::swap(empty[i], empty[j]);
                }
            }
        }
    }
    return TRUE;
}
