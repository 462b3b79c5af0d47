#pragma once

#include <cmath>
#include <cstdint>

#include "Types.h"

// Value of pi used by the geometry kernel; the short form is part of the
// results the kernel produces, so it must not be "corrected".
inline constexpr double kKernelPi = 3.1415926535;
inline constexpr double kKernelDegToRad = kKernelPi / 180.0;
// Degree factor of the drawing objects (slightly different from the kernel's).
inline constexpr double kDrawDegToRad = 0.017453292522222223;

// The tolerance of the geometry kernel: d counts as zero when |d| - 1e-5 <= 1e-5.
inline bool IsNearZero(double d) { return std::fabs(d) - 0.00001 <= 0.00001; }
inline bool IsNearlyEqual(double a, double b) { return IsNearZero(a - b); }

// Rounds half away from zero (0.5 added to positive values and subtracted from
// negative ones, then truncated). The result is a double holding an integer.
inline double RoundHalfAway(double v) { return std::trunc(v > 0 ? v + 0.5 : v - 0.5); }

// Whether a double (already rounded) fits a 32-bit signed integer.
inline bool FitsInt32(double v) { return v <= 2147483647.0 && v >= -2147483648.0; }

// Rounds half away from zero into 32 bits. Values outside the range are
// clamped rather than being undefined behaviour; callers that must refuse
// out-of-range results test FitsInt32 first. (Inline: the flattening of
// curves rounds every point it probes.)
inline int RoundToInt(double v)
{
    // Within the range the conversion truncates exactly as RoundHalfAway does.
    const double w = v > 0 ? v + 0.5 : v - 0.5;
    if (w > -2147483649.0 && w < 2147483648.0) return static_cast<int>(w);
    if (std::isnan(w)) return 0;
    return w > 0 ? 2147483647 : -2147483647 - 1;
}

// Truncates toward zero into 32 bits, clamping out-of-range values.
inline int TruncToInt(double v)
{
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int>(v);
    if (std::isnan(v)) return 0;
    return v > 0 ? 2147483647 : -2147483647 - 1;
}

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when
// c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// MulDiv that tells a refusal apart from a genuine result of -1: false when
// c is 0 or the result does not fit in 32 bits.
bool MulDivChecked(int a, int b, int c, int& result);

// Negation that cannot overflow: the lowest value becomes the highest one.
inline int NegateClamped(int v) { return v == -2147483647 - 1 ? 2147483647 : -v; }

// Clamps a 64-bit value into the 32-bit range.
inline int ClampToInt32(std::int64_t v)
{
    return v > 2147483647LL ? 2147483647 : v < -2147483648LL ? -2147483647 - 1 : static_cast<int>(v);
}

// The C run time's pseudo-random generator with its documented constants, so
// that results that depend on it repeat on every machine.
class CrtRandom {
public:
    static constexpr int kRandMax = 0x7FFF;
    void Seed(unsigned int seed) { m_state = seed; }
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_state = 1;
};

// Process-wide generator behind CrtRand/CrtSrand.
void CrtSrand(unsigned int seed);
int CrtRand();
