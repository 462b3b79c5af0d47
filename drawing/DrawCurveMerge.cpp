// Merging, splitting and connecting curves: other objects' subpaths joined
// onto a curve where open ends meet, enclosed subpaths removed, nodes
// inserted or the curve split at given points, snapping at a point, closing
// every subpath, and joining the ends at the view's two connection points.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawView.h"
#include "platform/Exception.h"

namespace {

// The tolerance holds for x and y separately: at 2, nodes (2, 2) apart meet and nodes (3, 0) apart
// do not; at 0 they must coincide. The 64-bit differences cannot overflow.
bool Meets(const CBezierSegment& a, const CBezierSegment& b, int tolerance)
{
    return std::llabs(std::int64_t{a.x} - b.x) <= tolerance && std::llabs(std::int64_t{a.y} - b.y) <= tolerance;
}

// A selected handle or segment counts as well, since the test is for a nonzero state.
bool HasSelectedNode(const CBezierPoint& path)
{
    for (const CBezierSegment& node : path) {
        if (node.state != 0) return true;
    }
    return false;
}

// Exactly 2 local units either way still meet for the tolerant merge.
constexpr int kNearTolerance = 2;
// Makes MergeSubpaths report the end of the existing subpath that lies away from the joint.
constexpr int kOutFarEnd = 0;
// Makes it report the end that was met, which is where the two subpaths join.
constexpr int kOutJoint = 1;

}  // namespace

void CDrawCurve::TakeInnerHandle(CBezierSegment& end, bool endIsFirst, const CBezierSegment& from, bool fromIsFirst)
{
    // An end node's inner handle points into its subpath: the outgoing one of
    // a first node, the incoming one of a last node; the outer one away.
    const int hx = fromIsFirst ? from.outDx : from.inDx;
    const int hy = fromIsFirst ? from.outDy : from.inDy;
    // A last node with inDx -10 merged into a first node gives that node inDx -10, so the curve
    // enters the joint as before. Anchor and kind of the receiving node stay as they are.
    if (endIsFirst) {
        end.inDx = hx;
        end.inDy = hy;
    } else {
        end.outDx = hx;
        end.outDy = hy;
    }
}

// Converts by way of document coordinates. Handles need the vector conversions because they are
// offsets; converting them as points would mix the objects' positions into them. The selection
// state is not carried over, and the caller owns the returned path.
CBezierPoint* CDrawCurve::ReExpress(const CDrawObject& other, const CBezierPoint& path) const
{
    auto copy = std::make_unique<CBezierPoint>();
    copy->closed = path.closed;
    for (const CBezierSegment& node : path) {
        CBezierSegment n;
        const CPoint anchor = DocToLocal(other.LocalToDoc(node.Anchor()));
        const CPoint in = other.LocalToDocVector(node.inDx, node.inDy);
        const CPoint out = other.LocalToDocVector(node.outDx, node.outDy);
        const CPoint localIn = DocToLocalVector(in.x, in.y);
        const CPoint localOut = DocToLocalVector(out.x, out.y);
        n.x = anchor.x;
        n.y = anchor.y;
        n.inDx = localIn.x;
        n.inDy = localIn.y;
        n.outDx = localOut.x;
        n.outDy = localOut.y;
        n.kind = node.kind;
        copy->Add(n);
    }
    return copy.release();
}

