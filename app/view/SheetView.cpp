/*
 * Maps a sheet measured in micrometres to window pixels and back, and draws figures through that
 * mapping. SetSheet derives the scale factors and lays out the sheet through UpdateScrollSizes;
 * the zoom methods end in ZoomAroundDocPoint, which redoes that layout and moves the scroll
 * position. SetPaintMapping chooses screen or print mapping and the coordinate limits that drawing
 * then obeys, so it belongs before the drawing calls. Client points here include the scroll
 * position: the mapping does not subtract it. The selection rectangle is shared by all views,
 * while each call of TrackNetRect continues the state left by the one before.
 */
#include "SheetView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "platform/MathUtil.h"

namespace {

// Rounds half away from zero into 64 bits (RoundHalfAway, limited to
// +-4e18, NaN as 0); the caller clamps. Every point of every stroke passes
// here, so the usual case converts directly: within the limits the
// conversion truncates exactly as std::trunc does.
inline long long RoundLL(double v)
{
    // v + 0.5 above zero, v - 0.5 otherwise (both zeros end at 0 alike).
    const double r = v + std::copysign(0.5, v);
    // The limits lie inside the 64-bit range (about 9.2e18), so the conversion is defined and an
    // origin can still be added without overflow. NaN fails both comparisons and falls through.
    if (r > -4.0e18 && r < 4.0e18) return static_cast<long long>(r);
    if (std::isnan(r)) return 0;
    return r > 0 ? 4000000000000000000LL : -4000000000000000000LL;
}

// Drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2. Extents use this, positions
// mostly RoundLL.
long long TruncLL(double v)
{
    double r = std::trunc(v);
    // Must come before the clamp, which would pass NaN on to an undefined conversion.
    if (std::isnan(r)) return 0;
    return static_cast<long long>(std::clamp(r, -4.0e18, 4.0e18));
}

// The band of net selection is one for the whole process, like the mouse.
CRect s_rubberBand;
// The fixed corner of the band, in the scroll-inclusive coordinates of the points given to
// TrackNetRect.
CPoint s_rubberAnchor;

// Turns scroll-inclusive coordinates into window ones: x 300 at scroll position 100 becomes 200.
CRect Shifted(const CRect& r, const CPoint& by)
{
    CRect s = r;
    s.OffsetRect(-by.x, -by.y);
    return s;
}

}  // namespace

int CSheetView::GetEffectiveLimit() const
{
    // On screen, a configured limit up to 32767 counts as 16383, even if it is smaller than that.
    // Larger limits, and any limit while printing, apply as they are.
    if (!m_bPrintMapping && m_nCoordLimit <= 32767) return 16383;
    return m_nCoordLimit;
}

// The gap on one side that centres the content, or 0 when it fills the window or leaves at most 2
// pixels. Rounding down keeps content plus both gaps within the window: 801 and 600 give 100, so
// 800 in all.
int CSheetView::CentringOffset(int client, int total)
{
    const int free = client - total;
    return free > 2 ? free / 2 : 0;
}

// Takes the sheet size in device dots and keeps the current zoom unless the layout must reduce it.
// The resolution must not be 0, since the sizes are divided by the factor made from it.
BOOL CSheetView::SetSheet(int resolution, int width, int height)
{
    const int screenDpi = m_pHost ? m_pHost->GetScreenLogPixelsY() : kScreenDpiWithoutWindow;
    m_dDotsPerMicron = resolution / 25400.0;
    // Display zoom is m_dZoom times this ratio. A 600 dpi device on a 96 dpi screen gives 6.25, so
    // display zoom 1 is an m_dZoom of 0.16.
    m_dDisplayRatio = screenDpi > 0 ? static_cast<double>(resolution) / screenDpi : 1.0;
    m_dScale = m_dZoom * m_dDotsPerMicron;
    // Example: 4961 dots at 600 dpi are 4960 * 25400 / 600 = 209973.3, stored as 209973
    // micrometres.
    const int sheetWidth = static_cast<int>(TruncLL((width - 1) / m_dDotsPerMicron));
    const int sheetHeight = static_cast<int>(TruncLL((height - 1) / m_dDotsPerMicron));
    return UpdateScrollSizes(sheetWidth, sheetHeight);
}

