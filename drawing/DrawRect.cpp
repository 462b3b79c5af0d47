/*
 * Turns a few parameters (kind, node count, two radii, star rotation) into the single closed path
 * of a plain rectangle, ellipse, star or box with shaped corners. Loading, copying and handle
 * drags change the parameters and then call Update, which limits them, rebuilds the path and its
 * polylines and refreshes the values the handles are read from. Geometry is computed in local
 * units; the scales turn it into sheet sizes where both axes must match. Code that reads the
 * radii, the star's inner point or its base angle therefore relies on an Update having run since
 * the last change.
 */
#include "drawing/DrawRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

IMPLEMENT_SERIAL(CDrawRect, CDrawObject, VERSIONABLE_SCHEMA | 1)

namespace {

// Handle length of a quarter ellipse drawn as one cubic, per unit of diameter.
constexpr double kArcHandle = 0.2761423749153968;

// Takes 64-bit operands so that the sum cannot wrap before it is limited to the int range.
int Sum(std::int64_t a, std::int64_t b) { return ClampToInt32(a + b); }

// Callers pass 64-bit sums such as left + rx, which are limited only here, once the arithmetic is
// done.
CBezierSegment Corner(std::int64_t x, std::int64_t y)
{
    CBezierSegment node;
    node.x = ClampToInt32(x);
    node.y = ClampToInt32(y);
    return node;
}

// Handles are offsets from the node, not positions: -hx puts a handle to the left of its own
// anchor.
CBezierSegment WithHandles(CBezierSegment node, int inDx, int inDy, int outDx, int outDy)
{
    node.inDx = inDx;
    node.inDy = inDy;
    node.outDx = outDx;
    node.outDy = outDy;
    return node;
}

// Reads a fixed 32-bit value whatever the type of the field that receives it, matching the casts
// used when storing.
std::int32_t ReadInt(CArchive& ar)
{
    std::int32_t v;
    ar >> v;
    return v;
}

}  // namespace

// Spreads |n| nodes evenly from start towards end, in degrees, and leaves the end angle itself
// out, so a full turn has no duplicate node. A negative n shifts all nodes by half a step. From
// -90 to 270, n = 4 gives -90, 0, 90 and 180, while n = -4 gives -45, 45, 135 and 225. The array
// must reach index (|n| - 1) * stride; the entries between are left untouched, so two calls can
// interleave their nodes.
void PlaceArcNodes(CBezierSegment* nodes, int cx, int cy, int rx, int ry, double start, double end, int n,
                   int stride)
{
    if (nodes == nullptr || n == 0) return;
    // Widened before negating, because the lowest int has no positive counterpart.
    const std::int64_t count = n < 0 ? -std::int64_t{n} : n;
    const double step = (end - start) / static_cast<double>(count);
    const double first = n < 0 ? start + step / 2 : start;
    // One cos/sin pair for the first angle and one for the step; the others
    // follow by rotation, so the angles drift exactly as the shapes always did.
    double c = std::cos(first * kObjectDegToRad);
    double s = std::sin(first * kObjectDegToRad);
    const double cs = std::cos(step * kObjectDegToRad);
    const double ss = std::sin(step * kObjectDegToRad);
    for (std::int64_t k = 0; k < count; ++k) {
        CBezierSegment& node = nodes[k * stride];
        node.x = Sum(cx, TruncToInt(c * rx));
        node.y = Sum(cy, TruncToInt(s * ry));
        // Angle addition formulas. The new cosine waits in nc because the sine on the next line
        // still needs the old one.
        const double nc = c * cs - s * ss;
        s = s * cs + c * ss;
        c = nc;
    }
}

CDrawRect::CDrawRect() = default;

// The local box is a fixed square and the scales carry the real size, so a rectangle twice as wide
// as high gets an x scale twice its y scale. The sides are subtracted in 64 bits to avoid
// overflow.
CDrawRect::CDrawRect(const CRect& rect, int attribute) : CDrawObject(rect, attribute)
{
    m_rcLocal = CRect(0, 0, kLocalSize, kLocalSize);
    m_dScaleX = static_cast<double>(std::int64_t{rect.right} - rect.left) / kLocalSize;
    m_dScaleY = static_cast<double>(std::int64_t{rect.bottom} - rect.top) / kLocalSize;
    m_ptLocalAnchor = CPoint(0, 0);
    RecalcAspect();
}

