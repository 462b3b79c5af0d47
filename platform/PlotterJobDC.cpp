/*
 * Turns line drawing into an HP-GL text job and submits it to the print system when the document
 * ends. Consecutive LineTo calls gather in m_lineRun and path calls in m_figures; both hold device
 * coordinates and end up in WriteStroke, which clips them to the device area and hands the visible
 * pieces to WriteRun. The text grows in m_data between StartDoc and EndDoc. The pen is read when a
 * stroke is written, not when its points are collected, so changing the pen, origin or device
 * flushes the gathered lines first.
 */
#include "PlotterJobDC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "MathUtil.h"
#include "PrintSystem.h"

namespace {

constexpr int kPlotterUnitsPerInch = 1016;
constexpr COLORREF kRed = RGB(255, 0, 0);

// The part of segment a-b inside the box, as parameters t0 <= t1 along it
// (Liang-Barsky). False when nothing of the segment is inside, or when a
// segment of some length only touches the box in one point.
bool ClipSegment(const CPoint& a, const CPoint& b, double xMax, double yMax, double& t0, double& t1)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // Each p/q pair stands for one box edge: x = 0, x = xMax, y = 0, y = yMax. A negative p means
    // the segment enters across that edge and may raise t0; a positive one means it leaves and may
    // lower t1. From (-10,5) to (10,5) the first edge gives -10 / -20 = 0.5, so t0 becomes 0.5 and
    // the first half is cut off.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(a.x), xMax - a.x, static_cast<double>(a.y), yMax - a.y};
    t0 = 0.0;
    t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it or not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    return !(t0 == t1 && (dx != 0.0 || dy != 0.0));
}

CPoint PointAt(const CPoint& a, const CPoint& b, double t, double xMax, double yMax)
{
    // Uncut ends are returned as they are, so joined segments share exactly the same point; cut
    // ends are rounded, then clamped to stay inside the area.
    if (t == 0.0) return a;
    if (t == 1.0) return b;
    const double x = std::clamp(RoundHalfAway(a.x + t * (static_cast<double>(b.x) - a.x)), 0.0, xMax);
    const double y = std::clamp(RoundHalfAway(a.y + t * (static_cast<double>(b.y) - a.y)), 0.0, yMax);
    return CPoint(static_cast<LONG>(x), static_cast<LONG>(y));
}

}  // namespace

CPlotterJobDC::CPlotterJobDC(std::string printerName, const tagDeviceMetrics& metrics, HGLOBAL devMode)
    : CInfoDC(std::move(printerName), metrics), m_devMode(devMode ? GlobalCopy(devMode->data(), devMode->size()) : nullptr)
{
}

bool CPlotterJobDC::PenDraws() const { return CurrentPen().style != PS_NULL; }

CPoint CPlotterJobDC::ToDevice(int x, int y) const
{
    // Adding in 64 bits keeps a large coordinate plus origin from overflowing before the clamp.
    return CPoint(ClampToInt32(std::int64_t{x} + ViewportOrg().x), ClampToInt32(std::int64_t{y} + ViewportOrg().y));
}

LogPen CPlotterJobDC::SelectPen(const LogPen& pen)
{
    FlushLineRun();
    return CInfoDC::SelectPen(pen);
}

CPoint CPlotterJobDC::SetViewportOrg(int x, int y)
{
    // LineTo adds its start only to an empty run; without this flush the next line would begin at
    // the run's last point instead of the current position under the new origin.
    FlushLineRun();
    return CInfoDC::SetViewportOrg(x, y);
}

CPoint CPlotterJobDC::MoveTo(int x, int y)
{
    if (m_inPath) {
        m_figures.push_back(Figure{{ToDevice(x, y)}});
        m_figureOpen = true;
    } else {
        FlushLineRun();
    }
    return CInfoDC::MoveTo(x, y);
}

