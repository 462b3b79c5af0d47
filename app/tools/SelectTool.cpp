/*
 * Selects, moves, resizes and rotates page objects with the mouse and the keyboard. OnLButtonDown
 * decides from what was hit whether the press starts a rubber band, a handle drag or a move, and
 * keeps that in m_nMode; OnMouseMove acts on it while the view holds the capture, and OnLButtonUp
 * completes it. m_bModifying records that a drag has opened its undo step, and m_bClickPending
 * that nothing has moved yet, which turns the release into a swap of size and rotate handles.
 * Arrow keys go through the same mouse path, inside an undo step that g_bToolNudging holds open
 * until a key goes up.
 */
#include "app/tools/SelectTool.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/tools/ToolHelpers.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewHost.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "platform/MathUtil.h"

namespace {

// Handle keys of the keypad: the handle each one drags and the direction of
// its step; 0 for the arrow keys, which move the whole selection.
struct tagNudgeKey {
    UINT key;
    int handle;
    int sx;
    int sy;
};
// Corners are handles 1 to 4, clockwise from the top left, and sides 5 to 8, clockwise from the
// top. Keypad 1, for example, drags handle 4, the bottom left, by (-1, 1), as y grows downward.
// Keypad 5 has no entry and so does nothing.
constexpr tagNudgeKey kNudgeKeys[] = {
    {VK_LEFT, 0, -1, 0},         {VK_UP, 0, 0, -1},           {VK_RIGHT, 0, 1, 0},
    {VK_DOWN, 0, 0, 1},          {VK_NUMPAD1 + 0, 4, -1, 1},  {VK_NUMPAD1 + 1, 7, 0, 1},
    {VK_NUMPAD1 + 2, 3, 1, 1},   {VK_NUMPAD1 + 3, 8, -1, 0},  {VK_NUMPAD1 + 5, 6, 1, 0},
    {VK_NUMPAD1 + 6, 1, -1, -1}, {VK_NUMPAD1 + 7, 5, 0, -1},  {VK_NUMPAD1 + 8, 2, 1, -1},
};

const tagNudgeKey* FindNudgeKey(UINT key)
{
    for (const tagNudgeKey& k : kNudgeKeys) {
        if (k.key == key) return &k;
    }
    return nullptr;
}

// Of the modes used in this tool, 1 shows the size handles, 2 the rotate handles and 3 a plain
// box.
void SetMode(CDrawObject* object, int mode) { CVantreliaView::GiveSelectionMode(object, mode); }

// Adds in 64 bits and clamps, so a coordinate at the edge of the range stays there instead of
// wrapping: 2147483647 plus 1 gives 2147483647.
int Add(int a, int b) { return ClampToInt32(static_cast<long long>(a) + b); }

}  // namespace

void CSelectTool::TellSelectionChanged()
{
    if (m_pController) m_pController->OnSelectionChanged();
}

// ---------------------------------------------------------------- left button down

