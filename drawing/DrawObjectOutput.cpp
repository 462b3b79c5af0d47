// Output operations of the drawing-object base: drawing on the screen and on
// printing devices, plotter text, handle glyphs, the pivot mark, the debug
// overlay, end points, and the object-level commands with the Offset command.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawStrings.h"
#include "drawing/DrawView.h"
#include "drawing/DrawWindow.h"
#include "drawing/HandleGlyphs.h"
#include "drawing/OffsetDlg.h"
#include "geometry/BoldOutline.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

constexpr int kGridSnap = 0x4;

// The slant glyph of selection mode 2.
constexpr GlyphPoint kDiamond[] = {{-9, 0}, {0, -5}, {9, 0}, {0, 5}};

// The sum is formed in 64 bits, so it cannot overflow before it is clamped: 2147483647 + 3 stays
// 2147483647 instead of wrapping to a negative coordinate.
int Add(int a, int b) { return ClampToInt32(std::int64_t{a} + b); }

CPoint Shifted(const CPoint& p, int dx, int dy) { return CPoint(Add(p.x, dx), Add(p.y, dy)); }

// Patterns take one or two %d; printf ignores a surplus argument, which the one-number debug label
// relies on. The longest result here is a plotter command of at most 29 characters, with two
// numbers of 11 characters each, so 64 bytes leave room. A longer text would be cut off rather
// than overrun the buffer.
std::string Format(const char* pattern, int a, int b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------- drawing

void CDrawObject::Draw(DeviceContext* dc, CDrawView* view, int dx, int dy)
{
    if (m_bOutputEnabled == 0 || m_pPolylines == nullptr || dc == nullptr || view == nullptr) return;
    for (int i = 0; i < m_pPolylines->GetSize(); ++i) {
        const CPolyline* line = m_pPolylines->GetAt(i);
        if (line == nullptr) continue;
        if (dc->IsPrinting()) {
            // The caller's pen tells the cutter driver what kind of line this is.
            view->DrawPolyline(dc, line->GetData(), line->GetSize(), dx, dy);
        } else {
            // On the screen the perforation colour takes precedence over the object's own. The pen
            // is put back after each polyline, so the caller finds its own pen selected again.
            const COLORREF color = m_bPerforated ? g_crPerforationColor : m_crColor;
            const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 1, color});
            view->DrawPolyline(dc, line->GetData(), line->GetSize(), dx, dy);
            dc->SelectPen(old);
        }
    }
}

void CDrawObject::DrawPolylines(DeviceContext* dc)
{
    if (m_pPolylines == nullptr || dc == nullptr) return;
    for (int i = 0; i < m_pPolylines->GetSize(); ++i) {
        if (const CPolyline* line = m_pPolylines->GetAt(i)) line->Draw(dc);
    }
}

// Writes a polyline as one pen-up move (PU) to its first point and a pen-down line (PD) to each
// further one: three points give PU, PD, PD. The offset is in document units because it is added
// before the plotter conversion: with offset (100, 0) the point (5, 7) is converted as (105, 7).
void CDrawObject::WriteHPGL(DeviceContext* dc, CDrawView* view, const CPoint& offset)
{
    if (m_pPolylines == nullptr || dc == nullptr || view == nullptr) return;
    for (int i = 0; i < m_pPolylines->GetSize(); ++i) {
        const CPolyline* line = m_pPolylines->GetAt(i);
        if (line == nullptr || line->GetSize() <= 1) continue;
        for (int k = 0; k < line->GetSize(); ++k) {
            const CPoint p = view->DocToPlotter(Shifted(line->GetAt(k), offset.x, offset.y));
            // The leading 0x03 tells the driver that the text is plotter commands.
            dc->TextOut(0, 0, Format(k == 0 ? "\x03PU%d,%d;\r\n" : "\x03PD%d,%d;\r\n", p.x, p.y));
        }
    }
}

// ---------------------------------------------------------------- marks

void CDrawObject::DrawPivotMark(DeviceContext* dc, CDrawView* view)
{
    if (dc == nullptr || view == nullptr || (view->GetGridType() & kGridSnap) == 0) return;
    const CPoint p = view->DocToClient(m_ptPivot);
    // Both sizes stay centred on the pivot: 7 pixels from -3 to +3, or 5 pixels from -2 to +2 in
    // selection mode 3.
    const int inset = m_nSelectionMode == 3 ? 1 : 0;
    // PATINVERT combines the brush with the screen by exclusive or, so inverting the colour first
    // makes the mark appear in the tracker colour on white: for 0x0000FF the brush is 0xFFFF00,
    // and 0xFFFFFF ^ 0xFFFF00 gives 0x0000FF. Painting the mark a second time restores the pixels.
    const LogBrush old = dc->SelectBrush(LogBrush{false, g_crTrackerColor ^ 0xFFFFFF});
    dc->PatBlt(Add(p.x, -3 + inset), Add(p.y, -3 + inset), 7 - 2 * inset, 7 - 2 * inset, PATINVERT);
    dc->SelectBrush(old);
}

