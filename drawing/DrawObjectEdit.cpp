// Editing operations of the drawing-object base: hit tests, moves, mirror,
// the rotation, slant and size setters and the handle drags.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawView.h"
#include "platform/MathUtil.h"

namespace {

// The smallest normal and the largest finite float, held as doubles. DragResize uses them so that
// a vanishing vertical scale never becomes a divisor.
constexpr double kFloatMin = 1.1754943508222875e-38;
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr std::int64_t kIntMax = 2147483647;

// Both ends count as in range. The 64-bit argument lets callers pass a sum of two coordinates that
// would overflow 32 bits before it could be judged.
bool InRange(std::int64_t v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; }
bool FitsInt32(std::int64_t v) { return v >= -kIntMax - 1 && v <= kIntMax; }

// The edges arrive in 64 bits so that a tolerance can be added near the 32-bit limit without
// wrapping. They are ordered first and clamped last, because PtInRect finds no point in a
// rectangle whose edges are reversed.
CRect Normalized(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return CRect(ClampToInt32(l), ClampToInt32(t), ClampToInt32(r), ClampToInt32(b));
}

// Half open like PtInRect: left and top belong to the rectangle, right and bottom do not.
// PtInBounds grows by 1 on each side, so a span of 0 to 10 accepts -1 to 10 and the far edge
// itself still hits.
bool InRect64(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, std::int64_t x, std::int64_t y)
{
    return x >= l && x < r && y >= t && y < b;
}

}  // namespace

// ---------------------------------------------------------------- hit tests

BOOL CDrawObject::IsInsideRect(const CRect& rect) const
{
    // PtInRect leaves out the right and bottom edges, so an object whose bounds touch those edges
    // of the rectangle does not count as inside.
    return rect.PtInRect(m_rcBound.TopLeft()) && rect.PtInRect(m_rcBound.BottomRight());
}

BOOL CDrawObject::PtInBounds(int x, int y) const
{
    if (!InRect64(std::int64_t{m_rcBound.left} - 1, std::int64_t{m_rcBound.top} - 1,
                  std::int64_t{m_rcBound.right} + 1, std::int64_t{m_rcBound.bottom} + 1, x, y))
        return FALSE;
    // The document bounds are upright, so a rotated or slanted object leaves empty corners in
    // them. Repeating the test in local units rejects a point in such a corner.
    CPoint local = DocToLocal(x, y);
    return InRect64(std::int64_t{m_rcLocal.left} - 1, std::int64_t{m_rcLocal.top} - 1,
                    std::int64_t{m_rcLocal.right} + 1, std::int64_t{m_rcLocal.bottom} + 1, local.x, local.y)
               ? TRUE
               : FALSE;
}

// Projects p onto the line through a and b and uses the nearer end when the foot falls outside the
// segment. For a (0,0), b (10,0) and p (4,3), t is 0.4, the foot is (4,0) and the result is 9. The
// result is the squared distance, with its fraction cut off.
int CDrawObject::SegmentDistanceSq(const CPoint& a, const CPoint& b, const CPoint& p) const
{
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, px = p.x, py = p.y;
    const double L = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    double dx, dy;
    // The coordinates are integers, so a squared length below 1 means that a and b coincide. The
    // division for t would then be by zero.
    if (L < 1) {
        dx = ax - px;
        dy = ay - py;
    } else {
        const double t = -((ay - py) * (by - ay) + (ax - px) * (bx - ax)) / L;
        if (t < 0) {
            dx = ax - px;
            dy = ay - py;
        } else if (t > 1) {
            dx = bx - px;
            dy = by - py;
        } else {
            dx = ax - px + t * (bx - ax);
            dy = ay - py + t * (by - ay);
        }
    }
    const double d = dx * dx + dy * dy;
    // Converting a double beyond the int range is undefined, so distant points saturate here.
    if (d > 2147483647.0) return 2147483647;
    return static_cast<int>(d);
}