void CSelectTool::OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    view->SetCapture();
    CDrawTool::OnLButtonDown(view, flags, point);
    const CPoint p = m_ptDocDown;
    m_bClickPending = FALSE;
    m_bModifying = FALSE;
    // The early returns below leave this mode set, so moves before the release drag nothing and
    // the release swaps no handles.
    m_nMode = kModeNone;
    SyncSelection(view, nullptr);
    CVantreliaDoc* doc = ToolDocument(view);
    const bool shift = (flags & MK_SHIFT) != 0;

    // Above 0 is a handle, -1 the body of the object, 0 a miss that makes the press look for
    // another object.
    int handle = 0;
    if (m_pCurrentObject != nullptr) {
        handle = m_pCurrentObject->HitTestHandle(p.x, p.y, view);
        // The body counts only where nothing else lies in front of it.
        if (handle == -1 && (doc == nullptr || doc->HitTest(view, p.x, p.y) != m_pCurrentObject)) handle = 0;
    }
    m_nHandle = handle;

    if (handle == 0) {
        CDrawObject* hit = nullptr;
        if (flags & MK_CONTROL) {
            if (CDrawPage* page = view->GetCurrentPage()) hit = page->ObjectAt(p.x, p.y);
        } else if (doc != nullptr) {
            hit = doc->HitTest(view, p.x, p.y);
        }
        SetCurrentObject(hit);
        if (hit != nullptr && view->IsInSelection(hit)) {
            if (shift) {
                view->DeselectObject(hit, TRUE);
                TellSelectionChanged();
                return;
            }
            m_nMode = kModeMove;
        } else {
            // Shift keeps what is already selected, whether the press hit a new object or empty
            // ground.
            if (!shift) view->DeselectObject(nullptr, TRUE);
            if (hit == nullptr) {
                m_nMode = kModeNetSelect;
            } else if (hit->GetGroupId() <= 0) {
                // Selected, but not dragged by this press.
                view->SelectObject(hit, TRUE);
                TellSelectionChanged();
                return;
            } else {
                // A press on one member selects the whole group. The frame is passed over, as only
                // real members go into the selection here.
                if (CDrawObjectList* members = hit->GetGroupMembers()) {
                    for (POSITION pos = members->GetHeadPosition(); pos != nullptr;) {
                        CDrawObject* member = members->GetNextObject(pos);
                        if (member == nullptr || CVantreliaView::IsGroupFrame(member)) continue;
                        view->SelectObject(member, TRUE);
                    }
                    // The list belongs to the caller but the objects in it do not: it is emptied
                    // and deleted while the members live on.
                    members->RemoveAll();
                    delete members;
                }
                // From the first text laid on a curve on, plain boxes only.
                bool curveText = false;
                for (CDrawObject* o : view->GetSelectedObjects()) {
                    if (CVantreliaView::IsTextOnCurve(o)) curveText = true;
                    if (curveText) SetMode(o, 3);
                }
                TellSelectionChanged();
                return;
            }
        }
    } else if (handle > 0) {
        // Several objects can be sized together only as members of one group with no picture among
        // them; otherwise a press on a handle moves them. Three members of group 7 give
        // kModeHandle, but adding an ungrouped object, whose id differs, gives kModeMove. A single
        // object can be sized whatever it is.
        const std::vector<CDrawObject*> selected = view->GetSelectedObjects();
        bool oneGroup = !selected.empty();
        const int group = selected.empty() ? 0 : selected.front()->GetGroupId();
        for (CDrawObject* o : selected) {
            if (CVantreliaView::IsPicture(o) || group == 0 || o->GetGroupId() != group) oneGroup = false;
        }
        m_nMode = (selected.size() <= 1 || oneGroup) ? kModeHandle : kModeMove;
    } else if (shift) {
        // Shift on the body of the current object takes it out of the selection, and the same
        // press goes on as a rubber band.
        view->DeselectObject(m_pCurrentObject, TRUE);
        SetCurrentObject(nullptr);
        m_nMode = kModeNetSelect;
    } else {
        m_nMode = kModeMove;
    }

    if (m_nMode == kModeHandle) {
        m_bClickPending = TRUE;
        // The drag starts at the handle itself, not where the pointer hit it.
        CDrawObject* owner = m_pCurrentObject;
        // The handles of a grouped object are those of its group frame. If no frame is found, the
        // drag keeps the point where the pointer went down.
        if (owner->GetGroupId() > 0) owner = view->FindGroupFrame(owner->GetGroupId());
        CPoint h;
        if (owner != nullptr && owner->GetHandlePoint(h, m_nHandle)) {
            m_ptDocDown = h;
            m_ptDocLast = h;
        }
    } else if (m_nMode == kModeMove) {
        m_bClickPending = TRUE;
    }
    TellSelectionChanged();
}

// ---------------------------------------------------------------- mouse move

void CSelectTool::OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    m_ptDeviceLast = point;
    const CPoint p = ToolDocPoint(view, point);
    SyncSelection(view, nullptr);
    if (!view->HasCapture()) return;
    // A move that changes nothing leaves a still click still.
    switch (m_nMode) {
    case kModeNetSelect: ToolTrackNetRect(view, &point); break;
    case kModeHandle:
        if (m_pCurrentObject != nullptr && !DragHandle(view, flags, p)) return;
        break;
    case kModeMove:
        if (!MoveSelection(view, flags, p)) return;
        break;
    default: break;
    }
    m_bClickPending = FALSE;
    if (m_pController) m_pController->UpdatePanes();
}

