// The output preview window's logic: the media page, hatched tiles and the cut paths, dragged and zoomed.
#pragma once

#include "output/ScrollWnd.h"

class CAbstractPressman;
class CAlineOperetion;
class CDivCut;
class DeviceContext;

// Paints the media into a scrollable window: a white page with a black
// frame, the tiles other than the current one hatched, and the cut paths
// drawn by the renderer once per copy origin. The owning dialog sets the
// content rectangle, scale, renderer, copy layout, tiling record, tile and
// device flags directly.
class CPreviewWnd : public CScrollWnd {
public:
    // Paints the whole client area.
    void OnPaint(DeviceContext& dc);
    // Pointer events in client pixels; the host captures the mouse on a press.
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();
    // `captureLost`: another window holds the capture.
    void OnMouseMove(int x, int y, bool captureLost);
    // The zoom cursor shows over the client area in zoom-cursor mode.
    bool WantsZoomCursor() const { return m_bZoomCursor; }

    // The frame of the last paint, and the page offset it used.
    const CRect& GetPageFrame() const { return m_rcFrame; }
    CPoint GetPageOffset() const { return CPoint(m_nOffsetX, m_nOffsetY); }
    // The offset that centres the page in the client area at the current
    // scale (0 on an axis where the page does not fit), or the room before
    // the page where a zoom step left one; the next paint uses it.
    CPoint ComputePageOffset() const;
    // After a zoom step: on each axis with a bar, scrolls so that the content
    // point `at` (pixels from the content's corner, before any room) shows
    // at the client point `cursor`. Where the scroll cannot reach that far,
    // empty room before or after the page makes up the rest, and the bar
    // takes it in. An axis without a bar keeps its page centred.
    void ScrollPointTo(const CPoint& at, const CPoint& cursor);
    bool IsDragging() const { return m_bDragging; }

    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    bool m_bDragging = false;
    CAbstractPressman* m_pRenderer = nullptr;
    CRect m_rcContent;  // micrometres: (0, 0, tiled width, tiled height)
    double m_dScale = 0.0;
    CAlineOperetion* m_pCopyLayout = nullptr;
    bool m_bZoomCursor = false;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    // Empty room before the page in pixels, kept from the last zoom step
    // until the content size is set again.
    CPoint m_ptRoom;
    const CDivCut* m_pDivCut = nullptr;
    // The current tile, 1-based; null counts as the first.
    const int* m_pCurrentTile = nullptr;
    // The cutting device's capability word: only a cutter whose origin is at
    // the lower side cuts its first row at the bottom.
    unsigned int m_nDeviceFlags = 0;

private:
    CRect TileRect(const CRect& frame) const;
    CRect m_rcFrame;
};

// Cursor resource of the zoom mode.
inline constexpr int IDC_ZOOM_CURSOR = 312;