// Returns a squared distance in document units, or -1 for a miss. Two rectangle tests come first
// to spare the walk over every segment. A point enclosed by a polyline hits however far it is from
// the line; elsewhere the tolerance decides.
int CDrawObject::HitTestOutline(int x, int y, const CDrawView* view) const
{
    const double scale = view != nullptr ? view->GetScale() : 1.0;
    // The tolerance shrinks as the view scale grows: 400 document units at scale 0.01, 4 at scale
    // 1. RoundCoord saturates, so a tiny scale cannot overflow it.
    const std::int64_t tol = RoundCoord(4.0 / scale);

    CRect grown = Normalized(m_rcBound.left - tol, m_rcBound.top - tol, m_rcBound.right + tol,
                             m_rcBound.bottom + tol);
    if (!grown.PtInRect(CPoint(x, y))) return -1;

    const CPoint local = DocToLocal(x, y);
    const CPoint localTol = DocToLocalVector(static_cast<int>(std::min<std::int64_t>(tol, kIntMax)),
                                             static_cast<int>(std::min<std::int64_t>(tol, kIntMax)));
    const std::int64_t lt = localTol.x;
    CRect localGrown = Normalized(m_rcLocal.left - lt, m_rcLocal.top - lt, m_rcLocal.right + lt,
                                  m_rcLocal.bottom + lt);
    if (!localGrown.PtInRect(local)) return -1;

    // In doubles: a view scale near zero makes the tolerance huge.
    const double limit = 2.0 * static_cast<double>(tol) * static_cast<double>(tol);

    if (m_pPolylines == nullptr) {
        // A frame without polylines: the distance to the farthest corner, in
        // 64 bits so that a large frame saturates instead of overflowing.
        const std::int64_t w = std::max(std::llabs(std::int64_t{m_rcBound.left} - x),
                                        std::llabs(std::int64_t{m_rcBound.right} - x));
        const std::int64_t h = std::max(std::llabs(std::int64_t{m_rcBound.top} - y),
                                        std::llabs(std::int64_t{m_rcBound.bottom} - y));
        const double sq = static_cast<double>(w) * w + static_cast<double>(h) * h;
        // The integer products are formed only after the double shows that the sum fits in an int,
        // so they cannot overflow.
        return sq > 2147483647.0 ? 2147483647 : static_cast<int>(w * w + h * h);
    }

    const CPoint p(x, y);
    // The test ray lies half a unit above y in value, and everything is doubled to stay in
    // integers. For y 10 the ray is 21: a vertex at 10 gives -1 and one at 11 gives +1. No vertex
    // can lie on the ray, so a shared vertex is not counted twice and horizontal segments drop out
    // before the slope divides by their height.
    const std::int64_t ray = 2 * std::int64_t{y} + 1;
    std::int64_t best = kIntMax;
    for (int k = 0; k < m_pPolylines->GetSize(); ++k) {
        const CPolyline* line = m_pPolylines->GetAt(k);
        if (line == nullptr) continue;
        const int n = line->GetSize();
        if (n <= 1) continue;
        const bool closed = line->IsClosed() != FALSE;
        // Winding restarts for each polyline, so contours do not cancel each other: a point in a
        // hole is still enclosed by the outer contour.
        int winding = 0;
        // An open polyline is walked from its implicit closing segment, which
        // only takes part in the inside test.
        for (int i = closed ? 1 : 0; i < n; ++i) {
            const CPoint& s = i == 0 ? line->GetAt(n - 1) : line->GetAt(i - 1);
            const CPoint& e = i == 0 ? line->GetAt(0) : line->GetAt(i);
            // The implicit closing segment of an open polyline is not part of its outline, so it
            // must not attract hits.
            if (i != 0) best = std::min<std::int64_t>(best, SegmentDistanceSq(s, e, p));
            // The ray runs towards smaller x, so a segment wholly to the right of the point cannot
            // meet it.
            if (x < s.x && x < e.x) continue;
            const std::int64_t sa = 2 * std::int64_t{s.y} - ray;
            const std::int64_t sb = 2 * std::int64_t{e.y} - ray;
            if (!((sa < 0 && sb > 0) || (sa > 0 && sb < 0))) continue;
            // With both ends at or left of the point the crossing is certain. The intersection is
            // worked out only when the segment straddles x.
            bool counts = x >= s.x && x >= e.x;
            if (!counts) {
                const double slope = (static_cast<double>(e.x) - s.x) / (static_cast<double>(e.y) - s.y);
                const std::int64_t xi = std::int64_t{TruncToInt(slope * (static_cast<double>(y) - s.y))} + s.x;
                counts = x >= xi;
            }
            if (counts) winding += s.y < e.y ? 1 : -1;
        }
        // The distance returned is the smallest over the polylines walked so far, not just this
        // one, and later polylines are not looked at.
        if (winding != 0 && best < kIntMax) return static_cast<int>(best);
    }
    // The limit is twice the squared tolerance. A tolerance of 400 gives 320000, which is a
    // distance of about 566 units.
    return static_cast<double>(best) > limit ? -1 : static_cast<int>(best);
}

