// Closed shapes as curves for the shape-operation tests: polygons,
// rectangles and Bezier circles at scale 1.
#pragma once

#include <cmath>
#include <initializer_list>

#include "DrawTestSupport.h"
#include "drawing/DrawCurve.h"
#include "geometry/Polyline.h"

// A closed curve at scale 1 through the points (local units are document units).
inline CDrawCurve* PolygonCurve(std::initializer_list<CPoint> points)
{
    CPolyPolyline set;
    auto* line = new CPolyline;
    for (const CPoint& p : points) line->Add(p);
    line->Add(*points.begin());
    set.Add(line);
    return new CDrawCurve(set);
}

inline CDrawCurve* RectCurve(int l, int t, int r, int b)
{
    return PolygonCurve({{l, t}, {l, b}, {r, b}, {r, t}});
}

// A circle of four smooth Bezier nodes, the first at the top.
inline CBezierPoint CirclePath(int cx, int cy, int r)
{
    const int k = static_cast<int>(std::lround(r * 0.5522847498));
    CBezierPoint path;
    auto node = [](int x, int y, int idx, int idy, int odx, int ody) {
        CBezierSegment n = Node(x, y, idx, idy, odx, ody);
        n.kind = 1;
        return n;
    };
    path.Add(node(cx, cy - r, -k, 0, k, 0));
    path.Add(node(cx + r, cy, 0, -k, 0, k));
    path.Add(node(cx, cy + r, k, 0, -k, 0));
    path.Add(node(cx - r, cy, 0, k, 0, -k));
    path.closed = 1;
    return path;
}

inline CDrawCurve* CircleCurve(int cx, int cy, int r) { return new CDrawCurve(CirclePath(cx, cy, r), nullptr); }
