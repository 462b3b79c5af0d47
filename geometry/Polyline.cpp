/*
 * Moves, scales, rotates, mirrors, splits, intersects and stores integer polylines, singly and as
 * owned sets. Most transforms of one polyline take the bounding box centre first and then map the
 * points around it. The set versions compute one common centre and hand it to the members, so the
 * members keep their arrangement. Coordinates are widened to 64-bit integers or doubles before
 * arithmetic; moves, rotations and mirrors then clamp to 32 bits, while scaling refuses a result
 * that does not fit. Scaling therefore builds its result aside and swaps it in at the end.
 */
#include "Polyline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "BoldSide.h"
#include "platform/Archive.h"
#include "platform/DeviceContext.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

// Rotation of (dx, dy) with the kernel's sign convention, rounded.
CPoint RotateOffset(std::int64_t dx, std::int64_t dy, double c, double s, std::int64_t cx, std::int64_t cy)
{
    // The double is limited to 4e18 before the cast, because converting a value beyond the 64-bit
    // range is undefined. The limit also leaves room to add the 32-bit centre without overflow.
    double rx = RoundHalfAway(static_cast<double>(dx) * c - static_cast<double>(dy) * s);
    double ry = RoundHalfAway(static_cast<double>(dy) * c + static_cast<double>(dx) * s);
    return CPoint(ClampToInt32(cx + static_cast<std::int64_t>(std::clamp(rx, -4.0e18, 4.0e18))),
                  ClampToInt32(cy + static_cast<std::int64_t>(std::clamp(ry, -4.0e18, 4.0e18))));
}

// The sign is flipped, so 90 degrees gives a cosine of about 0 and a sine of -1, and RotateOffset
// turns the offset (10, 0) into (0, -10). With y growing downwards, positive degrees turn
// anticlockwise.
double RotationAngle(double degrees) { return degrees * (-kKernelPi) / 180.0; }

// Factors that map the bound rectangle b0 onto a rectangle of the given size;
// 1 along an axis where b0 has no extent, the smaller of the two when the
// aspect is kept.
void FitFactors(const CRect& b0, double width, double height, BOOL keepAspect, double& sx, double& sy)
{
    // The subtraction is done in double because the width of a box spanning the 32-bit range would
    // overflow an int. A 100 by 50 box fitted to 200 by 200 gives factors 2 and 4; with the aspect
    // kept both become 2.
    const double w0 = static_cast<double>(b0.right) - b0.left;
    const double h0 = static_cast<double>(b0.bottom) - b0.top;
    sx = w0 != 0.0 ? width / w0 : 1.0;
    sy = h0 != 0.0 ? height / h0 : 1.0;
    if (keepAspect) sx = sy = std::min(sx, sy);
}

}  // namespace

// ---------------------------------------------------------------------------
// CPolyline

CPolyline::CPolyline(const CPoint* points, int count)
{
    // A null pointer or a count of 0 or less leaves the polyline empty. The CPolyPolyline
    // constructor relies on this for its negative counts.
    if (points && count > 0) Vector().assign(points, points + count);
}

BOOL CPolyline::IsClosed() const
{
    // Two equal points do not count as closed; at least one other point must lie between the equal
    // ends.
    int n = GetSize();
    return n > 2 && GetAt(0) == GetAt(n - 1);
}

void CPolyline::Reverse() { std::reverse(begin(), end()); }

