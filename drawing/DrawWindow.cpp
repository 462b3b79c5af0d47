/*
 * Holds the context menus of drawing objects as constant tables and looks them up by menu resource
 * id. Item tables are wrapped in popup tables, each popup carrying its name, items and item count.
 * FindContextMenu picks the popup table for an id, and a popup index such as kEditLinePopup then
 * selects within it. The tables have static storage, so callers keep the returned pointers without
 * freeing them and need no set-up call first.
 */
#include "drawing/DrawWindow.h"

#include <iterator>

namespace {

// The popup's count takes in the separators: these 11 entries are 7 commands and 4 separators, so
// a loop over the items must test for id 0 before using the text, which is null there.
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

// The position here is the popup index, so "Single" has to stay at kSingleObjectPopup (0).
const MenuPopupResource kPopups[] = {
    {"Single", kSingleItems, std::size(kSingleItems)},
};

// ---- menu 132, the context menus of curves
const MenuItemResource kCurveItems[] = {
    {57635, "Cu&t\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57632, "&Delete\tDel"},
    {0, nullptr},
    {32800, "&Multiple Copy..."},
    {0, nullptr},
    {32882, "&Break Polyline"},
    {33097, "C&lose"},
    {0, nullptr},
    {33102, "Add S&ymbol..."},
    {0, nullptr},
    {32914, "&Properties...\tAlt+Enter"},
};

const MenuItemResource kDrawingItems[] = {
    {33040, "&Back"},
    {33041, "&Close"},
    {33042, "&Exit"},
};

// Delete Point and Connect are offered here but not in the line popup, which has Insert Point
// instead.
const MenuItemResource kEditAnchorItems[] = {
    {32883, "Make &Curve Polyline"},
    {32890, "&Free Handles"},
    {32884, "Delete &Handle"},
    {0, nullptr},
    {32886, "&Delete Point\tDel"},
    {32887, "Divid&e the point\tAlt+Del"},
    {32888, "Sn&ap to Nearest Point"},
    {32892, "Connect\tCtrl+J"},
    {0, nullptr},
    {32889, "Se&lect Segment"},
    {0, nullptr},
    {32914, "&Properties...\tAlt+Enter"},
};

const MenuItemResource kEditLineItems[] = {
    {32883, "Make &Curve Polyline"},
    {32890, "&Free Handles"},
    {32884, "Delete &Handle"},
    {0, nullptr},
    {32885, "&Insert Point\tIns"},
    {32887, "Divid&e the point\tAlt+Del"},
};

// The order must match kCurvePopup, kDrawingPopup, kEditAnchorPopup and kEditLinePopup (0 to 3).
// Moving a row would open another menu for the same index.
const MenuPopupResource kCurvePopups[] = {
    {"Curve", kCurveItems, std::size(kCurveItems)},
    {"Drawing", kDrawingItems, std::size(kDrawingItems)},
    {"EditAnchor", kEditAnchorItems, std::size(kEditAnchorItems)},
    {"EditLine", kEditLineItems, std::size(kEditLineItems)},
};

// ---- menu 133 "EditText", the context menu of a text being edited
const MenuItemResource kEditTextItems[] = {
    {57635, "Cu&t\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "&Paste\tCtrl+V"},
    {57632, "&Delete\tDel"},
    {0, nullptr},
    {32800, "&Multiple Copy..."},
    {0, nullptr},
    {32914, "&Properties...\tAlt+Enter"},
};

const MenuPopupResource kEditTextPopups[] = {
    {"EditText", kEditTextItems, std::size(kEditTextItems)},
};

// ---- menu 136 "Picture", the context menu of pictures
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
    // The count is optional: a caller that already knows its popup index may pass null.
    if (popupCount != nullptr) *popupCount = std::size(kPopups);
    return kPopups;
}

const MenuPopupResource* GetCurveContextMenu(std::size_t* popupCount)
{
    if (popupCount != nullptr) *popupCount = std::size(kCurvePopups);
    return kCurvePopups;
}

// Ids 134 and 132 go through their own getters, while 133 and 136 are answered here directly from
// their one-popup tables.
const MenuPopupResource* FindContextMenu(UINT menuId, std::size_t* popupCount)
{
    if (menuId == IDR_OBJECT_CONTEXT) return GetObjectContextMenu(popupCount);
    if (menuId == IDR_CURVE_CONTEXT) return GetCurveContextMenu(popupCount);
    if (menuId == IDR_TEXT_CONTEXT) {
        if (popupCount != nullptr) *popupCount = std::size(kEditTextPopups);
        return kEditTextPopups;
    }
    if (menuId == IDR_PICTURE_CONTEXT) {
        if (popupCount != nullptr) *popupCount = std::size(kPicturePopups);
        return kPicturePopups;
    }
    // The count is set to 0 for an unknown id too, so a loop over the popups runs no times and
    // never reads the null table.
    if (popupCount != nullptr) *popupCount = 0;
    return nullptr;
}
