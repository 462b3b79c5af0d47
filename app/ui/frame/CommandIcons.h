// Pictures of the commands and of the program, from the desktop's icon theme or our own.
#pragma once

#include <QIcon>

#include "platform/Types.h"

// Whether the command has a picture (every toolbar button has one).
bool HasCommandIcon(UINT id);
// The command's picture: the desktop icon theme's picture of the command's
// freedesktop name where one fits, else (and when no theme has it) the
// program's own drawing. A null icon for commands without a picture.
QIcon LoadCommandIcon(UINT id);
// The program's own icon for its windows.
QIcon LoadProgramIcon();
// The theme name and the resource path of our own drawing of a command;
// empty when the command has none.
const char* GetCommandIconName(UINT id);
QString GetCommandIconResource(UINT id);
