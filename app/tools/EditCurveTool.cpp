/*
 * Edits the nodes of ungrouped curves and of the base curves of texts. A press picks a node,
 * handle or segment and sets m_nMode: kModeNet draws a selection rectangle, kModeDrag moves the
 * picked nodes. OnMouseMove opens the undo step with the first drag movement and OnLButtonUp
 * closes it; arrow keys hold a step of their own open from the first press to the release. The
 * handlers share m_editedObjects, which is rebuilt from the view's selection, and s_picked, the
 * part that a drag started on.
 */
#include "app/tools/EditCurveTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/document/VantreliaDoc.h"
#include "app/tools/ToolHelpers.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewHost.h"
#include "app/view/ViewNodeCommands.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawText.h"
#include "platform/MathUtil.h"

// Its nPart steers the drag: 1 is an anchor, 2 and 3 are its handles. ConstrainTarget and
// DragNodes treat the two differently.
tagNodeHit CEditCurveTool::s_picked;
// Non-zero from the first arrow press until a key is released, while the undo step of the nudge is
// open.
BYTE CEditCurveTool::s_bNudging = 0;

namespace {

// The curve an operation may edit: ungrouped objects with a curve only.
CDrawCurve* EditableCurve(CDrawObject* object)
{
    // Null is accepted, so the result of a hit test can be passed straight in.
    if (object == nullptr || object->GetGroupId() != 0) return nullptr;
    return object->GetCurve();
}

void PutIntoNodeEditing(CDrawObject* object)
{
    if (CVantreliaView::IsTextOnCurve(object)) {
        // The text keeps plain marks; its base curve shows the nodes.
        object->SetSelectionMode(0, 0);
        if (CDrawCurve* curve = object->GetCurve()) curve->SetSelectionMode(0, kCurveEditNodes);
        return;
    }
    object->SetSelectionMode(0, kCurveEditNodes);
}

// Adds in 64 bits and then clamps, so a coordinate at the limit stays there: 2147483647 + 1 gives
// 2147483647.
int Add(int a, int b) { return ClampToInt32(static_cast<long long>(a) + b); }

}  // namespace

void CEditCurveTool::ResetState()
{
    m_nMode = kModeNone;
    m_bDragged = FALSE;
    m_editedObjects.clear();
    // The static members are reset too, so no picked part or open nudge carries over.
    s_picked = tagNodeHit();
    s_bNudging = 0;
}

void CEditCurveTool::TellController()
{
    if (m_pController) m_pController->OnSelectionChanged();
}

void CEditCurveTool::CollectEditedObjects(CVantreliaView* view)
{
    // The list holds plain pointers taken from the selection, so it is rebuilt before use and not
    // trusted across messages.
    m_editedObjects.clear();
    if (view == nullptr) return;
    for (CDrawObject* object : view->GetSelectedObjects()) {
        if (object->GetCurve() == nullptr) continue;
        // Takes objects that are their own curve and texts that run along one. Group membership is
        // not tested here, which is why the loops that move nodes go through EditableCurve.
        if (object->GetCurve() == object || CVantreliaView::IsTextOnCurve(object)) m_editedObjects.push_back(object);
    }
}

CDrawObjectList* CEditCurveTool::EditedList() const
{
    // The caller owns the returned list and deletes it; the objects in it still belong to others.
    auto* list = new CDrawObjectList;
    for (CDrawObject* object : m_editedObjects) list->AddTail(object);
    return list;
}

BOOL CEditCurveTool::SyncSelection(CVantreliaView* view, const CRuntimeClass*)
{
    if (view == nullptr) return FALSE;
    const size_t before = m_editedObjects.size();
    if (view->GetSelectionCount() == 0) {
        m_editedObjects.clear();
        // With nothing selected there is nothing to edit, so the current object goes as well.
        SetCurrentObject(nullptr);
        return before != 0;
    }
    CollectEditedObjects(view);
    for (CDrawObject* object : m_editedObjects) {
        if (CVantreliaView::IsTextOnCurve(object)) {
            // Only the edit mode is set; the selection mode is passed back as it was.
            if (CDrawCurve* curve = object->GetCurve()) curve->SetSelectionMode(curve->m_nSelectionMode, kCurveEditNodes);
        } else {
            object->SetSelectionMode(object->m_nSelectionMode, kCurveEditNodes);
        }
    }
    return before != m_editedObjects.size();
}

