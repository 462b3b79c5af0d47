// Node level of curves: drawing a curve node by node, the node and segment
// hit tests, node selection, moving nodes and handles, the node marks, the
// context menus and the command state of the node commands.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawToolQuery.h"
#include "drawing/DrawView.h"
#include "drawing/DrawWindow.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

// The sum is formed in 64 bits, so two large coordinates cannot overflow before the clamp brings
// the result back into int range.
int Add(int a, int b) { return ClampToInt32(std::int64_t{a} + b); }

CPoint Plus(const CPoint& p, int dx, int dy) { return CPoint(Add(p.x, dx), Add(p.y, dy)); }

// A node part is near the pointer when its position minus the pointer lies
// in -4..3 on both axes: an 8 x 8 square, lopsided as users know it.
bool IsNear(const CPoint& part, const CPoint& p)
{
    // With the pointer at 100, a part at 96 to 103 counts as near. The subtraction is widened
    // first because two far-apart int coordinates can differ by more than an int holds.
    const std::int64_t dx = std::int64_t{part.x} - p.x;
    const std::int64_t dy = std::int64_t{part.y} - p.y;
    return dx >= -4 && dx <= 3 && dy >= -4 && dy <= 3;
}

// Whether p lies in the rectangle spanned by a and b grown by `grow`; the
// right and bottom edges count only with `inclusive`.
bool InGrownSpan(const CPoint& a, const CPoint& b, const CPoint& p, int grow, bool inclusive)
{
    // Sorting the ends here lets callers pass a and b in any order. With x values 20 and 10 and a
    // grow of 4, x runs from 6 to 23, or to 24 with `inclusive`.
    const std::int64_t l = std::int64_t{std::min(a.x, b.x)} - grow;
    const std::int64_t r = std::int64_t{std::max(a.x, b.x)} + grow;
    const std::int64_t t = std::int64_t{std::min(a.y, b.y)} - grow;
    const std::int64_t bt = std::int64_t{std::max(a.y, b.y)} + grow;
    if (p.x < l || p.y < t) return false;
    return inclusive ? (p.x <= r && p.y <= bt) : (p.x < r && p.y < bt);
}

bool InGrownRect(const CRect& rect, const CPoint& p, int grow)
{
    return InGrownSpan(rect.TopLeft(), rect.BottomRight(), p, grow, false);
}

// The document points of a node's anchor and handle ends.
CPoint AnchorDoc(const CDrawCurve& c, const CBezierSegment& n) { return c.LocalToDoc(n.Anchor()); }
// Handles are stored as local offsets from their anchor, so the end is added up in local space
// first and mapped as one point.
CPoint InHandleDoc(const CDrawCurve& c, const CBezierSegment& n)
{
    return c.LocalToDoc(Plus(n.Anchor(), n.inDx, n.inDy));
}
CPoint OutHandleDoc(const CDrawCurve& c, const CBezierSegment& n)
{
    return c.LocalToDoc(Plus(n.Anchor(), n.outDx, n.outDy));
}

// The part is not compared, so excluding a node hides its anchor and both handles together.
bool IsExcluded(const tagNodeHit* excluded, int subpath, int node)
{
    return excluded != nullptr && excluded->nSubpath == subpath && excluded->nNode == node;
}

// The first node part `test` finds, walking every node in order but the
// excluded one.
int FirstNodeHit(const CBezierPointArray& outline, const tagNodeHit* excluded,
                 const std::function<int(int s, int i, const CBezierPoint& path)>& test)
{
    for (int s = 0; s < outline.GetSize(); ++s) {
        const CBezierPoint* path = outline.GetAt(s);
        if (path == nullptr) continue;
        for (int i = 0; i < path->GetSize(); ++i) {
            if (IsExcluded(excluded, s, i)) continue;
            // A result of 0 means no hit and keeps the walk going. Where parts overlap, the one in
            // the lower subpath, then at the lower index, wins.
            if (const int part = test(s, i, *path)) return part;
        }
    }
    return 0;
}

