/*
 * Picks a face from the font catalogue for a LOGFONT and answers metrics, kerning and outline
 * queries from its design data. CreateFontIndirect must succeed first; it fixes one exact
 * fraction, num / den, by which all later design values are scaled, and until then the queries
 * report failure. Outlines are transformed to 16.16 coordinates and written by AppendContour as
 * polygon records. Creation, destruction and the queries that use the FreeType face hold FontLock,
 * because the selected charmap and the glyph slot are state of that face; the Impl helpers rely on
 * their caller holding it.
 */
#include "ScreenFont.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "CodePage.h"
#include "FontCatalog.h"
#include "FontEngine.h"
#include "KernTable.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

// Matrix entry (up to 2^31) times coordinate (up to 2^20) times height (below 2^15) does not fit
// 64 bits, so products are formed in 128.
__extension__ typedef __int128 Int128;

// Largest design coordinate taken from a glyph; anything beyond is a damaged file.
constexpr long kMaxDesignCoordinate = 1L << 20;
constexpr std::int64_t kFixedOne = 65536;

// Built-in division truncates toward zero, so the quotient steps down when there is a remainder
// and the signs differ: -7 / 2 gives -3, then -4. The quotient must fit 64 bits.
std::int64_t FloorDiv(Int128 a, std::int64_t b)
{
    Int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<std::int64_t>(q);
}

std::int64_t CeilDiv(Int128 a, std::int64_t b) { return -FloorDiv(-a, b); }

// Rounds a / b half away from zero (b > 0).
std::int64_t RoundDiv(Int128 a, std::int64_t b)
{
    const Int128 magnitude = a < 0 ? -a : a;
    // Adds half a divisor before truncating: 5 / 2 becomes (10 + 2) / 4 = 3, and -5 / 2 becomes -3
    // because the sign is put back afterwards.
    const Int128 q = (magnitude * 2 + b) / (2 * static_cast<Int128>(b));
    return static_cast<std::int64_t>(a < 0 ? -q : q);
}

