/*
 * Draws the cut preview and handles its scrolling. OnPaint works out the page offset, draws the
 * page frame, hatches the tiles not being cut and then has the renderer draw the objects once per
 * copy origin. ScrollPointTo can reserve room before the page, which ComputePageOffset picks up at
 * the next paint, and the mouse handlers drag the page by its scroll position.
 */
#include "output/PreviewWnd.h"

#include <algorithm>

#include "drawing/DivCut.h"
#include "output/AbstractPressman.h"
#include "output/AlineOperetion.h"
#include "platform/DeviceCapabilities.h"
#include "platform/DeviceContext.h"

// Needs a tiling record with at least one column and one row, since both are divisors; OnPaint
// checks this before calling. Tiles are numbered row by row.
CRect CPreviewWnd::TileRect(const CRect& frame) const
{
    const int columns = m_pDivCut->m_ptTiles.x;
    const int rows = m_pDivCut->m_ptTiles.y;
    const int t = (m_pCurrentTile ? *m_pCurrentTile : 1) - 1;
    const int overlapX = static_cast<int>(m_pDivCut->m_ptOverlap.x * m_dScale);
    const int overlapY = static_cast<int>(m_pDivCut->m_ptOverlap.y * m_dScale);
    // Neighbours share the overlap, so it is added back before dividing: a frame 300 wide with 3
    // columns and overlap 15 gives tiles of 110, starting at 0, 95 and 190 and ending at 300.
    const int tileWidth = (frame.Width() + (columns - 1) * overlapX) / columns;
    const int tileHeight = (frame.Height() + (rows - 1) * overlapY) / rows;
    const int column = t % columns;
    const int row = t / columns;
    CRect tile;
    tile.left = frame.left + column * (tileWidth - overlapX);
    tile.right = tile.left + tileWidth;
    // The cut puts row 0 at the bottom only on a cutter whose origin is at
    // the lower side; elsewhere row 0 is the top row.
    if (m_nDeviceFlags & DEVCAP_ORIGIN_LOWER) {
        tile.bottom = frame.bottom - row * (tileHeight - overlapY);
        tile.top = tile.bottom - tileHeight;
    } else {
        tile.top = frame.top + row * (tileHeight - overlapY);
        tile.bottom = tile.top + tileHeight;
    }
    return tile;
}

CPoint CPreviewWnd::ComputePageOffset() const
{
    const CSize client = GetClientSize();
    const double pageWidth = m_rcContent.Width() * m_dScale;
    const double pageHeight = m_rcContent.Height() * m_dScale;
    const int x = static_cast<int>((client.cx - 30 - pageWidth) * 0.5);
    const int y = static_cast<int>((client.cy - 30 - pageHeight) * 0.5);
    // A page larger than the window gives a negative centring value, which 0 replaces; room
    // reserved by ScrollPointTo wins when it is larger still.
    return CPoint(std::max({x, 0, m_ptRoom.x}), std::max({y, 0, m_ptRoom.y}));
}

void CPreviewWnd::ScrollPointTo(const CPoint& at, const CPoint& cursor)
{
    m_ptRoom = CPoint(0, 0);
    const CSize client = GetClientSize();
    CSize content(m_nContentWidth, m_nContentHeight);
    CPoint scroll(0, 0);
    // A point nearer the page's start than the cursor is to the window's
    // needs room before the page, one nearer the page's end room after it.
    const auto place = [](bool bar, int point, int mouse, int window, int& room, int& extent, int& position) {
        // An axis without a visible bar cannot scroll, so it keeps no room and position 0.
        if (!bar) return;
        const int wanted = point - mouse;
        room = std::max(0, -wanted);
        position = wanted + room;
        // With a window of 400 and an extent of 600, point 50 under cursor 80 gives room 30,
        // position 0 and extent 630; point 700 under cursor 100 gives position 600 and extent
        // 1000.
        extent = std::max(extent + room, position + window);
    };
    place(m_hBar.visible, at.x, cursor.x, client.cx, m_ptRoom.x, content.cx, scroll.x);
    place(m_vBar.visible, at.y, cursor.y, client.cy, m_ptRoom.y, content.cy, scroll.y);
    // The extent grows before the scroll, because the wanted position may lie beyond the old
    // range.
    if (content.cx != m_nContentWidth || content.cy != m_nContentHeight)
        SetScrollSizes(CSize(m_nPageX, m_nPageY), CSize(m_nLineX, m_nLineY), content.cx, content.cy);
    ScrollTo(scroll.x, scroll.y);
}

void CPreviewWnd::OnPaint(DeviceContext& dc)
{
    const CSize client = GetClientSize();
    dc.FillSolidRect(CRect(0, 0, client.cx, client.cy), RGB(255, 255, 255));

    const CPoint offset = ComputePageOffset();
    m_nOffsetX = offset.x;
    m_nOffsetY = offset.y;
    const int sx = GetScrollX();
    const int sy = GetScrollY();

    m_rcFrame = CRect(m_nOffsetX + 10 - sx, m_nOffsetY + 10 - sy,
                      static_cast<int>(m_rcContent.right * m_dScale + 10 + m_nOffsetX - sx),
                      static_cast<int>(m_rcContent.bottom * m_dScale + 10 + m_nOffsetY - sy));
    dc.FrameRect(m_rcFrame, RGB(0, 0, 0));

    if (m_pDivCut && m_pDivCut->m_ptTiles.x >= 1 && m_pDivCut->m_ptTiles.y >= 1 &&
        (m_pDivCut->m_ptTiles.x > 1 || m_pDivCut->m_ptTiles.y > 1)) {
        CRect inner = m_rcFrame;
        inner.DeflateRect(2, 2);
        dc.IntersectClipRect(inner);
        // Cutting the current tile out of the clip region leaves it white while one fill hatches
        // the rest.
        dc.ExcludeClipRect(TileRect(m_rcFrame));
        dc.FillHatchedRect(inner, HS_DIAGCROSS, RGB(192, 192, 192));
        // The clip must go before the renderer runs, or the objects inside the current tile would
        // not be drawn.
        dc.RemoveClip();
    }

    if (!m_pRenderer) return;
    m_pRenderer->SetPageFrame(m_rcFrame.left, m_rcFrame.top, m_rcFrame.right, m_rcFrame.bottom);
    m_pRenderer->m_ptOffset = CPoint(m_nOffsetX + 10 - sx, m_nOffsetY + 10 - sy);
    if (!m_pCopyLayout) return;
    for (const CPoint& origin : m_pCopyLayout->m_origins) m_pRenderer->RenderPreview(&dc, origin.x, origin.y);
}

void CPreviewWnd::OnLButtonDown(int x, int y)
{
    m_bDragging = true;
    // The anchor is the grabbed point in content coordinates: a press at 100 with scroll 40 stores
    // 140, and moving to 70 then scrolls to 70, keeping that point under the mouse.
    m_nAnchorX = x + GetScrollX();
    m_nAnchorY = y + GetScrollY();
}

void CPreviewWnd::OnLButtonUp() { m_bDragging = false; }

void CPreviewWnd::OnMouseMove(int x, int y, bool captureLost)
{
    // Losing the capture ends the drag here, as the button release may never arrive.
    if (captureLost) {
        m_bDragging = false;
        return;
    }
    if (!m_bDragging) return;
    const CSize client = GetClientSize();
    const int newX = m_nContentWidth > client.cx ? m_nAnchorX - x : 0;
    const int newY = m_nContentHeight > client.cy ? m_nAnchorY - y : 0;
    ScrollTo(newX, newY);
}