// Handles are numbered from 1. Selection modes 1 and 2 give the first ones shaped glyphs and set
// next to the first handle left over; from there on the handles are plain inverted squares.
void CDrawObject::DrawHandles(DeviceContext* dc, CDrawView* view)
{
    if (dc == nullptr || view == nullptr) return;
    const LogBrush glyphBrush{false, g_crTrackerColor ^ 0xFFFFFF};
    CHandleGlyphs glyphs(dc, view, g_crSheetColor, glyphBrush);
    if (!glyphs.IsReady()) return;
    auto at = [this](int handle, CPoint& p) { return GetHandlePoint(p, handle) ? &p : nullptr; };
    // Polygon glyphs turn with the object (rotation, slant and mirror, no scale).
    auto polygon = [&](int handle, const GlyphPoint* glyph, int count, bool slanted) {
        CPoint p;
        glyphs.Polygon(at(handle, p), glyph, count, m_dC, m_dS, slanted ? m_dK : 0.0, m_bMirrored != 0);
    };
    auto circle = [&](int handle, int low, int high) {
        CPoint p;
        glyphs.Circle(at(handle, p), low, high);
    };

    const int n = GetHandleCount();
    // In other modes next stays 0, so the last loop also asks for handle 0, and GetHandlePoint
    // decides whether it gets a mark.
    int next = 0;
    if (m_nSelectionMode == 1) {
        const int corners = std::min(n, 4);
        for (int h = 1; h <= corners; ++h) polygon(h, kGlyphSquare, 4, true);
        // With 10 handles, 1 to 4 become squares, 5 to 8 edge glyphs and next ends at 9, which
        // leaves 9 and 10 to the plain squares.
        next = corners + 1;
        if (n >= 5) {
            const int edges = std::min(n, 8);
            for (int h = 5; h <= edges; ++h) polygon(h, kGlyphEdges[h - 5], 3, true);
            next = edges + 1;
        }
    } else if (m_nSelectionMode == 2) {
        const int corners = std::min(n, 4);
        for (int h = 1; h <= corners; ++h) {
            if (h % 2 == 1)
                circle(h, -6, 7);
            else
                circle(h, -5, 6);
        }
        if (n >= 5) polygon(5, kDiamond, 4, false);
        // With four or more handles this is 6, just past the diamond at 5, so 8 handles leave 6 to
        // 8 for plain squares. With fewer it lies beyond the last circle, so no circle gets a
        // square on top.
        next = 2 + 2 * (corners / 2);
    }
    if (n == 0) return;
    const LogBrush oldTargetBrush = dc->SelectBrush(glyphBrush);
    for (int h = next; h <= n; ++h) {
        CPoint p;
        if (!GetHandlePoint(p, h)) continue;
        const CPoint c = view->DocToClient(p);
        dc->PatBlt(Add(c.x, -3), Add(c.y, -3), 7, 7, PATINVERT);
    }
    dc->SelectBrush(oldTargetBrush);
}

