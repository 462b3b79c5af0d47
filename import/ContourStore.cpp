/*
 * Chains small contour pieces end to end into longer paths, cuts out their loops and hands on
 * those that have grown large enough. JoinSmallContours takes each stored piece in turn as a seed
 * in m_working, extends it through JoinNearest at the front and then at the back, and has
 * MakeJoinedContour build a new path from it. Paths that are still small, repeat an earlier path's
 * ends or lie inside another one are dropped. The used marks and m_inPath carry state between the
 * joining steps, and the pieces themselves stay in the store until Clear.
 */
#include "import/ContourStore.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "drawing/DrawCurve.h"

namespace {

// The store's node copies keep the shape only: kind, editing state and the
// flattening count start again at 0.
CBezierSegment ShapeOf(const CBezierSegment& node)
{
    return CBezierSegment(node.x, node.y, node.inDx, node.inDy, node.outDx, node.outDy, 0);
}

// Walking a curve backwards exchanges each node's incoming and outgoing handles; without the swap
// a reversed piece would change its shape.
CBezierSegment ReversedShapeOf(const CBezierSegment& node)
{
    return CBezierSegment(node.x, node.y, node.outDx, node.outDy, node.inDx, node.inDy, 0);
}

double Distance(const CPoint& a, const CPoint& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// P within r enlarged by `grow` on every side, left and top inclusive.
bool InsideEnlarged(const CRect& r, std::int64_t grow, const CPoint& p)
{
    // The 64-bit `grow` widens the sums, so bounds close to INT_MIN or INT_MAX cannot wrap.
    return p.x >= r.left - grow && p.x < r.right + grow && p.y >= r.top - grow && p.y < r.bottom + grow;
}

} // namespace

CRect GetContourBounds(const CBezierPoint* piece)
{
    CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    if (piece == nullptr) return r;
    for (const CBezierSegment& node : *piece) {
        if (node.x < r.left) r.left = node.x;
        if (node.y < r.top) r.top = node.y;
        if (node.x > r.right) r.right = node.x;
        if (node.y > r.bottom) r.bottom = node.y;
    }
    return r;
}

BOOL IsSmallContour(const CBezierPoint* piece, double ratio, double width, double height)
{
    if (piece == nullptr || piece->GetSize() == 0) return TRUE;
    const CRect r = GetContourBounds(piece);
    if (r.IsRectEmpty()) return TRUE;
    // Division drops the fraction: with a limit of 10, an extent of 10999 gives 10 and is still
    // small, while 11000 gives 11 and is not.
    const std::int64_t cx = (static_cast<std::int64_t>(r.right) - r.left) / 1000;
    const std::int64_t cy = (static_cast<std::int64_t>(r.bottom) - r.top) / 1000;
    if (static_cast<double>(cx) > width * ratio || static_cast<double>(cy) > height * ratio) return FALSE;
    return TRUE;
}

BOOL SegmentsCross(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d, CPoint& point)
{
    // Coordinate differences need 33 bits and their products 66: form them
    // in 128 bits so that no picture size can wrap them.
    __extension__ typedef __int128 Wide;
    const Wide bax = static_cast<Wide>(b.x) - a.x, bay = static_cast<Wide>(b.y) - a.y;
    const Wide dcx = static_cast<Wide>(d.x) - c.x, dcy = static_cast<Wide>(d.y) - c.y;
    const Wide cax = static_cast<Wide>(c.x) - a.x, cay = static_cast<Wide>(c.y) - a.y;
    // Solves A + t(B - A) = C + u(D - C) by cross products; 0 means parallel or a segment of no
    // length. For (0,0)-(10,10) and (0,10)-(10,0), den is -200, t and u are both 0.5 and the point
    // is (5,5).
    const Wide den = bax * dcy - bay * dcx;
    if (den == 0) return FALSE;
    const double t = static_cast<double>(dcy * cax - dcx * cay) / static_cast<double>(den);
    const double u = static_cast<double>(bay * cax - bax * cay) / static_cast<double>(den);
    // The strict limits keep neighbouring segments of a path, which share a node, from counting as
    // a crossing.
    if (!(t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0)) return FALSE;
    point.x = static_cast<int>(a.x + static_cast<std::int64_t>(std::trunc(static_cast<double>(bax) * t)));
    point.y = static_cast<int>(a.y + static_cast<std::int64_t>(std::trunc(static_cast<double>(bay) * t)));
    return TRUE;
}

BOOL IsWeldablePiece(const CDrawCurve* curve)
{
    if (curve == nullptr || curve->IsStraightLine()) return FALSE;
    const CRect r = curve->GetBoundRect();
    CPoint e1, e2;
    curve->GetEndPoints(e1, e2);
    const double h = static_cast<double>(r.bottom) - r.top;
    const double w = static_cast<double>(r.right) - r.left;
    // With bounds of 300 by 400 the diagonal is 500 and the limit 300, so ends 299 apart pass and
    // ends 301 apart do not.
    return 0.6 * std::sqrt(h * h + w * w) > Distance(e1, e2) ? TRUE : FALSE;
}

CContourStore::~CContourStore() { Clear(); }

void CContourStore::Clear()
{
    for (auto& entry : m_entries) delete entry.first;
    m_entries.clear();
    m_inPath.clear();
    m_working.RemoveAll();
}

void CContourStore::Add(CBezierPoint* piece)
{
    // Null is kept out here because the other methods use the stored pointers unchecked.
    if (piece == nullptr) return;
    m_entries.emplace_back(piece, false);
}

BOOL CContourStore::JoinNearest(CPoint& end, BOOL atFront)
{
    int best = -1;
    bool bestFirstNearer = true;
    double bestDistance = 2147483647.0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CBezierPoint* piece = m_entries[i].first;
        if (piece->GetSize() == 0 || m_entries[i].second) continue;
        if (i < m_inPath.size() && m_inPath[i]) continue;
        const CPoint first = (*piece)[0].Anchor();
        const CPoint last = (*piece)[piece->GetSize() - 1].Anchor();
        if (first == end || last == end) continue;
        // The tolerance applies to the piece's bounds, not to its ends: a long piece passing near
        // `end` qualifies even when both its ends are much farther away.
        if (!InsideEnlarged(GetContourBounds(piece), m_nJoinTolerance, end)) continue;
        const double d1 = Distance(end, first);
        const double d2 = Distance(end, last);
        // True when the nearer of the two ends beats the best so far; on a tie the earlier entry
        // stays.
        if (d1 < bestDistance || d2 < bestDistance) {
            best = static_cast<int>(i);
            bestFirstNearer = d1 <= d2;
            bestDistance = d1 < d2 ? d1 : d2;
        }
    }
    if (best < 0) return FALSE;

