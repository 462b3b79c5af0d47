/*
 * Gives the drawing tools null-tolerant access to what lies behind a view: its document, grid and
 * window. Nothing is stored between calls, and a query without a view or host falls back to null,
 * false, the unchanged point or an empty rectangle. Placing a new object is stricter: it
 * dereferences the tool, view and object unchecked.
 */
#include "app/tools/ToolHelpers.h"

#include <memory>

#include "app/document/VantreliaDoc.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewHost.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawObject.h"

CVantreliaDoc* ToolDocument(const CVantreliaView* view)
{
    // The cast also gives null when the view's document is missing or of another class.
    return view != nullptr ? dynamic_cast<CVantreliaDoc*>(view->GetDocument()) : nullptr;
}

CPoint ToolDocPoint(const CVantreliaView* view, const CPoint& device)
{
    CPoint p = device;
    if (view != nullptr) view->ClientToDoc(p);
    return p;
}

bool ToolSnaps(const CVantreliaView* view)
{
    // The grid type is a set of flags, so only the snap bit is tested and other bits do not
    // matter.
    return view != nullptr && (view->m_nGridType & CSheetView::kGridSnap) != 0;
}

CPoint ToolSnapped(const CVantreliaView* view, const CPoint& doc)
{
    return ToolSnaps(view) ? view->SnapToGrid(doc.x, doc.y) : doc;
}

bool ToolKeyDown(const CVantreliaView* view, int virtualKey)
{
    const IViewHost* host = view != nullptr ? view->GetViewHost() : nullptr;
    return host != nullptr && host->IsKeyDown(virtualKey);
}

void ToolRepeatMouseMove(CVantreliaView* view, int dx, int dy)
{
    if (IViewHost* host = view != nullptr ? view->GetViewHost() : nullptr) host->RepeatMouseMove(CSize(dx, dy));
}

void ToolSetFocus(CVantreliaView* view)
{
    if (IViewHost* host = view != nullptr ? view->GetViewHost() : nullptr) host->SetFocus();
}

CRect ToolTrackNetRect(CVantreliaView* view, const CPoint* device)
{
    IViewHost* host = view != nullptr ? view->GetViewHost() : nullptr;
    std::unique_ptr<DeviceContext> dc = host != nullptr ? host->CreateClientDC() : nullptr;
    if (dc == nullptr) return CRect();
    return view->TrackNetRect(dc.get(), device);
}

bool ToolPlaceNewObject(CDrawTool* tool, CVantreliaView* view, CDrawObject* object)
{
    // The tool and the object are both linked before the page is asked. A refusal undoes both
    // links before the delete, so the tool never keeps a dangling pointer.
    tool->SetCurrentObject(object);
    object->m_pDocument = view->GetDocument();
    if (object->m_pDocument != nullptr && object->m_pDocument->AddObjectToCurrentPage(object, FALSE)) return true;
    tool->SetCurrentObject(nullptr);
    object->m_pDocument = nullptr;
    delete object;
    return false;
}

void ToolDiscardObject(CVantreliaView* view, CDrawObject* object)
{
    if (object == nullptr) return;
    if (CVantreliaDoc* doc = ToolDocument(view)) {
        doc->DeleteObject(object);
        return;
    }
    // Without a document from the view, the object's own owner must let go of it before it is
    // deleted here.
    if (object->m_pDocument != nullptr) object->m_pDocument->DetachObject(object);
    object->m_pDocument = nullptr;
    delete object;
}

bool ToolIsText(const CDrawObject* object) { return IsKindOfNamed(object, "CDrawText"); }