// Drags the pressed handle to p and returns FALSE when the point has not changed, which lets
// OnMouseMove leave m_bClickPending set. The first real step opens the undo step and calls
// BeginDrag; later steps only call DragHandle.
BOOL CSelectTool::DragHandle(CVantreliaView* view, UINT flags, CPoint p)
{
    CDrawObject* object = m_pCurrentObject;
    if (ToolSnaps(view) && object->HasSizeHandles(m_nHandle)) p = view->SnapToGrid(p.x, p.y);
    // Compared after snapping, so pointer moves that end on the same grid point as before count as
    // no move.
    if (p == m_ptDocLast) return FALSE;
    int m = 0;
    if (flags & MK_SHIFT) m |= 0x1;
    if (flags & MK_CONTROL) m |= 0x2;
    // Mouse messages carry no flag for Alt, so its state is asked for separately.
    if (ToolKeyDown(view, VK_MENU)) m |= 0x4;
    CVantreliaDoc* doc = ToolDocument(view);
    const bool grouped = object->GetGroupId() > 0;
    if (!m_bModifying) {
        if (doc != nullptr) {
            // Dragging one member changes the whole group, so the undo step must cover the whole
            // selection and not just this object.
            if (grouped) doc->BeginModifyList(view->GetSelection());
            else doc->BeginModify(object);
        }
        m_bModifying = TRUE;
        CPoint start;
        object->BeginDrag(start, m_nHandle, p.x, p.y);
    }
    // A grouped object drags its whole group: repaint all of it.
    auto invalidate = [&] {
        if (grouped) view->InvalidateSelection();
        else view->InvalidateObject(object);
    };
    invalidate();
    object->DragHandle(m_nHandle, p.x, p.y, m | kDragCoarse);
    // The point and the modifiers are kept without kDragCoarse, so that OnLButtonUp can repeat
    // this step exactly.
    m_bPendingDrag = TRUE;
    m_nPendingDragX = p.x;
    m_nPendingDragY = p.y;
    m_nPendingDragModifiers = m;
    invalidate();
    m_ptDocLast = p;
    return TRUE;
}

// Moves the selection by the way from m_ptDocLast to p and returns FALSE when that comes to
// nothing. m_ptDocLast then advances by the distance used, not to the pointer, so that what
// snapping adds or drops is made up later. With the pivot at 100, the last point at 50 and the
// pointer at 57, the pivot aims for 107; if that snaps to 110, the objects move by 10 and the last
// point becomes 60.
BOOL CSelectTool::MoveSelection(CVantreliaView* view, UINT flags, CPoint p)
{
    const std::vector<CDrawObject*> selected = view->GetSelectedObjects();
    if (selected.empty()) return TRUE;
    // Measured from the press, not from the last step, so pressing Shift halfway brings the other
    // axis back to where it began. From (100, 100) to (130, 95) the offset is (30, -5); y is
    // dropped and p becomes (130, 100).
    if (flags & MK_SHIFT) {
        // One axis only: the one moved further; a tie keeps the vertical one.
        CPoint d(p.x - m_ptDocDown.x, p.y - m_ptDocDown.y);
        if (std::abs(static_cast<long long>(d.x)) > std::abs(static_cast<long long>(d.y))) d.y = 0;
        else d.x = 0;
        p = CPoint(Add(m_ptDocDown.x, d.x), Add(m_ptDocDown.y, d.y));
    }
    CSize delta(Add(p.x, -m_ptDocLast.x), Add(p.y, -m_ptDocLast.y));
    // Ctrl lifts the snapping for as long as it is held during the move.
    if (ToolSnaps(view) && !(flags & MK_CONTROL)) {
        // The pivot of the object picked last lands on the grid.
        const CPoint pivot = selected.back()->GetPivot();
        const CPoint snapped = view->SnapToGrid(Add(pivot.x, delta.cx), Add(pivot.y, delta.cy));
        delta = CSize(Add(snapped.x, -pivot.x), Add(snapped.y, -pivot.y));
    }
    if (delta.cx == 0 && delta.cy == 0) return FALSE;
    if (!m_bModifying) {
        // The first step only opens the undo step; the next one moves by
        // the whole way from the press.
        if (CVantreliaDoc* doc = ToolDocument(view)) doc->BeginModifyList(view->GetSelection());
        m_bModifying = TRUE;
        return TRUE;
    }
    for (CDrawObject* o : selected) {
        CPoint start;
        o->BeginDrag(start, m_nHandle, p.x, p.y);
    }
    // Repaints the place the selection leaves; the call after the loop repaints where it lands.
    view->InvalidateSelection();
    m_ptDocLast = CPoint(Add(m_ptDocLast.x, delta.cx), Add(m_ptDocLast.y, delta.cy));
    for (CDrawObject* o : selected) {
        CSize applied;
        o->MoveBy(applied, delta.cx, delta.cy);
    }
    view->InvalidateSelection();
    return TRUE;
}