    const CBezierPoint& piece = *m_entries[static_cast<size_t>(best)].first;
    const int n = piece.GetSize();
    // At the back the nearer end is appended first; at the front it is
    // inserted first, so the piece runs backwards when its first node is
    // the nearer one there and when its last node is at the back.
    const bool reversed = atFront ? bestFirstNearer : !bestFirstNearer;
    // Nodes are taken from the nearer end outwards. At the front each one goes before the last, so
    // nodes 0, 1, 2 with node 0 nearer end up as 2, 1, 0 ahead of the old path.
    for (int k = 0; k < n; ++k) {
        const int index = bestFirstNearer ? k : n - 1 - k;
        const CBezierSegment node = reversed ? ReversedShapeOf(piece[index]) : ShapeOf(piece[index]);
        if (atFront)
            m_working.InsertAt(0, node);
        else
            m_working.Add(node);
    }
    // The far end of the joined piece is now the path's open end, from which the next call
    // searches.
    end = bestFirstNearer ? piece[n - 1].Anchor() : piece[0].Anchor();
    // Two marks are needed: JoinSmallContours clears the used marks between the two ends, while
    // m_inPath lasts for the whole path.
    m_entries[static_cast<size_t>(best)].second = true;
    if (static_cast<size_t>(best) < m_inPath.size()) m_inPath[static_cast<size_t>(best)] = true;
    return TRUE;
}

