// Texts on the sheet: handles, hit tests and drags, the geometry a base curve
// takes over, and drawing the handles, the caret and the selection.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "drawing/DrawView.h"
#include "drawing/HandleGlyphs.h"
#include "platform/MathUtil.h"

// Lays the text out at the uniform scale while it lives, as layout places
// the characters of a text on a curve; a straight text is left alone.
class CTextUniformScale {
public:
    // The scale is saved in both cases because the destructor writes it back without asking for a
    // curve. While the guard lives it changes the text itself, so its scope should hold coordinate
    // conversions only, not a layout.
    explicit CTextUniformScale(CDrawText& text) : m_text(text), m_scaleX(text.m_dScaleX)
    {
        if (text.m_pBaseCurve != nullptr) text.m_dScaleX = text.m_dScaleY;
    }
    ~CTextUniformScale() { m_text.m_dScaleX = m_scaleX; }
    // A copy would write the saved scale back a second time, possibly over a newer one.
    CTextUniformScale(const CTextUniformScale&) = delete;
    CTextUniformScale& operator=(const CTextUniformScale&) = delete;

private:
    CDrawText& m_text;
    double m_scaleX;
};

namespace {

constexpr int kSlantHandle = 5;
constexpr int kPitchHandle = 6;
constexpr int kLineHandle = 7;

int Add(int a, int b) { return ClampToInt32(std::int64_t{a} + b); }

// A handle is hit when its client point minus the pointer's lies in -4..+3.
bool HitsHandle(const CDrawView* view, const CPoint& handle, const CPoint& client)
{
    const CPoint h = view->DocToClient(handle);
    const std::int64_t dx = std::int64_t{h.x} - client.x;
    const std::int64_t dy = std::int64_t{h.y} - client.y;
    return dx >= -4 && dx <= 3 && dy >= -4 && dy <= 3;
}

// A 7 x 7 box inverted with the selected brush around a document point.
void InvertBox(DeviceContext* dc, const CDrawView* view, const CPoint& doc, DWORD rop)
{
    const CPoint c = view->DocToClient(doc);
    // Starting 3 pixels before the point, 7 pixels put it exactly in the middle.
    dc->PatBlt(Add(c.x, -3), Add(c.y, -3), 7, 7, rop);
}

}  // namespace

// A text without a font counts as horizontal.
bool CDrawText::IsVerticalFont() const { return m_pFont != nullptr && (m_pFont->m_nFlags & kFontVertical) != 0; }

double CDrawText::CharStretch() const
{
    // The guard against a zero vertical scale avoids a division by zero. Scales of 3.0 across and
    // 1.5 down give a stretch of 2.
    if (m_pBaseCurve == nullptr || m_dScaleY == 0) return 1.0;
    return m_dScaleX / m_dScaleY;
}

// ---------------------------------------------------------------- handle points

int CDrawText::GetHandleCount() const
{
    switch (m_nSelectionMode) {
    case 1:
    case 3:
        return 8;
    case 2:
        // The fifth handle of a grouped text is its group's slant handle.
        return m_nGroupId > 0 ? 5 : 4;
    default:
        return 0;
    }
}

BOOL CDrawText::GetHandlePoint(CPoint& out, int index) const
{
    // A text on a curve has the curve's handles as its own, so dragging, aligning and drawing all
    // work from the same points.
    if (m_pBaseCurve != nullptr) return m_pBaseCurve->GetHandlePoint(out, index);
    return CDrawObject::GetHandlePoint(out, index);
}

CPoint CDrawText::GetPivot() const
{
    if (m_pBaseCurve != nullptr) return m_pBaseCurve->GetPivot();
    return CDrawObject::GetPivot();
}

BOOL CDrawText::GetSlantHandle(CPoint& out)
{
    if (m_chars.empty()) return FALSE;
    // Must be read before the guard below: once that has made both scales equal, CharStretch would
    // return 1.
    const double stretch = CharStretch();
    CTextUniformScale uniform(*this);
    out = LocalToDoc(m_chars.front().GetReferencePoint(stretch));
    return TRUE;
}

BOOL CDrawText::GetSpacingHandle(CPoint& out, BOOL lineSpacing) const
{
    if (lineSpacing && m_nLineCount <= 1) return FALSE;
    // Layout keeps the right-middle and the bottom-middle point; a vertical
    // font spaces its characters downwards and its lines sideways.
    const bool bottom = (lineSpacing != FALSE) != IsVerticalFont();
    out = LocalToDoc(bottom ? m_ptLineHandle : m_ptPitchHandle);
    return TRUE;
}

