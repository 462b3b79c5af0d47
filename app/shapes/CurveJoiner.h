// The curve joiner of the Connect command: joining two picked end nodes.
#pragma once

#include <vector>

#include "geometry/BezierPoint.h"

class CDrawObject;
class CVantreliaView;

// Carries out a Connect on the curves once the command has stored the two
// picked end points in the view as its connection points. It keeps no
// state; one process-wide instance serves every view (GetCurveJoiner).
class CCurveJoiner {
public:
    // The two picked points coincide on one curve: two ends of one subpath
    // become one node of a closed subpath, ends of two subpaths are snapped
    // together at (x, y).
    void JoinCurveEnds(CDrawObject* object, int x, int y);
    // The two picked points coincide on two curves: the second curve's
    // subpaths join the first at (x, y). The caller takes the second object
    // off the document afterwards.
    void JoinTwoCurveEnds(CDrawObject* first, CDrawObject* second, int x, int y);
    // The Connect dialog's OK: joins the first and the last curve that hold
    // a connection point, with a straight (0) or curved (1) link.
    void ConnectSelectedCurves(CVantreliaView* view, int mode);

    // The selected objects holding selected nodes on the connection points,
    // in selection order; an object can come twice (once per subpath).
    std::vector<CDrawObject*> CollectCurvesWithSelectedEnds(CVantreliaView* view) const;
    // The node is selected and lies on one of the view's connection points.
    bool IsConnectNode(CVantreliaView* view, const CDrawObject* object, const CBezierSegment& node) const;
    // Texts on a curve lose the node selection of their base curve.
    void ClearBaseCurveNodes(CVantreliaView* view) const;
};

// The process-wide joiner, made on first use.
CCurveJoiner* GetCurveJoiner();
