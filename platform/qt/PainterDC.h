// The device context that paints with QPainter on images, widgets and printed pages.
#pragma once

#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPoint>

#include "platform/DeviceContext.h"

class QImage;
class QPaintDevice;

// A device context that paints with QPainter on an image, a widget's
// off-screen buffer or a printer. Raster operations other than copying
// (XOR, invert) need an image of 32-bit pixels as the target.
class PainterDC : public DeviceContext {
public:
    // Paints on `device`; the painter is begun here and ended by the destructor.
    explicit PainterDC(QPaintDevice* device, bool printing = false, bool preview = false);
    ~PainterDC() override;
    PainterDC(const PainterDC&) = delete;
    PainterDC& operator=(const PainterDC&) = delete;

    bool IsValid() const { return m_painter.isActive(); }
    // The painter itself; whoever changes its state this way, the next
    // drawing call sets pen, brush and raster operation again.
    QPainter& Painter()
    {
        m_bApplied = false;
        return m_painter;
    }

    LogPen SelectPen(const LogPen& pen) override;
    LogBrush SelectBrush(const LogBrush& brush) override;
    int SetROP2(int rop) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const CPoint* points, int count) override;
    BOOL PolyBezier(const CPoint* points, int count) override;
    BOOL Polygon(const CPoint* points, int count) override;
    BOOL PolyPolygon(const CPoint* points, const int* counts, int polygons) override;
    BOOL Rectangle(int l, int t, int r, int b) override;
    BOOL Ellipse(int l, int t, int r, int b) override;
    BOOL TextOut(int x, int y, const std::string& text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    void FillHatchedRect(const CRect& rect, int hatch, COLORREF color) override;
    void IntersectClipRect(const CRect& rect) override;
    void ExcludeClipRect(const CRect& rect) override;
    void RemoveClip() override;
    // Memory surfaces are ImageDCs; block transfers need an image source.
    std::unique_ptr<DeviceContext> CreateMemoryDC(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    // Bitmaps: HALFTONE smooths a stretched picture, other modes take the
    // nearest pixel; SRCCOPY and SRCINVERT are drawn.
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override;
    // The image painted on, or null when the device is not an image.
    const QImage* Image() const;
    CPoint SetViewportOrg(int x, int y) override;
    int GetDeviceCaps(int index) const override;
    bool IsPrinting() const override { return m_printing; }
    bool IsPreview() const override { return m_preview; }
    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL CloseFigure() override;
    BOOL StrokePath() override;

    static QColor ToQColor(COLORREF c);

protected:
    // Starts painting on a device given after construction (a printed page
    // that exists only once its job starts); Finish ends it.
    bool Begin(QPaintDevice* device);
    void Finish();

private:
    // Applies pen, brush and raster operation to the painter; false when
    // nothing is to be drawn (R2_NOP). Whatever sets other painter state
    // calls it afterwards to set the painter back.
    bool Prepare();
    // Prepare before drawing: the painter keeps what was applied last, so
    // selecting pens back and forth costs nothing until something is drawn,
    // and drawing with the same pen again sets nothing.
    bool PrepareToDraw();
    // The points as Qt points, in a buffer kept from call to call.
    const QPoint* ToQPoints(const CPoint* points, int count);

    QPaintDevice* m_device;
    QPainter m_painter;
    LogPen m_pen;
    LogBrush m_brush;
    int m_rop = R2_COPYPEN;
    CPoint m_position;
    CPoint m_viewportOrg;
    bool m_printing;
    bool m_preview;
    // The open path: lines and polylines add figures to it instead of drawing.
    bool m_inPath = false;
    bool m_pathEnded = false;
    bool m_figureOpen = false;
    QPainterPath m_path;
    // What the painter was last set to by Prepare.
    bool m_bApplied = false;
    LogPen m_appliedPen;
    LogBrush m_appliedBrush;
    int m_appliedRop = R2_COPYPEN;
    std::vector<QPoint> m_points;
    QPainterPath m_linePath;  // the line of LineTo, its memory kept
};