// ---------------------------------------------------------------- left button up

void CSelectTool::OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    if (view->HasCapture()) {
        view->ReleaseCapture();
        CDrawObject* object = m_pCurrentObject;
        if (m_bPendingDrag) {
            // The last shown step was coarse; the final one is exact.
            if (object != nullptr) {
                object->DragHandle(m_nHandle, m_nPendingDragX, m_nPendingDragY, m_nPendingDragModifiers);
                if (object->GetGroupId() > 0) view->InvalidateSelection();
                else view->InvalidateObject(object);
            }
            m_bPendingDrag = FALSE;
        }
        if (object != nullptr && ToolSnaps(view) && !m_bModifying && (flags & MK_CONTROL)) {
            // A Ctrl click with snapping chooses the pivot.
            int h = object->HitTestHandle(m_ptDocLast.x, m_ptDocLast.y, view);
            if (h == -1) {
                const CPoint release = ToolDocPoint(view, point);
                const CRect bounds = object->GetBoundRect();
                CPoint centre;
                if (!object->GetHandlePoint(centre, 0)) centre = object->m_ptHandles[0];
                // A click on the body picks handle 0, the centre, only within a fifth of the width
                // and height on either side of it. For bounds of 100 by 50 centred at (50, 25) the
                // limits are 20 and 10: a release at (65, 30) chooses the centre, while one at
                // (75, 30) leaves the pivot alone. The absolute values allow for bounds with
                // swapped edges.
                const long long fx = (static_cast<long long>(bounds.right) - bounds.left) / 5;
                const long long fy = (static_cast<long long>(bounds.bottom) - bounds.top) / 5;
                if (std::llabs(static_cast<long long>(release.x) - centre.x) <= std::llabs(fx) &&
                    std::llabs(static_cast<long long>(release.y) - centre.y) <= std::llabs(fy)) {
                    h = 0;
                }
            }
            if (h >= 0) {
                CVantreliaDoc* doc = ToolDocument(view);
                // No drag has opened an undo step at this point, so the change of pivot brackets
                // its own.
                if (doc != nullptr) doc->BeginModify(object);
                object->SetReferencePoint(h);
                if (doc != nullptr) doc->EndModify(object);
                view->InvalidateObject(object);
            }
            TellSelectionChanged();
            // Leaves before the handle swap below, so a click that chooses the pivot does nothing
            // else.
            return;
        }
        if (m_nMode == kModeNetSelect) {
            // The band comes back in client units and is converted before it is compared with
            // objects. Drawn upward or to the left its edges are swapped, hence the normalizing.
            CRect band = ToolTrackNetRect(view, nullptr);
            view->ClientToDocRect(band);
            band.NormalizeRect();
            view->SelectInRect(band);
            const std::vector<CDrawObject*> selected = view->GetSelectedObjects();
            // Unlike the test for a handle press, ungrouped objects count as alike here: ids 0, 0,
            // 0 keep their handles, while 4, 4, 0 are mixed and all get plain boxes. An empty band
            // passes the test and changes nothing.
            const int group = selected.empty() ? 0 : selected.front()->GetGroupId();
            const bool oneGroup = std::all_of(selected.begin(), selected.end(),
                                              [group](CDrawObject* o) { return o->GetGroupId() == group; });
            if (!oneGroup) {
                for (CDrawObject* o : selected) {
                    if (CVantreliaView::IsGroupFrame(o)) static_cast<CDrawGroup*>(o)->SetMembersSelectionMode(3);
                    else SetMode(o, 3);
                }
            }
        } else if (object != nullptr && m_bClickPending) {
            // A still click on the selection: size and rotate handles swap.
            if (object->GetGroupId() <= 0) {
                // An object in mode 3 matches neither test and keeps its plain box.
                if (object->m_nSelectionMode == 1) SetMode(object, 2);
                else if (object->m_nSelectionMode == 2) SetMode(object, 1);
            } else {
                SwitchGroupHandles(view);
            }
            view->InvalidateObject(object);
        }
        if (object != nullptr && m_bModifying) {
            object->RefreshOffsetOutline();
            if (CVantreliaDoc* doc = ToolDocument(view)) doc->EndModifyList(view->GetSelection());
        }
    }
    TellSelectionChanged();
    view->InvalidateAll(true);
}

