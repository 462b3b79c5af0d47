// A bare document view and temporary folders for file tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/DocumentView.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "platform/Types.h"
#include "tests/TempFolder.h"

// A view that only carries the output device's flags and a selection.
class CFileTestView : public CDocumentView {
public:
    // Tests set this directly; GetDeviceFlags returns it unchanged.
    unsigned int deviceFlags = 0;
    CDrawObjectList selection;

    CPoint DocToClient(const CPoint& p) const override { return p; }
    CRect DocToClientRect(const CRect& r) const override
    {
        CRect out = r;
        out.NormalizeRect();
        return out;
    }
    double GetScale() const override { return 1.0; }
    CDrawObjectList* GetSelection() override { return &selection; }
    // The hint is ignored: an update that names an object drops it from the selection, and one
    // without an object changes nothing. The object must be a CDrawObject, as the cast below does
    // not check it.
    void OnUpdate(CDrawView*, long, CObject* object) override
    {
        if (object == nullptr) return;
        // Searches again after each removal, because SelectObject appends without looking for
        // duplicates and an object selected twice stands in the list twice.
        for (POSITION pos = selection.FindObject(static_cast<CDrawObject*>(object)); pos != nullptr;
             pos = selection.FindObject(static_cast<CDrawObject*>(object)))
            selection.RemoveAt(pos);
    }
    void SelectObject(CDrawObject* object) override { selection.AddTail(object); }
    void DeselectObject(CDrawObject* object) override
    {
        // Null empties the whole selection. A single object goes through OnUpdate, so its
        // duplicates leave too.
        if (object == nullptr) selection.RemoveAll();
        else OnUpdate(nullptr, 2, object);
    }
    unsigned int GetDeviceFlags() const override { return deviceFlags; }
};

