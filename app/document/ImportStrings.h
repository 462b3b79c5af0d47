// String ids of the import commands and the picture export.
#pragma once

#include "platform/Types.h"

enum : UINT {
    IDS_IMPORT_TITLE = 114,
    IDS_FILTER_PICTURE = 160,
    IDS_FILTER_BITMAP = 161,
    IDS_FILTER_JPEG = 162,
    IDS_FILTER_ILLUSTRATOR = 163,
    IDS_FILTER_TVQ = 164,
    IDS_ALL_FILES_PATTERN = 165,
    AFX_IDS_ALLFILTER = 61442,
};

// Adds the English texts of these ids; later calls do nothing.
void RegisterImportStrings();
