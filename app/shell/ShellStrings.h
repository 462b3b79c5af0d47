// String ids of the application shell.
#pragma once

#include "platform/Types.h"

// String ids of the application shell.
enum : UINT {
    IDS_OLE_INIT_FAILED = 100,
    IDS_PREFERENCES = 111,
    IDS_SYMBOL = 112,
    IDR_MAINFRAME = 128,
    IDS_INCH = 167,
    IDS_MM = 168,
    IDS_CURSOR = 169,
    IDS_CENTER = 170,
    IDS_SIZE = 171,
    IDS_GRID = 172,
    IDS_SNAP = 173,
    IDS_TEXT_MULTIPLE_SUBPATHS = 181,
    IDS_HELP_NOT_FOUND = 400,
    IDS_HELP_NO_VIEWER = 401,
    IDS_STANDARD_BAR = 33186,
    IDS_OBJECT_BAR = 33187,
    IDS_MENU_BAR = 16006,
};

// Adds the shell's English string table (menu prompts and tooltips among
// them); later calls do nothing. Called before any of these strings is read.
void RegisterShellStrings();
