// The generic renderer: objects drawn through a device-context mapping for the preview or the device.
#pragma once

#include <vector>

#include "drawing/DrawObjectList.h"
#include "output/OutputOperation.h"
#include "platform/Point.h"
#include "platform/PrintInfo.h"

class CDrawObject;
class CPolyline;
class DeviceContext;

// Holds the objects to draw (references; it owns none), the device's
// resolution and size, and the two mappings from micrometres: to preview
// pixels (scale, then offset in pixels) and to device dots (offset in
// micrometres, then scale). One point buffer is reused for every polyline.
class CAbstractPressman : public COutputOperation {
public:
    CAbstractPressman() = default;
    ~CAbstractPressman() override = default;

    // Prepares the renderer for a dialog: preview mode, the objects, and,
    // when the application's current printer can be read, its resolution
    // and printable size with the origin at the objects' top-left corner.
    void Setup(const CDrawObjectList* objects);

    // Draws every object for a device (not used by the program yet).
    virtual void Render(DeviceContext* dc, CPrintInfo* info) {}
    // One page at most; TRUE.
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    // Prints without a print dialog being needed again; TRUE.
    virtual BOOL OnBeginPrinting(DeviceContext* dc, CPrintInfo* info);
    // Draws the objects offset by (dx, dy) micrometres for the screen.
    virtual void RenderPreview(DeviceContext* dc, int dx, int dy) {}
    virtual void SetObjects(const CDrawObjectList* objects) {}
    // The page frame of the preview window (nothing to do here).
    virtual void SetPageFrame(int left, int top, int right, int bottom) {}
    // Origin := top-left corner of the objects' bounding rectangle.
    virtual void SetOriginFromObjects();
    // Extents := device size / device scale.
    virtual void ComputeDeviceExtents();
    virtual void ToPreview(CPoint& point) const {}
    virtual void ToDevice(CPoint& point) const {}
    // Draws one polyline of an object; `closed` receives its closed state.
    virtual void DrawPiece(CDrawObject* object, DeviceContext* dc, const CPolyline& polyline, int dx, int dy,
                           int* closed);

    // Makes room for n points (n + 10 when it grows); false when that fails.
    bool ReservePoints(int n);
    // Maps the buffer's points with ToPreview or ToDevice.
    void TransformPoints(CPoint* points, int count) const;
    // The polyline, offset and mapped, as one Polyline call.
    void DrawPoints(DeviceContext* dc, const CPolyline& polyline, int dx, int dy);

    CDrawObjectList m_objects;
    int m_nDpi = 0;
    int m_nDeviceWidth = 0;   // dots
    int m_nDeviceHeight = 0;
    std::vector<CPoint> m_points;
    int m_nPointCapacity = 0;
    BOOL m_bPreview = TRUE;
    double m_dDeviceScale = 1.0;  // dots per micrometre
    CSize m_sizeDeviceExtents;    // micrometres
    double m_dPreviewScale = 1.0; // pixels per micrometre
    CPoint m_ptOffset;            // preview: pixels after scaling; device: micrometres before
    CPoint m_ptOrigin;            // micrometres, subtracted first

protected:
    void FreePoints();
};
