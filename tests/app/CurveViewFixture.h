// A real document and view with curves on the page, for the curve commands
// and the curve joiner.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/DocTestSupport.h"
#include "tests/app/FakeViewHost.h"
#include "tests/drawing/CurveTestSupport.h"
#include "app/document/VantreliaDoc.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"

class CurveViewFixture : public ::testing::Test {
protected:
    CurveViewFixture()
    {
        ResetDrawTools();
        view = std::make_unique<CVantreliaView>(&host);
        view->SetDocument(&doc);
        doc.m_sizeMedia = CSize(100000, 200000);
        doc.AddView(view.get());
        doc.OnNewDocument();
    }
    ~CurveViewFixture() override
    {
        view->DeselectObject(nullptr, FALSE);
        doc.RemoveView(view.get());
        ResetDrawTools();
    }

    // A curve at the head of the page, added as one undo step.
    CDrawCurve* AddCurve(std::initializer_list<CBezierPoint> paths)
    {
        CDrawCurve* curve = CurveOf(paths).release();
        CDrawObjectList list;
        list.AddTail(curve);
        doc.AttachObjects(&list);
        doc.EndModify(curve);
        return curve;
    }
    std::vector<CDrawObject*> PageObjects() const { return view->GetPageObjects(); }
    void SetConnectPoints(const CPoint& c0, const CPoint& c1) { view->m_connectPoints = {c0, c1}; }

    FakeViewHost host;
    CVantreliaDoc doc;
    std::unique_ptr<CVantreliaView> view;
};
