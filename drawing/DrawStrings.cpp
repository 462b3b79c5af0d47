/*
 * Registers the drawing messages one entry at a time, so a text already held under one id stays as
 * it is while the missing ones around it are still added.
 */
#include "drawing/DrawStrings.h"

#include "platform/StringTable.h"

namespace {
const StringResource kDrawingStrings[] = {
    {IDS_OFFSET_TOO_LARGE,
     "Because the amount of the offset was too large, it was not possible to offset to the inside. \n"},
    {IDS_SHAPES_NOT_OVERLAPPING, "The shapes are not overlapping, so a new shape cannot be formed."},
    {IDS_STRAIGHT_LINE_SELECTED, "A straight line is selected, so a new shape cannot be formed."},
};
}  // namespace

void EnsureDrawingStrings()
{
    for (const StringResource& entry : kDrawingStrings) {
        if (!HasString(entry.id)) RegisterStringTable(&entry, 1);
    }
}
