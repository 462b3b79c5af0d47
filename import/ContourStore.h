// CContourStore: setting small traced contours aside and chaining them into longer paths; the contour tests.
#pragma once

#include <utility>
#include <vector>

#include "geometry/BezierPoint.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawCurve;

// Bounds of a piece's anchors (handles left out); (INT_MAX, INT_MAX, INT_MIN,
// INT_MIN) for a piece without nodes.
CRect GetContourBounds(const CBezierPoint* piece);

// TRUE for a missing or empty piece, one with empty bounds, and one whose
// size in whole pixels is at most ratio times the picture size (given in
// whole millimetres) in both directions.
BOOL IsSmallContour(const CBezierPoint* piece, double ratio, double width, double height);

// Whether segment AB crosses segment CD strictly inside both (touching at an
// end or running along one line is no crossing); the crossing point goes to
// `point`.
BOOL SegmentsCross(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d, CPoint& point);

// Whether a traced piece is closed or nearly so: not a straight line, and its
// ends lie closer than 0.6 times the diagonal of its bounds.
BOOL IsWeldablePiece(const CDrawCurve* curve);

// The small contours of one extraction. Pieces are chained end to end, the
// loops cut out, and what has grown beyond small and is not enclosed by
// another path survives.
class CContourStore {
public:
    CContourStore() = default;
    ~CContourStore();
    CContourStore(const CContourStore&) = delete;
    CContourStore& operator=(const CContourStore&) = delete;

    // Deletes every piece and the working path.
    void Clear();
    // The store owns the piece from now on.
    void Add(CBezierPoint* piece);
    // Appends the surviving joined paths to `result`, which then owns them.
    void JoinSmallContours(CBezierPointArray* result, double ratio, double width, double height);

    // One step of the chaining: joins the unused piece whose nearer end lies
    // closest to `end` (within the join tolerance of its bounds) at the front
    // or the back of the working path; `end` becomes the path's new end.
    BOOL JoinNearest(CPoint& end, BOOL atFront);
    // A new open path from the working path with every loop cut out at the
    // first crossing found.
    CBezierPoint* MakeJoinedContour() const;

    // For looking at the work state.
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CBezierPoint* GetPiece(int i) const { return m_entries[static_cast<size_t>(i)].first; }
    BOOL IsUsed(int i) const { return m_entries[static_cast<size_t>(i)].second ? TRUE : FALSE; }
    void SetUsed(int i, BOOL used) { m_entries[static_cast<size_t>(i)].second = used != FALSE; }
    CArray<CBezierSegment>& GetWorkingPath() { return m_working; }
    int GetJoinTolerance() const { return m_nJoinTolerance; }

private:
    int m_nJoinTolerance = 1000;
    std::vector<std::pair<CBezierPoint*, bool>> m_entries;
    CArray<CBezierSegment> m_working;
    // Pieces already in the working path: never joined into it a second time.
    std::vector<bool> m_inPath;
};

// The process-wide store, made on first use.
CContourStore& GetContourStore();
