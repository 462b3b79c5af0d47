#pragma once

#include "GeoEntity.h"

class CGeoLine;

// A vertex list; its tests read it as a closed polygon (the last vertex joined
// back to the first).
class CGeoPolyline : public CGeoEntity {
public:
    CGeoPolyline();
    ~CGeoPolyline() override = default;

    void Init() override;
    BOOL Serialize(CArchive& ar) override;
    BOOL Copy(const CGeoEntity& other) override { return CopyFrom(other); }
    BOOL CopyFrom(const CGeoEntity& other) override;
    BOOL Transform(const CGeoMatrix& matrix) override;
    void Clear() override { m_vertices.RemoveAll(); }
    void CalcBoundBox() override;
    BOOL Translate(const CVector& v) override;
    BOOL Scale(const CVector& v) override;
    BOOL RotateX(double angle) override;
    BOOL RotateY(double angle) override;
    BOOL RotateZ(double angle) override;
    BOOL Rebuild(CGeoEntity* surface, int mode) override;
    void Dump(int indent) const override;

    // Whether p lies on a vertex or an edge.
    BOOL IsPointOnBoundary(const CVector& p) const;
    // Whether p lies inside or on the polygon; the box must have been computed.
    BOOL IsPointInside(const CVector& p) const;

    CGeoVertices m_vertices;
    int m_nWholeBox = 0;  // 1: every point of the box counts as inside
    int m_nConvex = 0;    // 1: inside is decided by the edges' sides alone
    int m_nExtra = 0;     // copied, not stored

private:
    // The edge from vertex i to the next one (the first after the last), box computed.
    void EdgeAt(int i, CGeoLine& edge) const;
    // Every vertex mapped, then the box rebuilt from them.
    template <class F>
    BOOL MapVertices(F map);
};

// The member type of the sets converted from integer polylines.
class CVantreliaGeoPolyline : public CGeoPolyline {
};