void CEditCurveTool::ReduceSelectionToCurves(CVantreliaView* view)
{
    if (view == nullptr) return;
    for (CDrawObject* object : view->GetSelectedObjects()) {
        // A grouped curve is dropped too, since EditableCurve would refuse it anyway.
        if (object->GetCurve() != nullptr && object->GetGroupId() == 0) continue;
        object->m_nSelectionMode = 0;
        view->DropFromSelection(object);
        view->InvalidateObject(object);
    }
}

void CEditCurveTool::BeginNodeEditing(CVantreliaView* view)
{
    // When the tool is already current the picked nodes are left alone.
    if (GetCurrentToolKind() == m_nKind) return;
    // Calls the base class by name: the virtual Activate would lead back here before the current
    // kind has changed, without end. It comes before the collecting because the tool being left
    // may still discard the curve it was drawing.
    CDrawTool::Activate(view, TRUE);
    m_nMode = kModeNone;
    CollectEditedObjects(view);
    for (CDrawObject* object : m_editedObjects) {
        PutIntoNodeEditing(object);
        if (CDrawCurve* curve = object->GetCurve()) {
            curve->ClearNodeSelection();
            if (view != nullptr) view->InvalidateObject(curve);
        }
    }
}

void CEditCurveTool::Activate(CVantreliaView* view, BOOL activate)
{
    if (activate) {
        // Runs first, so that SyncSelection puts only editable curves into node mode.
        ReduceSelectionToCurves(view);
        SyncSelection(view, nullptr);
        BeginNodeEditing(view);
        return;
    }
    SyncSelection(view, nullptr);
    for (CDrawObject* object : m_editedObjects) {
        if (CVantreliaView::IsTextOnCurve(object)) object->SetSelectionMode(3, 0);
    }
    SetCurrentObject(nullptr);
}

CDrawObject* CEditCurveTool::FindObjectAt(CVantreliaView* view, const CPoint& p, bool editedFirst) const
{
    // Nodes and handles can lie outside an object's shape or under another object, so the curves
    // being edited are asked before the document's own hit test.
    if (editedFirst) {
        for (CDrawObject* object : m_editedObjects) {
            CDrawCurve* curve = EditableCurve(object);
            tagNodeHit hit;
            if (curve != nullptr && curve->HitTestNode(p, view, &hit) != 0) return object;
        }
    }
    CVantreliaDoc* doc = ToolDocument(view);
    return doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
}

void CEditCurveTool::EndNodeEditing(CVantreliaView* view, CDrawObject* except)
{
    for (CDrawObject* object : view->GetSelectedObjects()) {
        CDrawCurve* curve = object->GetCurve();
        // `except` only keeps its picked nodes. It leaves the selection with the others, and the
        // callers that pass one select it again through SelectForNodeEditing.
        if (curve == nullptr || object == except) continue;
        curve->ClearNodeSelection();
        object->SetSelectionMode(0, 0);
        // The base curve of a text is a separate object with modes of its own.
        if (curve != object) curve->SetSelectionMode(0, 0);
        curve->m_nodeHit = tagNodeHit();
    }
    // Marked for repainting while the selection still exists; after the next call it would cover
    // nothing.
    view->InvalidateSelection();
    view->DeselectObject(nullptr, FALSE);
    CollectEditedObjects(view);
}

void CEditCurveTool::SelectForNodeEditing(CVantreliaView* view, CDrawObject* object)
{
    if (view->IsInSelection(object)) view->DropFromSelection(object);
    view->SelectObject(object, TRUE);
    PutIntoNodeEditing(object);
    CollectEditedObjects(view);
}

