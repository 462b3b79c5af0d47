#pragma once

#include "drawing/DrawObject.h"
#include "geometry/BezierPoint.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CArchive;
class CDrawCurve;

// Kinds of CDrawRect.
inline constexpr int kRectPlain = 0;
inline constexpr int kRectShapedCorners = 1;  // rounded, chamfered or notched by count
inline constexpr int kRectEllipse = 2;        // ellipse, or a regular polygon by count
inline constexpr int kRectStar = 3;

// The parametric shape behind the rectangle, ellipse, polygon and star tools.
// Its outline is rebuilt from a few parameters on every update, as one closed
// subpath of corner nodes in the local square (0, 0)-(30000, 30000), which
// the transform stretches onto the drawn rectangle.
class CDrawRect : public CDrawObject {
    DECLARE_SERIAL(CDrawRect)
public:
    static constexpr int kLocalSize = 30000;
    static constexpr int kMaxCount = 360;

    CDrawRect();
    // Local square and scales from a document rectangle; no update.
    CDrawRect(const CRect& rect, int attribute);
    ~CDrawRect() override = default;

    void Serialize(CArchive& ar) override;
    CDrawObject* Clone() const override;
    BOOL CopyFrom(const CDrawObject* source) override;
    BOOL IsCommandEnabled(UINT id) const override;
    BOOL OnCommand(UINT id) override;
    BOOL DragHandle(int handle, int x, int y, int flags) override;
    BOOL Update(int flags) override;
    BOOL GetHandlePoint(CPoint& out, int index) const override;
    using CDrawObject::HasSizeHandles;
    BOOL HasSizeHandles(int handle) const override;
    CDrawCurve* ConvertToCurve() const override;
    int GetHandleCount() const override;

    // The corner radius in document units; returns the automatic-radius flag.
    BOOL GetCornerRadius(CPoint& out) const;

    int m_nKind = kRectPlain;
    CPoint m_ptStarInner;        // local; the first inner point of a star
    int m_nRadiusX = -1;         // kind 1: corner radii; kind 3: depth of the points
    int m_nRadiusY = -1;
    int m_nCount = -1;           // kind 1: corner style; 2: nodes; 3: points
    int m_nStarRotation = 0;     // degrees the inner points of a star are turned
    double m_dStarBaseAngle = 0; // radians; direction of the first inner point unturned
    BOOL m_bAutoRadius = TRUE;

private:
    // Centre and half sizes of the local bounds, truncating.
    void GetGeometry(int& cx, int& cy, int& a, int& b) const;
};

// Writes the anchors of |n| nodes on an ellipse about (cx, cy), every
// stride-th node from `nodes`, from the start angle towards the end angle in
// degrees; a negative n starts half a step later. The end angle itself is
// never reached.
void PlaceArcNodes(CBezierSegment* nodes, int cx, int cy, int rx, int ry, double start, double end, int n,
                   int stride);