// ---------------------------------------------------------------- hit tests

int CDrawText::HitTestChar(int x, int y)
{
    if (GetEditMode() != 1) return 0;
    // A cheap rejection in document units before any cell is tested, on a normalized copy because
    // PtInRect needs ordered edges.
    CRect bounds = m_rcBound;
    bounds.NormalizeRect();
    if (!bounds.PtInRect(CPoint(x, y))) return 0;
    // Taken at the text's real scales, before the guard equalizes them for the conversion.
    const double stretch = CharStretch();
    CPoint local;
    {
        CTextUniformScale uniform(*this);
        local = DocToLocal(x, y);
    }
    for (std::size_t i = 0; i < m_chars.size(); ++i) {
        const CTextPolylineChar& c = m_chars[i];
        const double dx = static_cast<double>(local.x) - c.m_ptPos.x;
        const double dy = static_cast<double>(local.y) - c.m_ptPos.y;
        // Undoes the character's placement: the offset from its position is turned back by its
        // angle, then slant and stretch are removed from the horizontal part. Unrotated with a
        // slant of -0.268 and no stretch, an offset of (100, 200) gives v = 200 and u = 100 + 53.6
        // = 153.6.
        const double v = c.m_dCos * dy - c.m_dSin * dx;
        const double u = stretch != 0 ? (c.m_dCos * dx + c.m_dSin * dy - c.m_dSlant * v) / stretch : 0.0;
        const std::int64_t iu = RoundCoord(u), iv = RoundCoord(v);
        CRect cell = c.m_rcCell;
        cell.NormalizeRect();
        // Right and bottom edges belong to the next cell: the end marker's
        // empty cell is never hit.
        if (iu < cell.left || iu >= cell.right || iv < cell.top || iv >= cell.bottom) continue;
        const std::int64_t middle = (std::int64_t{cell.left} + cell.right) / 2;
        // The half of the cell decides the side of the caret. In character 3 with a cell from 0 to
        // 1000, u = 400 returns 4 (caret 3 plus 1) and u = 600 returns 5 (caret 4 plus 1).
        return static_cast<int>(i) + (iu < middle ? 1 : 2);
    }
    return 0;
}

int CDrawText::HitTestHandle(int x, int y, CDrawView* view)
{
    if (view == nullptr) return 0;
    if (m_nGroupId >= 1) {
        CDrawObject* frame = view->FindGroupFrame(m_nGroupId);
        // A frame that is the text itself would call this method again without end.
        if (frame == nullptr || frame == this) return 0;
        return frame->HitTestHandle(x, y, view);
    }
    const CPoint client = view->DocToClient(CPoint(x, y));
    const bool editing = GetEditMode() == 1;
    if (m_pBaseCurve != nullptr && !editing) {
        CPoint slant;
        // Tested before the curve's handles, so the slant handle wins where they overlap.
        if (m_nSelectionMode == 2 && GetSlantHandle(slant) && HitsHandle(view, slant, client)) return kSlantHandle;
        const int hit = m_pBaseCurve->HitTestHandle(x, y, view);
        // The curve's own fifth handle is the text's slant handle, tested above.
        if (!(m_nSelectionMode == 2 && hit == kSlantHandle)) return hit;
    }
    switch (m_nSelectionMode) {
    case 0:
        // In mode 0 the result is a caret position plus 1, not a handle number; callers tell them
        // apart by the edit mode.
        return editing ? HitTestChar(x, y) : 0;
    case 2: {
        CPoint p;
        // The text's special handles come before the frame's own, so they can still be grabbed
        // where they coincide.
        if (GetSlantHandle(p) && HitsHandle(view, p, client)) return kSlantHandle;
        if (GetSpacingHandle(p, FALSE) && HitsHandle(view, p, client)) return kPitchHandle;
        if (GetSpacingHandle(p, TRUE) && HitsHandle(view, p, client)) return kLineHandle;
        return HitTestOwnHandle(x, y, view);
    }
    default:
        return HitTestOwnHandle(x, y, view);
    }
}

int CDrawText::HitTestOutline(int x, int y, const CDrawView* view) const
{
    const int own = CDrawObject::HitTestOutline(x, y, view);
    if (m_pBaseCurve == nullptr) return own;
    const int curve = m_pBaseCurve->HitTestOutline(x, y, view);
    // A negative result is a miss. When both are hit the smaller value is returned: 5 for the text
    // and 2 for its curve give 2.
    if (own < 0) return curve;
    if (curve < 0) return own;
    return std::min(own, curve);
}

