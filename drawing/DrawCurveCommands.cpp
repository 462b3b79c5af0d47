// The node commands of curves: break into subpaths, smooth, delete or free
// handles, insert, delete and divide nodes, snap a node onto the nearest
// one, select a subpath's nodes and close open subpaths.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "geometry/CubicBezier.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

// Integer division truncating toward zero, saturated to 32 bits.
int Div(std::int64_t value, int divisor) { return ClampToInt32(value / divisor); }

// Widening comes first for the sake of the lowest int: -2147483648 negates to 2147483648 in 64
// bits and saturates to 2147483647, where a plain int negation would overflow.
int Neg(int v) { return ClampToInt32(-std::int64_t{v}); }

// The length is truncated: (3, 4) gives 5 and (1, 1) gives 1. Squares are taken in double because
// int products could overflow, and the cap keeps the cast in range for vectors longer than an int
// can hold.
int DocLength(const CPoint& v)
{
    const double len = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
    return len >= 2147483647.0 ? 2147483647 : static_cast<int>(len);
}

// A control-point combination truncated toward zero, as a handle from `from`.
int HandleFrom(double value, int from) { return ClampToInt32(std::int64_t{TruncToInt(value)} - from); }

}  // namespace

BOOL CDrawCurve::OnCommand(UINT id)
{
    // Comes before the dispatch, so it also covers ids passed on to the base class and commands
    // that end up returning FALSE.
    if (id != 32880) Invalidate();
    switch (id) {
    case 32880:  // Convert to Polyline: a curve already is one.
        return TRUE;
    case 32882: return BreakIntoSubpaths();
    case 32883: return SmoothSelectedNodes();
    case 32884: return DeleteSelectedHandles();
    case 32885: return InsertNodeOnSegment();
    case 32886: return DeleteSelectedNodes();
    case 32887: return BreakAtNode();
    case 32888: return SnapToNearestNode();
    // SelectSegmentNodes reports nothing, so the command counts as done even when no node was
    // selected.
    case 32889:
        SelectSegmentNodes();
        return TRUE;
    case 32890: return FreeSelectedHandles();
    case 33097: return CloseAllSubpaths();
    default: return CDrawObject::OnCommand(id);
    }
}

// Pieces are split off the front until one subpath is left, which stays in this curve: three
// subpaths give two new objects. A curve with one subpath or none creates nothing and still
// returns TRUE.
BOOL CDrawCurve::BreakIntoSubpaths()
{
    // Without a document the pieces would have no page to go to.
    if (m_pDocument == nullptr) return FALSE;
    bool offsetsMade = true;
    while (m_outline.GetSize() > 1) {
        CDrawCurve* piece = DetachFirstSubpath();
        if (piece == nullptr) break;
        piece->m_pDocument = m_pDocument;
        if (!m_pDocument->AddObjectToCurrentPage(piece, FALSE)) {
            // No page took it: the subpath goes back where it came from.
            CBezierPoint* path = piece->m_outline.GetAt(0);
            // The path leaves the piece before the piece is deleted, so a single curve holds it at
            // that moment. Going back in at index 0 restores the subpath order. Pieces placed in
            // earlier rounds stay on the page.
            piece->m_outline.RemoveAt(0);
            m_outline.InsertAt(0, path);
            Update(0);
            piece->m_pDocument = nullptr;
            delete piece;
            return FALSE;
        }
        m_pDocument->UpdateAllViews(nullptr, 5, piece);
        // One failure stops further attempts, for later pieces as well as for this curve, but does
        // not change the TRUE result.
        if (offsetsMade) offsetsMade = piece->EnsureOffsetOutline() != FALSE;
    }
    if (offsetsMade) EnsureOffsetOutline();
    return TRUE;
}

