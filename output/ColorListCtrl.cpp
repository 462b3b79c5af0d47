/*
 * Keeps colour entries in list order and paints them as framed swatches. An item's position is its
 * index, and DrawItem picks the background and the frame state before DrawSwatch paints the rest.
 * Click marks sit in a separate vector that is matched to the items by index only, so code that
 * adds or removes an item must also call AppendMark or RemoveMark. The cut-order list moves
 * entries by swapping contents between neighbouring items.
 */
#include "output/ColorListCtrl.h"

#include <utility>

#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

void CCommonColorListCtrl::SetResolution(int dpiX, int dpiY)
{
    m_nSwatchHeight = MulDiv(25, dpiY, 96);
    m_nSwatchWidth = MulDiv(25, dpiX, 96);
    m_nImageHeight = m_nSwatchHeight - MulDiv(12, dpiX, 96) - 9;
}

int CCommonColorListCtrl::AddColor(const CColorListItemInfo& info)
{
    // The entry lives on the heap, so a pointer from GetItemData stays valid when the vector
    // grows; it dies with its item.
    m_items.push_back(Item{std::make_unique<CColorListItemInfo>(info), false});
    return static_cast<int>(m_items.size()) - 1;
}

int CCommonColorListCtrl::RemoveColor(const CColorListItemInfo* info)
{
    if (!info) return -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (*m_items[i].data == *info) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            // This is the position before the removal, the one RemoveMark needs to drop the
            // matching mark.
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CCommonColorListCtrl::DeleteAllItems() { m_items.clear(); }

CColorListItemInfo* CCommonColorListCtrl::GetItemData(int index) const
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].data.get();
}

void CCommonColorListCtrl::SetItemSelected(int index, bool selected)
{
    // A bad index returns before the clearing loop, so it leaves the present selection alone.
    if (index < 0 || index >= GetItemCount()) return;
    // Single selection: selecting one item clears the others.
    if (selected)
        for (Item& item : m_items) item.selected = false;
    m_items[static_cast<std::size_t>(index)].selected = selected;
}

bool CCommonColorListCtrl::IsItemSelected(int index) const
{
    return index >= 0 && index < GetItemCount() && m_items[static_cast<std::size_t>(index)].selected;
}

int CCommonColorListCtrl::GetSelectedIndex() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)].selected) return i;
    return -1;
}

bool CCommonColorListCtrl::GetSelectedIndices(std::vector<int>& indices) const
{
    indices.clear();
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)].selected) indices.push_back(i);
    return !indices.empty();
}

bool CCommonColorListCtrl::GetItemDatas(const std::vector<int>& indices, std::vector<CColorListItemInfo*>& datas) const
{
    datas.clear();
    // Indices without an item are skipped, so datas can be shorter than indices and its positions
    // need not match.
    for (int index : indices)
        if (CColorListItemInfo* data = GetItemData(index)) datas.push_back(data);
    return !datas.empty();
}

void CCommonColorListCtrl::SetSystemColors(COLORREF buttonFace, COLORREF window)
{
    m_crButtonFace = buttonFace;
    m_crWindow = window;
}

COLORREF CCommonColorListCtrl::Background(bool enabledColorIsWindow) const
{
    // A disabled list takes the button-face colour whatever the argument says.
    if (!m_bEnabled) return m_crButtonFace;
    return enabledColorIsWindow ? m_crWindow : m_crButtonFace;
}

void CCommonColorListCtrl::DrawItem(DeviceContext& dc, int index, CRect rect, bool focused)
{
    const CColorListItemInfo* data = GetItemData(index);
    if (!data) return;
    rect.bottom = rect.top + m_nSwatchHeight;
    dc.FillSolidRect(rect, Background(!m_bGrayBackground));
    DrawSwatch(dc, rect, focused, IsItemSelected(index), *data);
}