// Swaps size and rotate handles for a whole group through its frame; the current object must be a
// grouped one. A picture among the members holds the group at size handles. The test for a text on
// a curve comes last because its plain boxes override either choice.
void CSelectTool::SwitchGroupHandles(CVantreliaView* view)
{
    CDrawObject* frameObject = view->FindGroupFrame(m_pCurrentObject->GetGroupId());
    if (!CVantreliaView::IsGroupFrame(frameObject)) return;
    auto* frame = static_cast<CDrawGroup*>(frameObject);
    const std::vector<CDrawObject*> selected = view->GetSelectedObjects();
    bool picture = false;
    if (frame->m_pMembers != nullptr) {
        for (POSITION pos = frame->m_pMembers->GetHeadPosition(); pos != nullptr;) {
            if (CVantreliaView::IsPicture(frame->m_pMembers->GetNextObject(pos))) picture = true;
        }
    }
    if (picture) {
        frame->SetMembersSelectionMode(1);
    } else if (m_pCurrentObject->m_nSelectionMode == 1) {
        frame->SetMembersSelectionMode(2);
    } else if (m_pCurrentObject->m_nSelectionMode == 2) {
        frame->SetMembersSelectionMode(1);
    }
    if (std::any_of(selected.begin(), selected.end(), [](CDrawObject* o) { return CVantreliaView::IsTextOnCurve(o); }))
        frame->SetMembersSelectionMode(3);
}

// ---------------------------------------------------------------- double click, right button

void CSelectTool::OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    CDrawObject* object = m_pCurrentObject;
    // A grouped object enters neither text nor node editing by a double click.
    if (object != nullptr && object->GetGroupId() <= 0) {
        // A text stops in this branch even when the text tool is not available; it never goes on
        // to node editing, though it may have a curve.
        if (ToolIsText(object)) {
            // Into text editing, once texts can be edited.
            if (CDrawTool* text = FindTool(kToolText); text != nullptr && text->IsAvailable()) {
                text->SyncSelection(view, nullptr);
                view->InvalidateObject(text->GetCurrentObject());
                text->Activate(view, TRUE);
            }
        } else if (object->GetCurve() != nullptr) {
            // Into node editing, with this press handed on.
            if (CDrawTool* anchors = FindTool(kToolEditCurve)) {
                anchors->Activate(view, TRUE);
                anchors->OnLButtonDown(view, flags, point);
                anchors->OnLButtonUp(view, flags, point);
            }
        }
    }
    SetLastPoint(view, point);
}

void CSelectTool::OnRButtonDown(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    const CPoint p = ToolDocPoint(view, point);
    CVantreliaDoc* doc = ToolDocument(view);
    CDrawObject* hit = doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
    SyncSelection(view, nullptr);
    // The context menu that follows acts on what was clicked.
    if (view->GetSelectionCount() == 0 && hit != nullptr) {
        view->SelectObject(hit, TRUE);
        TellSelectionChanged();
    }
}

// ---------------------------------------------------------------- keys