// The first two passes of both hit tests: selected parts first, then every
// anchor and, while nodes are edited, the handles that show. `map` takes a
// document point to the space of `p`.
int HitNodeParts(const CDrawCurve& curve, const std::function<CPoint(const CPoint&)>& map, const CPoint& p,
                 const tagNodeHit* excluded, tagNodeHit& hit)
{
    // `hit` is written at the moment a part is found and the part number is passed through, so
    // each test can record and return in one step.
    auto found = [&hit](int s, int i, int part, const CPoint& doc) {
        hit = tagNodeHit{s, i, part, doc.x, doc.y};
        return part;
    };
    // This pass lets the user grab a selected part again even when an earlier node lies on the
    // same spot. A node's state is also its part number: 1 for the anchor, 2 for the incoming
    // handle, 3 for the outgoing one.
    const int selected = FirstNodeHit(curve.m_outline, excluded, [&](int s, int i, const CBezierPoint& path) {
        const CBezierSegment& n = path.GetAt(i);
        if (n.state == 1) {
            const CPoint doc = AnchorDoc(curve, n);
            if (IsNear(map(doc), p)) return found(s, i, 1, doc);
        } else if (n.state == 2 && n.HasInHandle()) {
            const CPoint doc = InHandleDoc(curve, n);
            if (IsNear(map(doc), p)) return found(s, i, 2, doc);
        } else if (n.state == 3 && n.HasOutHandle()) {
            const CPoint doc = OutHandleDoc(curve, n);
            if (IsNear(map(doc), p)) return found(s, i, 3, doc);
        }
        return 0;
    });
    if (selected != 0) return selected;
    return FirstNodeHit(curve.m_outline, excluded, [&](int s, int i, const CBezierPoint& path) {
        const CBezierSegment& n = path.GetAt(i);
        const CPoint doc = AnchorDoc(curve, n);
        if (IsNear(map(doc), p)) return found(s, i, 1, doc);
        // Handles are considered only in node editing and where IsNodeAffected agrees, the same
        // condition under which DrawHandles paints them. The anchor was tested first, so it wins
        // over a short handle ending close to it.
        if (curve.m_nEditMode != kCurveEditNodes || !path.IsNodeAffected(i)) return 0;
        if (n.HasInHandle()) {
            const CPoint in = InHandleDoc(curve, n);
            if (IsNear(map(in), p)) return found(s, i, 2, in);
        }
        if (n.HasOutHandle()) {
            const CPoint out = OutHandleDoc(curve, n);
            if (IsNear(map(out), p)) return found(s, i, 3, out);
        }
        return 0;
    });
}

// Walks the point pairs of a subpath's polyline with the node whose segment
// each pair belongs to: node k owns the block of as many pairs as the
// flattening produced for the segment leaving it.
void ForEachPair(const CBezierPoint& path, const CPolyline& line,
                 const std::function<bool(int owner, const CPoint& a, const CPoint& b)>& visit)
{
    const int segments = path.GetSegmentCount();
    if (segments <= 0) return;
    int owner = 0;
    // Pairs are counted down against the flattenedCount of each node, so these counts must belong
    // to the same flattening that produced `line`.
    int left = path.GetAt(0).flattenedCount;
    for (int k = 0; k + 1 < line.GetSize(); ++k) {
        // A loop rather than a single step, because a segment may own no pairs. With counts 3, 0
        // and 2, pairs 0 to 2 go to node 0 and pairs 3 and 4 to node 2. Pairs beyond the sum of
        // the counts stay with the last segment.
        while (left <= 0 && owner + 1 < segments) {
            ++owner;
            left = path.GetAt(owner).flattenedCount;
        }
        --left;
        // The visitor ends the walk by returning false.
        if (!visit(owner, line.GetAt(k), line.GetAt(k + 1))) return;
    }
}

// The document point moved onto the segment a-b along one axis: across a
// steep segment horizontally, across a flat one vertically.
CPoint ProjectOntoSegment(const CPoint& a, const CPoint& b, const CPoint& point)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    CPoint out = point;
    if (std::fabs(dx) < std::fabs(dy)) {
        // Here dy cannot be zero, since its size exceeds that of dx. For a = (0,0), b = (10,40)
        // and point (9,20), x becomes 20 / 40 * 10 = 5 and the result is (5,20). The factor is not
        // limited to the segment, so a point past an end lands on its extension.
        out.x = dx == 0 ? a.x : ClampToInt32(std::int64_t{a.x} + TruncToInt((static_cast<double>(point.y) - a.y) / dy * dx));
    } else {
        // The zero test also covers a and b being equal, which would otherwise divide zero by
        // zero.
        out.y = dy == 0 ? a.y : ClampToInt32(std::int64_t{a.y} + TruncToInt((static_cast<double>(point.x) - a.x) / dx * dy));
    }
    return out;
}

// Resets the hit but keeps the tested point in it, so a caller has a position to work with after a
// miss too. `out` may be null when just the part number is wanted.
void Miss(tagNodeHit* out, const CPoint& point)
{
    if (out == nullptr) return;
    *out = tagNodeHit();
    out->x = point.x;
    out->y = point.y;
}

// The document length of a vector, truncated as the node moves measure it.
int DocLength(const CPoint& v)
{
    // The squares are taken as doubles because they can exceed an int. The limit is tested before
    // the cast, as casting a double outside int range is undefined. A vector (1,1) has length 1
    // after truncation.
    const double len = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
    return len >= 2147483647.0 ? 2147483647 : static_cast<int>(len);
}

// The number of objects in the view's selection.
int SelectionCount(CDrawView* view)
{
    CDrawObjectList* selection = view != nullptr ? view->GetSelection() : nullptr;
    return selection != nullptr ? static_cast<int>(selection->GetCount()) : 0;
}

}  // namespace

// Checks both indices and the subpath pointer, so a hit that no longer fits the outline yields
// null instead of an access out of range. Callers test the result for that reason.
CBezierSegment* CDrawCurve::NodeAt(int subpath, int node)
{
    if (subpath < 0 || subpath >= m_outline.GetSize()) return nullptr;
    CBezierPoint* path = m_outline.GetAt(subpath);
    if (path == nullptr || node < 0 || node >= path->GetSize()) return nullptr;
    return &path->ElementAt(node);
}

