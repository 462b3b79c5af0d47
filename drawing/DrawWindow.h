#pragma once

#include <cstddef>

#include "platform/Point.h"
#include "platform/Types.h"

// Flags of TrackPopupMenu.
enum : UINT { TPM_LEFTALIGN = 0x0000, TPM_RIGHTBUTTON = 0x0002 };

// Id of the menu resource with the context menus of drawing objects, and the
// index of its popup "Single".
inline constexpr UINT IDR_OBJECT_CONTEXT = 134;
inline constexpr int kSingleObjectPopup = 0;
// Id of the menu resource "EditText" with the context menu of a text being edited.
inline constexpr UINT IDR_TEXT_CONTEXT = 133;
// Id of the menu resource "Picture" with the context menu of pictures.
inline constexpr UINT IDR_PICTURE_CONTEXT = 136;

// ---- the context menus of curves: menu resource 132 and its popups.
inline constexpr UINT IDR_CURVE_CONTEXT = 132;
inline constexpr int kCurvePopup = 0;       // "Curve": a curve not edited by nodes
inline constexpr int kDrawingPopup = 1;     // "Drawing": the curve being drawn
inline constexpr int kEditAnchorPopup = 2;  // "EditAnchor": nodes being edited
inline constexpr int kEditLinePopup = 3;    // "EditLine": a segment point chosen

// What a drawing object needs of the window that asks for its context menu.
// The view widget implements it.
class CDrawWindow {
public:
    virtual ~CDrawWindow() = default;
    // Client coordinates to screen coordinates.
    virtual CPoint ClientToScreen(const CPoint& point) const = 0;
    // Loads the menu resource and tracks one of its popups at the screen
    // point, owned by the application's main window.
    virtual void TrackPopupMenu(UINT menuId, int popupIndex, UINT flags, int x, int y) = 0;
};

// One item of a menu resource; id 0 is a separator.
struct MenuItemResource {
    UINT id;
    const char* text;
};

// A popup of a menu resource.
struct MenuPopupResource {
    const char* name;
    const MenuItemResource* items;
    std::size_t count;
};

// The popups of menu resource IDR_OBJECT_CONTEXT, in order.
const MenuPopupResource* GetObjectContextMenu(std::size_t* popupCount);

// The popups of menu resource IDR_CURVE_CONTEXT, in order.
const MenuPopupResource* GetCurveContextMenu(std::size_t* popupCount);
// The popups of a context-menu resource by id (IDR_OBJECT_CONTEXT,
// IDR_CURVE_CONTEXT, IDR_TEXT_CONTEXT, IDR_PICTURE_CONTEXT); null for an
// unknown id.
const MenuPopupResource* FindContextMenu(UINT menuId, std::size_t* popupCount);
