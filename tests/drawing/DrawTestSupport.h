/*
 * Stands in for the view and document that drawing objects talk to, and builds inputs for
 * transform tests. The view maps coordinates with a plain scale and origin, while the document
 * stores detach, remove and update requests in call order and does nothing for the modify calls.
 * The free functions build Bézier paths and write an object's transform fields directly, past its
 * setters.
 */
#pragma once

#include <map>
#include <vector>

#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawView.h"
#include "geometry/BezierPoint.h"
#include "platform/MathUtil.h"

// A view at a fixed zoom: client = document * scale + origin.
class CFakeView : public CDrawView {
public:
    double scale = 1.0;
    CPoint origin;
    std::map<int, CDrawObject*> frames;

    CPoint DocToClient(const CPoint& p) const override
    {
        // Rounding comes before the origin is added, so the origin shifts results by whole pixels:
        // 15 at scale 0.1 with origin 7 gives 2 + 7 = 9.
        return CPoint(RoundToInt(p.x * scale) + origin.x, RoundToInt(p.y * scale) + origin.y);
    }
    CRect DocToClientRect(const CRect& r) const override
    {
        CRect out(DocToClient(r.TopLeft()), DocToClient(r.BottomRight()));
        // A negative scale swaps the corners, so the rectangle is put back in order.
        out.NormalizeRect();
        return out;
    }
    double GetScale() const override { return scale; }
    CDrawObject* FindGroupFrame(int groupId) override
    {
        // Looking up with find keeps an unknown id from being inserted as a null entry.
        auto it = frames.find(groupId);
        return it == frames.end() ? nullptr : it->second;
    }
};

// Records what the objects ask of their document.
class CFakeDocument : public CDrawDocument {
public:
    CFakeView* view = nullptr;
    std::vector<CDrawObject*> detached;
    std::vector<CDrawObject*> removed;
    std::vector<std::pair<long, CObject*>> hints;

    void BeginModify(CDrawObject*) override {}
    void EndModify(CDrawObject*) override {}
    void BeginModifyList(CDrawObjectList*) override {}
    void EndModifyList(CDrawObjectList*) override {}
    void CancelModify() override {}
    void DetachObject(CDrawObject* o) override { detached.push_back(o); }
    void RemoveObject(CDrawObject* o) override { removed.push_back(o); }
    void UpdateAllViews(CDrawView*, long hint, CObject* o) override { hints.emplace_back(hint, o); }
    CDrawView* GetView() override { return view; }
};

inline CBezierSegment Node(int x, int y, int inDx = 0, int inDy = 0, int outDx = 0, int outDy = 0)
{
    return CBezierSegment(x, y, inDx, inDy, outDx, outDy);
}

inline CBezierPoint Path(std::initializer_list<CBezierSegment> nodes, bool closed)
{
    CBezierPoint p;
    for (const CBezierSegment& n : nodes) p.Add(n);
    p.closed = closed ? 1 : 0;
    return p;
}

// Sets an object's local bounds and transform directly, for transform tests.
inline void SetTransform(CDrawObject& o, const CRect& local, const CPoint& anchor, const CPoint& translation,
                         double sx, double sy, int rotation, int slant, bool mirrored)
{
    o.m_rcLocal = local;
    o.m_ptLocalAnchor = anchor;
    o.m_ptTranslation = translation;
    o.m_dScaleX = sx;
    o.m_dScaleY = sy;
    o.m_nRotation = rotation;
    o.m_nSlant = slant;
    o.m_bMirrored = mirrored ? TRUE : FALSE;
    // The sine, cosine, slant factor and aspect derive from the fields above, so they are
    // refreshed last. Handles and bounds are not: call RecalcHandles before reading them.
    o.RecalcRotation();
    o.RecalcSlant();
    o.RecalcAspect();
}
