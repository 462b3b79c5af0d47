// An information context: the metrics of a printer page without a surface to draw on.
#pragma once

#include <string>

#include "DeviceContext.h"
#include "DevMode.h"

// The measures of a printer page in device dots, as the driver reports them
// for a device mode.
struct tagDeviceMetrics {
    int dpiX = 0;
    int dpiY = 0;
    int horzRes = 0;        // printable width
    int vertRes = 0;        // printable height
    int physWidth = 0;      // the whole sheet
    int physHeight = 0;
    int offsetX = 0;        // unprintable left margin
    int offsetY = 0;        // unprintable top margin
    friend bool operator==(const tagDeviceMetrics&, const tagDeviceMetrics&) = default;
};

// GetDeviceCaps of a page with these metrics; 0 for indices it does not know.
int GetMetricsCaps(const tagDeviceMetrics& metrics, int index);

// A device context that answers GetDeviceCaps for a printer queue and draws
// nothing. It keeps the selected pen, brush and viewport origin like any
// device context, so code written for printing runs against it unchanged.
class CInfoDC : public DeviceContext {
public:
    CInfoDC(std::string printerName, const tagDeviceMetrics& metrics);

    const std::string& GetPrinterName() const { return m_printerName; }
    const tagDeviceMetrics& GetMetrics() const { return m_metrics; }

    LogPen SelectPen(const LogPen& pen) override;
    LogBrush SelectBrush(const LogBrush& brush) override;
    int SetROP2(int rop) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const CPoint* points, int count) override;
    BOOL Polygon(const CPoint* points, int count) override;
    BOOL PolyPolygon(const CPoint* points, const int* counts, int polygons) override;
    BOOL Rectangle(int l, int t, int r, int b) override;
    BOOL Ellipse(int l, int t, int r, int b) override;
    BOOL TextOut(int x, int y, const std::string& text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override {}
    CPoint SetViewportOrg(int x, int y) override;
    int GetDeviceCaps(int index) const override;
    // Measures the page again for the changed device mode; FALSE (metrics
    // unchanged) when the queue is gone.
    BOOL ResetDC(const HGLOBAL& devMode) override;

protected:
    const LogPen& CurrentPen() const { return m_pen; }
    const CPoint& CurrentPosition() const { return m_position; }
    void SetCurrentPosition(const CPoint& p) { m_position = p; }
    const CPoint& ViewportOrg() const { return m_viewportOrg; }
    void SetMetrics(const tagDeviceMetrics& metrics) { m_metrics = metrics; }

private:
    std::string m_printerName;
    tagDeviceMetrics m_metrics;
    LogPen m_pen;
    LogBrush m_brush;
    int m_rop = R2_COPYPEN;
    CPoint m_position;
    CPoint m_viewportOrg;
};
