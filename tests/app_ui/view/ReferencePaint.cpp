// The literal copies of the view's repaint (see ReferencePaint.h).
#include "ReferencePaint.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPolygon>

#include "app/view/VantreliaView.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "platform/CodePage.h"
#include "platform/MathUtil.h"

namespace paint_reference {

// With a null device the painter stays inactive, and the drawing calls then report failure instead
// of painting. The first call of Prepare gives the painter the default pen and brush of this class
// in place of Qt's own.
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

// Rebuilds the painter's state from the selected pen, brush and raster operation, so any method
// that changed the painter directly can call it to restore them. False means either no active
// painter or R2_NOP. Callers tell these apart by returning m_painter.isActive(): drawing nothing
// under R2_NOP counts as success, a missing painter as failure.
bool PainterDC::Prepare()
{
    if (!m_painter.isActive()) return false;
    QColor penColor = ToQColor(m_pen.color);
    QColor brushColor = ToQColor(m_brush.color);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_rop) {
    case R2_NOP: return false;
    // Black and white replace both colours and keep the normal copying mode, so the selected
    // colours have no effect.
    case R2_BLACK: penColor = brushColor = Qt::black; break;
    case R2_WHITE: penColor = brushColor = Qt::white; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOT:
        // Inverting ignores the colours: XOR with white inverts every channel.
        mode = QPainter::RasterOp_SourceXorDestination;
        penColor = brushColor = Qt::white;
        break;
    default: break;
    }
    m_painter.setCompositionMode(mode);
    if (m_pen.style == PS_NULL) {
        m_painter.setPen(Qt::NoPen);
    } else {
        QPen pen(penColor);
        pen.setWidth(m_pen.width);  // 0: one device pixel, as a cosmetic pen
        // A cosmetic pen keeps its width in device pixels whatever transform the painter has.
        pen.setCosmetic(m_pen.width <= 1);
        switch (m_pen.style) {
        case PS_DASH: pen.setStyle(Qt::DashLine); break;
        case PS_DOT: pen.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
        }
        // Qt's default square cap would lengthen each stroke by half the pen width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
    }
    m_painter.setBrush(m_brush.hollow ? QBrush(Qt::NoBrush) : QBrush(brushColor));
    // Smoothed edges would blend colours, and drawing the same XOR stroke twice would no longer
    // restore the pixels.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    return true;
}

// Returns the previous pen by value, so a caller can put it back by selecting it again.
LogPen PainterDC::SelectPen(const LogPen& pen)
{
    LogPen old = m_pen;
    m_pen = pen;
    Prepare();
    return old;
}

LogBrush PainterDC::SelectBrush(const LogBrush& brush)
{
    LogBrush old = m_brush;
    m_brush = brush;
    Prepare();
    return old;
}

int PainterDC::SetROP2(int rop)
{
    int old = m_rop;
    m_rop = rop;
    Prepare();
    return old;
}

CPoint PainterDC::MoveTo(int x, int y)
{
    CPoint old = m_position;
    m_position = CPoint(x, y);
    return old;
}

BOOL PainterDC::LineTo(int x, int y)
{
    const CPoint from = m_position;
    // The position moves even when nothing is drawn, so a chain of LineTo calls stays joined under
    // R2_NOP.
    m_position = CPoint(x, y);
    if (!Prepare()) return m_painter.isActive();
    // Lines leave out their last pixel, so that joined lines drawn in XOR do
    // not erase their shared points.
    if (from == m_position) return TRUE;
    QPainterPath path;
    // Half a pixel is added to aim at pixel centres: from (2, 3) to (5, 3) the path runs from
    // (2.5, 3.5) to (5.5, 3.5).
    path.moveTo(from.x + 0.5, from.y + 0.5);
    path.lineTo(x + 0.5, y + 0.5);
    m_painter.strokePath(path, m_painter.pen());
    return TRUE;
}

// Needs at least two points. Unlike LineTo it neither uses nor moves the current position.
BOOL PainterDC::Polyline(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return FALSE;
    if (!Prepare()) return m_painter.isActive();
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
    m_painter.drawPolyline(poly);
    return TRUE;
}