bool FitsInt32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The cell increments of GLYPHMETRICS are shorts; large advances saturate instead of wrapping.
short ClampShort(std::int64_t v) { return static_cast<short>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// A transformed point, both coordinates raw 16.16 values.
struct Point32 {
    std::int32_t x;
    std::int32_t y;
};

POINTFX ToPointFx(const Point32& p) { return POINTFX{FixedFromRaw(p.x), FixedFromRaw(p.y)}; }

void Append(std::vector<BYTE>& out, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Overwrites a WORD already in the buffer. The position is an offset, not a pointer, because
// appending can reallocate the buffer.
void PutWord(std::vector<BYTE>& out, std::size_t at, WORD v) { std::memcpy(out.data() + at, &v, sizeof v); }

// Writes one contour as a polygon header with its line and quadratic
// records. The polygon starts on its first on-curve point and ends exactly
// on the start again; off-curve runs become one spline record each, whose
// last point is the on-curve point that ends the run.
bool AppendContour(std::vector<BYTE>& out, const std::vector<Point32>& points, const std::vector<bool>& on)
{
    const std::size_t n = points.size();
    // An empty contour writes nothing and still succeeds; only a spline run too long for its WORD
    // count fails.
    if (n == 0) return true;
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (on[i]) {
            first = i;
            break;
        }
    }
    Point32 start;
    std::vector<std::pair<Point32, bool>> walk;
    // The walk goes round cyclically from the point after the start. With points off, on, off it
    // visits point 2, then point 0, then returns to the start at point 1.
    if (first < n) {
        start = points[first];
        for (std::size_t k = 1; k < n; ++k) walk.emplace_back(points[(first + k) % n], on[(first + k) % n]);
    } else {
        // Only control points: the contour starts between the last and the first.
        start = Point32{static_cast<std::int32_t>((std::int64_t{points[n - 1].x} + points[0].x) / 2),
                        static_cast<std::int32_t>((std::int64_t{points[n - 1].y} + points[0].y) / 2)};
        // No point was used up as the start here, so all n stay in the walk and form one spline
        // record of n + 1 points.
        for (std::size_t k = 0; k < n; ++k) walk.emplace_back(points[k], false);
    }
    // Ending on an on-curve point closes the contour explicitly and also flushes any control
    // points still pending.
    walk.emplace_back(start, true);

    const std::size_t headerAt = out.size();
    // The size field stays zero until the whole contour has been written and its length is known.
    TTPOLYGONHEADER header{};
    header.dwType = TT_POLYGON_TYPE;
    header.pfxStart = ToPointFx(start);
    Append(out, &header, sizeof header);

    std::size_t lineAt = 0;
    std::size_t linePoints = 0;
    // A line record is opened with a count of zero and patched here; the 2 skips the record's type
    // word. Does nothing when no line record is open.
    auto closeLine = [&]() {
        if (linePoints > 0) PutWord(out, lineAt + 2, static_cast<WORD>(linePoints));
        linePoints = 0;
    };
    std::vector<Point32> controls;
    for (const auto& [point, onCurve] : walk) {
        if (!onCurve) {
            closeLine();
            controls.push_back(point);
            continue;
        }
        // With no control points pending, an on-curve point is the end of a straight line and
        // joins the open line record.
        if (controls.empty()) {
            if (linePoints == 0) {
                lineAt = out.size();
                const WORD head[2] = {TT_PRIM_LINE, 0};
                Append(out, head, sizeof head);
            }
            // The count is a WORD, so a full record is closed and another opened; the line run
            // simply continues there.
            if (linePoints == 0xFFFF) {
                closeLine();
                lineAt = out.size();
                const WORD head[2] = {TT_PRIM_LINE, 0};
                Append(out, head, sizeof head);
            }
            const POINTFX p = ToPointFx(point);
            Append(out, &p, sizeof p);
            ++linePoints;
            continue;
        }
        // The end point counts as part of the spline record. Neighbouring control points are
        // passed on unchanged, since a TT_PRIM_QSPLINE record, like a TrueType contour, implies an
        // on-curve point midway between them.
        controls.push_back(point);
        if (controls.size() > 0xFFFF) return false;
        const WORD head[2] = {TT_PRIM_QSPLINE, static_cast<WORD>(controls.size())};
        Append(out, head, sizeof head);
        for (const Point32& c : controls) {
            const POINTFX p = ToPointFx(c);
            Append(out, &p, sizeof p);
        }
        controls.clear();
    }
    closeLine();
    // Counts from this contour's own header, as the buffer may already hold earlier contours.
    const auto cb = static_cast<DWORD>(out.size() - headerAt);
    std::memcpy(out.data() + headerAt, &cb, sizeof cb);
    return true;
}

}  // namespace

// Everything belonging to a created font. It is installed only when complete, so a null m means
// that there is no font.
struct CScreenFont::Impl {
    LOGFONT logFont{};
    tagFontFace face;
    std::shared_ptr<FT_FaceRec_> ftFace;
    bool symbol = false;
    int codePage = 1252;
    // Logical units = design units * num / den.
    std::int64_t num = 1000;
    // Kept as a fraction so that rounding happens once, on the final value. Must stay above zero.
    std::int64_t den = 1;
    int winAscent = 0;
    int winDescent = 0;
    // Null until the first request; the list may be shared with other fonts that have the same
    // KerningKey.
    mutable std::shared_ptr<const std::vector<KERNINGPAIR>> pairs;
    // The outline the last call built: a caller asks for the size first and
    // then for the same outline, which is built only once.
    struct BuiltOutline {
        UINT code = 0;
        // Raw 16.16 entries in the order m11, m12, m21, m22; with the code they identify the
        // outline.
        std::array<std::int64_t, 4> matrix{};
        GLYPHMETRICS metrics{};
        std::vector<BYTE> native;
    };
    mutable std::unique_ptr<BuiltOutline> last;

    // Rounds half away from zero: at 16 / 2048, 1000 design units are 7.8125 and give 8.
    std::int32_t Scale(std::int64_t design) const { return static_cast<std::int32_t>(RoundDiv(Int128{design} * num, den)); }
    FT_UInt GlyphIndex(UINT code) const;
    std::vector<KERNINGPAIR> BuildPairs() const;
    const std::vector<KERNINGPAIR>& Pairs() const;
};