// ---------------------------------------------------------------- button down

void CEditCurveTool::OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    CDrawTool::OnLButtonDown(view, flags, point);
    const CPoint p = m_ptDocDown;
    m_bDragged = FALSE;
    // A press counts as the start of a selection rectangle until a node or handle is found under
    // it.
    m_nMode = kModeNet;
    CollectEditedObjects(view);
    const bool shift = ToolKeyDown(view, VK_SHIFT);

    if (view->GetSelectionCount() == 0) {
        CDrawObject* object = FindObjectAt(view, p, false);
        if (EditableCurve(object) != nullptr) SelectForNodeEditing(view, object);
        else view->SetCapture();
        // The click that selects a curve can pick one of its nodes as well.
        PickAt(view, p);
        return;
    }

    CDrawObject* object = FindObjectAt(view, p, true);
    if (object == nullptr) {
        view->SetCapture();
        // A press on empty space ends the editing of all curves and may grow into a selection
        // rectangle.
        EndNodeEditing(view, nullptr);
        PickAt(view, p);
        return;
    }
    CDrawCurve* curve = EditableCurve(object);
    if (curve == nullptr) {
        view->SetCapture();
        TellController();
        return;
    }
    SetCurrentObject(object);
    tagNodeHit hit;
    const int part = curve->HitTestNode(p, view, &hit);
    const int state = curve->GetNodeSelection(hit);
    // The drag is measured from the node and not from the pointer. A press at (103, 98) on a node
    // at (100, 100) starts from (100, 100), so the node does not jump by the miss.
    m_ptDocDown = m_ptDocLast = CPoint(hit.x, hit.y);
    const bool selected = view->IsInSelection(object) != FALSE;
    if (shift) {
        if (selected) {
            // A Shift click on an edited curve but beside its nodes keeps the picked nodes as they
            // are.
            if (part == 0) return;
            if (part == 2 || part == 3) {
                EndNodeEditing(view, object);
                SelectForNodeEditing(view, object);
            }
            curve->SelectAnchorsOfHandles();
        } else {
            // With Shift the curve joins those already being edited; nothing is ended first.
            SelectForNodeEditing(view, object);
        }
    } else if (part == 1 && state == 1 && selected) {
        // Every selected node of every edited curve goes along.
        m_nMode = kModeDrag;
        s_picked = hit;
        view->SetCapture();
        return;
    } else {
        // A plain press elsewhere on a curve leaves this curve as the only one being edited.
        EndNodeEditing(view, object);
        SelectForNodeEditing(view, object);
    }
    PickAt(view, p);
}

void CEditCurveTool::PickAt(CVantreliaView* view, const CPoint& p)
{
    const bool shift = ToolKeyDown(view, VK_SHIFT);
    // Looked up afresh, because the caller may have changed the selection since its own test.
    CDrawObject* object = FindObjectAt(view, p, true);
    if (object == nullptr) EndNodeEditing(view, nullptr);
    CDrawCurve* curve = EditableCurve(object);
    if (curve != nullptr) {
        SetCurrentObject(object);
        tagNodeHit hit;
        const int part = curve->HitTestNode(p, view, &hit);
        const int state = curve->GetNodeSelection(hit);
        bool pick = true;
        if (part == 4) {
            for (CDrawObject* edited : m_editedObjects) {
                CDrawCurve* other = edited->GetCurve();
                // One segment at most is picked among the edited curves, so a segment picked
                // earlier on another is cleared. The pick lives in m_nodeHit, apart from the
                // picked nodes, and a double-click or the context menu uses it.
                if (other == nullptr || other->m_nodeHit.nPart != 4) continue;
                other->m_nodeHit = tagNodeHit();
                view->InvalidateObject(edited);
            }
            curve->m_nodeHit = hit;
            pick = false;
        } else if (part == 1 && shift) {
            if (state != 0) {
                tagNodeHit off = hit;
                // Part 0 takes the anchor out of the picked nodes. The mode becomes kModeNone and
                // no capture is taken, so moving the mouse now drags nothing.
                off.nPart = 0;
                curve->SetNodeSelection(off);
                PutIntoNodeEditing(object);
                m_nMode = kModeNone;
                s_picked = hit;
                s_picked.nPart = 0;
                pick = false;
            }
        } else if (part == 1) {
            // Without Shift the anchor replaces the picked nodes; an unpicked anchor with Shift
            // skips this and is added to them.
            curve->ClearNodeSelection();
        }
        if (pick) {
            // A handle is picked alone, even with Shift held.
            if (part != 1) curve->ClearNodeSelection();
            // With part 0 the mode stays as the press set it, so a movement from here draws a
            // selection rectangle.
            if (part != 0) {
                curve->SetNodeSelection(hit);
                PutIntoNodeEditing(object);
                m_nMode = kModeDrag;
                s_picked = hit;
            }
            m_ptDocDown = m_ptDocLast = CPoint(hit.x, hit.y);
            view->SetCapture();
            if (part == 1) OnSetCursor(view);
        }
    }
    TellController();
    if (m_pCurrentObject != nullptr) view->InvalidateObject(m_pCurrentObject);
}

