/*
 * Derives what crossing tests need from a side's end points and keeps its crossings in order. The
 * constructor computes line and box once, so code that moves start or end must call UpdateLine and
 * UpdateBox again before Intersect. AddCrossing sorts by distance from start, so its order holds
 * only for the end points it was filled with.
 */
#include "BoldSide.h"

#include <algorithm>
#include <cmath>

#include "BoldCrossPt.h"
#include "platform/MathUtil.h"

IMPLEMENT_DYNAMIC(CBoldSide, CObject)

double CosBetween(const tagBoldPoint& u, const tagBoldPoint& v)
{
    double ux = u.x, uy = u.y, vx = v.x, vy = v.y;
    double lu = Length(ux, uy), lv = Length(vx, vy);
    // A zero vector stays zero, which makes the cosine 0 and the angle pi/2 instead of NaN.
    if (lu != 0.0) { ux /= lu; uy /= lu; }
    if (lv != 0.0) { vx /= lv; vy /= lv; }
    // Rounding can push the product just past 1, where acos would give NaN.
    return std::clamp(ux * vx + uy * vy, -1.0, 1.0);
}

double AngleBetween(const tagBoldPoint& u, const tagBoldPoint& v) { return std::acos(CosBetween(u, v)); }

CBoldSide::CBoldSide(double x1, double y1, double x2, double y2) : start{x1, y1}, end{x2, y2}
{
    UpdateLine();
    UpdateBox();
}

void CBoldSide::UpdateLine()
{
    const double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
    a = y2 - y1;
    b = x1 - x2;
    c = x2 * y1 - y2 * x1;
    const bool aZero = IsNearZero(a);
    const bool bZero = IsNearZero(b);
    if (aZero && !bZero) {
        c = c / b;  // by the coefficient before it becomes 1
        b = 1.0;
    } else if (bZero && !aZero) {
        c = c / a;
        a = 1.0;
    } else if (!aZero && !bZero) {
        if (std::fabs(a) > std::fabs(b)) {
            a = a / b;
            c = c / b;
            b = 1.0;
        } else {
            // Both divisions need the old a, so it becomes 1 last. From (0, 1) to (4, 3), a, b, c
            // = 2, -4, 4 become 1, -2, 2.
            b = b / a;
            c = c / a;
            a = 1.0;
        }
    }
}

void CBoldSide::AddCrossing(CBoldCrossPt* crossing)
{
    // Duplicates are told by pointer, so two different crossing objects at the same point both
    // stay.
    for (const CBoldCrossPt* known : crossings)
        if (known == crossing) return;
    if (crossings.IsEmpty()) {
        crossings.Add(crossing);
        return;
    }
    if (IsSamePoint(crossing->pt, start)) {
        crossings.InsertAt(0, crossing);
        return;
    }
    if (IsSamePoint(crossing->pt, end)) {
        crossings.Add(crossing);
        return;
    }
    // The strict comparison below puts a crossing at an equal distance after those already there.
    const double r = Length(crossing->pt.x - start.x, crossing->pt.y - start.y);
    for (int i = 0; i < crossings.GetSize(); ++i) {
        const tagBoldPoint& q = crossings[i]->pt;
        if (Length(q.x - start.x, q.y - start.y) > r) {
            crossings.InsertAt(i, crossing);
            return;
        }
    }
    crossings.Add(crossing);
}
