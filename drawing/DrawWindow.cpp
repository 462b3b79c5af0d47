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

const MenuItemResource kPictureItems[] = {
    {57635, "Cu&t"},
    {57634, "&Copy"},
    {57632, "&Delete"},
    {0, nullptr},
    {32800, "&Multiple Copy..."},
    {0, nullptr},
    {32928, "Image O&utline..."},
    {0, nullptr},
    {32914, "&Properties...\tAlt+Enter"},
};

const MenuPopupResource kPicturePopups[] = {
    {"Picture", kPictureItems, std::size(kPictureItems)},
};

}  // namespace

const MenuPopupResource* GetObjectContextMenu(std::size_t* popupCount)
{
    if (popupCount != nullptr) *popupCount = std::size(kPopups);
    return kPopups;
}

const MenuPopupResource* GetContextMenuResource(UINT menuId, std::size_t* popupCount)
{
    std::size_t count = 0;
    const MenuPopupResource* popups = nullptr;
    if (menuId == IDR_OBJECT_CONTEXT) {
        popups = kPopups;
        count = std::size(kPopups);
    } else if (menuId == IDR_PICTURE_CONTEXT) {
        popups = kPicturePopups;
        count = std::size(kPicturePopups);
    }
    if (popupCount != nullptr) *popupCount = count;
    return popups;
}
