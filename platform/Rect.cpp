/*
 * Orders a rectangle's edges and combines two rectangles, judging emptiness by IsRectEmpty, so an
 * operand with swapped edges counts as empty until NormalizeRect has run on it.
 */
#include "Rect.h"

#include <algorithm>

void CRect::NormalizeRect()
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

bool CRect::UnionRect(const CRect& a, const CRect& b)
{
    if (a.IsRectEmpty()) {
        *this = b;
    } else if (b.IsRectEmpty()) {
        *this = a;
    } else {
        SetRect(std::min(a.left, b.left), std::min(a.top, b.top),
                std::max(a.right, b.right), std::max(a.bottom, b.bottom));
    }
    // True only if both operands were empty; their leftover coordinates are zeroed.
    if (IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    return true;
}

bool CRect::IntersectRect(const CRect& a, const CRect& b)
{
    // Built in a local, so this rectangle may itself be an operand.
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top),
            std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    *this = r;
    return true;
}