// ---------------------------------------------------------------- mouse move

void CEditCurveTool::OnMouseMove(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    m_ptDeviceLast = point;
    const CPoint p = ToolDocPoint(view, point);
    SyncSelection(view, nullptr);
    // Without the capture no press is under way, and an old drag flag must not reach the next
    // button-up.
    if (!view->HasCapture()) {
        m_bDragged = FALSE;
        return;
    }
    CollectEditedObjects(view);
    if (m_nMode == kModeNet) {
        // m_ptDocLast is not updated in this mode and stays at the press point, so a click without
        // movement does not count as a rectangle.
        if (p != m_ptDocLast) {
            ToolTrackNetRect(view, &point);
            m_bDragged = TRUE;
        }
        return;
    }
    // ConstrainTarget uses the current object and its curve without testing them; this line makes
    // sure that both exist.
    if (m_editedObjects.empty() || EditableCurve(m_pCurrentObject) == nullptr) return;
    DragNodes(view, ConstrainTarget(view, p));
}

CPoint CEditCurveTool::ConstrainTarget(CVantreliaView* view, const CPoint& p) const
{
    CPoint target = p;
    const bool shift = ToolKeyDown(view, VK_SHIFT);
    const bool ctrl = ToolKeyDown(view, VK_CONTROL);
    CDrawCurve* curve = m_pCurrentObject->GetCurve();
    if (s_picked.nPart == 1) {
        // Only anchors snap to the grid, and Ctrl switches that off; handles move freely.
        if (ToolSnaps(view) && !ctrl) target = view->SnapToGrid(target.x, target.y);
        if (shift) {
            const long long dx = std::llabs(static_cast<long long>(target.x) - m_ptDocDown.x);
            const long long dy = std::llabs(static_cast<long long>(target.y) - m_ptDocDown.y);
            // Shift holds an anchor to the axis with the longer way. From (100, 100) a target of
            // (130, 112) becomes (130, 100). When both ways are equal, x is held.
            if (dx > dy) target.y = m_ptDocDown.y;
            else target.x = m_ptDocDown.x;
        }
        if (m_bDragged) {
            tagNodeHit self;
            // The dragged node lies at m_ptDocLast. It is found first and left out of the second
            // test, or it would snap to itself.
            curve->HitTestNode(m_ptDocLast, view, &self);
            tagNodeHit other;
            const int part = curve->HitTestNode(p, view, &other, &self);
            // Another anchor attracts the node at any time, a segment only with Ctrl. This
            // overrides both the grid and the Shift axis.
            if (part == 1 || (part == 4 && ctrl)) target = CPoint(other.x, other.y);
        }
        return target;
    }
    if (!shift) return target;
    // The same node with part 1 gives the anchor that the handle belongs to, the centre for
    // turning in steps of 45 degrees.
    tagNodeHit anchorPart = s_picked;
    anchorPart.nPart = 1;
    const CPoint anchor = curve->GetNodePartPoint(anchorPart);
    const double dx = static_cast<double>(p.x) - anchor.x;
    const double dy = static_cast<double>(p.y) - anchor.y;
    // The absolute value folds the upper and lower halves together, so one set of bounds serves
    // both; the signs of dx and dy restore the side. The bounds lie at 22.5, 67.5, 112.5 and 157.5
    // degrees, halfway between the allowed directions.
    const double angle = std::fabs(std::atan2(dy, dx));
    const double length = std::sqrt(dx * dx + dy * dy);
    int ox;
    int oy;
    if (angle < 0.3926990816875 || angle > 2.7488935718125003) {
        // Turned flat, the handle keeps its length: an offset of (100, 10) is 100.5 long and
        // becomes (100, 0).
        ox = static_cast<int>(dx >= 1 ? length : -length);
        oy = 0;
    } else if (angle > 1.1780972450625 && angle < 1.9634954084375) {
        ox = 0;
        oy = static_cast<int>(dy >= 1 ? length : -length);
    } else {
        // On a diagonal both parts are the length divided by about the root of two: (60, 80) is
        // 100 long and becomes (70, 70).
        const double d = length / 1.414;
        ox = static_cast<int>(dx >= 1 ? d : -d);
        oy = static_cast<int>(dy >= 1 ? d : -d);
    }
    return CPoint(Add(anchor.x, ox), Add(anchor.y, oy));
}

