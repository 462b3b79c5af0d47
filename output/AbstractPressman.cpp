/*
 * Supplies the shared part of rendering: it reads the printer's resolution and size, and turns
 * polylines in micrometres into mapped points for a device context. Setup establishes the mode,
 * scale, origin and extents. DrawPiece then passes a polyline to DrawPoints, which copies it into
 * the shared buffer, offsets it, maps it by the current mode and draws it. The mappings are
 * virtual and empty here, so a subclass must override them for points to change.
 */
#include "output/AbstractPressman.h"

#include <new>

#include "drawing/DrawObject.h"
#include "geometry/Polyline.h"
#include "output/Printer.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

namespace {
constexpr double kMicrometresPerInch = 25400.0;
}  // namespace

void CAbstractPressman::Setup(const CDrawObjectList* objects)
{
    FreePoints();
    // These resets come before the printer is read, so the early return below leaves preview mode,
    // a scale of 1.0 and zero extents, with SetObjects already called.
    m_bPreview = TRUE;
    m_dDeviceScale = 1.0;
    m_sizeDeviceExtents = CSize(0, 0);
    m_objects.RemoveAll();
    SetObjects(objects);

    CPrinter printer;
    // A printer without a resolution cannot be mapped to; it counts as
    // unreadable, so nothing is divided by a zero scale.
    if (!printer.InitFromAppPrinter() || printer.m_nDpi <= 0) return;
    m_nDpi = printer.m_nDpi;
    m_nDeviceWidth = printer.m_nHorzRes;
    m_nDeviceHeight = printer.m_nVertRes;
    m_dDeviceScale = m_nDpi / kMicrometresPerInch;
    CRect bounds;
    m_objects.GetBoundRect(bounds);
    m_ptOrigin = CPoint(bounds.left, bounds.top);
    ComputeDeviceExtents();
}

BOOL CAbstractPressman::OnPreparePrinting(CPrintInfo* info)
{
    if (info != nullptr) info->SetMaxPage(1);
    return TRUE;
}

BOOL CAbstractPressman::OnBeginPrinting(DeviceContext*, CPrintInfo* info)
{
    if (info != nullptr) info->m_bDirect = FALSE;
    return TRUE;
}

void CAbstractPressman::SetOriginFromObjects()
{
    CRect bounds;
    m_objects.GetBoundRect(bounds);
    m_ptOrigin = CPoint(bounds.left, bounds.top);
}

void CAbstractPressman::ComputeDeviceExtents()
{
    if (m_dDeviceScale <= 0.0) {
        m_sizeDeviceExtents = CSize(0, 0);
        return;
    }
    // At 600 dots per inch the scale is about 0.0236 dots per micrometre, so 4800 dots give about
    // 203200 micrometres, or 8 inches.
    m_sizeDeviceExtents = CSize(ClampToInt32(static_cast<std::int64_t>(m_nDeviceWidth / m_dDeviceScale)),
                                ClampToInt32(static_cast<std::int64_t>(m_nDeviceHeight / m_dDeviceScale)));
}

void CAbstractPressman::DrawPiece(CDrawObject*, DeviceContext* dc, const CPolyline& polyline, int dx, int dy,
                                  int* closed)
{
    if (closed != nullptr) *closed = polyline.IsClosed();
    DrawPoints(dc, polyline, dx, dy);
}

void CAbstractPressman::FreePoints()
{
    m_points.clear();
    m_points.shrink_to_fit();
    m_nPointCapacity = 0;
}

bool CAbstractPressman::ReservePoints(int n)
{
    // Capacity only grows: a request for 100 points reserves 110, one for 105 reuses them, and one
    // for 111 reserves 121. Old points are dropped first, as callers fill the buffer afterwards. A
    // failure leaves the capacity at 0, so the next call tries again.
    if (m_nPointCapacity >= n) return true;
    FreePoints();
    try {
        m_points.resize(static_cast<std::size_t>(n) + 10);
    } catch (const std::bad_alloc&) {
        FreePoints();
        return false;
    } catch (const std::length_error&) {
        FreePoints();
        return false;
    }
    m_nPointCapacity = n + 10;
    return true;
}

void CAbstractPressman::TransformPoints(CPoint* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (m_bPreview) {
            ToPreview(points[i]);
        } else {
            ToDevice(points[i]);
        }
    }
}

void CAbstractPressman::DrawPoints(DeviceContext* dc, const CPolyline& polyline, int dx, int dy)
{
    const int n = polyline.GetSize();
    if (dc == nullptr || n <= 0 || !ReservePoints(n)) return;
    CPoint* buffer = m_points.data();
    for (int i = 0; i < n; ++i) buffer[i] = polyline.GetAt(i);
    if (dx != 0 || dy != 0) {
        for (int i = 0; i < n; ++i) {
            // The offset is in micrometres because it is added before the mapping; the 64-bit sum
            // is clamped so it cannot wrap.
            buffer[i].x = ClampToInt32(std::int64_t{buffer[i].x} + dx);
            buffer[i].y = ClampToInt32(std::int64_t{buffer[i].y} + dy);
        }
    }
    TransformPoints(buffer, n);
    dc->Polyline(buffer, n);
}
