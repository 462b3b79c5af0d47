#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"

class CDrawObject;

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
};
