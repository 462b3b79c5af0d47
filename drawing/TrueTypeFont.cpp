/*
 * Turns an installed TrueType face into font-unit metrics, kerning pairs and Bezier glyph
 * outlines. CreateFont has to succeed first: it sets the LOGFONT from which BuildChar realises a
 * screen font again on each call, and the text metrics BuildChar uses for centring and for its
 * fallback character. BuildChar fetches a glyph's native outline buffer and passes it to
 * ConvertOutline, which makes one closed cubic subpath of each polygon. GetAdvance takes widths
 * from the glyphs that GetChar returns and adds kerning by a binary search, which depends on the
 * order CreateFont sorts the pairs into.
 */
#include "drawing/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "drawing/PolyFontComboBox.h"
#include "geometry/BezierPoint.h"
#include "platform/ScreenFont.h"

namespace {

// Two degrees: handles closer to a straight line than this make a smooth node.
constexpr double kSmoothAngle = 0.03490658503988659;
constexpr int kLineBreak = 13;
constexpr int kSpace = 32;
// Outline data of this size or less holds no curve.
constexpr DWORD kMinOutlineData = 16;

// The outline call's matrix with the vertical axis negated.
MAT2 FlipMatrix()
{
    MAT2 m{};
    // 0x10000 is 1.0 in 16.16 fixed point, so the matrix maps (x, y) to (x, -y).
    m.eM11 = FixedFromRaw(0x10000);
    m.eM22 = FixedFromRaw(-0x10000);
    return m;
}

// A 16.16 value in font units: integer part * 32 plus the top five bits of
// the unsigned fraction.
int ToFontUnits(FIXED f) { return f.value * kFontUnitsPerLogical + (f.fract >> 11); }

bool KerningPairBefore(const KERNINGPAIR& a, const KERNINGPAIR& b)
{
    // GetAdvance searches with this same order, first code and then second, so the two comparisons
    // must change together.
    return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
}

// The fraction is unsigned even for negative values: 2.5 gives 2 * 32 + 16 = 80, and -0.5, held as
// -1 plus a half, gives -32 + 16 = -16.
CPoint Convert(const POINTFX& p, int dx, int dy) { return CPoint(ToFontUnits(p.x) + dx, ToFontUnits(p.y) + dy); }

// The outgoing handle is negated so that both directions point backwards along the path and agree
// on a straight line. Handles (-10, 0) and (20, 0) both give pi and make a smooth node; (-10, 0)
// and (0, 10) give pi and -pi/2 and make a corner. A node lacking either handle has no angle to
// compare and stays a corner.
int Smooth(const CBezierSegment& node)
{
    if (!node.HasInHandle() || !node.HasOutHandle()) return 0;
    // The angles are compared as they come, without wrapping at pi.
    const double in = std::atan2(static_cast<double>(node.inDy), static_cast<double>(node.inDx));
    const double out = std::atan2(static_cast<double>(-node.outDy), static_cast<double>(-node.outDx));
    return std::fabs(in - out) < kSmoothAngle ? 1 : 0;
}

CBezierSegment NodeAt(const CPoint& p)
{
    CBezierSegment node;
    node.x = p.x;
    node.y = p.y;
    return node;
}

}  // namespace

CTrueTypeFont::CTrueTypeFont() = default;

CTrueTypeFont::~CTrueTypeFont() { m_kerningPairs.clear(); }

void CTrueTypeFont::GetFontName(std::string& face, UINT* flags) const
{
    // The length is bounded because a face name that fills the whole field has no terminating
    // zero.
    face.assign(m_logFont.lfFaceName, strnlen(m_logFont.lfFaceName, LF_FACESIZE));
    if (flags != nullptr) *flags = m_nFlags;
}