// Centre and half sizes in local units, with integer division: a box from 0 to 5 has centre 2 and
// half size 2. Sums are made in 64 bits, as left + right can exceed an int.
void CDrawRect::GetGeometry(int& cx, int& cy, int& a, int& b) const
{
    const std::int64_t l = m_rcLocal.left, t = m_rcLocal.top, r = m_rcLocal.right, bt = m_rcLocal.bottom;
    cx = ClampToInt32((l + r) / 2);
    cy = ClampToInt32((t + bt) / 2);
    a = ClampToInt32((r - l) / 2);
    b = ClampToInt32((bt - t) / 2);
}

// ---------------------------------------------------------------- record and copies

void CDrawRect::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The order of these six values is the file format and must match the reads below.
        ar << static_cast<std::int32_t>(m_nKind) << static_cast<std::int32_t>(m_nRadiusX)
           << static_cast<std::int32_t>(m_nRadiusY) << static_cast<std::int32_t>(m_nCount)
           << static_cast<std::int32_t>(m_nStarRotation) << static_cast<std::int32_t>(m_bAutoRadius);
        return;
    }
    m_nKind = ReadInt(ar);
    m_nRadiusX = ReadInt(ar);
    m_nRadiusY = ReadInt(ar);
    m_nCount = ReadInt(ar);
    m_nStarRotation = ReadInt(ar);
    m_bAutoRadius = ReadInt(ar);
    // The path is not among the values read here, so it is rebuilt from them.
    Update(0);
}