BOOL CPlotterJobDC::LineTo(int x, int y)
{
    const CPoint from = ToDevice(CurrentPosition().x, CurrentPosition().y);
    const CPoint to = ToDevice(x, y);
    SetCurrentPosition(CPoint(x, y));
    if (m_inPath) {
        if (!m_figureOpen) {
            m_figures.push_back(Figure{{from}});
            m_figureOpen = true;
        }
        m_figures.back().points.push_back(to);
        return TRUE;
    }
    if (!PenDraws()) {
        FlushLineRun();
        return TRUE;
    }
    if (m_lineRun.empty()) m_lineRun.push_back(from);
    m_lineRun.push_back(to);
    return TRUE;
}

BOOL CPlotterJobDC::Polyline(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return FALSE;
    Figure figure;
    figure.points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) figure.points.push_back(ToDevice(points[i].x, points[i].y));
    if (m_inPath) {
        // A polyline in a path is a figure of its own; a following LineTo
        // starts from the current position, which Polyline leaves alone.
        m_figures.push_back(std::move(figure));
        m_figureOpen = false;
        return TRUE;
    }
    // Waiting lines go out first so that strokes keep the order they were drawn in.
    FlushLineRun();
    WriteStroke(figure.points);
    return TRUE;
}

BOOL CPlotterJobDC::Polygon(const CPoint* points, int count)
{
    if (points == nullptr || count < 2) return FALSE;
    // Only the outline is a cut line; the fill is left out.
    std::vector<CPoint> outline(points, points + count);
    outline.push_back(points[0]);
    return Polyline(outline.data(), static_cast<int>(outline.size()));
}

BOOL CPlotterJobDC::PolyPolygon(const CPoint* points, const int* counts, int polygons)
{
    if (points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
    const CPoint* run = points;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return FALSE;
        Polygon(run, counts[i]);
        run += counts[i];
    }
    return TRUE;
}

int CPlotterJobDC::StartDoc(const std::string& docName)
{
    if (m_inDoc) return SP_ERROR;
    tagPrinterInfo2 info;
    if (!GetPrintSystem().GetPrinter(GetPrinterName(), info) || !info.accepting) return SP_ERROR;
    m_inDoc = true;
    m_title = docName;
    m_data = "IN;";
    m_pages = 0;
    // Zero matches neither pen, so the first run of a job always selects one.
    m_penClass = 0;
    m_penDown = false;
    m_lineRun.clear();
    return 1;
}

int CPlotterJobDC::StartPage()
{
    if (!m_inDoc) return SP_ERROR;
    LiftPen();
    // The page command goes between pages, so the first page has none before it.
    if (m_pages > 0) m_data += "PG;";
    ++m_pages;
    return 1;
}

int CPlotterJobDC::EndPage()
{
    if (!m_inDoc) return SP_ERROR;
    LiftPen();
    return 1;
}

int CPlotterJobDC::EndDoc()
{
    if (!m_inDoc) return SP_ERROR;
    // Must come before m_inDoc is cleared: WriteStroke drops strokes outside a document, and the
    // last lines may still be waiting.
    LiftPen();
    m_inDoc = false;
    const int job = GetPrintSystem().SubmitJob(GetPrinterName(), m_title, kRawFormat, m_data, m_devMode);
    m_data.clear();
    return job > 0 ? job : SP_ERROR;
}

int CPlotterJobDC::AbortDoc()
{
    if (!m_inDoc) return SP_ERROR;
    m_inDoc = false;
    m_data.clear();
    m_lineRun.clear();
    m_penDown = false;
    return 1;
}

BOOL CPlotterJobDC::ResetDC(const HGLOBAL& devMode)
{
    if (!devMode) return FALSE;
    // Lines are clipped and scaled with the metrics in force when they are written, so waiting
    // ones go out before the device changes.
    FlushLineRun();
    if (!CInfoDC::ResetDC(devMode)) return FALSE;
    m_devMode = GlobalCopy(devMode->data(), devMode->size());
    return TRUE;
}

BOOL CPlotterJobDC::BeginPath()
{
    FlushLineRun();
    m_inPath = true;
    m_pathEnded = false;
    m_figures.clear();
    m_figureOpen = false;
    return TRUE;
}

