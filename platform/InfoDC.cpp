#include "InfoDC.h"

#include "PrintSystem.h"

CInfoDC::CInfoDC(std::string printerName, const tagDeviceMetrics& metrics)
    : m_printerName(std::move(printerName)), m_metrics(metrics)
{
}

LogPen CInfoDC::SelectPen(const LogPen& pen)
{
    LogPen old = m_pen;
    m_pen = pen;
    return old;
}

LogBrush CInfoDC::SelectBrush(const LogBrush& brush)
{
    LogBrush old = m_brush;
    m_brush = brush;
    return old;
}

int CInfoDC::SetROP2(int rop)
{
    int old = m_rop;
    m_rop = rop;
    return old;
}

CPoint CInfoDC::MoveTo(int x, int y)
{
    CPoint old = m_position;
    m_position = CPoint(x, y);
    return old;
}

// An information context has no surface: drawing calls fail, as they do on
// the desktop, but still move the current position.
BOOL CInfoDC::LineTo(int x, int y)
{
    m_position = CPoint(x, y);
    return FALSE;
}

BOOL CInfoDC::Polyline(const CPoint*, int) { return FALSE; }
BOOL CInfoDC::Polygon(const CPoint*, int) { return FALSE; }
BOOL CInfoDC::PolyPolygon(const CPoint*, const int*, int) { return FALSE; }
BOOL CInfoDC::Rectangle(int, int, int, int) { return FALSE; }
BOOL CInfoDC::Ellipse(int, int, int, int) { return FALSE; }
BOOL CInfoDC::TextOut(int, int, const std::string&) { return FALSE; }

CPoint CInfoDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return old;
}

int CInfoDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX: return m_metrics.dpiX;
    case LOGPIXELSY: return m_metrics.dpiY;
    case HORZRES: return m_metrics.horzRes;
    case VERTRES: return m_metrics.vertRes;
    case PHYSICALWIDTH: return m_metrics.physWidth;
    case PHYSICALHEIGHT: return m_metrics.physHeight;
    case PHYSICALOFFSETX: return m_metrics.offsetX;
    case PHYSICALOFFSETY: return m_metrics.offsetY;
    case HORZSIZE: return m_metrics.dpiX > 0 ? static_cast<int>(std::int64_t{m_metrics.horzRes} * 254 / (std::int64_t{m_metrics.dpiX} * 10)) : 0;
    case VERTSIZE: return m_metrics.dpiY > 0 ? static_cast<int>(std::int64_t{m_metrics.vertRes} * 254 / (std::int64_t{m_metrics.dpiY} * 10)) : 0;
    default: return 0;
    }
}

BOOL CInfoDC::ResetDC(const HGLOBAL& devMode)
{
    tagDeviceMetrics metrics;
    if (!GetPrintSystem().GetDeviceMetrics(m_printerName, devMode, metrics)) return FALSE;
    m_metrics = metrics;
    return TRUE;
}