int CDrawObject::HitTestHandle(int x, int y, CDrawView* view)
{
    if (view == nullptr) return 0;
    if (m_nGroupId >= 1) {
        CDrawObject* frame = view->FindGroupFrame(m_nGroupId);
        // A frame may carry a group id itself. Without the comparison with this object it would
        // call itself without end.
        if (frame == nullptr || frame == this) return 0;
        return frame->HitTestHandle(x, y, view);
    }
    return HitTestOwnHandle(x, y, view);
}

// Returns the handle number, -1 for a point in the local rectangle but on no handle, and 0 for a
// miss. Handles are compared in client coordinates, so their catch area stays the same at every
// zoom.
int CDrawObject::HitTestOwnHandle(int x, int y, CDrawView* view)
{
    if (view == nullptr) return 0;
    const CPoint client = view->DocToClient(CPoint(x, y));
    CRect area = view->DocToClientRect(m_rcBound);
    // PtInRect excludes the far edges, so growing by 5 keeps the full reach of 4 that the handle
    // test below allows.
    area = Normalized(std::int64_t{area.left} - 5, std::int64_t{area.top} - 5, std::int64_t{area.right} + 5,
                      std::int64_t{area.bottom} + 5);
    if (!area.PtInRect(client)) return 0;
    // Counting down lets the higher number win where handles of a small object overlap. Handle 0
    // is not tested.
    for (int n = GetHandleCount(); n >= 1; --n) {
        CPoint handle;
        if (!GetHandlePoint(handle, n)) continue;
        const CPoint h = view->DocToClient(handle);
        if (std::llabs(std::int64_t{h.x} - client.x) <= 4 && std::llabs(std::int64_t{h.y} - client.y) <= 4)
            return n;
    }
    return m_rcLocal.PtInRect(DocToLocal(x, y)) ? -1 : 0;
}

// ---------------------------------------------------------------- reference point, move, mirror

BOOL CDrawObject::SetReferencePoint(int index)
{
    if (index < -1 || index > 8) return FALSE;
    m_nRefIndex = index;
    m_ptPivot = LocalToDoc(GetLocalRefPoint(index));
    return TRUE;
}

void CDrawObject::MoveBy(CSize& applied, int dx, int dy)
{
    // The translation places the outline: a move that would take it past
    // the 32-bit range could only clamp it, and the object would no longer
    // be where its polylines are drawn. Far-out objects of files (anchor at
    // the local origin, outline 2^31 units away) meet this limit first.
    if (!InRange(std::int64_t{m_rcBound.top} + dy) || !InRange(std::int64_t{m_rcBound.bottom} + dy) ||
        !FitsInt32(std::int64_t{m_ptTranslation.y} + dy))
        dy = 0;
    if (!InRange(std::int64_t{m_rcBound.left} + dx) || !InRange(std::int64_t{m_rcBound.right} + dx) ||
        !FitsInt32(std::int64_t{m_ptTranslation.x} + dx))
        dx = 0;
    // Set before the early return, so a refused move reports zero. The axes are judged separately:
    // with the right edge at 214748000, a dx of 1000 is dropped whole while dy may still apply.
    applied = CSize(0, 0);
    if (dx == 0 && dy == 0) return;
    auto shift = [dx, dy](CPoint& pt) {
        pt.x = ClampToInt32(std::int64_t{pt.x} + dx);
        pt.y = ClampToInt32(std::int64_t{pt.y} + dy);
    };
    shift(m_ptPivot);
    shift(m_ptTranslation);
    for (CPoint& h : m_ptHandles) shift(h);
    m_rcBound.OffsetRect(dx, dy);
    // These bounds were not part of the range check above, so their corners are shifted with
    // clamping.
    CPoint tl = m_rcPolyBounds.TopLeft(), br = m_rcPolyBounds.BottomRight();
    shift(tl);
    shift(br);
    m_rcPolyBounds = CRect(tl, br);
    if (m_pPolylines != nullptr) m_pPolylines->Offset(dx, dy);
    applied = CSize(dx, dy);
}

