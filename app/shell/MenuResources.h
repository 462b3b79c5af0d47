// Menus and toolbars of the program as data.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// Menus and toolbars as data, built into widgets by the windowing side.
// An item with id 0 and children is a popup, with id 0 and none a separator.
struct tagMenuItem {
    UINT id = 0;
    std::string text;
    std::vector<tagMenuItem> children;
};

// Menu 128: the menu bar.
const std::vector<tagMenuItem>& GetMainMenu();
// Menu 135: the status bar's popups, sub-menu 0 "&Grid" and 1 "&Zoom".
const std::vector<tagMenuItem>& GetStatusPopupMenu();

// The view's context menus of menu 134 beside the objects' own "Single":
// sub-menu 1 "Multi" (a selection) and 2 "None" (Paste, nothing selected).
const std::vector<tagMenuItem>& GetViewContextMenu(int popup);

// Menu 137, sub-menu 0: the symbol pane's context menu.
const std::vector<tagMenuItem>& GetSymbolContextMenu();

// Toolbars 132 (Standard) and 133 (Object): command ids, 0 a separator.
const std::vector<UINT>& GetStandardToolbar();
const std::vector<UINT>& GetObjectToolbar();

// The text label of a toolbar button: the part of the command's string after
// its last line break; empty when the string has no line break.
std::string GetToolbarLabel(UINT id);
// The status-bar prompt (before the first line break) and the tooltip (the
// second part) of a command.
std::string GetCommandPrompt(UINT id);
std::string GetCommandTooltip(UINT id);