void CEditCurveTool::DragNodes(CVantreliaView* view, const CPoint& target)
{
    // Constraining often gives the same target for many pointer positions; nothing is moved or
    // repainted then.
    if (target == m_ptDocLast) return;
    if (!m_bDragged) {
        // The first move only opens the undo step; the nodes start moving
        // with the next one, from the press point on.
        if (CVantreliaDoc* doc = ToolDocument(view)) {
            CDrawObjectList* list = EditedList();
            doc->BeginModifyList(list);
            delete list;
        }
        m_bDragged = TRUE;
        return;
    }
    int mode = 0x8000;
    if (ToolKeyDown(view, VK_CONTROL)) mode = (s_picked.nPart == 2 || s_picked.nPart == 3) ? 1 : 0;
    // The step since the last target, not since the press. From (100, 100) to (104, 97) it is (4,
    // -3), and the picked nodes of all edited curves move by it together.
    const CPoint vector(Add(target.x, -m_ptDocLast.x), Add(target.y, -m_ptDocLast.y));
    for (CDrawObject* object : m_editedObjects) {
        CDrawCurve* curve = EditableCurve(object);
        if (curve == nullptr) continue;
        view->InvalidateObject(object);
        curve->MoveSelectedNodes(vector, mode);
        view->InvalidateObject(object);
    }
    // Must follow the loop, since the next step is measured from here and ConstrainTarget finds
    // the dragged node by it.
    m_ptDocLast = target;
}

// ---------------------------------------------------------------- button up

