/*
 * Paints the layers of the document view, one free function per layer: background and sheet, crop
 * marks, grid, tile borders, printable area, origin marks and drag band. Nothing is kept between
 * calls, so the caller sets the order, and the background must come first because it fills over
 * whatever is there. Most layers take lengths in document units and turn them into pixels through
 * the CSheetView mapping, while the background works on pixel sizes it is given. Sums of
 * coordinates go mostly through 64-bit helpers that clamp to int, and pens and brushes are
 * selected through a scope object that puts the old ones back.
 */
#include "ViewPaint.h"

#include <algorithm>
#include <cstdint>

#include "app/view/SheetView.h"
#include "platform/MathUtil.h"

namespace {

// PaintTileLines tests its 64-bit running positions against this bound before they are narrowed to
// int.
constexpr std::int64_t kPaintCoordLimit = 214748364;

// Blends one colour channel with weights out of 255; adding 127 rounds to nearest. From 200 to 100
// at band 128: (200 * 127 + 100 * 128 + 127) / 255 = 150.
int ChannelMix(int first, int second, int band)
{
    // Integer division truncates toward zero, also past band 255 where the
    // first weight turns negative.
    const int v = (first * (255 - band) + second * band + 127) / 255;
    // Past band 255 the blend overshoots the second colour: from 0 to 200 at band 333 gives 261,
    // which the cast to BYTE in GradientBandColor would wrap to 5.
    return std::clamp(v, 0, 255);
}

// A pen and a brush selected for the life of the scope.
class ScopedTools {
public:
    // The old tools are captured in the initialiser list, which runs in the order of the member
    // declarations, so m_dc has to stay declared first.
    ScopedTools(DeviceContext* dc, const LogPen& pen, const LogBrush& brush)
        : m_dc(dc), m_oldPen(dc->SelectPen(pen)), m_oldBrush(dc->SelectBrush(brush))
    {
    }
    ~ScopedTools()
    {
        m_dc->SelectBrush(m_oldBrush);
        m_dc->SelectPen(m_oldPen);
    }
    // A copy would select the old tools a second time when it is destroyed.
    ScopedTools(const ScopedTools&) = delete;
    ScopedTools& operator=(const ScopedTools&) = delete;

private:
    DeviceContext* m_dc;
    LogPen m_oldPen;
    LogBrush m_oldBrush;
};

// Builds a box from a corner and a signed size. With a lower origin the height is negative: y =
// 100 and cy = -40 give 100 to 60, which NormalizeRect turns into 60 to 100.
CRect BoxAt(int x, int y, const CSize& size)
{
    CRect r(x, y, ClampToInt32(std::int64_t{x} + size.cx), ClampToInt32(std::int64_t{y} + size.cy));
    r.NormalizeRect();
    return r;
}

// Widens before adding, so coordinates near the int limits are clamped instead of overflowing.
int Add(int a, int b) { return ClampToInt32(std::int64_t{a} + b); }

}  // namespace

BOOL GetPaintClipRect(DeviceContext* dc, int limit, CRect& rect)
{
    const BOOL printing = dc->IsPrinting() ? TRUE : FALSE;
    // A printing context, or a limit of 0x8000 and more, uses the limit unchanged. On a screen
    // with limit 0x7FFF and viewport origin (-100, -50) the result is (-16283, -16333, 16483,
    // 16433).
    const int extent = (!printing && limit < 0x8000) ? 0x3FFF : limit;
    // The context has no getter for its viewport origin: set it and put it back.
    const CPoint origin = dc->SetViewportOrg(0, 0);
    dc->SetViewportOrg(origin.x, origin.y);
    rect = CRect(-extent, -extent, extent, extent);
    rect.OffsetRect(-origin.x, -origin.y);
    return printing;
}

COLORREF GradientBandColor(COLORREF first, COLORREF second, int band)
{
    return RGB(static_cast<BYTE>(ChannelMix(GetRValue(first), GetRValue(second), band)),
               static_cast<BYTE>(ChannelMix(GetGValue(first), GetGValue(second), band)),
               static_cast<BYTE>(ChannelMix(GetBValue(first), GetBValue(second), band)));
}