void CDrawObject::Mirror(int ignored, const int* axis)
{
    // The axis is the x of a vertical line, or handle 0 when none is given. With the axis at 100,
    // a translation of 30 becomes 170.
    const std::int64_t a = axis != nullptr ? *axis : m_ptHandles[0].x;
    m_ptTranslation.x = ClampToInt32(2 * a - m_ptTranslation.x);
    m_bMirrored = m_bMirrored ? FALSE : TRUE;
    // S and C stay: with the flag toggled they describe the negated rotation.
    m_nRotation = -m_nRotation;
    Update(0);
}

// ---------------------------------------------------------------- setters

void CDrawObject::AnchorAt(const CPoint& p)
{
    // The local anchor must be computed before the translation moves, since the conversion depends
    // on the old translation. The setters call this before changing their own value for the same
    // reason.
    m_ptLocalAnchor = DocToLocal(p);
    m_ptTranslation = p;
}

void CDrawObject::SetRotation(int degrees, const CPoint* fixed)
{
    if (fixed != nullptr) AnchorAt(*fixed);
    // Only the low end is folded, so the stored angle lies between -179 and 359: -190 becomes 170,
    // while 270 stays 270.
    int r = degrees % 360;
    if (r <= -180) r += 360;
    m_nRotation = r;
    RecalcRotation();
    Update(0);
}

void CDrawObject::SetSlant(int degrees, const CPoint* fixed)
{
    if (fixed != nullptr) AnchorAt(*fixed);
    m_nSlant = std::clamp(degrees, -89, 89);
    RecalcSlant();
    Update(0);
}

void CDrawObject::SetSize(int width, int height, const CPoint* fixed)
{
    if (fixed != nullptr) AnchorAt(*fixed);
    const double w = static_cast<double>(m_rcLocal.right) - m_rcLocal.left;
    const double h = static_cast<double>(m_rcLocal.bottom) - m_rcLocal.top;
    // An axis without local extent cannot be sized: its scale would be infinite.
    if (w != 0) m_dScaleX = width / w;
    if (h != 0) m_dScaleY = height / h;
    Update(0);
}

// ---------------------------------------------------------------- angles

int CDrawObject::CalcRotationAngle(int a, int b, int c, int d) const
{
    // Takes the local vector (c, d) through scale and slant, but not rotation, and returns its
    // angle minus that of the pointer vector (a, b). With equal positive scales and no slant,
    // (100, 0) against a pointer at (0, -50) gives 0 - (-90) = 90. The result is folded into -179
    // to 180.
    const double e = d * m_dScaleY;
    const double f = std::atan2(e, c * m_dScaleX + m_dK * e);
    const double g = std::atan2(static_cast<double>(b), static_cast<double>(a));
    int r = RoundCoord((f - g) / kObjectDegToRad) % 360;
    if (r <= -180) r += 360;
    if (r > 180) r -= 360;
    return r;
}

int CDrawObject::CalcSlantAngle(int a, int b) const
{
    // Mirror and rotation are undone first, so u runs along the object's own horizontal axis and v
    // across it.
    const double ap = m_bMirrored ? -static_cast<double>(a) : static_cast<double>(a);
    const double u = m_dC * ap + m_dS * b;
    const double v = -std::fabs(m_dC * b - m_dS * ap);
    const std::int64_t halfHeight = (std::int64_t{m_rcLocal.bottom} - m_rcLocal.top) / 2;
    const double h = -std::fabs(static_cast<double>(halfHeight) * m_dScaleY);
    // Both values are negative, so the one farther from the centre wins and a pointer near the
    // centre line cannot exaggerate the slant. Unrotated, with a scaled half height of 50, a
    // pointer at (50, -10) uses -50 and gives 45 degrees; at (50, -100) it gives 27.
    const double yy = std::min(h, v);
    int angle = RoundCoord(std::atan2(yy, u) / kObjectDegToRad + 90);
    if (angle < -180) angle += 360;
    if (angle > 180) angle -= 360;
    return std::clamp(angle, -89, 89);
}