void CEditCurveTool::OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    const CPoint p = ToolDocPoint(view, point);
    view->ReleaseCapture();
    m_ptDeviceLast = point;
    m_ptDocLast = p;
    // A plain click did its picking on the press and opened no undo step, so there is none to
    // close.
    if (!m_bDragged) {
        TellController();
        return;
    }
    SyncSelection(view, nullptr);
    // With null in place of a point the helper hands back the rectangle tracked so far.
    CRect band = ToolTrackNetRect(view, nullptr);
    view->ClientToDocRect(band);
    // The rectangle may have been drawn upwards or to the left.
    band.NormalizeRect();
    CVantreliaDoc* doc = ToolDocument(view);
    if (m_nMode == kModeNet) {
        view->InvalidateSelection();
        // The rectangle replaces the selection; curves it touches are selected again below.
        view->DeselectObject(nullptr, FALSE);
        const std::vector<CDrawObject*> objects = view->GetPageObjects();
        for (CDrawObject* object : objects) {
            CDrawCurve* curve = object->GetCurve();
            if (curve == nullptr) continue;
            CRect bounds = object->GetBoundRect();
            bounds.NormalizeRect();
            // A level or upright line has bounds without height or width, which intersect nothing.
            // Grown by one, (100, 50)-(200, 50) becomes (99, 49)-(201, 51) and can be caught.
            bounds.InflateRect(1, 1);
            CRect common;
            tagNodeHit hit;
            // The curve under the release point counts as touched too.
            const bool touched = common.IntersectRect(bounds, band) || curve->HitTestNode(p, view, &hit) != 0;
            if (touched && object->GetGroupId() == 0) {
                view->SelectObject(object, TRUE);
                PutIntoNodeEditing(object);
            }
        }
        CollectEditedObjects(view);
        // A second pass, after the selection is complete. It goes over the curves of the whole
        // page and not just the touched ones.
        for (CDrawObject* object : objects) {
            CDrawCurve* curve = object->GetCurve();
            if (curve == nullptr) continue;
            curve->SelectNodesInRect(band, (flags & MK_SHIFT) != 0);
            view->InvalidateObject(object);
        }
    } else if (m_nMode == kModeDrag && !m_editedObjects.empty()) {
        for (CDrawObject* object : m_editedObjects) {
            CDrawCurve* curve = EditableCurve(object);
            if (curve == nullptr) continue;
            object->RefreshOffsetOutline();
            if (curve == object) {
                curve->Update(0);
                view->InvalidateObject(object);
            }
        }
        if (doc != nullptr) {
            CDrawObjectList* list = EditedList();
            // Closes the step that the first movement opened in DragNodes.
            doc->EndModifyList(list);
            delete list;
        }
    }
    SetCurrentObject(nullptr);
    TellController();
}

// ---------------------------------------------------------------- double click, right button

void CEditCurveTool::OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    CDrawTool* select = FindToolByCommand(ID_TOOL_SELECT);
    SyncSelection(view, nullptr);
    const CPoint p = ToolDocPoint(view, point);
    CVantreliaDoc* doc = ToolDocument(view);
    auto handToSelect = [&](bool press) {
        // Activating the select tool also deactivates this one. With `press` the click is replayed
        // there, so that the object under it is picked up at once.
        if (select == nullptr) return;
        select->Activate(view, TRUE);
        if (press) select->OnLButtonDown(view, flags, point);
    };
    if (m_editedObjects.empty()) {
        view->InvalidateSelection();
        view->DeselectObject(nullptr, FALSE);
        CDrawObject* hit = doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
        if (hit == nullptr) return;
        if (hit->GetCurve() != nullptr) OnLButtonDown(view, flags, point);
        else handToSelect(true);
    } else {
        CDrawObject* first = m_editedObjects.front();
        CDrawCurve* curve = first->GetCurve();
        // The first press of the double-click picked this segment in PickAt, and the new node goes
        // in there as an undo step of its own.
        if (curve != nullptr && curve->m_nodeHit.nPart == 4) {
            if (doc != nullptr) doc->BeginModify(curve);
            curve->InsertNodeOnSegment();
            if (doc != nullptr) doc->EndModify(curve);
            if (m_pCurrentObject != nullptr) view->InvalidateObject(m_pCurrentObject);
        } else {
            CDrawObject* hit = doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
            if (hit == nullptr) {
                if (m_pCurrentObject != nullptr) view->DeselectObject(m_pCurrentObject, TRUE);
            } else if (hit == first) {
                // A double-click on the edited curve away from its segments leaves node editing.
                // No press is replayed, so the selection is not touched by one.
                handToSelect(false);
            } else if (hit->GetCurve() != nullptr) {
                view->DeselectObject(hit, TRUE);
                SetCurrentObject(nullptr);
                // Another curve is taken over as if it had been clicked once.
                OnLButtonDown(view, flags, point);
            } else {
                handToSelect(true);
            }
        }
    }
    SetLastPoint(view, point);
}

