// Builds Qt menus and toolbars from the program's menu data.
#pragma once

#include <functional>
#include <vector>

#include "app/shell/MenuResources.h"
#include "platform/Types.h"

class CCmdUI;
class QAction;
class QMenu;

// Fills a Qt menu from menu data: "&" marks stay mnemonics, the text after a
// tab becomes the shortcut shown, and every command's action carries its id
// (QAction::data) and its prompt (status tip). Chosen commands go to
// onCommand. Returns the command actions made, in menu order.
std::vector<QAction*> BuildMenu(QMenu* menu, const std::vector<tagMenuItem>& items,
                                const std::function<void(UINT)>& onCommand);

// The command id of an action, 0 for none.
UINT ActionCommandId(const QAction* action);

// Runs the update of every command action of the menu and its sub-menus
// and applies the result: enabled, checked (a check mark, or a radio mark).
void UpdateMenuActions(QMenu* menu, const std::function<void(CCmdUI*)>& update);
// The same for one action.
void ApplyUpdate(QAction* action, const std::function<void(CCmdUI*)>& update);
