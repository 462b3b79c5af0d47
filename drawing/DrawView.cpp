/*
 * Default drawing for views that supply only the mapping: document points are offset, sent through
 * the derived view's DocToClient and passed to the device context. The points are copied first, so
 * the caller's array stays unchanged, except in the in-place conversion. The remaining defaults
 * convert to plotter units, look up group frames through the selection and report unset connection
 * points.
 */
#include "drawing/DrawView.h"

#include <cstdint>
#include <vector>

#include "drawing/DrawGroup.h"
#include "drawing/DrawObjectList.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

namespace {
// Adds in 64 bits and clamps, so an offset near the edge of the range cannot wrap round.
CPoint Shifted(const CPoint& p, int dx, int dy)
{
    return CPoint(ClampToInt32(std::int64_t{p.x} + dx), ClampToInt32(std::int64_t{p.y} + dy));
}
}  // namespace

void CDrawView::DrawPolyline(DeviceContext* dc, const CPoint* points, int count, int dx, int dy)
{
    if (dc == nullptr || points == nullptr || count <= 0) return;
    std::vector<CPoint> mapped;
    mapped.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) mapped.push_back(DocToClient(Shifted(points[i], dx, dy)));
    dc->Polyline(mapped.data(), count);
}

void CDrawView::DrawPolygon(DeviceContext* dc, const CPoint* points, int count, int dx, int dy)
{
    if (dc == nullptr || points == nullptr || count <= 0) return;
    std::vector<CPoint> mapped;
    mapped.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) mapped.push_back(DocToClient(Shifted(points[i], dx, dy)));
    dc->Polygon(mapped.data(), count);
}

void CDrawView::DocToClientPoints(CPoint* points, int count) const
{
    if (points == nullptr) return;
    for (int i = 0; i < count; ++i) points[i] = DocToClient(points[i]);
}

void CDrawView::DrawRectangle(DeviceContext* dc, const CRect& rect, int dx, int dy)
{
    if (dc == nullptr) return;
    // The offset is applied in document units, before the zoom.
    const CRect r = DocToClientRect(CRect(Shifted(rect.TopLeft(), dx, dy), Shifted(rect.BottomRight(), dx, dy)));
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
}

// The point (25000, 25000) becomes (1000, -1000); MulDiv keeps the intermediate product in 64 bits
// and rounds to the nearest unit.
CPoint CDrawView::DocToPlotter(const CPoint& point) const
{
    // 25400 micrometres and 1016 plotter units per inch: 25 to 1. Plotters
    // count y upwards.
    return CPoint(MulDiv(point.x, 1016, 25400), MulDiv(point.y, -1016, 25400));
}

CDrawObject* CDrawView::FindGroupFrame(int groupId)
{
    CDrawObjectList* selection = GetSelection();
    return selection != nullptr ? selection->FindGroup(groupId) : nullptr;
}

CArray<CPoint> CDrawView::GetConnectPoints() const
{
    CArray<CPoint> points;
    points.Add(CPoint(-1, -1));
    points.Add(CPoint(-1, -1));
    return points;
}
