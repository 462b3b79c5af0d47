// The view's curve commands: Break Polyline, Close and the anchor-point commands.
#pragma once

#include "platform/Types.h"

class CCmdTarget;
class CVantreliaView;

// Command ids of the curve commands the view hands to the selected curves.
enum : UINT {
    ID_BREAK_POLYLINE = 32882,
    ID_NODE_SMOOTH = 32883,
    ID_NODE_DELETE_HANDLE = 32884,
    ID_NODE_INSERT = 32885,
    ID_NODE_DELETE = 32886,
    ID_NODE_DIVIDE = 32887,
    ID_NODE_SNAP = 32888,
    ID_NODE_SELECT_SEGMENT = 32889,
    ID_NODE_FREE_HANDLES = 32890,
    ID_NODE_LAST = 32891,
    ID_CONNECT = 32892,
};

// Every selected object gets the command inside one undo step of the
// selection (Break Polyline and Close use it).
void ApplyCommandToSelection(CVantreliaView& view, UINT id);
// Exactly one object is selected and it takes the command, or the id is 0.
BOOL CanApplyToSingleObject(CVantreliaView& view, UINT id);
// Some selected curve (or a selected text's base curve, except for Divide
// and Close) takes the anchor-point command; Divide and Snap only with one
// object selected.
BOOL CanApplyNodeCommand(CVantreliaView& view, UINT id);

// Adds Break Polyline 32882, Close 33097 and the anchor-point commands
// 32883 to 32891 with their update rules to the view's command target.
void AddNodeCommands(CCmdTarget& target, CVantreliaView& view);
