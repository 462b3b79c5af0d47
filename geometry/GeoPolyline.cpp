/*
 * Implements the polyline entity and its polygon tests. The moves and rotations rewrite the
 * vertices in place and rebuild the box in the same pass, while Transform changes just the
 * vertices. Rebuild leaves the vertices alone and fills the child polyline with derived points.
 * IsPointInside goes from cheap to costly tests: the box, the whole-box flag, the boundary, the
 * edge sides when flagged convex, and finally a count of crossings along a ray towards +x.
 */
#include "GeoPolyline.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "GeoLine.h"
#include "platform/Archive.h"
#include "platform/DebugOutput.h"

CGeoPolyline::CGeoPolyline()
{
    CGeoPolyline::Init();
    m_nType = typePolyline;
    m_nFlag = 1;
}

void CGeoPolyline::Init()
{
    CGeoEntity::Init();
    m_vertices.RemoveAll();
    m_nWholeBox = 0;
    m_nConvex = 0;
    m_nExtra = 0;
}

BOOL CGeoPolyline::Serialize(CArchive& ar)
{
    if (!CGeoEntity::Serialize(ar)) return FALSE;
    m_vertices.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_nWholeBox) << static_cast<std::int32_t>(m_nConvex);
    } else {
        std::int32_t whole = 0, convex = 0;
        ar >> whole >> convex;
        m_nWholeBox = whole;
        m_nConvex = convex;
    }
    return TRUE;
}

BOOL CGeoPolyline::CopyFrom(const CGeoEntity& other)
{
    const auto* pl = dynamic_cast<const CGeoPolyline*>(&other);
    if (!pl) return FALSE;
    if (pl == this) return TRUE;
    // Base fields, matrix and child come first; a failure there leaves this polyline's flags and
    // vertices unchanged.
    if (!CGeoEntity::Copy(other)) return FALSE;
    m_nWholeBox = pl->m_nWholeBox;
    m_nConvex = pl->m_nConvex;
    m_nExtra = pl->m_nExtra;
    return m_vertices.CopyFrom(pl->m_vertices);
}

BOOL CGeoPolyline::Transform(const CGeoMatrix& matrix)
{
    for (CVector& v : m_vertices) v = matrix.TransformPoint(v);
    return TRUE;
}

void CGeoPolyline::CalcBoundBox()
{
    if (m_pChild) {
        CGeoEntity::CalcBoundBox();
        return;
    }
    m_box.Reset();
    for (const CVector& v : m_vertices) m_box.Include(v);
}

template <class F>
BOOL CGeoPolyline::MapVertices(F map)
{
    m_box.Reset();
    for (CVector& v : m_vertices) {
        // The box takes the mapped vertex, so a negative scale factor or a rotation still gives
        // proper minimum and maximum values.
        v = map(v);
        m_box.Include(v);
    }
    return TRUE;
}

BOOL CGeoPolyline::Translate(const CVector& d)
{
    return MapVertices([&](const CVector& v) { return v + d; });
}

BOOL CGeoPolyline::Scale(const CVector& s)
{
    return MapVertices([&](const CVector& v) { return CVector(v.x * s.x, v.y * s.y, v.z * s.z); });
}

BOOL CGeoPolyline::RotateX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // The angle is in radians and y turns towards z: a quarter turn takes (0,1,0) to (0,0,1).
    return MapVertices([&](const CVector& v) { return CVector(v.x, v.y * c - v.z * s, v.z * c + v.y * s); });
}

BOOL CGeoPolyline::RotateY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // Here z turns towards x: a quarter turn takes (0,0,1) to (1,0,0).
    return MapVertices([&](const CVector& v) { return CVector(v.z * s + v.x * c, v.y, v.z * c - v.x * s); });
}

BOOL CGeoPolyline::RotateZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // Here x turns towards y: a quarter turn takes (1,0,0) to (0,1,0).
    return MapVertices([&](const CVector& v) { return CVector(v.x * c - v.y * s, v.x * s + v.y * c, v.z); });
}

BOOL CGeoPolyline::Rebuild(CGeoEntity* surface, int mode)
{
    if (!EnsureChildPolyline()) return FALSE;
    auto* child = static_cast<CGeoPolyline*>(m_pChild);
    for (int i = 0; i < m_vertices.GetSize(); ++i) {
        CVector v;
        if (mode == 1) {
            v = ApplyMatrix(m_vertices[i]);
            if (surface) v = surface->PointAtUV({v.x, v.y});
        } else if (surface) {
            v = ApplyMatrix(m_vertices[i]);
        } else {
            // Without a surface, and outside mode 1, the child is a row of points one unit apart
            // on x, so it keeps the vertex count but not the shape.
            v = {static_cast<double>(i), 0.0, 0.0};
        }
        if (!child->m_vertices.Add(v.x, v.y, v.z)) return FALSE;
    }
    CalcBoundBox();
    PropagateAttribute();
    return TRUE;
}