BOOL PainterDC::Polygon(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return FALSE;
    if (!Prepare()) return m_painter.isActive();
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
    m_painter.drawPolygon(poly, Qt::OddEvenFill);
    return TRUE;
}

BOOL PainterDC::PolyPolygon(const CPoint* points, const int* counts, int polygons)
{
    // The points of all polygons lie back to back in one array: counts of 4 and 3 take points 0 to
    // 3 and then 4 to 6.
    if (points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
    if (!Prepare()) return m_painter.isActive();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const CPoint* run = points;
    for (int i = 0; i < polygons; ++i) {
        // Painting happens once, after the loop, so a run that is too short fails the call with
        // nothing drawn.
        if (counts[i] < 2) return FALSE;
        QPolygon poly(counts[i]);
        for (int k = 0; k < counts[i]; ++k) poly.setPoint(k, run[k].x, run[k].y);
        path.addPolygon(poly);
        path.closeSubpath();
        run += counts[i];
    }
    // All runs share one path, so the odd-even rule works across them and a polygon inside another
    // becomes a hole.
    m_painter.drawPath(path);
    return TRUE;
}

BOOL PainterDC::Rectangle(int l, int t, int r, int b)
{
    if (!Prepare()) return m_painter.isActive();
    // The right and bottom edges are outside the rectangle.
    QRect rect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
    m_painter.drawRect(rect.adjusted(0, 0, m_pen.style == PS_NULL ? 1 : 0, m_pen.style == PS_NULL ? 1 : 0));
    return TRUE;
}

BOOL PainterDC::Ellipse(int l, int t, int r, int b)
{
    if (!Prepare()) return m_painter.isActive();
    m_painter.drawEllipse(QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1)));
    return TRUE;
}

BOOL PainterDC::TextOut(int x, int y, const std::string& text)
{
    if (!Prepare()) return m_painter.isActive();
    // Texts are byte strings of the ANSI code page; the point is the top-left corner.
    const QString s = QString::fromStdString(AnsiToUtf8(text));
    const QFontMetrics fm = m_painter.fontMetrics();
    // QPainter places text by its baseline, so the font's ascent is added to bring the top to y.
    // The text takes the colour of the selected pen.
    m_painter.drawText(QPoint(x, y + fm.ascent()), s);
    return TRUE;
}

// Paints in plain copying mode whatever pen, brush or raster operation is selected, even R2_NOP;
// the closing Prepare brings the selected state back.
void PainterDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    if (!m_painter.isActive()) return;
    CRect r = rect;
    // Swapped edges would give a negative width or height.
    r.NormalizeRect();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
    Prepare();
}

// The caller owns the surface. Null means that a side was not positive or that painting on the
// image could not begin.
std::unique_ptr<DeviceContext> PainterDC::CreateMemoryDC(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    auto memory = std::make_unique<ImageDC>(width, height);
    if (!memory->IsValid()) return nullptr;
    return memory;
}

const QImage* PainterDC::Image() const
{
    // The device type is checked first because the cast below is valid only for a QImage; a widget
    // or printer yields null.
    if (m_device == nullptr || m_device->devType() != QInternal::Image) return nullptr;
    return static_cast<const QImage*>(m_device);
}

// The source must be a PainterDC on an image; a null source, another kind of context or an
// unlisted operation fails before the painter is touched. The target point follows this context's
// viewport origin, while sx and sy count from the image's own corner.
BOOL PainterDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop)
{
    auto* painter = dynamic_cast<PainterDC*>(source);
    const QImage* image = painter != nullptr ? painter->Image() : nullptr;
    if (!m_painter.isActive() || image == nullptr) return FALSE;
    QPainter::CompositionMode mode;
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    default: return FALSE;
    }
    m_painter.setCompositionMode(mode);
    m_painter.drawImage(QPoint(x, y), *image, QRect(sx, sy, width, height));
    Prepare();
    return TRUE;
}

