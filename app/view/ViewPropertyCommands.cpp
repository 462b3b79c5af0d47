/*
 * Connects three menu commands to the property panes; handlers and update rules ask the view for
 * its controller each time they run, so one attached later is found as well.
 */
#include "app/view/ViewPropertyCommands.h"

#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewTextCommands.h"

void AddPropertyCommands(CCmdTarget& target, CVantreliaView& view)
{
    // The stored handlers keep this pointer, so the view must outlive the commands.
    CVantreliaView* v = &view;
    const auto showPanes = [v](int flag) {
        if (IPropertyControllerLink* controller = v->GetController()) controller->ShowPanes(flag);
    };
    const auto enableForText = [v](CCmdUI* ui) { ui->Enable(v->GetController() != nullptr && SelectionHasText(*v)); };
    target.OnCommand(ID_FORMAT_FONT, [showPanes](UINT) { showPanes(1); }, enableForText);
    target.OnCommand(ID_FORMAT_OTHER, [showPanes](UINT) { showPanes(1); }, enableForText);
    target.OnCommand(ID_OBJECT_PROPERTIES, [showPanes](UINT) { showPanes(0); }, [v](CCmdUI* ui) {
        ui->Enable(v->GetController() != nullptr && !v->GetSelectedObjects().empty());
    });
}
