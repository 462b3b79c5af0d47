// The cut renderer: objects drawn in cut order with the pens and the output filter of a cut.
#pragma once

#include <vector>

#include "geometry/CutOrder.h"
#include "output/AbstractPressman.h"
#include "output/ColorListItemInfo.h"

class CDrawObject;

// Draws the cut paths of a set of objects the way the cutter receives them:
// one stroked path per object, in cut order, filtered by the chosen colours
// and kind of line, with a thin pen whose colour tells cut lines from
// perforated ones. One process-wide instance; the output dialogs keep their
// filter in it between uses.
class CCutler : public CAbstractPressman {
public:
    // The single instance, made on first call and kept to the end.
    static CCutler* Instance();

    CCutler() = default;
    ~CCutler() override = default;

    void Render(DeviceContext* dc, CPrintInfo* info) override;
    void RenderPreview(DeviceContext* dc, int dx, int dy) override;
    // Empties the list and takes every non-null object of `objects`, head first.
    void SetObjects(const CDrawObjectList* objects) override;
    // Device size less one dot, origin (0, 0), extents from the reduced size.
    void ComputeDeviceExtents() override;
    void ToPreview(CPoint& point) const override;
    void ToDevice(CPoint& point) const override;
    void DrawPiece(CDrawObject* object, DeviceContext* dc, const CPolyline& polyline, int dx, int dy,
                   int* closed) override;
    virtual void SetObjectsAndMode(const CDrawObjectList* objects, int mode);

    void SetSelectedColors(const std::vector<CColorListItemInfo>& colors) { m_selectedColors = colors; }
    // "Move to Origin": the origin moves to the left and the top (bottom with
    // originLow) of the objects that pass the filter, pictures left out;
    // (0, 0) when off or when no object passes.
    void SetOriginToObjects(BOOL on, BOOL originLow);
    // Whether the object passes the colour and the kind filter.
    BOOL IsObjectOutput(const CDrawObject* object) const;
    // One object as one path: its flattened polylines, the last figure
    // closed when the last polyline is closed.
    void StrokeObject(CDrawObject* object, DeviceContext* dc, int dx, int dy, int closed);

    int m_nMode = 0;
    std::vector<CColorListItemInfo> m_selectedColors;
    BYTE m_bAllColors = 1;
    int m_nOutputSelection = 0;  // 0 all lines, 1 cut lines only, 2 perforated lines only

private:
    // The line colour the filter and the preview pen use for the object.
    COLORREF EffectiveColor(const CDrawObject* object) const;
    // The objects, tail first, sorted for cutting unless that is switched off.
    CObjectPointPageArray CollectRecords(bool previewOnly, bool sort) const;
};
