/*
 * Draws small handle glyphs on a 32 by 32 memory surface and XORs them onto the target device. The
 * constructor prepares the surface with pen and brush, Polygon and Circle each clear it and draw
 * one shape, and Blit places the result. Callers check IsReady first, because the drawing methods
 * use the surface without testing it.
 */
#include "drawing/HandleGlyphs.h"

#include <cstdint>

#include "drawing/DrawView.h"
#include "platform/MathUtil.h"

CHandleGlyphs::CHandleGlyphs(DeviceContext* dc, CDrawView* view, COLORREF penColor, const LogBrush& brush)
    : m_dc(dc), m_view(view)
{
    if (m_dc == nullptr || m_view == nullptr) return;
    m_memory = m_dc->CreateMemoryDC(kSize, kSize);
    if (m_memory == nullptr) return;
    m_oldPen = m_memory->SelectPen(LogPen{PS_SOLID, 0, penColor});
    m_oldBrush = m_memory->SelectBrush(brush);
}

CHandleGlyphs::~CHandleGlyphs()
{
    if (m_memory == nullptr) return;
    // The old brush and pen go back in before the member surface is destroyed.
    m_memory->SelectBrush(m_oldBrush);
    m_memory->SelectPen(m_oldPen);
}

void CHandleGlyphs::Blit(const CPoint* docPoint)
{
    if (docPoint == nullptr) return;
    const CPoint c = m_view->DocToClient(*docPoint);
    // Widening to 64 bits keeps the subtraction from overflowing near the integer limits; the
    // clamp brings it back.
    m_dc->BitBlt(ClampToInt32(std::int64_t{c.x} - kCentre), ClampToInt32(std::int64_t{c.y} - kCentre), kSize, kSize,
                 m_memory.get(), 0, 0, SRCINVERT);
}

void CHandleGlyphs::Polygon(const CPoint* docPoint, const GlyphPoint* glyph, int count, double c, double s, double k,
                            bool mirrored)
{
    CPoint points[4];
    for (int i = 0; i < count && i < 4; ++i) {
        const double x = glyph[i].x, y = glyph[i].y;
        // Slant comes first, then rotation, then the mirror. With c = 0, s = 1, k = 0, the corner
        // (4, -4) becomes (4, 4), stored as (20, 20).
        double px = (x + k * y) * c - y * s;
        const double py = y * c + (x + k * y) * s;
        if (mirrored) px = -px;
        points[i] = CPoint(RoundToInt(px) + kCentre, RoundToInt(py) + kCentre);
    }
    // Black is 0, and XOR with 0 leaves the target pixels around the glyph unchanged.
    m_memory->FillSolidRect(CRect(0, 0, kSize, kSize), 0);
    m_memory->Polygon(points, count);
    Blit(docPoint);
}

void CHandleGlyphs::Circle(const CPoint* docPoint, int low, int high)
{
    m_memory->FillSolidRect(CRect(0, 0, kSize, kSize), 0);
    m_memory->Ellipse(kCentre + low, kCentre + low, kCentre + high, kCentre + high);
    Blit(docPoint);
}
