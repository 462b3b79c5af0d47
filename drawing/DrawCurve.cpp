/*
 * Builds curves from a point, polylines or Bezier paths and keeps what is derived from the outline
 * in step with it. The outline is the source: Update removes subpaths of fewer than two nodes,
 * then renews the local box, the polylines, the handles and, for a straight line, the pivot.
 * Building from whole paths, loading, copying and detaching a subpath therefore end in Update, and
 * its FALSE means that no usable geometry was made.
 */
#include "drawing/DrawCurve.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/Archive.h"
#include "platform/Exception.h"

IMPLEMENT_SERIAL(CDrawCurve, CDrawObject, VERSIONABLE_SCHEMA | 1)

namespace {
// 2^-126, the smallest normal float: below it a scale counts as unset.
constexpr double kFloatMin = 1.1754943508222875e-38;
}  // namespace

BOOL IsStraightBezierSegment(const CCubicBezier& segment)
{
    return segment.p1 == segment.p0 && segment.p2 == segment.p3;
}

void CDrawCurve::InitCurveDefaults()
{
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
    m_nEditMode = kCurveEditNone;
    m_nodeHit = tagNodeHit();
}

CDrawCurve::CDrawCurve() { InitCurveDefaults(); }

CDrawCurve::CDrawCurve(const CPoint& docPoint)
{
    InitCurveDefaults();
    auto path = std::make_unique<CBezierPoint>();
    // The defaults come first because the conversion to local units depends on the scales.
    path->Add(CBezierSegment(DocToLocal(docPoint)));
    m_outline.Add(path.release());
    // No update: a one-node subpath would be dropped at once.
}

CDrawCurve::CDrawCurve(const CPolyPolyline& polylines)
{
    InitCurveDefaults();
    for (int i = 0; i < polylines.GetSize(); ++i) {
        const CPolyline* line = polylines.GetAt(i);
        if (line == nullptr || line->GetSize() < 1) continue;
        auto path = std::make_unique<CBezierPoint>();
        for (const CPoint& p : *line) path->Add(CBezierSegment(p));
        const int n = line->GetSize();
        // A repeated first point marks a closed line: A B C A becomes three nodes and the closed
        // flag. A single point equals itself too, so its path ends up empty and Update drops it.
        if (line->GetAt(n - 1) == line->GetAt(0)) {
            path->RemoveAt(path->GetSize() - 1);
            path->closed = 1;
        }
        m_outline.Add(path.release());
    }
    m_rcLocal = m_outline.GetBoundRect();
    // Anchor and translation on the same point, with scale 1, make local units equal to document
    // units.
    m_ptLocalAnchor = m_rcLocal.TopLeft();
    m_ptTranslation = m_rcLocal.TopLeft();
    Update(0);
}

CDrawCurve::CDrawCurve(const CBezierPoint& path, const CDrawObject* templateObject)
{
    InitCurveDefaults();
    // Runs after the defaults, so that the template's transform replaces the scale of 1 set there.
    if (templateObject != nullptr) CDrawObject::CopyFrom(templateObject);
    m_outline.Add(new CBezierPoint(path));
    Update(0);
}

CDrawCurve::CDrawCurve(const CBezierPointArray& paths, const CDrawObject* templateObject)
{
    InitCurveDefaults();
    if (templateObject != nullptr) CDrawObject::CopyFrom(templateObject);
    // A subpath of fewer than two nodes is not copied: the update would
    // drop it at once, and a file of millions of bare pen moves would
    // otherwise be copied whole only to be thrown away.
    for (int i = 0; i < paths.GetSize(); ++i) {
        const CBezierPoint* path = paths.GetAt(i);
        if (path != nullptr && path->GetSize() >= 2) m_outline.Add(new CBezierPoint(*path));
    }
    Update(0);
}

void CDrawCurve::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    // The base part precedes the outline in the archive, and loading relies on the same order.
    m_outline.Serialize(ar);
    if (ar.IsLoading()) Update(0);
}