CBezierPoint* CContourStore::MakeJoinedContour() const
{
    auto* path = new CBezierPoint;
    path->closed = 0;
    const int n = m_working.GetSize();
    int i = 0;
    while (i < n) {
        int crossing = -1;
        CPoint at;
        if (i + 1 < n) {
            // Takes the lowest j whose segment crosses segment i.
            for (int j = i + 1; j <= n - 2; ++j) {
                if (SegmentsCross(m_working[i].Anchor(), m_working[i + 1].Anchor(), m_working[j].Anchor(),
                                  m_working[j + 1].Anchor(), at)) {
                    crossing = j;
                    break;
                }
            }
        }
        path->Add(m_working[i]);
        if (crossing < 0) {
            ++i;
            continue;
        }
        if (at.x != 0 && at.y != 0)
            path->Add(CBezierSegment(at));
        else
            path->Add(m_working[crossing]);
        // Nodes i + 1 to j form the loop and are skipped. With six nodes and segment 0-1 crossed
        // by 3-4, the path becomes 0, the crossing, 4, 5. As j is at most n - 2, the last node is
        // always kept.
        i = crossing + 1;
    }
    return path;
}

void CContourStore::JoinSmallContours(CBezierPointArray* result, double ratio, double width, double height)
{
    const size_t count = m_entries.size();
    std::vector<CBezierPoint*> made;
    // Every entry serves as a seed, even one already joined into another path, so the same chain
    // can arise again. Used marks set by one seed's back joins still hold during the next seed's
    // front joins.
    for (size_t s = 0; s < count; ++s) {
        const CBezierPoint& start = *m_entries[s].first;
        m_working.RemoveAll();
        for (const CBezierSegment& node : start) m_working.Add(ShapeOf(node));
        if (m_working.GetSize() == 0) continue;
        m_inPath.assign(count, false);
        // Keeps the seed from being joined to itself.
        m_inPath[s] = true;

        CPoint front = m_working[0].Anchor();
        CPoint back = m_working[m_working.GetSize() - 1].Anchor();
        // Ends because each join marks one more entry in m_inPath, and marked entries are passed
        // over.
        while (JoinNearest(front, TRUE)) {
        }
        // The marks of pieces joined elsewhere are given back for the other
        // end, except the first entry's; pieces already in this path stay
        // out so no speck is cut into the line twice.
        for (size_t i = 1; i < count; ++i) m_entries[i].second = false;
        while (JoinNearest(back, FALSE)) {
        }

        const CPoint first = m_working[0].Anchor();
        const CPoint last = m_working[m_working.GetSize() - 1].Anchor();
        bool repeated = false;
        // Comparing ends before the loops are cut is enough, since MakeJoinedContour keeps the
        // first and last node. Both directions count as the same path.
        for (const CBezierPoint* path : made) {
            const CPoint pf = (*path)[0].Anchor();
            const CPoint pl = (*path)[path->GetSize() - 1].Anchor();
            if ((pf == first && pl == last) || (pf == last && pl == first)) {
                repeated = true;
                break;
            }
        }
        if (repeated) continue;
        CBezierPoint* path = MakeJoinedContour();
        if (IsSmallContour(path, ratio, width, height))
            delete path;
        else
            made.push_back(path);
    }
    m_inPath.clear();

    std::vector<bool> present(made.size(), true);
    for (size_t k = 0; k < made.size(); ++k) {
        const CRect inner = GetContourBounds(made[k]);
        bool enclosed = false;
        for (size_t o = 0; o < made.size() && !enclosed; ++o) {
            // A dropped path is already deleted and must not be read. It also no longer encloses
            // anything, so of two paths with equal bounds the first goes and the second stays.
            if (o == k || !present[o]) continue;
            const CRect outer = GetContourBounds(made[o]);
            // Growing by 1 makes the right and bottom edges inclusive, so equal bounds count as
            // enclosed.
            enclosed = InsideEnlarged(outer, 1, inner.TopLeft()) && InsideEnlarged(outer, 1, inner.BottomRight());
        }
        if (enclosed) {
            delete made[k];
            present[k] = false;
        } else {
            result->Add(made[k]);
        }
    }
}

CContourStore& GetContourStore()
{
    static CContourStore store;
    return store;
}
