#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"

class CDrawObject;
class DeviceContext;

// What drawing objects need of the view that shows them: the mapping between
// document micrometres and the view's logical pixels, and the group frames
// of the selection. The application's sheet view implements it.
class CDrawView {
public:
    virtual ~CDrawView() = default;

    // Document point to logical pixels at the current zoom.
    virtual CPoint DocToClient(const CPoint& point) const = 0;
    // Document rectangle to logical pixels, normalised.
    virtual CRect DocToClientRect(const CRect& rect) const = 0;
    // Device pixels per micrometre at the current zoom.
    virtual double GetScale() const = 0;
    // The group frame with this group id among the view's selection, or null
    // (the selection's group lookup).
    virtual CDrawObject* FindGroupFrame(int groupId) = 0;

    // Drawing through the mapping (defaults in DrawView.cpp map every point
    // with DocToClient; the sheet view has its own buffered versions).
    // The points, offset by (dx, dy), as one polyline with the selected pen.
    virtual void DrawPolyline(DeviceContext* dc, const CPoint* points, int count, int dx, int dy);
    // The mapped rectangle with the selected pen and brush.
    virtual void DrawRectangle(DeviceContext* dc, const CRect& rect, int dx, int dy);
    // Document point to plotter units (1016 per inch, y upwards).
    virtual CPoint DocToPlotter(const CPoint& point) const;
    // The grid type copied from the preferences (0x4: snap).
    virtual int GetGridType() const { return 0; }
};