// Both operations are XOR fills, so repeating the same call restores the pixels. PATINVERT uses
// the brush colour, while DSTINVERT ignores the brush.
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

CPoint PainterDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    if (m_painter.isActive()) {
        // The reset makes a new origin replace the old one: setting (10, 0) and then (30, 0)
        // shifts by 30, not by 40.
        m_painter.resetTransform();
        m_painter.translate(x, y);
    }
    return old;
}

int PainterDC::GetDeviceCaps(int index) const
{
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

namespace {
QImage BlackImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before anything is combined with it.
    image.fill(Qt::black);
    return image;
}
}  // namespace

// The storage base is listed first, so the image is built before the painter begins on it and
// outlives the painter's end.
ImageDC::ImageDC(int width, int height) : ImageDCStorage{BlackImage(width, height)}, PainterDC(&image) {}

// --- the view's mapping of stroke points (CSheetView) ---------------------------

namespace {

// Rounds half away from zero into 64 bits; the caller clamps.
long long RoundLL(double v)
{
    double r = RoundHalfAway(v);
    // Neither clamping nor the cast to an integer has a usable result for NaN, so it becomes 0.
    if (std::isnan(r)) return 0;
    // The limits lie well inside the 64-bit range, which leaves room for the sheet origin that
    // DocToClient adds afterwards.
    return static_cast<long long>(std::clamp(r, -4.0e18, 4.0e18));
}

CPoint ClampPoint(const CSheetView& v, long long x, long long y)
{
    // std::clamp requires the lower limit not to exceed the upper. If the clamp rectangle is
    // reversed, the value falls back to its left edge, and likewise to the top for y.
    x = std::clamp<long long>(x, v.m_rcClamp.left, std::max(v.m_rcClamp.left, v.m_rcClamp.right));
    y = std::clamp<long long>(y, v.m_rcClamp.top, std::max(v.m_rcClamp.top, v.m_rcClamp.bottom));
    return CPoint(static_cast<int>(x), static_cast<int>(y));
}

CPoint DocToClient(const CSheetView& v, int x, int y)
{
    // With a lower origin, y runs from minus the sheet height at the top to 0 at the bottom. On a
    // sheet 400000 high, y = -40000 becomes 360000 from the top. The sum is made in 64 bits so
    // that it can't overflow.
    const long long docY = v.m_bOriginLower ? static_cast<long long>(y) + v.m_sizeSheet.cy : y;
    if (v.m_bPrintMapping) {
        return ClampPoint(v, RoundLL(x * v.m_dDotsPerMicron), RoundLL(static_cast<double>(docY) * v.m_dDotsPerMicron));
    }
    // The scaled value is rounded before the whole-pixel origin is added: at a scale of 0.001 with
    // the origin at 20, x = 18000 gives 18 + 20 = 38. The print mapping above adds no origin.
    return ClampPoint(v, RoundLL(x * v.m_dScale) + v.m_ptSheetOrigin.x,
                      RoundLL(static_cast<double>(docY) * v.m_dScale) + v.m_ptSheetOrigin.y);
}

void DocToClientPoints(const CSheetView& v, CPoint* points, int count)
{
    if (points == nullptr) return;
    // Overwrites the points in place, so callers must pass a copy if they still need the document
    // coordinates.
    for (int i = 0; i < count; ++i) points[i] = DocToClient(v, points[i].x, points[i].y);
}

// CSheetView::DrawFigure for polylines, with a buffer of its own.
void DrawPolyline(const CSheetView& v, DeviceContext* dc, const CPoint* points, int count, int dx, int dy)
{
    if (count <= 0 || points == nullptr) return;
    std::vector<CPoint> pointBuffer(static_cast<std::size_t>(count) + 10);
    auto moved = [dx, dy](const CPoint& p) {
        // The shift is in document units, since it is applied before the mapping. Adding in 64
        // bits and then clamping keeps far-off points from wrapping round.
        return CPoint(ClampToInt32(static_cast<long long>(p.x) + dx), ClampToInt32(static_cast<long long>(p.y) + dy));
    };
    CPoint* buffer = pointBuffer.data();
    for (int i = 0; i < count; ++i) buffer[i] = (dx != 0 || dy != 0) ? moved(points[i]) : points[i];
    DocToClientPoints(v, buffer, count);
    dc->Polyline(buffer, count);
}

// CDrawObject::Draw on a screen device context.
void DrawObject(CDrawObject* o, DeviceContext* dc, CVantreliaView& view, int dx, int dy)
{
    // Objects with output switched off are not drawn on the screen either.
    if (o->m_bOutputEnabled == 0 || o->m_pPolylines == nullptr || dc == nullptr) return;
    for (int i = 0; i < o->m_pPolylines->GetSize(); ++i) {
        const CPolyline* line = o->m_pPolylines->GetAt(i);
        if (line == nullptr) continue;
        const COLORREF color = o->m_bPerforated ? g_crPerforationColor : o->m_crColor;
        // Each line selects its own pen and puts the old one back, so the pens that DrawPage
        // selects don't colour these strokes.
        const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 1, color});
        DrawPolyline(view, dc, line->GetData(), line->GetSize(), dx, dy);
        dc->SelectPen(old);
    }
}

}  // namespace