// Works on selected corners, that is kind 0 with a nonzero state; a node that is smooth already is
// skipped. The state picks the branch: 1 is the node itself, 2 its incoming handle, 3 its outgoing
// handle, 4 a segment.
BOOL CDrawCurve::SmoothSelectedNodes()
{
    bool handled = false;
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        const int n = path->GetSize();
        const bool closed = path->IsClosedPath();
        for (int i = 0; i < n; ++i) {
            CBezierSegment& node = path->ElementAt(i);
            if (node.kind != 0 || node.state == 0) continue;
            switch (node.state) {
            case 1:
                if (closed || (i != 0 && i != n - 1)) {
                    // On a ring the neighbours wrap round: node 0 looks back to node n - 1, and
                    // node n - 1 looks forward to node 0.
                    const CBezierSegment& prev = path->GetAt(i == 0 ? n - 1 : i - 1);
                    const CBezierSegment& next = path->GetAt(i == n - 1 ? 0 : i + 1);
                    // Both handles lie parallel to the line between the neighbours and measure a
                    // sixth of it: prev (0, 0) and next (60, 30) give incoming (-10, -5) and
                    // outgoing (10, 5). The 64-bit difference cannot overflow for neighbours far
                    // apart.
                    const std::int64_t cx = std::int64_t{next.x} - prev.x;
                    const std::int64_t cy = std::int64_t{next.y} - prev.y;
                    node.inDx = Div(cx, -6);
                    node.inDy = Div(cy, -6);
                    node.outDx = Div(cx, 6);
                    node.outDy = Div(cy, 6);
                    node.kind = 1;
                    handled = true;
                } else if (i == n - 1 && i != 0) {
                    // An open end only bends toward its neighbour; it stays a corner.
                    const CBezierSegment& prev = path->GetAt(i - 1);
                    // A quarter of the way to the tip of the neighbour's handle: node.x 100,
                    // prev.x 0 and prev.outDx 20 give (0 + 20 - 100) / 4 = -20. Nodes are visited
                    // in ascending order, so a neighbour smoothed in this same pass contributes
                    // its new handle.
                    node.inDx = Div(std::int64_t{prev.x} + prev.outDx - node.x, 4);
                    node.inDy = Div(std::int64_t{prev.y} + prev.outDy - node.y, 4);
                    handled = true;
                } else if (i == 0 && n >= 2) {
                    const CBezierSegment& next = path->GetAt(1);
                    // The neighbour comes later in the loop, so its incoming handle is still the
                    // one from before the command. A lone node on an open path matches none of the
                    // three branches and is left as it is.
                    node.outDx = Div(std::int64_t{next.x} + next.inDx - node.x, 4);
                    node.outDy = Div(std::int64_t{next.y} + next.inDy - node.y, 4);
                    handled = true;
                }
                break;
            case 2:
            case 3: {
                const bool incoming = node.state == 2;
                // The chosen handle is copied while ox and oy refer to the opposite one, so the
                // assignments below turn the opposite handle and leave the chosen one alone.
                const int sx = incoming ? node.inDx : node.outDx;
                const int sy = incoming ? node.inDy : node.outDy;
                int& ox = incoming ? node.outDx : node.inDx;
                int& oy = incoming ? node.outDy : node.inDy;
                const bool hadOpposite = ox != 0 || oy != 0;
                const int length = DocLength(LocalToDocVector(sx, sy));
                // The length test also keeps a zero divisor out of MulDiv.
                if (hadOpposite && length >= 1) {
                    // The opposite handle keeps its length on the sheet.
                    const int opposite = DocLength(LocalToDocVector(ox, oy));
                    // With equal local and document scales, an incoming handle (-30, -40) of
                    // length 50 and an outgoing one of length 100 give outgoing (60, 80), again
                    // 100 long.
                    ox = Neg(MulDiv(sx, opposite, length));
                    oy = Neg(MulDiv(sy, opposite, length));
                } else {
                    // With no opposite handle, or a chosen one shorter than one document unit, the
                    // opposite becomes the plain mirror image: (-30, -40) gives (30, 40).
                    ox = Neg(sx);
                    oy = Neg(sy);
                }
                node.kind = 1;
                handled = true;
                break;
            }
            case 4:
                // A chosen segment changes nothing but counts as handled.
                handled = true;
                break;
            default: break;
            }
        }
    }
    return handled ? Update(0) : FALSE;
}

// State 1 clears both handles, 2 the incoming and 3 the outgoing one, while a segment's state 4 is
// passed over. The node becomes a corner, and counts as touched even if its handles were zero
// before.
BOOL CDrawCurve::DeleteSelectedHandles()
{
    bool touched = false;
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (CBezierSegment& node : *path) {
            const int state = node.state;
            if (state != 1 && state != 2 && state != 3) continue;
            if (state != 3) node.inDx = node.inDy = 0;
            if (state != 2) node.outDx = node.outDy = 0;
            node.kind = 0;
            touched = true;
        }
    }
    return touched ? Update(0) : FALSE;
}

