#pragma once

#include "platform/Point.h"

class CPolyline;

// Result of the nearest-point search on a curve segment.
struct tagCurveNearest {
    CPoint point;
    double t = 0.0;
    double angle = 0.0;  // tangent angle in radians, y growing downwards
};

// One cubic Bezier segment given by its four control points.
struct CCubicBezier {
    CPoint p0, p1, p2, p3;

    CCubicBezier() = default;
    CCubicBezier(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d) : p0(a), p1(b), p2(c), p3(d) {}

    // The curve point at t, rounded half away from zero.
    CPoint PointAt(double t) const;
    // Derivative at t.
    void DerivativeAt(double t, double& dx, double& dy) const;
    // Point of the curve nearest to q by sampling and bisection; returns its
    // squared distance (saturated at INT_MAX).
    int FindNearest(const CPoint& q, tagCurveNearest* out) const;
    // Appends the interior points of the flattened curve (the caller adds
    // P0 before and P3 after); returns the number of points appended.
    // maxDeviation and minLength are in curve units, maxAngle in 1/100 degree.
    int Flatten(CPolyline* polyline, int maxDeviation, int maxAngle, int minLength) const;

    // Deepest subdivision the flattening goes to.
    static constexpr int kMaxFlattenDepth = 60;

private:
    int FlattenInterval(CPolyline& out, double ta, double tb, const CPoint& pa, const CPoint& pb, int depth,
                        int maxDeviation, int maxAngle, long long minLengthSq) const;
};
