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

// ---------------------------------------------------------------------------
// CFlattenAngleRule

namespace {

// Hundredths of a degree per radian, as the rule multiplies them.
constexpr double kRadiansToHundredths = 57.29577951308232 * 100.0;
constexpr double kTwoPi = 6.283185307179586;
// How near the limit a difference must come before the arc tangents decide.
// Their rounding is below 10^-15 radian; the sign tests below err by less
// than 10^-14 of the chords' lengths.
constexpr double kUndecided = 1e-9;

// Products of two differences of 32-bit coordinates need 66 bits.
__extension__ typedef __int128 Wide;

}  // namespace

CFlattenAngleRule::CFlattenAngleRule(int maxAngle) : m_maxAngle(maxAngle)
{
    // trunc(v) > maxAngle, v >= 0, holds exactly when v >= maxAngle + 1.
    const double limit = static_cast<double>(maxAngle) + 1.0;
    m_always = limit <= 0.0;
    m_limit = limit / kRadiansToHundredths;
    m_cos = std::cos(m_limit);
    m_sin = std::sin(m_limit);
}

bool CFlattenAngleRule::ExceedsByAtan2(std::int64_t dx1, std::int64_t dy1, std::int64_t dx2, std::int64_t dy2,
                                       int maxAngle)
{
    const double a1 = std::atan2(static_cast<double>(dy1), static_cast<double>(dx1));
    const double a2 = std::atan2(static_cast<double>(dy2), static_cast<double>(dx2));
    return std::trunc(std::fabs(a1 - a2) * 57.29577951308232 * 100.0) > maxAngle;
}

bool CFlattenAngleRule::Exceeds(std::int64_t dx1, std::int64_t dy1, std::int64_t dx2, std::int64_t dy2) const
{
    if (m_always) return true;
    // atan2 gives (-pi, pi], the negative x axis (y = +0) being pi. The two
    // angles differ by the turn phi between the chords, |phi| <= pi, unless
    // the turn crosses the negative x axis: then by 2 pi - |phi|.
    double cross = 0;
    double dot = 0;
    int crossSign = 0;
    constexpr std::int64_t kExact = std::int64_t{1} << 26;  // products and sums stay exact in doubles
    if (dx1 > -kExact && dx1 < kExact && dy1 > -kExact && dy1 < kExact && dx2 > -kExact && dx2 < kExact &&
        dy2 > -kExact && dy2 < kExact) {
        cross = static_cast<double>(dx1) * static_cast<double>(dy2) - static_cast<double>(dy1) * static_cast<double>(dx2);
        dot = static_cast<double>(dx1) * static_cast<double>(dx2) + static_cast<double>(dy1) * static_cast<double>(dy2);
        crossSign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    } else {
        const Wide wideCross = static_cast<Wide>(dx1) * dy2 - static_cast<Wide>(dy1) * dx2;
        const Wide wideDot = static_cast<Wide>(dx1) * dx2 + static_cast<Wide>(dy1) * dy2;
        cross = static_cast<double>(wideCross);
        dot = static_cast<double>(wideDot);
        crossSign = wideCross > 0 ? 1 : wideCross < 0 ? -1 : 0;
    }
    auto upper = [](std::int64_t x, std::int64_t y) { return y > 0 || (y == 0 && x < 0); };
    const bool crossesCut = (upper(dx1, dy1) && dy2 < 0 && crossSign > 0) || (upper(dx2, dy2) && dy1 < 0 && crossSign < 0);
    // The difference reaches the limit when |phi| >= limit, or, across the
    // cut, when |phi| <= 2 pi - limit.
    const double bound = crossesCut ? kTwoPi - m_limit : m_limit;
    bool decided = true;
    bool beyond = false;  // |phi| > bound
    if (bound < -kUndecided) {
        beyond = true;
    } else if (bound > 3.141592653589793 + kUndecided) {
        beyond = false;
    } else if (bound > kUndecided && bound < 3.141592653589793 - kUndecided) {
        // side = sin(|phi| - bound) times both chords' lengths; cos(2 pi - x)
        // is cos x and sin(2 pi - x) is -sin x.
        const double side = std::fabs(cross) * m_cos - dot * (crossesCut ? -m_sin : m_sin);
        const double n1 = static_cast<double>(dx1) * static_cast<double>(dx1) + static_cast<double>(dy1) * static_cast<double>(dy1);
        const double n2 = static_cast<double>(dx2) * static_cast<double>(dx2) + static_cast<double>(dy2) * static_cast<double>(dy2);
        // |side| beyond kUndecided times the lengths, compared in squares.
        if (side * side > kUndecided * kUndecided * n1 * n2) {
            beyond = side > 0;
        } else {
            decided = false;
        }
    } else {
        decided = false;
    }
    if (!decided) return ExceedsByAtan2(dx1, dy1, dx2, dy2, m_maxAngle);
    // Without the cut the difference is |phi|; across it, 2 pi - |phi|.
    return crossesCut ? !beyond : beyond;
}

// ---------------------------------------------------------------------------

int CCubicBezier::Flatten(CPolyline* polyline, int maxDeviation, int maxAngle, int minLength) const
{
    if (polyline == nullptr) return 0;
    const long long minLengthSq = static_cast<long long>(minLength) * minLength;
    const CFlattenAngleRule angleRule(maxAngle);
    return FlattenInterval(*polyline, 0.0, 1.0, p0, p3, 0, maxDeviation, angleRule, minLengthSq);
}

int CCubicBezier::FlattenInterval(CPolyline& out, double ta, double tb, const CPoint& pa, const CPoint& pb, int depth,
                                  int maxDeviation, const CFlattenAngleRule& angleRule, long long minLengthSq) const
{
    const double tm = (ta + tb) / 2.0;
    const CPoint pm = PointAt(tm);

    if (depth > 0) {
        // An interval whose probe already coincides with an end cannot get any
        // finer in integer points; splitting it again could go on forever when
        // the minimum length is tiny.
        if (pm == pa || pm == pb || depth >= kMaxFlattenDepth) return 0;
        bool split = false;
        if (angleRule.Exceeds(static_cast<std::int64_t>(pm.x) - pa.x, static_cast<std::int64_t>(pm.y) - pa.y,
                              static_cast<std::int64_t>(pb.x) - pm.x, static_cast<std::int64_t>(pb.y) - pm.y)) {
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
    if (f1) count += FlattenInterval(out, ta, tm, pa, pm, depth + 1, maxDeviation, angleRule, minLengthSq);
    if (f1 && f2) {
        out.Add(pm);
        ++count;
    }
    if (f2) count += FlattenInterval(out, tm, tb, pm, pb, depth + 1, maxDeviation, angleRule, minLengthSq);
    return count;
}
