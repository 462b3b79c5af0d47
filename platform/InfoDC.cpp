/*
 * Holds the drawing state and page metrics of a printer without drawing anything. The setters
 * store the new value and return the old one, so a caller can put it back afterwards. Capability
 * queries are answered from the stored metrics, which ResetDC replaces after asking the print
 * system again under the name given at construction.
 */
#include "InfoDC.h"

#include <cstdint>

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

// Unlike LineTo, these leave the current position alone.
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

int GetMetricsCaps(const tagDeviceMetrics& m, int index)
{
    // Sizes in millimetres of the printable area.
    auto millimetres = [](int dots, int dpi) {
        // An inch is 25.4 mm, written as 254 / 10 to stay in integers: 4800 dots at 600 dpi give
        // 1219200 / 6000 = 203, the fraction dropped. The 64-bit product keeps large dot counts
        // from overflowing, and a resolution of zero or less gives 0.
        return dpi > 0 ? static_cast<int>(std::int64_t{dots} * 254 / (std::int64_t{dpi} * 10)) : 0;
    };
    switch (index) {
    case LOGPIXELSX: return m.dpiX;
    case LOGPIXELSY: return m.dpiY;
    case HORZRES: return m.horzRes;
    case VERTRES: return m.vertRes;
    case PHYSICALWIDTH: return m.physWidth;
    case PHYSICALHEIGHT: return m.physHeight;
    case PHYSICALOFFSETX: return m.offsetX;
    case PHYSICALOFFSETY: return m.offsetY;
    case HORZSIZE: return millimetres(m.horzRes, m.dpiX);
    case VERTSIZE: return millimetres(m.vertRes, m.dpiY);
    default: return 0;
    }
}

int CInfoDC::GetDeviceCaps(int index) const { return GetMetricsCaps(m_metrics, index); }

BOOL CInfoDC::ResetDC(const HGLOBAL& devMode)
{
    tagDeviceMetrics metrics;
    // Measured into a local first, so a failure leaves the old metrics in place. Pen, brush,
    // position and origin survive either way.
    if (!GetPrintSystem().GetDeviceMetrics(m_printerName, devMode, metrics)) return FALSE;
    m_metrics = metrics;
    return TRUE;
}
