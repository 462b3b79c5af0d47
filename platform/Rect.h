#pragma once

#include "Point.h"

// A rectangle with the usual desktop conventions: right and bottom are
// exclusive for hit tests and emptiness, and the "empty" tests look at the
// signed width and height, so an unnormalised rectangle counts as empty.
struct CRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(const CPoint& tl, const CPoint& br)
        : left(tl.x), top(tl.y), right(br.x), bottom(br.y) {}
    constexpr CRect(const CPoint& tl, const CSize& sz)
        : left(tl.x), top(tl.y), right(tl.x + sz.cx), bottom(tl.y + sz.cy) {}

    friend constexpr bool operator==(const CRect&, const CRect&) = default;

    // Saturated at the 32-bit range: rectangles read from files may span more.
    LONG Width() const { return Span(left, right); }
    LONG Height() const { return Span(top, bottom); }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncating toward zero, as every centre in the program is taken.
    CPoint CenterPoint() const
    {
        return CPoint(static_cast<LONG>((static_cast<long long>(left) + right) / 2),
                      static_cast<LONG>((static_cast<long long>(top) + bottom) / 2));
    }

    void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(const CPoint& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    void NormalizeRect();
    void OffsetRect(LONG dx, LONG dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const CPoint& p) { OffsetRect(p.x, p.y); }
    void InflateRect(LONG dx, LONG dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }

    // Both return false and set the result empty when there is nothing to
    // keep; an empty operand is ignored by the union.
    bool UnionRect(const CRect& a, const CRect& b);
    bool IntersectRect(const CRect& a, const CRect& b);

private:
    static LONG Span(LONG from, LONG to)
    {
        const long long d = static_cast<long long>(to) - from;
        return d > 2147483647LL ? 2147483647 : d < -2147483648LL ? static_cast<LONG>(-2147483647 - 1) : static_cast<LONG>(d);
    }
};