// Returns 0 when the code has no glyph. Each call selects the charmap it needs, so it changes the
// face's current charmap.
FT_UInt CScreenFont::Impl::GlyphIndex(UINT code) const
{
    FT_Face f = ftFace.get();
    if (symbol) {
        // Symbol fonts carry their characters at U+F000 + byte.
        if (code > 0xFF) return 0;
        for (FT_Int i = 0; i < f->num_charmaps; ++i) {
            // Platform 3 with encoding 0 is the Microsoft symbol charmap, the same test that set
            // the symbol flag.
            if (f->charmaps[i]->platform_id == 3 && f->charmaps[i]->encoding_id == 0) {
                if (FT_Set_Charmap(f, f->charmaps[i]) != 0) return 0;
                return FT_Get_Char_Index(f, 0xF000 + code);
            }
        }
        return 0;
    }
    char32_t unicode = 0;
    if (!AnsiCodeToUnicode(code, unicode, codePage)) return 0;
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) return 0;
    return FT_Get_Char_Index(f, unicode);
}

const std::vector<KERNINGPAIR>& CScreenFont::Impl::Pairs() const
{
    if (pairs == nullptr) {
        // Every text font of a face has the same pairs: they are read once.
        const KerningKey key(face.file, face.index, num, den, codePage);
        pairs = FindKerningPairs(key);
        if (pairs == nullptr) {
            // An empty list is stored too, so a face without kerning is not parsed again.
            pairs = std::make_shared<const std::vector<KERNINGPAIR>>(BuildPairs());
            StoreKerningPairs(key, pairs);
        }
    }
    return *pairs;
}

// The kern table pairs glyphs, while callers want character codes. The charmap is therefore
// inverted for the glyphs involved, and each entry is expanded to all code combinations.
std::vector<KERNINGPAIR> CScreenFont::Impl::BuildPairs() const
{
    std::vector<KERNINGPAIR> built;
    FT_Face f = ftFace.get();
    const std::string table = LoadFontTable(f, TTAG_kern);
    const std::vector<tagKernEntry> entries =
        ParseKernTable(reinterpret_cast<const BYTE*>(table.data()), table.size());
    if (entries.empty()) return built;
    std::set<FT_UInt> wanted;
    for (const tagKernEntry& e : entries) {
        wanted.insert(e.left);
        wanted.insert(e.right);
    }
    // The codes of each glyph that takes part in a pair.
    std::map<FT_UInt, std::vector<WORD>> codes;
    FT_UInt glyph = 0;
    if (symbol) {
        for (UINT code = 0; code <= 0xFF; ++code) {
            glyph = GlyphIndex(code);
            if (glyph != 0 && wanted.count(glyph) != 0) codes[glyph].push_back(static_cast<WORD>(code));
        }
    } else if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0) {
        // FreeType reports the end of the charmap by setting the glyph to 0. Characters that the
        // code page cannot express are left out.
        for (FT_ULong c = FT_Get_First_Char(f, &glyph); glyph != 0; c = FT_Get_Next_Char(f, c, &glyph)) {
            if (wanted.count(glyph) == 0) continue;
            UINT code = 0;
            if (UnicodeToAnsiCode(static_cast<char32_t>(c), code, codePage)) codes[glyph].push_back(static_cast<WORD>(code));
        }
    }
    // The charmap is walked in Unicode order, which differs from code order: in code page 1252 the
    // euro sign U+20AC comes late but has code 0x80.
    for (auto& [g, list] : codes) std::sort(list.begin(), list.end());
    for (const tagKernEntry& e : entries) {
        const auto left = codes.find(e.left);
        const auto right = codes.find(e.right);
        if (left == codes.end() || right == codes.end()) continue;
        const int amount = Scale(e.value);
        // A glyph can serve several codes: two on the left and three on the right yield six pairs
        // with the same amount.
        for (WORD a : left->second) {
            for (WORD b : right->second) built.push_back(KERNINGPAIR{a, b, amount});
        }
    }
    return built;
}