// Shares the checks of the other overload. The cast is harmless because that overload writes
// nothing and the result is const again.
const CBezierSegment* CDrawCurve::NodeAt(int subpath, int node) const
{
    return const_cast<CDrawCurve*>(this)->NodeAt(subpath, node);
}

// ---------------------------------------------------------------- drawing a curve

BOOL CDrawCurve::AppendNode(const CPoint& docPoint, int kind)
{
    if (m_outline.GetSize() == 0 || m_outline.GetAt(0) == nullptr) return FALSE;
    CBezierPoint* path = m_outline.GetAt(0);
    try {
        CBezierSegment node(DocToLocal(docPoint));
        node.kind = kind;
        // The last node of a path being drawn is the loose end that MoveLastNode moves. The node
        // at n - 2 is therefore the last one fixed by a click, and the one to compare with.
        const int n = path->GetSize();
        // A second click on the same place makes no zero-length segment.
        if (n >= 2 && path->GetAt(n - 2).Anchor() == node.Anchor()) return FALSE;
        // Inserting before the loose end keeps that end last. With three nodes the new one gets
        // index 2 and the loose end moves to 3; in an empty path the index is held at 0.
        path->InsertAt(std::max(n - 1, 0), node);
        return Update(0);
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return FALSE;
}

// Moves the loose end of the drawn path to the pointer and reshapes the handles that depend on it,
// which are those of the last fixed node and of the joint at the start.
void CDrawCurve::MoveLastNode(const CPoint& docPoint, BOOL smooth)
{
    if (m_outline.GetSize() == 0 || m_outline.GetAt(0) == nullptr) return;
    CBezierPoint& path = *m_outline.GetAt(0);
    const int n = path.GetSize();
    if (n == 0) return;
    CBezierSegment& last = path.ElementAt(n - 1);
    const CPoint local = DocToLocal(docPoint);
    last.x = local.x;
    last.y = local.y;
    // The last fixed node gets its tangent parallel to the line between its two neighbours, with
    // handles of a sixth of that distance. With neighbours at x = 0 and x = 60, outDx is 10 and
    // inDx is -10. This needs a node on both sides, hence n > 2, and corner nodes (kind 0) are
    // left alone.
    if (n > 2 && path.GetAt(n - 2).kind != 0) {
        const CBezierSegment& before = path.GetAt(n - 3);
        // A sixth of the widest possible int difference still fits an int, so negating dx and dy
        // below cannot overflow.
        const int dx = ClampToInt32((std::int64_t{last.x} - before.x) / 6);
        const int dy = ClampToInt32((std::int64_t{last.y} - before.y) / 6);
        CBezierSegment& fixed = path.ElementAt(n - 2);
        fixed.outDx = dx;
        fixed.outDy = dy;
        fixed.inDx = -dx;
        fixed.inDy = -dy;
    }
    // Four nodes are the least for which `second` and `previous` are different nodes between the
    // first and the last.
    if (n > 3) {
        CBezierSegment& first = path.ElementAt(0);
        if (last.Anchor() == first.Anchor() && smooth) {
            // Closing on the start: the joint turns smoothly between the first
            // segment and the last fixed node.
            const CBezierSegment& second = path.GetAt(1);
            const CBezierSegment& previous = path.GetAt(n - 2);
            const int gx = ClampToInt32((std::int64_t{second.x} - previous.x) / 6);
            const int gy = ClampToInt32((std::int64_t{second.y} - previous.y) / 6);
            // Start and end are two separate nodes on the same spot, so both must carry the same
            // handles for the curve to pass through the joint without a kink.
            for (CBezierSegment* node : {&last, &first}) {
                node->inDx = -gx;
                node->inDy = -gy;
                node->outDx = gx;
                node->outDy = gy;
            }
        } else {
            // Runs on each move away from the start, which takes back the joint handles set while
            // the pointer was over it.
            for (CBezierSegment* node : {&last, &first}) {
                node->inDx = node->inDy = node->outDx = node->outDy = 0;
            }
        }
    }
    Update(0);
}

// Drops the loose end, so the last fixed node becomes the end. An empty path stays as it is but is
// still updated.
BOOL CDrawCurve::RemoveLastNode(BOOL clear)
{
    if (m_outline.GetSize() > 0 && m_outline.GetAt(0) != nullptr) {
        CBezierPoint& path = *m_outline.GetAt(0);
        if (path.GetSize() > 0) path.RemoveAt(path.GetSize() - 1);
        // No segment leaves the new last node. With `clear` it loses its outgoing handle and
        // becomes a corner, while the incoming handle keeps the shape of the segment before it.
        if (clear && path.GetSize() > 0) {
            CBezierSegment& last = path.ElementAt(path.GetSize() - 1);
            last.outDx = last.outDy = 0;
            last.kind = 0;
        }
    }
    return Update(0);
}

// Takes back the last click while drawing goes on: of nodes A, B, C and the loose end D, C is
// removed and D stays under the pointer.
BOOL CDrawCurve::RemovePreviousNode()
{
    if (m_outline.GetSize() > 0 && m_outline.GetAt(0) != nullptr) {
        CBezierPoint& path = *m_outline.GetAt(0);
        if (path.GetSize() >= 2) path.RemoveAt(path.GetSize() - 2);
    }
    return Update(0);
}

CPoint CDrawCurve::GetStartPoint() const
{
    const CBezierSegment* first = NodeAt(0, 0);
    // An outline without a first node yields a default point rather than a failure.
    return first != nullptr ? LocalToDoc(first->Anchor()) : CPoint();
}

void CDrawCurve::CloseDrawnPath(int kind)
{
    if (m_outline.GetSize() == 0 || m_outline.GetAt(0) == nullptr) return;
    CBezierPoint& path = *m_outline.GetAt(0);
    // Closing sets a flag and adds no node. On a closed path the first and last nodes meet, so
    // both take the same kind below.
    path.closed = 1;
    if (path.GetSize() == 0) return;
    path.ElementAt(0).kind = kind;
    path.ElementAt(path.GetSize() - 1).kind = kind;
}

// ---------------------------------------------------------------- hit tests

int CDrawCurve::HitTestNode(const CPoint& docPoint, const CDrawView* view, tagNodeHit* out,
                            const tagNodeHit* excluded) const
{
    // Distances are measured in client pixels, which cannot be done without a view.
    if (view == nullptr) {
        Miss(out, docPoint);
        return 0;
    }
    // Comparing in client space keeps the catch distance the same number of pixels at any zoom.
    const CPoint p = view->DocToClient(docPoint);
    // Far points are turned away before the nodes are walked. A part or line therefore counts only
    // inside the bounds grown by 4.
    if (!InGrownRect(view->DocToClientRect(GetBoundRect()), p, 4)) {
        Miss(out, docPoint);
        return 0;
    }
    tagNodeHit hit;
    // Nodes and handles are tried before lines, since an anchor lies on its own curve and would
    // otherwise be reported as a line hit.
    const int part = HitNodeParts(
        *this, [view](const CPoint& doc) { return view->DocToClient(doc); }, p, excluded, hit);
    if (part != 0) {
        if (out != nullptr) *out = hit;
        return part;
    }

    if (m_pPolylines != nullptr) {
        // The polylines and the outline are indexed in parallel, so the shorter one sets the
        // limit.
        const int count = std::min(m_pPolylines->GetSize(), m_outline.GetSize());
        for (int j = 0; j < count; ++j) {
            const CBezierPoint* path = m_outline.GetAt(j);
            const CPolyline* line = m_pPolylines->GetAt(j);
            if (path == nullptr || line == nullptr) continue;
            const int n = path->GetSize();
            // The two segments at a dragged node move with it.
            auto skipped = [&](int owner) {
                if (excluded == nullptr || excluded->nSubpath != j) return false;
                const int e = excluded->nNode;
                // Node e begins segment e and ends segment e - 1. For node 0 the second value is
                // -1, which matches no owner.
                if (owner == e || owner == e - 1) return true;
                // On a closed path of five nodes, segment 4 runs back to node 0, so dragging node
                // 0 skips segments 0 and 4.
                return e == 0 && path->IsClosedPath() && owner == n - 1;
            };
            bool done = false;
            // The first pair within reach ends the search, even if a later one is closer;
            // HitTestSegment looks for the nearest instead.
            ForEachPair(*path, *line, [&](int owner, const CPoint& da, const CPoint& db) {
                if (skipped(owner)) return true;
                const CPoint a = view->DocToClient(da);
                const CPoint b = view->DocToClient(db);
                // The distance below is taken to the endless line through a and b. This box test
                // is what rejects points beyond the ends.
                if (!InGrownSpan(a, b, p, 4, false)) return true;
                const double vx = static_cast<double>(b.x) - a.x, vy = static_cast<double>(b.y) - a.y;
                const double wx = static_cast<double>(p.x) - a.x, wy = static_cast<double>(p.y) - a.y;
                double distanceSq;
                // Two points can fall on the same pixel, leaving no direction and a zero divisor.
                // The distance to that pixel is used then.
                if (vx == 0 && vy == 0) {
                    distanceSq = wx * wx + wy * wy;
                } else {
                    // The cross product squared over the squared length gives the squared distance
                    // without a root. For v = (10,0) and w = (5,3) it is 900 / 100 = 9, within the
                    // limit of 16, which is 4 pixels squared.
                    const double cross = vx * wy - vy * wx;
                    distanceSq = cross * cross / (vx * vx + vy * vy);
                }
                if (distanceSq > 16) return true;
                hit.nSubpath = j;
                hit.nNode = owner;
                hit.nPart = 4;
                // The position is worked out from the document points, not from their client
                // pixels, so it is not coarsened by the view's zoom.
                const CPoint on = ProjectOntoSegment(da, db, docPoint);
                hit.x = on.x;
                hit.y = on.y;
                // Returning false stops just this subpath's walk and ForEachPair reports nothing
                // back, so the flag tells the outer loop to stop as well.
                done = true;
                return false;
            });
            if (done) {
                if (out != nullptr) *out = hit;
                return 4;
            }
        }
    }
    Miss(out, docPoint);
    return 0;
}

// Works without a view: the same node parts are tried first, but the tolerance of 4 is in document
// units, and no node is excluded.
int CDrawCurve::HitTestSegment(const CPoint& docPoint, tagNodeHit* out) const
{
    if (!InGrownRect(GetBoundRect(), docPoint, 4)) {
        Miss(out, docPoint);
        return 0;
    }
    tagNodeHit hit;
    const int part = HitNodeParts(*this, [](const CPoint& doc) { return doc; }, docPoint, nullptr, hit);
    if (part != 0) {
        if (out != nullptr) *out = hit;
        return part;
    }
    if (m_pPolylines != nullptr) {
        // A negative value means no pair has been found yet, since 0 is a valid distance.
        int best = -1;
        const int count = std::min(m_pPolylines->GetSize(), m_outline.GetSize());
        for (int j = 0; j < count; ++j) {
            const CBezierPoint* path = m_outline.GetAt(j);
            const CPolyline* line = m_pPolylines->GetAt(j);
            if (path == nullptr || line == nullptr) continue;
            ForEachPair(*path, *line, [&](int owner, const CPoint& a, const CPoint& b) {
                // A vertical pair spans no width; its far edges count too.
                if (!InGrownSpan(a, b, docPoint, 4, a.x == b.x)) return true;
                const int distance = SegmentDistanceSq(a, b, docPoint);
                // The search runs over all subpaths, and the strict comparison keeps the earlier
                // pair on a tie.
                if (best < 0 || distance < best) {
                    best = distance;
                    hit.nSubpath = j;
                    hit.nNode = owner;
                }
                return true;
            });
        }
        if (best >= 0) {
            hit.nPart = 4;
            // The tested point itself is reported, not its projection onto the line as in
            // HitTestNode.
            hit.x = docPoint.x;
            hit.y = docPoint.y;
            if (out != nullptr) *out = hit;
            return 4;
        }
    }
    Miss(out, docPoint);
    return 0;
}

// ---------------------------------------------------------------- node selection

void CDrawCurve::SetNodeSelection(const tagNodeHit& hit)
{
    // A node has one state, so selecting its handle replaces a selected anchor. Other nodes keep
    // theirs; a caller wanting a single selection clears first.
    if (CBezierSegment* node = NodeAt(hit.nSubpath, hit.nNode)) node->state = hit.nPart;
}

int CDrawCurve::GetNodeSelection(const tagNodeHit& hit) const
{
    const CBezierSegment* node = NodeAt(hit.nSubpath, hit.nNode);
    // A missing node reads the same as an unselected one.
    return node != nullptr ? node->state : 0;
}

void CDrawCurve::SelectNodesInRect(const CRect& docRect, BOOL add)
{
    if (!add) ClearNodeSelection();
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (CBezierSegment& node : *path) {
            // Handles are not tested, and a node whose handle was selected switches to its anchor
            // when the rectangle catches it.
            if (docRect.PtInRect(LocalToDoc(node.Anchor()))) node.state = 1;
        }
    }
}

