/*
 * Draws a closed band around a curve's flattened outlines by gift wrapping, and collects the
 * bridges by which the band leaves them. WalkCurve orients the subpaths, refreshes the polylines
 * and starts Walk. From FindStart's point, Walk asks FindNext for one point after another, then
 * adds either the run of outline up to that point or a bridge. A bridge is tested with
 * FindCrossings, bent by MakeDetour when needed and cut by AddBridge where source curves cross it.
 * FindStart and FindNext leave the polyline they chose in m_nPolyline, and Walk compares it before
 * and after a step to see whether the band changed polylines. SplitWeedPaths works on a list of
 * bridges without using a walker.
 */
#include "drawing/RubberBandWalker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "geometry/CrossingIndex.h"
#include "platform/MathUtil.h"

namespace {

// Within 1 in both x and y.
bool IsNextTo(const CPoint& a, const CPoint& b)
{
    // The differences are taken in 64 bits, since two int coordinates can lie further apart than
    // an int holds. (10,10) and (11,9) are next to each other, (10,10) and (12,10) are not.
    return std::llabs(std::int64_t{a.x} - b.x) <= 1 && std::llabs(std::int64_t{a.y} - b.y) <= 1;
}

// Dropping the fraction makes near distances equal: (1,0) and (1,1) both lie 1 from the origin.
// Callers therefore have to settle ties by the order of the points.
int TruncatedDistance(const CPoint& a, const CPoint& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return TruncToInt(std::sqrt(dx * dx + dy * dy));
}

// The bridge point nearest to p; the first of equal distances.
int NearestIndex(const CPolyline& line, const CPoint& p)
{
    // A line without points also gives 0, so the caller must know that the line has a point before
    // using the index.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < line.GetSize(); ++i) {
        const int d = TruncatedDistance(line.GetAt(i), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The rotation of a handle vector, rounded half away from zero.
CPoint Rotated(double dx, double dy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return CPoint(RoundToInt(dx * c - dy * s), RoundToInt(dx * s + dy * c));
}

// More than 3000 away in x or in y.
bool IsFarFrom(const CPoint& p, const CPoint& end)
{
    return std::llabs(std::int64_t{p.x} - end.x) > 3000 || std::llabs(std::int64_t{p.y} - end.y) > 3000;
}

// Null polylines count as empty. The cap keeps the count times kWalkStepsPerPoint within the range
// of an int.
int PointCount(const CPolyPolyline& shape)
{
    long long count = 0;
    for (const CPolyline* line : shape)
        if (line != nullptr) count += line->GetSize();
    return static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max() / kWalkStepsPerPoint));
}

}  // namespace

// ---------------------------------------------------------------- points in outlines

BOOL IsPointInOutline(const CPolyline& outline, const CPoint& point)
{
    const int n = outline.GetSize();
    if (n == 0) return FALSE;
    // For a single point this is true as well, so the loop ends at once and the point encloses
    // nothing.
    const bool repeatsFirst = outline.GetAt(0) == outline.GetAt(n - 1);
    long long winding = 0;
    for (int i = 0; i < n; ++i) {
        if (i == n - 1 && repeatsFirst) break;  // the closing edge has no length
        const CPoint& p0 = outline.GetAt(i);
        const CPoint& p1 = outline.GetAt(i + 1 < n ? i + 1 : 0);
        int count = 0;
        // Each edge owns its lower y but not its upper one, so a ray through a shared vertex is
        // not counted twice. A horizontal edge counts 0, which also keeps the division below away
        // from zero.
        if (p0.y <= point.y && point.y < p1.y)
            count = 1;
        else if (p1.y <= point.y && point.y < p0.y)
            count = -1;
        if (count == 0) continue;
        // The x offset at which the edge meets the ray, plus one half for the truncation below.
        // For the edge (0,0) to (10,10) and the point (4,5) it is 5.5, cut to 5, and 4 < 5 counts
        // the edge.
        const double along = (static_cast<double>(point.y) - p0.y) / (static_cast<double>(p1.y) - p0.y) *
                                 (static_cast<double>(p1.x) - p0.x) +
                             0.5;
        // The strict comparison leaves out a point exactly on the edge. In a square from 0 to 10,
        // (0,5) is therefore inside, through the right edge alone, while (10,5) is outside.
        if (static_cast<double>(point.x) < static_cast<double>(p0.x) + std::trunc(along)) winding += count;
    }
    return winding != 0 ? TRUE : FALSE;
}

