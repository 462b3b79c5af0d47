// The view's text commands: style, alignment and spacing of the selected texts.
#pragma once

#include "platform/Types.h"

class CCmdTarget;
class CVantreliaView;

// The range of the text commands the view hands to every selected text.
enum : UINT {
    ID_TEXT_COMMAND_FIRST = 32833,
    ID_TEXT_COMMAND_LAST = 32860,
};

// Some selected object is a text.
BOOL SelectionHasText(CVantreliaView& view);
// Every selected object reports the command checked (FALSE with nothing selected).
BOOL SelectionHasCommandChecked(CVantreliaView& view, UINT id);

// Adds the commands 32833 to 32860 with their update rules to the view's
// command target: enabled while a text is selected, marked while every
// selected object has the command checked.
void AddTextCommands(CCmdTarget& target, CVantreliaView& view);