BOOL CSheetView::UpdateScrollSizes(int sheetWidth, int sheetHeight)
{
    m_sizeSheet = CSize(sheetWidth, sheetHeight);
    const int mx = m_rcMargins.left + m_rcMargins.right;
    const int my = m_rcMargins.top + m_rcMargins.bottom;
    // Reads m_dScale when called, so it has to run again after each change of the zoom.
    auto computeScaled = [&] {
        m_sizeScaledSheet = CSize(ClampToInt32(RoundLL(sheetWidth * m_dScale)), ClampToInt32(RoundLL(sheetHeight * m_dScale)));
    };
    computeScaled();
    // Margins are whole pixels and do not scale with the zoom. The sums are 64-bit because the
    // scaled size may already be at the int limit.
    long long totalW = static_cast<long long>(m_sizeScaledSheet.cx) + mx;
    long long totalH = static_cast<long long>(m_sizeScaledSheet.cy) + my;
    const int limit = GetEffectiveLimit();
    if (totalW > limit || totalH > limit) {
        // Shrink the zoom so that the larger extent just fits.
        const long long pw = TruncLL(sheetWidth * m_dDotsPerMicron);
        const long long ph = TruncLL(sheetHeight * m_dDotsPerMicron);
        // One zoom serves both axes, so the larger total decides; equal totals go by the height.
        const bool widthLarger = totalH < totalW;
        const long long denominator = widthLarger ? pw - mx : ph - my;
        // A sheet no larger than its margins at zoom 1 gives no usable divisor, and the zoom stays
        // as it is.
        if (denominator > 0) {
            m_dZoom = static_cast<double>(limit - (widthLarger ? mx : my)) / static_cast<double>(denominator);
            m_dScale = m_dZoom * m_dDotsPerMicron;
            computeScaled();
            totalW = static_cast<long long>(m_sizeScaledSheet.cx) + mx;
            totalH = static_cast<long long>(m_sizeScaledSheet.cy) + my;
        }
    }
    int offX = 0, offY = 0;
    if (m_pHost && m_pHost->HasWindow()) {
        const CSize client = m_pHost->GetClientSize();
        offX = CentringOffset(client.cx, ClampToInt32(totalW));
        offY = CentringOffset(client.cy, ClampToInt32(totalH));
    }
    // The gap goes into the origin once and into the total twice: a total of 600 in a window of
    // 1000 gives a gap of 200 and a scroll size of 1000.
    m_ptSheetOrigin = CPoint(m_rcMargins.left + offX, m_rcMargins.top + offY);
    m_sizeTotal = CSize(ClampToInt32(totalW + 2LL * offX), ClampToInt32(totalH + 2LL * offY));
    if (m_pHost) m_pHost->SetScrollSizes(m_sizeTotal);
    return TRUE;
}

// The point includes the scroll position. Subtracting that gives its place in the window, where
// the same document point should stay after the zoom unless centre is set.
BOOL CSheetView::SetZoomAt(int x, int y, BOOL centre, double displayZoom)
{
    const CPoint scroll = m_pHost ? m_pHost->GetScrollPosition() : CPoint();
    CPoint doc(x, y);
    ClientToDoc(doc);  // with the old mapping
    return ZoomAroundDocPoint(doc, CPoint(ClampToInt32(static_cast<long long>(x) - scroll.x),
                                          ClampToInt32(static_cast<long long>(y) - scroll.y)),
                              centre, displayZoom);
}

