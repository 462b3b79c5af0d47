// In-place editing of a text: caret, selection, typing and line queries.
#include <algorithm>

#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "platform/CodePage.h"

namespace {

// The first byte of a double-byte character typed so far (lead * 256), shared
// by every text: the trail byte may arrive after the focus moved on.
int g_nPendingLeadByte = 0;

}  // namespace

int CDrawText::GetPendingLeadByte() { return g_nPendingLeadByte; }
void CDrawText::ResetPendingLeadByte() { g_nPendingLeadByte = 0; }

// Entering an edit mode leaves anchor and caret as they are; leaving it sets both to 0 and
// rebuilds the outline, so no old selection remains.
void CDrawText::SetSelectionMode(int mode, int editMode)
{
    CDrawObject::SetSelectionMode(mode, editMode);
    if (editMode != 0) {
        m_nEditMode = editMode;
    } else {
        m_nEditMode = 0;
        m_nCaret = 0;
        m_nSelAnchor = 0;
        UpdateSelectionOutline();
    }
    // Mode 8 edits the base curve's nodes.
    if (m_pBaseCurve != nullptr) m_pBaseCurve->SetSelectionMode(mode, editMode == 8 ? 8 : 0);
}

int CDrawText::GetEditMode() const
{
    // The curve's mode hides the text's own, so callers testing for 1 treat a text whose nodes are
    // being edited as not being typed into.
    if (m_pBaseCurve != nullptr) {
        const int curveMode = m_pBaseCurve->GetEditMode();
        if (curveMode != 0) return curveMode;
    }
    return m_nEditMode;
}

void CDrawText::InsertChar(int byte, BOOL relayout)
{
    // The last element is the end marker, and the clamp keeps the anchor at or before it. With A,
    // B and the marker, `last` is 2, so a character typed at the end lands between B and the
    // marker.
    const int last = std::max(static_cast<int>(m_chars.size()) - 1, 0);
    m_nSelAnchor = std::clamp(m_nSelAnchor, 0, last);
    // Typed characters go in front of a composition run.
    if (m_nSelAnchor > 0 && static_cast<std::size_t>(m_nSelAnchor) < m_chars.size()
        && m_chars[static_cast<std::size_t>(m_nSelAnchor)].IsComposition()
        && m_chars[static_cast<std::size_t>(m_nSelAnchor - 1)].IsComposition()) {
        while (m_nSelAnchor > 0 && m_chars[static_cast<std::size_t>(m_nSelAnchor - 1)].IsComposition()) --m_nSelAnchor;
    }
    byte &= 0xFF;
    int code = 0;
    if (g_nPendingLeadByte != 0) {
        code = g_nPendingLeadByte + byte;
        g_nPendingLeadByte = 0;
    } else if (IsDBCSLeadByte(static_cast<BYTE>(byte))) {
        // Kept as the high byte until the next call: 0x82 is stored as 0x8200, and a following
        // 0xA0 makes the code 0x82A0. Nothing is inserted or laid out for the lead byte alone.
        g_nPendingLeadByte = byte * 256;
        return;
    } else {
        code = byte;
    }
    CTextPolylineChar c(code);
    c.m_pFont = m_pFont;
    m_chars.insert(m_chars.begin() + std::min<std::ptrdiff_t>(m_nSelAnchor, static_cast<std::ptrdiff_t>(m_chars.size())), c);
    // Anchor and caret end up together behind the new character, so repeated calls insert a string
    // in reading order.
    m_nSelAnchor += 1;
    m_nCaret = m_nSelAnchor;
    if (relayout) Layout(0);
}

void CDrawText::SetSel(int start, int end)
{
    // A negative start only drops the selection: the caret joins the anchor, and the outline is
    // not rebuilt here.
    if (start < 0) {
        m_nCaret = m_nSelAnchor;
        return;
    }
    const int last = std::max(static_cast<int>(m_chars.size()) - 1, 0);
    m_nSelAnchor = std::min(start, last);
    // 0 and -1 select everything up to the end marker. This has to come before the clamp, which
    // would turn -1 into 0.
    if (start == 0 && end == -1) end = last;
    m_nCaret = std::clamp(end, 0, last);
    UpdateSelectionOutline();
}

void CDrawText::GetSel(int& anchor, int& caret) const
{
    anchor = m_nSelAnchor;
    caret = m_nCaret;
}

BOOL CDrawText::InsertString(const char* text)
{
    DeleteSelection();
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            if (*p == '\n') continue;
            // The cast keeps bytes above 0x7F positive, and FALSE puts off the layout so that a
            // long string is laid out once, at the end.
            InsertChar(static_cast<unsigned char>(*p), FALSE);
        }
    }
    return Layout(0);
}

int CDrawText::GetLineCount() const
{
    int lines = 1;
    for (const CTextPolylineChar& c : m_chars) {
        if (c.IsLineBreak()) ++lines;
    }
    return lines;
}

int CDrawText::GetLineText(int line, std::string& out) const
{
    const int first = LineIndex(line);
    if (first < 0) return 0;
    for (std::size_t i = static_cast<std::size_t>(first); i < m_chars.size(); ++i) {
        const int code = m_chars[i].m_nCode;
        if (code == kTextEndMarker) break;
        // A double-byte code is split with its lead byte first: 0x82A0 appends 0x82, then 0xA0.
        if (code > 0xFF) out.push_back(static_cast<char>((code >> 8) & 0xFF));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return static_cast<int>(out.size());
}

int CDrawText::LineFromChar(int index) const
{
    const int last = static_cast<int>(m_chars.size()) - 1;
    index = std::min(index, last);
    int line = 0;
    for (int i = 0; i < index; ++i) {
        if (m_chars[static_cast<std::size_t>(i)].IsLineBreak()) ++line;
    }
    return line;
}

int CDrawText::LineIndex(int line) const
{
    if (line < 0) line = m_nCaret;
    if (line == 0) return m_chars.empty() ? -1 : 0;
    int seen = 0;
    for (std::size_t i = 0; i < m_chars.size(); ++i) {
        if (m_chars[i].IsLineBreak() && ++seen == line) return static_cast<int>(i) + 1;
    }
    return -1;
}

BOOL CDrawText::DeleteSelection()
{
    const int last = std::max(static_cast<int>(m_chars.size()) - 1, 0);
    const int a = std::clamp(m_nSelAnchor, 0, last);
    const int b = std::clamp(m_nCaret, 0, last);
    const int lo = std::min(a, b), hi = std::max(a, b);
    // An empty selection returns 0 without a layout.
    if (lo == hi) return 0;
    // Composition characters belong to the input method and stay.
    for (int i = hi - 1; i >= lo; --i) {
        if (!m_chars[static_cast<std::size_t>(i)].IsComposition()) m_chars.erase(m_chars.begin() + i);
    }
    m_nCaret = lo;
    m_nSelAnchor = lo;
    return Layout(0);
}

void CDrawText::GetSelectedText(std::string& out) const
{
    const int last = std::max(static_cast<int>(m_chars.size()) - 1, 0);
    const int a = std::clamp(m_nSelAnchor, 0, last);
    const int b = std::clamp(m_nCaret, 0, last);
    const int lo = std::min(a, b), hi = std::max(a, b);
    // Nothing selected leaves `out` untouched; otherwise its old content is replaced.
    if (lo == hi) return;
    out.clear();
    for (int i = lo; i < hi; ++i) {
        const int code = m_chars[static_cast<std::size_t>(i)].m_nCode;
        if (code > 0xFF) out.push_back(static_cast<char>((code >> 8) & 0xFF));
        out.push_back(static_cast<char>(code & 0xFF));
    }
}