CScreenFont::CScreenFont() = default;
CScreenFont::~CScreenFont()
{
    // Reset here and not left to member destruction, which would release the face after the lock
    // is gone.
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    m.reset();
}

BOOL CScreenFont::CreateFontIndirect(const LOGFONT& logFont)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    // The old font goes first, so a failed call leaves no font at all.
    m.reset();
    // A face name that fills lfFaceName has no terminator; the extra zero byte supplies one.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, logFont.lfFaceName, LF_FACESIZE);
    auto family = CFontCatalog::Get().FindFamily(name);
    if (family == nullptr || family->faces.empty()) return FALSE;

    const int weight = logFont.lfWeight != FW_DONTCARE ? logFont.lfWeight : FW_NORMAL;
    const bool italic = logFont.lfItalic != 0;
    // Slant outranks weight: faces of the other slant compete only if the family has none of the
    // requested one.
    const bool haveSlant = std::any_of(family->faces.begin(), family->faces.end(),
                                       [&](const tagFontFace& f) { return f.italic == italic; });
    const tagFontFace* best = nullptr;
    for (const tagFontFace& f : family->faces) {
        if (haveSlant && f.italic != italic) continue;
        // The nearest weight wins, and a tie keeps the earlier face. With faces at 400 and 700, a
        // request for 600 picks 700, while 550 picks whichever is listed first.
        if (best == nullptr || std::abs(f.weight - weight) < std::abs(best->weight - weight)) best = &f;
    }
    if (best == nullptr) return FALSE;

    auto impl = std::make_unique<Impl>();
    impl->logFont = logFont;
    impl->face = *best;
    impl->ftFace = OpenFontFace(best->file, best->index);
    if (impl->ftFace == nullptr) return FALSE;
    FT_Face f = impl->ftFace.get();
    impl->codePage = GetAnsiCodePage();
    for (FT_Int i = 0; i < f->num_charmaps; ++i) {
        if (f->charmaps[i]->platform_id == 3 && f->charmaps[i]->encoding_id == 0) impl->symbol = true;
    }

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
    // FreeType marks an absent OS/2 table with version 0xFFFF; the horizontal header then stands
    // in. Its descender is negative below the baseline, hence the change of sign.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        impl->winAscent = os2->usWinAscent;
        impl->winDescent = os2->usWinDescent;
    } else if (hhea != nullptr) {
        impl->winAscent = hhea->Ascender;
        impl->winDescent = -hhea->Descender;
    }
    const std::int64_t cell = std::int64_t{impl->winAscent} + impl->winDescent;
    // Heights beyond what a glyph record can carry are refused.
    if (logFont.lfHeight > 0x7FFF || logFont.lfHeight < -0x7FFF) return FALSE;
    // A negative height asks for the em size, a positive one for the whole cell, and zero means a
    // cell of 1000. With 2048 units per em and a cell of 2400, -16 gives 16 / 2048 and 16 gives 16
    // / 2400. The checks keep den from being zero.
    if (logFont.lfHeight < 0) {
        if (f->units_per_EM == 0) return FALSE;
        impl->num = -std::int64_t{logFont.lfHeight};
        impl->den = f->units_per_EM;
    } else {
        if (cell <= 0) return FALSE;
        impl->num = logFont.lfHeight > 0 ? logFont.lfHeight : 1000;
        impl->den = cell;
    }
    m = std::move(impl);
    return TRUE;
}

