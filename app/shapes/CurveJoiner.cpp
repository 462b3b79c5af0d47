#include "app/shapes/CurveJoiner.h"

#include <algorithm>

#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObject.h"
#include "platform/Array.h"

namespace {

// Subpaths are scanned as far as the flattened outline goes, which after an
// update is every subpath.
int ScannedSubpaths(const CDrawCurve& curve)
{
    const int polylines = curve.m_pPolylines != nullptr ? curve.m_pPolylines->GetSize() : 0;
    return std::min(polylines, curve.m_outline.GetSize());
}

// Makes the first node at the document point the only selected node; FALSE
// when the subpath has none there.
bool SelectOnlyNodeAt(CDrawCurve& curve, int subpath, const CPoint& docPoint)
{
    CBezierPoint* path = curve.m_outline.GetAt(subpath);
    if (path == nullptr) return false;
    for (int i = 0; i < path->GetSize(); ++i) {
        if (curve.LocalToDoc(path->GetAt(i).Anchor()) != docPoint) continue;
        curve.ClearNodeSelection();
        path->ElementAt(i).state = 1;
        return true;
    }
    return false;
}

}  // namespace

CCurveJoiner* GetCurveJoiner()
{
    static CCurveJoiner joiner;
    return &joiner;
}

void CCurveJoiner::JoinCurveEnds(CDrawObject* object, int x, int y)
{
    CDrawCurve* curve = object != nullptr ? object->GetCurve() : nullptr;
    if (curve == nullptr) return;
    int s1 = -1, s2 = -1, k2 = -1;
    const int paths = ScannedSubpaths(*curve);
    for (int s = 0; s < paths && s2 < 0; ++s) {
        const CBezierPoint* path = curve->m_outline.GetAt(s);
        if (path == nullptr) continue;
        for (int i = 0; i < path->GetSize(); ++i) {
            if (path->GetAt(i).state == 0) continue;
            if (s1 < 0) {
                s1 = s;
            } else {
                s2 = s;
                k2 = i;
            }
            break;
        }
    }
    if (s1 < 0) return;
    if (s2 < 0) {
        // The two ends of one subpath on one place: close it, and the first
        // node goes, leaving the last one as the joint.
        CBezierPoint* path = curve->m_outline.GetAt(s1);
        path->closed = 1;
        curve->Update(0);
        curve->ClearNodeSelection();
        if (CBezierPoint* again = curve->m_outline.GetSize() > s1 ? curve->m_outline.GetAt(s1) : nullptr)
            if (again->GetSize() > 0) again->ElementAt(0).state = 1;
        curve->DeleteSelectedNodes();
        return;
    }
    curve->ClearNodeSelection();
    curve->m_outline.GetAt(s2)->ElementAt(k2).state = 1;
    curve->SnapAtPoint(CPoint(x, y));
}

void CCurveJoiner::JoinTwoCurveEnds(CDrawObject* first, CDrawObject* second, int x, int y)
{
    CDrawCurve* curve = first != nullptr ? first->GetCurve() : nullptr;
    if (curve == nullptr) return;
    CPoint joint;
    curve->MergeCurveAt(second, 0, joint);
    const CPoint q = curve->LocalToDoc(joint);
    const CPoint at(x, y);
    if (q == at) return;

    // The join happened elsewhere: the user goes on with the nodes, as the
    // anchor-point tool shows them.
    if (CDrawTool* tool = GetCurrentTool()) tool->SetCommandId(ID_TOOL_EDIT_POINT);

    bool found = false;
    for (int s = 0; s < curve->m_outline.GetSize() && !found; ++s) found = SelectOnlyNodeAt(*curve, s, q);
    if (found) {
        // A segment point left in the record would be divided instead.
        curve->m_nodeHit.nPart = 0;
        curve->BreakAtNode();
    }
    for (int s = 0; s < curve->m_outline.GetSize(); ++s) {
        const bool here = SelectOnlyNodeAt(*curve, s, at);
        curve->SnapToNearestNode();
        if (here) break;
    }
}

void CCurveJoiner::ConnectSelectedCurves(CVantreliaView* view, int mode)
{
    if (view == nullptr) return;
    const std::vector<CDrawObject*> curves = CollectCurvesWithSelectedEnds(view);
    // No selected node on a connection point: nothing to join.
    if (curves.empty()) return;
    CDrawCurve* curve = curves.front()->GetCurve();
    if (curve != nullptr) curve->ConnectCurves(curves.back(), mode, view);
    ClearBaseCurveNodes(view);
    view->InvalidateAll(true);
}

std::vector<CDrawObject*> CCurveJoiner::CollectCurvesWithSelectedEnds(CVantreliaView* view) const
{
    std::vector<CDrawObject*> curves;
    if (view == nullptr) return curves;
    for (CDrawObject* object : view->GetSelectedObjects()) {
        CDrawCurve* curve = object != nullptr ? object->GetCurve() : nullptr;
        if (curve == nullptr) continue;
        for (int s = 0; s < curve->m_outline.GetSize(); ++s) {
            const CBezierPoint* path = curve->m_outline.GetAt(s);
            if (path == nullptr) continue;
            int count = 0;
            for (const CBezierSegment& node : *path) count += IsConnectNode(view, curve, node) ? 1 : 0;
            if (count == 0) continue;
            curves.push_back(object);
            // Both points on one subpath, or the second curve found: on to
            // the next object.
            if (count >= 2 || curves.size() == 2) break;
        }
    }
    return curves;
}

bool CCurveJoiner::IsConnectNode(CVantreliaView* view, const CDrawObject* object, const CBezierSegment& node) const
{
    if (view == nullptr || object == nullptr || node.state == 0) return false;
    const CArray<CPoint> points = view->GetConnectPoints();
    const CPoint doc = object->LocalToDoc(node.Anchor());
    return (points.GetSize() > 0 && doc == points.GetAt(0)) || (points.GetSize() > 1 && doc == points.GetAt(1));
}

void CCurveJoiner::ClearBaseCurveNodes(CVantreliaView* view) const
{
    if (view == nullptr) return;
    for (CDrawObject* object : view->GetSelectedObjects()) {
        CDrawCurve* curve = object != nullptr ? object->GetCurve() : nullptr;
        if (curve != nullptr && curve != object) curve->ClearNodeSelection();
    }
}
