// Curves: the Bezier-outline drawing object with its node editing, node
// commands, merging, splitting and connecting.
#pragma once

#include "drawing/DrawObject.h"
#include "platform/Array.h"
#include "geometry/BezierPoint.h"
#include "geometry/CubicBezier.h"
#include "geometry/Polyline.h"
#include "platform/Point.h"

class CArchive;
class CDrawView;
class CDrawWindow;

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

    // ---- drawing a curve (the curve tool; DrawCurveNodes.cpp). Subpath 0
    // is the curve being drawn; its last node is the free node that
    // follows the pointer.
    // A fixed node before the free node; FALSE when refused (the same place
    // as the last fixed node) or when the update fails.
    BOOL AppendNode(const CPoint& docPoint, int kind);
    // The free node follows the pointer; smooth neighbours turn with it.
    void MoveLastNode(const CPoint& docPoint, BOOL smooth);
    // Drops the free node; with `clear` the new last node loses its outgoing
    // handle and becomes a corner.
    BOOL RemoveLastNode(BOOL clear);
    // Drops the last fixed node.
    BOOL RemovePreviousNode();
    // Document point of the first node of subpath 0.
    CPoint GetStartPoint() const;
    // Closes subpath 0, giving its first and last node `kind`.
    void CloseDrawnPath(int kind);

    // ---- node hit tests and node selection (DrawCurveNodes.cpp)
    // Anchor, handle or segment under the document point, in window pixels
    // of `view`; `excluded` names a node left out (the one being dragged).
    int HitTestNode(const CPoint& docPoint, const CDrawView* view, tagNodeHit* out,
                    const tagNodeHit* excluded = nullptr) const;
    // The same in document units without a view; of the segments the
    // nearest wins.
    int HitTestSegment(const CPoint& docPoint, tagNodeHit* out) const;
    void SetNodeSelection(const tagNodeHit& hit);
    int GetNodeSelection(const tagNodeHit& hit) const;
    void SelectNodesInRect(const CRect& docRect, BOOL add);
    void SelectNextNode(BOOL backward);
    void ClearNodeSelection();
    void SelectAnchorsOfHandles();
    // TRUE when exactly one node carries a state and that state is 1.
    BOOL GetSelectedNode(tagNodeHit* out) const;
    BOOL HasNodeSelection(BOOL anchorsOnly) const;
    // Part 1: the anchor's document point; parts 2 and 3: the handle as a
    // document vector; otherwise the document point of the local origin.
    CPoint GetNodePartPoint(const tagNodeHit& hit) const;
    // Moves the selected anchors and handles by a document vector; flag bit
    // 0 mirrors the opposite handle of a smooth node exactly instead of
    // keeping its length. Flattens coarsely (a drag is going on).
    BOOL MoveSelectedNodes(const CPoint& docVector, int flags);
    // The one selected node has another node to snap to.
    BOOL CanSnapToNode() const;

    // ---- marks, context menu, command state (DrawCurveNodes.cpp)
    void DrawHandles(DeviceContext* dc, CDrawView* view) override;
    void ShowContextMenu(CDrawWindow* window, int x, int y) override;
    BOOL IsCommandEnabled(UINT id) const override;
    BOOL IsCommandChecked(UINT id) const override;

    // ---- node commands (DrawCurveCommands.cpp). Each returns the result
    // of the update that ends it, FALSE when nothing was changed.
    BOOL OnCommand(UINT id) override;
    // Break Polyline: one curve per subpath, the new ones in front and
    // selected; this curve keeps the last subpath.
    BOOL BreakIntoSubpaths();
    BOOL SmoothSelectedNodes();
    BOOL DeleteSelectedHandles();
    BOOL FreeSelectedHandles();
    // A node at the node-hit record's segment point.
    BOOL InsertNodeOnSegment();
    // Removes the selected nodes; an emptied curve leaves the document.
    BOOL DeleteSelectedNodes();
    // Divide the point: at the record's segment point or the selected node.
    BOOL BreakAtNode();
    // Moves (or joins) the selected node onto the nearest other node.
    BOOL SnapToNearestNode();
    // Every node of each subpath holding a selected node gets selected.
    void SelectSegmentNodes();

    // ---- merging, splitting, connecting (DrawCurveMerge.cpp)
    // Appends the other object's subpaths, joining open ends that meet
    // exactly; updates when `update`. FALSE for a null object.
    BOOL MergeCurve(const CDrawObject* other, BOOL update);
    // The same with ends within 2 local units; no update. `farEnd` gets the
    // far end of the last subpath joined, `joins` (when given) the number of
    // joins made.
    BOOL MergeCurveNear(const CDrawObject* other, CPoint& farEnd, int* joins = nullptr);
    // Exact joins, always updated; `joint` gets the place of the last join.
    BOOL MergeCurveAt(const CDrawObject* other, int unused, CPoint& joint);
    // Deletes the subpaths lying inside a subpath around one of the points.
    void RemoveEnclosedSubpaths(const CArray<CPoint>& docPoints);
    void InsertNodesAtPoints(const CArray<CPoint>& docPoints);
    void SplitAtPoints(const CArray<CPoint>& docPoints);
    BOOL SnapAtPoint(const CPoint& docPoint);
    BOOL CloseAllSubpaths();
    // Joins the ends at the view's two connection points: the two ends of
    // one subpath, two subpaths of this curve, or this curve and `other`.
    // Link mode 0 straight, 1 curved. The connection points are reset.
    BOOL ConnectCurves(CDrawObject* other, int linkMode, CDrawView* view);

    tagNodeHit m_nodeHit;
    int m_nEditMode = kCurveEditNone;

private:
    void InitCurveDefaults();
    // The node a record names, or null.
    CBezierSegment* NodeAt(int subpath, int node);
    const CBezierSegment* NodeAt(int subpath, int node) const;
    // Node i is `node` or next to it (around a closed subpath's end too).
    static bool IsNodeOrNeighbour(const CBezierPoint& path, int i, int node);
    // Gives the end node `end` as its outer handle the inner handle of the
    // end node `from` (the handle toward the rest of its subpath).
    static void TakeInnerHandle(CBezierSegment& end, bool endIsFirst, const CBezierSegment& from, bool fromIsFirst);
    // The other object's subpath in this curve's local units, states cleared.
    CBezierPoint* ReExpress(const CDrawObject& other, const CBezierPoint& path) const;
    // The merge of all three variants: `tolerance` in local units, `outEnd`
    // 0 far end, 1 joint. FALSE (reported) when memory runs out.
    int MergeSubpaths(const CDrawObject& other, int tolerance, int outEnd, CPoint* out, int* joins);
    // An open copy of subpath `index` whose nodes on a connection point are
    // selected (and made corners in link mode 1).
    CBezierPoint* CopyForConnect(int index, const CArray<CPoint>& points, int linkMode) const;
    // Joins subpath a onto the copy of subpath b at the connection points.
    BOOL JoinSubpathsAt(int a, int b, const CArray<CPoint>& points, int linkMode);
    int ConnectClosing(const CArray<CPoint>& points, int linkMode);
};

// Whether the object is a curve (a null object is none).
inline bool IsDrawCurve(const CDrawObject* object)
{
    return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawCurve));
}