// --- the screen drawing of a page (CDrawPage::Draw) --------------------------------

void DrawPage(CDrawPage& page, DeviceContext* dc, CVantreliaView& view)
{
    std::vector<CDrawObject*> records;
    // Walks from tail to head, so objects nearer the head are painted later and cover the others.
    // GetPrevObject also moves the position on, which is why the loop has no step of its own.
    for (POSITION pos = page.m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* o = page.m_objects.GetPrevObject(pos);
        if (o == nullptr || o->IsPicture()) continue;
        records.push_back(o);
    }
    const int n = static_cast<int>(records.size());

    const LogPen oldPen = dc->SelectPen(LogPen{PS_SOLID, 0, g_crObjectColor});
    for (int i = 0; i < n; ++i) {
        CDrawObject* o = records[static_cast<std::size_t>(i)];
        // Unselected objects go first, so the selected ones drawn in the next pass lie on top.
        if (!o->IsSelected()) DrawObject(o, dc, view, 0, 0);
    }
    dc->SelectPen(LogPen{PS_SOLID, 0, g_crSelectObjectColor});
    int number = 0;
    for (int i = 0; i < n; ++i) {
        CDrawObject* o = records[static_cast<std::size_t>(i)];
        // Groups are skipped before the counter moves, so they take no number. With an unselected
        // line, a group and a selected line in drawing order, the selected line gets number 1.
        if (o->IsKindOf(RUNTIME_CLASS(CDrawGroup))) continue;
        if (o->IsSelected()) {
            DrawObject(o, dc, view, 0, 0);
            if (g_bShowDebug != 0) o->DrawDebugInfo(dc, &view, number);
        }
        // Unselected objects count too, so an object's debug number doesn't depend on what else is
        // selected.
        ++number;
    }
    CDrawObjectList* selection = view.GetSelection();
    if (selection != nullptr && !selection->IsEmpty()) {
        // Only the last object of the selection shows its pivot mark.
        if (CDrawObject* last = selection->GetTailObject()) last->DrawPivotMark(dc, &view);
    }
    // Handles get a pass of their own after all strokes, so no object's lines cover them.
    for (int i = 0; i < n; ++i) {
        CDrawObject* o = records[static_cast<std::size_t>(i)];
        if (!o->IsSelected()) continue;
        // Group id 0 marks an object outside any group, which draws its own handles.
        if (o->GetGroupId() == 0) {
            o->DrawHandles(dc, &view);
        } else if (o->m_nGroupPosition == 3 && selection != nullptr) {
            // The last member shows the handles of the whole group.
            if (CDrawGroup* frame = selection->FindGroup(o->GetGroupId())) frame->DrawHandles(dc, &view);
        }
    }
    // Gives the caller back the pen that was selected on entry.
    dc->SelectPen(oldPen);
}

}  // namespace paint_reference
