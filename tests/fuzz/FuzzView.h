// A document view for fuzz targets: identity mapping, a selection, device flags.
#pragma once

#include "app/document/DocumentView.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"

// The output device's side decides whether objects move after reading or
// importing; the rest maps one to one.
class FuzzView : public CDocumentView {
public:
    unsigned int flags = 0;
    CDrawObjectList selection;

    CPoint DocToClient(const CPoint& p) const override { return p; }
    CRect DocToClientRect(const CRect& r) const override { return r; }
    double GetScale() const override { return 1.0; }
    CDrawObjectList* GetSelection() override { return &selection; }
    void OnUpdate(CDrawView*, long, CObject*) override { selection.RemoveAll(); }
    void SelectObject(CDrawObject* object) override { selection.AddTail(object); }
    void DeselectObject(CDrawObject*) override { selection.RemoveAll(); }
    unsigned int GetDeviceFlags() const override { return flags; }
};