// Works in locals until the checks are passed, so a FALSE return leaves zoom, layout and scrolling
// unchanged. client0 matters only when centre is not set.
BOOL CSheetView::ZoomAroundDocPoint(const CPoint& doc, const CPoint& client0, BOOL centre, double displayZoom)
{
    const long long rx = client0.x;
    const long long ry = client0.y;
    const double z = displayZoom / m_dDisplayRatio;
    const double s = m_dDotsPerMicron * z;
    const long long pw = TruncLL(m_sizeSheet.cx * s);
    const long long ph = TruncLL(m_sizeSheet.cy * s);
    // Refused only when both extents are at or below the minimum; a long narrow sheet may be under
    // it on one axis.
    if (pw <= m_sizeMinScaled.cx && ph <= m_sizeMinScaled.cy) return FALSE;
    const int mx = m_rcMargins.left + m_rcMargins.right;
    const int my = m_rcMargins.top + m_rcMargins.bottom;
    long long totalW = pw + mx, totalH = ph + my;

    const bool hasWindow = m_pHost && m_pHost->HasWindow();
    // Centring and scrolling use the window as the new scroll bars leave it.
    const CSize client = hasWindow ? m_pHost->GetClientSizeFor(CSize(ClampToInt32(totalW), ClampToInt32(totalH)))
                                   : CSize();
    int offX = 0, offY = 0;
    if (hasWindow) {
        offX = CentringOffset(client.cx, static_cast<int>(std::min<long long>(totalW, INT32_MAX)));
        offY = CentringOffset(client.cy, static_cast<int>(std::min<long long>(totalH, INT32_MAX)));
    }
    totalW += 2LL * offX;
    totalH += 2LL * offY;
    const int limit = GetEffectiveLimit();
    if (totalW > limit || totalH > limit) return FALSE;

    m_sizeTotal = CSize(static_cast<int>(totalW), static_cast<int>(totalH));
    m_dZoom = z;
    m_dScale = s;
    m_sizeScaledSheet = CSize(ClampToInt32(RoundLL(m_sizeSheet.cx * s)), ClampToInt32(RoundLL(m_sizeSheet.cy * s)));
    m_ptSheetOrigin = CPoint(m_rcMargins.left + offX, m_rcMargins.top + offY);

    // Back to a client point with the new mapping, unclamped.
    const long long docY = m_bOriginLower ? static_cast<long long>(doc.y) + m_sizeSheet.cy : doc.y;
    // The screen mapping of DocToClientPoints without its clamp, because the clamp rectangle
    // belongs to painting and would distort the scroll position.
    const long long cx = RoundLL(doc.x * m_dScale) + m_ptSheetOrigin.x;
    const long long cy = RoundLL(static_cast<double>(docY) * m_dScale) + m_ptSheetOrigin.y;
    // Scrolls so that the point lands mid-window or back under the old window point: mapped to 900
    // and wanted at 300, it needs a scroll position of 600.
    long long sx = centre ? cx - client.cx / 2 : cx - rx;
    long long sy = centre ? cy - client.cy / 2 : cy - ry;
    // The lower bound is applied last, so content smaller than the window yields 0 and not a
    // negative position.
    sx = std::max(0LL, std::min(sx, totalW - client.cx));
    sy = std::max(0LL, std::min(sy, totalH - client.cy));
    if (m_pHost) {
        m_pHost->Invalidate(true);
        // The position was worked out for the new total, so the host learns the new range before
        // it is told to scroll.
        m_pHost->SetScrollSizes(m_sizeTotal);
        m_pHost->ScrollToPosition(CPoint(static_cast<int>(sx), static_cast<int>(sy)));
    }
    return TRUE;
}

