// Views over plain object lists for view tests.
#pragma once

#include <vector>

#include "app/view/VantreliaView.h"
#include "drawing/DrawObject.h"

// A view whose current page is a plain list of objects.
class PageView : public CVantreliaView {
public:
    using CVantreliaView::CVantreliaView;
    std::vector<CDrawObject*> GetPageObjects() const override { return page; }
    std::vector<CDrawObject*> page;
};

// An ungrouped object with its bounds.
struct Shape : CDrawObject {
    explicit Shape(const CRect& bounds)
    {
        m_rcBound = bounds;
        m_rcPolyBounds = bounds;
    }
};