// Adds the other object's subpaths, joining open ends that meet, and leaves Update to the callers.
// With several joins the last one decides *out; with none it stays untouched. *joins is increased,
// not reset. TRUE means the subpaths were added, even if nothing met.
int CDrawCurve::MergeSubpaths(const CDrawObject& other, int tolerance, int outEnd, CPoint* out, int* joins)
{
    try {
        // Every subpath is copied before any is joined: the other object may
        // be this curve.
        std::vector<std::unique_ptr<CBezierPoint>> incoming;
        for (const CBezierPoint* path : other.m_outline) {
            if (path != nullptr) incoming.emplace_back(ReExpress(other, *path));
        }
        // A subpath enters the outline before the next one is offered, so incoming subpaths can
        // also join one another. Closed and empty ones are added without an offer.
        for (std::unique_ptr<CBezierPoint>& n : incoming) {
            CBezierPoint& path = *n;
            if (!path.IsClosedPath() && path.GetSize() > 0) {
                // Offers one end of the new subpath to the open subpaths here.
                auto offer = [&](bool first) {
                    for (int e = 0; e < m_outline.GetSize(); ++e) {
                        CBezierPoint* end = m_outline.GetAt(e);
                        if (end == nullptr || end->IsClosedPath() || end->GetSize() == 0) continue;
                        // k, met and far refer to nodes inside the two paths, so the handle and
                        // the reported point must be taken before RemoveAt and Join alter those
                        // paths.
                        CBezierSegment& k = path.ElementAt(first ? 0 : path.GetSize() - 1);
                        const int last = end->GetSize() - 1;
                        // If both ends of the existing subpath meet k, its first node is used.
                        const bool atFirst = Meets(end->GetAt(0), k, tolerance);
                        if (!atFirst && !Meets(end->GetAt(last), k, tolerance)) continue;
                        const CBezierSegment& met = end->GetAt(atFirst ? 0 : last);
                        const CBezierSegment& far = end->GetAt(atFirst ? last : 0);
                        // The node that stays takes the met node's handle toward
                        // the rest of its subpath as its outer handle.
                        TakeInnerHandle(k, first, met, atFirst);
                        if (out != nullptr) *out = (outEnd == kOutJoint ? met : far).Anchor();
                        // k now stands for both nodes; left in place, the met node would appear
                        // twice at the joint.
                        end->RemoveAt(atFirst ? 0 : last);
                        // Joined at its first node, the new path gets the existing one in front,
                        // reversed if that was met at its own first node. Joined at its last node,
                        // it gets it behind, reversed if that was met at its last. An existing
                        // path from (0, 0) to (10, 0) goes unreversed before one starting at (10,
                        // 0).
                        path.Join(*end, first, atFirst ? first : !first);
                        // The index is still good because the outline has not changed since the
                        // search. Returning right after ends the loop over the altered outline and
                        // limits an offer to one join.
                        m_outline.RemoveAt(e);
                        delete end;
                        if (joins != nullptr) ++*joins;
                        return;
                    }
                };
                // Read before the first offer, since a join lengthens the path. A lone node is
                // first and last at once and must not be offered twice.
                const bool single = path.GetSize() == 1;
                offer(true);
                // The join at the front left the last node in place. A path that meets both ends
                // of the same existing subpath joins at its front only, because that subpath has
                // left the outline by now; the closed flag is not set for it here.
                if (!single) offer(false);
            }
            // Ownership passes to the outline once Add has succeeded; if it throws, the unique_ptr
            // still frees the path.
            m_outline.Add(n.get());
            n.release();
        }
        return TRUE;
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return FALSE;
}

// Ends must coincide exactly, as the tolerance is 0. With update FALSE the caller has to run
// Update itself after its last merge.
BOOL CDrawCurve::MergeCurve(const CDrawObject* other, BOOL update)
{
    if (other == nullptr || !MergeSubpaths(*other, 0, kOutFarEnd, nullptr, nullptr)) return FALSE;
    return update ? Update(0) : TRUE;
}

// No Update happens here, so that is up to the caller. farEnd keeps its old value when nothing
// meets, and a null joins is accepted.
BOOL CDrawCurve::MergeCurveNear(const CDrawObject* other, CPoint& farEnd, int* joins)
{
    return other != nullptr && MergeSubpaths(*other, kNearTolerance, kOutFarEnd, &farEnd, joins) ? TRUE : FALSE;
}

// Differs from MergeCurve in reporting the point of the joint and in running Update after each
// successful merge.
BOOL CDrawCurve::MergeCurveAt(const CDrawObject* other, int, CPoint& joint)
{
    if (other == nullptr || !MergeSubpaths(*other, 0, kOutJoint, &joint, nullptr)) return FALSE;
    return Update(0);
}

// Works on bounding rectangles, not on the outlines. With one subpath spanning (0, 0) to (100,
// 100), another spanning (10, 10) to (50, 50) and the point (80, 80), the second is removed
// although the point lies outside it.
void CDrawCurve::RemoveEnclosedSubpaths(const CArray<CPoint>& docPoints)
{
    if (m_pPolylines != nullptr) {
        // Polyline i is taken to belong to subpath i. The smaller count guards against lists of
        // different length; subpaths beyond it are left alone.
        const int count = std::min(m_pPolylines->GetSize(), m_outline.GetSize());
        std::vector<CRect> bounds(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const CPolyline* line = m_pPolylines->GetAt(i);
            if (line != nullptr) bounds[static_cast<std::size_t>(i)] = line->GetBoundRect();
        }
        // Marks are collected first and removals follow, so indexes and rectangles stay matched
        // during the comparison, and a marked subpath can still mark those inside it.
        std::vector<bool> marked(static_cast<std::size_t>(count), false);
        for (int i = 0; i < count; ++i) {
            const CRect& outer = bounds[static_cast<std::size_t>(i)];
            bool holdsPoint = false;
            for (const CPoint& p : docPoints) holdsPoint = holdsPoint || outer.PtInRect(p);
            if (!holdsPoint) continue;
            for (int j = 0; j < count; ++j) {
                const CRect& inner = bounds[static_cast<std::size_t>(j)];
                if (j != i && outer.PtInRect(inner.TopLeft()) && outer.PtInRect(inner.BottomRight()))
                    marked[static_cast<std::size_t>(j)] = true;
            }
        }
        // Backward, so that a removal does not shift the marked indexes still to come.
        for (int j = count - 1; j >= 0; --j) {
            if (!marked[static_cast<std::size_t>(j)]) continue;
            CBezierPoint* path = m_outline.GetAt(j);
            m_outline.RemoveAt(j);
            delete path;
        }
    }
    Update(0);
}

void CDrawCurve::InsertNodesAtPoints(const CArray<CPoint>& docPoints)
{
    for (const CPoint& p : docPoints) {
        // The hit test is repeated for each point because an insertion renumbers the nodes behind
        // it and InsertNodeOnSegment clears the hit.
        HitTestSegment(p, &m_nodeHit);
        // A point within reach of a node names the node and inserts nothing.
        InsertNodeOnSegment();
    }
}

void CDrawCurve::SplitAtPoints(const CArray<CPoint>& docPoints)
{
    for (const CPoint& p : docPoints) {
        // The mark a split leaves on a segment's node would keep the next
        // node from counting as the one selected node, and show in the
        // result.
        ClearNodeSelection();
        // Needed anew for each point: a split shortens an open subpath or moves a ring to the end
        // of the outline, so earlier numbers no longer fit.
        HitTestSegment(p, &m_nodeHit);
        // Serves the case where the point hits a node: BreakAtNode then looks for the selected
        // node, while for a segment it reads m_nodeHit.
        SetNodeSelection(m_nodeHit);
        BreakAtNode();
    }
    ClearNodeSelection();
}

BOOL CDrawCurve::SnapAtPoint(const CPoint& docPoint)
{
    HitTestSegment(docPoint, &m_nodeHit);
    // SnapToNearestNode does not read the hit; it starts from the selected node, so the hit has to
    // be turned into a selection first.
    SetNodeSelection(m_nodeHit);
    return SnapToNearestNode();
}

BOOL CDrawCurve::CloseAllSubpaths()
{
    for (CBezierPoint* path : m_outline) {
        // No node is added: the flag alone creates the segment from the last node back to node 0,
        // shaped by the last node's outgoing and the first node's incoming handle.
        if (path != nullptr && !path->IsClosedPath()) path->closed = 1;
    }
    return Update(0);
}

// ---------------------------------------------------------------- connecting

CBezierPoint* CDrawCurve::CopyForConnect(int index, const CArray<CPoint>& points, int linkMode) const
{
    auto copy = std::make_unique<CBezierPoint>();
    for (const CBezierSegment& node : *m_outline.GetAt(index)) {
        CBezierSegment n = node;
        const CPoint doc = LocalToDoc(node.Anchor());
        const bool onPoint = doc == points.GetAt(0) || doc == points.GetAt(1);
        n.state = onPoint ? 1 : 0;
        // A curved link smooths the link nodes, which smoothing does to corners only.
        if (onPoint && linkMode == 1) n.kind = 0;
        copy->Add(n);
    }
    return copy.release();
}

// Links the end of a at the first point to the end of b at the second one. FALSE comes back with
// the outline unchanged, also for the index -1 that means not found.
BOOL CDrawCurve::JoinSubpathsAt(int a, int b, const CArray<CPoint>& points, int linkMode)
{
    if (a == b || a < 0 || b < 0 || a >= m_outline.GetSize() || b >= m_outline.GetSize()) return FALSE;
    CBezierPoint* pathA = m_outline.GetAt(a);
    CBezierPoint* pathB = m_outline.GetAt(b);
    if (pathA == nullptr || pathB == nullptr || pathA->GetSize() == 0 || pathB->GetSize() == 0) return FALSE;
    const CPoint c0 = points.GetAt(0), c1 = points.GetAt(1);
    const CPoint fa = LocalToDoc(pathA->GetAt(0).Anchor());
    const CPoint la = LocalToDoc(pathA->GetAt(pathA->GetSize() - 1).Anchor());
    const CPoint fb = LocalToDoc(pathB->GetAt(0).Anchor());
    const CPoint lb = LocalToDoc(pathB->GetAt(pathB->GetSize() - 1).Anchor());
    // Both flags describe how A is attached to a copy of B. If A runs from (0, 0) to (50, 0) and B
    // starts at (60, 0), with the points at 50 and 60, A goes in front unreversed. Both end nodes
    // stay, and the link is the new segment between them.
    BOOL prepend = FALSE, reverse = FALSE;
    if (fa == c0 && fb == c1) {
        prepend = reverse = TRUE;  // A reversed, then B
    } else if (la == c0 && lb == c1) {
        reverse = TRUE;  // B, then A reversed
    } else if (fa == c0 && lb == c1) {
        // B, then A
    } else if (la == c0 && fb == c1) {
        prepend = TRUE;  // A, then B
    } else {
        return FALSE;
    }
    // Joining onto a copy leaves both originals intact if Join fails. B's copy gets its marks
    // here; A's nodes come with the selection and kind they already have.
    std::unique_ptr<CBezierPoint> joined(CopyForConnect(b, points, linkMode));
    if (!joined->Join(*pathA, prepend, reverse)) return FALSE;
    m_outline.Add(joined.get());
    joined.release();
    // The joined path was appended, so a and b are still right. The higher index goes first: with
    // 1 and 3, removing 3 leaves 1 in place.
    m_outline.RemoveAt(std::max(a, b));
    m_outline.RemoveAt(std::min(a, b));
    // Runs once the joined path has replaced both originals in the outline, because smoothing
    // works on the selected nodes found there.
    if (linkMode == 1) SmoothSelectedNodes();
    delete pathA;
    delete pathB;
    return TRUE;
}

int CDrawCurve::ConnectClosing(const CArray<CPoint>& points, int linkMode)
{
    for (int s = 0; s < m_outline.GetSize(); ++s) {
        const CBezierPoint* path = m_outline.GetAt(s);
        if (path == nullptr) continue;
        // The copy selects the nodes on the connection points: a stray
        // selection elsewhere does not close its subpath.
        std::unique_ptr<CBezierPoint> closed(CopyForConnect(s, points, linkMode));
        if (!HasSelectedNode(*closed)) continue;
        // One undo step, for the subpath that is closed only.
        if (m_pDocument != nullptr) m_pDocument->BeginModify(this);
        closed->closed = 1;
        // Appending keeps s valid for the removal that follows. The loop must stop after this, as
        // the outline it walks has changed and one subpath is all that gets closed.
        m_outline.Add(closed.get());
        closed.release();
        m_outline.RemoveAt(s);
        delete path;
        if (linkMode == 1) SmoothSelectedNodes();
        if (m_pDocument != nullptr) m_pDocument->EndModify(this);
        break;
    }
    return Update(0);
}

BOOL CDrawCurve::ConnectCurves(CDrawObject* other, int linkMode, CDrawView* view)
{
    BOOL result = FALSE;
    const CArray<CPoint> points = view != nullptr ? view->GetConnectPoints() : CArray<CPoint>();
    try {
        // The helpers read points 0 and 1 unchecked, so fewer than two points end here with FALSE.
        // A null view gives an empty list and takes the same way out.
        if ((linkMode == 0 || linkMode == 1) && points.GetSize() >= 2 && other != nullptr) {
            const CPoint c0 = points.GetAt(0), c1 = points.GetAt(1);
            auto onPoint = [&](const CBezierSegment& node) {
                const CPoint doc = LocalToDoc(node.Anchor());
                return doc == c0 || doc == c1;
            };
            CDrawCurve* otherCurve = other->GetCurve();
            if (otherCurve == this) {
                // A subpath whose two ends both lie on connection points is closed on itself;
                // otherwise two different subpaths are linked.
                bool closing = false;
                for (const CBezierPoint* path : m_outline) {
                    if (path != nullptr && path->GetSize() > 0 && onPoint(path->GetAt(0)) &&
                        onPoint(path->GetAt(path->GetSize() - 1)))
                        closing = true;
                }
                if (closing) {
                    result = ConnectClosing(points, linkMode);
                } else {
                    // The first two subpaths holding a selection are taken, in outline order. With
                    // fewer than two nothing changes and the result is FALSE.
                    int a = -1, b = -1;
                    for (int s = 0; s < m_outline.GetSize() && b < 0; ++s) {
                        const CBezierPoint* path = m_outline.GetAt(s);
                        if (path == nullptr || !HasSelectedNode(*path)) continue;
                        if (a < 0) a = s;
                        else b = s;
                    }
                    if (a >= 0 && b >= 0) {
                        if (m_pDocument != nullptr) m_pDocument->BeginModify(this);
                        const BOOL joined = JoinSubpathsAt(a, b, points, linkMode);
                        if (m_pDocument != nullptr) m_pDocument->EndModify(this);
                        result = joined ? Update(0) : FALSE;
                    }
                }
            } else if (otherCurve != nullptr) {
                CDrawDocument* document = m_pDocument != nullptr ? m_pDocument : other->m_pDocument;
                if (document != nullptr) document->BeginModify(this);
                // The other curve's subpaths must be copied in before that object is removed from
                // the document. Ends that coincide exactly are joined already at this step.
                MergeCurve(otherCurve, TRUE);
                if (document != nullptr) document->RemoveObject(other);
                SetSelectionMode(0, 0);
                int a = -1, b = -1;
                for (int s = 0; s < m_outline.GetSize(); ++s) {
                    CBezierPoint* path = m_outline.GetAt(s);
                    if (path == nullptr) continue;
                    for (CBezierSegment& node : *path) {
                        const CPoint doc = LocalToDoc(node.Anchor());
                        // If several subpaths have a node on a point, the last one found wins.
                        if (doc == c0) a = s;
                        if (doc == c1) b = s;
                        // CopyForConnect marks nodes in its copy of b alone, so this mark is what
                        // lets smoothing reach the link node of a.
                        if (doc == c0 || doc == c1) node.state = 1;
                    }
                }
                // Ends on one subpath, or a point not found: the merged curve
                // keeps every subpath.
                const BOOL joined = JoinSubpathsAt(a, b, points, linkMode);
                if (document != nullptr) document->EndModify(this);
                result = joined ? Update(0) : FALSE;
            }
        }
    } catch (const CMemoryException&) {
        ReportCurrentException();
        result = FALSE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        result = FALSE;
    }
    // Placed after the handlers, so the connection points are reset after a failed or refused link
    // too.
    if (view != nullptr) view->ResetConnectPoints();
    return result;
}
