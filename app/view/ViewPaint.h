// The layers of the document view's paint.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CSheetView;

// The steps of the document view's paint, each drawing one layer into the
// device context through the sheet view's mapping. Logical pixels are client
// coordinates plus the scroll position.

// The clamp rectangle of the mapping: (-L, -L, L, L) around the negated
// viewport origin, L = 0x3FFF on a screen whose limit is below 0x8000.
// Returns whether the context is printing.
BOOL GetPaintClipRect(DeviceContext* dc, int limit, CRect& rect);

// Background gradient from the first to the second colour, the sheet's
// shadow and the sheet.
void PaintBackgroundAndSheet(DeviceContext* dc, const CPoint& sheetOrigin, const CSize& sheetSize,
                             const CSize& shadowOffset, const CSize& totalSize, const CRect& clientRect,
                             COLORREF background, COLORREF background2, COLORREF shadow, COLORREF sheet);

// The colour of gradient band `band` between the two background colours.
COLORREF GradientBandColor(COLORREF first, COLORREF second, int band);

// The registration circles (three or four) and, with four, the corner marks
// of print-and-cut. Nothing on a printing context.
void PaintCropMarks(DeviceContext* dc, const CSheetView& view, BOOL fourMarks, BOOL originLower, int areaWidth,
                    int areaLength);

// Grid lines or points over the part of the sheet inside `clip`.
void PaintGrid(DeviceContext* dc, const CSheetView& view, const CRect& clip);

// Borders (dotted) or overlap bands (grey) between the tiles of a tiled
// layout. Lengths in micrometres.
void PaintTileLines(DeviceContext* dc, CSheetView& view, int columns, int rows, int overlapX, int overlapY,
                    const CSize& tileSize, const CSize& areaSize, BOOL originLower);

// The dotted outline of what the print device can print, with print-and-cut on.
void PaintPrintableArea(DeviceContext* dc, CSheetView& view, const CSize& paperSize, BOOL printAndCut,
                        const CRect& margins, BOOL fourMarks, BOOL originLower);

// The media-orientation mark at the top-left of the visible area and the
// origin mark at the document origin.
void PaintOriginMarks(DeviceContext* dc, const CSheetView& view, BOOL originLower, BOOL rotated,
                      const CPoint& scrollPosition);
// Index of the media-orientation image (0 to 3).
int OrientationImageIndex(BOOL originLower, BOOL rotated);

// The rubber band being dragged, if any, in logical pixels.
void PaintTrackerRect(DeviceContext* dc, const CRect* tracker);

// Fixed values of the paint.
inline constexpr int kMinGridStep = 5;
inline constexpr int kGridClipMargin = 16;
inline constexpr int kCropCircleSize = 10000;
inline constexpr int kCropCornerArm = 5000;
inline constexpr COLORREF kMarkGrey = RGB(128, 128, 128);
inline constexpr COLORREF kBandGrey = RGB(224, 224, 224);