BOOL CPlotterJobDC::EndPath()
{
    if (!m_inPath) return FALSE;
    m_inPath = false;
    m_pathEnded = true;
    return TRUE;
}

BOOL CPlotterJobDC::CloseFigure()
{
    if (!m_inPath || m_figures.empty()) return FALSE;
    std::vector<CPoint>& points = m_figures.back().points;
    if (points.size() >= 2 && points.back() != points.front()) points.push_back(points.front());
    // The next LineTo starts a new figure at the current position, which closing does not move.
    m_figureOpen = false;
    return TRUE;
}

BOOL CPlotterJobDC::StrokePath()
{
    // A path can be stroked once, and only after EndPath; it takes the pen selected at this
    // moment.
    if (!m_pathEnded) return FALSE;
    for (const Figure& figure : m_figures) WriteStroke(figure.points);
    m_figures.clear();
    m_pathEnded = false;
    return TRUE;
}

void CPlotterJobDC::LiftPen()
{
    FlushLineRun();
    // The blade must not stay in the material once the page is cut.
    if (m_penDown) m_data += "PU;";
    m_penDown = false;
}

void CPlotterJobDC::FlushLineRun()
{
    if (m_lineRun.size() >= 2) WriteStroke(m_lineRun);
    m_lineRun.clear();
}

void CPlotterJobDC::WriteStroke(const std::vector<CPoint>& points)
{
    if (!m_inDoc || !PenDraws() || points.size() < 2) return;
    const tagDeviceMetrics& m = GetMetrics();
    if (m.horzRes <= 0 || m.vertRes <= 0) return;
    const double xMax = m.horzRes - 1;
    const double yMax = m.vertRes - 1;
    std::vector<CPoint> run;
    auto flush = [&] {
        if (run.size() >= 2) WriteRun(run);
        run.clear();
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CPoint& a = points[i - 1];
        const CPoint& b = points[i];
        double t0 = 0.0, t1 = 1.0;
        if (!ClipSegment(a, b, xMax, yMax, t0, t1)) {
            flush();
            continue;
        }
        // A segment that comes in from outside starts a new run: the pen
        // went up where the stroke left the area.
        if (run.empty() || t0 > 0.0) {
            flush();
            run.push_back(PointAt(a, b, t0, xMax, yMax));
        }
        run.push_back(PointAt(a, b, t1, xMax, yMax));
        // The stroke left the area here, so the next visible segment must not be joined to this
        // end.
        if (t1 < 1.0) flush();
    }
    flush();
}

void CPlotterJobDC::WriteRun(const std::vector<CPoint>& run)
{
    const tagDeviceMetrics& m = GetMetrics();
    // Pure red, ignoring the top byte, selects pen 2; any other colour selects pen 1.
    const int penClass = (CurrentPen().color & 0xFFFFFF) == kRed ? 2 : 1;
    if (penClass != m_penClass) {
        m_data += penClass == 2 ? "SP2;" : "SP1;";
        m_penClass = penClass;
    }
    char buffer[32];
    for (std::size_t i = 0; i < run.size(); ++i) {
        // Pixels become plotter units, with y turned over so that the bottom row is 0. At 254 dpi
        // and 1000 rows, x = 100 gives 400 and the top row gives 999 * 4 = 3996.
        const int x = MulDiv(run[i].x, kPlotterUnitsPerInch, m.dpiX);
        const int y = MulDiv(m.vertRes - 1 - run[i].y, kPlotterUnitsPerInch, m.dpiY);
        // A lifted move to the first point is followed by one PD command listing the rest, as in
        // PU0,0;PD400,0,400,400; and since each run opens with PU, no separate lift is needed
        // between runs.
        const char* lead = i == 0 ? "PU" : i == 1 ? "PD" : ",";
        std::snprintf(buffer, sizeof buffer, "%s%d,%d", lead, x, y);
        m_data += buffer;
        if (i == 0 || i + 1 == run.size()) m_data += ';';
    }
    m_penDown = true;
}
