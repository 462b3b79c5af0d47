// The drawing surface the program draws on: screen, image, printer page or cutter job.
#pragma once

#include <memory>
#include <string>

#include "DevMode.h"
#include "Point.h"
#include "Rect.h"
#include "Types.h"

struct BITMAPINFO;
class CPalette;

using COLORREF = DWORD;
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
// Raster operations of line drawing.
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_NOTXORPEN = 10, R2_NOP = 11, R2_COPYPEN = 13, R2_WHITE = 16 };
// Fill rules of polygons: ALTERNATE fills by the even-odd rule, WINDING
// every area the outline winds around.
enum : int { ALTERNATE = 1, WINDING = 2 };
// Device capability indices.
enum : int {
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

// The failure result of the print-job calls.
inline constexpr int SP_ERROR = -1;

// Stretch modes of bitmap drawing: COLORONCOLOR drops rows and columns,
// HALFTONE averages them.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
// Hatch patterns of hatched brushes.
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
// Background modes of text output.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Stock fonts.
enum : int { ANSI_VAR_FONT = 12, SYSTEM_FONT = 13 };
// Raster operations of block transfers.
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCINVERT = 0x00660046,  // destination XOR source
    PATINVERT = 0x005A0049,  // destination XOR brush
    DSTINVERT = 0x00550009,  // NOT destination
};

struct LogPen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    friend bool operator==(const LogPen&, const LogPen&) = default;
};

struct LogBrush {
    bool hollow = false;
    COLORREF color = 0;
    friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

// A drawing surface: the screen view, an off-screen image, a printer page or
// a cutter job. Selecting a pen or brush returns the previous one so callers
// can restore it.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    virtual LogPen SelectPen(const LogPen& pen) = 0;
    virtual LogBrush SelectBrush(const LogBrush& brush) = 0;
    virtual int SetROP2(int rop) = 0;

    virtual CPoint MoveTo(int x, int y) = 0;
    virtual BOOL LineTo(int x, int y) = 0;
    virtual BOOL Polyline(const CPoint* points, int count) = 0;
    // Cubic Bezier segments through 3k + 1 points: a start point, then two
    // control points and an end point per segment. The base draws them as a
    // polyline of flattened segments.
    virtual BOOL PolyBezier(const CPoint* points, int count);
    virtual BOOL Polygon(const CPoint* points, int count) = 0;
    virtual BOOL PolyPolygon(const CPoint* points, const int* counts, int polygons) = 0;
    virtual BOOL Rectangle(int l, int t, int r, int b) = 0;
    virtual BOOL Ellipse(int l, int t, int r, int b) = 0;
    virtual BOOL TextOut(int x, int y, const std::string& text) = 0;

    // The fill rule of Polygon and PolyPolygon; returns the previous one
    // (ALTERNATE at first). The base keeps the value; devices that fill read it.
    virtual int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_polyFillMode; }

    // Fills a rectangle with a solid colour, without a border.
    virtual void FillSolidRect(const CRect& rect, COLORREF color);
    // Draws the outline of a rubber band in XOR with 1-pixel borders, erasing
    // `last` (the previous outline) in the same step when given.
    virtual void DrawDragRect(const CRect& rect, const CRect* last);
    // A 1-pixel frame just inside the rectangle in a solid colour.
    virtual void FrameRect(const CRect& rect, COLORREF color);
    // Fills a rectangle with a hatch pattern (HS_*) of one colour over what is
    // there; the clip region limits it like every other drawing.
    virtual void FillHatchedRect(const CRect& rect, int hatch, COLORREF color) {}

    // Clipping: drawing is limited to a rectangle, less the rectangles
    // excluded from it, until the clip is removed.
    virtual void IntersectClipRect(const CRect& rect) {}
    virtual void ExcludeClipRect(const CRect& rect) {}
    virtual void RemoveClip() {}

    // Text state. The base keeps the values; devices that draw text read them.
    virtual int SetBkMode(int mode);
    virtual COLORREF SetBkColor(COLORREF color);
    virtual COLORREF SetTextColor(COLORREF color);
    // Selects a stock font; returns the one selected before (SYSTEM_FONT at first).
    virtual int SelectStockFont(int font);
    int GetBkMode() const { return m_bkMode; }
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    int GetStockFont() const { return m_stockFont; }

    // Off-screen surfaces and block transfers, for glyphs drawn in XOR.
    // A memory surface of width x height pixels compatible with this device,
    // cleared to black; null when the device has none.
    virtual std::unique_ptr<DeviceContext> CreateMemoryDC(int width, int height) { return nullptr; }
    // Combines the source's pixels at (sx, sy) with this device's at (x, y).
    virtual BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int sx, int sy, DWORD rop)
    {
        return FALSE;
    }
    // Combines the selected brush with the pixels of the box.
    virtual BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return FALSE; }

    // Pictures: device-independent bitmaps (DibFormat.h) drawn into rectangles.
    // How a stretched bitmap loses or blends pixels (HALFTONE...); returns the
    // previous mode. The base keeps the value; devices that draw read it.
    virtual int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }
    // Draws the source rectangle of the bitmap stretched into the destination
    // rectangle; sy counts from the bottom row of bottom-up rows, negative
    // sizes mirror. Returns the number of rows drawn, 0 when nothing was.
    virtual int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                              const BITMAPINFO* info, UINT usage, DWORD rop)
    {
        return 0;
    }
    // Copies rows of the bitmap unstretched. The base handles whole bitmaps
    // (start row 0, every row) through StretchDIBits.
    virtual int SetDIBitsToDevice(int x, int y, int width, int height, int sx, int sy, UINT startScan, UINT lines,
                                  const void* bits, const BITMAPINFO* info, UINT usage);
    // Palettes are selected and realised as on a palette device; every
    // surface here holds true colour, so they change nothing.
    virtual CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    virtual UINT RealizePalette() { return 0; }

    virtual CPoint SetViewportOrg(int x, int y) = 0;
    virtual int GetDeviceCaps(int index) const = 0;
    virtual bool IsPrinting() const { return false; }
    virtual bool IsPreview() const { return false; }

    // Print jobs and paths. Only printing contexts run jobs; the others
    // refuse with SP_ERROR or FALSE. A job starts with StartDoc (its name as
    // the spooler shows it), brackets every page in StartPage and EndPage,
    // and goes to the printer at EndDoc; AbortDoc drops it. ResetDC hands
    // the driver a changed device mode for the pages that follow.
    virtual int StartDoc(const std::string& docName) { return SP_ERROR; }
    virtual int StartPage() { return SP_ERROR; }
    virtual int EndPage() { return SP_ERROR; }
    virtual int EndDoc() { return SP_ERROR; }
    virtual int AbortDoc() { return SP_ERROR; }
    virtual BOOL ResetDC(const HGLOBAL& devMode) { return FALSE; }
    // Between BeginPath and EndPath, lines and polylines build figures
    // instead of drawing; CloseFigure joins the current figure's end to its
    // start; StrokePath draws the figures with the selected pen.
    virtual BOOL BeginPath() { return FALSE; }
    virtual BOOL EndPath() { return FALSE; }
    virtual BOOL CloseFigure() { return FALSE; }
    virtual BOOL StrokePath() { return FALSE; }

private:
    int m_stretchMode = BLACKONWHITE;
    int m_polyFillMode = ALTERNATE;
    CPalette* m_palette = nullptr;
    int m_bkMode = OPAQUE;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0;
    int m_stockFont = SYSTEM_FONT;
};
