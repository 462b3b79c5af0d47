// Ownership helpers for the intermediate objects of the shape operations.
#pragma once

#include <memory>
#include <vector>

#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "geometry/GeoPolyPolyline.h"

// Deletes an object that is on no page: its document link is cleared first,
// so that its destruction touches no document.
inline void DeleteDetached(CDrawObject* object)
{
    if (object == nullptr) return;
    object->m_pDocument = nullptr;
    delete object;
}

struct DetachedDelete {
    void operator()(CDrawObject* object) const { DeleteDetached(object); }
};

template <class T = CDrawObject>
using WorkObject = std::unique_ptr<T, DetachedDelete>;

// A list that owns its members for its lifetime.
struct CWorkList {
    CWorkList() = default;
    CWorkList(const CWorkList&) = delete;
    CWorkList& operator=(const CWorkList&) = delete;
    ~CWorkList() { list.DeleteAll(); }

    CDrawObjectList list;
};

// The geometry shapes of a work list, owned.
struct CWorkShapes {
    CWorkShapes() = default;
    CWorkShapes(const CWorkShapes&) = delete;
    CWorkShapes& operator=(const CWorkShapes&) = delete;
    ~CWorkShapes()
    {
        for (CVantreliaGeoPolyPolyline* shape : shapes) delete shape;
    }

    std::vector<CVantreliaGeoPolyPolyline*> shapes;
};
