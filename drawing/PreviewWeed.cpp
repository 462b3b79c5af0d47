/*
 * Builds one preview curve out of a border, hatch lines and a rubber band, as the bits of m_nMode
 * ask. BuildPreview makes the parts in a fixed order: the band first because its outlines widen
 * the border, then the border, then the lines, which run across shapes and border together. The
 * band curves are kept between previews and made again only when marked stale or missing. OnOK
 * moves the preview into a result list, which belongs to this class until TakeResultList is
 * called.
 */
#include "drawing/PreviewWeed.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/PreviewPaint.h"
#include "drawing/WeedLineBuilder.h"
#include "drawing/WorkList.h"
#include "geometry/HatchLineGenerator.h"
#include "geometry/Polyline.h"
#include "platform/Prompter.h"

namespace {

CPreviewWeedRunner* g_previewWeedRunner = nullptr;

bool HasSubpaths(const CDrawCurve* curve) { return curve != nullptr && curve->m_outline.GetSize() > 0; }

// A third of a length rounded up, kept within the range of the space fields:
// a design of more than 3 m would otherwise open with spaces the fields
// refuse at every reading.
int DefaultSpace(LONG length)
{
    // A length of 10000 gives 3334. A length of 0 is lifted to 100, and 4000000 is cut to 1000000.
    const std::int64_t third = (std::max<std::int64_t>(length, 0) + 2) / 3;
    return static_cast<int>(std::clamp<std::int64_t>(third, CPreviewWeed::kMinSpace, CPreviewWeed::kMaxSpace));
}

// The interval of a direction: its space, or its extent over the segment
// count rounded up.
int LineInterval(bool bySpace, int space, LONG extent, int count)
{
    if (bySpace) return space;
    // A count the range check refused may already be stored.
    const std::int64_t n = std::max(count, 1);
    // An extent of 10000 in 3 segments gives 3334. Rounding up makes three intervals cover 10002,
    // so no narrow fourth strip is left over.
    return static_cast<int>((std::max<std::int64_t>(extent, 0) + n - 1) / n);
}

// The weed lines of one direction: hatch lines at `angle` degrees across
// the shape, every other one run backwards so the knife zigzags.
void WeedLines(const CPolyPolyline& shape, int angle, int spacing, int reverse, CPolyPolyline& out)
{
    CHatchLineGenerator generator;
    generator.SetShape(shape);
    generator.angle = angle;
    generator.spacing = spacing;
    generator.zigzag = 1;
    generator.reverse = static_cast<unsigned char>(reverse);
    generator.Generate(&out);
}

}  // namespace

CPreviewWeedRunner* SetPreviewWeedRunner(CPreviewWeedRunner* runner)
{
    CPreviewWeedRunner* previous = g_previewWeedRunner;
    g_previewWeedRunner = runner;
    return previous;
}

CPreviewWeed::CPreviewWeed(CDrawDocument* document, CDrawObjectList* objects, BOOL originLower)
    : m_bOriginLower(originLower), m_pObjects(objects), m_pDocument(document)
{
}

CPreviewWeed::~CPreviewWeed()
{
    DeleteDetached(m_pPreview);
    DeleteRubberBand();
    if (m_pResult != nullptr) {
        // A list that was not taken still holds its curve, so the members are deleted before the
        // list itself.
        m_pResult->DeleteAll();
        delete m_pResult;
    }
}

int CPreviewWeed::DoModal()
{
    if (g_previewWeedRunner == nullptr) return IDCANCEL;
    return g_previewWeedRunner->Run(*this);
}

CDrawObjectList* CPreviewWeed::TakeResultList()
{
    CDrawObjectList* list = m_pResult;
    // The list now belongs to the caller, and a second call returns null.
    m_pResult = nullptr;
    return list;
}

void CPreviewWeed::DeleteRubberBand()
{
    DeleteDetached(m_pBandBridges);
    DeleteDetached(m_pBandOutlines);
    // Null marks the curves as missing for RebuildRubberBand, and lets the destructor run this
    // again after OnDestroy.
    m_pBandBridges = nullptr;
    m_pBandOutlines = nullptr;
}

// ---------------------------------------------------------------- the dialog's steps

void CPreviewWeed::SetDefaults()
{
    m_nHorizontalBySpace = 0;
    m_nVerticalBySpace = 0;
    m_nBorderOffset = 5000;
    m_nHorizontalCount = 3;
    m_nVerticalCount = 3;
    // Without objects the bounds stay empty and both spaces become the minimum of 100.
    CRect bounds(0, 0, 0, 0);
    if (m_pObjects != nullptr) m_pObjects->GetBoundRect(bounds);
    // Horizontal lines are stacked down the height and vertical ones across the width, so each
    // space comes from the opposite dimension.
    m_nHorizontalSpace = DefaultSpace(bounds.Height());
    m_nVerticalSpace = DefaultSpace(bounds.Width());
    m_bReverse = FALSE;
    m_bRubberBandStale = TRUE;
    m_bBorder = TRUE;
    m_bRubberBand = FALSE;
    m_bHorizontal = FALSE;
    m_bVertical = FALSE;
    // BuildPreview goes by these bits and does not read m_bBorder or m_bRubberBand, while Lines
    // reads m_bHorizontal and m_bVertical. Mode and flags must be changed together.
    m_nMode = kModeBorder;
}

