#include "drawing/DrawStrings.h"

#include "platform/StringTable.h"

namespace {
const StringResource kDrawingStrings[] = {
    {IDS_OFFSET_TOO_LARGE,
     "Because the amount of the offset was too large, it was not possible to offset to the inside. \n"},
};
}  // namespace

void EnsureDrawingStrings()
{
    for (const StringResource& entry : kDrawingStrings) {
        if (!HasString(entry.id)) RegisterStringTable(&entry, 1);
    }
}
