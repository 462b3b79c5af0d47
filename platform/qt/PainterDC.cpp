/*
 * Carries out the drawing calls of a device context with a QPainter. Selecting a pen, brush or
 * raster operation only stores it; a drawing call goes through PrepareToDraw, which passes the
 * stored state to the painter if it differs from what was applied last. Calls that set a
 * composition mode of their own run Prepare afterwards to put the selected state back. Between
 * BeginPath and EndPath, MoveTo, LineTo, Polyline and PolyBezier collect figures in a path instead
 * of drawing, and StrokePath then draws that path once.
 */
#include "PainterDC.h"

#include <QImage>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPolygon>

#include "platform/CodePage.h"
#include "platform/DibFormat.h"
#include "platform/qt/ImageDC.h"

// With a null device the painter stays inactive until Begin supplies one; until then drawing calls
// return FALSE, while selected pens and brushes are still remembered.
PainterDC::PainterDC(QPaintDevice* device, bool printing, bool preview)
    : m_device(device), m_printing(printing), m_preview(preview)
{
    if (m_device) m_painter.begin(m_device);
    Prepare();
}

PainterDC::~PainterDC()
{
    if (m_painter.isActive()) m_painter.end();
}

QColor PainterDC::ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

bool PainterDC::PrepareToDraw()
{
    // A skipped R2_NOP or a call to Painter() leaves m_bApplied false, so the next real drawing
    // sets everything again even if pen and brush are unchanged.
    if (m_bApplied && m_painter.isActive() && m_rop != R2_NOP && m_appliedRop == m_rop && m_appliedPen == m_pen &&
        m_appliedBrush == m_brush)
        return true;
    return Prepare();
}

bool PainterDC::Prepare()
{
    // Until the state is applied in full, the painter is not known to hold it.
    m_bApplied = false;
    if (!m_painter.isActive()) return false;
    QColor penColor = ToQColor(m_pen.color);
    QColor brushColor = ToQColor(m_brush.color);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_rop) {
    // Drawing calls answer a false result with m_painter.isActive(), so with R2_NOP they report
    // success although nothing is drawn.
    case R2_NOP: return false;
    case R2_BLACK: penColor = brushColor = Qt::black; break;
    case R2_WHITE: penColor = brushColor = Qt::white; break;
    // Drawing the same thing twice restores the pixels: a channel of 0x50 XOR 0xF0 is 0xA0, and
    // 0xA0 XOR 0xF0 is 0x50 again.
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    // NOT (pen XOR screen): a black pen or brush inverts what is there.
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOT:
        // Inverting ignores the colours: XOR with white inverts every channel.
        mode = QPainter::RasterOp_SourceXorDestination;
        penColor = brushColor = Qt::white;
        break;
    // Other operations, R2_COPYPEN among them, paint with the selected colours as they are.
    default: break;
    }
    m_painter.setCompositionMode(mode);
    if (m_pen.style == PS_NULL) {
        m_painter.setPen(Qt::NoPen);
    } else {
        QPen pen(penColor);
        pen.setWidth(m_pen.width);  // 0: one device pixel, as a cosmetic pen
        // Pens of width 0 and 1 keep their width on the device under any transform; wider ones
        // scale with it.
        pen.setCosmetic(m_pen.width <= 1);
        switch (m_pen.style) {
        case PS_DASH: pen.setStyle(Qt::DashLine); break;
        case PS_DOT: pen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
        }
        // Flat caps add nothing beyond a line's end point, in keeping with LineTo leaving out the
        // last pixel.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
    }
    m_painter.setBrush(m_brush.hollow ? QBrush(Qt::NoBrush) : QBrush(brushColor));
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_bApplied = true;
    // The copies are what PrepareToDraw compares with; they are taken only here, after the painter
    // has received everything.
    m_appliedPen = m_pen;
    m_appliedBrush = m_brush;
    m_appliedRop = m_rop;
    return true;
}

// The buffer grows but does not shrink, and entries past `count` may be left from earlier calls.
// The returned pointer holds good only until the next call, which may overwrite or move the
// points.
const QPoint* PainterDC::ToQPoints(const CPoint* points, int count)
{
    if (m_points.size() < static_cast<std::size_t>(count)) m_points.resize(static_cast<std::size_t>(count));
    QPoint* out = m_points.data();
    for (int i = 0; i < count; ++i) out[i] = QPoint(points[i].x, points[i].y);
    return out;
}

