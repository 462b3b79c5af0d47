#pragma once

#include "GeoEntity.h"

// A straight segment from start to end.
class CGeoLine : public CGeoEntity {
public:
    CGeoLine();
    // The segment from start to end, its box computed.
    CGeoLine(const CVector& start, const CVector& end);
    ~CGeoLine() override = default;

    void Init() override;
    BOOL Serialize(CArchive& ar) override;
    BOOL Copy(const CGeoEntity& other) override { return CopyFrom(other); }
    BOOL CopyFrom(const CGeoEntity& other) override;
    void CalcBoundBox() override;
    // The point at t (clamped to [0, 1]), through the matrix when there is one.
    CVector PointAt(double t) const override;
    using CGeoEntity::PointAt;
    BOOL Rebuild(CGeoEntity* surface, int mode) override;
    void Dump(int indent) const override;

    // -1, 0 or +1: on which side of the line p lies (x and y only).
    int Orientation(const CVector& p) const;
    // 3D distance from p to the segment.
    double DistanceTo(const CVector& p) const;
    // Whether p lies on the segment; the box must have been computed.
    BOOL IsPointOn(const CVector& p) const;
    // Whether the two segments cross or touch; both boxes must have been
    // computed. Boxes that only touch at this segment's right side count as
    // apart.
    BOOL Crosses(const CGeoLine& other) const;

    CVector m_start;
    CVector m_end;
};