BOOL CTrueTypeFont::CreateFont(const char* face, UINT flags)
{
    m_nFlags = flags;
    ClearCache();
    // Faces are looked up as TrueType families: a fresh list box has no kind
    // of its own and would refuse every face.
    CPolyFontComboBox families;
    // When the lookup fails the flags have already been replaced, while the LOGFONT and the
    // metrics are still those of the previous face.
    const LOGFONT* found = families.FindLogFont(face, 1);
    if (found == nullptr) return FALSE;
    ClearCache();
    // Taken by value, since the pointer comes from a list box that is destroyed on return.
    m_logFont = *found;
    // A positive height asks for the cell height, not the em height, and a width of 0 lets the
    // system pick the width that belongs to it. GetAdvance uses the same 1000 for its vertical
    // step.
    m_logFont.lfHeight = 1000;
    m_logFont.lfWidth = 0;

    CScreenFont font;
    if (!font.CreateFontIndirect(m_logFont)) return FALSE;

    m_kerningPairs.clear();
    if ((flags & kFontVertical) == 0) {
        const DWORD count = font.GetKerningPairs(0, nullptr);
        if (count != 0) {
            try {
                m_kerningPairs.resize(count);
                // The first call only counts the pairs; the second returns how many it really
                // copied, and the resize trims the vector to that.
                m_kerningPairs.resize(font.GetKerningPairs(count, m_kerningPairs.data()));
                // Sorted for the lookup of every advance; a pair the font
                // lists twice keeps its first amount first.
                std::stable_sort(m_kerningPairs.begin(), m_kerningPairs.end(), KerningPairBefore);
            } catch (const std::bad_alloc&) {
                // The font works without kerning.
                m_kerningPairs.clear();
            }
        }
    }

    // Without metrics the whole cell counts as ascent: 1000 * 32 = 32000 font units, with descent,
    // leading and widths at 0.
    if (!font.GetTextMetrics(m_textMetric)) {
        m_textMetric = TEXTMETRIC{};
        m_textMetric.tmHeight = m_logFont.lfHeight;
        m_textMetric.tmAscent = m_logFont.lfHeight;
    }
    const TEXTMETRIC& tm = m_textMetric;
    m_nDescent = tm.tmDescent * kFontUnitsPerLogical;
    m_nAscent = tm.tmAscent * kFontUnitsPerLogical;
    m_nAveCharWidth = tm.tmAveCharWidth * kFontUnitsPerLogical;
    m_nHeight = (tm.tmAscent + tm.tmDescent) * kFontUnitsPerLogical;
    m_nExternalLeading = tm.tmExternalLeading * kFontUnitsPerLogical;
    m_nInternalLeading = tm.tmInternalLeading * kFontUnitsPerLogical;
    m_nMaxCharWidth = tm.tmMaxCharWidth * kFontUnitsPerLogical;
    // For example, ascent 800, descent 200 and internal leading 150 give a height of 32000 but an
    // em height of 850 * 32 = 27200.
    m_nEmHeight = (tm.tmAscent + tm.tmDescent - tm.tmInternalLeading) * kFontUnitsPerLogical;
    return TRUE;
}

