#pragma once

#include "GeoEntity.h"
#include "GeoPolyline.h"

// A set of polylines, owned.
class CGeoPolyPolyline : public CGeoEntity {
public:
    CGeoPolyPolyline();
    ~CGeoPolyPolyline() override = default;

    void Init() override;
    BOOL Serialize(CArchive& ar) override;
    BOOL Copy(const CGeoEntity& other) override { return CopyFrom(other); }
    BOOL CopyFrom(const CGeoEntity& other) override;
    BOOL Transform(const CGeoMatrix& matrix) override;
    void Clear() override { m_members.RemoveAll(); }
    // Without members the box stays as it was.
    void CalcBoundBox() override;
    void PropagateAttribute() override;
    BOOL Translate(const CVector& v) override;
    BOOL Scale(const CVector& v) override;
    BOOL RotateX(double angle) override;
    BOOL RotateY(double angle) override;
    BOOL RotateZ(double angle) override;
    BOOL Rebuild(CGeoEntity* surface, int mode) override;
    void Dump(int indent) const override;

    // Replaces the members with n empty polylines.
    BOOL SetCount(int n);

    TPArray<CGeoPolyline> m_members;

private:
    // Runs the operation on every member, uniting their boxes; stops at the
    // first member that refuses.
    template <class F>
    BOOL ForEachMember(F op);
};

// The set that integer polyline sets are converted into, for containment
// tests. Only its members and box are its own: its record and transforms
// are the base entity's.
class CVantreliaGeoPolyPolyline : public CGeoEntity {
public:
    CVantreliaGeoPolyPolyline();
    ~CVantreliaGeoPolyPolyline() override = default;

    void Init() override;
    BOOL Copy(const CGeoEntity& other) override { return CopyFrom(other); }
    BOOL CopyFrom(const CGeoEntity& other) override;
    void Clear() override { m_members.RemoveAll(); }
    void CalcBoundBox() override;

    TPArray<CVantreliaGeoPolyline> m_members;
};
