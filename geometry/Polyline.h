#pragma once

#include <vector>

#include "platform/Array.h"
#include "platform/Point.h"
#include "platform/Rect.h"

class CArchive;
class DeviceContext;
class CVantreliaGeoPolyline;
class CVantreliaGeoPolyPolyline;

// A polyline of integer points. It counts as closed when it has more than two
// points and its last point repeats its first.
class CPolyline : public CArray<CPoint> {
public:
    CPolyline() = default;
    CPolyline(const CPoint* points, int count);
    ~CPolyline() override = default;

    void Serialize(CArchive& ar) override;
    virtual void Reverse();
    // Bound rectangle with inclusive right and bottom; (0,0,0,0) when empty.
    virtual CRect GetBoundRect() const;
    // Replaces the points with the source's; FALSE (and empty) for a null source.
    virtual BOOL Copy(const CArray<CPoint>* source);
    virtual void Offset(int dx, int dy);
    virtual void Offset(const CSize& d) { Offset(d.cx, d.cy); }
    virtual BOOL FitToRect(int l, int t, int r, int b, BOOL keepAspect);
    virtual BOOL Scale(double sx, double sy, int cx, int cy);
    virtual BOOL ScaleAboutCentre(double sx, double sy);
    virtual void RotateAbout(double degrees, int px, int py);
    virtual void Rotate(double degrees);
    virtual void MirrorAt(int axis, int x0, int y0);
    virtual void Mirror(int axis);
    virtual BOOL Draw(DeviceContext* dc) const;
    virtual BOOL IsClosed() const;
    // Splits at vertex n; returns the split-off tail of an open polyline (the
    // caller owns it) or null. See the implementation for the closed case.
    virtual CPolyline* SplitAt(int n);

    // Length along the polyline from the first vertex at (x1, y1) to the
    // next vertex at (x2, y2), summing truncated segment lengths.
    int GetLengthBetween(int x1, int y1, int x2, int y2) const;
    // Appends the crossings of this polyline's segments with the other's,
    // skipping points already in hits.
    void GetIntersections(const CPolyline& other, std::vector<CPoint>& hits) const;

    // A new double-precision copy (z = 0) for containment tests; the caller owns it.
    CVantreliaGeoPolyline* ToGeoPolyline() const;
    // Whether the entity has exactly these points (z is ignored).
    BOOL IsSameAs(const CVantreliaGeoPolyline& entity) const;

private:
    // Scales about (cx, cy) into a new point list; false when a coordinate
    // would leave the 32-bit range.
    bool ScaleInto(double sx, double sy, int cx, int cy, std::vector<CPoint>& out) const;
};

// Crossing point of the segments a1-a2 and b1-b2 under the kernel tolerance.
bool IntersectSegments(const CPoint& a1, const CPoint& a2, const CPoint& b1, const CPoint& b2, CPoint* out);

// An owning set of polylines.
class CPolyPolyline : public CTypedPtrArray<CPolyline> {
public:
    CPolyPolyline() = default;
    // Builds one member per count from consecutive runs of points.
    CPolyPolyline(const CPoint* points, const int* counts, int polylines);
    ~CPolyPolyline() override;
    CPolyPolyline(const CPolyPolyline&) = delete;
    CPolyPolyline& operator=(const CPolyPolyline&) = delete;

    void Serialize(CArchive& ar) override;
    virtual CRect GetBoundRect() const;
    virtual BOOL Copy(const CPolyPolyline* source);
    virtual BOOL Copy(const CPolyPolyline& source) { return Copy(&source); }
    virtual BOOL Append(const CPolyPolyline& source) { return Append(&source); }
    virtual BOOL Append(const CPolyPolyline* source);
    virtual void Offset(int dx, int dy);
    virtual void Offset(const CSize& d) { Offset(d.cx, d.cy); }
    virtual BOOL FitToRect(int l, int t, int r, int b, BOOL keepAspect);
    virtual BOOL Scale(double sx, double sy, int cx, int cy);
    virtual BOOL ScaleAboutCentre(double sx, double sy);
    virtual void Rotate(double degrees);
    virtual void Mirror(int axis);

    void DeleteAll();
    // Growing appends null slots; shrinking deletes the members beyond n.
    void SetSizeDeleting(int n);
    // Deletes the first min(n, count) members; the first argument is unused.
    void DeleteHead(int ignored, int n);
    std::vector<CPoint> GetIntersections(const CPolyPolyline& other) const;

    // A new double-precision copy of every member; the caller owns it and
    // computes its box before testing points.
    CVantreliaGeoPolyPolyline* ToGeoPolyPolyline() const;
    BOOL IsSameAs(const CVantreliaGeoPolyPolyline& entity) const;
};
