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

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncating toward zero, as every centre in the program is taken.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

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
};
