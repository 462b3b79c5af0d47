// String ids of the output dialogs and their English texts.
#pragma once

#include "platform/Types.h"

enum : UINT {
    IDS_CUTTING_TITLE = 115,
    IDS_READY = 119,
    IDS_LOAD_SHEET = 183,
    IDS_PROCESSING = 120,
    IDS_UNABLE_TO_CONNECT = 330,
    IDS_CROPMARK_TOOL_MODE = 331,
    IDS_PERFORATION_NOT_SUPPORTED = 332,
    IDS_ROTATION_NONE = 33155,
    IDS_ROTATION_CLOCKWISE_90 = 33156,
    IDS_MACHINE_SETTINGS = 33157,
    IDS_QUALITY_NORMAL = 33158,
    IDS_QUALITY_HEAVY = 33159,
    IDS_QUALITY_HI_SPEED = 33160,
    IDS_OUTPUT_ALL = 33161,
    IDS_OUTPUT_CUT_LINES = 33162,
    IDS_OUTPUT_PERFORATED_LINES = 33163,
    IDS_NO_CUTTER = 40101,
    IDS_PRINT_PROGRESS = 40102,
    // %1: the print server as the user knows it (socket path or host:port).
    IDS_PRINT_SERVER_SILENT = 40110,
};

// Adds the output strings to the string table (once; entries already there stay).
void EnsureOutputStrings();
