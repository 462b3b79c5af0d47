// Document fixtures for tests: a document with a view and a page, small shapes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../drawing/DrawTestSupport.h"
#include "app/document/DocumentView.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"

// A view of the document at zoom 1 that keeps a selection and records hints.
class CFakeDocView : public CDocumentView {
public:
    CDrawObjectList selection;
    std::vector<std::pair<long, CObject*>> hints;
    unsigned int deviceFlags = 0;
    int invalidations = 0;

    CPoint DocToClient(const CPoint& p) const override { return p; }
    CRect DocToClientRect(const CRect& r) const override
    {
        CRect out = r;
        out.NormalizeRect();
        return out;
    }
    double GetScale() const override { return 1.0; }
    CDrawObjectList* GetSelection() override { return &selection; }
    void InvalidateAll() override { ++invalidations; }

    void OnUpdate(CDrawView*, long hint, CObject* object) override
    {
        hints.emplace_back(hint, object);
        if (hint == kHintObjectLeft) {
            for (POSITION pos = selection.Find(object); pos != nullptr; pos = selection.Find(object)) {
                selection.RemoveAt(pos);
            }
        }
    }
    void SelectObject(CDrawObject* object) override
    {
        if (!selection.Contains(object)) selection.AddTail(object);
    }
    void DeselectObject(CDrawObject* object) override
    {
        if (object != nullptr) {
            if (POSITION pos = selection.FindObject(object)) selection.RemoveAt(pos);
            object->SetSelectionMode(0, 0);
            return;
        }
        // Leaving the selection ends any node editing, as the real view does.
        for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) selection.GetNextObject(pos)->SetSelectionMode(0, 0);
        selection.RemoveAll();
    }
    unsigned int GetDeviceFlags() const override { return deviceFlags; }
    void PostCommand(UINT id) override { posted.push_back(id); }

    std::vector<UINT> posted;
};

// A closed box curve, heap-made for pages that own it.
inline CDrawCurve* NewBox(int x, int y, int w, int h)
{
    return new CDrawCurve(Path({Node(x, y), Node(x + w, y), Node(x + w, y + h), Node(x, y + h)}, true), nullptr);
}

// A symbol file at `path` holding one box, written by a document of its own;
// FALSE when it could not be written.
inline BOOL WriteBoxSymbol(const std::string& path, int x, int y, int w, int h)
{
    CVantreliaDoc source;
    source.OnNewDocument();
    CDrawObjectList objects;
    CDrawCurve* box = NewBox(x, y, w, h);
    box->m_pDocument = &source;
    objects.AddTail(box);
    const BOOL written = source.WriteSymbolFile(path, &objects);
    objects.RemoveAll();
    delete box;
    return written;
}

// A document with a view and a fresh page of 100 x 200 mm.
class CDocFixture {
public:
    CVantreliaDoc doc;
    CFakeDocView view;

    CDocFixture()
    {
        doc.m_sizeMedia = CSize(100000, 200000);
        doc.AddView(&view);
        doc.OnNewDocument();
    }
    ~CDocFixture() { doc.RemoveView(&view); }

    CDrawObjectList& Page() { return doc.m_pCurPage->m_objects; }
    // Adds the object at the head of the current page and records the step.
    CDrawObject* Add(CDrawObject* object)
    {
        CDrawObjectList list;
        list.AddTail(object);
        doc.AttachObjects(&list);
        doc.EndModify(object);
        return object;
    }
    std::vector<CDrawObject*> PageObjects()
    {
        std::vector<CDrawObject*> out;
        for (POSITION pos = Page().GetHeadPosition(); pos != nullptr;) out.push_back(Page().GetNextObject(pos));
        return out;
    }
};
