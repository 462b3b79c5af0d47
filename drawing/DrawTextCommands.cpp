// Text commands: style, alignment, line and character spacing, Convert to
// Polyline, their enabling and check marks, and the edit context menu.
#include <cmath>
#include <cstdint>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawText.h"
#include "drawing/DrawWindow.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

// The ids of a group are consecutive because the code subtracts the group's first id to index a
// table or to get an alignment. Bold italic, for instance, is 32836 - 32833 = 3, the fourth style.
// A value put in the middle of a group would shift every entry after it.
enum : UINT {
    ID_TEXT_STANDARD = 32833,
    ID_TEXT_BOLD = 32834,
    ID_TEXT_ITALIC = 32835,
    ID_TEXT_BOLD_ITALIC = 32836,
    ID_TEXT_STYLE_SPARE = 32837,
    ID_TEXT_ALIGN_LEFT = 32838,
    ID_TEXT_ALIGN_CENTER = 32839,
    ID_TEXT_ALIGN_RIGHT = 32840,
    ID_TEXT_JUSTIFY = 32841,
    ID_TEXT_VALIGN_TOP = 32843,
    ID_TEXT_VALIGN_BOTTOM = 32845,
    ID_TEXT_LINE_FIRST = 32846,
    ID_TEXT_LINE_LAST = 32852,
    ID_TEXT_PITCH_FIRST = 32854,
    ID_TEXT_PITCH_LAST = 32860,
    ID_TEXT_FORMAT = 32862,
    ID_CONVERT_POLYLINE = 32880,
    ID_INTEGRATE_POLYLINES = 32881,
    ID_NODE_DELETE = 32886,
    ID_CLOSE = 33097,
    ID_OFFSET = 33108,
    ID_WELD = 33140,
    ID_OVERLAP = 33142,
};

constexpr int kItalicSlant = 15;
// Fonts of a kind with this bit take no bold.
constexpr UINT kFontNoBold = 0x00800000u;

// Seven entries for the seven ids 32846 to 32852, with no bounds check beyond the id range: 32849
// picks index 3, which is 100 percent. The pitch table pairs with 32854 to 32860 in the same way.
constexpr int kLinePercent[] = {70, 80, 90, 100, 110, 120, 150};
constexpr int kPitchPercent[] = {70, 80, 90, 100, 120, 150, 200};

// The slant and bold amount of the four styles.
struct TextStyle {
    int slant;
    int bold;
};
// In the order of the ids, from standard to bold italic; OnTextCommand indexes it with the id's
// distance from ID_TEXT_STANDARD.
constexpr TextStyle kStyles[] = {{0, 0}, {0, kTextBoldAmount}, {kItalicSlant, 0}, {kItalicSlant, kTextBoldAmount}};

// A factor counts as the percentage it shows in the menu.
bool FactorIs(double factor, int percent) { return TruncToInt(factor * 100.0 + 0.5) == percent; }

}  // namespace

// ---------------------------------------------------------------- commands

