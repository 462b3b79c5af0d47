/*
 * Puts the English texts of the symbol library, and through the group-name dialog those of its
 * names, into the string table.
 */
#include "app/symbols/SymbolStrings.h"

#include "app/edit/NewSymbolGroupDlg.h"
#include "platform/StringTable.h"

void RegisterSymbolStrings()
{
    RegisterNewSymbolGroupStrings();
    // The initialiser of a function-local static runs once, on the first call, even when two
    // threads arrive together.
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_SYMBOL_COLUMN_NAME, "Name"},
            {IDS_SYMBOL_COLUMN_DATE, "Date"},
            {IDS_SYMBOL_GROUP, "Group"},
            {IDS_SYMBOL_NEW_SYMBOL, "New Symbol"},
            {IDS_SYMBOL_GROUP_FAILED,
             "Failed to create new group.\nA group of the same already exists, or the folder is write-protected.\n"},
            {IDS_TRASH_CONFIRM_ONE, "Move \"%1\" to the trash?"},
            {IDS_TRASH_CONFIRM_MANY, "Move these %1 items to the trash?"},
            {IDS_TRASH_FAILED, "\"%1\" could not be moved to the trash:\n%2\n\nNothing was deleted."},
            {IDS_RENAME_FAILED, "\"%1\" could not be renamed to \"%2\":\n%3"},
        };
        // The table is static, so its rows outlive this call.
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}
