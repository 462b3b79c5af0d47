// Outlines and pieces of the offset engine, and the lists that own them.
#pragma once

#include <list>

#include "BoldPool.h"
#include "BoldSide.h"
#include "platform/Object.h"

// The sides of an outline, in drawing order.
using CBoldSideList = std::list<CBoldSide*, CBoldAllocator<CBoldSide*>>;

// One outline or piece of the offset engine: its sides in drawing order
// (owned), its bounding box and whether it lies too close to the source.
class CBoldPolyline : public CObject {
    DECLARE_DYNAMIC(CBoldPolyline)
    BOLD_POOLED(CBoldPolyline)
public:
    CBoldPolyline() = default;
    CBoldPolyline(const CBoldPolyline&) = delete;
    CBoldPolyline& operator=(const CBoldPolyline&) = delete;
    ~CBoldPolyline() override { DeleteSides(); }

    void DeleteSides();
    // Union of the sides' boxes (min 1e30 and max -1e30 without sides).
    void UpdateBox();
    // Widens the box by the boxes of the sides from `from` to the end.
    void ExtendBox(CBoldSideList::const_iterator from, CBoldSideList::const_iterator to);
    // Appends a copy of the side (points, line and box, no crossings); a side
    // that has shrunk to a point is left out. 0 only when memory fails.
    int AddSideCopy(const CBoldSide& side);
    // Reverses the direction of travel; the boxes stay as they are.
    void Reverse();
    // Orientation at the vertex of smallest x (largest y among equals):
    // 1 positive (or undecided), 0 negative.
    int IsPositivelyOriented() const;
    double GetPerimeter() const;
    // Whether the first side's start and the last side's end are the same point.
    bool IsClosedLoop() const;
    bool IsBoxWithin(const CBoldPolyline& other, double d) const;

    CBoldSideList sides;
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    int rejected = 0;
};

// A list of outlines that owns them.
class CBoldPolyList : public std::list<CBoldPolyline*, CBoldAllocator<CBoldPolyline*>> {
public:
    CBoldPolyList() = default;
    CBoldPolyList(const CBoldPolyList&) = delete;
    CBoldPolyList& operator=(const CBoldPolyList&) = delete;
    ~CBoldPolyList() { DeleteAll(); }
    void DeleteAll();
};
