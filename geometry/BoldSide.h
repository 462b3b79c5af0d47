// Sides of the offset engine and the point primitives all its stages share.
#pragma once

#include <algorithm>
#include <cmath>

#include "BoldPool.h"
#include "platform/Array.h"
#include "platform/MathUtil.h"
#include "platform/Object.h"

class CBoldCrossPt;

// A point of the offset engine (double precision).
struct tagBoldPoint {
    double x = 0.0;
    double y = 0.0;
};

// Whether two points are the same under the engine tolerance (each
// coordinate difference at most 2e-5).
inline bool IsSamePoint(const tagBoldPoint& p, const tagBoldPoint& q)
{
    return IsNearZero(p.x - q.x) && IsNearZero(p.y - q.y);
}
// The vector p - (x, y).
inline tagBoldPoint Minus(const tagBoldPoint& p, double x, double y) { return {p.x - x, p.y - y}; }
// Length of a vector.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }
// Angle in radians (0 to pi) between two vectors.
double AngleBetween(const tagBoldPoint& u, const tagBoldPoint& v);
// The cosine that AngleBetween takes the arc cosine of: the dot product of
// the two vectors divided by their lengths (when not 0), within [-1, 1].
double CosBetween(const tagBoldPoint& u, const tagBoldPoint& v);

// One straight side of an outline in the offset engine: its end points, the
// coefficients of its line a*x + b*y + c = 0, the crossings found on it and
// its bounding box.
class CBoldSide : public CObject {
    DECLARE_DYNAMIC(CBoldSide)
    BOLD_POOLED(CBoldSide)
public:
    CBoldSide() = default;
    CBoldSide(double x1, double y1, double x2, double y2);

    // Computes the line coefficients from the end points, normalised so that
    // the smaller of a and b (in magnitude) becomes 1.
    void UpdateLine();
    // Sets the bounding box from the two end points.
    void UpdateBox();
    // Evaluates the side's line at a point.
    double LineValue(double x, double y) const { return a * x + b * y + c; }
    // 1 with the crossing point of the two sides, 0 when they miss or are parallel.
    int Intersect(const CBoldSide& other, tagBoldPoint* out) const;
    // Inserts a crossing point in its place along the side (from the start
    // point to the end point); a point already on the side is not added twice.
    void AddCrossing(CBoldCrossPt* crossing);
    // Euclidean distance from a point to the segment from start to end.
    double DistanceTo(const tagBoldPoint& p) const;
    // Whether the two bounding boxes are no further apart than d on any axis
    // (a gap within the engine tolerance of d counts as d).
    bool IsBoxWithin(const CBoldSide& other, double d) const;
    double GetLength() const { return Length(end.x - start.x, end.y - start.y); }

    tagBoldPoint start;
    tagBoldPoint end;
    double a = 0.0, b = 0.0, c = 0.0;
    CTypedPtrArray<CBoldCrossPt> crossings;  // not owned, ordered from start to end
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
};

// The small tests below run for very many pairs of sides; they are defined
// here so that the compiler can inline them.

inline void CBoldSide::UpdateBox()
{
    minx = std::min(start.x, end.x);
    maxx = std::max(start.x, end.x);
    miny = std::min(start.y, end.y);
    maxy = std::max(start.y, end.y);
}

inline int CBoldSide::Intersect(const CBoldSide& other, tagBoldPoint* out) const
{
    // A gap within the tolerance counts as none.
    auto apart = [](double gap) { return !IsNearZero(gap) && gap > 0.0; };
    if (apart(other.minx - maxx) || apart(minx - other.maxx) || apart(other.miny - maxy) || apart(miny - other.maxy))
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

inline double CBoldSide::DistanceTo(const tagBoldPoint& p) const
{
    if (start.x == end.x && start.y == end.y) return Length(p.x - start.x, p.y - start.y);
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / (dx * dx + dy * dy);
    if (t <= 0.0) return Length(p.x - start.x, p.y - start.y);
    if (t >= 1.0) return Length(p.x - end.x, p.y - end.y);
    return Length(p.x - (start.x + t * dx), p.y - (start.y + t * dy));
}

inline bool CBoldSide::IsBoxWithin(const CBoldSide& other, double d) const
{
    auto beyond = [d](double gap) { return gap > d && !IsNearZero(gap - d); };
    return !(beyond(other.minx - maxx) || beyond(minx - other.maxx) || beyond(other.miny - maxy) ||
             beyond(miny - other.maxy));
}