void CDrawCurve::SelectNextNode(BOOL backward)
{
    const int paths = m_outline.GetSize();
    int fs = -1, fi = -1;
    // The first node with a selected part is the starting point, and the others are ignored.
    for (int s = 0; s < paths && fs < 0; ++s) {
        const CBezierPoint* path = m_outline.GetAt(s);
        if (path == nullptr) continue;
        for (int i = 0; i < path->GetSize(); ++i) {
            if (path->GetAt(i).state != 0) {
                fs = s;
                fi = i;
                break;
            }
        }
    }
    // This must follow the search above, which reads the states it wipes.
    ClearNodeSelection();
    auto size = [this](int s) {
        const CBezierPoint* path = m_outline.GetAt(s);
        return path != nullptr ? path->GetSize() : 0;
    };
    if (fs < 0) {
        // With nothing selected, both directions begin at the first node of the first subpath.
        if (CBezierSegment* node = NodeAt(0, 0)) node->state = 1;
        return;
    }
    int s = fs, i = fi;
    // Within a subpath the step does not wrap, closed or not: it moves on to
    // the neighbouring subpath, and from the last subpath to the first.
    if (!backward) {
        // With subpaths of 3 and 2 nodes, stepping on from node 2 of subpath 0 gives node 0 of
        // subpath 1, and from node 1 there it returns to node 0 of subpath 0.
        if (++i >= size(s)) {
            s = (s + 1) % paths;
            i = 0;
        }
    } else if (--i < 0) {
        // Adding `paths` keeps the remainder from going negative: from subpath 0 of 2 the result
        // is 1.
        s = (s - 1 + paths) % paths;
        i = size(s) - 1;
    }
    // If the neighbouring subpath is empty, the index is out of range and NodeAt returns null.
    if (CBezierSegment* node = NodeAt(s, i)) node->state = 1;
}

