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

// Products of two differences of 32-bit coordinates need 66 bits.
__extension__ typedef __int128 Wide;

}  // namespace

CFlattenAngleRule::CFlattenAngleRule(int maxAngle) : m_maxAngle(maxAngle)
{
    // trunc(v) > maxAngle, v >= 0, holds exactly when v >= maxAngle + 1.
    const double hundredths = static_cast<double>(maxAngle) + 1.0;
    m_always = hundredths <= 0.0;
    const double limit = hundredths / kRadiansToHundredths;
    // The difference of the two angles reaches the limit when |phi| >= limit;
    // across the cut, where it is 2 pi - |phi|, when |phi| <= 2 pi - limit.
    const double bounds[2] = {limit, kTwoPi - limit};
    for (int k = 0; k < 2; ++k) {
        const double b = bounds[k];
        Bound& out = m_bounds[k];
        if (b < -kUndecided) {
            out.judge = kAlwaysBeyond;
        } else if (b > kPi + kUndecided) {
            out.judge = kNeverBeyond;
        } else if (b > kUndecided && b < kPi - kUndecided) {
            out.judge = kCompare;
            out.cos = std::cos(b);
            out.sin = std::sin(b);
        } else {
            out.judge = kAtan2;
        }
    }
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
    double cross;
    double dot;
    int crossSign;
    // Below 2^31 the products fit 64 bits exactly; beyond, 128.
    constexpr std::uint64_t kNarrow = std::uint64_t{1} << 31;
    auto narrow = [](std::int64_t v) { return static_cast<std::uint64_t>(v) + kNarrow < 2 * kNarrow; };
    if (narrow(dx1) && narrow(dy1) && narrow(dx2) && narrow(dy2)) {
        const std::int64_t c = dx1 * dy2 - dy1 * dx2;
        cross = static_cast<double>(c);
        dot = static_cast<double>(dx1 * dx2 + dy1 * dy2);
        crossSign = c > 0 ? 1 : c < 0 ? -1 : 0;
    } else {
        const Wide c = static_cast<Wide>(dx1) * dy2 - static_cast<Wide>(dy1) * dx2;
        cross = static_cast<double>(c);
        dot = static_cast<double>(static_cast<Wide>(dx1) * dx2 + static_cast<Wide>(dy1) * dy2);
        crossSign = c > 0 ? 1 : c < 0 ? -1 : 0;
    }
    // atan2 gives (-pi, pi], the negative x axis (y = +0) being pi. The two
    // angles differ by the turn phi between the chords, |phi| <= pi, unless
    // the turn crosses the negative x axis: then by 2 pi - |phi|. It crosses
    // only from a chord in the upper half, the negative x axis included,
    // counter-clockwise to one in the lower half.
    bool crossesCut = false;
    if ((dy1 < 0) != (dy2 < 0)) {
        const bool firstUpper = dy1 > 0 || (dy1 == 0 && dx1 < 0);
        const bool secondUpper = dy2 > 0 || (dy2 == 0 && dx2 < 0);
        crossesCut = (firstUpper && crossSign > 0) || (secondUpper && crossSign < 0);
    }
    const Bound& bound = m_bounds[crossesCut ? 1 : 0];
    bool beyond = false;  // |phi| > the bound
    if (bound.judge == kCompare) {
        // side = sin(|phi| - bound) times both chords' lengths, whose product
        // is sqrt(cross^2 + dot^2) <= |cross| + |dot|.
        const double across = cross < 0 ? -cross : cross;
        const double along = dot < 0 ? -dot : dot;
        const double side = across * bound.cos - dot * bound.sin;
        const double clear = side < 0 ? -side : side;
        if (clear <= kUndecided * (across + along)) return ExceedsByAtan2(dx1, dy1, dx2, dy2, m_maxAngle);
        beyond = side > 0;
    } else if (bound.judge == kAtan2) {
        return ExceedsByAtan2(dx1, dy1, dx2, dy2, m_maxAngle);
    } else {
        beyond = bound.judge == kAlwaysBeyond;
    }
    // Without the cut the difference is |phi|; across it, 2 pi - |phi|.
    return crossesCut ? !beyond : beyond;
}