// Returns the display zoom, at most 100, at which an area of this size fits the window. Width and
// height are pixels at display zoom 1 and must be above 0. A 2000 x 1000 area in a 1000 x 800
// window gives min(0.5, 0.8) = 0.5; a bar that leaves 984 pixels of width lowers it to 0.492.
double CSheetView::FitZoom(double width, double height) const
{
    auto zoomFor = [&](const CSize& client) {
        const double zx = static_cast<double>(client.cx) / width;
        const double zy = static_cast<double>(client.cy) / height;
        return std::min(std::min(zx, zy), 100.0);
    };
    // The zoom is worked out for the window as the scroll bars of that zoom
    // will leave it, so that one zoom fits the area whatever bars the window
    // shows now. Starting from a window without bars, a bar that the zoom
    // needs narrows the window and the zoom is worked out again.
    CSize client = m_pHost ? m_pHost->GetClientSizeFor(CSize()) : CSize();
    double zoom = zoomFor(client);
    for (int pass = 0; pass < 3 && m_pHost != nullptr; ++pass) {
        // Turns the display zoom back into pixels per micrometre, as ZoomAroundDocPoint does, so
        // that the bars are judged for the same totals.
        const double s = m_dDotsPerMicron * zoom / m_dDisplayRatio;
        const long long totalW = TruncLL(m_sizeSheet.cx * s) + m_rcMargins.left + m_rcMargins.right;
        const long long totalH = TruncLL(m_sizeSheet.cy * s) + m_rcMargins.top + m_rcMargins.bottom;
        const CSize bars = m_pHost->GetClientSizeFor(CSize(ClampToInt32(totalW), ClampToInt32(totalH)));
        // A bar once needed stays: the smaller zoom then fits either way.
        const CSize next(std::min(client.cx, bars.cx), std::min(client.cy, bars.cy));
        // No further narrowing means the zoom already suits the bars. Each axis can lose room to a
        // bar, hence more than one pass.
        if (next == client) break;
        client = next;
        zoom = zoomFor(client);
    }
    return zoom;
}

// Takes a rectangle in scroll-inclusive client pixels at the current zoom. If the zoom is refused,
// the view stays as it was.
void CSheetView::ZoomToRect(CRect rect)
{
    rect.NormalizeRect();
    // Empty sides would make FitZoom divide by zero.
    if (rect.Width() == 0 || rect.Height() == 0) return;
    const CPoint c = rect.CenterPoint();
    // The rectangle's size at display zoom 1.
    const double d = m_dZoom * m_dDisplayRatio;
    // Dividing by the current display zoom gives the size at zoom 1: 300 pixels at display zoom
    // 1.5 become 200.
    SetZoomAt(c.x, c.y, TRUE, FitZoom(rect.Width() / d, rect.Height() / d));
}

void CSheetView::ZoomToDocRect(CRect rect, int margin)
{
    rect.NormalizeRect();
    // Pixels per micrometre at display zoom 1; the margin is in those pixels.
    const double k = m_dDotsPerMicron / m_dDisplayRatio;
    // Written as a negation so that NaN is turned away too; the same holds for the sizes below.
    if (!(k > 0.0)) return;
    // Subtracts in double, since the difference of two far-apart int edges can overflow.
    const double width = (static_cast<double>(rect.right) - rect.left) * k + 2.0 * margin;
    const double height = (static_cast<double>(rect.bottom) - rect.top) * k + 2.0 * margin;
    if (!(width > 0.0) || !(height > 0.0)) return;
    const CPoint centre(static_cast<int>((static_cast<long long>(rect.left) + rect.right) / 2),
                        static_cast<int>((static_cast<long long>(rect.top) + rect.bottom) / 2));
    ZoomAroundDocPoint(centre, CPoint(), TRUE, FitZoom(width, height));
}

void CSheetView::ZoomToSheet()
{
    auto sheetRect = [this] { return CRect(m_ptSheetOrigin, m_sizeScaledSheet); };
    ZoomToRect(sheetRect());
    // The first zoom may have moved the origin and changed the scaled size, so the rectangle is
    // read afresh.
    CRect r = sheetRect();
    ZoomToRect(r);
    r.left -= m_rcMargins.left;
    r.top -= m_rcMargins.top;
    r.right += m_rcMargins.right;
    r.bottom += m_rcMargins.bottom;
    ZoomToRect(r);
}

BOOL CSheetView::SetColors(COLORREF sheet, COLORREF shadow, COLORREF background, COLORREF secondBackground)
{
    m_crSheet = sheet;
    m_crShadow = shadow;
    m_crBackground = background;
    // The value -1 stands for "no second colour" and repeats the background.
    m_crBackground2 = secondBackground == static_cast<COLORREF>(-1) ? background : secondBackground;
    return TRUE;
}