BOOL CScreenFont::GetTextMetrics(TEXTMETRIC& tm) const
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    if (m == nullptr) return FALSE;
    FT_Face f = m->ftFace.get();
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
    const bool haveOs2 = os2 != nullptr && os2->version != 0xFFFF;
    tm = TEXTMETRIC{};
    tm.tmAscent = m->Scale(m->winAscent);
    tm.tmDescent = m->Scale(m->winDescent);
    // Sums the rounded parts instead of rounding the sum, so height always equals ascent plus
    // descent.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - m->Scale(f->units_per_EM);
    if (hhea != nullptr) {
        // The line gap less whatever the Windows ascent and descent already
        // hold beyond the typographic ones.
        const std::int64_t typographic = std::int64_t{hhea->Ascender} - hhea->Descender;
        const std::int64_t cell = std::int64_t{m->winAscent} + m->winDescent;
        // With a line gap of 150, a cell of 2000 and a typographic height of 1900, 50 units remain
        // to be scaled. A negative remainder becomes 0.
        tm.tmExternalLeading = std::max(0, m->Scale(hhea->Line_Gap - (cell - typographic)));
        tm.tmMaxCharWidth = m->Scale(hhea->advance_Width_Max);
    }
    tm.tmAveCharWidth = haveOs2 ? m->Scale(os2->xAvgCharWidth) : 0;
    tm.tmWeight = m->face.weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 30;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 31;
    tm.tmBreakChar = 32;
    tm.tmItalic = m->face.italic ? 1 : 0;
    // Despite its name, TMPF_FIXED_PITCH is set for variable-pitch fonts. The family bits come
    // from the request, not from the face.
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(f) ? 0 : TMPF_FIXED_PITCH) |
                                            (m->logFont.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = m->logFont.lfCharSet;
    return TRUE;
}

// Without a buffer, or with a count of 0, returns the number of pairs available. Otherwise copies
// as many as fit and returns that number, so a short buffer gets the front of the list.
DWORD CScreenFont::GetKerningPairs(DWORD count, KERNINGPAIR* pairs) const
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    if (m == nullptr) return 0;
    const std::vector<KERNINGPAIR>& all = m->Pairs();
    const auto total = static_cast<DWORD>(all.size());
    if (pairs == nullptr || count == 0) return total;
    const DWORD copied = std::min(count, total);
    std::copy_n(all.begin(), copied, pairs);
    return copied;
}