CRect CPolyline::GetBoundRect() const
{
    // An empty polyline gives a zero box at the origin. Otherwise right and bottom are the largest
    // coordinates themselves, so a single point has a box without extent.
    if (IsEmpty()) return CRect(0, 0, 0, 0);
    CRect r(GetAt(0), GetAt(0));
    for (const CPoint& p : *this) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

BOOL CPolyline::Copy(const CArray<CPoint>* source)
{
    try {
        // The old points go first, so they are lost when the source is null or memory runs out.
        RemoveAll();
        if (source == nullptr) return FALSE;
        Vector() = source->Vector();
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return FALSE;
    }
}

void CPolyline::Offset(int dx, int dy)
{
    // Each coordinate is clamped on its own: points pushed past the 32-bit limit stop there
    // instead of wrapping round, which can flatten the shape.
    for (CPoint& p : *this) {
        p.x = ClampToInt32(static_cast<std::int64_t>(p.x) + dx);
        p.y = ClampToInt32(static_cast<std::int64_t>(p.y) + dy);
    }
}

bool CPolyline::ScaleInto(double sx, double sy, int cx, int cy, std::vector<CPoint>& out) const
{
    out.clear();
    out.reserve(static_cast<std::size_t>(GetSize()));
    for (const CPoint& p : *this) {
        // Only the distance from the fixed point is scaled and rounded. With p.x = 15, cx = 10 and
        // sx = 1.5, the distance 5 becomes 7.5, rounds to 8 and gives 18.
        double gx = RoundHalfAway((static_cast<double>(p.x) - cx) * sx);
        double gy = RoundHalfAway((static_cast<double>(p.y) - cy) * sy);
        if (!FitsInt32(gx) || !FitsInt32(gy)) return false;
        // The fixed point plus the offset must fit as well.
        std::int64_t x = static_cast<std::int64_t>(cx) + static_cast<std::int64_t>(gx);
        std::int64_t y = static_cast<std::int64_t>(cy) + static_cast<std::int64_t>(gy);
        // A clamp that changes the value shows that the sum left the 32-bit range: 2000000000 plus
        // 1000000000 is refused although both parts fit. On refusal out may hold some points, so
        // callers must discard it.
        if (x != ClampToInt32(x) || y != ClampToInt32(y)) return false;
        out.emplace_back(static_cast<LONG>(x), static_cast<LONG>(y));
    }
    return true;
}

BOOL CPolyline::Scale(double sx, double sy, int cx, int cy)
{
    try {
        std::vector<CPoint> scaled;
        if (!ScaleInto(sx, sy, cx, cy, scaled)) return FALSE;  // refused: points unchanged
        Vector().swap(scaled);
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return FALSE;
    }
}

BOOL CPolyline::ScaleAboutCentre(double sx, double sy)
{
    CPoint c = GetBoundRect().CenterPoint();
    return Scale(sx, sy, c.x, c.y);
}

BOOL CPolyline::FitToRect(int l, int t, int r, int b, BOOL keepAspect)
{
    try {
        const CRect b0 = GetBoundRect();
        // Ends given in reverse order ask for a mirrored shape. This must be done before the swaps
        // below, after which the original order can no longer be seen.
        if (l > r) Mirror(0);
        if (t > b) Mirror(1);
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        Offset(ClampToInt32(static_cast<std::int64_t>(l) - b0.left), ClampToInt32(static_cast<std::int64_t>(t) - b0.top));
        double sx, sy;
        // A box from (10, 10) to (20, 30) fitted to (0, 0)-(40, 40) is moved by (-10, -10) and
        // gets factors 4 and 2. With the aspect kept both are 2, and the result covers (0, 0)-(20,
        // 40).
        FitFactors(b0, static_cast<double>(r) - l, static_cast<double>(b) - t, keepAspect, sx, sy);
        // The shape stays at the top-left corner; it is not centred.
        const CRect moved = GetBoundRect();
        std::vector<CPoint> scaled;
        // A refusal skips just the scaling; the mirror and the move have already been applied.
        if (!ScaleInto(sx, sy, moved.left, moved.top, scaled)) return FALSE;
        Vector().swap(scaled);
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return FALSE;
    }
}

void CPolyline::Rotate(double degrees)
{
    const double theta = RotationAngle(degrees);
    const double c = std::cos(theta), s = std::sin(theta);
    // The centre is fixed before the loop, since the box changes as points are rewritten. Each
    // point is rounded to whole units, so repeated rotations add up rounding errors.
    const CPoint centre = GetBoundRect().CenterPoint();
    for (CPoint& p : *this) {
        p = RotateOffset(static_cast<std::int64_t>(p.x) - centre.x, static_cast<std::int64_t>(p.y) - centre.y, c, s,
                         centre.x, centre.y);
    }
}

void CPolyline::RotateAbout(double degrees, int px, int py)
{
    const double theta = RotationAngle(degrees);
    const double c = std::cos(theta), s = std::sin(theta);
    const CPoint centre = GetBoundRect().CenterPoint();
    // Turning about a pivot equals carrying the centre round the pivot and then turning the shape
    // about its own centre. With the centre at (10, 0), the pivot at (0, 0) and 90 degrees, the
    // centre goes to (0, -10), so the shape moves by (-10, -10) before Rotate.
    const CPoint moved = RotateOffset(static_cast<std::int64_t>(centre.x) - px, static_cast<std::int64_t>(centre.y) - py,
                                      c, s, px, py);
    Offset(ClampToInt32(static_cast<std::int64_t>(moved.x) - centre.x),
           ClampToInt32(static_cast<std::int64_t>(moved.y) - centre.y));
    Rotate(degrees);
}

void CPolyline::Mirror(int axis)
{
    // Axis 0 reflects x and axis 1 reflects y; other values leave the points alone.
    if (axis != 0 && axis != 1) return;
    const CPoint centre = GetBoundRect().CenterPoint();
    for (CPoint& p : *this) {
        if (axis == 0) p.x = ClampToInt32(2 * static_cast<std::int64_t>(centre.x) - p.x);
        else p.y = ClampToInt32(2 * static_cast<std::int64_t>(centre.y) - p.y);
    }
}

void CPolyline::MirrorAt(int axis, int x0, int y0)
{
    const CPoint centre = GetBoundRect().CenterPoint();
    // Moving by twice the distance to the mirror line and then reflecting about the new centre
    // maps x to 2 * x0 - x. With x0 = 10, centre 4 and x = 3, the move gives 15 and centre 16, and
    // Mirror gives 17. Mirror must run second because it reads the centre again.
    if (axis == 0) Offset(ClampToInt32(2 * (static_cast<std::int64_t>(x0) - centre.x)), 0);
    else if (axis == 1) Offset(0, ClampToInt32(2 * (static_cast<std::int64_t>(y0) - centre.y)));
    Mirror(axis);
}

BOOL CPolyline::Draw(DeviceContext* dc) const
{
    if (dc == nullptr) return FALSE;
    return dc->Polyline(GetData(), GetSize());
}

CPolyline* CPolyline::SplitAt(int n)
{
    const int count = GetSize();
    // A closed outline is only cut open, so no second polyline arises, and null is returned
    // whether or not the cut was made.
    if (IsClosed()) {
        if (count < 4 || n < 0 || n >= count) return nullptr;
        // Reopen the outline at vertex n: n .. N-1, then 1 .. n.
        std::vector<CPoint> rebuilt;
        rebuilt.reserve(static_cast<std::size_t>(count));
        for (int i = n; i < count; ++i) rebuilt.push_back(GetAt(i));
        // Starts at 1 because the last point already repeats point 0. For A B C D A and n = 2 the
        // result is C D A B C, with the same number of points as before.
        for (int i = 1; i <= n; ++i) rebuilt.push_back(GetAt(i));
        // Moving the start one unit keeps the result from counting as closed.
        rebuilt.front().Offset(1, 1);
        Vector().swap(rebuilt);
        return nullptr;
    }
    // The end points are refused because one of the pieces would then have no segment.
    if (n <= 0 || n >= count - 1) return nullptr;
    // Vertex n goes into both pieces: five points split at 2 give points 0 to 2 here and 2 to 4 in
    // the tail. The tail is allocated before this polyline is shortened, so a failed allocation
    // leaves it whole. The caller owns the returned tail.
    auto tail = std::make_unique<CPolyline>(GetData() + n, count - n);
    SetSize(n + 1);
    tail->ElementAt(0).Offset(1, 1);
    return tail.release();
}

int CPolyline::GetLengthBetween(int x1, int y1, int x2, int y2) const
{
    const int count = GetSize();
    int i = 0;
    while (i < count && !(GetAt(i).x == x1 && GetAt(i).y == y1)) ++i;
    // If the start point was not found, i equals count and the length is 0.
    std::int64_t sum = 0;
    for (; i + 1 < count; ++i) {
        const CPoint& p = GetAt(i);
        const CPoint& q = GetAt(i + 1);
        double dx = static_cast<double>(std::llabs(static_cast<std::int64_t>(q.x) - p.x));
        double dy = static_cast<double>(std::llabs(static_cast<std::int64_t>(q.y) - p.y));
        // Each segment is cut to whole units before adding, so three segments of length 1.41 count
        // as 3, not 4.
        sum += static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
        // Tested after adding, so asking for the first point of a closed outline as both start and
        // end measures the whole way round. An end point that is not met after the start makes the
        // sum run to the last point.
        if (q.x == x2 && q.y == y2) break;
    }
    return ClampToInt32(sum);
}

bool IntersectSegments(const CPoint& a1, const CPoint& a2, const CPoint& b1, const CPoint& b2, CPoint* out)
{
    CBoldSide a(a1.x, a1.y, a2.x, a2.y);
    CBoldSide b(b1.x, b1.y, b2.x, b2.y);
    tagBoldPoint hit;
    // On a miss out is not written; on a hit it may be null when just the yes or no answer
    // matters. The hit is cut to whole coordinates.
    if (!a.Intersect(b, &hit)) return false;
    if (out) *out = CPoint(TruncToInt(hit.x), TruncToInt(hit.y));
    return true;
}

void CPolyline::GetIntersections(const CPolyline& other, std::vector<CPoint>& hits) const
{
    for (int i = 0; i + 1 < GetSize(); ++i) {
        for (int j = 0; j + 1 < other.GetSize(); ++j) {
            CPoint p;
            if (!IntersectSegments(GetAt(i), GetAt(i + 1), other.GetAt(j), other.GetAt(j + 1), &p)) continue;
            // Hits already in the list are skipped, including those from earlier calls, so a
            // crossing at a vertex shared by two segments is recorded once.
            if (std::find(hits.begin(), hits.end(), p) == hits.end()) hits.push_back(p);
        }
    }
}

void CPolyline::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetSize());
        ar.Write(GetData(), static_cast<std::size_t>(GetSize()) * sizeof(CPoint));
    } else {
        std::int32_t count;
        ar >> count;
        // The count is checked before SetSize uses it to allocate; a negative one would also turn
        // huge in the unsigned conversion.
        if (count < 0) ThrowInvalidArgException();
        ar.CheckCount(static_cast<std::uint64_t>(count), sizeof(CPoint));
        SetSize(count);
        ar.ReadExact(GetData(), static_cast<std::size_t>(count) * sizeof(CPoint));
    }
}