void CEditCurveTool::OnRButtonDown(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    m_ptDeviceDown = m_ptDeviceLast = point;
    m_ptDocDown = m_ptDocLast = ToolDocPoint(view, point);
    SyncSelection(view, nullptr);
    m_bDragged = FALSE;
    // The segment for the menu is unambiguous only with a single edited object.
    if (m_editedObjects.size() != 1) return;
    CDrawCurve* curve = EditableCurve(m_editedObjects.front());
    if (curve == nullptr) return;
    tagNodeHit hit;
    if (curve->HitTestNode(m_ptDocDown, view, &hit) == 4) {
        // The context menu that follows acts on this segment.
        curve->ClearNodeSelection();
        curve->m_nodeHit = hit;
    } else {
        // Cleared, so that the menu does not act on a segment picked earlier.
        curve->m_nodeHit = tagNodeHit();
    }
    view->InvalidateObject(m_editedObjects.front());
}

// ---------------------------------------------------------------- keys

void CEditCurveTool::OnKeyDown(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (view == nullptr) return;
    CollectEditedObjects(view);
    switch (key) {
    case VK_TAB:
        // Tab steps through the nodes of one curve; with several being edited it does nothing.
        if (m_editedObjects.size() == 1) {
            if (CDrawCurve* curve = m_editedObjects.front()->GetCurve()) {
                curve->SelectNextNode(ToolKeyDown(view, VK_SHIFT) ? TRUE : FALSE);
                view->InvalidateObject(m_editedObjects.front());
            }
        }
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: NudgeNodes(view, key); break;
    case VK_INSERT: ApplyCommand(view, ID_NODE_INSERT); break;
    case VK_DELETE:
        // Marked before the deletion, while the outline still includes the nodes that are about to
        // go.
        view->InvalidateSelection();
        ApplyCommand(view, ID_NODE_DELETE);
        break;
    default: break;
    }
}

BOOL CEditCurveTool::TakesKey(CVantreliaView* view, UINT key)
{
    if (view == nullptr || key != VK_DELETE) return FALSE;
    CollectEditedObjects(view);
    // The same test as the key's own: a curve that would delete something.
    return std::any_of(m_editedObjects.begin(), m_editedObjects.end(), [](CDrawObject* object) {
        const CDrawCurve* curve = object->GetCurve();
        return curve != nullptr && curve->IsCommandEnabled(ID_NODE_DELETE);
    }) ? TRUE : FALSE;
}

void CEditCurveTool::ApplyCommand(CVantreliaView* view, UINT id)
{
    // A key that finds nothing to act on leaves no empty step behind.
    const bool any = std::any_of(m_editedObjects.begin(), m_editedObjects.end(), [id](CDrawObject* object) {
        const CDrawCurve* curve = object->GetCurve();
        return curve != nullptr && curve->IsCommandEnabled(id);
    });
    if (!any) return;
    CVantreliaDoc* doc = ToolDocument(view);
    CDrawObjectList* list = EditedList();
    if (doc != nullptr) doc->BeginModifyList(list);
    for (CDrawObject* object : m_editedObjects) {
        CDrawCurve* curve = object->GetCurve();
        // Tested for each curve again, because the check above passes when a single one can run
        // the command.
        if (curve == nullptr || !curve->IsCommandEnabled(id)) continue;
        object->OnCommand(id);
        // The text has to be laid out anew along its changed base curve; IsTextOnCurve is what
        // makes the cast valid.
        if (CVantreliaView::IsTextOnCurve(object)) static_cast<CDrawText*>(object)->Layout(0);
    }
    if (doc != nullptr) doc->EndModifyList(list);
    delete list;
}

