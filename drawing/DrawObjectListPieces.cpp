// Weld, subtract and overlap on a work list of closed curves: the member
// pairs whose outlines cross are cut at the crossing points, so that every
// subpath becomes a piece between crossings, and each piece is kept or
// dropped by testing one of its points against the other shapes.

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/DrawCurve.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/WorkList.h"
#include "geometry/CrossingIndex.h"
#include "geometry/GeoPolyPolyline.h"
#include "geometry/GeoPolyline.h"
#include "geometry/Polyline.h"

namespace {

LONG GrowByOne(LONG v) { return v == INT_MAX ? v : v + 1; }

// The bounds of an object's polylines, right and bottom grown by 1 so that
// the inclusive edges of the polylines count with the platform's
// point-in-rectangle rule.
CRect GrownPolylineBounds(const CDrawObject& o)
{
    if (o.m_pPolylines == nullptr) return CRect();
    CRect r = o.m_pPolylines->GetBoundRect();
    r.right = GrowByOne(r.right);
    r.bottom = GrowByOne(r.bottom);
    return r;
}

bool RectsMeet(const CRect& a, const CRect& b)
{
    CRect common;
    return common.IntersectRect(a, b);
}

// The shapes of `shapes` that are not the member's own, by comparing the
// member's unsplit clone with each.
std::vector<const CVantreliaGeoPolyPolyline*> OtherShapes(const std::vector<CVantreliaGeoPolyPolyline*>& shapes,
                                                          const CDrawObject* own)
{
    std::vector<const CVantreliaGeoPolyPolyline*> others;
    for (const CVantreliaGeoPolyPolyline* shape : shapes) {
        if (shape == nullptr) continue;
        if (own != nullptr && own->m_pPolylines != nullptr && own->m_pPolylines->IsSameAs(*shape)) continue;
        others.push_back(shape);
    }
    return others;
}

// Whether the piece goes. `dropWhenInside` is the inside answer that drops
// it; with `filter` a polyline decides only where ShapeDecidesPiece says so.
bool DropPiece(const CDrawObject& piece, const std::vector<const CVantreliaGeoPolyPolyline*>& others,
               bool dropWhenInside, bool filter, const CArray<CPoint>& crossings)
{
    const CPolyline* first = piece.m_pPolylines != nullptr && piece.m_pPolylines->GetSize() > 0
                                 ? piece.m_pPolylines->GetAt(0)
                                 : nullptr;
    // A piece without two points has no test point and outlines nothing.
    if (first == nullptr || first->GetSize() < 2) return true;
    const CPoint t = GetPieceTestPoint(piece);
    const CVector point(t.x, t.y, 0.0);
    for (const CVantreliaGeoPolyPolyline* shape : others) {
        for (const CVantreliaGeoPolyline* g : shape->m_members) {
            if (g == nullptr) continue;
            if (filter && !ShapeDecidesPiece(&piece, *g, crossings)) continue;
            if ((g->IsPointInside(point) != FALSE) == dropWhenInside) return true;
        }
    }
    return false;
}

// Cuts the member into its pieces: every subpath but the last becomes a
// curve of its own, tested at once; the member keeps its last subpath and is
// tested last. Kept pieces go to the list's tail; a dropped member is marked.
template <class Test>
void SortPieces(CDrawObjectList& list, CDrawCurve* member, CDrawObjectList& marked, Test drop)
{
    while (CDrawCurve* piece = member->DetachFirstSubpath()) {
        if (drop(*piece))
            DeleteDetached(piece);
        else
            list.AddTail(piece);
    }
    if (drop(*member)) marked.AddTail(member);
}

}  // namespace

// ---------------------------------------------------------------- pairs

void CDrawObjectList::AddPairRecord(int first, int second, CArray<tagOverlapPair>& pairs) const
{
    tagOverlapPair record;
    int index = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr; ++index) {
        CDrawObject* o = GetNextObject(pos);
        if (o == nullptr) continue;
        if (index == first) {
            record.pFirst = o;
            record.rect = o->GetBoundRect();
        } else if (index == second) {
            record.pSecond = o;
            if (record.pFirst != nullptr)
                record.rect.UnionRect(record.rect, o->GetBoundRect());
            else
                record.rect = o->GetBoundRect();
        }
    }
    record.rect.right = GrowByOne(record.rect.right);
    record.rect.bottom = GrowByOne(record.rect.bottom);
    pairs.Add(record);
}

