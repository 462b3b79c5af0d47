#pragma once

#include "GeoVector.h"

class CArchive;

// Axis-aligned box of an entity; `valid` tells whether anything was included.
struct CGeoBox {
    double minx = 0.0, miny = 0.0, minz = 0.0;
    double maxx = 0.0, maxy = 0.0, maxz = 0.0;
    int valid = 0;

    // Empty: min at the largest double, max at the lowest, not valid.
    void Reset();
    void Include(const CVector& p);
    // Unites another box in; an invalid box or a single point adds nothing.
    void Union(const CGeoBox& other);
    // Whether p lies beyond tolerance outside the box on some axis (the valid
    // flag is not looked at).
    bool IsOutside(const CVector& p) const;

    CVector Min() const { return {minx, miny, minz}; }
    CVector Max() const { return {maxx, maxy, maxz}; }

    // 52 bytes: min and max as two blocks of three doubles, then valid.
    void Serialize(CArchive& ar);
};