// Serialize writes and reads the points as one raw block, so padding or a wider field in CPoint
// would change the stored form.
static_assert(sizeof(CPoint) == 8, "points are stored as two 32-bit integers");

// ---------------------------------------------------------------------------
// CPolyPolyline

CPolyPolyline::CPolyPolyline(const CPoint* points, const int* counts, int polylines)
{
    if (points == nullptr || counts == nullptr || polylines <= 0) return;
    const CPoint* run = points;
    for (int i = 0; i < polylines; ++i) {
        Add(new CPolyline(run, counts[i]));
        // The runs lie one after another, and a negative count takes no points. Counts of 3, -1
        // and 2 give points 0 to 2, an empty member, and points 3 to 4.
        run += std::max(counts[i], 0);
    }
}

CPolyPolyline::~CPolyPolyline() { DeleteAll(); }

void CPolyPolyline::DeleteAll()
{
    for (CPolyline* p : *this) delete p;
    RemoveAll();
}

void CPolyPolyline::SetSizeDeleting(int n)
{
    if (n < 0) ThrowInvalidArgException();
    // Members beyond the new size are deleted here because they are owned through plain pointers.
    // When n is larger than the size, the loop does nothing and SetSize just adds slots.
    for (int i = GetSize() - 1; i >= n; --i) {
        delete ElementAt(i);
        ElementAt(i) = nullptr;
    }
    SetSize(n);
}