BOOL CTrueTypeFont::BuildChar(CPolylineChar* glyph, BOOL withOutline)
{
    if (glyph == nullptr) return FALSE;
    CScreenFont font;
    if (!font.CreateFontIndirect(m_logFont)) return FALSE;

    const MAT2 flip = FlipMatrix();
    GLYPHMETRICS gm{};
    UINT code = static_cast<UINT>(glyph->m_nCode);
    // With no buffer the call returns the number of bytes needed; 0 means a glyph without
    // contours, which still has metrics.
    DWORD size = font.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &flip);
    if (size == GDI_ERROR) {
        // A character the font lacks becomes its break character, under the
        // code that was asked for.
        code = m_textMetric.tmBreakChar;
        // From here on the tests look at the break character, while glyph->m_nCode keeps the
        // requested one.
        size = font.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &flip);
        if (size == GDI_ERROR) return FALSE;
    }
    std::vector<BYTE> buffer(size);
    if (size != 0) {
        const DWORD fetched = font.GetGlyphOutline(code, GGO_NATIVE, &gm, size, buffer.data(), &flip);
        if (fetched == GDI_ERROR) return FALSE;
        // The parser must not run past the bytes that were actually delivered.
        if (fetched < size) size = fetched;
    }

    glyph->m_nAdvanceX = gm.gmCellIncX * kFontUnitsPerLogical;
    glyph->m_nAdvanceY = gm.gmCellIncY * kFontUnitsPerLogical;
    int shift = 0;
    if ((m_nFlags & kFontVertical) != 0) {
        // Vertical glyphs are centred on the average character width.
        shift = ((m_textMetric.tmAveCharWidth - static_cast<int>(gm.gmBlackBoxX)) / 2 - gm.gmptGlyphOrigin.x) *
                kFontUnitsPerLogical;
    }
    // With an average width of 500, a black box 300 wide and an origin at 40, the shift is (100 -
    // 40) * 32 = 1920 and the left edge 3200, so 100 logical units stay free on either side.
    glyph->m_nLeft = gm.gmptGlyphOrigin.x * kFontUnitsPerLogical + shift;
    glyph->m_nTop = gm.gmptGlyphOrigin.y * kFontUnitsPerLogical;
    // Right and bottom lie one logical unit beyond the black box: an origin y of 700 with a height
    // of 700 gives top 22400 and bottom -32.
    glyph->m_nBottom = glyph->m_nTop - static_cast<int>(gm.gmBlackBoxY) * kFontUnitsPerLogical - kFontUnitsPerLogical;
    glyph->m_nRight = glyph->m_nLeft + (static_cast<int>(gm.gmBlackBoxX) + 1) * kFontUnitsPerLogical;

    if (code == kSpace || !withOutline) return TRUE;
    // The advance and the box are already filled in when this returns FALSE, so the result speaks
    // only for the outline.
    if (code < kSpace || size <= kMinOutlineData || code <= m_textMetric.tmFirstChar) return FALSE;
    // The contours get the same horizontal shift as m_nLeft and m_nRight, which keeps the box
    // around them.
    return ConvertOutline(glyph->m_pOutline, nullptr, buffer.data(), static_cast<int>(size), shift, 0);
}

