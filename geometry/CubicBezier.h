#pragma once

#include <cstdint>

#include "platform/Point.h"

class CPolyline;

// Result of the nearest-point search on a curve segment.
struct tagCurveNearest {
    CPoint point;
    double t = 0.0;
    double angle = 0.0;  // tangent angle in radians, y growing downwards
};

// The angle rule of the flattening: the directions of two successive chords
// (dx1, dy1) and (dx2, dy2), taken as atan2 angles, differ by more than
// maxAngle hundredths of a degree, the difference truncated. Worked out from
// exact integer cross and dot products and signs: the two arc tangents are
// only taken when the difference lies within 10^-9 radian of the limit,
// where rounding could decide, and then the answer is theirs.
class CFlattenAngleRule {
public:
    explicit CFlattenAngleRule(int maxAngle);
    // The chords must not be (0, 0).
    bool Exceeds(std::int64_t dx1, std::int64_t dy1, std::int64_t dx2, std::int64_t dy2) const;
    // The rule itself, by the two arc tangents.
    static bool ExceedsByAtan2(std::int64_t dx1, std::int64_t dy1, std::int64_t dx2, std::int64_t dy2, int maxAngle);

private:
    static constexpr double kPi = 3.141592653589793;
    // How near the limit a difference must come before the arc tangents
    // decide. Their rounding is below 10^-15 radian; the sign tests below err
    // by less than 10^-14 of the chords' lengths.
    static constexpr double kUndecided = 1e-9;

    // How the turn |phi| between the chords is judged against a bound, for
    // chords whose turn stays clear of the negative x axis (0) and for those
    // whose turn crosses it (1).
    enum Judge { kAlwaysBeyond, kNeverBeyond, kCompare, kAtan2 };
    struct Bound {
        Judge judge = kCompare;
        double cos = 1, sin = 0;  // of the bound
    };

    int m_maxAngle;
    bool m_always = false;  // every difference exceeds the limit
    Bound m_bounds[2];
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

};