void CDrawCurve::ClearNodeSelection()
{
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (CBezierSegment& node : *path) node.state = 0;
    }
}

// Afterwards MoveSelectedNodes shifts these nodes as a whole instead of bending their handles.
void CDrawCurve::SelectAnchorsOfHandles()
{
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (CBezierSegment& node : *path) {
            if (node.state == 2 || node.state == 3) node.state = 1;
        }
    }
}

// Succeeds when exactly one node is selected and the selected part is its anchor. `out` may be
// null if only the answer matters.
BOOL CDrawCurve::GetSelectedNode(tagNodeHit* out) const
{
    int count = 0;
    int fs = 0, fi = 0, state = 0;
    for (int s = 0; s < m_outline.GetSize(); ++s) {
        const CBezierPoint* path = m_outline.GetAt(s);
        if (path == nullptr) continue;
        for (int i = 0; i < path->GetSize(); ++i) {
            if (path->GetAt(i).state == 0) continue;
            // Selected handles count too, so one anchor plus a handle of another node is already
            // too many.
            if (++count > 1) return FALSE;
            fs = s;
            fi = i;
            state = path->GetAt(i).state;
        }
    }
    if (count != 1 || state != 1) return FALSE;
    if (out != nullptr) {
        // The loop has just found this node, so NodeAt cannot return null here.
        const CPoint doc = LocalToDoc(NodeAt(fs, fi)->Anchor());
        *out = tagNodeHit{fs, fi, 1, doc.x, doc.y};
    }
    return TRUE;
}

