#include "RecordingDC.h"

#include <cstdint>
#include <cstring>

#include "DibFormat.h"

#include "MathUtil.h"

RecordingDC::Call RecordingDC::Make(Op op) const
{
    Call c;
    c.op = op;
    c.pen = m_pen;
    c.brush = m_brush;
    c.rop = m_rop;
    c.fillMode = GetPolyFillMode();
    c.textColor = GetTextColor();
    c.bkColor = GetBkColor();
    c.bkMode = GetBkMode();
    c.font = GetStockFont();
    return c;
}

LogPen RecordingDC::SelectPen(const LogPen& pen)
{
    LogPen old = m_pen;
    m_pen = pen;
    calls.push_back(Make(Op::SelectPen));
    return old;
}

LogBrush RecordingDC::SelectBrush(const LogBrush& brush)
{
    LogBrush old = m_brush;
    m_brush = brush;
    calls.push_back(Make(Op::SelectBrush));
    return old;
}

int RecordingDC::SetROP2(int rop)
{
    int old = m_rop;
    m_rop = rop;
    calls.push_back(Make(Op::SetROP2));
    return old;
}

CPoint RecordingDC::MoveTo(int x, int y)
{
    CPoint old = m_position;
    m_position = CPoint(x, y);
    Call c = Make(Op::MoveTo);
    c.points.push_back(m_position);
    calls.push_back(c);
    return old;
}

BOOL RecordingDC::LineTo(int x, int y)
{
    Call c = Make(Op::LineTo);
    c.points = {m_position, CPoint(x, y)};
    calls.push_back(c);
    m_position = CPoint(x, y);
    return result;
}

BOOL RecordingDC::Polyline(const CPoint* points, int count)
{
    Call c = Make(Op::Polyline);
    if (points && count > 0) c.points.assign(points, points + count);
    calls.push_back(c);
    return count >= 2 ? result : FALSE;
}

BOOL RecordingDC::PolyBezier(const CPoint* points, int count)
{
    Call c = Make(Op::PolyBezier);
    if (points && count > 0) c.points.assign(points, points + count);
    calls.push_back(c);
    return count >= 4 && (count - 1) % 3 == 0 ? result : FALSE;
}

BOOL RecordingDC::Polygon(const CPoint* points, int count)
{
    Call c = Make(Op::Polygon);
    if (points && count > 0) c.points.assign(points, points + count);
    calls.push_back(c);
    return count >= 2 ? result : FALSE;
}

BOOL RecordingDC::PolyPolygon(const CPoint* points, const int* counts, int polygons)
{
    Call c = Make(Op::PolyPolygon);
    int total = 0;
    for (int i = 0; i < polygons; ++i) {
        c.counts.push_back(counts[i]);
        total += counts[i];
    }
    if (points && total > 0) c.points.assign(points, points + total);
    calls.push_back(c);
    return result;
}

BOOL RecordingDC::Rectangle(int l, int t, int r, int b)
{
    Call c = Make(Op::Rectangle);
    c.points = {CPoint(l, t), CPoint(r, b)};
    calls.push_back(c);
    return result;
}

BOOL RecordingDC::Ellipse(int l, int t, int r, int b)
{
    Call c = Make(Op::Ellipse);
    c.points = {CPoint(l, t), CPoint(r, b)};
    calls.push_back(c);
    return result;
}

BOOL RecordingDC::TextOut(int x, int y, const std::string& text)
{
    Call c = Make(Op::TextOut);
    c.points = {CPoint(x, y)};
    c.text = text;
    calls.push_back(c);
    return result;
}

void RecordingDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    Call c = Make(Op::FillSolidRect);
    c.points = {rect.TopLeft(), rect.BottomRight()};
    c.color = color;
    calls.push_back(c);
}

void RecordingDC::FrameRect(const CRect& rect, COLORREF color)
{
    Call c = Make(Op::FrameRect);
    c.points = {rect.TopLeft(), rect.BottomRight()};
    c.color = color;
    calls.push_back(c);
}

void RecordingDC::FillHatchedRect(const CRect& rect, int hatch, COLORREF color)
{
    Call c = Make(Op::FillHatchedRect);
    c.points = {rect.TopLeft(), rect.BottomRight()};
    c.color = color;
    c.hatch = hatch;
    calls.push_back(c);
}

void RecordingDC::IntersectClipRect(const CRect& rect)
{
    Call c = Make(Op::IntersectClipRect);
    c.points = {rect.TopLeft(), rect.BottomRight()};
    calls.push_back(c);
}

void RecordingDC::ExcludeClipRect(const CRect& rect)
{
    Call c = Make(Op::ExcludeClipRect);
    c.points = {rect.TopLeft(), rect.BottomRight()};
    calls.push_back(c);
}

void RecordingDC::RemoveClip() { calls.push_back(Make(Op::RemoveClip)); }

// Records the new outline first, then the erased one when there is one.
void RecordingDC::DrawDragRect(const CRect& rect, const CRect* last)
{
    Call c = Make(Op::DrawDragRect);
    c.points = {rect.TopLeft(), rect.BottomRight()};
    if (last) {
        c.points.push_back(last->TopLeft());
        c.points.push_back(last->BottomRight());
    }
    calls.push_back(c);
}

CPoint RecordingDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    Call c = Make(Op::SetViewportOrg);
    c.points = {m_viewportOrg};
    calls.push_back(c);
    return old;
}

int RecordingDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case PHYSICALWIDTH: return physicalSize.cx;
    case PHYSICALHEIGHT: return physicalSize.cy;
    case PHYSICALOFFSETX: return physicalOffset.x;
    case PHYSICALOFFSETY: return physicalOffset.y;
    case HORZRES: return physicalSize.cx - 2 * physicalOffset.x;
    case VERTRES: return physicalSize.cy - 2 * physicalOffset.y;
    case HORZSIZE: return dpi ? (physicalSize.cx - 2 * physicalOffset.x) * 254 / (dpi * 10) : 0;
    case VERTSIZE: return dpi ? (physicalSize.cy - 2 * physicalOffset.y) * 254 / (dpi * 10) : 0;
    default: return 0;
    }
}

std::vector<RecordingDC::Call> RecordingDC::CallsOf(Op op) const
{
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

std::unique_ptr<DeviceContext> RecordingDC::CreateMemoryDC(int width, int height)
{
    if (!memoryDCs || width <= 0 || height <= 0) return nullptr;
    auto memory = std::make_unique<RecordingDC>();
    memory->dpi = dpi;
    return memory;
}

BOOL RecordingDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop)
{
    Call c = Make(Op::BitBlt);
    c.points = {CPoint(x, y), CPoint(ClampToInt32(std::int64_t{x} + width), ClampToInt32(std::int64_t{y} + height)), CPoint(sx, sy)};
    c.blitRop = rop;
    if (auto* recorded = dynamic_cast<RecordingDC*>(source)) c.sourceCalls = recorded->calls;
    calls.push_back(c);
    return result;
}

BOOL RecordingDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    Call c = Make(Op::PatBlt);
    c.points = {CPoint(x, y), CPoint(ClampToInt32(std::int64_t{x} + width), ClampToInt32(std::int64_t{y} + height))};
    c.blitRop = rop;
    calls.push_back(c);
    return result;
}

int RecordingDC::StartDoc(const std::string& docName)
{
    Call c = Make(Op::StartDoc);
    c.text = docName;
    calls.push_back(c);
    return jobResult;
}

int RecordingDC::StartPage()
{
    calls.push_back(Make(Op::StartPage));
    return jobResult;
}

int RecordingDC::EndPage()
{
    calls.push_back(Make(Op::EndPage));
    return jobResult;
}

int RecordingDC::EndDoc()
{
    calls.push_back(Make(Op::EndDoc));
    return jobResult;
}

int RecordingDC::AbortDoc()
{
    calls.push_back(Make(Op::AbortDoc));
    return jobResult;
}

BOOL RecordingDC::ResetDC(const HGLOBAL& devMode)
{
    Call c = Make(Op::ResetDC);
    if (devMode) c.text.assign(devMode->begin(), devMode->end());
    calls.push_back(c);
    return result;
}

BOOL RecordingDC::BeginPath()
{
    calls.push_back(Make(Op::BeginPath));
    return result;
}

BOOL RecordingDC::EndPath()
{
    calls.push_back(Make(Op::EndPath));
    return result;
}

BOOL RecordingDC::CloseFigure()
{
    calls.push_back(Make(Op::CloseFigure));
    return result;
}

BOOL RecordingDC::StrokePath()
{
    calls.push_back(Make(Op::StrokePath));
    return result;
}

namespace {

// A copy of a bitmap the caller handed over: header, table or masks, rows.
std::vector<BYTE> CopyDib(const void* bits, const BITMAPINFO* info)
{
    CDibReader reader;
    if (bits == nullptr || !reader.Describe(info)) return {};
    std::size_t table = 4 * static_cast<std::size_t>(DibTableEntries(reader.GetBitCount()));
    if (info->bmiHeader.biCompression == BI_BITFIELDS) table = 12;
    std::vector<BYTE> copy(kDibHeaderSize + table + reader.GetImageSize());
    std::memcpy(copy.data(), info, kDibHeaderSize + table);
    std::memcpy(copy.data() + kDibHeaderSize + table, bits, reader.GetImageSize());
    return copy;
}

CRect Span(int x, int y, int w, int h)
{
    return CRect(x, y, ClampToInt32(std::int64_t{x} + w), ClampToInt32(std::int64_t{y} + h));
}

}  // namespace

int RecordingDC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                               const BITMAPINFO* info, UINT usage, DWORD rop)
{
    Call c = Make(Op::StretchDIBits);
    c.dest = Span(x, y, width, height);
    c.source = Span(sx, sy, sw, sh);
    c.stretchMode = GetStretchBltMode();
    c.blitRop = rop;
    c.dib = CopyDib(bits, info);
    calls.push_back(c);
    if (!result || c.dib.empty()) return 0;
    return sh < 0 ? -sh : sh;
}

int RecordingDC::SetDIBitsToDevice(int x, int y, int width, int height, int sx, int sy, UINT startScan, UINT lines,
                                   const void* bits, const BITMAPINFO* info, UINT usage)
{
    Call c = Make(Op::SetDIBitsToDevice);
    c.dest = Span(x, y, width, height);
    c.source = Span(sx, sy, width, height);
    c.stretchMode = GetStretchBltMode();
    c.dib = CopyDib(bits, info);
    calls.push_back(c);
    if (!result || c.dib.empty()) return 0;
    return static_cast<int>(lines);
}