BOOL CTrueTypeFont::ConvertOutline(CBezierPointArray* outline, DeviceContext*, const BYTE* buffer, int size, int dx,
                                   int dy)
{
    // An empty buffer counts as success with nothing added; only a null outline gives FALSE. A
    // malformed polygon further down ends the loop, and the subpaths added before it stay.
    if (outline == nullptr || buffer == nullptr || size <= 0) return outline != nullptr;
    const auto limit = static_cast<std::size_t>(size);
    std::size_t at = 0;
    // The buffer comes from the font calls, but every record is still read
    // only within the buffer and within its polygon.
    while (at + sizeof(TTPOLYGONHEADER) <= limit) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, buffer + at, sizeof header);
        if (header.dwType != TT_POLYGON_TYPE) break;
        // The length covers the header and all curve records of the polygon. Requiring at least
        // the header size also guarantees that the outer loop moves forward.
        if (header.cb < sizeof header || header.cb > limit - at) break;
        const std::size_t end = at + header.cb;

        auto* path = new CBezierPoint;
        path->closed = 1;
        const CPoint start = Convert(header.pfxStart, dx, dy);
        path->Add(NodeAt(start));

        std::size_t record = at + sizeof header;
        while (record + kPolyCurveHeaderSize <= end) {
            // A curve record begins with two words, its type and its number of points.
            WORD head[2];
            std::memcpy(head, buffer + record, sizeof head);
            const int n = head[1];
            const std::size_t next = record + kPolyCurveHeaderSize + static_cast<std::size_t>(n) * sizeof(POINTFX);
            // A record that overruns its polygon ends the reading of that polygon, but the nodes
            // gathered so far are still added as a subpath.
            if (next > end) break;
            auto point = [&](int i) {
                POINTFX p;
                std::memcpy(&p, buffer + record + kPolyCurveHeaderSize + static_cast<std::size_t>(i) * sizeof p, sizeof p);
                return Convert(p, dx, dy);
            };
            if (head[0] == TT_PRIM_LINE) {
                for (int i = 0; i < n; ++i) {
                    const CPoint p = point(i);
                    // The closing point is the start itself.
                    if (i == n - 1 && p == start) continue;
                    path->Add(NodeAt(p));
                }
            } else if (head[0] == TT_PRIM_QSPLINE) {
                int i = 0;
                while (i < n) {
                    // A lone control point at the end cannot make a segment.
                    if (i + 1 >= n) break;
                    const CPoint c = point(i);
                    CPoint e;
                    if (i + 1 == n - 1) {
                        e = point(i + 1);
                        i += 2;
                    } else {
                        // Two control points in a row imply a point on the curve halfway between
                        // them: controls at x 0 and 64 meet at 32. The second control is left for
                        // the next round, hence the step of 1.
                        const CPoint c2 = point(i + 1);
                        e = CPoint((c.x + c2.x) / 2, (c.y + c2.y) / 2);
                        i += 1;
                    }
                    // A quadratic curve becomes cubic by placing each handle two thirds of the way
                    // to the control point: from 0 over 30 to 60 the handles are +20 and -20. The
                    // reference must be finished with before path->Add, which may move the nodes.
                    CBezierSegment& last = path->ElementAt(path->GetSize() - 1);
                    last.outDx = (last.x + 2 * c.x) / 3 - last.x;
                    last.outDy = (last.y + 2 * c.y) / 3 - last.y;
                    const int inDx = (2 * c.x + e.x) / 3 - e.x;
                    const int inDy = (2 * c.y + e.y) / 3 - e.y;
                    last.kind = Smooth(last);
                    // A curve that ends on the start gives its incoming handle to the first node,
                    // because a closed subpath does not repeat that node.
                    if (i == n && e == start) {
                        CBezierSegment& first = path->ElementAt(0);
                        first.inDx = inDx;
                        first.inDy = inDy;
                        first.kind = Smooth(first);
                    } else {
                        CBezierSegment node = NodeAt(e);
                        node.inDx = inDx;
                        node.inDy = inDy;
                        path->Add(node);
                    }
                }
            }
            record = next;
        }
        outline->Add(path);
        at = end;
    }
    return TRUE;
}

CPoint CTrueTypeFont::GetAdvance(int code, int next)
{
    CPoint advance(0, 0);
    if (code == 0 && next == 0) return advance;
    if ((m_nFlags & kFontVertical) != 0) {
        // Vertical fonts advance one cell down and have no kerning.
        if (code != 0 && code != kLineBreak) {
            GetChar(code, TRUE);
            // The step is the same for every glyph: 32000 font units along y.
            return CPoint(0, 1000 * kFontUnitsPerLogical);
        }
        return advance;
    }
    if (code != 0 && code != kLineBreak) {
        CPolylineChar* glyph = GetChar(code, TRUE);
        // A character without a glyph advances like a space, or by 0 when there is no space glyph
        // either.
        if (glyph == nullptr) glyph = GetChar(kSpace, TRUE);
        advance.x = glyph != nullptr ? glyph->m_nAdvanceX : 0;
    }
    if (!m_kerningPairs.empty() && code != 0 && next != 0) {
        const auto pair = std::lower_bound(m_kerningPairs.begin(), m_kerningPairs.end(), std::make_pair(code, next),
                                           [](const KERNINGPAIR& p, const std::pair<int, int>& key) {
                                               return std::make_pair(int{p.wFirst}, int{p.wSecond}) < key;
                                           });
        // The search yields the first pair not below the key, which may be a different pair, so
        // both codes are compared. An amount of -20 shortens the advance by 640.
        if (pair != m_kerningPairs.end() && pair->wFirst == code && pair->wSecond == next) {
            advance.x += pair->iKernAmount * kFontUnitsPerLogical;
        }
    }
    return advance;
}