// ---------------------------------------------------------------------------

namespace {

// One flattening. The control points are kept as doubles (the conversion is
// exact, so every probe is the point PointAt gives) and the settings beside
// them, so the recursion passes only what changes.
class CFlattening {
public:
    CFlattening(const CCubicBezier& c, CPolyline& out, int maxDeviation, int maxAngle, int minLength)
        : m_x{static_cast<double>(c.p0.x), static_cast<double>(c.p1.x), static_cast<double>(c.p2.x),
              static_cast<double>(c.p3.x)},
          m_y{static_cast<double>(c.p0.y), static_cast<double>(c.p1.y), static_cast<double>(c.p2.y),
              static_cast<double>(c.p3.y)},
          m_out(out),
          // trunc(dev) > maxDeviation, dev being finite and not negative.
          m_deviationLimit(static_cast<double>(maxDeviation) + 1.0),
          m_angleRule(maxAngle),
          m_minLengthSq(static_cast<long long>(minLength) * minLength)
    {
    }

    int Interval(double ta, double tb, CPoint pa, CPoint pb, int depth)
    {
        const double tm = (ta + tb) / 2.0;
        const CPoint pm = Point(tm);

        if (depth > 0) {
            // An interval whose probe already coincides with an end cannot get
            // any finer in integer points; splitting it again could go on
            // forever when the minimum length is tiny.
            if (pm == pa || pm == pb || depth >= CCubicBezier::kMaxFlattenDepth) return 0;
            if (!m_angleRule.Exceeds(static_cast<std::int64_t>(pm.x) - pa.x, static_cast<std::int64_t>(pm.y) - pa.y,
                                     static_cast<std::int64_t>(pb.x) - pm.x, static_cast<std::int64_t>(pb.y) - pm.y)) {
                const double dx = static_cast<double>(pb.x) - pa.x, dy = static_cast<double>(pb.y) - pa.y;
                const double mx = static_cast<double>(pm.x) - pa.x, my = static_cast<double>(pm.y) - pa.y;
                const double len2 = dx * dx + dy * dy;
                if (len2 == 0.0) return 0;
                const double ex = mx * dy * dy - my * dx * dy;
                const double ey = my * dx * dx - mx * dx * dy;
                if (!(std::sqrt((ex * ex + ey * ey) / (len2 * len2)) >= m_deviationLimit)) return 0;
            }
        }

        const bool f1 = SquaredDistance(pm, pa) > m_minLengthSq;
        const bool f2 = SquaredDistance(pb, pm) > m_minLengthSq;
        int count = 0;
        if (f1) count += Interval(ta, tm, pa, pm, depth + 1);
        if (f1 && f2) {
            m_out.Add(pm);
            ++count;
        }
        if (f2) count += Interval(tm, tb, pm, pb, depth + 1);
        return count;
    }

private:
    // CCubicBezier::PointAt, on the kept doubles.
    CPoint Point(double t) const
    {
        const double u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3.0 * t * u * u, b2 = 3.0 * t * t * u, b3 = t * t * t;
        const double x = b0 * m_x[0] + b1 * m_x[1] + b2 * m_x[2] + b3 * m_x[3];
        const double y = b0 * m_y[0] + b1 * m_y[1] + b2 * m_y[2] + b3 * m_y[3];
        return CPoint(RoundToInt(x), RoundToInt(y));
    }

    const double m_x[4];
    const double m_y[4];
    CPolyline& m_out;
    const double m_deviationLimit;
    const CFlattenAngleRule m_angleRule;
    const long long m_minLengthSq;
};

}  // namespace

int CCubicBezier::Flatten(CPolyline* polyline, int maxDeviation, int maxAngle, int minLength) const
{
    if (polyline == nullptr) return 0;
    CFlattening flattening(*this, *polyline, maxDeviation, maxAngle, minLength);
    return flattening.Interval(0.0, 1.0, p0, p3, 0);
}