CDrawObject* CDrawCurve::Clone() const
{
    try {
        // The constructor leaves the edit mode at kCurveEditNone, so a clone of a curve in node
        // editing does not start in that mode, unlike a target of CopyFrom.
        return new CDrawCurve(m_outline, this);
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return nullptr;
}

BOOL CDrawCurve::CopyFrom(const CDrawObject* source)
{
    CDrawObject::CopyFrom(source);
    if (source != nullptr && source != this && source->IsKindOf(RUNTIME_CLASS(CDrawCurve)))
        m_nEditMode = static_cast<const CDrawCurve*>(source)->m_nEditMode;
    return Update(0);
}

BOOL CDrawCurve::Update(int flags)
{
    // One pass over the subpaths: those kept close up in their order, so
    // that an outline of very many degenerate subpaths costs no more than
    // its length.
    std::vector<CBezierPoint*>& paths = m_outline.Vector();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        CBezierPoint* path = paths[i];
        if (path == nullptr) continue;
        if (path->GetSize() < 2) {
            delete path;
            continue;
        }
        paths[kept++] = path;
    }
    // The slots cut off hold pointers already moved forward, deleted or null, so nothing may be
    // deleted here. Subpaths of 3, 1 and 4 nodes leave kept at 2, with the first and third in
    // front.
    paths.resize(kept);
    if (m_outline.GetSize() == 0) {
        if (m_pPolylines != nullptr) m_pPolylines->DeleteAll();
        return FALSE;
    }

    m_rcLocal = m_outline.GetBoundRect();
    m_rcLocal.NormalizeRect();
    // A vertical line has no width, so a horizontal scale near zero says nothing about it and is
    // set to 1. A box with some width keeps its scale, however small.
    if (m_rcLocal.Width() == 0 && std::fabs(m_dScaleX) < kFloatMin) m_dScaleX = 1.0;
    if (m_rcLocal.Height() == 0 && std::fabs(m_dScaleY) < kFloatMin) m_dScaleY = 1.0;

    // The pivot step below reads the first polyline, so flattening comes first. When it fails,
    // handles, pivot and offset outline stay as they were.
    if (!BuildPolylines(flags != 0)) return FALSE;
    RecalcHandles();
    if (IsStraightLine() && m_pPolylines->GetSize() > 0) {
        const CPolyline* first = m_pPolylines->GetAt(0);
        if (first != nullptr && first->GetSize() > 0) m_ptPivot = first->GetAt(0);
    }
    // The offset outline belonged to the geometry before this update.
    DeleteOffsetOutline();
    return TRUE;
}

void CDrawCurve::SetSelectionMode(int mode, int editMode)
{
    // A grouped curve passes the edit mode on to its group frame, which gets selection mode 1
    // whatever mode the curve itself is given.
    if (m_nGroupId > 0) {
        if (CDrawObject* frame = FindGroupFrame()) frame->SetSelectionMode(1, editMode);
    }
    m_nSelectionMode = mode;
    m_nEditMode = editMode;
}

void CDrawCurve::DrawPivotMark(DeviceContext* dc, CDrawView* view)
{
    if (m_nEditMode == kCurveEditNone) CDrawObject::DrawPivotMark(dc, view);
}

BOOL CDrawCurve::IsStraightLine() const
{
    if (m_outline.GetSize() != 1) return FALSE;
    const CBezierPoint* path = m_outline.GetAt(0);
    if (path == nullptr || path->GetSize() != 2) return FALSE;
    // Only the two handles between the nodes count; one on the outer side of either node does not
    // matter.
    return !path->GetAt(0).HasOutHandle() && !path->GetAt(1).HasInHandle();
}

CDrawCurve* CDrawCurve::DetachFirstSubpath()
{
    // The last subpath always stays here: with three sound subpaths, two calls give a curve each
    // and the third gives null.
    if (m_outline.GetSize() <= 1) return nullptr;
    std::unique_ptr<CBezierPoint> taken(m_outline.GetAt(0));
    m_outline.RemoveAt(0);
    if (!Update(0)) return nullptr;
    try {
        auto curve = std::make_unique<CDrawCurve>();
        curve->m_outline.Add(taken.get());
        // Released only after Add has returned, so the path is still freed if adding it throws.
        taken.release();
        curve->CopyAttributes(this);
        if (!curve->Update(0)) {
            // Not on any page: it must not detach itself from the document.
            curve->m_pDocument = nullptr;
            return nullptr;
        }
        return curve.release();
    } catch (const CMemoryException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return nullptr;
}