BOOL CDrawText::OnTextCommand(UINT id, CDrawObject* target)
{
    CDrawDocument* document = m_pDocument;
    // One undo step per change, with the text repainted before and after.
    auto change = [&](auto&& apply) {
        // The undo step belongs to `target`, which need not be this text. Without a document or a
        // target the change is still made, just not recorded.
        if (document != nullptr && target != nullptr) document->BeginModify(target);
        Invalidate();
        apply();
        Invalidate();
        if (document != nullptr && target != nullptr) document->EndModify(target);
    };

    if (id >= ID_TEXT_STANDARD && id <= ID_TEXT_BOLD_ITALIC) {
        const TextStyle& style = kStyles[id - ID_TEXT_STANDARD];
        // Choosing the style already set counts as handled but opens no undo step; the alignment
        // and spacing branches do the same.
        if (m_nSlant == style.slant && m_nBoldAmount == style.bold) return TRUE;
        change([&] {
            m_nSlant = style.slant;
            // The shear is derived from m_nSlant, so the two have to change together: 15 degrees
            // gives about -0.268. DragHandle sets the pair by the same formula.
            m_dCharSlant = -std::tan(style.slant * kObjectDegToRad);
            // The font of the new extra width, as the record asks for it when
            // the text is read again: the text looks the same after reopening.
            SetBoldAmount(style.bold);
            Layout(0);
        });
        return TRUE;
    }
    if (id >= ID_TEXT_ALIGN_LEFT && id <= ID_TEXT_JUSTIFY) {
        // Left, centre and right are for horizontal fonts; justify for both.
        if (id != ID_TEXT_JUSTIFY && IsVerticalFont()) return TRUE;
        const int alignment = static_cast<int>(id - ID_TEXT_ALIGN_LEFT);
        if (alignment == m_nAlignment) return TRUE;
        change([&] {
            // Handle 0 is read through GetHandlePoint, so a text on a curve measures its curve's
            // point; the stored handle is the fallback.
            CPoint before;
            if (!GetHandlePoint(before, 0)) before = m_ptHandles[0];
            m_nAlignment = alignment;
            Layout(0);
            CPoint after;
            if (!GetHandlePoint(after, 0)) after = m_ptHandles[0];
            // A re-aligned text keeps its centre.
            CSize applied;
            // The shift cancels what the layout moved: a centre going from x 500 to 620 is moved
            // by -120. The 64-bit difference keeps far apart coordinates from overflowing before
            // the clamp.
            MoveBy(applied, ClampToInt32(std::int64_t{before.x} - after.x),
                   ClampToInt32(std::int64_t{before.y} - after.y));
        });
        return TRUE;
    }
    const bool line = id >= ID_TEXT_LINE_FIRST && id <= ID_TEXT_LINE_LAST;
    const bool pitch = id >= ID_TEXT_PITCH_FIRST && id <= ID_TEXT_PITCH_LAST;
    if (line || pitch) {
        const int percent = line ? kLinePercent[id - ID_TEXT_LINE_FIRST] : kPitchPercent[id - ID_TEXT_PITCH_FIRST];
        // A reference to the member itself, so the assignment inside the lambda changes the text
        // and not a copy.
        double& factor = line ? m_dLineFactor : m_dPitchFactor;
        // Compared as a rounded percentage, because a dragged handle leaves uneven factors: 0.996
        // becomes 100.1, truncates to 100 and counts as 100 percent already.
        if (FactorIs(factor, percent)) return TRUE;
        change([&] {
            factor = percent / 100.0;
            Layout(0);
        });
        return TRUE;
    }
    if (id == ID_CONVERT_POLYLINE) {
        Invalidate();
        return ReplaceWithCurve(target);
    }
    return FALSE;
}

BOOL CDrawText::OnCommand(UINT id)
{
    // These would reshape the base curve without its text.
    if (m_pBaseCurve != nullptr && (id == ID_INTEGRATE_POLYLINES || id == ID_CLOSE)) return FALSE;
    if (OnTextCommand(id, this)) return TRUE;
    if (m_pBaseCurve == nullptr) return CDrawObject::OnCommand(id);
    // The curve gets what the text did not take. For a text on a curve CDrawObject::OnCommand is
    // not called.
    const BOOL result = m_pBaseCurve->OnCommand(id);
    if (id == ID_NODE_DELETE && m_pBaseCurve->m_pPolylines != nullptr && m_pBaseCurve->m_pPolylines->GetSize() == 0) {
        // Nothing left to lay the text along: it becomes straight.
        DeleteBaseCurve();
    }
    // Done whatever the curve returned, since the characters have to follow its present shape; the
    // two calls repaint the old and the new area.
    Invalidate();
    Layout(0);
    Invalidate();
    return result;
}

