#pragma once

#include "drawing/DrawObject.h"
#include "geometry/BezierPoint.h"
#include "geometry/CubicBezier.h"
#include "geometry/Polyline.h"
#include "platform/Point.h"

class CArchive;

// Result of a node hit test on a curve; part 0 nothing, 1 anchor, 2 incoming
// handle, 3 outgoing handle, 4 the segment leaving the node.
struct tagNodeHit {
    int nSubpath = 0;
    int nNode = 0;
    int nPart = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const tagNodeHit&, const tagNodeHit&) = default;
};

// Edit modes of a curve.
inline constexpr int kCurveEditNone = 0;
inline constexpr int kCurveEditDrawing = 4;  // being drawn by the curve tool
inline constexpr int kCurveEditNodes = 8;    // node editing

// A cubic is straight when both inner control points sit on its end points.
BOOL IsStraightBezierSegment(const CCubicBezier& segment);

// A drawing object whose geometry is a free Bezier outline of one or more
// open or closed subpaths.
class CDrawCurve : public CDrawObject {
    DECLARE_SERIAL(CDrawCurve)
public:
    CDrawCurve();
    // The start of a curve being drawn: one node under the document point.
    explicit CDrawCurve(const CPoint& docPoint);
    // One subpath of corner nodes per polyline, in document units.
    explicit CDrawCurve(const CPolyPolyline& polylines);
    // Copies of the given subpaths in the local units of the template's
    // transform (scale 1 without a template).
    CDrawCurve(const CBezierPoint& path, const CDrawObject* templateObject);
    CDrawCurve(const CBezierPointArray& paths, const CDrawObject* templateObject);
    ~CDrawCurve() override = default;

    void Serialize(CArchive& ar) override;
    CDrawObject* Clone() const override;
    BOOL CopyFrom(const CDrawObject* source) override;
    BOOL Update(int flags) override;
    void SetSelectionMode(int mode, int editMode) override;
    int GetEditMode() const override { return m_nEditMode; }
    CDrawCurve* GetCurve() override { return this; }
    // The pivot mark shows only while the curve is not being drawn or
    // node-edited.
    void DrawPivotMark(DeviceContext* dc, CDrawView* view) override;

    // One subpath of two nodes without handles between them.
    BOOL IsStraightLine() const;
    // Moves the first subpath into a new curve with the same attributes;
    // null when there is at most one subpath or something fails.
    CDrawCurve* DetachFirstSubpath();

    tagNodeHit m_nodeHit;
    int m_nEditMode = kCurveEditNone;

private:
    void InitCurveDefaults();
};
