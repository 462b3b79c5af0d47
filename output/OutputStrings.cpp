/*
 * Holds the English texts of the output dialogs and registers them on demand, so a dialog calls
 * EnsureOutputStrings before it loads one of them by id.
 */
#include "output/OutputStrings.h"

#include "platform/StringTable.h"

namespace {
// The %u texts serve as printf formats: the tile preview hands IDS_LOAD_SHEET to snprintf with
// three unsigned values, so the count, order and type of its placeholders must match that call.
const StringResource kOutputStrings[] = {
    {IDS_CUTTING_TITLE, "Cutting"},
    {IDS_READY, "Ready"},
    {IDS_LOAD_SHEET, "Page %u  (%u / %u)\nPlease load sheet."},
    {IDS_PROCESSING, "Processing"},
    {IDS_UNABLE_TO_CONNECT, "Unable to connect to machine."},
    {IDS_CROPMARK_TOOL_MODE,
     "Unable to print. The positioning method for machine crop marks is set to TOOL MODE."},
    {IDS_PERFORATION_NOT_SUPPORTED,
     "Perforated cut lines cannot be output.\nShapes with perforated cut lines will be output as cut lines. "
     "Proceed anyway?"},
    {IDS_ROTATION_NONE, "None"},
    {IDS_ROTATION_CLOCKWISE_90, "Clockwise 90\xC2\xB0"},
    {IDS_MACHINE_SETTINGS, "Machine settings"},
    {IDS_QUALITY_NORMAL, "NORMAL"},
    {IDS_QUALITY_HEAVY, "HEAVY"},
    {IDS_QUALITY_HI_SPEED, "HI-SPEED"},
    {IDS_OUTPUT_ALL, "All"},
    {IDS_OUTPUT_CUT_LINES, "Cut Lines Only"},
    {IDS_OUTPUT_PERFORATED_LINES, "Perforated Cut Lines Only"},
    {IDS_NO_CUTTER,
     "No cutter or printer is set up.\nAdd the cutter as a print queue with one of the printer description files "
     "installed with the program, then choose it in Cutting Setup."},
    {IDS_PRINT_PROGRESS, "Page %u of %u"},
    {IDS_PRINT_SERVER_SILENT, "The print server %1 does not answer."},
};
}  // namespace

void EnsureOutputStrings()
{
    // Entries go in one by one, as tables of length 1, so that ids already present can be skipped
    // singly.
    for (const StringResource& entry : kOutputStrings)
        if (!HasString(entry.id)) RegisterStringTable(&entry, 1);
}
