// What the document needs of the views that show it, and its update hints.
#pragma once

#include <vector>

#include "drawing/DrawView.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Object.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CDrawObject;

// Update hints the document sends to its views.
enum : long {
    kHintAll = 0,            // repaint everything
    kHintObjectLeft = 2,     // the hint object left the document
    kHintSheetSettings = 7,  // reload the sheet settings
    kHintPictureShown = 8,   // a picture was inserted: pictures are shown
};

// What the document needs of the views that show it, beyond what drawing
// objects need: update hints, the selection and the output device's origin
// side. The application's view implements it.
class CDocumentView : public CDrawView {
public:
    // A hint from the document (or from another view, the sender).
    virtual void OnUpdate(CDrawView* sender, long hint, CObject* hintObject) = 0;
    // Adds the object to the selection.
    virtual void SelectObject(CDrawObject* object) = 0;
    // Adds the objects to the selection in their order, as SelectObject
    // does one by one.
    virtual void SelectObjects(const std::vector<CDrawObject*>& objects)
    {
        for (CDrawObject* object : objects) SelectObject(object);
    }
    // Takes the object out of the selection; null empties it.
    virtual void DeselectObject(CDrawObject* object) = 0;
    // The flags of the current output device (DEVCAP_ORIGIN_LOWER, ...).
    virtual unsigned int GetDeviceFlags() const = 0;
    // Queues a command for the view's window; a view without a window has
    // nothing to run it and drops it.
    virtual void PostCommand(UINT id) { (void)id; }
    // A screen point as a document point (through the window's client
    // area and the scroll position); FALSE when the view has no window.
    virtual BOOL ScreenToDocPoint(CPoint& point) const { (void)point; return FALSE; }
    // A client point (no scroll) as a document point.
    virtual void ClientToDocPoint(CPoint& point) const { (void)point; }
    // Where the pointer is, in screen coordinates.
    virtual CPoint GetCursorScreenPos() const { return CPoint(); }
    // Reads the device flags again from the application's printer (after
    // the print-and-cut record changed).
    virtual void RefreshDeviceFlags() {}
    // Enables or disables the main window while a scanner's window has the
    // user (enabling also brings it to the front); FALSE when there is no
    // main window.
    virtual BOOL EnableMainWindow(BOOL enable) { (void)enable; return FALSE; }
    // The sheet as the view lays it out, in micrometres: the cutter's
    // printable area, or the view's own sheet when there is no cutter.
    virtual CSize GetSheetSize() const { return CSize(); }
    BOOL IsOriginLower() const { return (GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0 ? TRUE : FALSE; }
};
