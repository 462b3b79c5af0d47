// A page document that records undo brackets, removals and hints, and a view
// that keeps the connection points of Connect, for the curve tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PageTestSupport.h"
#include "platform/Array.h"

// A view with a selection that keeps the two connection points of Connect.
class CConnectView : public CPageView {
public:
    CArray<CPoint> points;
    int resets = 0;

    CConnectView()
    {
        points.Add(CPoint(-1, -1));
        points.Add(CPoint(-1, -1));
    }
    void SetConnectPoints(const CPoint& c0, const CPoint& c1)
    {
        points.SetAt(0, c0);
        points.SetAt(1, c1);
    }
    CArray<CPoint> GetConnectPoints() const override { return points; }
    void ResetConnectPoints() override
    {
        ++resets;
        SetConnectPoints(CPoint(-1, -1), CPoint(-1, -1));
    }
};

// A document with a page and a view that records undo brackets, removals
// and update hints.
class CBracketDocument : public CPageDocument {
public:
    std::vector<std::string> brackets;
    std::vector<CDrawObject*> removed;
    std::vector<std::pair<long, CObject*>> hints;

    void BeginModify(CDrawObject*) override { brackets.emplace_back("begin"); }
    void EndModify(CDrawObject*) override { brackets.emplace_back("end"); }
    void RemoveObject(CDrawObject* object) override { removed.push_back(object); }
    void UpdateAllViews(CDrawView*, long hint, CObject* object) override { hints.emplace_back(hint, object); }
};