BOOL CDrawCurve::HasNodeSelection(BOOL anchorsOnly) const
{
    for (const CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (const CBezierSegment& node : *path) {
            if (anchorsOnly ? node.state == 1 : node.state != 0) return TRUE;
        }
    }
    return FALSE;
}

// For an anchor this is a position, but for a handle it is the vector from the anchor. A missing
// node or another part gives the place of the local origin.
CPoint CDrawCurve::GetNodePartPoint(const tagNodeHit& hit) const
{
    const CBezierSegment* node = NodeAt(hit.nSubpath, hit.nNode);
    if (node != nullptr) {
        switch (hit.nPart) {
        case 1: return LocalToDoc(node->Anchor());
        case 2: return LocalToDocVector(node->inDx, node->inDy);
        case 3: return LocalToDocVector(node->outDx, node->outDy);
        default: break;
        }
    }
    return LocalToDoc(0, 0);
}

BOOL CDrawCurve::MoveSelectedNodes(const CPoint& docVector, int flags)
{
    // Converted as a vector, not a point, because a displacement must not pick up the curve's
    // position.
    const CPoint v = DocToLocalVector(docVector.x, docVector.y);
    for (CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (CBezierSegment& node : *path) {
            if (node.state == 1) {
                // Handles are relative to the anchor, so they travel along without being changed.
                node.x = Add(node.x, v.x);
                node.y = Add(node.y, v.y);
                continue;
            }
            if (node.state != 2 && node.state != 3) continue;
            // From here on, s names the handle being moved and o the one opposite, so one piece of
            // code serves both sides.
            const bool incoming = node.state == 2;
            int& sx = incoming ? node.inDx : node.outDx;
            int& sy = incoming ? node.inDy : node.outDy;
            int& ox = incoming ? node.outDx : node.inDx;
            int& oy = incoming ? node.outDy : node.inDy;
            // A handle of zero length is no handle: it never moves.
            if (sx == 0 && sy == 0) continue;
            sx = Add(sx, v.x);
            sy = Add(sy, v.y);
            // A corner node bends on one side only, and a missing opposite handle is not brought
            // into being.
            if (node.kind == 0 || (ox == 0 && oy == 0)) continue;
            // Bit 0 of the flags makes the opposite handle an exact mirror image, length included.
            if (flags & 1) {
                // Widened before negating, because the lowest int has no positive counterpart.
                ox = ClampToInt32(-std::int64_t{sx});
                oy = ClampToInt32(-std::int64_t{sy});
                continue;
            }
            // A smooth node keeps the opposite handle's length on the sheet
            // and turns it against the moved one.
            const int length = DocLength(LocalToDocVector(sx, sy));
            // The moved handle has shrunk to nothing, so there is no direction to turn against and
            // `length` would be a zero divisor.
            if (length <= 0) continue;
            // Must be measured before ox and oy are overwritten. With a moved handle of (30,40),
            // length 50, and an opposite length of 25, the opposite handle becomes (-15,-20).
            const int opposite = DocLength(LocalToDocVector(ox, oy));
            ox = ClampToInt32(-std::int64_t{MulDiv(sx, opposite, length)});
            oy = ClampToInt32(-std::int64_t{MulDiv(sy, opposite, length)});
        }
    }
    return Update(kDragCoarse);
}

