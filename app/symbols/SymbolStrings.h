// String ids of the symbol library.
#pragma once

#include "platform/Types.h"

// String ids of the symbol library.
enum : UINT {
    IDS_SYMBOL_COLUMN_NAME = 174,
    IDS_SYMBOL_COLUMN_DATE = 175,
    IDS_SYMBOL_GROUP = 176,
    IDS_SYMBOL_NEW_SYMBOL = 177,
    IDS_SYMBOL_GROUP_FAILED = 186,
    // The desktop's trash and renames that refuse to replace.
    IDS_TRASH_CONFIRM_ONE = 420,
    IDS_TRASH_CONFIRM_MANY = 421,
    IDS_TRASH_FAILED = 422,
    IDS_RENAME_FAILED = 423,
};

// Adds the English texts (with 178 "Rename Group" and 180, the refused
// characters of a name, which the group-name dialog owns); later calls do
// nothing.
void RegisterSymbolStrings();