void CDrawObject::DrawDebugInfo(DeviceContext* dc, CDrawView* view, int objectNumber)
{
    if (dc == nullptr || view == nullptr) return;
    const int flags = g_bShowDebug;
    const COLORREF oldText = dc->GetTextColor();
    const COLORREF oldBack = dc->GetBkColor();
    const int oldMode = dc->GetBkMode();
    const int oldFont = dc->GetStockFont();
    // These hold the caller's pen and brush. They are set on the first change only, because a
    // second selection returns the debug pen of the first, and restoring that one would leave it
    // selected for the caller.
    std::optional<LogPen> oldPen;
    std::optional<LogBrush> oldBrush;
    auto selectPen = [&](const LogPen& pen) {
        const LogPen previous = dc->SelectPen(pen);
        if (!oldPen) oldPen = previous;
    };
    auto selectBrush = [&](const LogBrush& brush) {
        const LogBrush previous = dc->SelectBrush(brush);
        if (!oldBrush) oldBrush = previous;
    };

    // Bit 4 outlines the bounding rectangle, bit 2 labels the subpaths and bit 1 marks the points;
    // the bits can be combined. TRANSPARENT keeps the gaps of the dotted pen from being filled
    // with the background colour.
    if (flags & 4) {
        selectPen(LogPen{PS_DOT, 0, 0x60C060});
        selectBrush(LogBrush{true, 0});
        dc->SetBkMode(TRANSPARENT);
        view->DrawRectangle(dc, m_rcBound, 0, 0);
    }
    if (m_pPolylines != nullptr && (flags & 3) != 0) {
        selectPen(LogPen{PS_SOLID, 0, 0x808080});
        selectBrush(LogBrush{true, 0});
        dc->SelectStockFont(ANSI_VAR_FONT);
        dc->SetTextColor(0xFFFFFF);
        // The labels need an opaque background, or the colours set with SetBkColor below would not
        // show behind the white text.
        dc->SetBkMode(OPAQUE);
        for (int i = 0; i < m_pPolylines->GetSize(); ++i) {
            const CPolyline* line = m_pPolylines->GetAt(i);
            if (line == nullptr || line->GetSize() == 0) continue;
            if (flags & 2) {
                const CPoint p = view->DocToClient(line->GetAt(0));
                // Only the first label names the object; the others count subpaths.
                if (i == 0) {
                    dc->SetBkColor(255);
                    dc->TextOut(p.x, p.y, Format("%d-%d ", objectNumber, i));
                } else {
                    dc->SetBkColor(0x800000);
                    dc->TextOut(p.x, p.y, Format("%d ", i, 0));
                }
            }
            if (flags & 1) {
                for (const CPoint& point : *line) {
                    const CPoint p = view->DocToClient(point);
                    dc->Ellipse(Add(p.x, -2), Add(p.y, -2), Add(p.x, 3), Add(p.y, 3));
                }
            }
        }
        if (flags & 1) {
            selectBrush(LogBrush{false, 0});
            for (int s = 0; s < m_outline.GetSize(); ++s) {
                const CBezierPoint* path = m_outline.GetAt(s);
                if (path == nullptr) continue;
                for (const CBezierSegment& node : *path) {
                    // Outline nodes are kept in the object's own coordinates and need LocalToDoc
                    // first; polyline points already are document coordinates.
                    const CPoint p = view->DocToClient(LocalToDoc(node.Anchor()));
                    dc->Ellipse(Add(p.x, -2), Add(p.y, -2), Add(p.x, 3), Add(p.y, 3));
                }
            }
        }
    }

    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    dc->SetBkMode(oldMode);
    if (oldPen) dc->SelectPen(*oldPen);
    if (oldBrush) dc->SelectBrush(*oldBrush);
    dc->SelectStockFont(oldFont);
}

// ---------------------------------------------------------------- end points

BOOL CDrawObject::GetEndPoints(CPoint& start, CPoint& end) const
{
    // Empty and null polylines at either end are skipped: with sizes 0, 3, 0, 2 the start is point
    // 0 of polyline 1 and the end is point 1 of polyline 3. On FALSE both arguments are left as
    // they were, and MakeRecord then leaves the end points of its record at their initial values.
    if (m_pPolylines == nullptr) return FALSE;
    const int n = m_pPolylines->GetSize();
    int first = -1, last = -1;
    for (int i = 0; i < n && first < 0; ++i) {
        const CPolyline* line = m_pPolylines->GetAt(i);
        if (line != nullptr && line->GetSize() > 0) first = i;
    }
    for (int i = n - 1; i >= 0 && last < 0; --i) {
        const CPolyline* line = m_pPolylines->GetAt(i);
        if (line != nullptr && line->GetSize() > 0) last = i;
    }
    if (first < 0 || last < 0) return FALSE;
    start = m_pPolylines->GetAt(first)->GetAt(0);
    const CPolyline* tail = m_pPolylines->GetAt(last);
    end = tail->GetAt(tail->GetSize() - 1);
    return TRUE;
}

// ---------------------------------------------------------------- commands

BOOL CDrawObject::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case 32880:  // Convert to Polyline
    case 32896:  // Align Left
    case 32897:  // Center (vertically aligned)
    case 32898:  // Align Right
    case 32899:  // Align Top
    case 32900:  // Center (horizontally aligned)
    case 32901:  // Align Bottom
    case 32902:  // Horizontal Spacing
    case 32903:  // Vertical Spacing
    case 32912:  // Mirror
    case 32913:  // Invert
    case 32914:  // Properties
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDrawObject::IsCommandChecked(UINT id) const { return FALSE; }