// The handles keep their values, so the shape stays; with kind back at 0 SmoothSelectedNodes
// accepts the node again. A nonzero state of whatever sort qualifies, a selected segment's
// included.
BOOL CDrawCurve::FreeSelectedHandles()
{
    bool changed = false;
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (CBezierSegment& node : *path) {
            if (node.state == 0 || node.kind == 0) continue;
            node.kind = 0;
            changed = true;
        }
    }
    return changed ? Update(0) : FALSE;
}

BOOL CDrawCurve::InsertNodeOnSegment()
{
    BOOL result = FALSE;
    // The hit was stored earlier and the outline may have changed since, so its subpath and node
    // numbers are checked against the present sizes before use.
    const tagNodeHit hit = m_nodeHit;
    CBezierPoint* path = nullptr;
    if (hit.nPart == 4 && hit.nSubpath >= 0 && hit.nSubpath < m_outline.GetSize())
        path = m_outline.GetAt(hit.nSubpath);
    if (path != nullptr) {
        const int n = path->GetSize();
        const int s = hit.nNode;
        // Segment s runs from node s to node s + 1. An open path of n nodes ends with segment n -
        // 2; a ring has one more, n - 1, leading back to node 0.
        const bool closing = path->IsClosedPath() && s == n - 1;
        CCubicBezier cubic;
        if (s >= 0 && (s < n - 1 || closing) && path->GetCurve(s, &cubic)) {
            try {
                // The hit is in document coordinates. On a straight segment the node goes in right
                // there, and the neighbours' handles stay unchanged.
                CBezierSegment node(DocToLocal(CPoint(hit.x, hit.y)));
                if (!IsStraightBezierSegment(cubic)) {
                    tagCurveNearest nearest;
                    cubic.FindNearest(node.Anchor(), &nearest);
                    const double t = nearest.t, u = 1.0 - t;
                    const CPoint& q = nearest.point;
                    const double x0 = cubic.p0.x, y0 = cubic.p0.y, x1 = cubic.p1.x, y1 = cubic.p1.y;
                    const double x2 = cubic.p2.x, y2 = cubic.p2.y, x3 = cubic.p3.x, y3 = cubic.p3.y;
                    // Both references must be finished with before InsertAt below, which may move
                    // the nodes in memory.
                    CBezierSegment& start = path->ElementAt(s);
                    CBezierSegment& end = path->ElementAt(closing ? 0 : s + 1);
                    // The segment split at t: the outer handles shrink, the
                    // new node takes the inner control points of both halves.
                    start.outDx = HandleFrom(x1 * t + x0 * u, cubic.p0.x);
                    start.outDy = HandleFrom(y1 * t + y0 * u, cubic.p0.y);
                    end.inDx = HandleFrom(x2 * u + x3 * t, cubic.p3.x);
                    end.inDy = HandleFrom(y2 * u + y3 * t, cubic.p3.y);
                    // Along x, control points 0, 40, 80, 120 at t = 0.5 put q.x at 60. Then
                    // start.outDx is 20, end.inDx is -20, node.inDx is 40 - 60 = -20 and
                    // node.outDx is 80 - 60 = 20.
                    node.inDx = HandleFrom(x0 * u * u + x1 * 2 * u * t + x2 * t * t, q.x);
                    node.inDy = HandleFrom(y0 * u * u + y1 * 2 * u * t + y2 * t * t, q.y);
                    node.outDx = HandleFrom(x1 * u * u + x2 * 2 * u * t + x3 * t * t, q.x);
                    node.outDy = HandleFrom(y1 * u * u + y2 * 2 * u * t + y3 * t * t, q.y);
                    node.kind = 1;
                }
                // For the closing segment s + 1 equals n, so the node is appended and sits between
                // the last node and node 0.
                path->InsertAt(s + 1, node);
                result = Update(0);
            } catch (const CMemoryException&) {
                ReportCurrentException();
            } catch (const std::bad_alloc&) {
                ReportCurrentException();
            }
        }
    }
    // The hit is used up whether or not a node went in; a further call without a new hit test
    // inserts nothing.
    m_nodeHit.nPart = 0;
    return result;
}

