// The window-system plug-in of Qt that the program asks for at start.
#pragma once

#include <string>
#include <vector>

// The program places its top-level windows: the main window where the user
// left it, the splash and the progress window centred, the colour palette
// under its button. A Wayland client cannot place a window, so where an X
// display is there (DISPLAY: an X server, or XWayland on a Wayland desktop)
// the program asks for Qt's X11 plug-in, unless QT_QPA_PLATFORM or a
// -platform argument names a plug-in. `display` and `platformVariable` are
// the values of DISPLAY and QT_QPA_PLATFORM (null when unset); `args` the
// program's arguments without its name. The result is the Qt arguments to
// put before them: "-platform", "xcb", or nothing.
std::vector<std::string> WindowSystemArguments(const char* display, const char* platformVariable,
                                               const std::vector<std::string>& args);