void CCommonColorListCtrl::DrawSwatch(DeviceContext& dc, CRect rect, bool focused, bool selected,
                                      const CColorListItemInfo& data)
{
    // Each inset takes 2 pixels from every side: a 25 x 25 swatch gets a 21 x 21 frame and a 17 x
    // 17 colour field.
    rect.DeflateRect(2, 2);
    if (selected && m_bEnabled) {
        if (m_bGrayBackground) {
            // Rectangle fills its inside with the selected brush, so the button-face brush keeps
            // the gray showing between frame and colour field.
            const LogBrush old = dc.SelectBrush(LogBrush{false, m_crButtonFace});
            dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
            dc.SelectBrush(old);
        } else {
            dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
        }
    }
    rect.DeflateRect(2, 2);
    dc.FillSolidRect(rect, data.m_color);
    if (data.m_bPerforated) {
        // Covers the colour just filled; a perforated entry shows its colour only in the dotted
        // outline.
        dc.FillSolidRect(rect, RGB(255, 255, 255));
        // A white perforation colour would vanish on the white fill.
        const COLORREF frame = data.m_color == RGB(255, 255, 255) ? RGB(255, 0, 0) : data.m_color;
        const LogPen oldPen = dc.SelectPen(LogPen{PS_DOT, 0, frame});
        const LogBrush oldBrush = dc.SelectBrush(LogBrush{true, 0});
        dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    }
}

void CColorListCtrl::DrawItem(DeviceContext& dc, int index, CRect rect, bool focused)
{
    const CColorListItemInfo* data = GetItemData(index);
    if (!data) return;
    rect.bottom = rect.top + m_nSwatchHeight;
    dc.FillSolidRect(rect, Background(true));
    // The frame follows the click mark instead of the item's selection, so an entry marked
    // kMarkPrevious is painted without one.
    DrawSwatch(dc, rect, focused, GetMark(index) == kMarkClicked, *data);
}

bool CColorListCtrl::GetMarkedIndices(bool previous, std::vector<int>& indices) const
{
    indices.clear();
    const int wanted = previous ? kMarkPrevious : kMarkClicked;
    for (int i = 0; i < GetMarkCount(); ++i)
        if (m_marks[static_cast<std::size_t>(i)] == wanted) indices.push_back(i);
    return !indices.empty();
}

void CColorListCtrl::OnClick(int index)
{
    // Recorded before the range check, so a click beside the items is remembered as -1 while the
    // marks stay unchanged.
    m_nLastClicked = index;
    if (index < 0 || index >= GetMarkCount()) return;
    int& mark = m_marks[static_cast<std::size_t>(index)];
    // Any mark is cleared first: a colour at kMarkPrevious goes to kMarkNone on one click and to
    // kMarkClicked on the next.
    mark = mark != kMarkNone ? kMarkNone : kMarkClicked;
    // Only the mark frame shows, never the list's own highlight.
    SetItemSelected(index, false);
}

void CColorListCtrl::RemoveMark(int index)
{
    if (index < 0 || index >= GetMarkCount()) return;
    m_marks.erase(m_marks.begin() + index);
}

int CColorListCtrl::GetMark(int index) const
{
    // An item that has no mark entry reads as unmarked.
    return index >= 0 && index < GetMarkCount() ? m_marks[static_cast<std::size_t>(index)] : kMarkNone;
}

void CColorListCtrl::SetMark(int index, int mark)
{
    if (index >= 0 && index < GetMarkCount()) m_marks[static_cast<std::size_t>(index)] = mark;
}

const std::vector<CColorListItemInfo>& CSelectedColorListCtrl::GetItemInfos()
{
    // Rebuilt on every call, so the returned reference shows later changes only after another
    // call, which also invalidates pointers into the list.
    m_infos.clear();
    for (const Item& item : m_items) m_infos.push_back(*item.data);
    return m_infos;
}

bool CSelectedColorListCtrl::MoveSelection(bool up)
{
    const int selected = GetSelectedIndex();
    if (selected < 0) return false;
    // first is the upper and second the lower of the two neighbours in both directions. That lets
    // one perforation test on second cover an entry moving up as well as one being passed on the
    // way down.
    int first = selected, second = selected;
    if (up) {
        if (selected == 0) return false;
        first = selected - 1;
    } else {
        if (selected >= GetItemCount() - 1) return false;
        second = selected + 1;
    }
    // The perforated entry is cut last: it never moves up and nothing moves
    // down past it.
    if (GetItemData(second)->m_bPerforated) return false;
    // Swaps the entries, not the items, so a pointer from GetItemData now sees the other colour.
    // The flags are exchanged as well to keep the moved entry selected: with A, B, C and B
    // selected, moving up gives B, A, C with index 0 selected.
    std::swap(*GetItemData(first), *GetItemData(second));
    const bool firstSelected = IsItemSelected(first);
    m_items[static_cast<std::size_t>(first)].selected = IsItemSelected(second);
    m_items[static_cast<std::size_t>(second)].selected = firstSelected;
    return true;
}