// A node goes as soon as its state is nonzero, so also when just one of its handles is selected.
// Both loops run backward, so a removal does not shift the indexes still to be visited.
BOOL CDrawCurve::DeleteSelectedNodes()
{
    for (int s = m_outline.GetSize() - 1; s >= 0; --s) {
        CBezierPoint* path = m_outline.GetAt(s);
        if (path == nullptr) continue;
        for (int i = path->GetSize() - 1; i >= 0; --i) {
            if (path->GetAt(i).state != 0) path->RemoveAt(i);
        }
        const int n = path->GetSize();
        bool degenerate = n < 2;
        if (!degenerate && n == 2 && path->IsClosedPath()) {
            const CBezierSegment& a = path->GetAt(0);
            const CBezierSegment& b = path->GetAt(1);
            // Two nodes closed by two straight segments enclose nothing.
            degenerate = !a.HasInHandle() && !a.HasOutHandle() && !b.HasInHandle() && !b.HasOutHandle();
        }
        if (degenerate) {
            m_outline.RemoveAt(s);
            delete path;
            continue;
        }
        if (path->IsClosedPath()) continue;
        // An end may still carry the handle that shaped the segment to a deleted neighbour. It is
        // cleared and the node becomes a corner. Rings skip this, since there both handles of a
        // node still shape segments.
        CBezierSegment& first = path->ElementAt(0);
        if (first.HasInHandle()) {
            first.inDx = first.inDy = 0;
            first.kind = 0;
        }
        CBezierSegment& last = path->ElementAt(n - 1);
        if (last.HasOutHandle()) {
            last.outDx = last.outDy = 0;
            last.kind = 0;
        }
    }
    // The result is taken before the curve goes to RemoveObject, after which no member is read.
    // Update runs even if nothing was selected.
    const BOOL result = Update(0);
    // The document keeps an emptied curve for undo.
    if (IsEmpty() && m_pDocument != nullptr) m_pDocument->RemoveObject(this);
    return result;
}

// Divides at the hit segment or else at the selected node, and node n ends up in both parts. An
// open path of five nodes cut at 2 keeps 0, 1, 2 and the new one gets 2, 3, 4. A ring of four cut
// at 1 becomes the open path 1, 2, 3, 0, 1.
BOOL CDrawCurve::BreakAtNode()
{
    int s = 0;
    int n = 0;
    if (m_nodeHit.nPart == 4) {
        s = m_nodeHit.nSubpath;
        n = m_nodeHit.nNode + 1;
        // The path and its node count are noted because InsertNodeOnSegment's return value cannot
        // tell the outcome: once a node is in, it is whatever Update returned.
        const CBezierPoint* before = s >= 0 && s < m_outline.GetSize() ? m_outline.GetAt(s) : nullptr;
        const int count = before != nullptr ? before->GetSize() : 0;
        InsertNodeOnSegment();
        // Without the new node there is nothing to divide at.
        if (s >= m_outline.GetSize() || m_outline.GetAt(s) != before || before->GetSize() != count + 1) return FALSE;
    } else {
        tagNodeHit selected;
        if (!GetSelectedNode(&selected)) return FALSE;
        s = selected.nSubpath;
        n = selected.nNode;
    }
    CBezierPoint* path = m_outline.GetAt(s);
    const int count = path->GetSize();
    const bool closed = path->IsClosedPath();
    try {
        auto piece = std::make_unique<CBezierPoint>();
        for (int i = n; i < count; ++i) piece->Add(path->GetAt(i));
        if (closed) {
            // Round to the same node again: the ring opens at node n.
            for (int i = 0; i <= n; ++i) piece->Add(path->GetAt(i));
            CBezierSegment& last = piece->ElementAt(piece->GetSize() - 1);
            last.outDx = last.outDy = 0;
            last.kind = 0;
            last.state = 0;
        }
        CBezierSegment& first = piece->ElementAt(0);
        // The handle on the far side of the cut has no segment to shape any more, so it goes,
        // along with the smooth kind and the selection.
        first.inDx = first.inDy = 0;
        first.kind = 0;
        first.state = 0;
        // Add may throw, so the piece is released after it has succeeded. The path being divided
        // is not altered before that, and a failure leaves it whole.
        m_outline.Add(piece.get());
        piece.release();
    } catch (const CMemoryException&) {
        ReportCurrentException();
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return FALSE;
    }
    if (closed) {
        // The piece was appended at the end, so s still names the old ring.
        m_outline.RemoveAt(s);
        delete path;
    } else {
        path->SetSize(n + 1);
        CBezierSegment& end = path->ElementAt(n);
        end.outDx = end.outDy = 0;
        end.kind = 0;
        end.state = 0;
    }
    return Update(0);
}

