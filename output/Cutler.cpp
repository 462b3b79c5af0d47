/*
 * Draws the cut paths of a copied object list to a device or a preview. Both renderers collect
 * records from the tail of the list, sort them if asked, test each object against the colour list
 * and the output selection, and hand those that pass to one stroking routine. The move-to-origin
 * step uses the same filter, so it has to run again after the filter changes.
 */
#include "output/Cutler.h"

#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawObject.h"
#include "geometry/Polyline.h"
#include "output/PathSort.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

namespace {

// The debug bit that asks the preview for the cut order.
constexpr int kDebugShowCutOrder = 0x2;
constexpr COLORREF kRed = RGB(255, 0, 0);
const LogPen kStockBlackPen{PS_SOLID, 0, RGB(0, 0, 0)};

CDrawObject* ObjectOf(const tagObjectPointPage& record) { return static_cast<CDrawObject*>(record.pObject); }

}  // namespace

// A function-local static is constructed once, even if threads race for the first call. Callers
// share its filter and scale and must not delete it.
CCutler* CCutler::Instance()
{
    static CCutler instance;
    return &instance;
}

// Null leaves the list empty. The argument must not be this renderer's own m_objects, which is
// cleared before the copy.
void CCutler::SetObjects(const CDrawObjectList* objects)
{
    m_objects.RemoveAll();
    if (objects == nullptr) return;
    for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
        if (CDrawObject* object = objects->GetNextObject(pos)) m_objects.AddTail(object);
    }
}

void CCutler::SetObjectsAndMode(const CDrawObjectList* objects, int mode)
{
    SetObjects(objects);
    m_nMode = mode;
}

void CCutler::ComputeDeviceExtents()
{
    // The dot comes off whatever size the fields hold, so two calls without setting them again
    // lose two dots. This precedes the base call, which is to see the reduced size.
    m_nDeviceWidth -= 1;
    m_nDeviceHeight -= 1;
    m_ptOrigin = CPoint(0, 0);
    CAbstractPressman::ComputeDeviceExtents();
}

// The offset is added after scaling, so it counts in preview pixels: x 51000 with origin 1000,
// scale 0.01 and offset 10 gives 510. The 64-bit sum is clamped, so a far point stops at the int
// limit instead of wrapping.
void CCutler::ToPreview(CPoint& point) const
{
    point.x = ClampToInt32(std::int64_t{RoundToInt((static_cast<double>(point.x) - m_ptOrigin.x) * m_dPreviewScale)} +
                           m_ptOffset.x);
    point.y = ClampToInt32(std::int64_t{RoundToInt((static_cast<double>(point.y) - m_ptOrigin.y) * m_dPreviewScale)} +
                           m_ptOffset.y);
}

// Here the offset is added before scaling, so it is in the units of the point. With zero offset, y
// 3000, origin 1000 and scale 0.04 give 80, and less 5 dots that is 75.
void CCutler::ToDevice(CPoint& point) const
{
    point.x = RoundToInt((static_cast<double>(point.x) - m_ptOrigin.x + m_ptOffset.x) * m_dDeviceScale);
    point.y = ClampToInt32(
        std::int64_t{RoundToInt((static_cast<double>(point.y) - m_ptOrigin.y + m_ptOffset.y) * m_dDeviceScale)} - 5);
}

void CCutler::DrawPiece(CDrawObject* object, DeviceContext* dc, const CPolyline& polyline, int dx, int dy,
                        int* closed)
{
    // Drawing mode 0 is the only one the program uses: the generic piece.
    CAbstractPressman::DrawPiece(object, dc, polyline, dx, dy, closed);
}

COLORREF CCutler::EffectiveColor(const CDrawObject* object) const
{
    if (m_bPreview && object->m_bPerforated != 0) return g_crPerforationColor;
    return object->m_crColor;
}

// Both filters must pass. With m_bAllColors 0 an empty colour list rejects every object, and a
// listed perforated object still fails under selection 1.
BOOL CCutler::IsObjectOutput(const CDrawObject* object) const
{
    if (object == nullptr) return FALSE;
    const bool perforated = object->m_bPerforated != 0;
    if (!m_bAllColors) {
        const CColorListItemInfo wanted(EffectiveColor(object), perforated);
        bool listed = false;
        for (const CColorListItemInfo& entry : m_selectedColors) {
            if (entry == wanted) {
                listed = true;
                break;
            }
        }
        if (!listed) return FALSE;
    }
    switch (m_nOutputSelection) {
    case 1: return perforated ? FALSE : TRUE;
    case 2: return perforated ? TRUE : FALSE;
    default: return TRUE;
    }
}

