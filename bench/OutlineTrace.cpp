// The contour tracer against potrace on the same 1-bit pictures: line art,
// filled shapes and a noisy scan-like picture of 1, 4 and 16 megapixels.
// Each side's bitmap is built once outside the timing; the tracer runs
// SetImage and TraceOutline with no progress window, potrace its
// potrace_trace at the default parameters. Before timing, the tracer's
// result is compared with the literal reference copy of the tests.
#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/OutlineDIB.h"
#include "platform/DibFormat.h"
#include "tests/import/OutlineReference.h"

namespace {

// Dark pixels, one byte each, y from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dark;
    // Pixels outside the picture are dropped, so the drawing functions need no clipping for shapes
    // that hang over an edge. Without the test on x, a pixel at x == width would land at the start
    // of the next row.
    void Set(int x, int y, bool value)
    {
        if (x >= 0 && y >= 0 && x < width && y < height) dark[static_cast<std::size_t>(y) * width + x] = value ? 1 : 0;
    }
};

// A small generator of its own gives the same sequence for the same seed on every platform. The
// unsigned state wraps at 32 bits, and the low 8 bits are discarded because in such a generator
// they repeat after short periods.
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Gives 0 to n - 1; n must be above zero, since it is a divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

void Disc(Picture& p, int cx, int cy, int r, bool value)
{
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.Set(x, y, value);
        }
    }
}

// Keeps pixels within half the thickness on either side of the radius: r = 10 with thickness 3
// fills distances 8.5 to 11.5.
void Ring(Picture& p, int cx, int cy, int r, int thickness)
{
    for (int y = cy - r - thickness; y <= cy + r + thickness; ++y) {
        for (int x = cx - r - thickness; x <= cx + r + thickness; ++x) {
            const double d = std::sqrt(static_cast<double>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            if (std::fabs(d - r) <= thickness / 2.0) p.Set(x, y, true);
        }
    }
}

void Line(Picture& p, int x0, int y0, int x1, int y1, int thickness)
{
    // One more than the longer span, so a line of zero length does not divide by zero and neither
    // coordinate jumps by more than a pixel per step. From (0,0) to (3,1) there are 4 steps, with
    // x running 0, 0, 1, 2, 3.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps;
        const int y = y0 + (y1 - y0) * i / steps;
        // The square brush grows right and down from the path; it is not centred on it.
        for (int dy = 0; dy < thickness; ++dy) {
            for (int dx = 0; dx < thickness; ++dx) p.Set(x + dx, y + dy, true);
        }
    }
}

// The values serve as benchmark argument, cache key and part of the random seed, so renumbering
// changes the pictures.
enum Kind { kLineArt = 0, kShapes = 1, kNoisyScan = 2 };

Picture MakePicture(Kind kind, int side)
{
    Picture p;
    p.width = side;
    p.height = side;
    p.dark.assign(static_cast<std::size_t>(side) * side, 0);
    Lcg random{static_cast<std::uint32_t>(side * 7 + kind)};
    // Shape counts grow with the square of this, keeping their number per megapixel constant: 60
    // rings at side 1000, 960 at side 4000. A side below 1000 gives 0 and draws no shapes.
    const int scale = side / 1000;
    switch (kind) {
    case kLineArt:
        for (int i = 0; i < 60 * scale * scale; ++i) {
            Ring(p, random.Below(side), random.Below(side), 10 + random.Below(60 * scale), 2 + random.Below(3));
        }
        for (int i = 0; i < 80 * scale * scale; ++i) {
            const int x = random.Below(side), y = random.Below(side);
            Line(p, x, y, x + random.Below(200) - 100, y + random.Below(200) - 100, 2 + random.Below(2));
        }
        break;
    case kShapes:
        for (int i = 0; i < 50 * scale * scale; ++i) {
            Disc(p, random.Below(side), random.Below(side), 8 + random.Below(40), true);
        }
        for (int i = 0; i < 40 * scale * scale; ++i) {
            const int x = random.Below(side), y = random.Below(side), w = 10 + random.Below(80), h = 10 + random.Below(80);
            for (int yy = y; yy < y + h; ++yy) {
                for (int xx = x; xx < x + w; ++xx) p.Set(xx, yy, true);
            }
        }
        break;
    case kNoisyScan:
        // Text-like blobs with ragged edges, and specks all over.
        for (int i = 0; i < 400 * scale * scale; ++i) {
            const int x = random.Below(side), y = random.Below(side);
            for (int k = 0; k < 6; ++k) Disc(p, x + random.Below(14), y + random.Below(14), 2 + random.Below(4), true);
        }
        for (std::size_t i = 0; i < p.dark.size(); ++i) {
            const int r = random.Below(1000);
            // Flips about 8 pixels in 1000 either way, making dark specks on the ground and
            // pinholes in the blobs. The XOR relies on dark holding only 0 or 1.
            if (r < 8) p.dark[i] ^= 1;
        }
        for (int i = 0; i < 300 * scale * scale; ++i) Disc(p, random.Below(side), random.Below(side), 1 + random.Below(3), true);
        break;
    }
    return p;
}

