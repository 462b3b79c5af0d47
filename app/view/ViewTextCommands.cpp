/*
 * Sends a range of command ids to the selected texts and works out the menu state from the same
 * selection, which is fetched afresh for each command and each update.
 */
#include "app/view/ViewTextCommands.h"

#include <vector>

#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawText.h"

BOOL SelectionHasText(CVantreliaView& view)
{
    for (CDrawObject* object : view.GetSelectedObjects()) {
        if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawText))) return TRUE;
    }
    return FALSE;
}

BOOL SelectionHasCommandChecked(CVantreliaView& view, UINT id)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (selected.empty()) return FALSE;
    // Objects that are not texts are asked too, although the command handler skips them: one
    // unchecked object among three is enough for FALSE.
    for (CDrawObject* object : selected) {
        if (object == nullptr || !object->IsCommandChecked(id)) return FALSE;
    }
    return TRUE;
}

void AddTextCommands(CCmdTarget& target, CVantreliaView& view)
{
    CVantreliaView* v = &view;
    target.OnCommand(ID_TEXT_COMMAND_FIRST, ID_TEXT_COMMAND_LAST, [v](UINT id) {
        // Each text records its own undo step, and only when it changes.
        for (CDrawObject* object : v->GetSelectedObjects()) {
            if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawText))) object->OnCommand(id);
        }
        v->InvalidateAll(true);
    }, [v](CCmdUI* ui) {
        ui->Enable(SelectionHasText(*v));
        ui->SetRadio(SelectionHasCommandChecked(*v, ui->m_nID));
    });
}