void CSelectTool::OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags)
{
    if (view == nullptr) return;
    if (key == VK_SHIFT) {
        // Held down, the key repeats: only its first press counts.
        if (g_bToolShiftDown) return;
        g_bToolShiftDown = TRUE;
        // The pointer shows whether a press would add or remove, so it changes with Shift at once.
        // During a drag it is left alone.
        if (!view->HasCapture()) OnSetCursor(view);
    }
    CDrawTool::OnKeyDown(view, key, repeat, flags);
    SyncSelection(view, nullptr);
    if (m_pCurrentObject == nullptr) return;
    if (view->HasCapture()) {
        // A modifier pressed during a size drag redoes the drag with it.
        if (!(flags & kKeyRepeatFlag) && (key == VK_SHIFT || key == VK_CONTROL) &&
            m_pCurrentObject->m_nSelectionMode == 1) {
            ToolRepeatMouseMove(view, 1, 1);
        }
        // Other keys stop here during a drag, since Tab or a nudge would change the selection
        // while the mouse is working on it.
        return;
    }
    if (view->GetSelectionCount() == 0) return;
    if (key == VK_TAB) {
        // Tab steps on from a single object only; with several selected the key is used up without
        // effect.
        if (view->GetSelectionCount() == 1) CycleSelection(view, ToolKeyDown(view, VK_SHIFT));
        return;
    }
    Nudge(view, key);
}

// Selects the next object of the page that is at least partly in the window, starting from the
// current one and wrapping at the ends.
void CSelectTool::CycleSelection(CVantreliaView* view, BOOL backward)
{
    const std::vector<CDrawObject*> objects = view->GetPageObjects();
    const int n = static_cast<int>(objects.size());
    // What the window shows of the sheet.
    CRect visible;
    if (const IViewHost* host = view->GetViewHost()) {
        const CSize client = host->GetClientSize();
        const CPoint scroll = view->GetScrollPosition();
        visible = CRect(scroll.x, scroll.y, scroll.x + client.cx, scroll.y + client.cy);
    }
    view->ClientToDocRect(visible);
    visible.NormalizeRect();

    const auto at = std::find(objects.begin(), objects.end(), m_pCurrentObject);
    const bool onPage = at != objects.end();
    // If the current object is not on this page, the start lies just outside the list, so the
    // first step lands on index 0 going backward or n - 1 going forward. An empty page then gives
    // 0 steps, and the modulo by n is not reached.
    const int start = onPage ? static_cast<int>(at - objects.begin()) : (backward ? -1 : n);
    // One round of the page at most: Tab goes toward the front (the head of
    // the page's list), Shift+Tab toward the back.
    const int steps = onPage ? n - 1 : n;
    for (int k = 1; k <= steps; ++k) {
        // The second modulo keeps the index from being negative. With 5 objects and a start of 1,
        // Tab visits 0, 4, 3 and 2: the second step gives -1, which becomes 4. The start itself is
        // not visited.
        const int i = (((backward ? start + k : start - k) % n) + n) % n;
        CDrawObject* candidate = objects[i];
        CRect bounds = candidate->GetBoundRect();
        bounds.NormalizeRect();
        // IntersectRect fails on an empty rectangle, so a level line with top and bottom both at
        // 40 would never be found; widened, it spans 39 to 41.
        bounds.InflateRect(1, 1);
        CRect common;
        if (!common.IntersectRect(bounds, visible)) continue;
        // The old selection goes only once a visible candidate is found, so Tab leaves it alone
        // when nothing else is in sight.
        view->DeselectObject(nullptr, TRUE);
        SetCurrentObject(candidate);
        view->SelectObject(candidate, TRUE);
        break;
    }
    TellSelectionChanged();
}