BOOL CDrawText::IsCommandEnabled(UINT id) const
{
    if (m_pBaseCurve != nullptr && (id == ID_INTEGRATE_POLYLINES || id == ID_CLOSE || id == ID_OFFSET)) return FALSE;
    BOOL enabled = FALSE;
    switch (id) {
    case ID_TEXT_STANDARD:
    case ID_TEXT_ITALIC:
    case ID_TEXT_STYLE_SPARE:
    case ID_TEXT_FORMAT:
        return TRUE;
    case ID_TEXT_BOLD:
    case ID_TEXT_BOLD_ITALIC:
        // Without a font there is nothing to forbid bold, so it stays enabled.
        enabled = m_pFont == nullptr || (m_pFont->m_nFlags & kFontNoBold) == 0;
        break;
    default:
        if (id >= ID_WELD && id <= ID_OVERLAP) return TRUE;
        if (id >= ID_TEXT_ALIGN_LEFT && id <= ID_TEXT_ALIGN_RIGHT) enabled = !IsVerticalFont();
        else if (id >= ID_TEXT_VALIGN_TOP && id <= ID_TEXT_VALIGN_BOTTOM) enabled = IsVerticalFont();
        else enabled = CDrawObject::IsCommandEnabled(id);
        break;
    }
    // A command the text refuses is still enabled when its curve accepts it. The refusals that
    // must hold for a text on a curve therefore return at the top.
    if (!enabled && m_pBaseCurve != nullptr) enabled = m_pBaseCurve->IsCommandEnabled(id);
    return enabled;
}

BOOL CDrawText::IsCommandChecked(UINT id) const
{
    BOOL checked = FALSE;
    if (m_pFont != nullptr) {
        const bool vertical = IsVerticalFont();
        switch (id) {
        // Standard needs both values at exactly 0, while the other styles only compare with 15 and
        // 400. A text dragged to a slant of 7 checks nothing at bold 0, but checks Bold at 400.
        case ID_TEXT_STANDARD: checked = m_nSlant == 0 && m_nBoldAmount == 0; break;
        case ID_TEXT_BOLD: checked = m_nSlant != kItalicSlant && m_nBoldAmount == kTextBoldAmount; break;
        case ID_TEXT_ITALIC: checked = m_nSlant == kItalicSlant && m_nBoldAmount != kTextBoldAmount; break;
        case ID_TEXT_BOLD_ITALIC: checked = m_nSlant == kItalicSlant && m_nBoldAmount == kTextBoldAmount; break;
        case ID_TEXT_JUSTIFY: checked = m_nAlignment == kTextAlignJustify; break;
        default:
            // Horizontal and vertical fonts share m_nAlignment: the value 2 checks the right item
            // for one and the bottom item (32845 - 32843) for the other.
            if (id >= ID_TEXT_ALIGN_LEFT && id <= ID_TEXT_ALIGN_RIGHT)
                checked = !vertical && m_nAlignment == static_cast<int>(id - ID_TEXT_ALIGN_LEFT);
            else if (id >= ID_TEXT_VALIGN_TOP && id <= ID_TEXT_VALIGN_BOTTOM)
                checked = vertical && m_nAlignment == static_cast<int>(id - ID_TEXT_VALIGN_TOP);
            else if (id >= ID_TEXT_LINE_FIRST && id <= ID_TEXT_LINE_LAST)
                checked = FactorIs(m_dLineFactor, kLinePercent[id - ID_TEXT_LINE_FIRST]);
            else if (id >= ID_TEXT_PITCH_FIRST && id <= ID_TEXT_PITCH_LAST)
                checked = FactorIs(m_dPitchFactor, kPitchPercent[id - ID_TEXT_PITCH_FIRST]);
            break;
        }
    }
    if (!checked && m_pBaseCurve != nullptr) checked = m_pBaseCurve->IsCommandChecked(id);
    return checked;
}

// ---------------------------------------------------------------- context menu

void CDrawText::ShowContextMenu(CDrawWindow* window, int x, int y)
{
    // Node editing comes first because the menu then acts on the curve's nodes, not on the
    // characters.
    if (m_pBaseCurve != nullptr && m_pBaseCurve->GetEditMode() == kCurveEditNodes) {
        m_pBaseCurve->ShowContextMenu(window, x, y);
        return;
    }
    if (GetEditMode() != 1) {
        CDrawObject::ShowContextMenu(window, x, y);
        return;
    }
    TrackContextMenu(window, IDR_TEXT_CONTEXT, x, y);
}
