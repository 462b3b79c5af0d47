#pragma once

#include <vector>

#include "BoldSide.h"
#include "platform/Array.h"
#include "platform/Object.h"

class CBoldPolyline;

// One piece end meeting at a crossing point: which piece, the far end of the
// piece's side there (the direction it leaves or arrives in), and whether it
// leaves (kind 0) or arrives (kind 1).
struct CBoldLeProperty {
    CBoldPolyline* piece = nullptr;  // not owned
    tagBoldPoint farPoint;
    int kind = 0;
    int used = 0;
    int rejected = 0;
};

// A point where two sides of the offset outlines cross.
class CBoldCrossPt : public CObject {
    DECLARE_DYNAMIC(CBoldCrossPt)
public:
    CBoldCrossPt() = default;
    explicit CBoldCrossPt(const tagBoldPoint& p) : pt(p) {}

    // Angle in radians between the directions of properties i and k seen from
    // the crossing, negative when k lies on the other hand of i.
    double SignedAngle(int i, int k) const;
    // Marks the first unused property naming the piece as used.
    void MarkUsed(const CBoldPolyline* piece);
    // Adds a piece end.
    void AddProperty(CBoldPolyline* piece, const tagBoldPoint& farPoint, int kind);

    tagBoldPoint pt;
    CArray<CBoldLeProperty> props;
};

// The crossing points of one pass; the list owns them.
class CBoldXpList : public std::vector<CBoldCrossPt*> {
public:
    CBoldXpList() = default;
    CBoldXpList(const CBoldXpList&) = delete;
    CBoldXpList& operator=(const CBoldXpList&) = delete;
    ~CBoldXpList() { DeleteAll(); }
    void DeleteAll();
};