CDrawObject* CDrawRect::Clone() const
{
    try {
        // Held by a unique_ptr so that a failed copy or an exception deletes it; on success the
        // caller becomes the owner.
        auto copy = std::make_unique<CDrawRect>();
        if (!copy->CopyFrom(this)) {
            // Never on a page: it must not detach itself from the document.
            copy->m_pDocument = nullptr;
            return nullptr;
        }
        return copy.release();
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return nullptr;
}

BOOL CDrawRect::CopyFrom(const CDrawObject* source)
{
    CDrawObject::CopyFrom(source);
    // A source of another class gives only its base part, and this object keeps its own shape
    // parameters. The path is rebuilt in either case.
    if (source != nullptr && source != this && source->IsKindOf(RUNTIME_CLASS(CDrawRect))) {
        const auto* other = static_cast<const CDrawRect*>(source);
        m_nKind = other->m_nKind;
        m_bAutoRadius = other->m_bAutoRadius;
        m_nRadiusX = other->m_nRadiusX;
        m_nRadiusY = other->m_nRadiusY;
        m_nCount = other->m_nCount;
        m_nStarRotation = other->m_nStarRotation;
    }
    return Update(0);
}

// ---------------------------------------------------------------- update

BOOL CDrawRect::Update(int flags)
{
    try {
        // Only the upper end is limited, since zero and negative counts have meanings of their own
        // below.
        m_nCount = std::min(m_nCount, kMaxCount);

        if (m_pPolylines == nullptr) m_pPolylines = new CPolyPolyline;
        // The shape has exactly one path. Surplus ones are deleted from the end, and the first is
        // reused or created.
        while (m_outline.GetSize() > 1) {
            const int last = m_outline.GetSize() - 1;
            delete m_outline.GetAt(last);
            m_outline.RemoveAt(last);
        }
        if (m_outline.GetSize() == 0) m_outline.Add(nullptr);
        if (m_outline.GetAt(0) == nullptr) m_outline.SetAt(0, new CBezierPoint);
        CBezierPoint* path = m_outline.GetAt(0);

        int cx, cy, a, b;
        GetGeometry(cx, cy, a, b);
        const std::int64_t left = m_rcLocal.left, top = m_rcLocal.top;
        const std::int64_t right = m_rcLocal.right, bottom = m_rcLocal.bottom;

        if (m_bAutoRadius) {
            // The same radius on the sheet along both axes, whatever the scales.
            double r = std::min(std::fabs(m_dScaleY) * static_cast<double>(bottom - top),
                                std::fabs(m_dScaleX) * static_cast<double>(right - left)) *
                       0.25;
            if (m_nKind == kRectShapedCorners && m_nCount > 3) r *= 0.5;
            // A quarter of the shorter sheet side, divided by each scale. A local box of 1000 by
            // 1000 with scales 2 and 1 measures 2000 by 1000 on the sheet, so r is 250 and the
            // local radii are 125 and 250.
            m_nRadiusX = RoundToInt(std::fabs(r / m_dScaleX));
            m_nRadiusY = RoundToInt(std::fabs(r / m_dScaleY));
        }
        // The lower limit is applied last, so that an inverted box with negative half sizes still
        // ends with radius 0. The limited values are stored back, and the handles and the curve
        // conversion use them.
        m_nRadiusX = std::max(std::min(m_nRadiusX, a), 0);
        m_nRadiusY = std::max(std::min(m_nRadiusY, b), 0);
        const int rx = m_nRadiusX, ry = m_nRadiusY;

        // Built aside and moved into the path only after the switch, so an unknown kind or a
        // failed allocation leaves the path's previous nodes in place.
        std::vector<CBezierSegment> nodes;
        switch (m_nKind) {
        case kRectPlain:
            nodes = {Corner(left, top), Corner(right, top), Corner(right, bottom), Corner(left, bottom)};
            break;
        case kRectEllipse: {
            const int n = m_nCount < 1 ? 180 : m_nCount;
            nodes.resize(static_cast<std::size_t>(n));
            PlaceArcNodes(nodes.data(), cx, cy, a, b, -90, 270, n, 1);
            break;
        }
        case kRectStar: {
            // Tips take the even entries and inner points the odd ones. With 5 tips and no
            // rotation the tips lie at -90, -18, 54 and so on, and the half step puts the first
            // inner point at -54, midway between two tips.
            const int n = m_nCount < 3 ? 5 : m_nCount;
            nodes.resize(2 * static_cast<std::size_t>(n));
            PlaceArcNodes(nodes.data(), cx, cy, a, b, -90, 270, n, 2);
            PlaceArcNodes(nodes.data() + 1, cx, cy, a - rx, b - ry, m_nStarRotation - 90.0,
                          m_nStarRotation + 270.0, -n, 2);
            break;
        }
        case kRectShapedCorners: {
            // Nodes per corner arc: notched, chamfered or rounded.
            const int B = m_nCount == 0 ? 2 : m_nCount == 1 ? 1 : 45;
            nodes.resize(4 * static_cast<std::size_t>(B) + 4);
            CBezierSegment* p = nodes.data();
            // One corner: the arc's centre, its start and end angles, and the exact end point that
            // is written after the arc's nodes.
            struct Arc {
                std::int64_t cx, cy;
                double start, end;
                std::int64_t ex, ey;
            };
            // Runs from the top-left corner down the left side and round to the top-right, each
            // arc ending where a straight side begins.
            const Arc arcs[4] = {
                {left + rx, top + ry, 270, 180, left, top + ry},
                {left + rx, bottom - ry, 180, 90, left + rx, bottom},
                {right - rx, bottom - ry, 90, 0, right, bottom - ry},
                {right - rx, top + ry, 0, -90, right - rx, top},
            };
            for (const Arc& arc : arcs) {
                // The arc stops short of its end angle. One node plus the end point makes a
                // chamfer; 45 nodes lie 2 degrees apart, from 270 to 182 in the first corner, and
                // p[B] adds 180.
                PlaceArcNodes(p, ClampToInt32(arc.cx), ClampToInt32(arc.cy), rx, ry, arc.start, arc.end, B, 1);
                // A notch turns the corner in at the arc's centre.
                if (B == 2) p[1] = Corner(arc.cx, arc.cy);
                p[B] = Corner(arc.ex, arc.ey);
                p += B + 1;
            }
            break;
        }
        default:
            return FALSE;
        }

        path->Vector() = std::move(nodes);
        path->closed = 1;
        // Nonzero flags come from a coarse drag. The polylines must exist before their bounds are
        // taken below.
        if (!BuildPolylines(flags != 0)) return FALSE;
        RecalcHandles();

        if (m_nKind == kRectStar && path->GetSize() >= 3) {
            m_ptStarInner = path->GetAt(1).Anchor();
            // Adding the vectors from the centre to two neighbouring tips gives the direction
            // midway between them, where the inner point sits at rotation 0. DragHandle measures
            // the star's rotation from this angle. A star without extent has no such direction and
            // keeps the earlier angle.
            const std::int64_t vx = std::int64_t{path->GetAt(0).x} + path->GetAt(2).x - 2 * std::int64_t{cx};
            const std::int64_t vy = std::int64_t{path->GetAt(0).y} + path->GetAt(2).y - 2 * std::int64_t{cy};
            if (vx != 0 || vy != 0)
                m_dStarBaseAngle = std::atan2(static_cast<double>(vy), static_cast<double>(vx));
        }
        m_rcPolyBounds = m_pPolylines->GetBoundRect();
        DeleteOffsetOutline();
        return TRUE;
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return FALSE;
}

// ---------------------------------------------------------------- handles

int CDrawRect::GetHandleCount() const
{
    switch (m_nSelectionMode) {
    case 1:
        if (m_nKind == kRectShapedCorners) return 9;
        if (m_nKind == kRectStar) return 10;
        return 8;
    case 3:
        return 8;
    case 2:
        return 5;
    default:
        return 0;
    }
}

BOOL CDrawRect::GetHandlePoint(CPoint& out, int index) const
{
    // The count check also keeps handles 9 and 10 away from kinds and modes that lack them.
    if (index < 0 || index > GetHandleCount()) return FALSE;
    if (index == 9) {
        out = LocalToDoc(Sum(m_rcLocal.right, -std::int64_t{m_nRadiusX}), Sum(m_rcLocal.top, m_nRadiusY));
        return TRUE;
    }
    if (index == 10) {
        out = LocalToDoc(m_ptStarInner);
        return TRUE;
    }
    return CDrawObject::GetHandlePoint(out, index);
}

BOOL CDrawRect::HasSizeHandles(int handle) const
{
    if (m_nSelectionMode == 2) return FALSE;
    if (m_nSelectionMode == 1 && handle == 10) return FALSE;
    return TRUE;
}

// Handles 9 and 10 change only parameters, and Update then derives the new shape; the others go to
// the base.
BOOL CDrawRect::DragHandle(int handle, int x, int y, int flags)
{
    if (handle != 9 && handle != 10) return CDrawObject::DragHandle(handle, x, y, flags);

    const CPoint p = DocToLocal(x, y);
    int cx, cy, a, b;
    GetGeometry(cx, cy, a, b);
    if (handle == 9) {
        // Once dragged, the radius no longer follows the size.
        m_bAutoRadius = FALSE;
        if (flags & kDragConstrain) {
            // The pointer is held to the top-right quarter, then the smaller sheet distance is
            // used for both axes. With scales 2 and 1, a pointer 100 units in from the right and
            // 150 below the top gives 200 and 150 on the sheet, so the radii become 75 and 150.
            const std::int64_t lx = std::max(p.x, cx);
            const std::int64_t ly = std::min(p.y, cy);
            const double rx = static_cast<double>(std::max<std::int64_t>(m_rcLocal.right - lx, 0));
            const double ry = static_cast<double>(std::max<std::int64_t>(ly - m_rcLocal.top, 0));
            const double t = std::min(std::fabs(m_dScaleX) * rx, std::fabs(m_dScaleY) * ry);
            m_nRadiusX = RoundToInt(t / std::fabs(m_dScaleX));
            m_nRadiusY = RoundToInt(t / std::fabs(m_dScaleY));
        } else {
            // The update keeps the radii within the half sizes.
            m_nRadiusX = Sum(m_rcLocal.right, -std::int64_t{p.x});
            m_nRadiusY = Sum(p.y, -std::int64_t{m_rcLocal.top});
        }
    } else {
        const std::int64_t dx = std::int64_t{p.x} - cx;
        const std::int64_t dy = std::int64_t{p.y} - cy;
        // At the exact centre there is no direction, so the rotation stays. Otherwise, with a base
        // angle of -54 degrees, a pointer at -34 gives a rotation of about 20.
        if (dx != 0 || dy != 0) {
            const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
            m_nStarRotation = TruncToInt((angle - m_dStarBaseAngle) / kObjectDegToRad);
        }
    }
    return Update(flags & kDragCoarse);
}

// Gives the radii in sheet units, rounded by adding one half: a local radius of 75 at scale 2
// becomes 150. The result tells whether the radius follows the size, not whether the call
// succeeded; out is filled either way.
BOOL CDrawRect::GetCornerRadius(CPoint& out) const
{
    const double w = static_cast<double>(std::int64_t{m_rcLocal.right} - m_rcLocal.left);
    const double h = static_cast<double>(std::int64_t{m_rcLocal.bottom} - m_rcLocal.top);
    if (m_bAutoRadius) {
        const int r = TruncToInt(std::min(std::fabs(m_dScaleY) * h, std::fabs(m_dScaleX) * w) * 0.25 + 0.5);
        out = CPoint(r, r);
    } else {
        out = CPoint(TruncToInt(std::fabs(m_dScaleX) * m_nRadiusX + 0.5),
                     TruncToInt(std::fabs(m_dScaleY) * m_nRadiusY + 0.5));
    }
    return m_bAutoRadius;
}

// ---------------------------------------------------------------- commands

BOOL CDrawRect::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case 33108:  // Offset
    case 33140:  // Weld
    case 33141:  // Minus
    case 33142:  // Overlap
        return TRUE;
    default:
        return CDrawObject::IsCommandEnabled(id);
    }
}

