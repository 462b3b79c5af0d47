// A real document shown in the real view on a 100 x 200 mm page.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "tests/app/DocTestSupport.h"
#include "tests/app/FakeViewHost.h"
#include "app/document/VantreliaDoc.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawObjectList.h"

// The document with its view in a fake window; the tools start afresh.
class DocViewFixture : public ::testing::Test {
protected:
    DocViewFixture()
    {
        ResetDrawTools();
        view = std::make_unique<CVantreliaView>(&host);
        view->SetDocument(&doc);
        doc.m_sizeMedia = CSize(100000, 200000);
        doc.AddView(view.get());
        doc.OnNewDocument();
        // The screen mapping as the window's first paint leaves it: without
        // it every document point maps onto the client origin.
        view->SetPaintMapping(FALSE, CPoint());
    }
    ~DocViewFixture() override
    {
        view->DeselectObject(nullptr, FALSE);
        doc.RemoveView(view.get());
        ResetDrawTools();
    }

    // Puts the object at the head of the current page (no undo step).
    CDrawObject* Add(CDrawObject* object)
    {
        CDrawObjectList list;
        list.AddTail(object);
        doc.AttachObjects(&list);
        return object;
    }

    FakeViewHost host;
    CVantreliaDoc doc;
    std::unique_ptr<CVantreliaView> view;
};
