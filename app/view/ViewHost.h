// What the view asks of its window: repaint, capture, cursors, keys.
#pragma once

#include <memory>

#include "app/view/SheetView.h"
#include "platform/DeviceContext.h"
#include "platform/Rect.h"

// Cursors the view asks its window for: the system ones by their Windows
// numbers, the program's own by resource id.
enum : int {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_SIZEALL = 32646,
    IDC_PAN = 141,
    IDC_ZOOM = 142,
    IDC_ZOOM_DRAG = 143,
    // The drawing tools' cursors.
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_CURVE_SMOOTH = 144,   // cross with a curve: new nodes are smooth
    IDC_CURVE_CORNER = 145,   // cross with a polyline: new nodes are corners
    IDC_ROTATE = 146,         // a rotate or slant handle
    IDC_SELECT_ADD = 147,     // Shift over an unselected object
    IDC_SELECT = 148,         // over an unselected object
    IDC_SELECT_REMOVE = 149,  // Shift over a selected object
    IDC_NODE_SEGMENT = 140,   // cross-hair in a circle: over a curve's segment
    IDC_TEXT_ON_OUTLINE = 151,  // I-beam with a curve: a new text follows the outline
    IDC_TEXT_NO_OUTLINE = 152,  // I-beam with a no-entry sign: an outline of several subpaths
};

// Virtual keys and mouse-message flags with their Windows values.
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1 = 0x61,
    VK_NUMPAD9 = 0x69,
    VK_F1 = 0x70,
};
enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
// Key-message flag: the key was already down (auto-repeat).
inline constexpr UINT kKeyRepeatFlag = 0x4000;

// The window that shows the document view: scrolling (IScrollHost) plus
// what the view's input handling needs of it. The Qt widget implements it;
// tests use a fake.
class IViewHost : public IScrollHost {
public:
    // Repaints part of the client area (client coordinates, no scroll).
    virtual void InvalidateRect(const CRect& rect, bool erase) = 0;
    virtual void SetCursor(int cursorId) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    // The asynchronous state of a virtual key: true while it is held.
    virtual bool IsKeyDown(int virtualKey) const = 0;
    // A device context on the client area (viewport origin at the client's
    // top-left corner) for drawing outside the paint, such as rubber bands;
    // what it draws shows at once. Null when the window cannot give one.
    virtual std::unique_ptr<DeviceContext> CreateClientDC() = 0;
    // Queues a command for the window's command route; it runs once the
    // current message has been handled (an import switches to the select
    // tool this way, after the import's own command has ended).
    virtual void PostCommand(UINT id) = 0;

    // ---- what the drawing tools ask of the window
    // Where the pointer is, in client coordinates (no scroll): the place of
    // the last mouse event the window saw.
    virtual CPoint GetCursorPos() const { return CPoint(); }
    // Sends the last mouse move again, `offset` pixels away from where it
    // was, with the buttons held then and the modifier keys held now, as
    // moving the pointer by that much would. A drag under way is redone
    // with a modifier key just pressed or released; pointers cannot be
    // moved on every desktop, so the window makes the move up. It arrives
    // once the current message has been handled.
    virtual void RepeatMouseMove(const CSize& offset) { (void)offset; }
    // Takes the keyboard focus.
    virtual void SetFocus() {}
    // A screen point in client coordinates.
    virtual CPoint ScreenToClient(const CPoint& screen) const { return screen; }
    // Where the pointer is now, in screen coordinates.
    virtual CPoint GetScreenCursorPos() const { return CPoint(); }
};