void PaintBackgroundAndSheet(DeviceContext* dc, const CPoint& sheetOrigin, const CSize& sheetSize,
                             const CSize& shadowOffset, const CSize& totalSize, const CRect& clientRect,
                             COLORREF background, COLORREF background2, COLORREF shadow, COLORREF sheet)
{
    const int width = Add(std::max(totalSize.cx, clientRect.right), 1);
    const int height = Add(std::max(totalSize.cy, clientRect.bottom), 1);
    // From 512 rows on, the band height is a whole division, so the number of bands varies: 512
    // rows give 256 bands of 2 pixels, 1000 rows give 334 bands of 3. The band index can therefore
    // pass 255, which ChannelMix allows for.
    const int band = height < 512 ? 1 : height / 256;
    int i = 0;
    // The clamping Add also ends the loop at the largest height: y stops at the int maximum
    // instead of wrapping to a negative value.
    for (int y = 0; y < height; y = Add(y, band), ++i) {
        dc->FillSolidRect(CRect(0, y, width, Add(y, band)), GradientBandColor(background, background2, i));
    }

    const int x = sheetOrigin.x, y = sheetOrigin.y, w = sheetSize.cx, h = sheetSize.cy;
    const int dx = shadowOffset.cx, dy = shadowOffset.cy;
    // The shadow is an L of two strips, right of the sheet and below it. A 100 x 50 sheet at (10,
    // 10) with offset (4, 4) gets (110, 14, 114, 61) and (14, 60, 114, 64). If either offset is
    // zero, no shadow is drawn.
    if (dx != 0 && dy != 0) {
        dc->FillSolidRect(CRect(Add(x, w), Add(y, dy), Add(Add(x, w), dx), Add(Add(y, h), 1)), shadow);
        dc->FillSolidRect(CRect(Add(x, dx), Add(y, h), Add(Add(x, w), dx), Add(Add(y, h), dy)), shadow);
    }
    // Drawn after the shadow, because the sheet is one pixel wider and higher than its size and
    // covers the strips' inner edge.
    dc->FillSolidRect(CRect(x, y, Add(Add(x, w), 1), Add(Add(y, h), 1)), sheet);
}

void PaintCropMarks(DeviceContext* dc, const CSheetView& view, BOOL fourMarks, BOOL originLower, int areaWidth,
                    int areaLength)
{
    if (dc->IsPrinting()) return;
    const CPoint p = view.DocToClient(0, 0);
    CSize c = view.DocToClientSize(kCropCircleSize, kCropCircleSize);
    CSize a = view.DocToClientSize(areaWidth, areaLength);
    CSize m = view.DocToClientSize(kCropCornerArm, kCropCornerArm);
    // With a lower origin the marks extend upwards from the document origin, so all vertical sizes
    // change sign together; the formulas below then serve both cases.
    if (originLower) {
        c.cy = -c.cy;
        a.cy = -a.cy;
        m.cy = -m.cy;
    }
    {
        ScopedTools tools(dc, LogPen{PS_NULL, 0, 0}, LogBrush{false, kMarkGrey});
        auto circle = [&](int cx, int cy) {
            const CRect r = BoxAt(cx, cy, c);
            dc->Ellipse(r.left, r.top, r.right, r.bottom);
        };
        circle(Add(p.x, 1), Add(p.y, 1));
        circle(Add(Add(p.x, a.cx), 1), Add(p.y, 1));
        circle(Add(p.x, 1), Add(Add(p.y, a.cy), 1));
        // With three marks the corner opposite the origin stays empty and no corner lines follow;
        // the scope object still restores the tools on this return.
        if (!fourMarks) return;
        circle(Add(Add(p.x, a.cx), 1), Add(Add(p.y, a.cy), 1));
    }
    ScopedTools tools(dc, LogPen{PS_SOLID, 2, kMarkGrey}, LogBrush{false, kMarkGrey});
    // The far circles begin at the area's width and length, so one circle size is added to put the
    // corner lines at the circles' outer edges.
    const int v = Add(Add(p.x, c.cx), a.cx);
    const int u = Add(Add(p.y, a.cy), c.cy);
    auto corner = [&](CPoint a0, CPoint a1, CPoint a2) {
        const CPoint pts[3] = {a0, a1, a2};
        dc->Polyline(pts, 3);
    };
    // Each corner is one polyline whose two arms point away from the marked area. The negated m.cy
    // keeps the vertical arms pointing outwards for a lower origin too.
    corner(CPoint(Add(p.x, -m.cx), p.y), CPoint(p.x, p.y), CPoint(p.x, Add(p.y, -m.cy)));
    corner(CPoint(Add(v, m.cx), p.y), CPoint(v, p.y), CPoint(v, Add(p.y, -m.cy)));
    corner(CPoint(Add(p.x, -m.cx), u), CPoint(p.x, u), CPoint(p.x, Add(u, m.cy)));
    corner(CPoint(Add(v, m.cx), u), CPoint(v, u), CPoint(v, Add(u, m.cy)));
}

