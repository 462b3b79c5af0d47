// A literal reference of the flattening of one cubic segment, for tests.
#pragma once

#include <cmath>

#include "geometry/CubicBezier.h"
#include "geometry/Polyline.h"

// The interval ta ... tb of the flattening, the two arc tangents taken at
// every probe, as the flattening was first written.
inline int ReferenceFlattenInterval(const CCubicBezier& c, CPolyline& out, double ta, double tb, const CPoint& pa,
                                    const CPoint& pb, int depth, int maxDeviation, int maxAngle, long long minLengthSq)
{
    // Subtracting as double avoids integer overflow for points far apart.
    auto sq = [](const CPoint& a, const CPoint& b) {
        const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
        return dx * dx + dy * dy;
    };
    const double tm = (ta + tb) / 2.0;
    const CPoint pm = c.PointAt(tm);
    // The whole segment skips these tests and is always halved, since an S-shaped curve can have
    // its midpoint right on the chord and would look flat.
    if (depth > 0) {
        if (pm == pa || pm == pb || depth >= CCubicBezier::kMaxFlattenDepth) return 0;
        bool split = false;
        const double a1 = std::atan2(static_cast<double>(pm.y) - pa.y, static_cast<double>(pm.x) - pa.x);
        const double a2 = std::atan2(static_cast<double>(pb.y) - pm.y, static_cast<double>(pb.x) - pm.x);
        // The turn is measured in hundredths of a degree and truncated, so with a limit of 500 a
        // value of 500.9 still passes.
        if (std::trunc(std::fabs(a1 - a2) * 57.29577951308232 * 100.0) > maxAngle) {
            split = true;
        } else {
            const double dx = static_cast<double>(pb.x) - pa.x, dy = static_cast<double>(pb.y) - pa.y;
            const double mx = static_cast<double>(pm.x) - pa.x, my = static_cast<double>(pm.y) - pa.y;
            const double len2 = dx * dx + dy * dy;
            // With coinciding ends there is no chord to measure from, and the angle alone decides.
            if (len2 != 0.0) {
                const double ex = mx * dy * dy - my * dx * dy;
                const double ey = my * dx * dx - mx * dx * dy;
                // This is the distance of the midpoint from the chord. For chord (10, 0) and
                // midpoint (5, 3), ex = 0, ey = 300 and len2 = 100, giving 3: a limit of 3 accepts
                // it, 2 splits.
                if (std::trunc(std::sqrt((ex * ex + ey * ey) / (len2 * len2))) > maxDeviation) split = true;
            }
        }
        if (!split) return 0;
    }
    const bool f1 = sq(pm, pa) > static_cast<double>(minLengthSq);
    const bool f2 = sq(pb, pm) > static_cast<double>(minLengthSq);
    int count = 0;
    if (f1) count += ReferenceFlattenInterval(c, out, ta, tm, pa, pm, depth + 1, maxDeviation, maxAngle, minLengthSq);
    // The midpoint is added between the two descents, which keeps the output in curve order. If
    // either half is too short it is left out, though the longer half is still refined.
    if (f1 && f2) {
        out.Add(pm);
        ++count;
    }
    if (f2) count += ReferenceFlattenInterval(c, out, tm, tb, pm, pb, depth + 1, maxDeviation, maxAngle, minLengthSq);
    return count;
}

// Appends the interior points of the flattened segment; returns their count.
inline int ReferenceFlatten(const CCubicBezier& c, CPolyline& out, int maxDeviation, int maxAngle, int minLength)
{
    // The end points are not appended. Widening before squaring keeps a large minimum length from
    // overflowing.
    return ReferenceFlattenInterval(c, out, 0.0, 1.0, c.p0, c.p3, 0, maxDeviation, maxAngle,
                                    static_cast<long long>(minLength) * minLength);
}