// Joins the boxes of all inner polylines first, so that a ring too small for them is dropped by
// four comparisons before the winding test runs on every point.
BOOL IsCurveInside(const CDrawObject& inner, const CDrawObject& outer)
{
    const CPolyPolyline* points = inner.m_pPolylines;
    const CPolyPolyline* rings = outer.m_pPolylines;
    if (points == nullptr || rings == nullptr) return FALSE;
    CRect innerBox;
    // Tells whether innerBox holds a real box yet. The first polyline with points must set it, not
    // widen it, or the initial rectangle would become part of the union.
    bool any = false;
    for (const CPolyline* line : *points) {
        if (line == nullptr || line->IsEmpty()) continue;
        const CRect box = line->GetBoundRect();
        if (!any) {
            innerBox = box;
            any = true;
        } else {
            innerBox.left = std::min(innerBox.left, box.left);
            innerBox.top = std::min(innerBox.top, box.top);
            innerBox.right = std::max(innerBox.right, box.right);
            innerBox.bottom = std::max(innerBox.bottom, box.bottom);
        }
    }
    // An inner object whose polylines have no points is inside nothing. Without this exit the
    // loops below would find no point outside and answer TRUE.
    if (!any) return FALSE;
    for (const CPolyline* ring : *rings) {
        if (ring == nullptr || ring->IsEmpty()) continue;
        const CRect box = ring->GetBoundRect();
        // A point outside a ring's box is outside the ring.
        if (innerBox.left < box.left || innerBox.top < box.top || innerBox.right > box.right ||
            innerBox.bottom > box.bottom)
            continue;
        // One ring has to hold all the points by itself. Points spread over two rings fail on
        // both.
        bool all = true;
        for (const CPolyline* line : *points) {
            if (line == nullptr) continue;
            for (const CPoint& p : *line) {
                if (!IsPointInOutline(*ring, p)) {
                    all = false;
                    break;
                }
            }
            if (!all) break;
        }
        if (all) return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- orientation

int GetSubpathOrientation(const CBezierPoint& path)
{
    // Compares the directions of the two edges at the leftmost node, the first one among equals.
    // For (0,0), (0,10), (10,10), (10,0) the edge in gives 0 and the edge out 90, so the sum 90
    // means 1. In reverse order they give -90 and 0, so the result is 0.
    const int n = path.GetSize();
    if (n == 0) return -1;
    int m = 0;
    for (int i = 1; i < n; ++i)
        if (path.GetAt(i).x < path.GetAt(m).x) m = i;
    const CPoint pm = path.GetAt(m).Anchor();
    // Neighbours on the same anchor as the leftmost node are passed over, because an edge of no
    // length has no angle. If either search fails, every node shares one anchor and the result is
    // -1.
    int next = -1, previous = -1;
    for (int step = 1; step < n && next < 0; ++step)
        if (path.GetAt((m + step) % n).Anchor() != pm) next = (m + step) % n;
    for (int step = 1; step < n && previous < 0; ++step)
        if (path.GetAt((m - step + n) % n).Anchor() != pm) previous = (m - step + n) % n;
    if (next < 0 || previous < 0) return -1;
    const CPoint pn = path.GetAt(next).Anchor();
    const CPoint pr = path.GetAt(previous).Anchor();
    // The angles of the edges into and out of the leftmost node against the
    // horizontal, signed so that going down the sheet counts positive.
    const auto angle = [](const CPoint& a, const CPoint& b) {
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        // A vertical edge is answered directly. The other edges give less than 90, as the absolute
        // dx keeps the cosine positive and leaves the sign to the y tests below.
        if (dx == 0.0) return 90.0;
        return std::acos(std::fabs(dx) / std::sqrt(dx * dx + dy * dy)) / kKernelDegToRad;
    };
    double alpha = angle(pr, pm);
    double beta = angle(pn, pm);
    if (pr.y > pm.y) alpha = -alpha;
    if (pn.y < pm.y) beta = -beta;
    // A sum of zero counts as standard. A path that goes to one other anchor and back has opposite
    // angles, say 30 and -30, and so is never reversed.
    return alpha + beta >= 0.0 ? 1 : 0;
}

// FALSE covers both 0 and -1, so it does not mean that NormaliseSubpathOrientation would reverse
// the path.
BOOL HasStandardOrientation(const CBezierPoint& path) { return GetSubpathOrientation(path) == 1 ? TRUE : FALSE; }

BOOL NormaliseSubpathOrientation(CBezierPoint& path)
{
    // Only the result 0 leads to a reversal. A path without an orientation would still have none
    // after it, so -1 is left alone like 1.
    if (GetSubpathOrientation(path) != 0) return FALSE;
    path.Reverse();
    return TRUE;
}

// ---------------------------------------------------------------- runs and edges

double DistanceToSegment(const CPoint& p, const CPoint& a, const CPoint& b)
{
    const double px = p.x, py = p.y, ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double toA = std::hypot(px - ax, py - ay);
    // Equal ends would make the divisor below zero.
    if (a == b) return toA;
    const double dx = bx - ax, dy = by - ay;
    // Where the foot of the perpendicular falls, 0 at a and 1 at b. For a = (0,0), b = (10,0), the
    // point (4,3) gives 0.4 and the distance 3, while (13,4) gives 1.3 and so takes the distance 5
    // to b.
    const double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    if (t < 0.0 || t > 1.0) return std::min(toA, std::hypot(px - bx, py - by));
    return std::fabs((px - ax) * dy - (py - ay) * dx) / std::sqrt(dx * dx + dy * dy);
}

int MeasureRunDeviation(const std::vector<CPoint>& run, const CPoint& from, const CPoint& to)
{
    // A run of one point goes straight to the next point. Bit 0 stays clear, so Walk follows the
    // outline and makes no bridge.
    if (run.size() < 2) return 2;
    int flags = 0;
    for (const CPoint& r : run) {
        const double d = DistanceToSegment(r, from, to);
        if (d > 1000.0) flags |= 1;
        // This bit marks an outline that comes close to the middle of the chord, and Walk then
        // bends the bridge even if the straight one crosses nothing. The last run point is `to`
        // itself and sets neither bit.
        if (d < 500.0 && IsFarFrom(r, from) && IsFarFrom(r, to)) flags |= 2;
    }
    return flags;
}

BOOL IsOutlineEdge(const CPolyPolyline& shape, const CPoint& from, const CPoint& to)
{
    for (const CPolyline* line : shape) {
        if (line == nullptr) continue;
        const int n = line->GetSize();
        for (int i = 0; i < n; ++i) {
            if (line->GetAt(i) != from) continue;
            // Both directions are tried, so the answer does not depend on which way the polyline
            // runs.
            for (int direction : {1, -1}) {
                for (int step = 1; step < n; ++step) {
                    // The second remainder brings a negative index back into range: with n = 5,
                    // stepping back from 0 gives -1, then 4.
                    const CPoint& q = line->GetAt(((i + direction * step) % n + n) % n);
                    // Repeats of `from`, such as a closing point equal to the first, are stepped
                    // over. The first different point then decides this direction, whether it
                    // matches or not.
                    if (q == from) continue;
                    if (q == to) return TRUE;
                    break;
                }
            }
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------- detours

CPoint ChordPointAt(const CPoint& a, const CPoint& b, double u)
{
    // De Casteljau on the control points a, a, b, b.
    const auto lerp = [u](double p, double q) { return p + (q - p) * u; };
    // With the control points doubled at both ends, the fraction u moves the point by 3u² - 2u³ of
    // the chord. From 0 to 1000, u = 0.3 gives 216 and u = 0.4 gives 352.
    const auto at = [&](double p0, double p3) {
        const double q0 = lerp(p0, p0), q1 = lerp(p0, p3), q2 = lerp(p3, p3);
        const double r0 = lerp(q0, q1), r1 = lerp(q1, q2);
        return lerp(r0, r1);
    };
    return CPoint(RoundToInt(at(a.x, b.x)), RoundToInt(at(a.y, b.y)));
}

void SetDetourHandles(CBezierPoint& path, int type)
{
    if (path.GetSize() < 2) return;
    // The turn (3.1415 as the detour has always used) and the chord fraction.
    static constexpr double kTurn[4] = {3.1415 / 6, 3.1415 / 6, 3.1415 / 2, 3.1415 / 2};
    static constexpr double kAt[4] = {0.3, 0.4, 0.3, 0.4};
    // A type outside 0 to 3 is moved to the nearest valid one, which keeps the table lookups in
    // range.
    const int t = std::clamp(type, 0, 3);
    CBezierSegment& first = path.ElementAt(0);
    CBezierSegment& second = path.ElementAt(1);
    const CPoint c = first.Anchor(), x = second.Anchor();
    const CPoint q0 = ChordPointAt(c, x, kAt[t]);
    const CPoint q1 = ChordPointAt(x, c, kAt[t]);
    // The two handles turn by opposite angles, so both bend to the same side of the chord and make
    // a bow, not an S. For (0,0) to (1000,0), type 0 gives out (187,108) and in (-187,108), and
    // type 2 gives (0,216) for both.
    const CPoint out = Rotated(static_cast<double>(q0.x) - c.x, static_cast<double>(q0.y) - c.y, kTurn[t]);
    const CPoint in = Rotated(static_cast<double>(q1.x) - x.x, static_cast<double>(q1.y) - x.y, -kTurn[t]);
    first.outDx = out.x;
    first.outDy = out.y;
    second.inDx = in.x;
    second.inDy = in.y;
}

void SortByDistance(std::vector<CPoint>& points, const CPoint& origin)
{
    // The stable sort matters because truncated distances are often equal. Tied crossings stay in
    // the order in which they were found.
    std::stable_sort(points.begin(), points.end(), [&origin](const CPoint& a, const CPoint& b) {
        return TruncatedDistance(a, origin) < TruncatedDistance(b, origin);
    });
}

// ---------------------------------------------------------------- splitting

void SplitWeedPaths(const CPolyPolyline& bridges, CPolyPolyline& out)
{
    // The limit carries over from bridge to bridge, so their order affects the result. Lengths
    // 30000, 14000 and 8000 are cut at 10000, then 7000, then 4000.
    int limit = 10000;
    for (const CPolyline* line : bridges) {
        if (line == nullptr) continue;
        const CPolyline& p = *line;
        const int n = p.GetSize();
        // An empty bridge gets length 0, stays within the limit and is copied as it is, so the
        // code below the copy can rely on a first point.
        const int length = n > 0 ? p.GetLengthBetween(p.GetAt(0).x, p.GetAt(0).y, p.GetAt(n - 1).x, p.GetAt(n - 1).y) : 0;
        if (limit >= length) {
            out.Add(new CPolyline(p));
            continue;
        }
        if (length <= 2 * static_cast<long long>(limit)) limit = length / 2;
        // Walk to the segment in which the length L is reached.
        std::vector<CPoint> back{p.GetAt(0)};
        long long sum = 0;
        int cut = -1;
        for (int i = 0; i + 1 < n; ++i) {
            const CPoint& a = p.GetAt(i);
            const CPoint& b = p.GetAt(i + 1);
            const int segment = p.GetLengthBetween(a.x, a.y, b.x, b.y);
            // The sum before this segment is still below the limit, so the rest t taken below is
            // at least 1 and at most the length of the segment.
            if (sum + segment >= limit) {
                cut = i;
                break;
            }
            sum += segment;
            back.push_back(b);
        }
        if (cut < 0) {
            // The segments never reach L: nothing to cut.
            out.Add(new CPolyline(p));
            continue;
        }
        const CPoint a = p.GetAt(cut), b = p.GetAt(cut + 1);
        // The rest is laid off along the longer axis. From (0,0) to (400,300) with t = 100 the cut
        // is at (100,75), the shorter axis being truncated to whole units.
        const long long t = limit - sum;
        const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
        const long long adx = std::llabs(dx), ady = std::llabs(dy);
        const auto sign = [](long long v) { return v > 0 ? 1LL : v < 0 ? -1LL : 0LL; };
        long long cx = a.x, cy = a.y;
        // t along the longer axis, in proportion along the shorter one.
        if (adx >= ady) {
            cx += sign(dx) * t;
            // The longer axis is zero only when both ends coincide, and then there is nothing to
            // divide.
            cy += adx != 0 ? sign(dy) * (t * ady / adx) : 0;
        } else {
            cy += sign(dy) * t;
            cx += sign(dx) * (t * adx / ady);
        }
        const CPoint at(ClampToInt32(cx), ClampToInt32(cy));
        // The first piece runs from the cut back to the bridge's start.
        auto* first = new CPolyline;
        first->Add(at);
        for (auto it = back.rbegin(); it != back.rend(); ++it) first->Add(*it);
        auto* second = new CPolyline;
        // The second piece starts one unit to the right of the cut, not on it, and goes on to the
        // bridge's end.
        second->Add(CPoint(ClampToInt32(cx + 1), at.y));
        for (int i = cut + 1; i < n; ++i) second->Add(p.GetAt(i));
        out.Add(first);
        out.Add(second);
    }
}

// ---------------------------------------------------------------- the walker

CRubberBandWalker::CRubberBandWalker(CDrawObjectList* source) : m_pSource(source) {}

// Defined here because the header only declares the curve and index classes, and the unique_ptr
// members need the full types to delete them.
CRubberBandWalker::~CRubberBandWalker() = default;

// Built on first use and then kept, so curves added to the source list later are not seen by this
// walker. Without a source list the index covers an empty set of polylines.
const CCrossingIndex& CRubberBandWalker::AllSourcesIndex()
{
    if (m_pAllSourcesIndex == nullptr) {
        auto all = std::make_unique<CDrawCurve>();
        if (m_pSource != nullptr) {
            for (POSITION pos = m_pSource->GetHeadPosition(); pos != nullptr;) {
                const CDrawObject* o = m_pSource->GetNextObject(pos);
                if (IsDrawCurve(o)) all->MergeCurve(o, FALSE);
            }
        }
        all->Update(0);
        // The index takes a reference, so there has to be a polyline set even when the update left
        // none.
        if (all->m_pPolylines == nullptr) all->m_pPolylines = new CPolyPolyline;
        m_pAllSourcesIndex = std::make_unique<CCrossingIndex>(*all->m_pPolylines);
        // The curve is kept with the index built on its polylines. Moving the pointer leaves the
        // curve itself where it is, and the member order destroys the index first.
        m_pAllSources = std::move(all);
    }
    return *m_pAllSourcesIndex;
}

BOOL CRubberBandWalker::FindStart(const CPolyPolyline& shape, CPoint& start)
{
    // `start` is not read until a point has been found. For a shape without points, it and
    // m_nPolyline keep their old values.
    bool found = false;
    for (int k = 0; k < shape.GetSize(); ++k) {
        const CPolyline* line = shape.GetAt(k);
        if (line == nullptr) continue;
        for (const CPoint& p : *line) {
            if (!found || p.x < start.x || (p.x == start.x && p.y < start.y)) {
                start = p;
                m_nPolyline = k;
                found = true;
            }
        }
    }
    return found ? TRUE : FALSE;
}

BOOL CRubberBandWalker::FindNext(const CPolyPolyline& shape, const CPoint& current, double directionX,
                                 double directionY, CPoint& next, std::vector<CPoint>& run)
{
    double best = std::numeric_limits<double>::infinity();
    int bestLine = -1, bestIndex = -1;
    // The direction must not be zero, or no cosine could be computed. Walk keeps to this because
    // FindNext does not return a point equal to the current one.
    const double length = std::sqrt(directionX * directionX + directionY * directionY);
    for (int k = 0; k < shape.GetSize(); ++k) {
        const CPolyline* line = shape.GetAt(k);
        if (line == nullptr) continue;
        for (int i = 0; i < line->GetSize(); ++i) {
            const CPoint& p = line->GetAt(i);
            if (p == current) continue;
            const double vx = static_cast<double>(p.x) - current.x;
            const double vy = static_cast<double>(p.y) - current.y;
            double angle = 0.0;
            // This matches the previous point alone, by its exact vector. Since acos gives at most
            // 180, the value 360 makes turning back the last choice.
            if (vx == -directionX && vy == -directionY) {
                angle = 360.0;  // back where the walk came from
            } else {
                // The angle carries no side. Going straight down from (0,0), the point (0,50)
                // gives 0 degrees, while (50,0) and (-50,0) both give 90.
                const double cosine = (directionX * vx + directionY * vy) / (length * std::sqrt(vx * vx + vy * vy));
                angle = std::acos(cosine) / kKernelDegToRad;
            }
            // A NaN never compares, so an angle that cannot be computed never
            // counts; ties go to the later point.
            if (angle <= best) {
                best = angle;
                bestLine = k;
                bestIndex = i;
            }
        }
    }
    if (bestLine < 0) return FALSE;
    m_nPolyline = bestLine;
    const CPolyline& line = *shape.GetAt(bestLine);
    next = line.GetAt(bestIndex);

    run.clear();
    // The last places of the current point before and after the chosen one. Taking the last one
    // before it gives the shortest forward run when the current point occurs several times.
    int before = -1, after = -1;
    for (int i = 0; i < line.GetSize(); ++i) {
        if (line.GetAt(i) != current) continue;
        if (i < bestIndex) before = i;
        else after = i;
    }
    // The run leaves out the current point and ends with the chosen one. In a polyline of five
    // points, going from index 3 to index 1 has no place before it and collects 4, 0 and 1.
    if (before >= 0) {
        for (int i = before + 1; i <= bestIndex; ++i) run.push_back(line.GetAt(i));
    } else if (after >= 0) {
        // Round the end of the polyline back to its start.
        for (int i = after + 1; i < line.GetSize(); ++i) run.push_back(line.GetAt(i));
        for (int i = 0; i <= bestIndex; ++i) run.push_back(line.GetAt(i));
    } else {
        run.push_back(next);  // the current point is not on this polyline
    }
    return TRUE;
}

BOOL CRubberBandWalker::FindCrossings(const CPolyPolyline* shape, const CPolyline& polyline,
                                      std::vector<CPoint>& crossings, BOOL all)
{
    crossings.clear();
    if ((!all && shape == nullptr) || polyline.GetSize() == 0) return FALSE;
    std::vector<CPoint> hits;
    // The index of the walked shape is used again only when the same object is passed, compared by
    // address. A different shape gets a temporary index for this one call.
    if (all)
        hits = AllSourcesIndex().Find(polyline);
    else if (shape == m_pWalkedShape && m_pWalkedIndex != nullptr)
        hits = m_pWalkedIndex->Find(polyline);
    else
        hits = CCrossingIndex(*shape).Find(polyline);
    // Each hit is compared with the last one kept, not the last one seen. Of (10,10), (11,10) and
    // (12,10) the first and third remain.
    std::vector<CPoint> kept;
    for (const CPoint& p : hits) {
        if (!kept.empty() && IsNextTo(p, kept.back())) continue;
        kept.push_back(p);
    }
    // A bridge starts and ends on the outline, so without this test its own ends would count as
    // crossings and every bridge would look blocked.
    const CPoint& first = polyline.GetAt(0);
    const CPoint& last = polyline.GetAt(polyline.GetSize() - 1);
    for (const CPoint& p : kept) {
        if (!IsNextTo(p, first) && !IsNextTo(p, last)) crossings.push_back(p);
    }
    return crossings.empty() ? FALSE : TRUE;
}

// For a bridge from (0,0) to (1000,0) crossed at 300 and 800, the pieces are 0 to 300 and 800 to
// 1000, and the stretch between is left out. With a single crossing the two pieces meet in it.
void CRubberBandWalker::AddBridge(const CPolyline& bridge, CPolyPolyline& bridges)
{
    std::vector<CPoint> crossings;
    if (bridge.GetSize() == 0) return;
    if (!FindCrossings(nullptr, bridge, crossings, TRUE)) {
        bridges.Add(new CPolyline(bridge));
        return;
    }
    SortByDistance(crossings, bridge.GetAt(0));
    const int last = bridge.GetSize() - 1;
    // From the bridge's start up to the first crossing ...
    const CPoint& nearest = crossings.front();
    const int n = NearestIndex(bridge, nearest);
    auto* head = new CPolyline;
    head->Add(bridge.GetAt(0));
    // The bridge point nearest to the crossing is dropped, since it may lie beyond it. The start
    // has been added already, so it remains even when it is the nearest point.
    for (int i = 1; i <= n - 1; ++i) head->Add(bridge.GetAt(i));
    head->Add(nearest);
    bridges.Add(head);
    // ... and from the last crossing to its end.
    const CPoint& farthest = crossings.back();
    const int m = NearestIndex(bridge, farthest);
    auto* tail = new CPolyline;
    tail->Add(farthest);
    // Stops before the end point, which is added separately so that it appears exactly once even
    // if it is the nearest to the crossing.
    for (int i = m + 1; i <= last - 1; ++i) tail->Add(bridge.GetAt(i));
    tail->Add(bridge.GetAt(last));
    bridges.Add(tail);
}

// Replaces whatever the bridge held, so the straight line Walk tried first is gone afterwards.
void CRubberBandWalker::MakeDetour(const CPolyPolyline& shape, const CPoint& from, const CPoint& to, CPolyline& bridge)
{
    CBezierPoint path;
    path.Add(CBezierSegment(from));
    path.Add(CBezierSegment(to));
    std::vector<CPoint> crossings;
    for (int type = 0; type < 4; ++type) {
        SetDetourHandles(path, type);
        // The temporary curve is there to flatten the path. Its points must be copied before it
        // goes out of scope at the end of the pass.
        CDrawCurve bow(path, nullptr);
        // If the bow yields no polyline, the bridge stays empty. FindCrossings then reports no
        // crossing, the loop ends, and AddBridge adds nothing.
        bridge.RemoveAll();
        if (bow.m_pPolylines != nullptr && bow.m_pPolylines->GetSize() > 0 && bow.m_pPolylines->GetAt(0) != nullptr)
            bridge.Copy(bow.m_pPolylines->GetAt(0));
        if (!FindCrossings(&shape, bridge, crossings, FALSE)) break;
    }
}

BOOL CRubberBandWalker::Walk(const CPolyPolyline& shape, CPolyPolyline& bridges, CPolyline& band)
{
    // Ties the shape's index to this call. The destructor runs on every return, so no pointer to
    // the shape is left behind for a later FindCrossings to match.
    struct WalkedIndex {
        CRubberBandWalker& walker;
        WalkedIndex(CRubberBandWalker& w, const CPolyPolyline& shape) : walker(w)
        {
            walker.m_pWalkedIndex = std::make_unique<CCrossingIndex>(shape);
            walker.m_pWalkedShape = &shape;
        }
        ~WalkedIndex()
        {
            walker.m_pWalkedShape = nullptr;
            walker.m_pWalkedIndex.reset();
        }
    } walked(*this, shape);
    CPoint start;
    if (!FindStart(shape, start)) return FALSE;
    // The band opens with the start, and a run that comes back to it adds it once more, which
    // closes the band.
    band.Add(start);
    CPoint current = start;
    double dx = 0.0, dy = 10000.0;  // straight down the sheet
    int polyline = m_nPolyline;
    // The march ends only where it meets its start again; a shape on which
    // it never does must not hold the program.
    const long long limit = static_cast<long long>(PointCount(shape)) * kWalkStepsPerPoint;
    std::vector<CPoint> run;
    std::vector<CPoint> crossings;
    for (long long step = 0;; ++step) {
        if (step >= limit) return FALSE;
        CPoint next;
        if (!FindNext(shape, current, dx, dy, next, run)) return FALSE;
        // A change of polyline leaves no outline to follow, so both bits are set: a bridge is
        // needed and it is bent at once. Bit 0 alone makes a bridge that is bent only if the
        // straight one crosses the shape.
        const int flags = polyline == m_nPolyline ? MeasureRunDeviation(run, current, next) : 3;
        // A chord that is itself an edge of the shape already lies on the outline and needs no
        // bridge.
        if ((flags & 1) != 0 && !IsOutlineEdge(shape, current, next)) {
            CPolyline bridge;
            bridge.Add(current);
            bridge.Add(next);
            if (FindCrossings(&shape, bridge, crossings, FALSE) || (flags & 2) != 0)
                MakeDetour(shape, current, next, bridge);
            AddBridge(bridge, bridges);
            // The band takes the whole bridge, even the stretch that AddBridge left out of
            // `bridges`. Index 0 is skipped because the current point is already in the band.
            for (int i = 1; i < bridge.GetSize(); ++i) band.Add(bridge.GetAt(i));
        } else {
            for (const CPoint& p : run) band.Add(p);
        }
        // The direction for the next step comes from the old current point, so it has to be taken
        // before current moves on.
        dx = static_cast<double>(next.x) - current.x;
        dy = static_cast<double>(next.y) - current.y;
        current = next;
        polyline = m_nPolyline;
        // The end is recognised by position, so another point with the start's coordinates closes
        // the band too.
        if (next == start) return TRUE;
    }
}

BOOL CRubberBandWalker::WalkCurve(CDrawCurve& curve, CPolyline& band, CPolyPolyline& bridges)
{
    band.RemoveAll();
    bridges.DeleteAll();
    bool reversed = false;
    for (CBezierPoint* path : curve.m_outline) {
        if (path != nullptr && NormaliseSubpathOrientation(*path)) reversed = true;
    }
    // The polylines still show the old direction after a reversal, and Walk reads those. One
    // update after the loop serves all subpaths. The curve keeps its new orientation even if the
    // walk then fails.
    if (reversed) curve.Update(0);
    if (curve.m_pPolylines == nullptr || !Walk(*curve.m_pPolylines, bridges, band)) {
        // A failed walk may have left part of a band and some bridges, which must not reach the
        // caller.
        band.RemoveAll();
        bridges.DeleteAll();
        return FALSE;
    }
    return TRUE;
}