void CPreviewWeed::BuildPreview()
{
    DeleteDetached(m_pPreview);
    // Cleared at once, so that every early return below leaves no preview instead of a deleted
    // one.
    m_pPreview = nullptr;
    if (m_pObjects == nullptr) return;
    const CDrawObjectList& shapes = *m_pObjects;
    const bool border = (m_nMode & kModeBorder) != 0;
    const bool lines = (m_nMode & kModeLines) != 0;
    // The rubber band comes only with the border.
    const bool band = border && (m_nMode & kModeRubberBand) != 0;
    if (!border) {
        if (lines) m_pPreview = Lines(shapes);
        return;
    }
    if (band) RebuildRubberBand();
    // This list only borrows its members: DeleteAll is not called on it, and the shapes and the
    // band stay with their owners.
    CDrawObjectList bordered;
    bordered.AddTail(&shapes);
    // The band's outlines may bulge beyond the shapes: the border takes them in.
    if (band && HasSubpaths(m_pBandOutlines)) bordered.AddTail(m_pBandOutlines);
    WorkObject<CDrawCurve> preview(Border(bordered));
    if (preview == nullptr) return;
    WorkObject<CDrawCurve> weedLines;
    if (lines) {
        CDrawObjectList withBorder;
        withBorder.AddTail(&shapes);
        // With the border in the list the lines reach out to it and the segment count divides the
        // bordered size. A height of 90000 with an offset of 5000 gives 100000, so 3 segments are
        // 33334 apart.
        withBorder.AddTail(preview.get());
        weedLines.reset(Lines(withBorder));
    }
    // The bridges are merged only after the lines are worked out, so they do not take part in the
    // hatching.
    if (band && HasSubpaths(m_pBandBridges)) preview->MergeCurve(m_pBandBridges, TRUE);
    if (weedLines != nullptr) preview->MergeCurve(weedLines.get(), TRUE);
    m_pPreview = preview.release();
}

void CPreviewWeed::OnOK()
{
    auto result = std::make_unique<CDrawObjectList>();
    // The list takes the curve over, hence the null below. Without a preview the result is an
    // empty list, not a null one.
    if (m_pPreview != nullptr) result->AddTail(m_pPreview);
    m_pPreview = nullptr;
    // A result from an earlier OK that was not taken is replaced.
    if (m_pResult != nullptr) {
        m_pResult->DeleteAll();
        delete m_pResult;
    }
    m_pResult = result.release();
}

void CPreviewWeed::OnCancel()
{
    DeleteDetached(m_pPreview);
    m_pPreview = nullptr;
}

void CPreviewWeed::OnDestroy() { DeleteRubberBand(); }

void CPreviewWeed::PaintPreview(DeviceContext* dc) const
{
    WorkObject<CDrawCurve> joined;
    // The shapes are joined into a temporary curve, so merging the preview into it for drawing
    // changes neither the shapes nor m_pPreview.
    if (m_pObjects != nullptr) joined.reset(JoinList(*m_pObjects));
    if (joined != nullptr && m_pPreview != nullptr) joined->MergeCurve(m_pPreview, TRUE);
    PaintObjectPreview(dc, m_rcPreview, joined != nullptr ? joined.get() : m_pPreview);
}

// ---------------------------------------------------------------- the parts

CDrawCurve* CPreviewWeed::JoinList(const CDrawObjectList& objects) const
{
    auto joined = std::make_unique<CDrawCurve>();
    bool any = false;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = objects.GetNextObject(pos);
        // Objects that are not curves are skipped; a list of nothing else gives null.
        if (!IsDrawCurve(o)) continue;
        if (!joined->MergeCurve(o, FALSE)) return nullptr;
        any = true;
    }
    // The merges above pass FALSE and a single Update follows the last one. If it fails, the
    // joined curve is dropped.
    if (!any || !joined->Update(0)) return nullptr;
    return joined.release();
}

