// The cutter's job context: pen strokes written in the plotter language and sent to the queue as a raw job.
#pragma once

#include <string>
#include <vector>

#include "DevMode.h"
#include "InfoDC.h"

// Stands in for the cutter's printer driver while a job is drawn. Each stroke
// of two or more points (a Polyline, a run of LineTo calls, a stroked path)
// becomes "PU<x>,<y>;PD<x>,<y>,...;" in plotter units (1016 per inch, y
// upwards from the bottom of the printable area); "SP1;" or "SP2;" (pure red
// pens) comes before a stroke whose pen class differs from the one before.
// A job opens with "IN;", each page that cut something ends with "PU;" after
// its last stroke, and the pages are separated by "PG;"; nothing else is
// written, no blanks and no line breaks. Strokes are clipped to the
// printable area: the pen lifts where a stroke leaves it and goes down again
// where it comes back. A null pen draws nothing; fills, rectangles, ellipses
// and text are no cut lines and are left out. The job reaches the queue at
// EndDoc, with the device mode it was drawn with.
class CPlotterJobDC : public CInfoDC {
public:
    CPlotterJobDC(std::string printerName, const tagDeviceMetrics& metrics, HGLOBAL devMode);

    bool IsPrinting() const override { return true; }

    LogPen SelectPen(const LogPen& pen) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const CPoint* points, int count) override;
    BOOL Polygon(const CPoint* points, int count) override;
    BOOL PolyPolygon(const CPoint* points, const int* counts, int polygons) override;
    BOOL Rectangle(int l, int t, int r, int b) override { return TRUE; }
    BOOL Ellipse(int l, int t, int r, int b) override { return TRUE; }
    BOOL TextOut(int x, int y, const std::string& text) override { return TRUE; }
    CPoint SetViewportOrg(int x, int y) override;

    // Fails with SP_ERROR for a queue that is missing or does not accept jobs.
    int StartDoc(const std::string& docName) override;
    int StartPage() override;
    int EndPage() override;
    // Sends the job; SP_ERROR when the queue refused it.
    int EndDoc() override;
    int AbortDoc() override;
    // Takes the new device mode for the job (the driver's settings travel
    // with it) and measures the page again.
    BOOL ResetDC(const HGLOBAL& devMode) override;

    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL CloseFigure() override;
    BOOL StrokePath() override;

    // The plotter text written so far in the open job.
    const std::string& GetJobData() const { return m_data; }
    const HGLOBAL& GetDevMode() const { return m_devMode; }

private:
    struct Figure {
        std::vector<CPoint> points;  // device dots
    };

    CPoint ToDevice(int x, int y) const;
    // Writes the stroke through the clipping with the current pen.
    void WriteStroke(const std::vector<CPoint>& points);
    // Writes one visible run, already clipped.
    void WriteRun(const std::vector<CPoint>& run);
    void FlushLineRun();
    // Ends the page's strokes: "PU;" when the last one left the pen down.
    void LiftPen();
    bool PenDraws() const;

    HGLOBAL m_devMode;
    std::string m_data;
    std::string m_title;
    bool m_inDoc = false;
    int m_pages = 0;
    int m_penClass = 0;  // 0 none yet, 1 any pen, 2 pure red
    bool m_penDown = false;
    std::vector<CPoint> m_lineRun;
    bool m_inPath = false;
    bool m_pathEnded = false;
    std::vector<Figure> m_figures;
    bool m_figureOpen = false;
};