LogPen PainterDC::SelectPen(const LogPen& pen)
{
    LogPen old = m_pen;
    m_pen = pen;
    return old;
}

LogBrush PainterDC::SelectBrush(const LogBrush& brush)
{
    LogBrush old = m_brush;
    m_brush = brush;
    return old;
}

int PainterDC::SetROP2(int rop)
{
    int old = m_rop;
    m_rop = rop;
    return old;
}

CPoint PainterDC::MoveTo(int x, int y)
{
    CPoint old = m_position;
    m_position = CPoint(x, y);
    if (m_inPath) {
        // The half moves the point from the corner of the pixel to its centre: (3, 4) becomes
        // (3.5, 4.5). The other path and line calls do the same, so their figures meet.
        m_path.moveTo(x + 0.5, y + 0.5);
        m_figureOpen = true;
    }
    return old;
}

BOOL PainterDC::LineTo(int x, int y)
{
    const CPoint from = m_position;
    m_position = CPoint(x, y);
    if (m_inPath) {
        // No figure is open after BeginPath, Polyline, PolyBezier or CloseFigure, so the line
        // first starts one at the position held before this call.
        if (!m_figureOpen) m_path.moveTo(from.x + 0.5, from.y + 0.5);
        m_path.lineTo(x + 0.5, y + 0.5);
        m_figureOpen = true;
        return TRUE;
    }
    if (!PrepareToDraw()) return m_painter.isActive();
    // Lines leave out their last pixel, so that joined lines drawn in XOR do
    // not erase their shared points.
    if (from == m_position) return TRUE;
    m_linePath.clear();
    m_linePath.moveTo(from.x + 0.5, from.y + 0.5);
    m_linePath.lineTo(x + 0.5, y + 0.5);
    // strokePath uses only the pen, so the selected brush does not fill anything here.
    m_painter.strokePath(m_linePath, m_painter.pen());
    return TRUE;
}

BOOL PainterDC::Polyline(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return FALSE;
    if (m_inPath) {
        // A figure of its own; a following LineTo starts at the current
        // position, which Polyline leaves alone.
        m_path.moveTo(points[0].x + 0.5, points[0].y + 0.5);
        for (int i = 1; i < count; ++i) m_path.lineTo(points[i].x + 0.5, points[i].y + 0.5);
        m_figureOpen = false;
        return TRUE;
    }
    if (!PrepareToDraw()) return m_painter.isActive();
    m_painter.drawPolyline(ToQPoints(points, count), count);
    return TRUE;
}

BOOL PainterDC::PolyBezier(const CPoint* points, int count)
{
    // A curve chain has one start point and three more for each curve, so 4, 7 or 10 points pass,
    // while 6 fail because 5 % 3 is 2.
    if (points == nullptr || count < 4 || (count - 1) % 3 != 0) return FALSE;
    QPainterPath single;
    // One loop serves both cases: the curves join the open path, or go into a temporary one that
    // is stroked at once.
    QPainterPath& path = m_inPath ? m_path : single;
    path.moveTo(points[0].x + 0.5, points[0].y + 0.5);
    // Each step takes two control points and an end point; with 7 points i is 1 and then 4.
    for (int i = 1; i + 2 < count; i += 3) {
        path.cubicTo(points[i].x + 0.5, points[i].y + 0.5, points[i + 1].x + 0.5, points[i + 1].y + 0.5,
                     points[i + 2].x + 0.5, points[i + 2].y + 0.5);
    }
    if (m_inPath) {
        // The current position has not moved, so a later LineTo must open a new figure there
        // instead of continuing from the end of the curve.
        m_figureOpen = false;
        return TRUE;
    }
    if (!PrepareToDraw()) return m_painter.isActive();
    m_painter.strokePath(path, m_painter.pen());
    return TRUE;
}

