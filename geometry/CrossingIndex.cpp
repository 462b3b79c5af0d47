/*
 * Finds the points where polylines cross an indexed set, using a uniform grid of integer cells
 * over the set's segments. The constructor copies the segments with their boxes and lists each in
 * every cell its box touches. Both Find overloads pass polylines to FindFor, which gathers
 * candidates from the cells, drops those whose boxes miss and runs the exact test on the rest.
 * Ordered then sorts the hits and removes repeated points. Finding is const but updates the shared
 * m_seen marks, so one index must not serve two threads at once.
 */
#include "CrossingIndex.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

struct PointHash {
    std::size_t operator()(const CPoint& p) const
    {
        // The cast to unsigned keeps a negative y from spreading its sign bits over the half that
        // holds x.
        return std::hash<long long>()((static_cast<long long>(p.x) << 32) ^ static_cast<unsigned>(p.y));
    }
};

// The segment boxes miss when one starts beyond the other's end on an axis:
// with integer end points this is where the crossing test gives up first.
bool BoxesMiss(int aminx, int aminy, int amaxx, int amaxy, int bminx, int bminy, int bmaxx, int bmaxy)
{
    // Strict comparisons let boxes that only touch through, so crossings at shared end points are
    // still tested.
    return bminx > amaxx || aminx > bmaxx || bminy > amaxy || aminy > bmaxy;
}

}  // namespace

CCrossingIndex::CCrossingIndex(const CPolyPolyline& set)
{
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool any = false;
    for (int m = 0; m < set.GetSize(); ++m) {
        const CPolyline* line = set.GetAt(m);
        if (line == nullptr) continue;
        // Each pair of neighbouring points makes one segment; a polyline of fewer than two points
        // adds none. No closing segment from last to first is made.
        for (int i = 0; i + 1 < line->GetSize(); ++i) {
            const CPoint& a = line->GetAt(i);
            const CPoint& b = line->GetAt(i + 1);
            Segment s{a, b, m, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            if (!any) {
                minx = s.minx, miny = s.miny, maxx = s.maxx, maxy = s.maxy;
                any = true;
            } else {
                minx = std::min(minx, s.minx), miny = std::min(miny, s.miny);
                maxx = std::max(maxx, s.maxx), maxy = std::max(maxy, s.maxy);
            }
            m_segments.push_back(s);
        }
    }
    m_bounds = CRect(minx, miny, maxx, maxy);
    // Marks start at 0 and the first query is number 1, so no segment looks seen at the outset.
    m_seen.assign(m_segments.size(), 0);
    if (m_segments.empty()) return;
    // About one segment per cell on average, at most 512 cells a side.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(m_segments.size()))), 1, 512);
    m_minx = minx;
    m_miny = miny;
    // The + 1 keeps the column count within side: x from 0 to 99 with 16 segments gives side 4,
    // width 99 / 4 + 1 = 25 and 99 / 25 + 1 = 4 columns. The 64-bit arithmetic matters because the
    // difference of two int coordinates can overflow an int.
    m_cellWidth = std::max<long long>(1, (static_cast<long long>(maxx) - minx) / side + 1);
    m_cellHeight = std::max<long long>(1, (static_cast<long long>(maxy) - miny) / side + 1);
    m_columns = static_cast<int>((static_cast<long long>(maxx) - minx) / m_cellWidth + 1);
    m_rows = static_cast<int>((static_cast<long long>(maxy) - miny) / m_cellHeight + 1);
    m_cells.resize(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
    for (int k = 0; k < static_cast<int>(m_segments.size()); ++k) {
        const Segment& s = m_segments[static_cast<std::size_t>(k)];
        // A long diagonal is listed in every cell of its box, even those the line itself does not
        // enter.
        for (int row = CellY(s.miny); row <= CellY(s.maxy); ++row)
            for (int column = CellX(s.minx); column <= CellX(s.maxx); ++column)
                m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                        static_cast<std::size_t>(column)]
                    .push_back(k);
    }
}

int CCrossingIndex::CellX(long long x) const
{
    // Query segments may reach outside the set's bounds; clamping moves them to the border cells.
    return static_cast<int>(std::clamp<long long>((x - m_minx) / m_cellWidth, 0, m_columns - 1));
}

int CCrossingIndex::CellY(long long y) const
{
    return static_cast<int>(std::clamp<long long>((y - m_miny) / m_cellHeight, 0, m_rows - 1));
}

void CCrossingIndex::FindFor(const CPolyline& line, int otherMember, std::vector<Hit>& hits) const
{
    // An empty index has no columns or rows, which would leave the clamps in CellX and CellY with
    // an upper limit below the lower one.
    if (m_segments.empty()) return;
    std::vector<int> candidates;
    for (int i = 0; i + 1 < line.GetSize(); ++i) {
        const CPoint& a = line.GetAt(i);
        const CPoint& b = line.GetAt(i + 1);
        const int minx = std::min(a.x, b.x), miny = std::min(a.y, b.y);
        const int maxx = std::max(a.x, b.x), maxy = std::max(a.y, b.y);
        if (BoxesMiss(minx, miny, maxx, maxy, m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom))
            continue;
        // Each query segment gets its own number, so a set segment met in several cells is tested
        // once for it. On wrapping to 0 the old marks are cleared, as they could match again.
        if (++m_query == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0u);
            m_query = 1;
        }
        candidates.clear();
        for (int row = CellY(miny); row <= CellY(maxy); ++row) {
            for (int column = CellX(minx); column <= CellX(maxx); ++column) {
                for (int k : m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                                     static_cast<std::size_t>(column)]) {
                    unsigned& seen = m_seen[static_cast<std::size_t>(k)];
                    if (seen == m_query) continue;
                    seen = m_query;
                    const Segment& s = m_segments[static_cast<std::size_t>(k)];
                    if (!BoxesMiss(minx, miny, maxx, maxy, s.minx, s.miny, s.maxx, s.maxy)) candidates.push_back(k);
                }
            }
        }
        // Segment indices run member by member, so ascending order is the
        // order of the plain double loop.
        std::sort(candidates.begin(), candidates.end());
        for (int k : candidates) {
            const Segment& s = m_segments[static_cast<std::size_t>(k)];
            CPoint p;
            if (IntersectSegments(a, b, s.a, s.b, &p)) hits.push_back(Hit{otherMember, s.member, i, k, p});
        }
    }
}