BOOL CDrawCurve::SnapToNearestNode()
{
    tagNodeHit selected;
    if (!GetSelectedNode(&selected)) return FALSE;
    const int as = selected.nSubpath;
    const int a = selected.nNode;
    CBezierPoint* pathA = m_outline.GetAt(as);
    const int na = pathA->GetSize();
    const CPoint pa(selected.x, selected.y);

    int bs = -1, b = -1;
    std::int64_t best = 0;
    for (int s = 0; s < m_outline.GetSize(); ++s) {
        const CBezierPoint* path = m_outline.GetAt(s);
        if (path == nullptr) continue;
        for (int i = 0; i < path->GetSize(); ++i) {
            // Neighbours are left out because a segment already links them to this node; snapping
            // onto one would shrink that segment to nothing.
            if (s == as && IsNodeOrNeighbour(*pathA, i, a)) continue;
            const CPoint p = LocalToDoc(path->GetAt(i).Anchor());
            // The distance is the sum of both axes in document units: a node (30, 40) away counts
            // as 70. On a tie the strict comparison below keeps the node found first.
            const std::int64_t d = std::llabs(std::int64_t{p.x} - pa.x) + std::llabs(std::int64_t{p.y} - pa.y);
            if (bs < 0 || d < best) {
                best = d;
                bs = s;
                b = i;
            }
        }
    }
    if (bs < 0) return FALSE;

    CBezierPoint* pathB = m_outline.GetAt(bs);
    const int nb = pathB->GetSize();
    const bool aEnd = a == 0 || a == na - 1;
    const bool bEnd = b == 0 || b == nb - 1;
    // Two ends of open subpaths fuse into one node. In other cases node a merely moves onto b, and
    // both nodes remain.
    if (!pathA->IsClosedPath() && !pathB->IsClosedPath() && aEnd && bEnd) {
        const bool aFirst = a == 0;
        const bool bFirst = b == 0;
        // b takes a's place, with a's handle into a's subpath.
        TakeInnerHandle(pathB->ElementAt(b), bFirst, pathA->GetAt(a), aFirst);
        // Has to follow TakeInnerHandle, which reads this node. If both ends belong to one path of
        // five nodes, four are left and the closed flag makes them a ring.
        pathA->RemoveAt(a);
        if (pathB == pathA) {
            pathA->closed = 1;
            return Update(0);
        }
        // If a was first, the other subpath goes in front and must finish at b, so it is reversed
        // when b is its first node. If a was last, it goes behind and must begin at b, so it is
        // reversed when b is its last node. Both cases come down to aFirst == bFirst.
        if (pathA->Join(*pathB, aFirst, aFirst != !bFirst)) {
            m_outline.RemoveAt(bs);
            delete pathB;
        }
        return Update(0);
    }
    CBezierSegment& nodeA = pathA->ElementAt(a);
    const CBezierSegment& target = pathB->GetAt(b);
    // Handles are offsets from the anchor and move along with it. Both nodes use this curve's
    // local coordinates, so nothing is converted.
    nodeA.x = target.x;
    nodeA.y = target.y;
    return Update(0);
}

// A selected node, handle or segment spreads to its whole subpath as state 1, and other subpaths
// keep their states. The outline itself is unchanged, and Update is not called.
void CDrawCurve::SelectSegmentNodes()
{
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        bool selected = false;
        for (const CBezierSegment& node : *path) selected = selected || node.state != 0;
        if (!selected) continue;
        for (CBezierSegment& node : *path) node.state = 1;
    }
}
