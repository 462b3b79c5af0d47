// The rubber-band march around one shape, with the point, orientation,
// bridge and splitting rules it is made of.
#pragma once

#include <memory>
#include <vector>

#include "geometry/BezierPoint.h"
#include "geometry/Polyline.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CCrossingIndex;
class CDrawCurve;
class CDrawObject;
class CDrawObjectList;

// Walks a closed band around a curve's polylines the way a rubber band
// stretched around it would lie: a gift-wrapping march that starts at the
// leftmost-topmost point going down the sheet. Where the band leaves the
// shape it makes a bridge, straight or bent into a Bezier detour.
class CRubberBandWalker {
public:
    explicit CRubberBandWalker(CDrawObjectList* source);
    ~CRubberBandWalker();
    CRubberBandWalker(const CRubberBandWalker&) = delete;
    CRubberBandWalker& operator=(const CRubberBandWalker&) = delete;

    // Gives the curve's subpaths the standard orientation (updating it when
    // one was reversed), then walks it. FALSE, with `band` and `bridges`
    // emptied, when the march does not come back to its start.
    BOOL WalkCurve(CDrawCurve& curve, CPolyline& band, CPolyPolyline& bridges);
    // The march over the shape's polylines: the band path and the bridge
    // pieces it made. FALSE when it does not come back to its start within
    // four times the shape's point count steps.
    BOOL Walk(const CPolyPolyline& shape, CPolyPolyline& bridges, CPolyline& band);
    // The point of smallest x, of those the one of smallest y, the first in
    // polyline order; its polyline becomes the current one. FALSE for a
    // shape without points.
    BOOL FindStart(const CPolyPolyline& shape, CPoint& start);
    // The point seen from `current` at the smallest angle to `direction`
    // (ties to the later point) and the run of its polyline from `current`
    // to it; its polyline becomes the current one. FALSE without a
    // candidate.
    BOOL FindNext(const CPolyPolyline& shape, const CPoint& current, double directionX, double directionY,
                  CPoint& next, std::vector<CPoint>& run);
    // The crossings of `polyline` with the shape, or with every curve of the
    // source list when `all` is set, leaving out points within 1 of the one
    // kept before and of the polyline's ends. TRUE when any remains.
    BOOL FindCrossings(const CPolyPolyline* shape, const CPolyline& polyline, std::vector<CPoint>& crossings,
                       BOOL all);
    // Adds the bridge, or where it crosses other shapes its two end pieces
    // up to the first and from the last crossing.
    void AddBridge(const CPolyline& bridge, CPolyPolyline& bridges);
    // The bow from `from` to `to` of the first detour type whose flattening
    // does not cross the shape (type 3 when all do).
    void MakeDetour(const CPolyPolyline& shape, const CPoint& from, const CPoint& to, CPolyline& bridge);

    int m_nPolyline = 0;
    CDrawObjectList* m_pSource;

private:
    // The flattened polylines of every curve of the source list, merged once
    // per walker: the source list does not change while a band is built.
    const CCrossingIndex& AllSourcesIndex();

    std::unique_ptr<CDrawCurve> m_pAllSources;
    std::unique_ptr<CCrossingIndex> m_pAllSourcesIndex;
    // The index of the shape being walked; it does not change during a walk.
    const CPolyPolyline* m_pWalkedShape = nullptr;
    std::unique_ptr<CCrossingIndex> m_pWalkedIndex;
};

// The march's bound in steps per point of the shape.
inline constexpr int kWalkStepsPerPoint = 4;

// Nonzero winding with a ray towards +x; the closing edge back to the first
// point is skipped when the first and last points are equal.
BOOL IsPointInOutline(const CPolyline& outline, const CPoint& point);
// Some single polyline of `outer` holds every point of every polyline of
// `inner`. An object without polylines lies inside nothing.
BOOL IsCurveInside(const CDrawObject& inner, const CDrawObject& outer);

// Orientation of a subpath: 1 standard (passing its leftmost node going
// down the sheet), 0 the other, -1 none (every node on one anchor).
int GetSubpathOrientation(const CBezierPoint& path);
BOOL HasStandardOrientation(const CBezierPoint& path);
// Reverses a subpath of the other orientation (nodes in reverse order, each
// node's handles swapped); TRUE when it did.
BOOL NormaliseSubpathOrientation(CBezierPoint& path);

// Distance from p to the segment a-b (to the nearer end when the foot of the
// perpendicular falls outside it; to a when a = b).
double DistanceToSegment(const CPoint& p, const CPoint& a, const CPoint& b);
// Bit 0: a run point lies more than 1000 from the chord; bit 1: one lies
// within 500 of it, more than 3000 from both ends in x or y. 2 for a run of
// fewer than two points.
int MeasureRunDeviation(const std::vector<CPoint>& run, const CPoint& from, const CPoint& to);
// Whether from-to is an edge of some polyline: a vertex equal to `from` has
// `to` as its nearest distinct neighbour forwards or backwards (cyclically).
BOOL IsOutlineEdge(const CPolyPolyline& shape, const CPoint& from, const CPoint& to);

// The point at u of the cubic from a to b with both handles zero, by de
// Casteljau, rounded half away from zero.
CPoint ChordPointAt(const CPoint& a, const CPoint& b, double u);
// The handles of detour type 0 to 3 on a two-node subpath.
void SetDetourHandles(CBezierPoint& path, int type);
// Sorts by increasing distance from `origin` (truncated to int; equal
// distances keep their order).
void SortByDistance(std::vector<CPoint>& points, const CPoint& origin);
// Cuts each bridge longer than the split length L into two pieces that
// start at the cut and run outwards. L starts at 10000 and is lowered to
// half a bridge's length when that bridge is at most 2L long; the lowered L
// holds for the bridges after it.
void SplitWeedPaths(const CPolyPolyline& bridges, CPolyPolyline& out);