void CEditCurveTool::NudgeNodes(CVantreliaView* view, UINT key)
{
    CVantreliaDoc* doc = ToolDocument(view);
    for (CDrawObject* object : m_editedObjects) {
        CDrawCurve* curve = EditableCurve(object);
        // The state of the smooth command decides here whether a curve takes part in the nudge.
        if (curve == nullptr || !curve->IsCommandEnabled(ID_NODE_SMOOTH)) continue;
        const int factor = ToolKeyDown(view, VK_SHIFT) ? 10 : 1;
        CSize step = view->ClientToDocSize(factor, factor);
        // When zoomed in, one pixel can be less than a document unit and convert to 0; the minimum
        // of 1 keeps the key working.
        step.cx = std::max(std::abs(step.cx), 1);
        step.cy = std::max(std::abs(step.cy), 1);
        if (ToolSnaps(view)) {
            // While snapping, the step is a grid cell instead of a pixel: with a grid of 25 a
            // press moves by 25, with Shift by 250. An axis whose grid is 0 keeps the pixel step.
            if (view->m_sizeGrid.cx != 0) step.cx = ClampToInt32(static_cast<long long>(view->m_sizeGrid.cx) * factor);
            if (view->m_sizeGrid.cy != 0) step.cy = ClampToInt32(static_cast<long long>(view->m_sizeGrid.cy) * factor);
        }
        CPoint vector;
        switch (key) {
        case VK_LEFT: vector = CPoint(-step.cx, 0); break;
        case VK_UP: vector = CPoint(0, -step.cy); break;
        case VK_RIGHT: vector = CPoint(step.cx, 0); break;
        default: vector = CPoint(0, step.cy); break;
        }
        // Opened inside the loop, at the first curve that really moves, so a press that moves
        // nothing opens no undo step. The flag keeps later curves and repeated presses within the
        // same step.
        if (!s_bNudging) {
            // One undo step for the whole run of presses.
            s_bNudging = 1;
            if (doc != nullptr) {
                CDrawObjectList* list = EditedList();
                doc->BeginModifyList(list);
                delete list;
            }
        }
        view->InvalidateObject(object);
        curve->MoveSelectedNodes(vector, 0);
        // Done after each nudge, so the text follows its curve while the key is held.
        if (CVantreliaView::IsTextOnCurve(object)) static_cast<CDrawText*>(object)->Layout(0);
        view->InvalidateObject(object);
    }
}

void CEditCurveTool::OnKeyUp(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (view == nullptr) return;
    // The four arrow keys have consecutive codes in the order left, up, right, down, so one range
    // test covers them.
    if (key >= VK_LEFT && key <= VK_DOWN && s_bNudging) {
        if (CVantreliaDoc* doc = ToolDocument(view)) {
            CollectEditedObjects(view);
            CDrawObjectList* list = EditedList();
            doc->EndModifyList(list);
            delete list;
        }
    }
    s_bNudging = 0;
}

// ---------------------------------------------------------------- cursor

BOOL CEditCurveTool::OnSetCursor(CVantreliaView* view)
{
    if (view == nullptr) return FALSE;
    const IViewHost* host = view->GetViewHost();
    const CPoint device = view->ToLogical(host != nullptr ? host->GetCursorPos() : CPoint());
    const CPoint p = ToolDocPoint(view, device);
    SyncSelection(view, nullptr);
    for (CDrawObject* object : m_editedObjects) {
        CDrawCurve* curve = EditableCurve(object);
        // Node editing gives its curves selection mode 0; a curve in another mode is passed over.
        if (curve == nullptr || object->m_nSelectionMode != 0) continue;
        tagNodeHit hit;
        const int part = curve->HitTestNode(p, view, &hit);
        if (part == 0) continue;
        // A segment has a cursor of its own; anchors and handles share the cross. The first edited
        // curve with a hit decides, and the arrow is left for the case that none has one.
        view->SetCursor(part == 4 ? IDC_NODE_SEGMENT : IDC_CROSS);
        return TRUE;
    }
    view->SetCursor(IDC_ARROW);
    return TRUE;
}