void PaintGrid(DeviceContext* dc, const CSheetView& view, const CRect& clip)
{
    const CSize step = view.DocToClientSize(view.m_sizeGrid.cx, view.m_sizeGrid.cy);
    if ((view.m_nGridType & CSheetView::kGridShown) == 0) return;
    const bool lines = (view.m_nGridType & CSheetView::kGridLines) != 0;
    // Lines are judged per axis, points need room on both. A step of 8 x 3 pixels still draws the
    // vertical lines but no points at all.
    if (lines && step.cx < kMinGridStep && step.cy < kMinGridStep) return;
    if (!lines && (step.cx < kMinGridStep || step.cy < kMinGridStep)) return;

    CRect area = clip;
    area.InflateRect(kGridClipMargin, kGridClipMargin);
    const CRect sheet(view.m_ptSheetOrigin,
                      CPoint(Add(Add(view.m_ptSheetOrigin.x, view.m_sizeScaledSheet.cx), 1),
                             Add(Add(view.m_ptSheetOrigin.y, view.m_sizeScaledSheet.cy), 1)));
    CRect client;
    // Working on the visible part of the sheet keeps the loops short; with no overlap there is
    // nothing to draw.
    if (!client.IntersectRect(area, sheet)) return;
    CRect doc = client;
    view.ClientToDocRect(doc);
    doc.NormalizeRect();

    // A grid size of zero would divide by zero below, so it counts as 1.
    const std::int64_t gx = view.m_sizeGrid.cx != 0 ? view.m_sizeGrid.cx : 1;
    const std::int64_t gy = view.m_sizeGrid.cy != 0 ? view.m_sizeGrid.cy : 1;
    const std::int64_t ax = view.m_ptGridAnchor.x, ay = view.m_ptGridAnchor.y;
    // Turns the visible range into grid indices relative to the anchor. With anchor 0 and size
    // 1000, the range 2500 to 5700 gives indices 2 to 5, that is positions 2000 to 5000.
    std::int64_t kx0 = (doc.left - ax) / gx, kx1 = (doc.right - ax) / gx;
    std::int64_t ky0 = (doc.top - ay) / gy, ky1 = (doc.bottom - ay) / gy;
    // A negative grid size walks the positions the other way round.
    if (kx0 > kx1) std::swap(kx0, kx1);
    if (ky0 > ky1) std::swap(ky0, ky1);
    // Computes from the index in 64 bits each time rather than adding up steps, then clamps to
    // what the mapping accepts as int.
    auto position = [](std::int64_t anchor, std::int64_t k, std::int64_t size) {
        return static_cast<int>(std::clamp<std::int64_t>(anchor + k * size, INT32_MIN, INT32_MAX));
    };

    if (lines) {
        ScopedTools tools(dc, LogPen{PS_SOLID, 0, view.m_crGrid}, LogBrush{true, 0});
        if (step.cx >= kMinGridStep) {
            for (std::int64_t k = kx0; k <= kx1; ++k) {
                const int x = view.DocToClient(position(ax, k, gx), 0).x;
                dc->MoveTo(x, client.top);
                dc->LineTo(x, client.bottom);
            }
        }
        if (step.cy >= kMinGridStep) {
            for (std::int64_t k = ky0; k <= ky1; ++k) {
                const int y = view.DocToClient(0, position(ay, k, gy)).y;
                dc->MoveTo(client.left, y);
                dc->LineTo(client.right, y);
            }
        }
        return;
    }
    for (std::int64_t j = ky0; j <= ky1; ++j) {
        for (std::int64_t k = kx0; k <= kx1; ++k) {
            const CPoint p = view.DocToClient(position(ax, k, gx), position(ay, j, gy));
            dc->FillSolidRect(CRect(p.x, p.y, p.x + 1, p.y + 1), view.m_crGrid);
        }
    }
}

