#pragma once

#include "platform/MathUtil.h"

// Tolerance rules of the double-precision entities: differences up to about
// two EPS count as nothing (IsNearlyEqual), and "greater" means greater by more.
inline constexpr double GEO_EPS = 0.00001;

// a greater than b beyond tolerance.
inline bool IsGreaterTol(double a, double b) { return (a - b) - GEO_EPS > GEO_EPS; }
// a greater than b beyond tolerance, or equal within it.
inline bool IsAtLeastTol(double a, double b) { return IsGreaterTol(a, b) || IsNearlyEqual(a, b); }

// A point or direction in 3D.
struct CVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr CVector() = default;
    constexpr CVector(double px, double py, double pz) : x(px), y(py), z(pz) {}

    // Equal when every coordinate is equal within tolerance.
    friend bool operator==(const CVector& a, const CVector& b)
    {
        return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.y, b.y) && IsNearlyEqual(a.z, b.z);
    }
    friend constexpr CVector operator+(const CVector& a, const CVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr CVector operator-(const CVector& a, const CVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr CVector operator*(double s, const CVector& a) { return {s * a.x, s * a.y, s * a.z}; }
    constexpr double Dot(const CVector& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const;
};

// A point in a surface's parameter space.
struct CDPoint {
    double u = 0.0;
    double v = 0.0;
};
