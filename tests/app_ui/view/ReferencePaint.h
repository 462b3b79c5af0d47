// Literal copies of the view's repaint as it was before it was made faster:
// the painter device context (with its image surface) and the screen drawing
// of a page. The paint tests draw the same scenes through both and compare
// the images pixel by pixel.
#pragma once

#include <QImage>
#include <QPainter>

#include "platform/DeviceContext.h"

class CDrawPage;
class CVantreliaView;
class QPaintDevice;

namespace paint_reference {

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
    QPainter& Painter() { return m_painter; }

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
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    // Memory surfaces are ImageDCs; block transfers need an image source.
    std::unique_ptr<DeviceContext> CreateMemoryDC(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    // The image painted on, or null when the device is not an image.
    const QImage* Image() const;
    CPoint SetViewportOrg(int x, int y) override;
    int GetDeviceCaps(int index) const override;
    bool IsPrinting() const override { return m_printing; }
    bool IsPreview() const override { return m_preview; }

    static QColor ToQColor(COLORREF c);

private:
    // Applies pen, brush and raster operation to the painter; false when
    // nothing is to be drawn (R2_NOP).
    bool Prepare();

    QPaintDevice* m_device;
    QPainter m_painter;
    LogPen m_pen;
    LogBrush m_brush;
    int m_rop = R2_COPYPEN;
    CPoint m_position;
    CPoint m_viewportOrg;
    bool m_printing;
    bool m_preview;
};

// Holds the image so that it exists before the painter begins on it.
struct ImageDCStorage {
    QImage image;
};

// A device context on an image of its own, cleared to black.
class ImageDC : private ImageDCStorage, public PainterDC {
public:
    ImageDC(int width, int height);

    const QImage& GetImage() const { return image; }
};

// The screen drawing of the page's objects: CDrawPage::Draw on a screen
// device context (no debug labels), with the objects' strokes and the
// view's mapping of their points.
void DrawPage(CDrawPage& page, DeviceContext* dc, CVantreliaView& view);

}  // namespace paint_reference
