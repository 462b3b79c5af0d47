/*
 * Draws a polyline or a curve node by node from mouse and key messages. The first click places an
 * object with a start node and a second, moving node; mouse moves drag that last node, and a
 * further click appends a new one, which fixes the one before. Esc, a double-click, a closing
 * click and a change of tool end the drawing in Record, which makes the undo step, or in
 * DiscardCurve when nothing is left to keep. Between messages m_pCurrentObject holds the curve and
 * m_ptDocLast the place of its moving end.
 */
#include "app/tools/CurveTool.h"

#include <cstdlib>
#include <new>

#include "app/shell/CommandIds.h"
#include "app/tools/ToolHelpers.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewHost.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawPage.h"
#include "platform/Exception.h"

CPoint CCurveTool::SnapToCurve(CVantreliaView* view, CDrawCurve* curve, const CPoint& unsnapped, CPoint target) const
{
    // The first test finds the moving end itself, which must not snap to
    // its own place.
    tagNodeHit moving;
    const int found = curve->HitTestNode(m_ptDocLast, view, &moving);
    tagNodeHit hit;
    // When the first test found nothing there is no part to leave out, so null is passed.
    const int part = curve->HitTestNode(unsnapped, view, &hit, found != 0 ? &moving : nullptr);
    // Only an anchor (part 1) or a segment (part 4) attracts the point. A hit on a handle, part 2
    // or 3, leaves the target where the caller put it.
    if (part == 1 || part == 4) target = CPoint(hit.x, hit.y);
    return target;
}

CDrawCurve* CCurveTool::DrawnCurve(CVantreliaView* view)
{
    if (m_pCurrentObject == nullptr) return nullptr;
    const CDrawPage* page = view->GetCurrentPage();
    if (page == nullptr || !page->m_objects.Contains(m_pCurrentObject)) {
        // The capture belongs to the drawing and goes with it. OnLButtonDown looks at
        // m_pCurrentObject after this call, so the click that finds the curve gone starts a new
        // one.
        view->ReleaseCapture();
        SetCurrentObject(nullptr);
        return nullptr;
    }
    return m_pCurrentObject->GetCurve();
}

void CCurveTool::OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    m_ptDeviceLast = point;
    const CPoint q = ToolDocPoint(view, point);
    m_ptDocDown = ctrl ? q : ToolSnapped(view, q);
    m_ptDocLast = m_ptDocDown;

    CDrawCurve* curve = DrawnCurve(view);
    // Tests the object and not `curve`, because DrawnCurve also returns null for a current object
    // that has no curve; that case must not start a second one.
    if (m_pCurrentObject == nullptr) {
        // The first click starts a curve.
        view->SetCapture();
        view->DeselectObject(nullptr, TRUE);
        try {
            curve = new CDrawCurve(m_ptDocLast);
        } catch (const CException&) {
            ReportCurrentException();
            return;
        } catch (const std::bad_alloc&) {
            ReportCurrentException();
            return;
        }
        if (!ToolPlaceNewObject(this, view, curve)) {
            view->ReleaseCapture();
            return;
        }
        view->SelectObject(curve, TRUE);
        curve->SetSelectionMode(0, kCurveEditDrawing);
        // The second node, at the same place, is the moving end; the start
        // shows as picked.
        curve->AppendNode(m_ptDocLast, 0);
        curve->SetNodeSelection(tagNodeHit{0, 0, 1, m_ptDocLast.x, m_ptDocLast.y});
        view->InvalidateObject(curve);
        return;
    }

    if (curve == nullptr) return;
    const CPoint start = view->DocToClient(curve->GetStartPoint());
    const CPoint here = view->DocToClient(m_ptDocLast);
    // With bias 2 and reach 8 the click may lie from 10 pixels left of the start to 6 pixels right
    // of it, and likewise above and below: -10 + 2 = -8 passes, 7 + 2 = 9 does not. The
    // subtraction runs in 64 bits, so far-apart coordinates cannot overflow it.
    if (std::abs(static_cast<long long>(here.x) - start.x + kCloseBias) <= kCloseReach &&
        std::abs(static_cast<long long>(here.y) - start.y + kCloseBias) <= kCloseReach) {
        OnCommand(view, ID_CURVE_CLOSE);
        return;
    }
    if (!ctrl) m_ptDocLast = SnapToCurve(view, curve, q, m_ptDocLast);
    // The node just fixed stays where the last mouse move left it; this one lies on the click and
    // becomes the new moving end.
    curve->AppendNode(m_ptDocLast, IsSmooth() ? 1 : 0);
    view->InvalidateObject(curve);
}

void CCurveTool::OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    m_ptDeviceLast = point;
    const CPoint unsnapped = ToolDocPoint(view, point);
    CPoint p = ctrl ? unsnapped : ToolSnapped(view, unsnapped);
    CDrawCurve* curve = DrawnCurve(view);
    if (curve != nullptr && p != m_ptDocLast) {
        // The pointer belongs to the curve between clicks; another window
        // may have taken it.
        if (!view->HasCapture()) {
            ToolSetFocus(view);
            view->SetCapture();
        }
        if (!ctrl) p = SnapToCurve(view, curve, unsnapped, p);
        // Marked before and after the move, so that both the old and the new outline are
        // repainted.
        view->InvalidateObject(m_pCurrentObject);
        curve->MoveLastNode(p, IsSmooth());
        view->InvalidateObject(m_pCurrentObject);
    }
    // Set last, because SnapToCurve finds the moving end by its old place.
    m_ptDocLast = p;
}