void CDrawObjectList::EnumeratePairs(int count, CArray<tagOverlapPair>& pairs, BOOL skipApart) const
{
    if (count < 2) {
        AddPairRecord(0, 1, pairs);
        return;
    }
    std::vector<CRect> bounds;
    if (skipApart) {
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            const CDrawObject* o = GetNextObject(pos);
            bounds.push_back(o != nullptr ? GrownPolylineBounds(*o) : CRect());
        }
    }
    for (int i = 0; i < count - 1; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (skipApart && i < static_cast<int>(bounds.size()) && j < static_cast<int>(bounds.size()) &&
                !RectsMeet(bounds[static_cast<std::size_t>(i)], bounds[static_cast<std::size_t>(j)]))
                continue;
            AddPairRecord(i, j, pairs);
        }
    }
}

void CDrawObjectList::CollectUnpaired(const CArray<tagOverlapPair>& pairs, CDrawObjectList* out) const
{
    if (out == nullptr || pairs.GetSize() == 0) return;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = GetNextObject(pos);
        bool paired = false;
        for (const tagOverlapPair& record : pairs.Vector()) {
            if (record.pFirst == o || record.pSecond == o) {
                paired = true;
                break;
            }
        }
        if (!paired) out->AddHead(o);
    }
}

BOOL CDrawObjectList::SplitOverlappingPairs(CArray<tagOverlapPair>& pairs, int mode, CDrawObjectList* unpaired)
{
    // One member has no partner; a record with a missing member would be
    // read by the subtract test below.
    if (GetCount() < 2) return FALSE;
    // Weld and overlap drop every pair without crossings, so pairs whose
    // outlines cannot meet need no record; subtract reads them all.
    EnumeratePairs(GetCount(), pairs, mode != kSplitSubtract);

    std::vector<bool> dropped(static_cast<std::size_t>(pairs.GetSize()), false);
    for (int k = 0; k < pairs.GetSize(); ++k) {
        tagOverlapPair& record = pairs.ElementAt(k);
        CDrawObject* first = record.pFirst;
        CDrawObject* second = record.pSecond;
        if (first != nullptr && second != nullptr && first->m_pPolylines != nullptr &&
            second->m_pPolylines != nullptr) {
            // second.GetIntersections(first), testing only segments whose boxes meet.
            const std::vector<CPoint> hits = CCrossingIndex(*first->m_pPolylines).Find(*second->m_pPolylines);
            record.crossings.RemoveAll();
            for (const CPoint& p : hits) record.crossings.Add(p);
        }
        if (first == nullptr || second == nullptr || record.crossings.GetSize() == 0) {
            dropped[static_cast<std::size_t>(k)] = true;
            continue;
        }
        for (CDrawObject* member : {first, second}) {
            if (!IsDrawCurve(member)) continue;
            auto* curve = static_cast<CDrawCurve*>(member);
            curve->ClearNodeSelection();
            curve->InsertNodesAtPoints(record.crossings);
            curve->SplitAtPoints(record.crossings);
        }
    }

    bool anyDropped = false;
    for (bool d : dropped) anyDropped = anyDropped || d;
    if (mode == kSplitSubtract && anyDropped) {
        // Two shapes that do not cross may still lie one inside the other,
        // which subtract cannot cut.
        for (int k = pairs.GetSize() - 1; k >= 0; --k) {
            if (!dropped[static_cast<std::size_t>(k)]) continue;
            const tagOverlapPair& record = pairs.GetAt(k);
            if (record.pFirst == nullptr || record.pSecond == nullptr) return FALSE;
            const CRect a = record.pFirst->GetBoundRect();
            const CRect b = record.pSecond->GetBoundRect();
            if (a.PtInRect(b.TopLeft()) || b.PtInRect(a.TopLeft())) return FALSE;
        }
    } else {
        for (int k = pairs.GetSize() - 1; k >= 0; --k) {
            if (dropped[static_cast<std::size_t>(k)]) pairs.RemoveAt(k);
        }
    }

    CollectUnpaired(pairs, unpaired);

    if (mode == kSplitOverlap && pairs.GetSize() > 0) {
        const CRect common = pairs.GetAt(0).rect;
        for (const tagOverlapPair& record : pairs.Vector()) {
            if (!RectsMeet(record.rect, common)) return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- piece tests

CPoint GetPieceTestPoint(const CDrawObject& piece)
{
    if (piece.m_pPolylines == nullptr || piece.m_pPolylines->GetSize() == 0) return CPoint();
    const CPolyline* line = piece.m_pPolylines->GetAt(0);
    if (line == nullptr || line->GetSize() < 2) return CPoint();
    const CPoint& p0 = line->GetAt(0);
    const CPoint& p1 = line->GetAt(1);
    if (IsDrawCurve(&piece) && static_cast<const CDrawCurve&>(piece).IsStraightLine()) {
        // The second point of a straight line is its other end, on the
        // crossing; the middle tells which side the line is on.
        const auto half = [](LONG a, LONG b) {
            return static_cast<LONG>((std::int64_t{b} - a) / 2 + a);
        };
        return CPoint(half(p0.x, p1.x), half(p0.y, p1.y));
    }
    return p1;
}

BOOL ShapeDecidesPiece(const CDrawObject* piece, const CVantreliaGeoPolyline& g, const CArray<CPoint>& crossings)
{
    if (crossings.GetSize() == 0) return TRUE;
    if (!IsDrawCurve(piece)) return FALSE;
    const auto* curve = static_cast<const CDrawCurve*>(piece);
    const bool straight = curve->IsStraightLine() != FALSE;
    const CRect bounds = GrownPolylineBounds(*curve);
    bool touched = false;
    for (const CPoint& c : crossings) {
        bool touches = false;
        if (straight) {
            const CBezierPoint* path = curve->m_outline.GetAt(0);
            const CPoint local = curve->DocToLocal(c);
            touches = local == path->GetAt(0).Anchor() || local == path->GetAt(1).Anchor();
        } else {
            touches = bounds.PtInRect(c);
        }
        if (!touches) continue;
        touched = true;
        if (!g.m_box.IsOutside(CVector(c.x, c.y, 0.0))) return TRUE;
    }
    return touched ? FALSE : TRUE;
}

// ---------------------------------------------------------------- piece selection

void CDrawObjectList::DropPiecesByContainment(const std::vector<CVantreliaGeoPolyPolyline*>& shapes, int mode,
                                              const CDrawObjectList* unsplit, const CArray<CPoint>& crossings)
{
    if (unsplit == nullptr) return;
    // The members and their clones, tail first, before pieces are added.
    std::vector<std::pair<CDrawObject*, const CDrawObject*>> members;
    POSITION own = unsplit->GetTailPosition();
    for (POSITION pos = GetTailPosition(); pos != nullptr && own != nullptr;)
        members.emplace_back(GetPrevObject(pos), unsplit->GetPrevObject(own));

    const bool dropWhenInside = mode == kDropWeld;
    const bool filter = mode == kDropOverlap;
    CDrawObjectList marked;
    for (const auto& [member, clone] : members) {
        if (!IsDrawCurve(member)) continue;
        const auto others = OtherShapes(shapes, clone);
        SortPieces(*this, static_cast<CDrawCurve*>(member), marked, [&](const CDrawObject& piece) {
            return DropPiece(piece, others, dropWhenInside, filter, crossings);
        });
    }
    DeleteObjects(&marked);
}

void CDrawObjectList::DropPiecesForSubtract(const std::vector<CVantreliaGeoPolyPolyline*>& shapes,
                                            const CDrawObjectList* unsplit, const CArray<CPoint>& crossings)
{
    if (IsEmpty() || unsplit == nullptr || unsplit->IsEmpty()) return;
    CDrawObject* back = GetTailObject();
    const CDrawObject* backClone = unsplit->GetTailObject();
    if (back == nullptr) return;

    // Shapes nowhere near the shape cut from cannot cut it.
    const CRect backBounds = back->GetBoundRect();
    CDrawObjectList far;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = GetNextObject(pos);
        if (o != nullptr && o != back && !RectsMeet(o->GetBoundRect(), backBounds)) far.AddTail(o);
    }
    DeleteObjects(&far);

    std::vector<CDrawObject*> members;
    for (POSITION pos = GetTailPosition(); pos != nullptr;) members.push_back(GetPrevObject(pos));

    const auto backOthers = OtherShapes(shapes, backClone);
    std::vector<const CVantreliaGeoPolyPolyline*> backShape;
    if (!shapes.empty() && shapes.front() != nullptr) backShape.push_back(shapes.front());

    CDrawObjectList marked;
    for (CDrawObject* member : members) {
        if (!IsDrawCurve(member)) continue;
        const bool isBack = member == back;
        SortPieces(*this, static_cast<CDrawCurve*>(member), marked, [&](const CDrawObject& piece) {
            // The back shape loses what lies inside a cutting shape; a
            // cutting shape keeps only what lies inside the back shape.
            return isBack ? DropPiece(piece, backOthers, true, false, crossings)
                          : DropPiece(piece, backShape, false, true, crossings);
        });
    }
    DeleteObjects(&marked);
}
