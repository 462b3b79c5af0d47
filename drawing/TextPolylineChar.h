// One character of a text (CTextPolylineChar): its code, place, own frame, font, cell and corners.
#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"

class CBezierPointArray;
class CBoldTTFont;

// Character codes with a meaning of their own.
inline constexpr int kTextLineBreak = 13;
inline constexpr int kTextEndMarker = 0;

// Flag bit 0: the character came from an input-method composition.
inline constexpr int kTextCharComposition = 0x1;

// A character of a text in the text's local frame (font units). The glyph is
// stretched, slanted and turned in the character's own frame before its
// position is added; the text's transform then acts on the result.
class CTextPolylineChar {
public:
    CTextPolylineChar() = default;
    explicit CTextPolylineChar(int code) : m_nCode(code) {}
    virtual ~CTextPolylineChar() = default;
    CTextPolylineChar(const CTextPolylineChar&) = default;
    CTextPolylineChar& operator=(const CTextPolylineChar&) = default;

    // Computes the cell and the corners and, with an outline, appends the
    // character's transformed glyph contours to it. Without a font, or
    // without even a space glyph, nothing changes.
    void BuildOutline(CBezierPointArray* outline, double stretch);
    // The slant-handle point at 80 % of the ascent above the origin.
    CPoint GetReferencePoint(double stretch) const;
    CPoint GetOrigin() const { return m_ptPos; }
    // The slant in degrees (-89..89) that a point dragged to `local` asks for.
    int GetAngle(const CPoint& local) const;
    // The character transform of a glyph point: stretch, slant, rotation
    // (vertical shift `shift` added to y first), rounded, then the position.
    CPoint Transform(int x, int y, double stretch, int shift) const;

    bool IsLineBreak() const { return m_nCode == kTextLineBreak; }
    bool IsEndMarker() const { return m_nCode == kTextEndMarker; }
    bool IsComposition() const { return (m_nFlags & kTextCharComposition) != 0; }

    int m_nCode = 0;
    CPoint m_ptPos;
    double m_dSlant = 0.0;  // -tan(slant)
    double m_dSin = 0.0;
    double m_dCos = 1.0;
    CBoldTTFont* m_pFont = nullptr;  // not owned
    CPoint m_ptCorners[4];
    CRect m_rcCell;
    int m_nFlags = 0;
};
