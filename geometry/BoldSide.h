#pragma once

#include "platform/Array.h"
#include "platform/Object.h"

class CBoldCrossPt;

// A point of the offset engine (double precision).
struct tagBoldPoint {
    double x = 0.0;
    double y = 0.0;
};

// Whether two points are the same under the engine tolerance (each
// coordinate difference at most 2e-5).
bool IsSamePoint(const tagBoldPoint& p, const tagBoldPoint& q);
// The vector p - (x, y).
tagBoldPoint Minus(const tagBoldPoint& p, double x, double y);
// Length of a vector.
double Length(double x, double y);
// Angle in radians (0 to pi) between two vectors.
double AngleBetween(const tagBoldPoint& u, const tagBoldPoint& v);

// One straight side of an outline in the offset engine: its end points, the
// coefficients of its line a*x + b*y + c = 0, the crossings found on it and
// its bounding box.
class CBoldSide : public CObject {
    DECLARE_DYNAMIC(CBoldSide)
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
