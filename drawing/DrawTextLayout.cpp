// Text layout: pen positions, line boxes, alignment, the characters on a
// base curve, the outline and bounds; spacing from a box size; the default arc.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "geometry/BezierPoint.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

bool IsVertical(const CBoldTTFont* font) { return font != nullptr && (font->m_nFlags & kFontVertical) != 0; }

// Appends the bytes of a character code: the lead byte first, then the low
// byte (the end marker adds nothing).
void AppendCode(std::string& s, int code)
{
    // A code such as 0x8140 appends 0x81 and then 0x40, while 0x41 appends a single byte. Codes up
    // to 0xFF skip the lead byte, so a one-byte character gets no stray zero in front of it.
    if (code > 0xFF) s.push_back(static_cast<char>((code >> 8) & 0xFF));
    if (code != 0) s.push_back(static_cast<char>(code & 0xFF));
}

// The distance from a to b. The differences are taken in 64 bits: points
// at opposite edges of the coordinate range lie further apart than an int holds.
double Distance(const CPoint& a, const CPoint& b)
{
    const double dx = static_cast<double>(std::int64_t{b.x} - a.x);
    const double dy = static_cast<double>(std::int64_t{b.y} - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// A negated coordinate that stays in range (the lowest int has no opposite).
int Negate(int v) { return ClampToInt32(-std::int64_t{v}); }

// A segment of the base curve's path in document units.
struct PathSegment {
    // Both ends stay in document units; step 8 converts them to local ones again where it needs an
    // angle. The length is the truncated distance, cut the same way as in GetBaseCurveLength, and
    // is above zero for stored segments.
    CPoint p0, p1;
    int length;
};

// Restores the text's scale x when the layout ends, however it ends.
class CUniformScale {
public:
    // Keeps references to the two scales, so the text must outlive this object. When active it
    // makes scale x equal to scale y for as long as it lives.
    CUniformScale(double& scaleX, const double& scaleY, double aspect, bool active)
        : m_scaleX(scaleX), m_scaleY(scaleY), m_aspect(aspect), m_active(active)
    {
        if (active) scaleX = scaleY;
    }
    ~CUniformScale()
    {
        // Scale x is rebuilt from the ratio rather than from a saved value: with scales 3 and 2
        // the aspect is 1.5, the layout runs at 2 and 2, and 2 * 1.5 gives 3 again.
        if (m_active) m_scaleX = m_scaleY * m_aspect;
    }
    CUniformScale(const CUniformScale&) = delete;
    CUniformScale& operator=(const CUniformScale&) = delete;

private:
    double& m_scaleX;
    const double& m_scaleY;
    double m_aspect;
    bool m_active;
};

}  // namespace

// The steps build on each other: pen positions need the pitches, alignment needs the line boxes,
// and the outline and bounds need the final positions and angles. The result is that of
// UpdateText, or FALSE if the base curve has no polylines; in that case the positions have already
// been changed, but outline, bounds and handles are still the previous ones.
BOOL CDrawText::LayoutText(int coarse, bool updateBaseCurve)
{
    // 1. On a curve the text is laid out at a uniform scale and stretched by
    //    the aspect in each character's own frame.
    double aspect = 1.0;
    if (m_pBaseCurve != nullptr) {
        // This must come before steps 7 and 8, which read the length and the points of the curve's
        // polylines. A caller passes false when the curve is to be used as it stands.
        if (updateBaseCurve) m_pBaseCurve->Update(coarse);
        if (m_dScaleX != m_dScaleY && m_dScaleY != 0) aspect = m_dScaleX / m_dScaleY;
    }
    CUniformScale uniform(m_dScaleX, m_dScaleY, aspect, m_pBaseCurve != nullptr);
    CBoldTTFont* font = m_pFont;

    // 2. The strings from the characters, around the composition run.
    {
        // One index runs through all three loops, so the composition run is stepped over and
        // belongs to neither string. Without a composition the first loop takes everything and
        // m_strAfter stays empty.
        std::size_t i = 0;
        m_strBefore.clear();
        m_strAfter.clear();
        for (; i < m_chars.size() && !m_chars[i].IsComposition(); ++i) AppendCode(m_strBefore, m_chars[i].m_nCode);
        while (i < m_chars.size() && m_chars[i].IsComposition()) ++i;
        for (; i < m_chars.size() && !m_chars[i].IsComposition(); ++i) AppendCode(m_strAfter, m_chars[i].m_nCode);
    }

    // 3. The end marker.
    if (m_chars.empty() || m_chars.back().m_nCode != kTextEndMarker) {
        // After this step the array holds at least one element, which the later uses of m_chars[0]
        // and of count - 1 rely on. The marker also closes the last line in step 7.
        CTextPolylineChar end(kTextEndMarker);
        end.m_ptPos = m_rcLocal.TopLeft();
        end.m_dSin = m_dCharSin;
        end.m_dCos = m_dCharCos;
        end.m_dSlant = m_dCharSlant;
        end.m_pFont = font;
        // Step 6 leaves the marker out when it builds the characters, yet step 8 reads the
        // marker's cell, so it is built here without adding to an outline.
        end.BuildOutline(nullptr, aspect);
        m_chars.push_back(end);
    }

    // 4. Extra pitches from the spacing factors.
    if (font != nullptr) {
        // A factor of 1 means normal spacing and 0 takes away a whole average width or line
        // height; lower values are raised to 0. Without a font the extra pitches keep their
        // earlier values.
        if (m_dPitchFactor < 0) m_dPitchFactor = 0;
        if (m_dLineFactor < 0) m_dLineFactor = 0;
        // Factor 1.5 with an average width of 20 gives 0.5 * 20 + 0.5 = 10.5, cut to 10 extra
        // units between neighbours.
        m_nExtraPitch = TruncToInt((m_dPitchFactor - 1.0) * font->m_nAveCharWidth + 0.5);
        m_nExtraLinePitch = TruncToInt(
            (m_dLineFactor - 1.0) *
                (static_cast<double>(font->m_nExternalLeading) + font->m_nAscent + font->m_nDescent) +
            0.5);
    }

    // 5. Pen positions.
    const int count = static_cast<int>(m_chars.size());
    // Text without a line break is still one line, so the count starts at 1 and grows by one for
    // each break that has something after it. The boxes in step 6 are sized from it.
    m_nLineCount = 1;
    m_nLongestLine = 0;
    {
        int onLine = 0;
        std::int64_t y = 0;
        // The first character is the origin and gets no advance; the others are placed relative to
        // their predecessor.
        m_chars[0].m_ptPos = CPoint(0, 0);
        if (!m_chars[0].IsLineBreak() && !m_chars[0].IsEndMarker()) onLine = m_nLongestLine = 1;
        for (int i = 1; i < count; ++i) {
            const CTextPolylineChar& prev = m_chars[static_cast<std::size_t>(i - 1)];
            CTextPolylineChar& c = m_chars[static_cast<std::size_t>(i)];
            std::int64_t x0;
            // The height of a line comes from the font of the break that ends it. A break without
            // a font moves down by the extra line pitch alone.
            if (prev.IsLineBreak()) {
                x0 = 0;
                const CBoldTTFont* pf = prev.m_pFont;
                y += m_nExtraLinePitch;
                if (pf != nullptr) y += std::int64_t{pf->m_nExternalLeading} + pf->m_nAscent + pf->m_nDescent;
                ++m_nLineCount;
                onLine = 0;
            } else {
                x0 = std::int64_t{prev.m_ptPos.x} + m_nExtraPitch;
            }
            // A character without a font does not move the pen.
            CPoint advance(0, 0);
            // The advance depends on the pair of characters and is added to the second one's own
            // position. Across a change of font the previous code is passed as 0, because a pair
            // is looked up within one font. With the previous character at 100, an extra pitch of
            // 10 and an advance of 50, this one lands at 160.
            if (c.m_pFont != nullptr) advance = c.m_pFont->GetAdvance(c.m_pFont == prev.m_pFont ? prev.m_nCode : 0, c.m_nCode);
            y += advance.y;
            std::int64_t x = x0 + advance.x;
            // A negative extra pitch can pull the pen back past the line start; it is held at 0.
            if (x < 0) x = 0;
            c.m_ptPos = CPoint(ClampToInt32(x), ClampToInt32(y));
            // Breaks and the end marker are not counted, so this is the number of visible
            // characters that SetPitchFromWidth later divides by.
            if (!c.IsLineBreak() && !c.IsEndMarker()) m_nLongestLine = std::max(m_nLongestLine, ++onLine);
        }
    }

    // 6. Line boxes. They start as (0, 0, 0, 0) and leave the end marker out.
    std::vector<CRect> boxes(static_cast<std::size_t>(m_nLineCount), CRect(0, 0, 0, 0));
    // A line with a count of 0 keeps its zero box and so has width 0, which the alignment cases
    // use without a special test.
    std::vector<int> perLine(static_cast<std::size_t>(m_nLineCount), 0);
    int minLeft = std::numeric_limits<int>::max();
    int maxRight = std::numeric_limits<int>::min();
    {
        std::size_t line = 0;
        // The last element is the end marker from step 3, hence count - 1.
        for (int i = 0; i < count - 1; ++i) {
            CTextPolylineChar& c = m_chars[static_cast<std::size_t>(i)];
            c.BuildOutline(nullptr, aspect);
            if (c.IsLineBreak()) {
                if (line + 1 < boxes.size()) ++line;
                continue;
            }
            CRect& box = boxes[line];
            // Left and top come from the first character of the line, right and bottom from the
            // last, as each one overwrites them. A first cell starting at 2 and a last character
            // at 100 with cell right 40 give a width of 138.
            if (perLine[line]++ == 0) {
                box.left = ClampToInt32(std::int64_t{c.m_ptPos.x} + c.m_rcCell.left);
                box.top = ClampToInt32(std::int64_t{c.m_ptPos.y} + c.m_rcCell.top);
            }
            box.right = ClampToInt32(std::int64_t{c.m_ptPos.x} + c.m_rcCell.right);
            box.bottom = ClampToInt32(std::int64_t{c.m_ptPos.y} + c.m_rcCell.bottom);
        }
        for (const CRect& box : boxes) {
            minLeft = std::min(minLeft, box.left);
            maxRight = std::max(maxRight, box.right);
        }
    }

    // 7. Alignment.
    const double curveLength = m_pBaseCurve != nullptr ? GetBaseCurveLength() : 0.0;
    // Turns a length along the curve into a local x shift, 0 without a curve. The callers divide
    // by the aspect because step 8 multiplies by it again: for a curve of 9000 and aspect 1.5,
    // centring asks for 3000, which step 8 stretches to 4500, half the curve.
    auto curveShift = [&](double length) {
        if (m_pBaseCurve == nullptr) return 0;
        int shift = DocToLocalVector(TruncToInt(length), 0).x;
        return m_bMirrored ? Negate(shift) : shift;
    };
    auto lineWidth = [&](std::size_t line) {
        if (line >= boxes.size()) ThrowInvalidArgException();
        return static_cast<int>((std::int64_t{boxes[line].right} - boxes[line].left));
    };
    switch (m_nAlignment) {
    case kTextAlignCenter: {
        std::size_t line = 0;
        // Each line moves left by half its own width, so without a curve the lines are centred on
        // x = 0.
        int half = lineWidth(0) / 2;
        const int shift = curveShift(curveLength / (aspect * 2));
        for (CTextPolylineChar& c : m_chars) {
            c.m_ptPos.x = ClampToInt32(std::int64_t{c.m_ptPos.x} - half + shift);
            // The break has just been moved with the line it ends; the next line's width may be
            // taken over only after that.
            if (c.IsLineBreak() && ++line < boxes.size()) half = lineWidth(line) / 2;
        }
        break;
    }
    case kTextAlignRight: {
        std::size_t line = 0;
        int width = lineWidth(0);
        const int shift = curveShift(curveLength / aspect);
        for (CTextPolylineChar& c : m_chars) {
            // A break or the marker goes to the right edge itself, where the line's characters
            // end.
            if (c.IsLineBreak() || c.IsEndMarker()) {
                c.m_ptPos.x = shift;
                if (c.IsLineBreak() && ++line < boxes.size()) width = lineWidth(line);
            } else {
                c.m_ptPos.x = ClampToInt32(std::int64_t{c.m_ptPos.x} - width + shift);
            }
        }
        break;
    }
    case kTextAlignJustify: {
        std::int64_t W;
        if (m_pBaseCurve != nullptr) {
            W = curveShift(curveLength / aspect);
        } else if (m_nFixedWidth != 0) {
            // The fixed width is divided by the scale to get local units, rounded: 3000 at scale
            // 1.5 gives 2000.
            W = TruncToInt(m_nFixedWidth / std::fabs(m_dScaleX) + 0.5);
        } else {
            W = std::int64_t{maxRight} - minLeft;
        }
        std::size_t line = 0;
        std::int64_t step = 0;
        int first = 0;
        for (int i = 0; i < count; ++i) {
            CTextPolylineChar& c = m_chars[static_cast<std::size_t>(i)];
            // Characters are passed over until their line is closed, because the step needs the
            // whole line's count and width.
            if (!c.IsLineBreak() && !c.IsEndMarker()) continue;
            // Characters first .. i - 1 form the line; c closes it.
            const int n = perLine[std::min(line, perLine.size() - 1)];
            const std::int64_t b = lineWidth(std::min(line, boxes.size() - 1));
            std::int64_t offset = 0;
            if (n == 0) {
                step = 0;
            } else if (n == 1) {
                offset = (W - b) / 2;
            } else {
                // The spare width is shared among the gaps. With W = 1000, a line of 700 and 4
                // characters the step is 100 and the offsets are 0, 100, 200 and 300. A line wider
                // than W gets a negative step and is squeezed. A single character is centred
                // instead, which also avoids dividing by zero.
                step = (W - b) / (n - 1);
            }
            for (int j = first; j < i; ++j) {
                CTextPolylineChar& m = m_chars[static_cast<std::size_t>(j)];
                m.m_ptPos.x = ClampToInt32(m.m_ptPos.x + offset);
                offset += step;
            }
            // An empty line has no character to follow, so its break sits in the middle; otherwise
            // the break goes to the right edge of the last cell, already moved.
            if (n == 0) {
                c.m_ptPos.x = ClampToInt32(W / 2);
            } else {
                const CTextPolylineChar& before = m_chars[static_cast<std::size_t>(i - 1)];
                c.m_ptPos.x = ClampToInt32(std::int64_t{before.m_ptPos.x} + before.m_rcCell.right);
            }
            first = i + 1;
            ++line;
        }
        break;
    }
    default:
        break;
    }

    // 8. The frames of the characters.
    if (m_pBaseCurve == nullptr) {
        for (CTextPolylineChar& c : m_chars) {
            c.m_dSin = m_dCharSin;
            c.m_dCos = m_dCharCos;
            c.m_dSlant = m_dCharSlant;
        }
    } else {
        const CPolyPolyline* set = m_pBaseCurve->m_pPolylines;
        if (set == nullptr) return FALSE;
        // Characters follow the first polyline alone. Without one they keep their aligned
        // positions and the outline is still built.
        const CPolyline* path = set->GetSize() > 0 ? set->GetAt(0) : nullptr;
        if (path != nullptr) {
            std::vector<PathSegment> segments;
            std::int64_t total = 0;
            for (int i = 0; i + 1 < path->GetSize(); ++i) {
                const CPoint p0 = path->GetAt(i), p1 = path->GetAt(i + 1);
                // Dropping empty segments protects two divisions below, by the document length and
                // by the local length. The total counts the kept segments, the same ones the
                // search walks through.
                const int length = TruncToInt(Distance(p0, p1));
                // A segment without length in either frame has no direction.
                if (length == 0) continue;
                const CPoint l0 = DocToLocal(p0), l1 = DocToLocal(p1);
                if (l0 == l1) continue;
                segments.push_back({p0, p1, length});
                total += length;
            }
            // The last anchor of the curve's first outline is where text that overruns the path
            // continues.
            CPoint end(0, 0);
            const CBezierPoint* first = m_pBaseCurve->m_outline.GetSize() > 0 ? m_pBaseCurve->m_outline.GetAt(0) : nullptr;
            if (first != nullptr && first->GetSize() > 0) {
                end = m_pBaseCurve->LocalToDoc(first->GetAt(first->GetSize() - 1).Anchor());
            }
            // The shift across the path, in local units. With a first cell 100 high and a descent
            // of 20, centring gives 30; with an ascent of 80 and internal leading of 10, the top
            // placement gives 70. Other placements, or no font, leave it at 0.
            int s = 0;
            if (font != nullptr) {
                if (m_nPlacement == kTextOnCurveCenter) {
                    s = (m_chars[0].m_rcCell.bottom - m_chars[0].m_rcCell.top) / 2 - font->m_nDescent;
                } else if (m_nPlacement == kTextOnCurveTop) {
                    s = font->m_nAscent - font->m_nInternalLeading;
                }
            }
            for (CTextPolylineChar& c : m_chars) {
                // The aligned x becomes a distance along the path: converted to document units,
                // stretched by the aspect, turned round for mirrored text and moved by the curve
                // offset.
                CPoint d = LocalToDocVector(c.m_ptPos.x, c.m_ptPos.y);
                std::int64_t dx = TruncToInt(d.x * aspect);
                if (m_bMirrored) dx = -dx;
                dx += m_nCurveOffset;
                CPoint w = LocalToDocVector(c.m_rcCell.right - c.m_rcCell.left, s);
                int wx = TruncToInt(w.x * aspect);
                if (m_bMirrored) wx = Negate(wx);
                const int h = wx / 2;
                const int p = m_bMirrored ? Negate(w.y) : w.y;
                // The search uses the middle of the cell, so a character takes the direction of
                // the segment under its centre. With dx = 500 and a cell 200 wide, pos is 600;
                // after a segment of 400 it is 200, which falls within a following one of 300. A
                // negative pos matches the first segment and extends it backwards.
                double pos = static_cast<double>(h + dx);
                const PathSegment* found = nullptr;
                for (const PathSegment& seg : segments) {
                    if (pos <= seg.length) {
                        found = &seg;
                        break;
                    }
                    pos -= seg.length;
                }
                if (found != nullptr) {
                    const double L = found->length;
                    const double ux = (static_cast<double>(found->p1.x) - found->p0.x) / L;
                    const double uy = (static_cast<double>(found->p1.y) - found->p0.y) / L;
                    const CPoint l0 = DocToLocal(found->p0), l1 = DocToLocal(found->p1);
                    const double len = Distance(l0, l1);
                    // The angle is taken between the local end points, since the character's frame
                    // is applied in local coordinates.
                    c.m_dCos = static_cast<double>(std::int64_t{l1.x} - l0.x) / len;
                    c.m_dSin = static_cast<double>(std::int64_t{l1.y} - l0.y) / len;
                    // From the point under the cell's centre the origin goes back by h along the
                    // segment and by p across it. On a segment running straight right this comes
                    // to x = p0.x + pos - h and y = p0.y + p.
                    const std::int64_t X = std::int64_t{found->p0.x} + TruncToInt(ux * pos) - TruncToInt(uy * p + ux * h);
                    const std::int64_t Y = std::int64_t{found->p0.y} + TruncToInt(uy * pos) - TruncToInt(uy * h - ux * p);
                    const CPoint r = DocToLocal(ClampToInt32(X), ClampToInt32(Y));
                    c.m_ptPos.x = r.x;
                    // The pen's y is kept and added, so later lines stay below the first one.
                    c.m_ptPos.y = ClampToInt32(std::int64_t{c.m_ptPos.y} + r.y);
                } else {
                    // Past the end of the path the characters go straight on.
                    std::int64_t o = dx - total;
                    if (m_bMirrored) o = -o;
                    c.m_ptPos = DocToLocal(ClampToInt32(end.x + o), ClampToInt32(std::int64_t{end.y} + d.y));
                    c.m_dSin = m_dCharSin;
                    c.m_dCos = m_dCharCos;
                }
                c.m_dSlant = m_dCharSlant;
            }
        }
    }

    // 9. The outline.
    m_outline.DeleteAll();
    for (CTextPolylineChar& c : m_chars) c.BuildOutline(&m_outline, aspect);

    // 10. The local bounds.
    CRect bounds(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min());
    for (const CTextPolylineChar& c : m_chars) {
        if (c.IsLineBreak() || c.IsEndMarker()) continue;
        CRect cell = c.m_rcCell;
        // A cell with swapped edges is put in order before it is shifted and united.
        cell.NormalizeRect();
        // A damaged file can place a character at the very edge of the
        // coordinate range: its cell stays at that edge.
        cell = CRect(ClampToInt32(std::int64_t{cell.left} + c.m_ptPos.x), ClampToInt32(std::int64_t{cell.top} + c.m_ptPos.y),
                     ClampToInt32(std::int64_t{cell.right} + c.m_ptPos.x),
                     ClampToInt32(std::int64_t{cell.bottom} + c.m_ptPos.y));
        CRect united;
        united.UnionRect(bounds, cell);
        bounds = united;
    }
    // If no visible character was found, bounds is still the inverted start rectangle and must not
    // be normalised into a huge one.
    if (!bounds.IsRectEmpty()) {
        bounds.NormalizeRect();
        const UINT flags = font != nullptr ? font->m_nFlags : 0;
        // The masked flag bits are used directly as the distance added on all four sides.
        const int extra = static_cast<int>(flags & kFontExtraWidthMask);
        if ((flags & kFontKindMask) == kFontTrueType && extra != 0)
            bounds = CRect(ClampToInt32(std::int64_t{bounds.left} - extra), ClampToInt32(std::int64_t{bounds.top} - extra),
                           ClampToInt32(std::int64_t{bounds.right} + extra),
                           ClampToInt32(std::int64_t{bounds.bottom} + extra));
    }
    CRect second;
    // With a count of 1 there is just the end marker, and two of its corners give empty text a box
    // of its own.
    if (count == 1) {
        second = CRect(m_chars[0].m_ptCorners[0], m_chars[0].m_ptCorners[3]);
        second.NormalizeRect();
    } else {
        second = m_outline.GetBoundRect();
    }
    // The comparison admits a zero width or height, so a flat outline still widens the bounds
    // through the plain minimum and maximum.
    if (second.left <= second.right && second.top <= second.bottom) {
        bounds.left = std::min(bounds.left, second.left);
        bounds.top = std::min(bounds.top, second.top);
        bounds.right = std::max(bounds.right, second.right);
        bounds.bottom = std::max(bounds.bottom, second.bottom);
    }
    // Nothing at all to measure: the bounds stay where they were.
    if (bounds.left <= bounds.right && bounds.top <= bounds.bottom) m_rcLocal = bounds;

    // 11. The spacing handles.
    m_ptPitchHandle = CPoint(m_rcLocal.right, static_cast<int>((std::int64_t{m_rcLocal.top} + m_rcLocal.bottom) / 2));
    m_ptLineHandle = CPoint(static_cast<int>((std::int64_t{m_rcLocal.left} + m_rcLocal.right) / 2), m_rcLocal.bottom);

    // 12. Update; the base curve is as step 1 left it.
    return UpdateText(coarse, false);
}

// Each piece is truncated before it is added, so two pieces of 10.7 give 20. No curve, no
// polylines or no first polyline gives 0.
int CDrawText::GetBaseCurveLength() const
{
    if (m_pBaseCurve == nullptr || m_pBaseCurve->m_pPolylines == nullptr) return 0;
    const CPolyPolyline* set = m_pBaseCurve->m_pPolylines;
    const CPolyline* path = set->GetSize() > 0 ? set->GetAt(0) : nullptr;
    if (path == nullptr) return 0;
    std::int64_t total = 0;
    for (int i = 0; i + 1 < path->GetSize(); ++i) {
        const CPoint p0 = path->GetAt(i), p1 = path->GetAt(i + 1);
        total += TruncToInt(Distance(p0, p1));
    }
    return ClampToInt32(total);
}

// Spreads the change of width over the longest line and stores it as a factor; the next LayoutText
// applies it. An extra pitch of 10, 5 characters and a width going from 300 to 350 give (50 - 300
// + 350) / 5 = 20, and with an average width of 40 the factor is 1.5.
void CDrawText::SetPitchFromWidth(int width)
{
    if (m_nLongestLine < 1 || m_pFont == nullptr) return;
    const bool vertical = IsVertical(m_pFont);
    const std::int64_t span = vertical ? std::int64_t{m_rcLocal.top} - m_rcLocal.bottom
                                       : std::int64_t{m_rcLocal.left} - m_rcLocal.right;
    const std::int64_t e = (std::int64_t{m_nExtraPitch} * m_nLongestLine + span + width) / m_nLongestLine;
    const double across = vertical ? static_cast<double>(m_pFont->m_nAscent) + m_pFont->m_nDescent
                                   : static_cast<double>(m_pFont->m_nAveCharWidth);
    const double lineUnit = vertical ? static_cast<double>(m_pFont->m_nAveCharWidth)
                                     : static_cast<double>(m_pFont->m_nExternalLeading) + m_pFont->m_nAscent +
                                           m_pFont->m_nDescent;
    if (across != 0) m_dPitchFactor = static_cast<double>(e) / across + 1.0;
    // The line factor is restated from the current extra line pitch. A zero unit leaves the factor
    // as it was.
    if (lineUnit != 0) m_dLineFactor = m_nExtraLinePitch / lineUnit + 1.0;
}

// The counterpart for the height, shared among all lines: 2 lines without extra pitch going from
// 200 to 260 give 30 each, and a line unit of 100 makes the factor 1.3. The pitch factor is
// untouched.
void CDrawText::SetLineSpacingFromHeight(int height)
{
    if (m_pFont == nullptr || m_nLineCount < 1) return;
    const bool vertical = IsVertical(m_pFont);
    const std::int64_t span = vertical ? std::int64_t{m_rcLocal.left} - m_rcLocal.right
                                       : std::int64_t{m_rcLocal.top} - m_rcLocal.bottom;
    const std::int64_t e = (std::int64_t{m_nExtraLinePitch} * m_nLineCount + span + height) / m_nLineCount;
    const double unit = vertical ? static_cast<double>(m_pFont->m_nAveCharWidth)
                                 : static_cast<double>(m_pFont->m_nExternalLeading) + m_pFont->m_nAscent +
                                       m_pFont->m_nDescent;
    if (unit != 0) m_dLineFactor = static_cast<double>(e) / unit + 1.0;
}

// An existing curve is dropped in either case, so switching on again replaces an edited curve with
// the default arc. The text is not laid out here; that is left to a later LayoutText.
void CDrawText::SetTextOnCurve(BOOL on)
{
    DeleteBaseCurve();
    if (!on) return;
    const std::int64_t left = m_rcLocal.left, right = m_rcLocal.right, bottom = m_rcLocal.bottom;
    const std::int64_t w = right - left;
    CBezierPoint arc;
    CBezierSegment a(CPoint(m_rcLocal.left, m_rcLocal.bottom));
    // The arc rises by an eighth of the width in the middle (y grows downwards).
    CBezierSegment middle(CPoint(ClampToInt32((left + right) / 2), ClampToInt32(bottom - w / 8)));
    // The two handles lie level on either side, a quarter of the width long, so the arc is flat at
    // its top. For a box 800 wide from x = 0 with its bottom at 200, the middle point is (400,
    // 100) and the handles reach 200 each way.
    middle.inDx = ClampToInt32(-w / 4);
    middle.outDx = ClampToInt32(w / 4);
    middle.kind = 1;
    CBezierSegment b(CPoint(m_rcLocal.right, m_rcLocal.bottom));
    arc.Add(a);
    arc.Add(middle);
    arc.Add(b);
    TakeBaseCurve(new CDrawCurve(arc, this));
    m_pBaseCurve->SetSlant(0, nullptr);
    m_pBaseCurve->m_pDocument = nullptr;
    // The qualified name calls the base class version directly, even if CDrawText has its own.
    CDrawObject::SetRotation(0, nullptr);
}
