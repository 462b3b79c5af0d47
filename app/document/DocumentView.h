// What the document needs of the views that show it, and its update hints.
#pragma once

#include "drawing/DrawView.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Object.h"
#include "platform/Types.h"

class CDrawObject;

// Update hints the document sends to its views.
enum : long {
    kHintAll = 0,            // repaint everything
    kHintObjectLeft = 2,     // the hint object left the document
    kHintSheetSettings = 7,  // reload the sheet settings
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
    // Takes the object out of the selection; null empties it.
    virtual void DeselectObject(CDrawObject* object) = 0;
    // The flags of the current output device (DEVCAP_ORIGIN_LOWER, ...).
    virtual unsigned int GetDeviceFlags() const = 0;
    // Queues a command for the view's window; a view without a window has
    // nothing to run it and drops it.
    virtual void PostCommand(UINT id) { (void)id; }
    BOOL IsOriginLower() const { return (GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0 ? TRUE : FALSE; }
};