// ---------------------------------------------------------------- drags

void CDrawText::BeginDrag(CPoint& out, int handle, int fallbackX, int fallbackY)
{
    if (m_pBaseCurve == nullptr) {
        CDrawObject::BeginDrag(out, handle, fallbackX, fallbackY);
        return;
    }
    // The curve keeps the aspect and the fixed points of the drag.
    CPoint ignored;
    m_pBaseCurve->BeginDrag(ignored, handle, fallbackX, fallbackY);
    CPoint p;
    // The start point is the handle's exact position where there is one, otherwise the caller's
    // fallback.
    out = GetHandlePoint(p, handle) ? p : CPoint(fallbackX, fallbackY);
}

BOOL CDrawText::DragHandle(int handle, int x, int y, int flags)
{
    // A grouped text is not reshaped alone: the drag goes to the frame of its group.
    if (m_nGroupId >= 1) {
        CDrawObject* frame = FindGroupFrame();
        return frame != nullptr ? frame->DragHandle(handle, x, y, flags) : 0;
    }
    const bool rotateMode = m_nSelectionMode == 2;
    if (m_pBaseCurve != nullptr && GetEditMode() != 1 && !(rotateMode && handle == kSlantHandle))
        return m_pBaseCurve->DragHandle(handle, x, y, flags);
    // Handles below 5 rotate or move as for any object, and outside the rotate mode every number
    // is an ordinary frame handle.
    if (!rotateMode || handle < kSlantHandle) return CDrawObject::DragHandle(handle, x, y, flags);
    if (m_chars.empty()) return FALSE;

    if (handle == kSlantHandle) {
        CPoint local;
        {
            // The guard ends before the layout further down, which has to see the text's real
            // horizontal scale.
            CTextUniformScale uniform(*this);
            local = DocToLocal(x, y);
        }
        // The limit keeps the tangent finite and moderate, about 3.7 at 75 degrees; towards 90 it
        // would grow without bound.
        int angle = std::clamp(m_chars.front().GetAngle(local), -75, 75);
        // Integer division truncates toward zero: 44 gives 30, -44 gives -30.
        if (flags & kDragConstrain) angle = angle / 15 * 15;
        // While dragging, an unchanged angle needs no work. The final call without the coarse flag
        // still lays out, because the steps before it left only a coarse outline.
        if (angle == m_nSlant) return (flags & kDragCoarse) ? flags : Layout(0);
        m_nSlant = angle;
        m_dCharSlant = -std::tan(angle * kObjectDegToRad);
        return Layout(flags & kDragCoarse);
    }
    if (handle != kPitchHandle && handle != kLineHandle) return FALSE;

    const bool vertical = IsVerticalFont();
    // The point that stays: the top-left corner of a vertical text, the
    // first character's origin of a horizontal one.
    auto fixedPoint = [this, vertical] {
        return vertical ? m_ptHandles[1] : LocalToDoc(m_chars.front().GetOrigin());
    };
    // Read before the spacing changes; it is the reference for the shift after the layout.
    const CPoint before = fixedPoint();
    const CPoint local = DocToLocal(x, y);
    // Spacing is measured from the left and top of the local bounds, so the pointer's distance
    // becomes the wanted width or height.
    const int fromLeft = ClampToInt32(std::int64_t{local.x} - m_rcLocal.left);
    const int fromTop = ClampToInt32(std::int64_t{local.y} - m_rcLocal.top);
    if (handle == kPitchHandle) {
        // A vertical font runs its characters downwards, so its character spacing comes from the
        // distance to the top, and its line spacing from the distance to the left.
        SetPitchFromWidth(vertical ? fromTop : fromLeft);
        // The constrain key keeps the spacing from falling below normal: 0.8 becomes 1.0, while
        // 1.3 stays.
        if ((flags & kDragConstrain) && m_dPitchFactor < 1.0) m_dPitchFactor = 1.0;
    } else {
        SetLineSpacingFromHeight(vertical ? fromLeft : fromTop);
        if ((flags & kDragConstrain) && m_dLineFactor < 1.0) m_dLineFactor = 1.0;
    }
    const BOOL result = Layout(flags & kDragCoarse);
    const CPoint after = fixedPoint();
    CSize applied;
    // Moves the text back onto its fixed point: with x at 1000 before and 940 after the layout, it
    // is moved by +60.
    MoveBy(applied, ClampToInt32(std::int64_t{before.x} - after.x), ClampToInt32(std::int64_t{before.y} - after.y));
    return result;
}

