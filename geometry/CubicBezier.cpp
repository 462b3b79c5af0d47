#include "CubicBezier.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Polyline.h"
#include "platform/MathUtil.h"

namespace {

// Squared distance, saturated: points far apart in a hostile file can exceed 64 bits.
std::int64_t SquaredDistance(const CPoint& a, const CPoint& b)
{
    // Each |difference| is below 2^32, so each square fits in 64 unsigned bits.
    const std::uint64_t dx = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(a.x) - b.x));
    const std::uint64_t dy = static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(a.y) - b.y));
    const std::uint64_t sx = dx * dx, sy = dy * dy;
    if (sx > static_cast<std::uint64_t>(INT64_MAX) || sy > static_cast<std::uint64_t>(INT64_MAX) - sx) return INT64_MAX;
    return static_cast<std::int64_t>(sx + sy);
}

}  // namespace

CPoint CCubicBezier::PointAt(double t) const
{
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * t * u * u, b2 = 3.0 * t * t * u, b3 = t * t * t;
    const double x = b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x;
    const double y = b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y;
    return CPoint(RoundToInt(x), RoundToInt(y));
}

void CCubicBezier::DerivativeAt(double t, double& dx, double& dy) const
{
    const double u = 1.0 - t;
    const double c0 = -3.0 * u * u, c1 = 3.0 * u * (1.0 - 3.0 * t), c2 = 6.0 * t - 9.0 * t * t, c3 = 3.0 * t * t;
    dx = c0 * p0.x + c1 * p1.x + c2 * p2.x + c3 * p3.x;
    dy = c0 * p0.y + c1 * p1.y + c2 * p2.y + c3 * p3.y;
}

int CCubicBezier::FindNearest(const CPoint& q, tagCurveNearest* out) const
{
    // Coarse sampling at quarters; ties keep the earlier sample.
    int best = -1;
    std::int64_t bestD = INT_MAX;
    for (int k = 0; k <= 4; ++k) {
        std::int64_t d = SquaredDistance(PointAt(k / 4.0), q);
        if (d < bestD) {
            bestD = d;
            best = k;
        }
        if (bestD == 0) break;
    }

    double t;
    CPoint current;
    if (best >= 0 && bestD == 0) {
        t = best / 4.0;
        current = PointAt(t);
    } else {
        int k = best < 0 ? 2 : best;
        if (k == 0) k = 1;
        if (k == 4) k = 3;
        t = k / 4.0;
        current = PointAt(t);
        double lo = (k - 1) / 4.0, hi = (k + 1) / 4.0;
        for (int iter = 0; iter < 10; ++iter) {
            const double mB = (lo + t) / 2.0, mA = (t + hi) / 2.0;
            const CPoint pB = PointAt(mB), pA = PointAt(mA);
            const std::int64_t dB = SquaredDistance(pB, q), dA = SquaredDistance(pA, q);
            if (dB == 0) {
                current = pB;
                t = mB;
                break;
            }
            if (dA == 0) {
                current = pA;
                t = mA;
                break;
            }
            if (dB == dA) {
                lo = mB;
                hi = mA;
            } else if (dB < dA) {
                hi = t;
                t = mB;
                current = pB;
            } else {
                lo = t;
                t = mA;
                current = pA;
            }
        }
    }
    if (out) {
        double dx, dy;
        DerivativeAt(t, dx, dy);
        out->point = current;
        out->t = t;
        out->angle = std::atan2(dy, dx);
    }
    std::int64_t d = SquaredDistance(current, q);
    return d > INT_MAX ? INT_MAX : static_cast<int>(d);
}

int CCubicBezier::Flatten(CPolyline* polyline, int maxDeviation, int maxAngle, int minLength) const
{
    if (polyline == nullptr) return 0;
    const long long minLengthSq = static_cast<long long>(minLength) * minLength;
    return FlattenInterval(*polyline, 0.0, 1.0, p0, p3, 0, maxDeviation, maxAngle, minLengthSq);
}

int CCubicBezier::FlattenInterval(CPolyline& out, double ta, double tb, const CPoint& pa, const CPoint& pb, int depth,
                                  int maxDeviation, int maxAngle, long long minLengthSq) const
{
    const double tm = (ta + tb) / 2.0;
    const CPoint pm = PointAt(tm);

    if (depth > 0) {
        // An interval whose probe already coincides with an end cannot get any
        // finer in integer points; splitting it again could go on forever when
        // the minimum length is tiny.
        if (pm == pa || pm == pb || depth >= kMaxFlattenDepth) return 0;
        bool split = false;
        const double a1 = std::atan2(static_cast<double>(pm.y) - pa.y, static_cast<double>(pm.x) - pa.x);
        const double a2 = std::atan2(static_cast<double>(pb.y) - pm.y, static_cast<double>(pb.x) - pm.x);
        if (std::trunc(std::fabs(a1 - a2) * 57.29577951308232 * 100.0) > maxAngle) {
            split = true;
        } else {
            const double dx = static_cast<double>(pb.x) - pa.x, dy = static_cast<double>(pb.y) - pa.y;
            const double mx = static_cast<double>(pm.x) - pa.x, my = static_cast<double>(pm.y) - pa.y;
            const double len2 = dx * dx + dy * dy;
            if (len2 != 0.0) {
                const double ex = mx * dy * dy - my * dx * dy;
                const double ey = my * dx * dx - mx * dx * dy;
                const double dev = std::sqrt((ex * ex + ey * ey) / (len2 * len2));
                if (std::trunc(dev) > maxDeviation) split = true;
            }
        }
        if (!split) return 0;
    }

    const bool f1 = SquaredDistance(pm, pa) > minLengthSq;
    const bool f2 = SquaredDistance(pb, pm) > minLengthSq;
    int count = 0;
    if (f1) count += FlattenInterval(out, ta, tm, pa, pm, depth + 1, maxDeviation, maxAngle, minLengthSq);
    if (f1 && f2) {
        out.Add(pm);
        ++count;
    }
    if (f2) count += FlattenInterval(out, tm, tb, pm, pb, depth + 1, maxDeviation, maxAngle, minLengthSq);
    return count;
}
