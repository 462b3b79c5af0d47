// A device context that records every call, for tests.
#pragma once

#include <string>
#include <vector>

#include "DeviceContext.h"

// A device context that records every call, for tests.
class RecordingDC : public DeviceContext {
public:
    enum class Op { MoveTo, LineTo, Polyline, Polygon, PolyPolygon, Rectangle, Ellipse, TextOut,
                    SelectPen, SelectBrush, SetROP2, SetViewportOrg, FillSolidRect, DrawDragRect,
                    BitBlt, PatBlt, StretchDIBits, SetDIBitsToDevice,
                    StartDoc, StartPage, EndPage, EndDoc, AbortDoc, ResetDC,
                    BeginPath, EndPath, CloseFigure, StrokePath,
                    FrameRect, FillHatchedRect, IntersectClipRect, ExcludeClipRect, RemoveClip, PolyBezier };

    struct Call {
        Op op;
        std::vector<CPoint> points;  // geometry of the call
        std::vector<int> counts;     // per-polygon counts of PolyPolygon
        std::string text;            // TextOut text, StartDoc name, ResetDC device-mode bytes
        LogPen pen;                  // pen and raster operation in effect
        LogBrush brush;
        int rop = R2_COPYPEN;
        int fillMode = ALTERNATE;    // polygon fill rule in effect
        COLORREF color = 0;          // colour of FillSolidRect
        DWORD blitRop = 0;           // raster operation of BitBlt and PatBlt
        COLORREF textColor = 0;      // text state in effect
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        int font = SYSTEM_FONT;
        // BitBlt from another RecordingDC: what had been drawn on the source.
        std::vector<Call> sourceCalls;
        // Bitmap calls: destination and source as (x, y, x + width, y + height),
        // the stretch mode in effect, and a copy of the bitmap (header, table
        // or masks, rows).
        CRect dest;
        CRect source;
        int stretchMode = 0;
        std::vector<BYTE> dib;
        int hatch = -1;  // pattern of FillHatchedRect
    };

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
    void DrawDragRect(const CRect& rect, const CRect* last) override;
    void FrameRect(const CRect& rect, COLORREF color) override;
    void FillHatchedRect(const CRect& rect, int hatch, COLORREF color) override;
    void IntersectClipRect(const CRect& rect) override;
    void ExcludeClipRect(const CRect& rect) override;
    void RemoveClip() override;
    std::unique_ptr<DeviceContext> CreateMemoryDC(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override;
    int SetDIBitsToDevice(int x, int y, int width, int height, int sx, int sy, UINT startScan, UINT lines,
                          const void* bits, const BITMAPINFO* info, UINT usage) override;
    CPoint SetViewportOrg(int x, int y) override;
    int GetDeviceCaps(int index) const override;
    bool IsPrinting() const override { return printing; }
    bool IsPreview() const override { return preview; }
    int StartDoc(const std::string& docName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;
    BOOL ResetDC(const HGLOBAL& devMode) override;
    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL CloseFigure() override;
    BOOL StrokePath() override;

    // Calls of one kind.
    std::vector<Call> CallsOf(Op op) const;

    std::vector<Call> calls;
    bool printing = false;
    bool preview = false;
    int dpi = 96;
    CSize physicalSize{8500, 11000};
    CPoint physicalOffset{0, 0};
    // Whether CreateMemoryDC succeeds (tests simulate devices without memory surfaces).
    bool memoryDCs = true;
    // Result returned by the drawing calls (tests simulate failing devices).
    BOOL result = TRUE;
    // Result of the print-job calls (SP_ERROR simulates a failing spooler).
    int jobResult = 1;

private:
    Call Make(Op op) const;

    LogPen m_pen;
    LogBrush m_brush;
    int m_rop = R2_COPYPEN;
    CPoint m_position;
    CPoint m_viewportOrg;
};