// The node itself counts as well as the ones beside it. Both indices must refer to `path`.
bool CDrawCurve::IsNodeOrNeighbour(const CBezierPoint& path, int i, int node)
{
    if (i == node || i == node - 1 || i == node + 1) return true;
    // On a closed subpath the first and the last node are neighbours too.
    const int last = path.GetSize() - 1;
    return path.IsClosedPath() && ((i == 0 && node == last) || (node == 0 && i == last));
}

// Requires a single selected anchor and at least one node to snap to that is neither that node nor
// joined to it by a segment.
BOOL CDrawCurve::CanSnapToNode() const
{
    tagNodeHit selected;
    if (!GetSelectedNode(&selected)) return FALSE;
    for (int s = 0; s < m_outline.GetSize(); ++s) {
        const CBezierPoint* path = m_outline.GetAt(s);
        if (path == nullptr) continue;
        const int n = path->GetSize();
        for (int i = 0; i < n; ++i) {
            // Indices compare only within one subpath, so a node in another subpath qualifies
            // whatever its index.
            if (s != selected.nSubpath || !IsNodeOrNeighbour(*path, i, selected.nNode)) return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------- marks

void CDrawCurve::DrawHandles(DeviceContext* dc, CDrawView* view)
{
    if (dc == nullptr || view == nullptr) return;
    // In these two modes the curve is handled as a whole object, so the base class draws the marks
    // and no nodes appear.
    if (m_nSelectionMode == 1 || m_nSelectionMode == 2) {
        CDrawObject::DrawHandles(dc, view);
        return;
    }
    if (m_nSelectionMode != 0 && m_nSelectionMode != 3) return;

    const UINT tool = GetCurrentToolCommand();
    const bool anchorTool = tool == kEditPointToolCommand;
    // PATINVERT combines brush and screen by exclusive or. Inverting the tracker colour beforehand
    // makes the boxes come out in that colour on a white background.
    const LogBrush boxBrush{false, g_crTrackerColor ^ 0xFFFFFF};
    // The point tool shows the nodes even of a curve that is not being edited.
    if (m_nEditMode != kCurveEditNone || anchorTool) {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const LogBrush oldBrush = dc->SelectBrush(boxBrush);
        const LogPen oldPen = dc->SelectPen(LogPen{PS_SOLID, 1, g_crSelectPointColor});
        // Replaces the brush along with the pen, which is why the loop selects boxBrush again for
        // each node.
        auto hollow = [dc](COLORREF color) {
            dc->SelectPen(LogPen{PS_SOLID, 1, color});
            dc->SelectBrush(LogBrush{true, 0});
        };
        for (int s = 0; s < m_outline.GetSize(); ++s) {
            const CBezierPoint* path = m_outline.GetAt(s);
            if (path == nullptr) continue;
            CPoint previous;
            for (int i = 0; i < path->GetSize(); ++i) {
                const CBezierSegment& node = path->GetAt(i);
                const CPoint c = view->DocToClient(AnchorDoc(*this, node));
                dc->SelectBrush(boxBrush);
                // The start node gets a smaller box, 5 pixels instead of 7, which marks where the
                // subpath begins. Handling it first also means `previous` is set before it is
                // compared.
                if (i == 0) {
                    dc->PatBlt(Add(c.x, -2), Add(c.y, -2), 5, 5, PATINVERT);
                } else if (c != previous) {
                    // A second box on the same pixel would erase the first.
                    dc->PatBlt(Add(c.x, -3), Add(c.y, -3), 7, 7, PATINVERT);
                }
                previous = c;
                // Under the point tool a node with a selected handle is framed at its anchor too.
                if (node.state == 1 || (node.state != 0 && anchorTool)) {
                    hollow(g_crSelectPointColor);
                    // Rectangle leaves out its right and bottom edges, so -5 to 6 gives a frame of
                    // 11 pixels centred on the anchor.
                    dc->Rectangle(Add(c.x, -5), Add(c.y, -5), Add(c.x, 6), Add(c.y, 6));
                }
                if (!path->IsNodeAffected(i)) continue;
                auto handle = [&](bool present, const CPoint& doc, bool selected) {
                    if (!present) return;
                    const CPoint h = view->DocToClient(doc);
                    hollow(g_crHandleColor);
                    dc->Ellipse(Add(h.x, -3), Add(h.y, -3), Add(h.x, 4), Add(h.y, 4));
                    dc->SelectPen(LogPen{PS_DOT, 1, g_crSupportColor});
                    dc->MoveTo(c.x, c.y);
                    dc->LineTo(h.x, h.y);
                    if (selected) {
                        hollow(g_crSelectPointColor);
                        dc->Rectangle(Add(h.x, -4), Add(h.y, -4), Add(h.x, 5), Add(h.y, 5));
                    }
                };
                handle(node.HasInHandle(), InHandleDoc(*this, node), node.state == 2);
                handle(node.HasOutHandle(), OutHandleDoc(*this, node), node.state == 3);
            }
        }
        // Marks the spot on the line kept in m_nodeHit, the same state that enables Insert Point
        // below.
        if (m_nodeHit.nPart == 4) {
            const CPoint c = view->DocToClient(CPoint(m_nodeHit.x, m_nodeHit.y));
            hollow(g_crInsertColor);
            dc->Ellipse(Add(c.x, -3), Add(c.y, -3), Add(c.x, 4), Add(c.y, 4));
        }
        // The helpers above changed pen and brush many times; the values saved at the start are
        // put back so later drawing is unaffected.
        dc->SelectPen(oldPen);
        dc->SelectBrush(oldBrush);
        dc->SetBkMode(oldMode);
    }
    if (tool == kSelectToolCommand && SelectionCount(view) > 1) {
        const LogBrush oldBrush = dc->SelectBrush(boxBrush);
        // Handle numbers for which GetHandlePoint has no point are skipped.
        for (int h = 0; h <= 8; ++h) {
            CPoint p;
            if (!GetHandlePoint(p, h)) continue;
            const CPoint c = view->DocToClient(p);
            dc->PatBlt(Add(c.x, -3), Add(c.y, -3), 7, 7, PATINVERT);
        }
        dc->SelectBrush(oldBrush);
    }
}

// ---------------------------------------------------------------- context menu

void CDrawCurve::ShowContextMenu(CDrawWindow* window, int x, int y)
{
    if (window == nullptr) return;
    int popup = kCurvePopup;
    if (m_nEditMode == kCurveEditDrawing) {
        popup = kDrawingPopup;
    } else if (m_nEditMode != kCurveEditNone) {
        // A hit on a line offers the line commands, while a node, a handle or no hit gets the
        // anchor menu.
        popup = m_nodeHit.nPart == 4 ? kEditLinePopup : kEditAnchorPopup;
    } else if (GetCurrentToolCommand() == kEditPointToolCommand &&
               SelectionCount(m_pDocument != nullptr ? m_pDocument->GetView() : nullptr) > 1) {
        popup = kEditAnchorPopup;
    }
    // Windows passes -1 for both coordinates when a menu is opened from the keyboard. The menu
    // then opens at the top left corner of the client area.
    if (x < 0 && y < 0) {
        const CPoint origin = window->ClientToScreen(CPoint(0, 0));
        x = origin.x;
        y = origin.y;
    }
    window->TrackPopupMenu(IDR_CURVE_CONTEXT, popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y);
}

// ---------------------------------------------------------------- command state

BOOL CDrawCurve::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case 32882:  // Break Polyline
        return m_outline.GetSize() > 1;
    case 32883:  // Smooth
    case 32884:  // Delete Handle
    case 32890:  // Free Handles
        return HasNodeSelection(FALSE);
    case 32885:  // Insert Point
        return m_nodeHit.nPart == 4;
    case 32886:  // Delete Point
    case 32889:  // Select Segment
        return HasNodeSelection(TRUE);
    case 32887: {  // Divide the point
        // A point on a line can be divided without a node selection, so it is checked first.
        if (m_nodeHit.nPart == 4) return TRUE;
        tagNodeHit selected;
        if (!GetSelectedNode(&selected)) return FALSE;
        const CBezierPoint* path = m_outline.GetAt(selected.nSubpath);
        // An end node of an open path has a segment on one side only. Of five nodes, 1 to 3 can be
        // divided; on a closed path every node can. `path` is not null, since GetSelectedNode
        // skips null subpaths.
        return path->IsClosedPath() || (selected.nNode != 0 && selected.nNode != path->GetSize() - 1);
    }
    case 32888:  // Snap to Nearest Point
        return CanSnapToNode();
    case 32881:  // Integrate Polylines
    case 33108:  // Offset
    case 33140:  // Weld
    case 33141:  // Minus
    case 33142:  // Overlap
        return TRUE;
    case 33040:  // Back (curve tool)
    case 33042:  // Exit (curve tool)
        return m_nEditMode == kCurveEditDrawing;
    case 33041: {  // Close (curve tool)
        const CBezierPoint* path = m_outline.GetSize() > 0 ? m_outline.GetAt(0) : nullptr;
        // The loose end counts, so three nodes must be fixed before closing, matching the n > 3
        // test in MoveLastNode.
        return path != nullptr && path->GetSize() > 3;
    }
    case 33097:  // Close
        // One open subpath is enough to enable the command.
        for (const CBezierPoint* path : m_outline) {
            if (path != nullptr && !path->IsClosedPath()) return TRUE;
        }
        return FALSE;
    default:
        return CDrawObject::IsCommandEnabled(id);
    }
}

BOOL CDrawCurve::IsCommandChecked(UINT id) const
{
    // Smooth is the one command here with a check mark. A single selected node that is not a
    // corner sets it, even in a mixed selection.
    if (id != 32883) return FALSE;
    for (const CBezierPoint* path : m_outline) {
        if (path == nullptr) continue;
        for (const CBezierSegment& node : *path) {
            if (node.state != 0 && node.kind != 0) return TRUE;
        }
    }
    return FALSE;
}
