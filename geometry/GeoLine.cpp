/*
 * Implements the straight segment entity: its record, copy, box, evaluation by parameter, and the
 * geometric tests that the polyline's boundary and inside tests are built on. Rebuild samples both
 * ends through PointAt, which applies the matrix, and puts them into the child polyline. The tests
 * read m_start and m_end directly, without the matrix. IsPointOn and Crosses also rely on m_box,
 * so CalcBoundBox has to follow a direct change of the ends.
 */
#include "GeoLine.h"

#include <cstdio>

#include "GeoPolyline.h"
#include "platform/Archive.h"
#include "platform/DebugOutput.h"

CGeoLine::CGeoLine()
{
    CGeoLine::Init();
    m_nType = typeLine;
    m_nFlag = 1;
}

CGeoLine::CGeoLine(const CVector& start, const CVector& end) : CGeoLine()
{
    m_start = start;
    m_end = end;
    CalcBoundBox();
}

void CGeoLine::Init()
{
    CGeoEntity::Init();
    m_start = CVector{};
    m_end = CVector{};
}

BOOL CGeoLine::Serialize(CArchive& ar)
{
    if (!CGeoEntity::Serialize(ar)) return FALSE;
    if (ar.IsStoring()) {
        ar << m_start.x << m_start.y << m_start.z << m_end.x << m_end.y << m_end.z;
        // The record ends with 24 zero bytes that loading reads and drops. Both branches must keep
        // the same length, or whatever follows is read out of place.
        const unsigned char zero[24] = {};
        ar.Write(zero, sizeof zero);
    } else {
        ar >> m_start.x >> m_start.y >> m_start.z >> m_end.x >> m_end.y >> m_end.z;
        unsigned char unused[24];
        ar.Read(unused, sizeof unused);
    }
    return TRUE;
}

BOOL CGeoLine::CopyFrom(const CGeoEntity& other)
{
    const auto* line = dynamic_cast<const CGeoLine*>(&other);
    if (!line) return FALSE;
    if (line == this) return TRUE;
    m_start = line->m_start;
    m_end = line->m_end;
    // The qualified call is needed: Copy is overridden to call CopyFrom, so a virtual call would
    // recurse without end.
    return CGeoEntity::Copy(other);
}

void CGeoLine::CalcBoundBox()
{
    if (m_pChild) {
        CGeoEntity::CalcBoundBox();
        return;
    }
    m_box.Reset();
    m_box.Include(m_start);
    m_box.Include(m_end);
}

CVector CGeoLine::PointAt(double t) const
{
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    CVector p;
    if (IsNearlyEqual(t, 0.0)) p = m_start;
    else if (IsNearlyEqual(t, 1.0)) p = m_end;
    else p = m_start + t * (m_end - m_start);
    return ApplyMatrix(p);
}

BOOL CGeoLine::Rebuild(CGeoEntity* surface, int mode)
{
    if (!EnsureChildPolyline()) return FALSE;
    auto* child = static_cast<CGeoPolyline*>(m_pChild);
    CVector a, b;
    // Mode 1 maps the ends onto the surface, taking x and y as u and v. Another mode with a
    // surface keeps the points as they are; without one the child becomes the unit segment on x.
    if (mode == 1) {
        a = PointAt(0.0);
        b = PointAt(1.0);
        if (surface) {
            a = surface->PointAtUV({a.x, a.y});
            b = surface->PointAtUV({b.x, b.y});
        }
    } else if (surface) {
        a = PointAt(0.0);
        b = PointAt(1.0);
    } else {
        a = {0.0, 0.0, 0.0};
        b = {1.0, 0.0, 0.0};
    }
    if (!child->m_vertices.Add(a.x, a.y, a.z) || !child->m_vertices.Add(b.x, b.y, b.z)) return FALSE;
    // m_pChild is set by now, so this takes the base class's path, not the two ends.
    CalcBoundBox();
    PropagateAttribute();
    return TRUE;
}

void CGeoLine::Dump(int indent) const
{
    char line[256];
    std::snprintf(line, sizeof line, "%s(%.4f,%.4f,%.4f)-(%.4f,%.4f,%.4f)\n", DumpIndent(indent).c_str(), m_start.x,
                  m_start.y, m_start.z, m_end.x, m_end.y, m_end.z);
    OutputDebugString(line);
}

int CGeoLine::Orientation(const CVector& p) const
{
    // From (0,0) to (10,0), p = (5,5) gives (-5)(-5) - (5)(-5) = 50, so +1 means left of the
    // direction of travel with y up.
    const double c = (m_start.x - p.x) * (m_end.y - p.y) - (m_end.x - p.x) * (m_start.y - p.y);
    if (IsNearlyEqual(c, 0.0)) return 0;
    return c > 0.0 ? 1 : -1;
}

double CGeoLine::DistanceTo(const CVector& p) const
{
    if (m_start == m_end) return (p - m_start).Length();
    if (p == m_start || p == m_end) return 0.0;
    const CVector d = m_end - m_start;
    // m is the foot of the perpendicular as a fraction of the segment: (0,0,0) to (10,0,0) with p
    // = (5,3,0) gives 50 / 100 = 0.5, so the distance is 3. Equal ends have returned above, which
    // keeps the divisor from being 0.
    const double m = (p - m_start).Dot(d) / d.Dot(d);
    if (m <= 0.0) return (p - m_start).Length();
    if (m >= 1.0) return (p - m_end).Length();
    return (p - (m_start + m * d)).Length();
}

BOOL CGeoLine::IsPointOn(const CVector& p) const
{
    if (m_box.IsOutside(p)) return FALSE;
    return IsNearlyEqual(DistanceTo(p), 0.0);
}

namespace {
double Cross(const CVector& a, const CVector& b) { return a.x * b.y - b.x * a.y; }
// Negative beyond tolerance, or zero within it.
bool IsNotPositive(double v) { return IsGreaterTol(0.0, v) || IsNearlyEqual(v, 0.0); }
}  // namespace

BOOL CGeoLine::Crosses(const CGeoLine& other) const
{
    const CGeoBox& p = m_box;
    const CGeoBox& q = other.m_box;
    const double d = q.minx - p.maxx;
    if (IsGreaterTol(d, 0.0) || IsNearlyEqual(d, 0.0)) return FALSE;
    if (IsGreaterTol(p.minx - q.maxx, 0.0) || IsGreaterTol(q.miny - p.maxy, 0.0) ||
        IsGreaterTol(p.miny - q.maxy, 0.0) || IsGreaterTol(q.minz - p.maxz, 0.0) ||
        IsGreaterTol(p.minz - q.maxz, 0.0))
        return FALSE;
    const CVector& p1 = m_start;
    const CVector& p2 = m_end;
    const CVector& q1 = other.m_start;
    const CVector& q2 = other.m_end;
    // l is not positive when this segment's ends lie on different sides of the other's line, or on
    // it; k is the same with the roles exchanged. For (0,0)-(4,4) and (0,4)-(4,0) both are -256,
    // so they cross.
    const double l = Cross(q1 - p1, q2 - p1) * Cross(q1 - p2, q2 - p2);
    const double k = Cross(p1 - q1, p2 - q1) * Cross(p1 - q2, p2 - q2);
    return IsNotPositive(l) && IsNotPositive(k) ? TRUE : FALSE;
}