// ---------------------------------------------------------------- drags

void CDrawObject::BeginDrag(CPoint& out, int handle, int fallbackX, int fallbackY)
{
    // Must run before the DragHandle calls of a resize. It freezes the aspect, the opposite handle
    // and the centre, so each step measures from the starting state and rounding does not build
    // up.
    RecalcAspect();
    m_dDragAspect = m_dAspect;
    if (handle >= 0 && handle <= 8) {
        m_ptDragAnchor = m_ptHandles[kOppositeHandle[handle]];
        m_ptDragCenter = m_ptHandles[0];
    }
    CPoint p;
    out = GetHandlePoint(p, handle) ? p : CPoint(fallbackX, fallbackY);
}

BOOL CDrawObject::DragHandle(int handle, int x, int y, int flags)
{
    if (m_nGroupId >= 1) {
        CDrawObject* frame = FindGroupFrame();
        return frame != nullptr ? frame->DragHandle(handle, x, y, flags) : 0;
    }
    if (handle < 1 || handle > 8) return FALSE;
    if (m_nSelectionMode == 2) {
        if (!DragRotateOrSlant(handle, x, y, flags)) return FALSE;
    } else {
        DragResize(handle, x, y, flags);
    }
    // Only the coarse bit goes on to Update; the other drag flags have already done their work.
    return Update(flags & kDragCoarse);
}

// Returns 0 when the drag is ignored and no update must follow.
int CDrawObject::DragRotateOrSlant(int handle, int x, int y, int flags)
{
    // Rotation and slant turn about handle 0, so the translation is put there first and the
    // pointer vector below starts from it.
    if (m_ptHandles[0] != m_ptTranslation) AnchorAt(m_ptHandles[0]);
    const std::int64_t a = std::int64_t{x} - m_ptTranslation.x;
    const std::int64_t b = std::int64_t{y} - m_ptTranslation.y;
    if (handle == 5) {
        if (y == m_ptTranslation.y || m_rcLocal.Height() == 0) return 0;
        int slant = std::clamp(CalcSlantAngle(ClampToInt32(a), ClampToInt32(b)), -75, 75);
        // Integer division cuts towards zero, so 44 snaps to 30 and -44 to -30.
        if (flags & kDragConstrain) slant = slant / 15 * 15;
        m_nSlant = slant;
        RecalcSlant();
        return 1;
    }
    if (handle >= 1 && handle <= 4) {
        int h = handle;
        if (m_bMirrored) {
            static const int kSwap[5] = {0, 2, 1, 4, 3};
            h = kSwap[h];
        }
        const CPoint ref = GetLocalRefPoint(h);
        int r = CalcRotationAngle(ClampToInt32(a), ClampToInt32(b),
                                  ClampToInt32(std::int64_t{ref.x} - m_ptLocalAnchor.x),
                                  ClampToInt32(std::int64_t{ref.y} - m_ptLocalAnchor.y));
        // Snaps to the nearest multiple of 45 on either side of zero: 21 gives 0, 22 gives 45 and
        // -22 gives -45.
        if (flags & kDragConstrain) r = r > 0 ? (r + 23) / 45 * 45 : (r - 23) / 45 * 45;
        m_nRotation = r;
        RecalcRotation();
    }
    return 1;
}

