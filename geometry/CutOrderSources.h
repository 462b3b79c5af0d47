#pragma once

// Narrow interfaces through which the cut order reaches the
// drawing objects and the view. The drawing objects (subsystem 2) and the
// view with its output state (subsystems 3 and 4) implement them; the
// geometry kernel knows nothing else of those classes.

#include "platform/DeviceContext.h"

// What the colour order reads of a drawing object. CDrawObject derives from
// this interface, so a CDrawObject* converts to it and the page drawing can
// convert back with static_cast.
class ICutOrderObject {
public:
    virtual ~ICutOrderObject() = default;
    // The object's line colour (COLORREF 0x00BBGGRR).
    virtual COLORREF GetCutLineColor() const = 0;
    // The object's perforated-cut-line flag.
    virtual bool IsPerforatedCut() const = 0;
};

// What the colour order reads of the view: its output colour selection list
// (the CColorListItemInfo entries, in cut order), its device
// capability flags and the height used for the y offset.
class ICutOrderView {
public:
    virtual ~ICutOrderView() = default;
    // Number of entries of the view's colour selection list.
    virtual int GetCutColorCount() const = 0;
    // Entry i: its colour and perforated flag.
    virtual COLORREF GetCutColor(int i) const = 0;
    virtual bool GetCutColorPerforated(int i) const = 0;
    // The view's device capability flags (0x1 rotated media, 0x2 material
    // origin at the lower side).
    virtual unsigned int GetCutDeviceFlags() const = 0;
    // The height of the document's current page, or of the document's media
    // when there is no current page, in micrometres.
    virtual int GetCutPageHeight() const = 0;
};
