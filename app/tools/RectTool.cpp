/*
 * Builds the new shape at the moment of the press, then stretches it by one corner until the
 * release. OnLButtonDown creates and places the CDrawRect, OnMouseMove drags it through
 * m_pCurrentObject while the view holds the capture, and OnLButtonUp either keeps it or discards
 * it and replays the press on the select tool. Document points, snapped to the grid, shape the
 * object, while the raw device points decide whether the drag was long enough. Shift and Ctrl
 * going down or up repeat the last move so that the shape follows at once.
 */
#include "app/tools/RectTool.h"

#include <cstdlib>
#include <new>

#include "app/document/VantreliaDoc.h"
#include "app/tools/ToolHelpers.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewHost.h"
#include "drawing/DrawRect.h"
#include "platform/Exception.h"

namespace {
// The handle a new shape is dragged by: its bottom-right corner.
constexpr int kDragCorner = 3;
// New shapes' offset-outline values (the object's own defaults are 100).
constexpr int kNewOffsetValue = 10;
}  // namespace

// A polygon has no shape code of its own: it is kRectEllipse with a count of 5, and the other
// kinds get a count of -1. An unlisted kind gives a plain rectangle.
void CRectTool::ShapeOfKind(int kind, int& shapeCode, int& count)
{
    count = -1;
    switch (kind) {
    case kToolEllipse: shapeCode = kRectEllipse; break;
    case kToolStar: shapeCode = kRectStar; break;
    case kToolPolygon:
        shapeCode = kRectEllipse;
        count = 5;
        break;
    default: shapeCode = kRectPlain; break;
    }
}

void CRectTool::OnLButtonDown(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    view->SetCapture();
    view->DeselectObject(nullptr, TRUE);
    // Both device points start equal, so a press with no move measures 0 pixels and counts as a
    // click.
    m_ptDeviceDown = point;
    m_ptDeviceLast = point;
    m_ptDocDown = ToolSnapped(view, ToolDocPoint(view, point));
    m_ptDocLast = m_ptDocDown;

    CVantreliaDoc* doc = ToolDocument(view);
    // Declared outside the try block so that the handlers can delete a half-prepared shape; if new
    // itself threw, it is still null and the delete does nothing.
    CDrawRect* shape = nullptr;
    try {
        const CPoint& p = m_ptDocDown;
        const int attribute = doc != nullptr ? doc->m_nCurrentAttribute : 0;
        shape = new CDrawRect(CRect(p.x, p.y, p.x + 2, p.y + 2), attribute);
        ShapeOfKind(m_nKind, shape->m_nKind, shape->m_nCount);
        shape->m_nOffsetMode = 0;
        shape->m_nOffsetParam1 = kNewOffsetValue;
        shape->m_nOffsetParam2 = kNewOffsetValue;
        shape->Update(0);
    } catch (const CException&) {
        delete shape;
        ReportCurrentException();
        return;
    } catch (const std::bad_alloc&) {
        delete shape;
        ReportCurrentException();
        return;
    }
    CPoint start;
    shape->BeginDrag(start, kDragCorner, m_ptDocDown.x, m_ptDocDown.y);
    if (!ToolPlaceNewObject(this, view, shape)) return;
    view->SelectObject(shape, FALSE);
    // No handles while it is being dragged.
    shape->SetSelectionMode(0, 0);
}

void CRectTool::OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr || !view->HasCapture() || m_pCurrentObject == nullptr) return;
    const CPoint p = ToolSnapped(view, ToolDocPoint(view, point));
    int modifiers = 0;
    if (flags & MK_SHIFT) modifiers |= kDragConstrain;
    if (flags & MK_CONTROL) modifiers |= kDragFromCenter;
    // Invalidated before and after the drag, to repaint both the area the shape leaves and the one
    // it now covers.
    view->InvalidateObject(m_pCurrentObject);
    m_pCurrentObject->DragHandle(kDragCorner, p.x, p.y, modifiers);
    view->InvalidateObject(m_pCurrentObject);
    m_ptDeviceLast = point;
    m_ptDocLast = p;
    if (m_pController) m_pController->UpdatePanes();
}

void CRectTool::OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    view->ReleaseCapture();
    CDrawObject* shape = m_pCurrentObject;
    if (shape == nullptr) return;
    shape->RefreshOffsetOutline();
    // Either axis alone can reject the drag: from (10, 10) to (110, 13) is 100 by 3 pixels, and 3
    // is below kMinDrag, so the shape goes.
    if (std::abs(m_ptDeviceDown.x - m_ptDeviceLast.x) < kMinDrag ||
        std::abs(m_ptDeviceDown.y - m_ptDeviceLast.y) < kMinDrag) {
        // Too small to be meant: no shape, and the press was a click.
        SetCurrentObject(nullptr);
        ToolDiscardObject(view, shape);
        if (CDrawTool* select = FindTool(kToolSelect)) {
            const CPoint down = m_ptDeviceDown;
            select->Activate(view, TRUE);
            // The flags of a button-up message no longer contain MK_LBUTTON, so it is put back for
            // the replayed press.
            select->OnLButtonDown(view, flags | MK_LBUTTON, down);
            select->OnLButtonUp(view, flags, point);
        }
    } else {
        shape->SetSelectionMode(1, shape->GetEditMode());
        view->InvalidateObject(shape);
        if (CDrawDocument* doc = view->GetDocument()) doc->EndModify(nullptr);
    }
    if (m_pController) m_pController->OnSelectionChanged();
}

void CRectTool::OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags)
{
    if (view == nullptr) return;
    CDrawTool::OnKeyDown(view, key, repeat, flags);
    SyncSelection(view, RUNTIME_CLASS(CDrawRect));
    // Shift keeps the proportions, Ctrl sizes about the centre: the drag
    // under way is redone with the key.
    if (view->HasCapture() && m_pCurrentObject != nullptr && !(flags & kKeyRepeatFlag) &&
        (key == VK_SHIFT || key == VK_CONTROL)) {
        ToolRepeatMouseMove(view, 1, 1);
    }
}

void CRectTool::OnKeyUp(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (view == nullptr) return;
    // Without this repeat the shape would keep the released key's constraint until the next mouse
    // move.
    if (view->HasCapture() && m_pCurrentObject != nullptr && (key == VK_SHIFT || key == VK_CONTROL))
        ToolRepeatMouseMove(view, -1, -1);
}