void CDrawObject::ResizeRequest(int handle, int x, int y, const CPoint& fixed, bool fromCenter, std::int64_t& width,
                                std::int64_t& height) const
{
    // The pointer's offset from the fixed point, turned back into the
    // object's unrotated, unslanted frame; doubled when sizing about the centre.
    double vx = static_cast<double>(x) - fixed.x;
    double vy = static_cast<double>(y) - fixed.y;
    if (fromCenter) {
        vx *= 2;
        vy *= 2;
    }
    if (m_bMirrored) vx = -vx;
    const double hyd = m_dC * vy - m_dS * vx;
    const double hxd = m_dS * vy + m_dC * vx - m_dK * hyd;
    const std::int64_t hx = RoundCoord(hxd);
    const std::int64_t hy = RoundCoord(hyd);

    width = 0;
    height = 0;
    // The signs make a drag away from the fixed point positive. With no rotation, slant or
    // mirroring, handle 3 dragged to (400, 300) from a fixed (100, 100) asks for 300 by 200, or
    // 600 by 400 about the centre. Crossing the fixed point turns a value negative, and an axis
    // the handle does not drive stays 0.
    switch (handle) {
    case 1: width = -hx; height = -hy; break;
    case 2: width = hx; height = -hy; break;
    case 3: width = hx; height = hy; break;
    case 4: width = -hx; height = hy; break;
    case 5: height = -hy; break;
    case 6: width = hx; break;
    case 7: height = hy; break;
    case 8: width = -hx; break;
    default: break;
    }
}

void CDrawObject::DragResize(int handle, int x, int y, int flags)
{
    const bool fromCenter = (flags & kDragFromCenter) != 0;
    const CPoint F = fromCenter ? m_ptDragCenter : m_ptDragAnchor;
    const int keep = fromCenter ? 0 : kOppositeHandle[handle];
    // Rounding in an earlier step may have shifted the fixed handle. Moving it back to its place
    // at the start of the drag keeps the object from creeping.
    if (m_ptHandles[keep] != F) {
        CSize applied;
        MoveBy(applied, ClampToInt32(std::int64_t{F.x} - m_ptHandles[keep].x),
               ClampToInt32(std::int64_t{F.y} - m_ptHandles[keep].y));
    }
    // Comes after the move, which shifts the translation as well.
    if (F != m_ptTranslation) AnchorAt(F);

    std::int64_t nw = 0, nh = 0;
    ResizeRequest(handle, x, y, F, fromCenter, nw, nh);

    const std::int64_t localW = std::int64_t{m_rcLocal.right} - m_rcLocal.left;
    const std::int64_t localH = std::int64_t{m_rcLocal.bottom} - m_rcLocal.top;
    if ((flags & kDragConstrain) && handle <= 4) {
        // Zero extents and zero requests count as 1, so neither a division by zero nor a zero
        // scale can come from them.
        const double W = localW == 0 ? 1.0 : static_cast<double>(localW);
        const double H = localH == 0 ? 1.0 : static_cast<double>(localH);
        const double cw = nw == 0 ? 1.0 : static_cast<double>(nw);
        const double ch = nh == 0 ? 1.0 : static_cast<double>(nh);
        const double A = m_dDragAspect;
        // Compares the two scale factors without dividing, and the larger request sets both. With
        // W and H 100, aspect 1 and a request of 300 by 200, 20000 is not above 30000, so both
        // scales become 3.
        if (std::fabs(A * W * ch) > std::fabs(H * cw)) {
            m_dScaleY = ch / H;
            // The size follows the frozen aspect while the sign follows the pointer, so the object
            // can flip on one axis and keep its proportions.
            m_dScaleX = std::fabs(m_dScaleY * A);
            if (cw < 0) m_dScaleX = -m_dScaleX;
        } else {
            m_dScaleX = cw / W;
            m_dScaleY = std::fabs(m_dScaleX / A);
            if (ch < 0) m_dScaleY = -m_dScaleY;
        }
        m_dAspect = m_dScaleX / m_dScaleY;
    } else {
        // A request of 0 leaves the scale as it was. This is how the side handles keep the other
        // axis, and it stops a drag onto the fixed point from collapsing the object.
        if (nw != 0 && localW != 0) m_dScaleX = static_cast<double>(nw) / static_cast<double>(localW);
        if (nh != 0 && localH != 0) m_dScaleY = static_cast<double>(nh) / static_cast<double>(localH);
        if (std::fabs(m_dScaleY) < kFloatMin)
            m_dAspect = m_dScaleX / (m_dScaleY < 0 ? -kFloatMax : kFloatMax);
        else
            m_dAspect = m_dScaleX / m_dScaleY;
    }
}
