/*
 * Supplies a view and a document whose answers are plain fields, plus builders for the curves
 * placed on a page. A test fills in the selection, colours and cutter settings, links the page and
 * view to the document, runs a command, and then reads what was invalidated, detached or
 * bracketed. The stored pointers are not deleted by these classes, so the test has to keep the
 * objects alive while it uses them.
 */
#pragma once

#include <initializer_list>
#include <vector>

#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawView.h"
#include "geometry/Polyline.h"
#include "platform/MathUtil.h"

// A view at a fixed zoom with a selection and the output settings of the
// cutting commands, all set directly by the tests.
class CPageView : public CDrawView {
public:
    double scale = 1.0;
    CDrawObjectList selection;
    // Each entry holds a colour and its perforation flag. The three colour getters share this
    // list, so count and indices agree.
    std::vector<std::pair<COLORREF, bool>> colors;
    BOOL allColors = TRUE;
    BOOL colorOrder = FALSE;
    BOOL shift = FALSE;
    int objectFilter = 0;
    unsigned int capabilities = 0;
    unsigned int deviceFlags = 0;
    int pageHeight = 0;
    // Repeated requests for the same object are kept, which lets a test count them as well as see
    // their order.
    std::vector<CDrawObject*> invalidated;
    int invalidatedAll = 0;

    CPoint DocToClient(const CPoint& p) const override
    {
        return CPoint(RoundToInt(p.x * scale), RoundToInt(p.y * scale));
    }
    CRect DocToClientRect(const CRect& r) const override
    {
        CRect out(DocToClient(r.TopLeft()), DocToClient(r.BottomRight()));
        out.NormalizeRect();
        return out;
    }
    double GetScale() const override { return scale; }
    CDrawObjectList* GetSelection() override { return &selection; }
    void InvalidateObject(CDrawObject* o) override { invalidated.push_back(o); }
    void InvalidateAll() override { ++invalidatedAll; }
    int GetOutputObjectFilter() const override { return objectFilter; }
    BOOL GetOutputShift() const override { return shift; }
    BOOL IsAllColors() const override { return allColors; }
    BOOL IsColorOrder() const override { return colorOrder; }
    unsigned int GetCutterCapabilities() const override { return capabilities; }
    int GetCutColorCount() const override { return static_cast<int>(colors.size()); }
    // The index is not checked, and a negative one turns into a huge size_t. Callers have to stay
    // below GetCutColorCount.
    COLORREF GetCutColor(int i) const override { return colors[static_cast<size_t>(i)].first; }
    bool GetCutColorPerforated(int i) const override { return colors[static_cast<size_t>(i)].second; }
    unsigned int GetCutDeviceFlags() const override { return deviceFlags; }
    int GetCutPageHeight() const override { return pageHeight; }
};

// A document with one current page and one view.
class CPageDocument : public CDrawDocument {
public:
    CDrawPage* page = nullptr;
    CPageView* view = nullptr;
    std::vector<CDrawObject*> detached;
    // The first counter keeps growing with each list opened, while the second returns to 0 once
    // each begin has met its end. Together they tell a balanced command from one that never opened
    // a bracket.
    int listBrackets = 0;
    int openBrackets = 0;

    void BeginModify(CDrawObject*) override {}
    void EndModify(CDrawObject*) override {}
    void BeginModifyList(CDrawObjectList*) override
    {
        ++listBrackets;
        ++openBrackets;
    }
    void EndModifyList(CDrawObjectList*) override { --openBrackets; }
    void CancelModify() override {}
    void DetachObject(CDrawObject* o) override { detached.push_back(o); }
    void RemoveObject(CDrawObject*) override {}
    void UpdateAllViews(CDrawView*, long, CObject*) override {}
    CDrawView* GetView() override { return view; }
    CDrawPage* GetCurrentPage() override { return page; }
};

inline CPolyline PolylineOf(std::initializer_list<CPoint> pts)
{
    CPolyline l;
    for (const CPoint& p : pts) l.Add(p);
    return l;
}

// A closed square curve with the corners (l, t) and (r, b), in document units.
inline CDrawCurve* NewBox(int l, int t, int r, int b)
{
    CPolyPolyline set;
    // The first corner is repeated at the end, since that is what closes the outline: four corners
    // need five points.
    set.Add(new CPolyline(PolylineOf({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}})));
    return new CDrawCurve(set);
}

// An open curve through the given points.
inline CDrawCurve* NewLine(std::initializer_list<CPoint> pts)
{
    CPolyPolyline set;
    // The points are taken as given, so the line stays open unless the caller repeats the first
    // one.
    set.Add(new CPolyline(PolylineOf(pts)));
    return new CDrawCurve(set);
}

// Objects of a list, head to tail.
inline std::vector<CDrawObject*> Members(const CDrawObjectList& list)
{
    std::vector<CDrawObject*> out;
    // GetNextObject returns the current object and moves pos on, so the loop needs no step of its
    // own. An empty list starts at null and gives an empty vector.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNextObject(pos));
    return out;
}