// Moves the selection with an arrow key, or one handle of the current object with a keypad key.
// The step is one pixel in document units, or one grid cell when snapping is on, and ten times
// that with Shift.
void CSelectTool::Nudge(CVantreliaView* view, UINT key)
{
    const tagNudgeKey* entry = FindNudgeKey(key);
    if (entry == nullptr) return;
    // A handle key moves a size handle only: with the rotate handles
    // showing it does nothing, and opens no undo step.
    CDrawObject* object = m_pCurrentObject;
    // Filled by the test below for handle keys only; the arrow keys return before it is read.
    CPoint h;
    if (entry->handle != 0 && (object->m_nSelectionMode != 1 || !object->GetHandlePoint(h, entry->handle))) return;
    const int factor = ToolKeyDown(view, VK_SHIFT) ? 10 : 1;
    CSize step = view->ClientToDocSize(factor, factor);
    // A pixel can come to less than one document unit, and a step of 0 would make the key do
    // nothing.
    step.cx = std::max(step.cx, 1);
    step.cy = std::max(step.cy, 1);
    if (ToolSnaps(view)) {
        // Each axis takes the grid only if it has one: with a grid of 50 by 0 and Shift held, cx
        // becomes 500 while cy stays at ten pixels' worth.
        if (view->m_sizeGrid.cx != 0) step.cx = ClampToInt32(static_cast<long long>(view->m_sizeGrid.cx) * factor);
        if (view->m_sizeGrid.cy != 0) step.cy = ClampToInt32(static_cast<long long>(view->m_sizeGrid.cy) * factor);
    }
    const int dx = ClampToInt32(static_cast<long long>(step.cx) * entry->sx);
    const int dy = ClampToInt32(static_cast<long long>(step.cy) * entry->sy);

    CVantreliaDoc* doc = ToolDocument(view);
    if (!g_bToolNudging) {
        // One undo step for every nudge until the key goes up.
        g_bToolNudging = TRUE;
        if (doc != nullptr) doc->BeginModifyList(view->GetSelection());
    }
    if (entry->handle == 0) {
        // Set beforehand because MoveSelection spends its first call on opening an undo step and
        // moves nothing; here that step is already open.
        m_bModifying = TRUE;
        m_nMode = kModeMove;
        const CPoint target = view->DocToClient(Add(m_ptDocLast.x, dx), Add(m_ptDocLast.y, dy));
        const bool captured = view->HasCapture();
        // OnMouseMove ignores moves without the capture, so it is borrowed for this one call and
        // given back only if it was taken here.
        if (!captured) view->SetCapture();
        OnMouseMove(view, MK_LBUTTON, target);
        if (!captured) view->ReleaseCapture();
        return;
    }
    // Ctrl turns the step round: keypad 6 moves handle 6 to the right, and with Ctrl to the left.
    const bool reverse = ToolKeyDown(view, VK_CONTROL);
    const CPoint to(Add(h.x, reverse ? -dx : dx), Add(h.y, reverse ? -dy : dy));
    view->InvalidateObject(object);
    // The opposite handle stays where it is.
    CPoint start;
    object->BeginDrag(start, entry->handle, to.x, to.y);
    // Drawn without kDragCoarse, since no button release follows to repeat the step exactly.
    object->DragHandle(entry->handle, to.x, to.y, 0);
    view->InvalidateObject(object);
}

void CSelectTool::OnKeyUp(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (view == nullptr) return;
    if (key == VK_SHIFT) {
        g_bToolShiftDown = FALSE;
        if (!view->HasCapture()) OnSetCursor(view);
    }
    if (view->HasCapture() && m_pCurrentObject != nullptr && m_pCurrentObject->m_nSelectionMode == 1 &&
        (key == VK_SHIFT || key == VK_CONTROL)) {
        ToolRepeatMouseMove(view, -1, -1);
    }
    // Any key going up closes the undo step. Letting go of Shift while an arrow key is still held
    // therefore makes the next repeat open a new one.
    if (g_bToolNudging) {
        if (CVantreliaDoc* doc = ToolDocument(view)) doc->EndModifyList(view->GetSelection());
        g_bToolNudging = FALSE;
    }
}

// ---------------------------------------------------------------- cursor

