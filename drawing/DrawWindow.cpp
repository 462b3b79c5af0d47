#include "drawing/DrawWindow.h"

#include <iterator>

namespace {

const MenuItemResource kSingleItems[] = {
    {57635, "Cu&t"},
    {57634, "&Copy"},
    {57632, "&Delete"},
    {0, nullptr},
    {32800, "&Multiple Copy..."},
    {0, nullptr},
    {32880, "Con&vert to Polyline"},
    {0, nullptr},
    {33102, "Add S&ymbol..."},
    {0, nullptr},
    {32914, "&Properties...\tAlt+Enter"},
};

const MenuPopupResource kPopups[] = {
    {"Single", kSingleItems, std::size(kSingleItems)},
};

}  // namespace

const MenuPopupResource* GetObjectContextMenu(std::size_t* popupCount)
{
    if (popupCount != nullptr) *popupCount = std::size(kPopups);
    return kPopups;
}