void CPolyPolyline::DeleteHead(int /*ignored*/, int n)
{
    // A negative n deletes nothing and one beyond the size deletes the whole set.
    n = std::clamp(n, 0, GetSize());
    for (int i = 0; i < n; ++i) delete ElementAt(i);
    if (n > 0) RemoveAt(0, n);
}

CRect CPolyPolyline::GetBoundRect() const
{
    if (IsEmpty() || GetAt(0) == nullptr) return CRect(0, 0, 0, 0);
    CRect r = GetAt(0)->GetBoundRect();
    for (int i = 1; i < GetSize(); ++i) {
        CRect m = GetAt(i)->GetBoundRect();
        m.NormalizeRect();
        // A plain union: an empty member adds the origin, a line adds itself.
        r.left = std::min(r.left, m.left);
        r.top = std::min(r.top, m.top);
        r.right = std::max(r.right, m.right);
        r.bottom = std::max(r.bottom, m.bottom);
    }
    return r;
}

BOOL CPolyPolyline::Copy(const CPolyPolyline* source)
{
    DeleteAll();
    if (source == nullptr) return FALSE;
    try {
        SetSize(source->GetSize());
        for (int i = 0; i < source->GetSize(); ++i) {
            const CPolyline* s = source->GetAt(i);
            // A null member stays a null slot here, whereas Append puts an empty polyline in its
            // place.
            if (s) {
                auto copy = std::make_unique<CPolyline>();
                copy->Vector() = s->Vector();
                ElementAt(i) = copy.release();
            }
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        DeleteAll();
        return FALSE;
    }
}

BOOL CPolyPolyline::Append(const CPolyPolyline* source)
{
    if (source == nullptr) return FALSE;
    const int old = GetSize();
    try {
        for (int i = 0; i < source->GetSize(); ++i) {
            const CPolyline* s = source->GetAt(i);
            auto copy = std::make_unique<CPolyline>();
            if (s) copy->Vector() = s->Vector();
            // The copy is released only after Add has succeeded; if Add throws, the unique_ptr
            // still owns it and frees it.
            Add(copy.get());
            copy.release();
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        SetSizeDeleting(old);  // nothing half-appended stays
        return FALSE;
    }
}

void CPolyPolyline::Offset(int dx, int dy)
{
    for (CPolyline* p : *this) p->Offset(dx, dy);
}

BOOL CPolyPolyline::Scale(double sx, double sy, int cx, int cy)
{
    // Scale copies and swap them in only when every member succeeded, so a
    // refusal leaves the set exactly as it was.
    try {
        std::vector<std::unique_ptr<CPolyline>> scaled;
        scaled.reserve(static_cast<std::size_t>(GetSize()));
        for (CPolyline* p : *this) {
            auto copy = std::make_unique<CPolyline>();
            copy->Vector() = p->Vector();
            if (!copy->Scale(sx, sy, cx, cy)) return FALSE;
            scaled.push_back(std::move(copy));
        }
        // Nothing here allocates, so the exchange cannot stop halfway. The old members are
        // deleted, and pointers to them held elsewhere no longer point to valid objects.
        for (int i = 0; i < GetSize(); ++i) {
            delete ElementAt(i);
            ElementAt(i) = scaled[static_cast<std::size_t>(i)].release();
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return FALSE;
    }
}

BOOL CPolyPolyline::ScaleAboutCentre(double sx, double sy)
{
    CPoint c = GetBoundRect().CenterPoint();
    return Scale(sx, sy, c.x, c.y);
}

BOOL CPolyPolyline::FitToRect(int l, int t, int r, int b, BOOL keepAspect)
{
    const CRect b0 = GetBoundRect();
    // Centre the set in the rectangle first.
    Offset(ClampToInt32((static_cast<std::int64_t>(l) + r) / 2 - (static_cast<std::int64_t>(b0.left) + b0.right) / 2),
           ClampToInt32((static_cast<std::int64_t>(t) + b) / 2 - (static_cast<std::int64_t>(b0.top) + b0.bottom) / 2));
    double sx, sy;
    // The factors may use the box from before the move, since moving does not change its size. For
    // a box (0, 0)-(10, 10) and a target (100, 100)-(140, 140), the move gives (115, 115)-(125,
    // 125), and factor 4 about (120, 120) fills the target.
    FitFactors(b0, static_cast<double>(r) - l, static_cast<double>(b) - t, keepAspect, sx, sy);
    return ScaleAboutCentre(sx, sy);
}

void CPolyPolyline::Rotate(double degrees)
{
    // Taken once before the loop, because the common box changes as soon as the first member has
    // turned.
    const CPoint c = GetBoundRect().CenterPoint();
    for (CPolyline* p : *this) p->RotateAbout(degrees, c.x, c.y);
}

void CPolyPolyline::Mirror(int axis)
{
    const CPoint c = GetBoundRect().CenterPoint();
    for (CPolyline* p : *this) p->MirrorAt(axis, c.x, c.y);
}

std::vector<CPoint> CPolyPolyline::GetIntersections(const CPolyPolyline& other) const
{
    // One list goes through all pairs, so a point where several members cross appears once.
    std::vector<CPoint> hits;
    for (const CPolyline* a : *this)
        for (const CPolyline* b : other) a->GetIntersections(*b, hits);
    return hits;
}

void CPolyPolyline::Serialize(CArchive& ar)
{
    // Failures are passed on to the caller, which reports them once; a set
    // that could not be read completely is not kept half-filled.
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetSize());
        for (CPolyline* p : *this) p->Serialize(ar);
        return;
    }
    try {
        std::int32_t count;
        ar >> count;
        if (count < 0) ThrowInvalidArgException();
        // Each member stores at least its own 32-bit count, so 4 bytes is the smallest size a
        // member can take.
        ar.CheckCount(static_cast<std::uint64_t>(count), 4);
        // Existing members up to count are kept and reused; their own Serialize resizes them and
        // overwrites their points.
        SetSizeDeleting(count);
        for (int i = 0; i < count; ++i)
            if (ElementAt(i) == nullptr) ElementAt(i) = new CPolyline;
        for (int i = 0; i < count; ++i) ElementAt(i)->Serialize(ar);
    } catch (...) {
        DeleteAll();
        throw;
    }
}