CObjectPointPageArray CCutler::CollectRecords(bool previewOnly, bool sort) const
{
    CObjectPointPageArray records;
    tagObjectPointPage last;
    for (POSITION pos = m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* object = m_objects.GetPrevObject(pos);
        if (object == nullptr || (previewOnly && object->m_pPolylines == nullptr)) continue;
        // An object without points keeps the points of the record before it.
        tagObjectPointPage record = last;
        record.pObject = object;
        CPoint start, end;
        if (object->GetEndPoints(start, end)) {
            record.xStart = start.x;
            record.yStart = start.y;
            record.xEnd = end.x;
            record.yEnd = end.y;
        }
        records.Add(record);
        last = record;
    }
    if (sort && !g_bDisableOutputSort) SortPathsNearestNext(records, 0, 0);
    return records;
}

void CCutler::RenderPreview(DeviceContext* dc, int dx, int dy)
{
    if (dc == nullptr) return;
    // An ordinary preview stays tail first; the sort runs outside preview mode or when the debug
    // bit asks for it.
    const bool sort = !m_bPreview || (g_bShowDebug & kDebugShowCutOrder) != 0;
    const CObjectPointPageArray records = CollectRecords(true, sort);
    for (const tagObjectPointPage& record : records) {
        CDrawObject* object = ObjectOf(record);
        const COLORREF color = m_bPreview ? EffectiveColor(object) : object->m_bPerforated != 0 ? kRed : RGB(0, 0, 0);
        const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 1, color});
        if (IsObjectOutput(object)) {
            StrokeObject(object, dc, dx, dy, object->IsKindOf(RUNTIME_CLASS(CDrawCurve)) ? 0 : 1);
        }
        dc->SelectPen(old);
    }
}

void CCutler::Render(DeviceContext* dc, CPrintInfo*)
{
    if (dc == nullptr) return;
    // Unlike the preview, this keeps objects without polylines; they reach StrokeObject with no
    // piece to draw.
    const CObjectPointPageArray records = CollectRecords(false, true);
    const LogPen old = dc->SelectPen(kStockBlackPen);
    for (const tagObjectPointPage& record : records) {
        CDrawObject* object = ObjectOf(record);
        if (IsObjectOutput(object)) {
            StrokeObject(object, dc, 0, 0, object->IsKindOf(RUNTIME_CLASS(CDrawCurve)) ? 0 : 1);
        }
    }
    dc->SelectPen(old);
}

// The argument is the starting state of the closed flag, 0 for curves and 1 for other objects;
// DrawPiece gets its address and can change it.
void CCutler::StrokeObject(CDrawObject* object, DeviceContext* dc, int dx, int dy, int closed)
{
    if (object == nullptr || dc == nullptr) return;
    dc->BeginPath();
    if (const CPolyPolyline* lines = object->m_pPolylines) {
        for (int i = 0; i < lines->GetSize(); ++i) {
            if (const CPolyline* line = lines->GetAt(i)) DrawPiece(object, dc, *line, dx, dy, &closed);
        }
    }
    // Only the last figure can be closed: `closed` holds the state of the
    // last polyline drawn.
    if (closed != 0) dc->CloseFigure();
    dc->EndPath();
    dc->StrokePath();
}

// The filter is read at call time. Bounds with left 2000, top 3000 and bottom 9000 give (2000,
// 9000) with originLow and (2000, 3000) without.
void CCutler::SetOriginToObjects(BOOL on, BOOL originLow)
{
    m_ptOrigin = CPoint(0, 0);
    if (!on) return;
    CDrawObjectList output;
    for (POSITION pos = m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* object = m_objects.GetPrevObject(pos);
        if (object != nullptr && !object->IsPicture() && IsObjectOutput(object)) output.AddTail(object);
    }
    // With nothing to output there is no corner to move to: the page origin stays.
    if (output.IsEmpty()) return;
    CRect bounds;
    output.GetBoundRect(bounds);
    m_ptOrigin = CPoint(bounds.left, originLow ? bounds.bottom : bounds.top);
    output.RemoveAll();
}