// ---------------------------------------------------------------- geometry

void CDrawText::MoveBy(CSize& applied, int dx, int dy)
{
    if (m_pBaseCurve != nullptr) {
        CSize curveApplied;
        // The curve has to move along, or the next layout would put the characters back at its old
        // place. The caller is told the shift of the text, not of the curve.
        m_pBaseCurve->MoveBy(curveApplied, dx, dy);
    }
    CDrawObject::MoveBy(applied, dx, dy);
    // The outline is kept in document units and is not rebuilt by a move, so it is shifted by the
    // amount really applied.
    if ((applied.cx != 0 || applied.cy != 0) && m_pSelectionOutline != nullptr)
        m_pSelectionOutline->Offset(applied.cx, applied.cy);
}

void CDrawText::Mirror(int ignored, const int* axis)
{
    CDrawObject::Mirror(ignored, axis);
    if (m_pBaseCurve == nullptr) return;
    m_pBaseCurve->Mirror(ignored, axis);
    // The characters are laid out afresh along the mirrored curve, so this has to follow the
    // curve's own Mirror.
    Layout(0);
}

void CDrawText::RefreshOffsetOutline()
{
    CDrawObject::RefreshOffsetOutline();
    if (m_pBaseCurve == nullptr) return;
    // Called on both sides of the layout, so the area the characters leave is repainted as well as
    // the one they reach.
    Invalidate();
    Layout(0);
    Invalidate();
}

// ---------------------------------------------------------------- drawing

void CDrawText::Draw(DeviceContext* dc, CDrawView* view, int dx, int dy)
{
    if (dc != nullptr && view != nullptr && IsSelected() && !dc->IsPrinting() && m_pBaseCurve != nullptr &&
        GetEditMode() == 1 && m_pBaseCurve->m_pPolylines != nullptr) {
        // The curve the text is being typed along, in grey.
        const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 0, 0xC0C0C0});
        const CPolyPolyline& lines = *m_pBaseCurve->m_pPolylines;
        for (int i = 0; i < lines.GetSize(); ++i) {
            if (const CPolyline* line = lines.GetAt(i)) view->DrawPolyline(dc, line->GetData(), line->GetSize(), dx, dy);
        }
        dc->SelectPen(old);
    }
    CDrawObject::Draw(dc, view, dx, dy);
}

void CDrawText::DrawPivotMark(DeviceContext* dc, CDrawView* view)
{
    if (GetEditMode() == 1) return;
    if (m_pBaseCurve != nullptr) m_pBaseCurve->DrawPivotMark(dc, view);
    else CDrawObject::DrawPivotMark(dc, view);
}

