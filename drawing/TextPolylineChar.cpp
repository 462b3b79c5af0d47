/*
 * Places one character of a text on the sheet and measures it. Transform carries font coordinates
 * through stretch, slant, rotation and position, and the other methods build on the same
 * placement. BuildOutline uses it to append the glyph's contours to the caller's array and to set
 * the cell and its four corners, while GetReferencePoint maps a point on the character's own axis.
 * GetAngle goes the other way and turns a sheet point back into the character's frame to read a
 * lean angle.
 */
#include "drawing/TextPolylineChar.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawObject.h"
#include "geometry/BezierPoint.h"
#include "platform/MathUtil.h"

namespace {

constexpr int kSpace = 32;

bool IsVertical(const CBoldTTFont* font) { return (font->m_nFlags & kFontVertical) != 0; }

}  // namespace

// The slant adds to the stretched x, then the rotation follows, then the position. With stretch 2,
// no slant, a quarter turn (cos 0, sin 1) and position (10,20), the point (100,-50) becomes
// (60,220).
CPoint CTextPolylineChar::Transform(int x, int y, double stretch, int shift) const
{
    const double yy = static_cast<double>(y) + shift;
    const double f = static_cast<double>(x) * stretch + yy * m_dSlant;
    // Rounding comes before the position is added, so a character has the same shape wherever it
    // stands. The 64-bit sum is then clamped to the int range.
    const std::int64_t X = RoundToInt(m_dCos * f - m_dSin * yy);
    const std::int64_t Y = RoundToInt(m_dSin * f + m_dCos * yy);
    return CPoint(ClampToInt32(X + m_ptPos.x), ClampToInt32(Y + m_ptPos.y));
}

void CTextPolylineChar::BuildOutline(CBezierPointArray* outline, double stretch)
{
    // Without a font or a usable glyph the method returns early, and the cell and corners keep
    // their earlier values. A null `outline` is allowed and only measures.
    if (m_pFont == nullptr) return;
    // Codes up to the space (line breaks, the end marker, control codes) are
    // measured with the space glyph.
    CPolylineChar* glyph = m_pFont->GetChar(m_nCode > kSpace ? m_nCode : kSpace, TRUE);
    if (glyph == nullptr) glyph = m_pFont->GetChar(kSpace, TRUE);
    if (glyph == nullptr) return;

    const bool vertical = IsVertical(m_pFont);
    // Vertical text hangs below its position, so the glyph moves down by the ascent. Its top then
    // meets the cell, which starts at 0 there.
    const int shift = vertical ? m_pFont->m_nAscent : 0;

    if (outline != nullptr && glyph->m_pOutline != nullptr) {
        const CBezierPointArray& contours = *glyph->m_pOutline;
        for (int i = 0; i < contours.GetSize(); ++i) {
            const CBezierPoint* source = contours.GetAt(i);
            if (source == nullptr) continue;
            auto path = std::make_unique<CBezierPoint>();
            path->closed = source->closed;
            path->SetSize(source->GetSize());
            for (int j = 0; j < source->GetSize(); ++j) {
                const CBezierSegment& s = source->GetAt(j);
                CBezierSegment& d = path->ElementAt(j);
                const CPoint p = Transform(s.x, s.y, stretch, shift);
                // Handles are offsets, but Transform maps positions. The handle's end is therefore
                // mapped as a point and the mapped anchor subtracted below, which cancels position
                // and shift: an offset (5,0) on an unrotated, unstretched character stays (5,0).
                const CPoint in = Transform(ClampToInt32(std::int64_t{s.x} + s.inDx),
                                            ClampToInt32(std::int64_t{s.y} + s.inDy), stretch, shift);
                const CPoint out = Transform(ClampToInt32(std::int64_t{s.x} + s.outDx),
                                             ClampToInt32(std::int64_t{s.y} + s.outDy), stretch, shift);
                d.x = p.x;
                d.y = p.y;
                d.inDx = ClampToInt32(std::int64_t{in.x} - p.x);
                d.inDy = ClampToInt32(std::int64_t{in.y} - p.y);
                d.outDx = ClampToInt32(std::int64_t{out.x} - p.x);
                d.outDy = ClampToInt32(std::int64_t{out.y} - p.y);
                d.kind = s.kind;
            }
            // The array takes the finished path. Until this point the unique_ptr frees it if
            // anything throws.
            outline->Add(path.release());
        }
    }

    if (!vertical) {
        // A line break shows a quarter of the space, the end marker a caret line.
        int t = glyph->m_nAdvanceX;
        if (IsLineBreak()) t = glyph->m_nAdvanceX / 4;
        if (IsEndMarker()) t = 0;
        const int ascent = m_pFont->m_nAscent, descent = m_pFont->m_nDescent;
        // The cell stays in font units, without stretch or rotation. The corners hold the same
        // rectangle as it lies on the sheet.
        m_rcCell = CRect(0, -ascent, t, descent);
        m_ptCorners[0] = Transform(0, -ascent, stretch, 0);
        m_ptCorners[1] = Transform(t, -ascent, stretch, 0);
        m_ptCorners[2] = Transform(t, descent, stretch, 0);
        m_ptCorners[3] = Transform(0, descent, stretch, 0);
    } else {
        // One and a half times the average width, so 600 gives 900. The product is formed in 64
        // bits to keep it from overflowing.
        const int right = static_cast<int>(std::int64_t{m_pFont->m_nAveCharWidth} * 150 / 100);
        int t = m_pFont->m_nAscent + m_pFont->m_nDescent;
        if (IsLineBreak()) t /= 16;
        if (IsEndMarker()) t = 0;
        m_rcCell = CRect(0, 0, right, t);
        // The corners start along the writing direction, here downwards, just as the horizontal
        // case starts to the right.
        m_ptCorners[0] = Transform(0, 0, stretch, 0);
        m_ptCorners[1] = Transform(0, t, stretch, 0);
        m_ptCorners[2] = Transform(right, t, stretch, 0);
        m_ptCorners[3] = Transform(right, 0, stretch, 0);
    }
}

CPoint CTextPolylineChar::GetReferencePoint(double stretch) const
{
    const int ascent = m_pFont != nullptr ? m_pFont->m_nAscent : 0;
    const bool vertical = m_pFont != nullptr && IsVertical(m_pFont);
    // Four fifths of the ascent, above the position for horizontal text and below it for vertical:
    // an ascent of 800 gives -640 or 640. Without a font the point is the position itself.
    const int y0 = vertical ? ascent * 8 / 10 : ascent * -8 / 10;
    return Transform(0, y0, stretch, 0);
}

int CTextPolylineChar::GetAngle(const CPoint& p) const
{
    const double px = static_cast<double>(p.x) - m_ptPos.x;
    double b = static_cast<double>(p.y) - m_ptPos.y;
    // An unrotated character leans by the horizontal offset alone.
    if (m_dCos == 1.0 && m_dSin == 0.0) b = m_pFont != nullptr ? m_pFont->m_nAscent * -8 / 10 : 0;
    // Undoes the rotation, then measures from straight up, which gives 0. An unrotated character
    // with ascent 1000 has b = -800, so a point 800 to the right gives 45.
    const double radians = std::atan2(m_dCos * b - m_dSin * px, m_dSin * b + m_dCos * px);
    int angle = RoundToInt(radians / kObjectDegToRad + 90.0);
    // The sum runs from -90 to 270, so a point to the lower left wraps round to a negative lean
    // before the limits of 89 and -89 apply.
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    if (angle > 89) angle = 89;
    if (angle < -89) angle = -89;
    return angle;
}
