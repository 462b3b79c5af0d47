// The pair record of weld, subtract and overlap, and the modes of their
// list operations.
#pragma once

#include "platform/Array.h"
#include "platform/Point.h"
#include "platform/Rect.h"

class CDrawObject;

// Modes of CDrawObjectList::SplitOverlappingPairs.
inline constexpr int kSplitWeld = 0;
inline constexpr int kSplitSubtract = 1;
inline constexpr int kSplitOverlap = 2;

// Modes of CDrawObjectList::DropPiecesByContainment: the answer of the
// inside test that drops a piece (weld drops what lies inside another
// shape, overlap what lies outside). The values differ from the split modes
// on purpose: callers pass them as they are.
inline constexpr int kDropOverlap = 0;
inline constexpr int kDropWeld = 1;

// One pair of members of a work list: the union of their bound rectangles
// grown by 1 at the right and the bottom, the two members and the points
// where their polylines cross (document units).
struct tagOverlapPair {
    CRect rect;
    CDrawObject* pFirst = nullptr;
    CDrawObject* pSecond = nullptr;
    CArray<CPoint> crossings;
};