void CSheetView::SetPaintMapping(BOOL printing, const CPoint& viewportOrigin)
{
    m_bPrintMapping = printing;
    // The limit depends on m_bPrintMapping, so the flag has to be set first.
    const int limit = GetEffectiveLimit();
    m_rcClamp = CRect(-limit, -limit, limit, limit);
    // Shifted against the viewport origin so that coordinates stay within the limit once the
    // origin is added. With limit 16383 and origin -500, x may run from -15883 to 16883.
    m_rcClamp.OffsetRect(-viewportOrigin.x, -viewportOrigin.y);
}

CPoint CSheetView::ClampPoint(long long x, long long y) const
{
    // std::clamp needs its upper bound not below the lower one; std::max ensures that for an
    // inverted rectangle.
    x = std::clamp<long long>(x, m_rcClamp.left, std::max(m_rcClamp.left, m_rcClamp.right));
    y = std::clamp<long long>(y, m_rcClamp.top, std::max(m_rcClamp.top, m_rcClamp.bottom));
    return CPoint(static_cast<int>(x), static_cast<int>(y));
}

CPoint CSheetView::DocToClient(int x, int y) const
{
    CPoint point(x, y);
    // Shares the loop of the array version, so a single point and the same point in a polyline
    // land on the same pixel.
    DocToClientPoints(&point, 1);
    return point;
}

// Undoes the screen mapping and uses the zoomed scale even while printing is set. With
// m_bOriginLower, document y is 0 at the lower edge of the sheet and minus the sheet height at the
// top.
void CSheetView::ClientToDoc(CPoint& point) const
{
    const double x = (static_cast<double>(point.x) - m_ptSheetOrigin.x) / m_dScale;
    const double y = (static_cast<double>(point.y) - m_ptSheetOrigin.y) / m_dScale;
    point.x = ClampToInt32(RoundLL(x));
    point.y = ClampToInt32(RoundLL(y) - (m_bOriginLower ? m_sizeSheet.cy : 0));
}

// Cuts off fractions where ClientToDoc rounds, so 12.7 becomes 12 here and 13 there. The corners
// are not put in order.
void CSheetView::ClientToDocRect(CRect& rect) const
{
    auto x = [this](int v) { return ClampToInt32(TruncLL((static_cast<double>(v) - m_ptSheetOrigin.x) / m_dScale)); };
    auto y = [this](int v) {
        return ClampToInt32(TruncLL((static_cast<double>(v) - m_ptSheetOrigin.y) / m_dScale) -
                            (m_bOriginLower ? m_sizeSheet.cy : 0));
    };
    rect = CRect(x(rect.left), y(rect.top), x(rect.right), y(rect.bottom));
}

// A distance, so neither the sheet origin nor the lower-origin shift applies.
CSize CSheetView::ClientToDocSize(int dx, int dy) const
{
    return CSize(ClampToInt32(RoundLL(dx / m_dScale)), ClampToInt32(RoundLL(dy / m_dScale)));
}

// Rounds each edge by itself, so rectangles that share an edge also share it in pixels. The width
// can differ from DocToClientSize: at scale 0.1, edges 14 and 26 map to 1 and 3, while a width of
// 12 maps to 1.
CRect CSheetView::DocToClientRect(const CRect& rect) const
{
    return CRect(DocToClient(rect.left, rect.top), DocToClient(rect.right, rect.bottom));
}

CSize CSheetView::DocToClientSize(int width, int height) const
{
    const double factor = m_bPrintMapping ? m_dDotsPerMicron : m_dScale;
    // Sizes pass the same clamp as points, including its shift by the viewport origin.
    const CPoint p = ClampPoint(RoundLL(width * factor), RoundLL(height * factor));
    return CSize(p.x, p.y);
}