BOOL CDrawRect::OnCommand(UINT id)
{
    if (id == 32880) return ReplaceWithCurve(this);
    return CDrawObject::OnCommand(id);
}

// Uses true cubics for the default ellipse and for rounded corners with count -1 or 2, where
// Update's path has many short steps. Other shapes pass on that path's nodes, such as the 10 of a
// five-pointed star.
CDrawCurve* CDrawRect::ConvertToCurve() const
{
    try {
        std::unique_ptr<CDrawCurve> curve;
        const std::int64_t left = m_rcLocal.left, top = m_rcLocal.top;
        const std::int64_t right = m_rcLocal.right, bottom = m_rcLocal.bottom;
        const std::int64_t rx = m_nRadiusX, ry = m_nRadiusY;
        if (m_nKind == kRectShapedCorners && (m_nCount == -1 || m_nCount == 2)) {
            // Rounded corners: one cubic per corner.
            const int hx = TruncToInt(2.0 * static_cast<double>(rx) * kArcHandle);
            // kArcHandle is per diameter, hence the factor 2 on the radius: a radius of 100 gives
            // a handle of 55.
            const int hy = TruncToInt(2.0 * static_cast<double>(ry) * kArcHandle);
            CBezierPoint path;
            // Eight nodes, two per corner, starting on the top edge. Only the sides facing a
            // corner have handles, so the edges between corners stay straight; the last node's out
            // handle and this node's in handle form the top-left corner.
            path.Add(WithHandles(Corner(left + rx, top), -hx, 0, 0, 0));
            path.Add(WithHandles(Corner(right - rx, top), 0, 0, hx, 0));
            path.Add(WithHandles(Corner(right, top + ry), 0, -hy, 0, 0));
            path.Add(WithHandles(Corner(right, bottom - ry), 0, 0, 0, hy));
            path.Add(WithHandles(Corner(right - rx, bottom), hx, 0, 0, 0));
            path.Add(WithHandles(Corner(left + rx, bottom), 0, 0, -hx, 0));
            path.Add(WithHandles(Corner(left, bottom - ry), 0, hy, 0, 0));
            path.Add(WithHandles(Corner(left, top + ry), 0, 0, 0, -hy));
            path.closed = 1;
            curve = std::make_unique<CDrawCurve>(path, this);
        } else if (m_nKind == kRectEllipse && m_nCount <= 0) {
            // The default ellipse: four smooth nodes with exact quarter arcs.
            const int hx = TruncToInt(static_cast<double>(right - left) * kArcHandle);
            // A diameter of 1000 gives a handle of 276. Each node has equal and opposite handles,
            // so the quarters join without a kink.
            const int hy = TruncToInt(static_cast<double>(bottom - top) * kArcHandle);
            const std::int64_t cx = (left + right) / 2, cy = (top + bottom) / 2;
            CBezierPoint path;
            path.Add(WithHandles(Corner(cx, top), -hx, 0, hx, 0));
            path.Add(WithHandles(Corner(right, cy), 0, -hy, 0, hy));
            path.Add(WithHandles(Corner(cx, bottom), hx, 0, -hx, 0));
            path.Add(WithHandles(Corner(left, cy), 0, hy, 0, -hy));
            for (int i = 0; i < path.GetSize(); ++i) path.ElementAt(i).kind = 1;
            path.closed = 1;
            curve = std::make_unique<CDrawCurve>(path, this);
        } else {
            curve = std::make_unique<CDrawCurve>(m_outline, this);
        }
        // A free-standing curve belongs to no document until someone adds it.
        curve->m_pDocument = nullptr;
        // Ownership passes to the caller.
        return curve.release();
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return nullptr;
}