int CSelectTool::HandleCursor(CDrawObject* object, CDrawObject* frame, int mode, int handle)
{
    int h = handle;
    // With the rotate handles showing, the corners turn the object and handle 5 slants it. Handles
    // 6 to 8 have a direction only on a text, where 6 gets the sideways arrow and 7 and 8 the
    // upright one.
    if (mode == 2) {
        if (h >= 1 && h <= 4) return IDC_ROTATE;
        const bool text = ToolIsText(object);
        if (h == 5) {
            if (CVantreliaView::IsTextOnCurve(object)) return IDC_CROSS;
            // The slant handle moves sideways.
            h = 6;
        } else if (h >= 6 && h <= 8) {
            if (!text) return IDC_CROSS;
            if (h != 6) h = 5;
        }
    } else if (h >= 9) {
        return IDC_CROSS;
    }
    // The angle is taken from the group frame if there is one, then from the object's curve, then
    // from the object itself.
    CDrawObject* reference = frame;
    if (reference == nullptr) reference = object->GetCurve();
    if (reference == nullptr) reference = object;
    int a = reference->m_nRotation;
    // Sizing arrows look the same after half a turn, so -30 can be treated as 150.
    if (a < 0) a += 180;
    int s;
    if (h < 5) {
        CSize size;
        reference->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        // Each flip swaps the two diagonals and two flips cancel out, hence the chained
        // comparison. Unflipped, handle 1 gives 3, the NWSE arrow, and handle 2 gives 1, the NESW
        // arrow.
        const bool f = ((size.cy < 0) != (size.cx < 0)) != (reference->m_bMirrored != 0);
        s = (f ? 1 : 0) == h % 2 ? 1 : 3;
    } else {
        s = h % 2 != 0 ? 2 : 0;
    }
    static const int kSizeCursors[4] = {IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE};
    // Adding 23 before dividing rounds the angle to the nearest eighth of a turn, and the modulo
    // wraps over the four arrows. At 50 degrees 73 / 45 is 1, so handle 6 gets entry 1; at 170
    // degrees 193 / 45 is 4, which wraps to entry 0.
    return kSizeCursors[((a + 23) / 45 + s) % 4];
}

BOOL CSelectTool::OnSetCursor(CVantreliaView* view)
{
    if (view == nullptr) return FALSE;
    const IViewHost* host = view->GetViewHost();
    const CPoint device = view->ToLogical(host != nullptr ? host->GetCursorPos() : CPoint());
    const CPoint p = ToolDocPoint(view, device);
    SyncSelection(view, nullptr);
    CDrawObject* object = m_pCurrentObject;
    // An object in any other mode offers no handles to point at, so the choice falls to the hit
    // test below.
    if (object != nullptr && (object->m_nSelectionMode == 1 || object->m_nSelectionMode == 2)) {
        const int h = object->HitTestHandle(p.x, p.y, view);
        if (h > 0) {
            CDrawObject* frame = object->GetGroupId() > 0 ? view->FindGroupFrame(object->GetGroupId()) : nullptr;
            view->SetCursor(HandleCursor(object, frame, object->m_nSelectionMode, h));
            return TRUE;
        }
    }
    CVantreliaDoc* doc = ToolDocument(view);
    CDrawObject* hit = doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
    const bool shift = ToolKeyDown(view, VK_SHIFT);
    // The cursor foretells what OnLButtonDown would do here: with Shift add or remove the object,
    // without it select or move.
    int cursor = IDC_ARROW;
    if (hit != nullptr) {
        if (view->IsInSelection(hit)) cursor = shift ? IDC_SELECT_REMOVE : IDC_SIZEALL;
        else cursor = shift ? IDC_SELECT_ADD : IDC_SELECT;
    }
    view->SetCursor(cursor);
    return TRUE;
}

// ---------------------------------------------------------------- activation

void CSelectTool::Activate(CVantreliaView* view, BOOL activate)
{
    if (!activate) {
        // The panes are told while the object is still set. Only the tool's own pointer is
        // cleared; the view's selection is not touched here.
        if (m_pCurrentObject != nullptr && m_pController) m_pController->UpdatePanes();
        m_pCurrentObject = nullptr;
        return;
    }
    // Returning before the mode is reset keeps a second activation from disturbing a press under
    // way.
    if (GetCurrentToolKind() == m_nKind) return;
    CDrawTool::Activate(view, TRUE);
    m_nMode = kModeNone;
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    CDrawObject* object = m_pCurrentObject;
    // An object already showing size handles stays as it is; one left in another mode, such as
    // rotating, goes through a fresh selection.
    if (object != nullptr && object->m_nSelectionMode != 1) {
        // Selected again, the object gets the handles the view gives it.
        view->DropFromSelection(object);
        view->SelectObject(object, TRUE);
        SetCurrentObject(object);
    }
}