BOOL PainterDC::Polygon(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return FALSE;
    if (!PrepareToDraw()) return m_painter.isActive();
    // The polygon closes itself, so the first point need not be repeated at the end. Inside an
    // open path it is still drawn at once and not collected.
    m_painter.drawPolygon(ToQPoints(points, count), count,
                          GetPolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL PainterDC::PolyPolygon(const CPoint* points, const int* counts, int polygons)
{
    if (points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
    if (!PrepareToDraw()) return m_painter.isActive();
    // All polygons share one path, so the fill rule works across them: under the odd-even rule a
    // polygon inside another one becomes a hole. Drawn one by one, the inner one would be filled
    // as well.
    QPainterPath path;
    path.setFillRule(GetPolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // The points of all polygons lie one after the other; with counts 3 and 4 the second polygon
    // starts at points[3].
    const CPoint* run = points;
    for (int i = 0; i < polygons; ++i) {
        // Drawing happens only after the loop, so one polygon with too few points means that none
        // of them appears.
        if (counts[i] < 2) return FALSE;
        QPolygon poly(counts[i]);
        for (int k = 0; k < counts[i]; ++k) poly.setPoint(k, run[k].x, run[k].y);
        path.addPolygon(poly);
        path.closeSubpath();
        run += counts[i];
    }
    m_painter.drawPath(path);
    return TRUE;
}

BOOL PainterDC::Rectangle(int l, int t, int r, int b)
{
    if (!PrepareToDraw()) return m_painter.isActive();
    // The right and bottom edges are outside the rectangle.
    QRect rect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
    m_painter.drawRect(rect.adjusted(0, 0, m_pen.style == PS_NULL ? 1 : 0, m_pen.style == PS_NULL ? 1 : 0));
    return TRUE;
}

BOOL PainterDC::Ellipse(int l, int t, int r, int b)
{
    if (!PrepareToDraw()) return m_painter.isActive();
    m_painter.drawEllipse(QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1)));
    return TRUE;
}

BOOL PainterDC::TextOut(int x, int y, const std::string& text)
{
    if (!PrepareToDraw()) return m_painter.isActive();
    // Texts are byte strings of the ANSI code page; the point is the top-left corner.
    const QString s = QString::fromStdString(AnsiToUtf8(text));
    const QFontMetrics fm = m_painter.fontMetrics();
    // drawText expects the baseline, so the ascent is added to the top edge: y = 100 with an
    // ascent of 12 draws at 112. The painter draws text in the pen's colour.
    m_painter.drawText(QPoint(x, y + fm.ascent()), s);
    return TRUE;
}

void PainterDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    if (!m_painter.isActive()) return;
    CRect r = rect;
    r.NormalizeRect();
    // The mode is set directly so that the fill covers what is there whatever raster operation is
    // selected; Prepare at the end puts the selected one back.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
    Prepare();
}

void PainterDC::FillHatchedRect(const CRect& rect, int hatch, COLORREF color)
{
    if (!m_painter.isActive()) return;
    // The hatch value is the index, so the entries must stay in the order of the HS_ constants;
    // the check below keeps the index inside the table.
    static const Qt::BrushStyle kStyles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return;
    CRect r = rect;
    r.NormalizeRect();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QBrush(ToQColor(color), kStyles[hatch]));
    Prepare();
}

void PainterDC::IntersectClipRect(const CRect& rect)
{
    if (!m_painter.isActive()) return;
    CRect r = rect;
    r.NormalizeRect();
    // Without a clip there is nothing to intersect with, so the first rectangle becomes the clip
    // and later ones can only narrow it.
    m_painter.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()),
                          m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterDC::ExcludeClipRect(const CRect& rect)
{
    if (!m_painter.isActive()) return;
    CRect r = rect;
    r.NormalizeRect();
    // Without a clip the whole surface, in the painter's own coordinates.
    QRegion region = m_painter.hasClipping()
                         ? m_painter.clipRegion()
                         : QRegion(m_painter.transform().inverted().mapRect(m_painter.viewport()));
    // Region and rectangle are both in logical coordinates. With the viewport origin at (10, 20),
    // an unclipped surface of 100 by 50 is the region from (-10, -20) to (90, 30) before the
    // rectangle is cut out.
    region -= QRegion(r.left, r.top, r.Width(), r.Height());
    m_painter.setClipRegion(region);
}

void PainterDC::RemoveClip()
{
    // With clipping off, the next IntersectClipRect starts afresh from its own rectangle, and
    // ExcludeClipRect from the whole surface.
    if (m_painter.isActive()) m_painter.setClipping(false);
}

std::unique_ptr<DeviceContext> PainterDC::CreateMemoryDC(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    auto memory = std::make_unique<ImageDC>(width, height);
    // A painter cannot begin on an image whose memory could not be allocated, so that failure
    // shows here as an inactive painter.
    if (!memory->IsValid()) return nullptr;
    return memory;
}

