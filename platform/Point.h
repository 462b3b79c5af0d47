#pragma once

#include "Types.h"

struct CSize;

// An integer point; coordinates are 32-bit signed like the stored files.
struct CPoint {
    LONG x = 0;
    LONG y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(LONG px, LONG py) : x(px), y(py) {}

    void Offset(LONG dx, LONG dy) { x += dx; y += dy; }
    void SetPoint(LONG px, LONG py) { x = px; y = py; }

    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
    inline CPoint& operator+=(const CSize& s);
    inline CPoint& operator-=(const CSize& s);
    inline CSize operator-(const CPoint& p) const;
    inline CPoint operator+(const CSize& s) const;
    inline CPoint operator-(const CSize& s) const;
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
};

struct CSize {
    LONG cx = 0;
    LONG cy = 0;

    constexpr CSize() = default;
    constexpr CSize(LONG w, LONG h) : cx(w), cy(h) {}

    friend constexpr bool operator==(const CSize&, const CSize&) = default;
    constexpr CSize operator+(const CSize& s) const { return CSize(cx + s.cx, cy + s.cy); }
    constexpr CSize operator-(const CSize& s) const { return CSize(cx - s.cx, cy - s.cy); }
};

inline CPoint& CPoint::operator+=(const CSize& s) { x += s.cx; y += s.cy; return *this; }
inline CPoint& CPoint::operator-=(const CSize& s) { x -= s.cx; y -= s.cy; return *this; }
inline CSize CPoint::operator-(const CPoint& p) const { return CSize(x - p.x, y - p.y); }
inline CPoint CPoint::operator+(const CSize& s) const { return CPoint(x + s.cx, y + s.cy); }
inline CPoint CPoint::operator-(const CSize& s) const { return CPoint(x - s.cx, y - s.cy); }