DWORD CScreenFont::GetGlyphOutline(UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                                   const MAT2* matrix) const
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    if (m == nullptr || (format != GGO_METRICS && format != GGO_NATIVE)) return GDI_ERROR;
    std::int64_t m11 = kFixedOne, m12 = 0, m21 = 0, m22 = kFixedOne;
    if (matrix != nullptr) {
        m11 = RawFromFixed(matrix->eM11);
        m12 = RawFromFixed(matrix->eM12);
        m21 = RawFromFixed(matrix->eM21);
        m22 = RawFromFixed(matrix->eM22);
    }
    // Taken after the defaults are filled in, so a null matrix and an explicit identity share the
    // same cached outline.
    const std::array<std::int64_t, 4> matrixKey{m11, m12, m21, m22};
    // No buffer or size 0 asks for the byte count; a buffer that is too small is refused without
    // being written. A glyph without contours needs 0 bytes, which is not an error.
    auto answer = [&](const Impl::BuiltOutline& built) -> DWORD {
        const auto needed = static_cast<DWORD>(built.native.size());
        if (buffer == nullptr || size == 0) return needed;
        if (size < needed) return GDI_ERROR;
        std::memcpy(buffer, built.native.data(), needed);
        return needed;
    };
    // Only outline requests use the cache; metrics requests are worked out anew and leave it
    // alone.
    if (format == GGO_NATIVE && m->last != nullptr && m->last->code == code && m->last->matrix == matrixKey) {
        if (metrics != nullptr) *metrics = m->last->metrics;
        return answer(*m->last);
    }

    const FT_UInt glyph = m->GlyphIndex(code);
    // Glyph 0 is the face's missing-glyph shape, so an unmapped code fails here instead of drawing
    // it.
    if (glyph == 0) return GDI_ERROR;
    FT_Face f = m->ftFace.get();
    // Without scaling, FreeType gives points and advance in design units, which the exact fraction
    // below needs.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return GDI_ERROR;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return GDI_ERROR;

    // A 16.16 value: floor(design * k * 65536), with the matrix in 16.16 too.
    const std::int64_t num = m->num;
    const std::int64_t den = m->den;
    // The point is a row vector, so m21 carries y into x. With the identity and 16 / 2048, x =
    // 1000 gives 512000, which is 7.8125 in 16.16. Fails when the result leaves 32 bits.
    auto transform = [&](long x, long y, Point32& out) {
        if (std::labs(x) > kMaxDesignCoordinate || std::labs(y) > kMaxDesignCoordinate) return false;
        const std::int64_t tx = FloorDiv((Int128{m11} * x + Int128{m21} * y) * num, den);
        const std::int64_t ty = FloorDiv((Int128{m12} * x + Int128{m22} * y) * num, den);
        if (!FitsInt32(tx) || !FitsInt32(ty)) return false;
        out = Point32{static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty)};
        return true;
    };

    const FT_Outline& outline = slot->outline;
    const int pointCount = std::max(0, static_cast<int>(outline.n_points));
    const int contourCount = std::max(0, static_cast<int>(outline.n_contours));
    std::vector<Point32> points(static_cast<std::size_t>(pointCount));
    std::vector<bool> onCurve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!transform(outline.points[i].x, outline.points[i].y, points[i])) return GDI_ERROR;
        const int tag = FT_CURVE_TAG(outline.tags[i]);
        // Cubic points belong to PostScript outlines, which are not listed.
        if (tag == FT_CURVE_TAG_CUBIC) return GDI_ERROR;
        onCurve[i] = tag == FT_CURVE_TAG_ON;
    }

    GLYPHMETRICS gm{};
    // A glyph without points, such as a space, keeps a zero box and origin but still gets its
    // advance.
    if (!points.empty()) {
        std::int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
        for (const Point32& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // The box of the unhinted control points, rounded outwards.
        const std::int64_t left = FloorDiv(minX, kFixedOne);
        const std::int64_t right = CeilDiv(maxX, kFixedOne);
        const std::int64_t bottom = FloorDiv(minY, kFixedOne);
        const std::int64_t top = CeilDiv(maxY, kFixedOne);
        gm.gmBlackBoxX = static_cast<UINT>(right - left);
        gm.gmBlackBoxY = static_cast<UINT>(top - bottom);
        gm.gmptGlyphOrigin = CPoint(static_cast<LONG>(left), static_cast<LONG>(top));
    }
    const std::int64_t advance = slot->metrics.horiAdvance;
    // The advance is transformed as the vector (advance, 0). The kFixedOne in the divisor removes
    // the matrix's 16.16 scale, leaving whole units.
    gm.gmCellIncX = ClampShort(RoundDiv(Int128{m11} * advance * num, den * kFixedOne));
    gm.gmCellIncY = ClampShort(RoundDiv(Int128{m12} * advance * num, den * kFixedOne));
    if (metrics != nullptr) *metrics = gm;
    if (format == GGO_METRICS) return 0;

    auto built = std::make_unique<Impl::BuiltOutline>();
    int startIndex = 0;
    for (int c = 0; c < contourCount; ++c) {
        const int end = outline.contours[c];
        // Contour ends must rise and stay inside the point array, or the slices below would be
        // invalid. An end equal to the start index is a contour of one point.
        if (end < startIndex || end >= pointCount) return GDI_ERROR;
        const std::vector<Point32> contour(points.begin() + startIndex, points.begin() + end + 1);
        const std::vector<bool> contourOn(onCurve.begin() + startIndex, onCurve.begin() + end + 1);
        if (!AppendContour(built->native, contour, contourOn)) return GDI_ERROR;
        startIndex = end + 1;
    }
    built->code = code;
    built->matrix = matrixKey;
    built->metrics = gm;
    // Stored only once every contour has succeeded; a failure on the way leaves the previously
    // cached outline in place.
    m->last = std::move(built);
    return answer(*m->last);
}

BOOL CScreenFont::GetFontStyleName(std::string& name) const
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    if (m == nullptr) return FALSE;
    name = m->face.styleName;
    return TRUE;
}

// The pointer leads into the current font, so it is valid only until the next CreateFontIndirect
// or the destruction of this object.
const tagFontFace* CScreenFont::GetFace() const { return m != nullptr ? &m->face : nullptr; }