// On FALSE result is left untouched, because the outline is built in a local and result is emptied
// only after the engine has succeeded. OnCommand depends on this: its result starts empty, so a
// failure and an empty outline lead to the same message.
BOOL OffsetPolylines(const CPolyPolyline& source, double distance, CPolyPolyline& result)
{
    // The engine only reads the source.
    CBoldOutline engine;
    engine.m_pSource = &source;
    engine.m_dMinSideLength = 160.0;
    engine.m_dMinPerimeter = 3200.0;
    if (engine.BuildSides() == 0) return FALSE;
    CPolyPolyline output;
    if (engine.MakeOutline(distance, &output) == 0) return FALSE;
    result.DeleteAll();
    result.Append(&output);
    return TRUE;
}

BOOL CDrawObject::ReplaceWithCurve(CDrawObject* removed)
{
    // The curve needs a page to go to.
    if (m_pDocument == nullptr) return FALSE;
    // The smart pointer owns the curve until the page has taken it, so a refused curve is deleted
    // and the object to be replaced stays where it is.
    std::unique_ptr<CDrawCurve> curve(ConvertToCurve());
    if (curve == nullptr) return FALSE;
    // Copied because removed may be this very object; after RemoveObject nothing of this object is
    // read.
    CDrawDocument* document = m_pDocument;
    curve->m_pDocument = document;
    if (!document->AddObjectToCurrentPage(curve.get(), FALSE)) {
        // Not on a page: it must not detach itself from the document.
        curve->m_pDocument = nullptr;
        return FALSE;
    }
    CDrawCurve* added = curve.release();
    // The document keeps the removed object for undo.
    if (removed != nullptr) document->RemoveObject(removed);
    added->EnsureOffsetOutline();
    document->UpdateAllViews(nullptr, 5, added);
    return TRUE;
}

// TRUE means the command was dealt with, also when the dialog is cancelled or the distance leaves
// no outline. FALSE stands for another id, a missing document, a refused curve or an exception
// already reported.
BOOL CDrawObject::OnCommand(UINT id)
{
    if (id != 33108) return FALSE;

    // Create offset shape from closed shape.
    try {
        COffsetDlg dialog(this);
        if (dialog.DoModal() != IDOK) return TRUE;

        CWaitCursor wait;
        CPolyPolyline source;
        if (m_pPolylines != nullptr) source.Copy(m_pPolylines);
        // Direction 0 negates the distance: 50 becomes -50, otherwise it stays 50. Negative zero
        // compares equal to 0, so a zero distance ends up as +0.001 with either direction.
        double distance = dialog.m_nDirection == 0 ? -static_cast<double>(dialog.m_nDistance)
                                                   : static_cast<double>(dialog.m_nDistance);
        // The engine needs a direction, which a zero distance would not give.
        if (distance == 0) distance = 0.001;
        CPolyPolyline result;
        OffsetPolylines(source, distance, result);

        if (result.GetSize() == 0) {
            EnsureDrawingStrings();
            AfxMessageBox(LoadString(IDS_OFFSET_TOO_LARGE), MB_OK);
            return TRUE;
        }
        // Without a document there is no page for the new curve.
        if (m_pDocument == nullptr) return FALSE;
        auto curve = std::make_unique<CDrawCurve>(result);
        curve->m_pDocument = m_pDocument;
        if (!m_pDocument->AddObjectToCurrentPage(curve.get(), FALSE)) {
            // Not on a page: it must not detach itself from the document.
            curve->m_pDocument = nullptr;
            return FALSE;
        }
        CDrawCurve* added = curve.release();
        m_pDocument->UpdateAllViews(nullptr, 6, nullptr);
        m_pDocument->UpdateAllViews(nullptr, 5, added);
        m_pDocument->EndModify(nullptr);
        return TRUE;
    } catch (const CException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return FALSE;
}

void CDrawObject::ShowContextMenu(CDrawWindow* window, int x, int y)
{
    TrackContextMenu(window, IDR_OBJECT_CONTEXT, x, y);
}

void CDrawObject::TrackContextMenu(CDrawWindow* window, UINT menuId, int x, int y)
{
    if (window == nullptr) return;
    // Two negative coordinates, such as the (-1, -1) Windows sends for a menu opened from the
    // keyboard, place the menu at the top left corner of the client area. One negative value alone
    // is kept, since a monitor to the left of the main one has negative x.
    if (x < 0 && y < 0) {
        const CPoint origin = window->ClientToScreen(CPoint(0, 0));
        x = origin.x;
        y = origin.y;
    }
    window->TrackPopupMenu(menuId, kSingleObjectPopup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y);
}
