// A real document and view with curves on the page, for the curve commands
// and the curve joiner.
#pragma once

#include <initializer_list>
#include <vector>

#include "tests/app/DocViewFixture.h"
#include "tests/drawing/CurveTestSupport.h"
#include "drawing/DrawCurve.h"

class CurveViewFixture : public DocViewFixture {
protected:
    // A curve at the head of the page, added as one undo step.
    CDrawCurve* AddCurve(std::initializer_list<CBezierPoint> paths)
    {
        CDrawCurve* curve = CurveOf(paths).release();
        Add(curve);
        doc.EndModify(curve);
        return curve;
    }
    std::vector<CDrawObject*> PageObjects() const { return view->GetPageObjects(); }
    void SetConnectPoints(const CPoint& c0, const CPoint& c1) { view->m_connectPoints = {c0, c1}; }
};