void CGeoPolyline::Dump(int indent) const
{
    const std::string tabs = DumpIndent(indent);
    for (int i = 0; i < m_vertices.GetSize(); ++i) {
        const CVector& v = m_vertices[i];
        char line[256];
        std::snprintf(line, sizeof line, "%sV%d:(%.10f,%.10f,%.10f)\n", tabs.c_str(), i, v.x, v.y, v.z);
        OutputDebugString(line);
    }
}

void CGeoPolyline::EdgeAt(int i, CGeoLine& edge) const
{
    const int n = m_vertices.GetSize();
    edge.m_start = m_vertices[i];
    // The modulo closes the polygon: with 4 vertices, edge 3 runs from vertex 3 to vertex 0. The
    // polyline must not be empty.
    edge.m_end = m_vertices[(i + 1) % n];
    edge.CalcBoundBox();
}

BOOL CGeoPolyline::IsPointOnBoundary(const CVector& p) const
{
    CGeoLine edge;
    for (int i = 0; i < m_vertices.GetSize(); ++i) {
        if (m_vertices[i] == p) return TRUE;
        EdgeAt(i, edge);
        if (edge.IsPointOn(p)) return TRUE;
    }
    return FALSE;
}

BOOL CGeoPolyline::IsPointInside(const CVector& p) const
{
    if (m_box.IsOutside(p)) return FALSE;
    // Points on the outline are answered here, so the tests below deal with points off it.
    if (m_nWholeBox == 1 || IsPointOnBoundary(p)) return TRUE;
    const int n = m_vertices.GetSize();
    CGeoLine edge;
    if (m_nConvex == 1) {
        for (int i = 0; i < n; ++i) {
            EdgeAt(i, edge);
            // A side of -1 is outside, which presumes counterclockwise vertices with y up. In the
            // triangle (0,0), (10,0), (0,10), the point (8,8) passes the box but gets 2*2 - 8*8 =
            // -60 on the slanted edge.
            if (edge.Orientation(p) == -1) return FALSE;
        }
        return TRUE;
    }

    int crossings = 0;
    auto y = [&](int i) { return m_vertices[i].y; };
    // Vertices lying on the ray count once where the outline passes through
    // the ray's height, and not at all where it only touches it.
    for (int j = 0, s = 0; s < n;) {
        const CVector& v = m_vertices[j];
        if (!IsNearlyEqual(v.y, p.y) || !IsAtLeastTol(v.x, p.x)) {
            j = (j + 1) % n;
            ++s;
            continue;
        }
        // e becomes the height of the nearest earlier vertex off the ray's height, f below that of
        // the nearest later one.
        double e = v.y;
        for (int k = j, steps = 0; steps < n; ++steps) {
            k = (k + n - 1) % n;
            e = y(k);
            if (!IsNearlyEqual(e, p.y)) break;
        }
        double f = v.y;
        for (int steps = 0; steps < n; ++steps) {
            j = (j + 1) % n;
            ++s;
            f = y(j);
            if (!IsNearlyEqual(f, p.y)) break;
        }
        // With the ray at height 5, neighbours at 0 and 10 count as a crossing, while neighbours
        // both at 0 or both at 10 do not.
        if ((v.y > e && f > v.y) || (v.y <= e && v.y > f)) ++crossings;
    }

    // DBL_MIN is the smallest positive normal double, so maxX stays at about 0 for an outline
    // wholly at negative x; the ray then ends near x = 1, still beyond its vertices.
    double maxX = DBL_MIN;
    for (const CVector& v : m_vertices)
        if (v.x > maxX) maxX = v.x;
    CGeoLine ray;
    ray.m_start = p;
    ray.m_end = CVector(maxX + 1.0, p.y, p.z);
    ray.CalcBoundBox();
    for (int i = 0; i < n; ++i) {
        EdgeAt(i, edge);
        // Edges with an end at the ray's height were dealt with through their vertices above and
        // must not add to the count again.
        if (IsNearlyEqual(edge.m_start.y, p.y) || IsNearlyEqual(edge.m_end.y, p.y)) continue;
        if (ray.Crosses(edge)) ++crossings;
    }
    return crossings % 2 == 1 ? TRUE : FALSE;
}
