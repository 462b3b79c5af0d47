// Command ids of menus, toolbars and accelerators.
#pragma once

#include "platform/Types.h"

// Command ids of menus, toolbars and accelerators, with their Windows values
// so that stored toolbar layouts and the string table keep their meaning.
enum : UINT {
    // Tools 32769 to 32777 are declared with the tools (app/DrawTool.h).
    ID_TOOL_ZOOM = 32778,
    ID_LINE_COLOR = 32779,

    // File.
    ID_FILE_IMPORT = 32784,
    ID_SCAN_SELECT = 32785,
    ID_SCAN_ACQUIRE = 32786,
    ID_FILE_CUTTING = 32787,
    ID_FILE_CUTTING_PREVIEW = 32788,
    ID_FILE_CUTTING_SETUP = 32789,
    ID_PREFERENCES = 32794,
    ID_PRINT_AND_CUT = 33095,
    ID_PRINTING_SETUP = 33096,
    ID_TILING = 33111,

    // Edit.
    ID_MULTI_COPY = 32800,

    // View.
    ID_VIEW_FIT = 32816,
    ID_VIEW_ALL = 32817,
    ID_VIEW_CUT_LINES = 32818,
    ID_VIEW_IMAGE = 32819,
    ID_VIEW_OBJECT_BAR = 32820,
    ID_VIEW_SYMBOL = 32821,
    ID_GRID_SHOW = 32822,
    ID_GRID_SNAP = 32823,
    ID_GRID_SETUP = 32824,
    ID_ZOOM_50 = 33024,
    ID_ZOOM_100 = 33025,
    ID_ZOOM_200 = 33026,
    ID_ZOOM_300 = 33027,
    ID_ZOOM_400 = 33028,
    ID_ZOOM_800 = 33029,
    ID_CURVE_BACK = 33040,
    ID_CURVE_CLOSE = 33041,
    ID_CURVE_EXIT = 33042,
    ID_VIEW_ORIGIN = 33093,
    ID_VIEW_PERFORATED = 33154,
    ID_PANE_SIZE = 33176,
    ID_PANE_POSITION = 33177,
    ID_PANE_LINE_STYLE = 33178,
    ID_PANE_FORMAT = 33179,
    ID_PANE_LINKS = 33180,

    // Format.
    ID_FORMAT_FONT = 32861,
    ID_FORMAT_OTHER = 32862,

    // Object.
    ID_OBJECT_MOVE_TO_ORIGIN = 33094,
    ID_OBJECT_CLOSE = 33097,
    ID_ADD_SYMBOL = 33102,
    ID_OBJECT_OFFSET = 33108,
    ID_OBJECT_GROUP = 33128,
    ID_OBJECT_UNGROUP = 33129,
    ID_OBJECT_WELD = 33140,
    ID_OBJECT_MINUS = 33141,
    ID_OBJECT_OVERLAP = 33142,
    ID_PERFORATED_LINE = 33153,
    ID_OBJECT_WEEDING = 33173,
    ID_OBJECT_MIRROR = 32912,
    ID_OBJECT_PROPERTIES = 32914,
    ID_IMAGE_OUTLINE = 32928,
    ID_OBJECT_FRONT = 32930,
    ID_OBJECT_BACK = 32931,

    // Help.
    ID_HELP_CONTENTS = 32944,

    // The class library's standard commands.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    // Undo 57643 and Redo 57644 are declared with the document.
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Status-bar panes by id.
enum : UINT {
    ID_PANE_CURSOR = 120,
    ID_PANE_CENTER = 121,
    ID_PANE_SIZE_TEXT = 122,
    ID_PANE_GRID = 124,
    ID_PANE_ZOOM = 125,
};