// Sorting is needed because FindFor goes query segment by query segment: if segment 0 hits member
// 1 and segment 3 hits member 0, the hit on member 0 still has to come first.
std::vector<CPoint> CCrossingIndex::Ordered(std::vector<Hit>& hits)
{
    // The plain loops run member against member, then segment against
    // segment; the first occurrence of a point decides its place.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) {
        if (x.otherMember != y.otherMember) return x.otherMember < y.otherMember;
        if (x.member != y.member) return x.member < y.member;
        if (x.otherSegment != y.otherSegment) return x.otherSegment < y.otherSegment;
        return x.segment < y.segment;
    });
    std::vector<CPoint> points;
    std::unordered_set<CPoint, PointHash> seen;
    for (const Hit& h : hits) {
        // insert reports whether the point is new, so the set filters repeats while the vector
        // keeps the order. A crossing at a vertex can be hit by both segments that meet there.
        if (seen.insert(h.point).second) points.push_back(h.point);
    }
    return points;
}

std::vector<CPoint> CCrossingIndex::Find(const CPolyPolyline& other) const
{
    std::vector<Hit> hits;
    for (int m = 0; m < other.GetSize(); ++m) {
        // A null member is skipped, but m still counts it, so the member numbers match positions
        // in other.
        if (const CPolyline* line = other.GetAt(m)) FindFor(*line, m, hits);
    }
    return Ordered(hits);
}

std::vector<CPoint> CCrossingIndex::Find(const CPolyline& other) const
{
    std::vector<Hit> hits;
    // With a single polyline the member number is the same for all hits and has no effect on the
    // order.
    FindFor(other, 0, hits);
    return Ordered(hits);
}
