// A grid over the segments of a polyline set, for finding the crossings of
// other polylines with it quickly.
#pragma once

#include <vector>

#include "Polyline.h"
#include "platform/Point.h"
#include "platform/Rect.h"

// Gives exactly the points, in exactly the order, of
// `other.GetIntersections(set)` (or of the one polyline's), but tests only
// the segment pairs whose boxes meet. Only the set's points are read: it must
// stay unchanged while the index is used.
class CCrossingIndex {
public:
    explicit CCrossingIndex(const CPolyPolyline& set);

    // The crossings of every member of `other` with the set's members.
    std::vector<CPoint> Find(const CPolyPolyline& other) const;
    // The crossings of one polyline with the set's members.
    std::vector<CPoint> Find(const CPolyline& other) const;

private:
    struct Segment {
        CPoint a, b;
        int member;
        int minx, miny, maxx, maxy;
    };
    struct Hit {
        int otherMember, member, otherSegment, segment;
        CPoint point;
    };

    // The points of the hits in the order of the plain loops, each once.
    static std::vector<CPoint> Ordered(std::vector<Hit>& hits);
    void FindFor(const CPolyline& line, int otherMember, std::vector<Hit>& hits) const;
    int CellX(long long x) const;
    int CellY(long long y) const;

    std::vector<Segment> m_segments;
    // Segment indices by cell, cells row by row.
    std::vector<std::vector<int>> m_cells;
    long long m_minx = 0, m_miny = 0;
    long long m_cellWidth = 1, m_cellHeight = 1;
    int m_columns = 0, m_rows = 0;
    CRect m_bounds;
    // Marks of the segments seen in the current query.
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_query = 0;
};
