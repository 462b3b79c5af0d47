/*
 * Scales integers through 64-bit arithmetic and keeps the process-wide random generator, whose
 * sequence CrtSrand restarts.
 */
#include "MathUtil.h"

#include <climits>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    int r;
    return MulDivChecked(a, b, c, r) ? r : -1;
}

bool MulDivChecked(int a, int b, int c, int& result)
{
    if (c == 0) return false;
    std::int64_t num = static_cast<std::int64_t>(a) * b;
    std::int64_t den = c;
    bool negative = (num < 0) != (den < 0);
    // |num| fits: |a*b| <= 2^62.
    std::uint64_t un = num < 0 ? static_cast<std::uint64_t>(-num) : static_cast<std::uint64_t>(num);
    std::uint64_t ud = den < 0 ? static_cast<std::uint64_t>(-den) : static_cast<std::uint64_t>(den);
    // Adding half the divisor to the magnitudes rounds halves away from zero: -7 * 1 / 2 gives (7
    // + 1) / 2 = 4, then -4.
    std::uint64_t q = (un + ud / 2) / ud;
    if (negative) {
        // The negative side reaches one further, to -2147483648.
        if (q > 2147483648ull) return false;
        result = static_cast<int>(-static_cast<std::int64_t>(q));
        return true;
    }
    if (q > 2147483647ull) return false;
    result = static_cast<int>(q);
    return true;
}

namespace {
CrtRandom g_crtRandom;
}

void CrtSrand(unsigned int seed) { g_crtRandom.Seed(seed); }
int CrtRand() { return g_crtRandom.Next(); }