void CDrawText::DrawHandles(DeviceContext* dc, CDrawView* view)
{
    if (dc == nullptr || view == nullptr) return;
    // The qualified call bypasses any override of Draw in the curve's class and draws it as a
    // plain object beneath the handles.
    if (m_pBaseCurve != nullptr) m_pBaseCurve->CDrawObject::Draw(dc, view, 0, 0);

    if (GetEditMode() == 1) {
        if (m_pSelectionOutline == nullptr || m_pSelectionOutline->GetSize() == 0) return;
        const CPolyPolyline& outline = *m_pSelectionOutline;
        const CPolyline* first = outline.GetAt(0);
        // One polyline of exactly two points is the caret's line; any other outline is taken as
        // selected cells.
        if (outline.GetSize() == 1 && first != nullptr && first->GetSize() == 2) {
            // No selection: the caret.
            const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 2, 0});
            view->DrawPolyline(dc, first->GetData(), first->GetSize(), 0, 0);
            dc->SelectPen(old);
            return;
        }
        // The selection is inverted: drawing it again takes it away.
        const int oldRop = dc->SetROP2(R2_NOTXORPEN);
        // All cells go into one PolyPolygon call, and winding fill inverts an overlap of cells
        // with the same direction only once.
        const int oldFill = dc->SetPolyFillMode(WINDING);
        const LogPen oldPen = dc->SelectPen(LogPen{PS_NULL, 0, 0});
        const LogBrush oldBrush = dc->SelectBrush(LogBrush{false, 0});
        bool drawn = false;
        try {
            std::vector<CPoint> points;
            std::vector<int> counts;
            for (int i = 0; i < outline.GetSize(); ++i) {
                const CPolyline* line = outline.GetAt(i);
                // PolyPolygon needs at least two points per polygon; shorter lines are left out of
                // both arrays, which keeps the counts in step with the points.
                if (line == nullptr || line->GetSize() < 2) continue;
                points.insert(points.end(), line->GetData(), line->GetData() + line->GetSize());
                counts.push_back(line->GetSize());
            }
            view->DocToClientPoints(points.data(), static_cast<int>(points.size()));
            if (!counts.empty()) dc->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
            drawn = true;
        } catch (const std::bad_alloc&) {
        }
        if (!drawn) {
            // When memory for the joined arrays runs out, the cells are inverted one by one.
            for (int i = 0; i < outline.GetSize(); ++i) {
                const CPolyline* line = outline.GetAt(i);
                if (line != nullptr) view->DrawPolygon(dc, line->GetData(), line->GetSize(), 0, 0);
            }
        }
        dc->SelectBrush(oldBrush);
        dc->SelectPen(oldPen);
        dc->SetPolyFillMode(oldFill);
        dc->SetROP2(oldRop);
        return;
    }

    // The complement makes the boxes appear in the tracker colour on white: PATINVERT xors brush
    // and screen, and white xor the complemented colour gives the colour itself.
    const LogBrush glyphBrush{false, g_crTrackerColor ^ 0xFFFFFF};
    if (m_pBaseCurve == nullptr) {
        CDrawObject::DrawHandles(dc, view);
        if (m_nSelectionMode != 2) return;
    } else if (m_nSelectionMode != 2) {
        m_pBaseCurve->DrawHandles(dc, view);
        return;
    } else {
        // The rotate glyphs at the curve's handles.
        const int count = m_pBaseCurve->GetHandleCount();
        const int n = std::min(count, 4);
        {
            CHandleGlyphs glyphs(dc, view, g_crSheetColor, glyphBrush);
            if (glyphs.IsReady()) {
                for (int h = 1; h <= n; ++h) {
                    CPoint p;
                    const CPoint* at = m_pBaseCurve->GetHandlePoint(p, h) ? &p : nullptr;
                    if (h % 2 == 1) glyphs.Circle(at, -6, 7);
                    else glyphs.Circle(at, -5, 6);
                }
            }
        }
        // Plain boxes for the handles behind the glyphs. With 8 handles n is 4 and the loop starts
        // at 2 * 2 + 2 = 6, leaving out 5, the place of the text's slant handle; with 4 or 5
        // handles it draws nothing.
        for (int h = 2 * (n / 2) + 2; h <= count; ++h) {
            CPoint p;
            if (m_pBaseCurve->GetHandlePoint(p, h)) InvertBox(dc, view, p, DSTINVERT);
        }
    }

    // Rotate mode: the slant handle with its line to the first character's
    // origin, then the spacing handles of a straight text.
    CPoint slant;
    // Fails for a text without characters, which also protects the front() below.
    if (!GetSlantHandle(slant)) return;
    CPoint origin;
    {
        // The origin is converted at the same scale as the slant handle, so the dotted line meets
        // the first character.
        CTextUniformScale uniform(*this);
        origin = LocalToDoc(m_chars.front().GetOrigin());
    }
    // Stays selected to the end of the method, because each PATINVERT box paints with it.
    const LogBrush oldBrush = dc->SelectBrush(glyphBrush);
    InvertBox(dc, view, slant, PATINVERT);
    const LogPen oldPen = dc->SelectPen(LogPen{PS_DOT, 0, g_crTrackerColor});
    // Keeps the gaps of the dotted line from being filled with the background colour.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    const CPoint a = view->DocToClient(slant), b = view->DocToClient(origin);
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
    dc->SetROP2(oldRop);
    dc->SetBkMode(oldMode);
    dc->SelectPen(oldPen);
    // On a curve the spacing handles are not drawn, matching DragHandle, which passes every handle
    // but the slant handle to the curve outside typing.
    if (m_pBaseCurve == nullptr) {
        CPoint p;
        if (GetSpacingHandle(p, FALSE)) InvertBox(dc, view, p, PATINVERT);
        if (GetSpacingHandle(p, TRUE)) InvertBox(dc, view, p, PATINVERT);
    }
    dc->SelectBrush(oldBrush);
}
