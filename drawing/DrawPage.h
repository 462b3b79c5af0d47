#pragma once

#include "drawing/DrawObjectList.h"
#include "platform/DeviceContext.h"
#include "platform/Object.h"
#include "platform/ObList.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CArchive;
class CDrawObject;
class CDrawView;

// One sheet of a document. It owns the drawing objects placed on it, in
// z-order (the head of the list is the front-most object), and draws them on
// the screen, on a print preview and on the cutter driver's device context.
class CDrawPage : public CObject {
    DECLARE_SERIAL(CDrawPage)
public:
    CDrawPage() = default;
    CDrawPage(int width, int height);
    // Deletes every object the page holds, once each.
    ~CDrawPage() override;
    CDrawPage(const CDrawPage&) = delete;
    CDrawPage& operator=(const CDrawPage&) = delete;

    // int32 width and height, then the objects front to back. When reading
    // the objects fails the load-error flag is set and the archive error
    // passes on; the objects read so far stay with the page.
    void Serialize(CArchive& ar) override;

    // Puts the object in front of all others (back = 0) or behind them; an
    // object already on the page keeps its place. Returns its position.
    virtual POSITION AddObject(CDrawObject* object, BOOL back);
    // Takes the object off the page without deleting it.
    virtual void RemoveObject(CDrawObject* object);

    // The front-most object whose bounds hold the document point, or null.
    CDrawObject* ObjectAt(int x, int y) const;
    // Gives every group frame on the page its members again, from the
    // page's own objects.
    void RebuildGroupFrames();

    // Draws the page. On a printing device context (the cutter driver) every
    // object that passes the output filter becomes one stroke sequence with
    // its own pen, in cut order; selectedOnly limits that to the selection.
    // On the screen and a preview: the objects, then the selected ones with
    // their debug overlay, the pivot mark and the handles.
    void Draw(DeviceContext* dc, CDrawView* view, BOOL selectedOnly);
    // Plotter text of every object (no output filter), in cut order.
    void WriteHPGL(DeviceContext* dc, CDrawView* view, const CPoint& offset, BOOL selectedOnly);

    CDrawObjectList m_objects;
    CSize m_size;
    BYTE m_bLoadError = 0;
};

// Whether the view's output settings let the object through: its colour
// (the perforation colour for perforated objects) must be among the selected
// output colours unless all colours are output, and the object filter
// (1 cut lines only, 2 perforated lines only) must agree.
BOOL PassesOutputFilter(const CDrawView* view, const CDrawObject* object);
