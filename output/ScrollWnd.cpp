#include "output/ScrollWnd.h"

#include <algorithm>
#include <climits>

void ScrollBarState::Clamp()
{
    const int top = std::max(min, max - std::max(page - 1, 0));
    pos = std::clamp(pos, min, top);
}

void CScrollWnd::Invalidate()
{
    if (m_pHost) m_pHost->Invalidate(m_bErase);
}

void CScrollWnd::SetScrollSizes(CSize page, CSize line, int cx, int cy)
{
    m_nContentWidth = cx;
    m_nContentHeight = cy;
    m_nPageX = page.cx;
    m_nPageY = page.cy;
    m_nLineX = line.cx;
    m_nLineY = line.cy;
    m_hBar.min = 0;
    m_hBar.max = cx - 1;
    m_hBar.pos = 0;
    m_vBar.min = 0;
    m_vBar.max = cy - 1;
    m_vBar.pos = 0;
    UpdateBars(m_bErase);
}

void CScrollWnd::ScrollTo(int x, int y)
{
    if (m_nContentWidth > m_szClient.cx) {
        m_hBar.pos = x;
        m_hBar.Clamp();
    }
    if (m_nContentHeight > m_szClient.cy) {
        m_vBar.pos = y;
        m_vBar.Clamp();
    }
    if (m_pHost) m_pHost->ScrollBarsChanged();
    Invalidate();
}

void CScrollWnd::UpdateBars(bool erase)
{
    if (m_bUpdating) return;
    m_bUpdating = true;
    // A bar that shows or hides changes the client area (the host reports
    // the new size while the bars change); the bars are then set again for
    // the area that is left, until it stays.
    for (int pass = 0; pass < 3; ++pass) {
        const CSize client = m_szClient;
        const bool needH = client.cx < m_nContentWidth;
        const bool needV = client.cy < m_nContentHeight;
        if (!needH) m_hBar.pos = 0;
        if (!needV) m_vBar.pos = 0;
        m_hBar.visible = needH;
        m_vBar.visible = needV;
        // The page is the extent measured before the bars took their room.
        if (needH) {
            m_hBar.page = client.cx;
            m_hBar.Clamp();
        }
        if (needV) {
            m_vBar.page = client.cy;
            m_vBar.Clamp();
        }
        if (m_pHost) m_pHost->ScrollBarsChanged();
        if (m_szClient == client) break;
    }
    if (m_pHost) m_pHost->Invalidate(erase);
    m_bUpdating = false;
}

void CScrollWnd::OnSize(int cx, int cy)
{
    SetClientSize(cx, cy);
    UpdateBars(false);
}

void CScrollWnd::Scroll(ScrollBarState& bar, int code, int pos, int line, int page, int content, int client)
{
    // Equal sizes still scroll; only a narrower content does not.
    if (content < client) return;
    switch (code) {
    case SB_LINELEFT: bar.pos -= line; break;
    case SB_LINERIGHT: bar.pos += line; break;
    case SB_PAGELEFT: bar.pos -= page; break;
    case SB_PAGERIGHT: bar.pos += page; break;
    case SB_THUMBTRACK: bar.pos = pos; break;
    case SB_LEFT: bar.pos = 0; break;
    case SB_RIGHT: bar.pos = INT_MAX; break;
    default: break;
    }
    bar.Clamp();
    if (m_pHost) m_pHost->ScrollBarsChanged();
    Invalidate();
}

void CScrollWnd::OnHScroll(int code, int pos)
{
    Scroll(m_hBar, code, pos, m_nLineX, m_nPageX, m_nContentWidth, m_szClient.cx);
}

void CScrollWnd::OnVScroll(int code, int pos)
{
    Scroll(m_vBar, code, pos, m_nLineY, m_nPageY, m_nContentHeight, m_szClient.cy);
}