void CCurveTool::OnLButtonDblClk(CVantreliaView* view, UINT, const CPoint&) { Finish(view); }

void CCurveTool::Finish(CVantreliaView* view)
{
    if (view == nullptr) return;
    CDrawCurve* curve = DrawnCurve(view);
    if (curve == nullptr) return;
    view->ReleaseCapture();
    view->InvalidateObject(m_pCurrentObject);
    // The moving end was never fixed by a click, so it goes. On a double-click the first press has
    // already fixed a node here and appended the end that is removed now.
    curve->RemoveLastNode(TRUE);
    if (!m_pCurrentObject->IsEmpty()) OnCommand(view, ID_CURVE_EXIT);
    else DiscardCurve(view);
}

void CCurveTool::DiscardCurve(CVantreliaView* view)
{
    CDrawObject* curve = m_pCurrentObject;
    // The tool lets go of the pointer before the object is discarded, hence the local copy.
    SetCurrentObject(nullptr);
    ToolDiscardObject(view, curve);
}

void CCurveTool::Record(CVantreliaView* view)
{
    // Finished: no longer a curve being drawn, and its start no longer
    // shows as picked.
    m_pCurrentObject->SetSelectionMode(m_pCurrentObject->m_nSelectionMode, kCurveEditNone);
    if (CDrawCurve* curve = m_pCurrentObject->GetCurve()) curve->ClearNodeSelection();
    view->InvalidateObject(m_pCurrentObject);
    if (CDrawDocument* doc = view->GetDocument()) doc->EndModify(nullptr);
}

void CCurveTool::OnCommand(CVantreliaView* view, UINT id)
{
    if (view == nullptr) return;
    CDrawCurve* curve = DrawnCurve(view);
    if (curve == nullptr) return;
    switch (id) {
    case ID_CURVE_BACK:
        view->InvalidateObject(m_pCurrentObject);
        curve->RemovePreviousNode();
        view->InvalidateObject(m_pCurrentObject);
        // Stepping back past the first fixed node leaves no curve, so the drawing ends without an
        // undo step.
        if (m_pCurrentObject->IsEmpty()) {
            DiscardCurve(view);
            view->ReleaseCapture();
        }
        return;
    case ID_CURVE_CLOSE:
        view->InvalidateObject(m_pCurrentObject);
        // The moving end goes onto the start first, so that both ends share one point when the
        // path is closed; the surplus end is removed after that.
        curve->MoveLastNode(curve->GetStartPoint(), IsSmooth());
        curve->CloseDrawnPath(IsSmooth() ? 1 : 0);
        curve->RemoveLastNode(FALSE);
        if (m_pCurrentObject->IsEmpty()) {
            // Closed before a second node was fixed: nothing is left to keep.
            view->ReleaseCapture();
            DiscardCurve(view);
            return;
        }
        break;
    case ID_CURVE_EXIT: break;
    default: return;
    }
    // Exit.
    view->ReleaseCapture();
    Record(view);
    if (g_bToolShiftDown) OnKeyUp(view, VK_SHIFT, 1, 0);
    // Dropped before the hand-over, which deactivates this tool: the curve
    // is finished and must not be finished again.
    SetCurrentObject(nullptr);
    if (CDrawTool* anchors = FindTool(kToolEditCurve)) anchors->Activate(view, TRUE);
}

void CCurveTool::OnKeyDown(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (view == nullptr) return;
    if (key == VK_SHIFT) {
        // A held key repeats its key-down message; only the first one changes the mode and the
        // cursor.
        if (!m_bShiftMode) {
            m_bShiftMode = TRUE;
            OnSetCursor(view);
        }
        return;
    }
    if (DrawnCurve(view) == nullptr) return;
    if (key == VK_ESCAPE) Finish(view);
    else if (key == VK_BACK) OnCommand(view, ID_CURVE_BACK);
}

void CCurveTool::OnKeyUp(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (key == VK_SHIFT && m_bShiftMode) {
        m_bShiftMode = FALSE;
        OnSetCursor(view);
    }
}

BOOL CCurveTool::OnSetCursor(CVantreliaView* view)
{
    if (view != nullptr) view->SetCursor(IsSmooth() ? IDC_CURVE_SMOOTH : IDC_CURVE_CORNER);
    return TRUE;
}

void CCurveTool::Activate(CVantreliaView* view, BOOL activate)
{
    m_bShiftMode = FALSE;
    if (!activate && view != nullptr && m_pCurrentObject != nullptr) {
        // Another tool takes over while a curve is being drawn: the curve
        // keeps what was fixed, as Esc would, instead of staying on the
        // page with its moving end and no undo step.
        CDrawCurve* curve = m_pCurrentObject->GetCurve();
        CDrawPage* page = view->GetCurrentPage();
        // Only a curve still in drawing mode and still on the page needs an ending here; a
        // finished one already has its undo step.
        if (curve != nullptr && curve->GetEditMode() == kCurveEditDrawing && page != nullptr &&
            page->m_objects.Contains(m_pCurrentObject)) {
            view->ReleaseCapture();
            view->InvalidateObject(m_pCurrentObject);
            curve->RemoveLastNode(TRUE);
            if (m_pCurrentObject->IsEmpty()) DiscardCurve(view);
            else Record(view);
        }
    }
    // Comes last because the base class clears m_pCurrentObject, which the ending above still
    // needs.
    CDrawTool::Activate(view, activate);
}
