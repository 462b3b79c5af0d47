#pragma once

#include "platform/Array.h"
#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"

class CArchive;
struct CCubicBezier;

// One node of a Bezier outline: anchor, handles relative to the anchor, kind
// (0 corner, non-zero smooth), editing state and the number of polyline
// points its outgoing segment flattened into. Only the first seven fields are
// stored.
struct CBezierSegment {
    int x = 0, y = 0;
    int inDx = 0, inDy = 0;
    int outDx = 0, outDy = 0;
    int kind = 0;
    int state = 0;
    int flattenedCount = 0;

    CBezierSegment() = default;
    explicit CBezierSegment(const CPoint& p) : x(p.x), y(p.y) {}
    // An anchor with its handles (relative to it) and its kind.
    CBezierSegment(int px, int py, int pinDx, int pinDy, int poutDx, int poutDy, int pkind = 0)
        : x(px), y(py), inDx(pinDx), inDy(pinDy), outDx(poutDx), outDy(poutDy), kind(pkind)
    {
    }

    CPoint Anchor() const { return CPoint(x, y); }
    bool HasInHandle() const { return inDx != 0 || inDy != 0; }
    bool HasOutHandle() const { return outDx != 0 || outDy != 0; }
    friend bool operator==(const CBezierSegment&, const CBezierSegment&) = default;
};

// One subpath: a run of nodes, open or closed. A closed subpath does not
// repeat its first node; its closing segment runs from the last node back to
// the first.
class CBezierPoint : public CArray<CBezierSegment> {
    DECLARE_DYNAMIC(CBezierPoint)
public:
    CBezierPoint() = default;
    CBezierPoint(const CBezierPoint&) = default;
    CBezierPoint& operator=(const CBezierPoint&) = default;
    ~CBezierPoint() override = default;

    void Serialize(CArchive& ar) override;

    bool IsClosedPath() const { return closed != 0; }
    // Number of segments: N - 1 open, N closed.
    int GetSegmentCount() const;
    // Control points of segment i; FALSE for a null output or a segment that
    // does not exist.
    BOOL GetCurve(int i, CCubicBezier* out) const;
    // Whether the shape near node i moves while the selected parts are dragged.
    BOOL IsNodeAffected(int i) const;
    // Adds the other subpath's nodes (appended or put in front, optionally
    // reversed as Reverse does). FALSE when either is closed.
    BOOL Join(const CBezierPoint& other, BOOL prepend, BOOL reverse);
    // Runs the subpath the other way with the same shape: the nodes in
    // reverse order, each node's incoming and outgoing handles swapped.
    void Reverse();

    int closed = 0;
};

// A whole outline: an owning array of subpaths, with the line colour an
// importer found for it (kNoOutlineColor for none). The colour is not part of
// the outline's record.
inline constexpr COLORREF kNoOutlineColor = static_cast<COLORREF>(-1);

class CBezierPointArray : public CTypedPtrArray<CBezierPoint> {
    DECLARE_DYNAMIC(CBezierPointArray)
public:
    CBezierPointArray() = default;
    ~CBezierPointArray() override;
    CBezierPointArray(const CBezierPointArray&) = delete;
    CBezierPointArray& operator=(const CBezierPointArray&) = delete;

    void Serialize(CArchive& ar) override;
    void DeleteAll();
    // Replaces the contents with deep copies of the source's subpaths and
    // takes its colour.
    void CopyFrom(const CBezierPointArray& source);
    // Bounds of the anchors and of the control points of non-zero handles;
    // (INT_MAX, INT_MAX, INT_MIN, INT_MIN) when there are none.
    CRect GetBoundRect() const;
    // Every coordinate becomes MulDiv(value, numerator, denominator); zero
    // handles stay zero. FALSE, and nothing changed, when a division by zero
    // or a 32-bit overflow would occur.
    BOOL Scale(int numerator, int denominator);

    COLORREF m_color = kNoOutlineColor;
};