// Lays out a packed DIB: header, two colour entries of 4 bytes, then the rows. The positive height
// makes them run bottom up, hence the reversed row index when reading the picture.
std::vector<BYTE> Packed(const Picture& p)
{
    const std::size_t stride = static_cast<std::size_t>(DibStride(p.width, 1));
    std::vector<BYTE> packed(kDibHeaderSize + 8 + stride * static_cast<std::size_t>(p.height), 0);
    BITMAPINFOHEADER h{};
    h.biSize = kDibHeaderSize;
    h.biWidth = p.width;
    h.biHeight = p.height;
    h.biPlanes = 1;
    h.biBitCount = 1;
    std::memcpy(packed.data(), &h, sizeof h);
    // Index 0 is black and index 1 white, so dark pixels are the zeros already in the buffer and
    // only light ones need a bit set.
    const BYTE table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(packed.data() + kDibHeaderSize, table, sizeof table);
    for (int r = 0; r < p.height; ++r) {
        BYTE* row = packed.data() + kDibHeaderSize + 8 + static_cast<std::size_t>(r) * stride;
        const std::uint8_t* dark = p.dark.data() + static_cast<std::size_t>(p.height - 1 - r) * p.width;
        for (int x = 0; x < p.width; ++x) {
            // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1.
            if (!dark[x]) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    }
    return packed;
}

// The bitmap's map points into words, so a copy of this struct would still point at the original's
// pixels.
struct PotraceBitmap {
    potrace_bitmap_t bitmap{};
    std::vector<potrace_word> words;
};

std::unique_ptr<PotraceBitmap> ForPotrace(const Picture& p)
{
    constexpr int kBits = static_cast<int>(sizeof(potrace_word) * 8);
    auto out = std::make_unique<PotraceBitmap>();
    // Words per row, rounded up: a width of 1000 takes 16 words of 64 bits.
    const int dy = (p.width + kBits - 1) / kBits;
    out->words.assign(static_cast<std::size_t>(dy) * p.height, 0);
    // Potrace's rows run from the bottom up; a set bit is filled.
    for (int y = 0; y < p.height; ++y) {
        potrace_word* row = out->words.data() + static_cast<std::size_t>(p.height - 1 - y) * dy;
        const std::uint8_t* dark = p.dark.data() + static_cast<std::size_t>(y) * p.width;
        for (int x = 0; x < p.width; ++x) {
            // The one must have the word's own type, as a plain int cannot be shifted across a
            // 64-bit word. With such words x = 70 is bit 57 of word 1.
            if (dark[x]) row[x / kBits] |= potrace_word{1} << (kBits - 1 - x % kBits);
        }
    }
    out->bitmap.w = p.width;
    out->bitmap.h = p.height;
    out->bitmap.dy = dy;
    out->bitmap.map = out->words.data();
    return out;
}

struct Prepared {
    std::vector<BYTE> packed;
    std::unique_ptr<PotraceBitmap> potrace;
};

const Prepared& Get(Kind kind, int side)
{
    // Both benchmarks draw on this cache and so trace the same picture. A std::map does not move
    // its elements, so references handed out earlier survive later insertions.
    static std::map<std::pair<int, int>, Prepared> cache;
    auto it = cache.find({kind, side});
    if (it != cache.end()) return it->second;
    const Picture picture = MakePicture(kind, side);
    Prepared prepared{Packed(picture), ForPotrace(picture)};
    return cache.emplace(std::pair{static_cast<int>(kind), side}, std::move(prepared)).first->second;
}

bool SameAsReference(const std::vector<BYTE>& packed, int& contours)
{
    COutlineDIB tracer;
    // The reference traces from its own tracer object, so nothing the first trace changes can
    // reach it.
    COutlineDIB prepared;
    if (!tracer.SetImage(packed.data(), packed.size(), 128) || !prepared.SetImage(packed.data(), packed.size(), 128)) return false;
    CBezierPointArray traced;
    CBezierPointArray reference;
    const BOOL a = tracer.TraceOutline(&traced);
    const BOOL b = ReferenceTrace(prepared, &reference);
    contours = traced.GetSize();
    // Equal counts are required first, because the loop below indexes both arrays by the traced
    // one's size.
    if (a != b || traced.GetSize() != reference.GetSize()) return false;
    for (int i = 0; i < traced.GetSize(); ++i) {
        if (traced[i]->closed != reference[i]->closed || traced[i]->Vector() != reference[i]->Vector()) return false;
    }
    return true;
}

void BM_Tracer(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const Prepared& prepared = Get(kind, side);
    int contours = 0;
    // Runs before the timed loop, so neither the check nor building the picture counts.
    if (!SameAsReference(prepared.packed, contours)) {
        state.SkipWithError("the tracer's result differs from the reference copy's");
        return;
    }
    for (auto _ : state) {
        // Tracer and result are new for each pass, so their construction and destruction are part
        // of the measured time, as freeing the state is for potrace.
        COutlineDIB tracer;
        CBezierPointArray result;
        tracer.SetImage(prepared.packed.data(), prepared.packed.size(), 128);
        benchmark::DoNotOptimize(tracer.TraceOutline(&result));
    }
    state.counters["contours"] = contours;
}

void BM_Potrace(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const Prepared& prepared = Get(kind, side);
    potrace_param_t* param = potrace_param_default();
    int paths = 0;
    for (auto _ : state) {
        potrace_state_t* st = potrace_trace(param, &prepared.potrace->bitmap);
        if (st == nullptr || st->status != POTRACE_STATUS_OK) {
            state.SkipWithError("potrace failed");
            break;
        }
        // Reset each pass, so the counter reports the paths of one trace and not a running sum.
        paths = 0;
        for (potrace_path_t* p = st->plist; p != nullptr; p = p->next) ++paths;
        potrace_state_free(st);
    }
    potrace_param_free(param);
    state.counters["paths"] = paths;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // Nine pairs, in the order in which the benchmarks read range(0) and range(1).
    for (int kind : {kLineArt, kShapes, kNoisyScan}) {
        for (int side : {1000, 2000, 4000}) b->Args({kind, side});
    }
    b->ArgNames({"kind", "side"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Tracer)->Apply(Sizes);
BENCHMARK(BM_Potrace)->Apply(Sizes);
