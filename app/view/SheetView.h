// The sheet view: zoom, scroll, mapping between document and client, grid snap.
#pragma once

#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawObjectList;

// What the sheet view needs of the scrolling window that shows it. The Qt
// widget implements it; tests use a fake.
class IScrollHost {
public:
    virtual ~IScrollHost() = default;
    virtual bool HasWindow() const = 0;
    virtual CSize GetClientSize() const = 0;
    // The client size the window will have once its scroll bars suit a
    // scrollable size of `total`: a bar shows where the total is larger,
    // and takes its room from the other direction. Without scroll bars of
    // its own a window keeps its present size.
    virtual CSize GetClientSizeFor(const CSize& total) const
    {
        (void)total;
        return GetClientSize();
    }
    virtual CPoint GetScrollPosition() const = 0;
    // Total scrollable size in pixels.
    virtual void SetScrollSizes(const CSize& total) = 0;
    virtual void ScrollToPosition(const CPoint& position) = 0;
    virtual void Invalidate(bool erase) = 0;
    // Vertical logical pixels per inch of the screen.
    virtual int GetScreenLogPixelsY() const = 0;
};

// The scrolling view that shows the sheet standing for the cutter's
// material. It owns every conversion between document micrometres and
// client pixels; client points are client coordinates plus the scroll
// position, as the view hands mouse points to the tools.
class CSheetView {
public:
    enum GridType { kGridShown = 0x1, kGridLines = 0x2, kGridSnap = 0x4 };
    static constexpr int kScreenDpiWithoutWindow = 96;

    explicit CSheetView(IScrollHost* host = nullptr) : m_pHost(host) {}
    virtual ~CSheetView() = default;
    CSheetView(const CSheetView&) = delete;
    CSheetView& operator=(const CSheetView&) = delete;

    void SetHost(IScrollHost* host) { m_pHost = host; }
    IScrollHost* GetHost() const { return m_pHost; }

    // The derived view paints its whole client area itself.
    virtual BOOL OnEraseBackground(DeviceContext*) { return TRUE; }
    virtual CDrawObjectList* GetSelection() { return nullptr; }

    // Lays the sheet out for a device of `resolution` dpi whose printable
    // area is width x height dots.
    BOOL SetSheet(int resolution, int width, int height);
    BOOL UpdateScrollSizes(int sheetWidth, int sheetHeight);
    // Zooms so that the display zoom (1.0 = real size) applies, keeping the
    // document point under (x, y) in place or centring it. FALSE when refused.
    BOOL SetZoomAt(int x, int y, BOOL centre, double displayZoom);
    void ZoomToRect(CRect rect);
    // Zooms and scrolls so that the document rectangle, with `margin` pixels
    // (at display zoom 1) around it, fills the window. Worked out from the
    // document's own units, so the result does not depend on the zoom the
    // view had before.
    void ZoomToDocRect(CRect rect, int margin);
    void ZoomToSheet();
    BOOL SetColors(COLORREF sheet, COLORREF shadow, COLORREF background, COLORREF secondBackground);

    // Set by the painting before anything is converted.
    void SetPaintMapping(BOOL printing, const CPoint& viewportOrigin);

    void ClientToDoc(CPoint& point) const;
    void ClientToDocRect(CRect& rect) const;
    CSize ClientToDocSize(int dx, int dy) const;
    CPoint DocToClient(int x, int y) const;
    CRect DocToClientRect(const CRect& rect) const;
    CSize DocToClientSize(int width, int height) const;
    void DocToClientPoints(CPoint* points, int count) const;
    CPoint SnapToGrid(int x, int y) const;

    void MoveToDoc(DeviceContext* dc, int x, int y, int dx, int dy);
    void LineToDoc(DeviceContext* dc, int x, int y, int dx, int dy);
    void DrawRectangle(DeviceContext* dc, const CRect& rect, int dx, int dy);
    void FillRectDoc(DeviceContext* dc, const CRect& rect, int dx, int dy);
    void DrawPolyline(DeviceContext* dc, const CPoint* points, int count, int dx, int dy);
    void DrawPolygon(DeviceContext* dc, const CPoint* points, int count, int dx, int dy);
    // Rubber band of net selection and zoom mode: with a point it grows the
    // band from its anchor; without one it erases the band.
    CRect TrackNetRect(DeviceContext* dc, const CPoint* point);
    // Forgets the process-wide rubber band (tests).
    static void ResetRubberBand();

    // Effective coordinate limit of the current mapping.
    int GetEffectiveLimit() const;
    double GetDisplayZoom() const { return m_dZoom * m_dDisplayRatio; }

    BOOL m_bPrintMapping = FALSE;
    CSize m_sizeTotal;
    int m_nCoordLimit = 268435455;
    CRect m_rcClamp;
    CPoint m_ptSheetOrigin;
    const CRect* m_pShownRubberBand = nullptr;
    COLORREF m_crSheet = 0xFFFFFF;
    COLORREF m_crShadow = 0x808080;
    COLORREF m_crBackground = 0xC0C0C0;
    COLORREF m_crBackground2 = 0xC0C0C0;
    CRect m_rcMargins;  // left, top, right, bottom margins in pixels
    CSize m_sizeMinScaled;
    CSize m_sizeScaledSheet;
    CSize m_sizeSheet;
    double m_dDotsPerMicron = 1.0;
    double m_dScale = 1.0;
    double m_dZoom = 1.0;
    double m_dDisplayRatio = 1.0;
    BOOL m_bZoomMode = FALSE;
    CPoint m_ptLastDrawn;
    int m_nGridType = kGridShown | kGridLines;
    CSize m_sizeGrid{5000, 5000};
    CPoint m_ptGridAnchor;
    COLORREF m_crGrid = 0xE8E8E8;
    BOOL m_bOriginLower = FALSE;
    BOOL m_bRotated = FALSE;

private:
    enum class Figure { Polyline, Polygon };
    void DrawFigure(DeviceContext* dc, const CPoint* points, int count, int dx, int dy, Figure figure);
    // Centring offset of one axis for a total extent.
    static int CentringOffset(int client, int total);
    // Sets the zoom keeping the document point at the client point (or, with
    // centre, in the middle of the window). FALSE when refused.
    BOOL ZoomAroundDocPoint(const CPoint& doc, const CPoint& client, BOOL centre, double displayZoom);
    // The display zoom at which an area of width x height pixels at display
    // zoom 1 fills the window with the scroll bars that zoom brings.
    double FitZoom(double width, double height) const;
    long long MapX(long long x, double factor) const;
    CPoint ClampPoint(long long x, long long y) const;

    IScrollHost* m_pHost;
    std::vector<CPoint> m_pointBuffer;
    int m_nPointBufferCapacity = 0;
};
