#include "BoldSide.h"

#include <algorithm>
#include <cmath>

#include "BoldCrossPt.h"
#include "platform/MathUtil.h"

IMPLEMENT_DYNAMIC(CBoldSide, CObject)

bool IsSamePoint(const tagBoldPoint& p, const tagBoldPoint& q)
{
    return IsNearZero(p.x - q.x) && IsNearZero(p.y - q.y);
}

tagBoldPoint Minus(const tagBoldPoint& p, double x, double y) { return {p.x - x, p.y - y}; }

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

double AngleBetween(const tagBoldPoint& u, const tagBoldPoint& v)
{
    double ux = u.x, uy = u.y, vx = v.x, vy = v.y;
    double lu = Length(ux, uy), lv = Length(vx, vy);
    if (lu != 0.0) { ux /= lu; uy /= lu; }
    if (lv != 0.0) { vx /= lv; vy /= lv; }
    double dot = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    return std::acos(dot);
}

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
            b = b / a;
            c = c / a;
            a = 1.0;
        }
    }
}

void CBoldSide::UpdateBox()
{
    minx = std::min(start.x, end.x);
    maxx = std::max(start.x, end.x);
    miny = std::min(start.y, end.y);
    maxy = std::max(start.y, end.y);
}

namespace {
double Gap(double d) { return IsNearZero(d) ? 0.0 : d; }
}  // namespace

int CBoldSide::Intersect(const CBoldSide& other, tagBoldPoint* out) const
{
    if (Gap(other.minx - maxx) > 0.0 || Gap(minx - other.maxx) > 0.0 || Gap(other.miny - maxy) > 0.0 ||
        Gap(miny - other.maxy) > 0.0)
        return 0;
    if (LineValue(other.end.x, other.end.y) * LineValue(other.start.x, other.start.y) > 0.05) return 0;
    if (other.LineValue(end.x, end.y) * other.LineValue(start.x, start.y) > 0.05) return 0;
    const double w = b * other.a - a * other.b;
    if (IsNearZero(w)) return 0;
    if (out) {
        out->x = (c * other.b - other.c * b) / w;
        out->y = -(c * other.a - other.c * a) / w;
    }
    return 1;
}

void CBoldSide::AddCrossing(CBoldCrossPt* crossing)
{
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

double CBoldSide::DistanceTo(const tagBoldPoint& p) const
{
    if (start.x == end.x && start.y == end.y) return Length(p.x - start.x, p.y - start.y);
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / (dx * dx + dy * dy);
    if (t <= 0.0) return Length(p.x - start.x, p.y - start.y);
    if (t >= 1.0) return Length(p.x - end.x, p.y - end.y);
    return Length(p.x - (start.x + t * dx), p.y - (start.y + t * dy));
}

namespace {
bool GapBeyond(double gap, double d) { return gap > d && !IsNearZero(gap - d); }
}  // namespace

bool CBoldSide::IsBoxWithin(const CBoldSide& other, double d) const
{
    return !(GapBeyond(other.minx - maxx, d) || GapBeyond(minx - other.maxx, d) || GapBeyond(other.miny - maxy, d) ||
             GapBeyond(miny - other.maxy, d));
}