CDrawCurve* CPreviewWeed::Border(const CDrawObjectList& objects) const
{
    CRect r;
    objects.GetBoundRect(r);
    // The sum is made in 64 bits and clamped, so a bound near the integer limit stays there
    // instead of wrapping. With an offset of 5000, a left of 2000 becomes -3000.
    const auto grow = [](LONG v, std::int64_t by) { return ClampToInt32(std::int64_t{v} + by); };
    const LONG l = grow(r.left, -std::int64_t{m_nBorderOffset});
    const LONG t = grow(r.top, -std::int64_t{m_nBorderOffset});
    const LONG rt = grow(r.right, m_nBorderOffset);
    const LONG b = grow(r.bottom, m_nBorderOffset);
    auto* frame = new CPolyline;
    // The cutter starts the border at the corner nearest to it.
    if (m_bOriginLower) {
        // The first corner is repeated as a fifth point to close the outline. Both branches go
        // round the same way and differ only in the starting corner.
        for (const CPoint& p : {CPoint(rt, t), CPoint(l, t), CPoint(l, b), CPoint(rt, b), CPoint(rt, t)}) frame->Add(p);
    } else {
        for (const CPoint& p : {CPoint(rt, b), CPoint(rt, t), CPoint(l, t), CPoint(l, b), CPoint(rt, b)}) frame->Add(p);
    }
    CPolyPolyline set;
    set.Add(frame);
    auto* curve = new CDrawCurve(set);
    curve->m_pDocument = m_pDocument;
    return curve;
}

CDrawCurve* CPreviewWeed::Lines(const CDrawObjectList& objects) const
{
    // Null is a normal outcome here: BuildPreview then keeps the border without lines.
    if (!m_bHorizontal && !m_bVertical) return nullptr;
    WorkObject<CDrawCurve> joined(JoinList(objects));
    if (joined == nullptr || joined->m_pPolylines == nullptr) return nullptr;
    // A reference into the joined curve, which therefore has to live until the lines have been
    // generated.
    const CPolyPolyline& shape = *joined->m_pPolylines;
    const CRect bounds = shape.GetBoundRect();
    CPolyPolyline all;
    if (m_bHorizontal) {
        CPolyPolyline out;
        WeedLines(shape, 0,
                  LineInterval(m_nHorizontalBySpace != 0, m_nHorizontalSpace, bounds.Height(), m_nHorizontalCount),
                  m_bOriginLower ? 0 : 1, out);
        // A first line on the very top of the design would only cut along it.
        if (out.GetSize() > 0 && out.GetAt(0) != nullptr && out.GetAt(0)->GetSize() >= 2) {
            const CPolyline& first = *out.GetAt(0);
            // Both points must lie at the top bound, so a first line that only starts there but
            // slopes away is kept.
            if (first.GetAt(0).y == bounds.top && first.GetAt(1).y == first.GetAt(0).y) {
                // Removing the entry does not free the line, so it is deleted first.
                delete out.GetAt(0);
                out.RemoveAt(0);
            }
        }
        all.Append(out);
    }
    if (m_bVertical) {
        CPolyPolyline out;
        WeedLines(shape, 90, LineInterval(m_nVerticalBySpace != 0, m_nVerticalSpace, bounds.Width(), m_nVerticalCount),
                  0, out);
        all.Append(out);
    }
    if (all.GetSize() == 0) return nullptr;
    auto* curve = new CDrawCurve(all);
    curve->m_pDocument = m_pDocument;
    return curve;
}

void CPreviewWeed::RebuildRubberBand()
{
    // A change of m_nBandKind, m_bReverse or the objects is not noticed here. Whoever makes it
    // must set m_bRubberBandStale, or the old band is shown again.
    if (!m_bRubberBandStale && m_pBandBridges != nullptr && m_pBandOutlines != nullptr) return;
    m_bRubberBandStale = FALSE;
    DeleteRubberBand();
    // Both curves exist from here on even if they stay empty, so the next call can return early;
    // BuildPreview checks for subpaths before using them.
    m_pBandBridges = new CDrawCurve;
    m_pBandOutlines = new CDrawCurve;
    if (m_pObjects == nullptr) return;

    CWorkList input;
    // The kind decides what is banded together. Two curves of two subpaths each go in as 2 objects
    // for natural, 4 for small and 1 for large.
    if (m_nBandKind == kBandNatural) {
        input.list.AppendClones(m_pObjects);
    } else if (WorkObject<CDrawCurve> joined{JoinList(*m_pObjects)}) {
        if (m_nBandKind == kBandSmall) {
            // Every subpath on its own: each gets a band of its own.
            for (const CBezierPoint* path : joined->m_outline) {
                if (path != nullptr) input.list.AddTail(new CDrawCurve(*path, joined.get()));
            }
        } else {
            // The joined curve itself moves into the input list, so its owner must let go of it.
            input.list.AddTail(joined.release());
        }
    }
    CWeedLineBuilder builder(&input.list);
    builder.Build(&input.list, m_bReverse ? 0 : 1);
    CDrawCurve bridges, outlines;
    builder.GetResults(&bridges, &outlines);
    // The builder fills local curves, whose paths are merged into the members because the band has
    // to outlast this call.
    m_pBandBridges->MergeCurve(&bridges, TRUE);
    m_pBandOutlines->MergeCurve(&outlines, TRUE);
    m_pBandBridges->m_pDocument = m_pDocument;
    m_pBandOutlines->m_pDocument = m_pDocument;
}
