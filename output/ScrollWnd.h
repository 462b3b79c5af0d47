// A scrollable child window's logic: content size, scroll bars, line/page/thumb scrolling.
#pragma once

#include "platform/Rect.h"

// Scroll-bar request codes.
enum : int {
    SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8
};

// The window the logic runs in: it repaints and shows the scroll bars the
// logic decides on. The Qt widget implements it; tests record it.
class IScrollWndHost {
public:
    virtual ~IScrollWndHost() = default;
    virtual void Invalidate(bool erase) = 0;
    // The bars' state changed (visibility, range, page or position).
    virtual void ScrollBarsChanged() = 0;
};

// One scroll bar as the system keeps it: range, page and position, clamped
// to 0 .. max - page + 1.
struct ScrollBarState {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    bool visible = false;
    void Clamp();
};

// A scrollable window: it knows the size of its content in pixels, keeps its
// scroll bars in step with it and scrolls by lines, pages, thumb and ends.
class CScrollWnd {
public:
    virtual ~CScrollWnd() = default;

    void SetHost(IScrollWndHost* host) { m_pHost = host; }
    // The client area's size (the window's size less visible bars is the
    // host's business; it reports the client size after every change).
    void SetClientSize(int cx, int cy) { m_szClient = CSize(cx, cy); }
    CSize GetClientSize() const { return m_szClient; }

    void SetScrollSizes(CSize page, CSize line, int cx, int cy);
    void ScrollTo(int x, int y);
    void UpdateBars(bool erase);
    // WM_SIZE after the default handling.
    void OnSize(int cx, int cy);
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);

    const ScrollBarState& GetHBar() const { return m_hBar; }
    const ScrollBarState& GetVBar() const { return m_vBar; }
    // The scroll position of an axis, 0 when it has no bar.
    int GetScrollX() const { return m_hBar.visible ? m_hBar.pos : 0; }
    int GetScrollY() const { return m_vBar.visible ? m_vBar.pos : 0; }
    int GetContentWidth() const { return m_nContentWidth; }
    int GetContentHeight() const { return m_nContentHeight; }

protected:
    void Invalidate();
    void Scroll(ScrollBarState& bar, int code, int pos, int line, int page, int content, int client);

    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    int m_nPageX = 0;
    int m_nPageY = 0;
    int m_nLineX = 0;
    int m_nLineY = 0;
    bool m_bErase = false;
    bool m_bUpdating = false;
    CSize m_szClient;
    ScrollBarState m_hBar;
    ScrollBarState m_vBar;
    IScrollWndHost* m_pHost = nullptr;
};
