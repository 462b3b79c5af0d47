#include "DeviceContext.h"

void DeviceContext::FillSolidRect(const CRect& rect, COLORREF color)
{
    LogPen oldPen = SelectPen(LogPen{PS_NULL, 0, color});
    LogBrush oldBrush = SelectBrush(LogBrush{false, color});
    Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    SelectBrush(oldBrush);
    SelectPen(oldPen);
}

void DeviceContext::DrawDragRect(const CRect& rect, const CRect* last)
{
    int oldRop = SetROP2(R2_NOT);
    LogBrush oldBrush = SelectBrush(LogBrush{true, 0});
    LogPen oldPen = SelectPen(LogPen{PS_SOLID, 1, 0});
    if (last) Rectangle(last->left, last->top, last->right, last->bottom);
    Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    SelectPen(oldPen);
    SelectBrush(oldBrush);
    SetROP2(oldRop);
}

int DeviceContext::SetBkMode(int mode)
{
    int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF DeviceContext::SetBkColor(COLORREF color)
{
    COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

COLORREF DeviceContext::SetTextColor(COLORREF color)
{
    COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

int DeviceContext::SelectStockFont(int font)
{
    int old = m_stockFont;
    m_stockFont = font;
    return old;
}