void PaintTileLines(DeviceContext* dc, CSheetView& view, int columns, int rows, int overlapX, int overlapY,
                    const CSize& tileSize, const CSize& areaSize, BOOL originLower)
{
    std::int64_t tw = tileSize.cx, th = tileSize.cy, aw = areaSize.cx, ah = areaSize.cy;
    std::int64_t ox = overlapX, oy = overlapY;
    // The rows then run to negative y. Height, area and overlap must flip together, or the bands
    // would fall on the wrong side of the borders.
    if (originLower) {
        th = -th;
        ah = -ah;
        oy = -oy;
    }
    auto c32 = [](std::int64_t v) { return ClampToInt32(v); };
    // A border past the coordinate limit can never be seen; stopping there
    // also bounds the loop for any tiling record a file may hold.
    auto beyond = [](std::int64_t v) { return v > kPaintCoordLimit || v < -kPaintCoordLimit; };
    ScopedTools tools(dc, LogPen{PS_DOT, 1, kMarkGrey}, LogBrush{true, 0});
    std::int64_t f = 0;
    for (int i = 1; i < columns; ++i) {
        // g is the end of the current tile and f the start of the next. With a tile width of
        // 100000 and an overlap of 5000 the bands are 95000 to 100000, then 190000 to 195000.
        // Without overlap both fall on one border.
        const std::int64_t g = f + tw;
        f = g - ox;
        if (beyond(g) || beyond(f)) break;
        if (ox != 0) {
            view.FillRectDoc(dc, CRect(c32(f), 0, c32(g), c32(ah)), 0, 0);
        } else {
            view.MoveToDoc(dc, c32(g), c32(ah), 0, 0);
            view.LineToDoc(dc, c32(g), 0, 0, 0);
            view.MoveToDoc(dc, c32(f), c32(ah), 0, 0);
            view.LineToDoc(dc, c32(f), 0, 0, 0);
        }
    }
    std::int64_t e = 0;
    for (int i = 1; i < rows; ++i) {
        const std::int64_t g = e + th;
        e = g - oy;
        if (beyond(g) || beyond(e)) break;
        if (oy != 0) {
            view.FillRectDoc(dc, CRect(0, c32(e), c32(aw), c32(g)), 0, 0);
        } else {
            view.MoveToDoc(dc, c32(aw), c32(g), 0, 0);
            view.LineToDoc(dc, 0, c32(g), 0, 0);
            view.MoveToDoc(dc, c32(aw), c32(e), 0, 0);
            view.LineToDoc(dc, 0, c32(e), 0, 0);
        }
    }
}

void PaintPrintableArea(DeviceContext* dc, CSheetView& view, const CSize& paperSize, BOOL printAndCut,
                        const CRect& margins, BOOL fourMarks, BOOL originLower)
{
    if (!printAndCut || paperSize.cx == 0 || paperSize.cy == 0) return;
    CRect r(0, 0, ClampToInt32(std::int64_t{paperSize.cx} - margins.left - margins.right),
            ClampToInt32(std::int64_t{paperSize.cy} - margins.top - margins.bottom));
    // Moves the rectangle by one corner arm without changing its size, matching the corner marks,
    // whose arms start that far before the origin. A width of 200000 becomes -5000 to 195000.
    if (fourMarks) r = CRect(-kCropCornerArm, -kCropCornerArm, Add(r.right, -kCropCornerArm), Add(r.bottom, -kCropCornerArm));
    if (originLower) {
        // The old top is saved because r.top is overwritten first. Mirroring turns 0 to 287000
        // into -287000 to 0, which keeps top above bottom.
        const int top = r.top;
        r.top = ClampToInt32(-std::int64_t{r.bottom});
        r.bottom = ClampToInt32(-std::int64_t{top});
    }
    ScopedTools tools(dc, LogPen{PS_DOT, 1, kMarkGrey}, LogBrush{true, 0});
    view.DrawRectangle(dc, r, 0, 0);
}

