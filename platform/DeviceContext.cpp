/*
 * Builds composite drawing calls from a few primitives: filled rectangles and frames come down to
 * Rectangle, curves to Polyline, and unscaled bitmaps to StretchDIBits. The state setters return
 * the old value so that a caller can put it back, and the rectangle helpers do the same with pen,
 * brush and raster mode.
 */
#include "DeviceContext.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "DibFormat.h"

void DeviceContext::FillSolidRect(const CRect& rect, COLORREF color)
{
    LogPen oldPen = SelectPen(LogPen{PS_NULL, 0, color});
    LogBrush oldBrush = SelectBrush(LogBrush{false, color});
    Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    SelectBrush(oldBrush);
    SelectPen(oldPen);
}

void DeviceContext::DrawDragRect(const CRect& rect, const CRect* last)
{
    // Inverting twice restores the pixels, so drawing the last rectangle again erases it before
    // the new one appears.
    int oldRop = SetROP2(R2_NOT);
    LogBrush oldBrush = SelectBrush(LogBrush{true, 0});
    LogPen oldPen = SelectPen(LogPen{PS_SOLID, 1, 0});
    if (last) Rectangle(last->left, last->top, last->right, last->bottom);
    Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    SelectPen(oldPen);
    SelectBrush(oldBrush);
    SetROP2(oldRop);
}

int DeviceContext::SetPolyFillMode(int mode)
{
    const int old = m_polyFillMode;
    // An unknown mode is ignored, and the return value is still the mode in force.
    if (mode == ALTERNATE || mode == WINDING) m_polyFillMode = mode;
    return old;
}

int DeviceContext::SetBkMode(int mode)
{
    int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF DeviceContext::SetBkColor(COLORREF color)
{
    COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

COLORREF DeviceContext::SetTextColor(COLORREF color)
{
    COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

int DeviceContext::SelectStockFont(int font)
{
    int old = m_stockFont;
    m_stockFont = font;
    return old;
}

int DeviceContext::SetStretchBltMode(int mode)
{
    int old = m_stretchMode;
    m_stretchMode = mode;
    return old;
}

int DeviceContext::SetDIBitsToDevice(int x, int y, int width, int height, int sx, int sy, UINT startScan, UINT lines,
                                     const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (info == nullptr) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    // A negative height marks a top-down bitmap. Widening before the negation keeps the most
    // negative 32-bit height from overflowing.
    const std::int64_t rows = h.biHeight < 0 ? -std::int64_t{h.biHeight} : std::int64_t{h.biHeight};
    // Only the whole image in one call is taken: a height of -100 needs 100 lines, and 99 return
    // 0.
    if (startScan != 0 || lines < rows) return 0;
    return StretchDIBits(x, y, width, height, sx, sy, width, height, bits, info, usage, SRCCOPY);
}

CPalette* DeviceContext::SelectPalette(CPalette* palette, BOOL)
{
    CPalette* old = m_palette;
    m_palette = palette;
    return old;
}

void DeviceContext::FrameRect(const CRect& rect, COLORREF color)
{
    CRect r = rect;
    r.NormalizeRect();
    if (r.IsRectEmpty()) return;
    // The strips lie inside the rectangle: for 0,0 to 10,5 the bottom one covers 4 to 5.
    FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), color);
    FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), color);
    FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), color);
    FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), color);
}

BOOL DeviceContext::PolyBezier(const CPoint* points, int count)
{
    // After the first point each curve takes three more, so 4 or 7 points are accepted and 5 are
    // not.
    if (points == nullptr || count < 4 || (count - 1) % 3 != 0) return FALSE;
    constexpr int kSteps = 16;
    std::vector<CPoint> flat;
    flat.reserve(static_cast<std::size_t>((count - 1) / 3) * kSteps + 1);
    flat.push_back(points[0]);
    for (int i = 0; i + 3 < count; i += 3) {
        const double x0 = points[i].x, y0 = points[i].y;
        const double x1 = points[i + 1].x, y1 = points[i + 1].y;
        const double x2 = points[i + 2].x, y2 = points[i + 2].y;
        const double x3 = points[i + 3].x, y3 = points[i + 3].y;
        // Starting at 1 avoids repeating the point the previous curve ended on. At 16 the weights
        // are 0, 0, 0 and 1, so the curve ends exactly on its last point; two curves give 33
        // points.
        for (int k = 1; k <= kSteps; ++k) {
            const double t = static_cast<double>(k) / kSteps;
            const double u = 1.0 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            flat.emplace_back(static_cast<int>(std::lround(a * x0 + b * x1 + c * x2 + d * x3)),
                              static_cast<int>(std::lround(a * y0 + b * y1 + c * y2 + d * y3)));
        }
    }
    return Polyline(flat.data(), static_cast<int>(flat.size()));
}