// Overwrites the points in place; a count of 0 or less changes nothing.
void CSheetView::DocToClientPoints(CPoint* points, int count) const
{
    if (points == nullptr) return;
    // The one mapping of document points to the client (DocToClient too),
    // with what it reads taken out of the loop: every point of every stroke
    // passes here. The print mapping has no sheet origin.
    const double factor = m_bPrintMapping ? m_dDotsPerMicron : m_dScale;
    const long long ox = m_bPrintMapping ? 0 : m_ptSheetOrigin.x, oy = m_bPrintMapping ? 0 : m_ptSheetOrigin.y;
    // Applies to both mappings: it moves y from the lower edge of the sheet to distances from the
    // top.
    const long long lift = m_bOriginLower ? m_sizeSheet.cy : 0;
    const long long left = m_rcClamp.left, right = std::max(m_rcClamp.left, m_rcClamp.right);
    const long long top = m_rcClamp.top, bottom = std::max(m_rcClamp.top, m_rcClamp.bottom);
    for (int i = 0; i < count; ++i) {
        const long long docY = static_cast<long long>(points[i].y) + lift;
        // Rounds before adding the whole-pixel origin, so moving the sheet does not change the
        // shape of a figure. At factor 0.02 and origin 10, x 1000 gives 20 + 10 = 30.
        const long long x = std::clamp<long long>(RoundLL(points[i].x * factor) + ox, left, right);
        const long long y = std::clamp<long long>(RoundLL(static_cast<double>(docY) * factor) + oy, top, bottom);
        points[i] = CPoint(static_cast<int>(x), static_cast<int>(y));
    }
}

// Finds the nearest grid point for each axis, counted from the anchor. Results beyond the int
// range are clamped.
CPoint CSheetView::SnapToGrid(int x, int y) const
{
    auto snap = [](long long v, long long anchor, long long size) {
        long long u = v - anchor;
        // Half a step away from zero makes the truncating division round to nearest: with step
        // 100, 149 gives 100, 150 gives 200 and -150 gives -200. A step of 0 leaves the coordinate
        // as it is.
        u = u < 0 ? u - size / 2 : u + size / 2;
        if (size != 0) u = size * (u / size);
        return ClampToInt32(u + anchor);
    };
    return CPoint(snap(x, m_ptGridAnchor.x, m_sizeGrid.cx), snap(y, m_ptGridAnchor.y, m_sizeGrid.cy));
}

void CSheetView::MoveToDoc(DeviceContext* dc, int x, int y, int dx, int dy)
{
    const int px = ClampToInt32(static_cast<long long>(x) + dx), py = ClampToInt32(static_cast<long long>(y) + dy);
    const CPoint p = DocToClient(px, py);
    dc->MoveTo(p.x, p.y);
    // Keeps the document point with its offset, not the pixel, so it does not depend on zoom or
    // clamping.
    m_ptLastDrawn = CPoint(px, py);
}

// Starts from the context's current position, so a MoveToDoc or another LineToDoc comes first.
void CSheetView::LineToDoc(DeviceContext* dc, int x, int y, int dx, int dy)
{
    const int px = ClampToInt32(static_cast<long long>(x) + dx), py = ClampToInt32(static_cast<long long>(y) + dy);
    const CPoint p = DocToClient(px, py);
    dc->LineTo(p.x, p.y);
    m_ptLastDrawn = CPoint(px, py);
}

namespace {
// Adds in 64 bits and limits each edge, so a rectangle near the int range cannot wrap round to the
// other side.
CRect OffsetDocRect(const CRect& rect, int dx, int dy)
{
    return CRect(ClampToInt32(static_cast<long long>(rect.left) + dx), ClampToInt32(static_cast<long long>(rect.top) + dy),
                 ClampToInt32(static_cast<long long>(rect.right) + dx),
                 ClampToInt32(static_cast<long long>(rect.bottom) + dy));
}
}  // namespace

void CSheetView::DrawRectangle(DeviceContext* dc, const CRect& rect, int dx, int dy)
{
    const CRect r = DocToClientRect(OffsetDocRect(rect, dx, dy));
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
}

void CSheetView::FillRectDoc(DeviceContext* dc, const CRect& rect, int dx, int dy)
{
    // The fill is a fixed grey and does not follow SetColors.
    dc->FillSolidRect(DocToClientRect(OffsetDocRect(rect, dx, dy)), 0xE0E0E0);
}

void CSheetView::DrawPolyline(DeviceContext* dc, const CPoint* points, int count, int dx, int dy)
{
    DrawFigure(dc, points, count, dx, dy, Figure::Polyline);
}