const QImage* PainterDC::Image() const
{
    // The device type is checked first because the static cast below is valid only for a real
    // QImage.
    if (m_device == nullptr || m_device->devType() != QInternal::Image) return nullptr;
    return static_cast<const QImage*>(m_device);
}

BOOL PainterDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop)
{
    // The cast gives null for a null source as well as for another kind of device context, and
    // both end in FALSE below.
    auto* painter = dynamic_cast<PainterDC*>(source);
    const QImage* image = painter != nullptr ? painter->Image() : nullptr;
    if (!m_painter.isActive() || image == nullptr) return FALSE;
    QPainter::CompositionMode mode;
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    // Black source pixels leave the target unchanged in XOR, so only the drawn parts of a cleared
    // memory surface show.
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    default: return FALSE;
    }
    m_painter.setCompositionMode(mode);
    m_painter.drawImage(QPoint(x, y), *image, QRect(sx, sy, width, height));
    Prepare();
    return TRUE;
}

// Both operations come down to an XOR fill, with the brush colour or with white, so repeating the
// same call restores the pixels.
BOOL PainterDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (!m_painter.isActive()) return FALSE;
    QColor color;
    switch (rop) {
    case PATINVERT: color = ToQColor(m_brush.color); break;
    case DSTINVERT: color = Qt::white; break;  // XOR with white inverts every channel
    default: return FALSE;
    }
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.fillRect(QRect(x, y, width, height), color);
    Prepare();
    return TRUE;
}

namespace {

// The bitmap's stored rows as an image, row 0 the first stored row (the
// bottom one of bottom-up rows). 8 and 24 bits are read in place; other
// depths are decoded.
QImage StoredRowsImage(const CDibReader& reader, const void* bits, const BITMAPINFO* info)
{
    const auto* data = static_cast<const uchar*>(bits);
    const int w = reader.GetWidth();
    const int h = reader.GetHeight();
    const auto stride = static_cast<qsizetype>(reader.GetStride());
    // The format matches the stored order of blue, green, red. The image only points into `data`,
    // so the caller's bits must stay valid for as long as it is used; the same holds for 8 bits
    // below.
    if (reader.GetBitCount() == 24) return QImage(data, w, h, stride, QImage::Format_BGR888);
    if (reader.GetBitCount() == 8) {
        QImage image(data, w, h, stride, QImage::Format_Indexed8);
        QList<QRgb> table(256);
        const RGBQUAD* colors = DibColors(info);
        for (int i = 0; i < 256; ++i) table[i] = qRgb(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
        image.setColorTable(table);
        return image;
    }
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int stored = 0; stored < h; ++stored) {
        // ReadRow counts from the top; ask for the row stored at `stored`.
        const int y = reader.IsTopDown() ? stored : h - 1 - stored;
        // With three bottom-up rows, stored row 0 is row 2 counted from the top, so the decoded
        // image keeps the stored order just like the images read in place.
        reader.ReadRow(data, y, reinterpret_cast<std::uint32_t*>(image.scanLine(stored)));
    }
    return image;
}

}  // namespace

