#include "app/view/ViewNodeCommands.h"

#include <vector>

#include "app/shell/CmdTarget.h"
#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "platform/WaitCursor.h"

void ApplyCommandToSelection(CVantreliaView& view, UINT id)
{
    CDrawDocument* document = view.GetDocument();
    CDrawObjectList* selection = view.GetSelection();
    if (document != nullptr) document->BeginModifyList(selection);
    // The commands may drop objects from the selection (an emptied curve
    // leaves the page) or add to it (the pieces of a broken curve): walk a copy.
    for (CDrawObject* object : view.GetSelectedObjects()) {
        if (object != nullptr) object->OnCommand(id);
    }
    if (document != nullptr) document->EndModifyList(view.GetSelection());
}

BOOL CanApplyToSingleObject(CVantreliaView& view, UINT id)
{
    if (id == 0) return TRUE;
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    return selected.size() == 1 && selected.front() != nullptr && selected.front()->IsCommandEnabled(id);
}

BOOL CanApplyNodeCommand(CVantreliaView& view, UINT id)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if ((id == ID_NODE_DIVIDE || id == ID_NODE_SNAP) && selected.size() >= 2) return FALSE;
    for (CDrawObject* object : selected) {
        CDrawCurve* curve = object != nullptr ? object->GetCurve() : nullptr;
        if (curve == nullptr) continue;
        // A text's base curve takes the node commands, but is never divided
        // or closed through its text.
        if (curve != object && (id == ID_NODE_DIVIDE || id == ID_OBJECT_CLOSE)) continue;
        if (curve->IsCommandEnabled(id)) return TRUE;
    }
    return FALSE;
}

void AddNodeCommands(CCmdTarget& target, CVantreliaView& view)
{
    CVantreliaView* v = &view;
    target.OnCommand(ID_BREAK_POLYLINE, [v](UINT id) {
        CWaitCursor wait;
        ApplyCommandToSelection(*v, id);
        v->InvalidateAll(true);
    }, [v](CCmdUI* ui) { ui->Enable(CanApplyToSingleObject(*v, ui->m_nID)); });
    target.OnCommand(ID_OBJECT_CLOSE, [v](UINT id) {
        ApplyCommandToSelection(*v, id);
        v->InvalidateAll(true);
    }, [v](CCmdUI* ui) { ui->Enable(CanApplyToSingleObject(*v, ui->m_nID)); });
    target.OnCommand(ID_NODE_SMOOTH, ID_NODE_LAST, [v](UINT id) {
        ApplyCommandToSelection(*v, id);
        v->InvalidateAll(true);
    }, [v](CCmdUI* ui) {
        ui->Enable(CanApplyNodeCommand(*v, ui->m_nID));
        // Make Curve Polyline shows whether a selected node already is smooth.
        BOOL checked = FALSE;
        for (CDrawObject* object : v->GetSelectedObjects()) {
            CDrawCurve* curve = object != nullptr ? object->GetCurve() : nullptr;
            if (curve != nullptr && curve->IsCommandChecked(ui->m_nID)) checked = TRUE;
        }
        ui->SetCheck(checked ? 1 : 0);
    });
}