void CSheetView::DrawPolygon(DeviceContext* dc, const CPoint* points, int count, int dx, int dy)
{
    DrawFigure(dc, points, count, dx, dy, Figure::Polygon);
}

// Maps a copy, so the caller's points stay in document units, and keeps that buffer for later
// figures. When no buffer can be had, the figure is still drawn line by line.
void CSheetView::DrawFigure(DeviceContext* dc, const CPoint* points, int count, int dx, int dy, Figure figure)
{
    if (count <= 0 || points == nullptr) return;
    if (m_nPointBufferCapacity < count) {
        // Keep some headroom so that slightly longer polylines reuse the buffer.
        m_pointBuffer.clear();
        // Gives up the old block before asking for the larger one, so that both need not fit in
        // memory together.
        m_pointBuffer.shrink_to_fit();
        // Stays 0 until the resize succeeds, so a failed one cannot leave a capacity the buffer
        // lacks.
        m_nPointBufferCapacity = 0;
        try {
            // Example: 100 points reserve 110, and a later figure of 108 needs no new allocation.
            m_pointBuffer.resize(static_cast<std::size_t>(count) + 10);
            m_nPointBufferCapacity = count + 10;
        } catch (const std::bad_alloc&) {
            m_nPointBufferCapacity = 0;
        }
    }
    auto moved = [dx, dy](const CPoint& p) {
        return CPoint(ClampToInt32(static_cast<long long>(p.x) + dx), ClampToInt32(static_cast<long long>(p.y) + dy));
    };
    if (m_nPointBufferCapacity >= count) {
        CPoint* buffer = m_pointBuffer.data();
        for (int i = 0; i < count; ++i) buffer[i] = (dx != 0 || dy != 0) ? moved(points[i]) : points[i];
        DocToClientPoints(buffer, count);
        if (figure == Figure::Polyline) dc->Polyline(buffer, count);
        else dc->Polygon(buffer, count);
        return;
    }
    // No buffer: draw point by point with the same mapping.
    CPoint first;
    for (int i = 0; i < count; ++i) {
        const CPoint q = moved(points[i]);
        const CPoint p = DocToClient(q.x, q.y);
        if (i == 0) {
            first = p;
            dc->MoveTo(p.x, p.y);
        } else {
            dc->LineTo(p.x, p.y);
        }
    }
    // Single lines do not close by themselves as Polygon does, so the last point is joined to the
    // first.
    if (figure == Figure::Polygon) dc->LineTo(first.x, first.y);
}

// The first point sets the anchor and later ones stretch the band from it. A null point takes the
// band off the screen but still returns its rectangle, so the caller can use the selection;
// another null call empties it.
CRect CSheetView::TrackNetRect(DeviceContext* dc, const CPoint* point)
{
    const CPoint scroll = m_pHost ? m_pHost->GetScrollPosition() : CPoint();
    if (point) {
        if (m_pShownRubberBand == nullptr) s_rubberAnchor = *point;
        // Copied before the update, because m_pShownRubberBand points at s_rubberBand itself and
        // would show the new rectangle.
        const CRect previous = s_rubberBand;
        CRect band(s_rubberAnchor, *point);
        band.NormalizeRect();
        s_rubberBand = band;
        const CRect shiftedPrevious = Shifted(previous, scroll);
        // The previous rectangle is passed only while a band is on screen; otherwise there is
        // nothing to replace.
        dc->DrawDragRect(Shifted(band, scroll), m_pShownRubberBand ? &shiftedPrevious : nullptr);
        m_pShownRubberBand = &s_rubberBand;
    } else if (m_pShownRubberBand) {
        dc->DrawDragRect(Shifted(s_rubberBand, scroll), nullptr);
        m_pShownRubberBand = nullptr;
    } else {
        s_rubberBand.SetRectEmpty();
    }
    return s_rubberBand;
}

// Clears the shared rectangle and anchor without drawing. Taking a visible band off the screen is
// left to a null call of TrackNetRect, which needs the rectangle still in place.
void CSheetView::ResetRubberBand()
{
    s_rubberBand.SetRectEmpty();
    s_rubberAnchor = CPoint();
}