// Returns 0 without drawing for missing bits, a header the reader does not accept, a zero size, or
// a usage or raster operation it does not handle.
int PainterDC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                             const BITMAPINFO* info, UINT usage, DWORD rop)
{
    CDibReader reader;
    if (!m_painter.isActive() || bits == nullptr || usage != DIB_RGB_COLORS || !reader.Describe(info)) return 0;
    if (width == 0 || height == 0 || sw == 0 || sh == 0) return 0;
    QPainter::CompositionMode mode;
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_SourceOver; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    default: return 0;
    }
    const QImage image = StoredRowsImage(reader, bits, info);
    if (image.isNull()) return 0;

    // Negative sizes mirror; bottom-up rows are drawn upside down, so that
    // the source rectangle, counted from the bottom row, stays as it is.
    bool mirrorX = false;
    bool mirrorY = !reader.IsTopDown();
    double dx = x, dy = y, dw = width, dh = height;
    double srcX = sx, srcY = sy, srcW = sw, srcH = sh;
    // A negative size names the same area from its other edge: x = 100 with width -40 becomes dx =
    // 60 and dw = 40, mirrored. Two negative sizes on one axis cancel out, as each flips the flag.
    if (dw < 0) { dx += dw; dw = -dw; mirrorX = !mirrorX; }
    if (dh < 0) { dy += dh; dh = -dh; mirrorY = !mirrorY; }
    if (srcW < 0) { srcX += srcW; srcW = -srcW; mirrorX = !mirrorX; }
    if (srcH < 0) { srcY += srcH; srcH = -srcH; mirrorY = !mirrorY; }

    m_painter.save();
    m_painter.setCompositionMode(mode);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, GetStretchBltMode() == HALFTONE);
    // On a mirrored axis the origin moves to the far edge and the scale of -1 runs back from it.
    // With dy = 10 and dh = 50 the origin is at 60, so image row 0, the bottom row of a bottom-up
    // bitmap, lands at the bottom.
    m_painter.translate(mirrorX ? dx + dw : dx, mirrorY ? dy + dh : dy);
    m_painter.scale(mirrorX ? -1.0 : 1.0, mirrorY ? -1.0 : 1.0);
    m_painter.drawImage(QRectF(0, 0, dw, dh), image, QRectF(srcX, srcY, srcW, srcH));
    // This brings back the transform with the viewport origin and the smoothing hint, which
    // Prepare does not set.
    m_painter.restore();
    Prepare();
    // The result is the height of the source rectangle in rows, made positive, and not the height
    // drawn.
    return static_cast<int>(srcH);
}

CPoint PainterDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    if (m_painter.isActive()) {
        // Resetting first makes the origin absolute: (10, 0) followed by (20, 0) shifts by 20 and
        // not by 30.
        m_painter.resetTransform();
        m_painter.translate(x, y);
    }
    return old;
}

int PainterDC::GetDeviceCaps(int index) const
{
    // Before Begin and after Finish there is no device to ask. PagePrinterDC overrides this method
    // and answers from its metrics instead.
    if (m_device == nullptr) return 0;
    switch (index) {
    case LOGPIXELSX: return m_device->logicalDpiX();
    case LOGPIXELSY: return m_device->logicalDpiY();
    case HORZRES:
    case PHYSICALWIDTH: return m_device->width();
    case VERTRES:
    case PHYSICALHEIGHT: return m_device->height();
    case HORZSIZE: return m_device->widthMM();
    case VERTSIZE: return m_device->heightMM();
    default: return 0;
    }
}

BOOL PainterDC::BeginPath()
{
    // A path collected earlier but not yet stroked is dropped here.
    m_path = QPainterPath();
    m_inPath = true;
    m_pathEnded = false;
    m_figureOpen = false;
    return TRUE;
}

BOOL PainterDC::EndPath()
{
    if (!m_inPath) return FALSE;
    m_inPath = false;
    m_pathEnded = true;
    return TRUE;
}

BOOL PainterDC::CloseFigure()
{
    if (!m_inPath || m_path.isEmpty()) return FALSE;
    m_path.closeSubpath();
    // The current position stays at the last point given, and a LineTo that follows starts there,
    // not at the point where the figure closed.
    m_figureOpen = false;
    return TRUE;
}

BOOL PainterDC::StrokePath()
{
    if (!m_pathEnded) return FALSE;
    m_pathEnded = false;
    // The path is taken out before drawing, so it is used up even when R2_NOP draws nothing; a
    // second StrokePath returns FALSE until another path has been ended.
    const QPainterPath path = m_path;
    m_path = QPainterPath();
    if (!PrepareToDraw()) return m_painter.isActive();
    m_painter.strokePath(path, m_painter.pen());
    return TRUE;
}

bool PainterDC::Begin(QPaintDevice* device)
{
    if (m_painter.isActive()) m_painter.end();
    m_device = device;
    if (m_device == nullptr || !m_painter.begin(m_device)) return false;
    // A painter that has just begun has no translation, so the stored origin must match it;
    // Prepare then applies the pen and brush selected before. Its result is ignored because R2_NOP
    // is no failure to begin.
    m_viewportOrg = CPoint();
    Prepare();
    return true;
}

void PainterDC::Finish()
{
    if (m_painter.isActive()) m_painter.end();
    // The owner may destroy the device right after this, as PagePrinterDC does with its writer, so
    // Image and GetDeviceCaps must no longer reach it.
    m_device = nullptr;
}
