#pragma once

#include "geometry/CutOrderSources.h"
#include "platform/Array.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawObject;
class CDrawObjectList;
class DeviceContext;

// What drawing objects need of the view that shows them: the mapping between
// document micrometres and the view's logical pixels, and the group frames
// of the selection. The application's sheet view implements it.
//
// The cut order reads the view's colour selection, device flags and page
// height through ICutOrderView, which the view implements as well.
class CDrawView : public ICutOrderView {
public:
    ~CDrawView() override = default;

    // Document point to logical pixels at the current zoom.
    virtual CPoint DocToClient(const CPoint& point) const = 0;
    // Document rectangle to logical pixels, normalised.
    virtual CRect DocToClientRect(const CRect& rect) const = 0;
    // Device pixels per micrometre at the current zoom.
    virtual double GetScale() const = 0;
    // The view's selection in selection order, or null (a view without one).
    virtual CDrawObjectList* GetSelection() { return nullptr; }
    // The group frame with this group id among the view's selection, or null:
    // the selection's group lookup.
    virtual CDrawObject* FindGroupFrame(int groupId);

    // Repaint requests: the area of one object, or the whole window.
    virtual void InvalidateObject(CDrawObject*) {}
    virtual void InvalidateAll() {}

    // The two end points chosen for Connect; (-1, -1) while unset.
    virtual CArray<CPoint> GetConnectPoints() const;
    // Both connection points back to (-1, -1), so a second Connect needs
    // two new points.
    virtual void ResetConnectPoints() {}

    // Output settings of the view's cutting commands.
    // Which objects output draws: 0 all, 1 cut lines only, 2 perforated lines only.
    virtual int GetOutputObjectFilter() const { return 0; }
    // Output moves the drawing to the objects' bounding box.
    virtual BOOL GetOutputShift() const { return FALSE; }
    // No colour selection: every colour is output.
    virtual BOOL IsAllColors() const { return TRUE; }
    // Cut the selected colours one after another.
    virtual BOOL IsColorOrder() const { return FALSE; }
    // Capability flags of the cutting device's driver.
    virtual unsigned int GetCutterCapabilities() const { return 0; }

    // ICutOrderView: no colour selection and no device flags unless the
    // application's view says otherwise.
    int GetCutColorCount() const override { return 0; }
    COLORREF GetCutColor(int) const override { return 0; }
    bool GetCutColorPerforated(int) const override { return false; }
    unsigned int GetCutDeviceFlags() const override { return 0; }
    int GetCutPageHeight() const override { return 0; }

    // Drawing through the mapping (defaults in DrawView.cpp map every point
    // with DocToClient; the sheet view has its own buffered versions).
    // The points, offset by (dx, dy), as one polyline with the selected pen.
    virtual void DrawPolyline(DeviceContext* dc, const CPoint* points, int count, int dx, int dy);
    // The points, offset by (dx, dy), as one closed polygon with the selected
    // pen and brush.
    virtual void DrawPolygon(DeviceContext* dc, const CPoint* points, int count, int dx, int dy);
    // Document points to logical pixels in place.
    virtual void DocToClientPoints(CPoint* points, int count) const;
    // The mapped rectangle with the selected pen and brush.
    virtual void DrawRectangle(DeviceContext* dc, const CRect& rect, int dx, int dy);
    // Document point to plotter units (1016 per inch, y upwards).
    virtual CPoint DocToPlotter(const CPoint& point) const;
    // The grid type copied from the preferences (0x4: snap).
    virtual int GetGridType() const { return 0; }
};