int OrientationImageIndex(BOOL originLower, BOOL rotated)
{
    // Gives 0 for upper, 1 for upper rotated, 2 for lower and 3 for lower rotated.
    // DrawOrientationImage decodes the same numbers, so the two must change together.
    return 3 - (rotated ? 0 : 1) - (originLower ? 0 : 2);
}

namespace {

// The program carries no bitmaps for the two marks, so they are drawn as
// small figures of the same size: a sheet with its feed arrow (56 x 56) and
// an origin corner (32 x 32).
void DrawOrientationImage(DeviceContext* dc, int index, int x, int y)
{
    const bool rotated = index == 1 || index == 3;
    const bool lower = index >= 2;
    ScopedTools tools(dc, LogPen{PS_SOLID, 1, RGB(0, 0, 0)}, LogBrush{false, RGB(255, 255, 255)});
    // Both shapes are 48 by 28 pixels, one way or the other, and centred in the 56-pixel square.
    const CRect sheet = rotated ? CRect(x + 4, y + 14, x + 52, y + 42) : CRect(x + 14, y + 4, x + 42, y + 52);
    dc->Rectangle(sheet.left, sheet.top, sheet.right, sheet.bottom);
    const int cy = lower ? sheet.bottom - 4 : sheet.top + 4;
    dc->FillSolidRect(CRect(sheet.left + 2, cy - 2, sheet.left + 6, cy + 2), RGB(255, 0, 0));
    const int mx = (sheet.left + sheet.right) / 2;
    const CPoint arrow[3] = {CPoint(mx - 5, y + 24), CPoint(mx, y + 32), CPoint(mx + 5, y + 24)};
    dc->Polyline(arrow, 3);
}

void DrawOriginImage(DeviceContext* dc, int index, int x, int y)
{
    ScopedTools tools(dc, LogPen{PS_SOLID, 2, RGB(255, 0, 0)}, LogBrush{true, 0});
    // The corner sits at (5, 26) in the figure for a lower origin and at (5, 6) otherwise, with
    // the vertical arm pointing into the sheet.
    const int cornerY = index == 1 ? y + 26 : y + 6;
    const int armY = index == 1 ? cornerY - 20 : cornerY + 20;
    const CPoint corner[3] = {CPoint(x + 5, armY), CPoint(x + 5, cornerY), CPoint(x + 25, cornerY)};
    dc->Polyline(corner, 3);
}

}  // namespace

void PaintOriginMarks(DeviceContext* dc, const CSheetView& view, BOOL originLower, BOOL rotated,
                      const CPoint& scrollPosition)
{
    // Adding the scroll position keeps the mark 8 pixels from the window's corner while the sheet
    // scrolls beneath it.
    DrawOrientationImage(dc, OrientationImageIndex(originLower, rotated), Add(scrollPosition.x, 8),
                         Add(scrollPosition.y, 8));
    const CPoint origin = view.DocToClient(0, 0);
    // These offsets cancel the corner's place inside the figure, so the drawn corner lands exactly
    // on the document origin. They must follow any change in DrawOriginImage.
    DrawOriginImage(dc, originLower ? 1 : 0, Add(origin.x, -5), Add(origin.y, originLower ? -26 : -6));
}

void PaintTrackerRect(DeviceContext* dc, const CRect* tracker)
{
    if (tracker != nullptr) dc->DrawDragRect(*tracker, nullptr);
}
