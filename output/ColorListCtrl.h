// The colour lists of the output dialog: available colours with click marks, and selected colours in cut order.
#pragma once

#include <memory>
#include <vector>

#include "output/ColorListItemInfo.h"
#include "platform/Rect.h"

class DeviceContext;

// An icon-view list of colour swatches, one item per entry, no texts. The
// items own copies of their entries. The widget that shows the list asks it
// for the swatch size and lets it paint each item; a click or a key reaches
// it as a call. Selection is single.
class CCommonColorListCtrl {
public:
    CCommonColorListCtrl() = default;
    virtual ~CCommonColorListCtrl() = default;
    CCommonColorListCtrl(const CCommonColorListCtrl&) = delete;
    CCommonColorListCtrl& operator=(const CCommonColorListCtrl&) = delete;

    // Swatch size at the screen resolution: 25 x 25 pixels at 96 dots per
    // inch. The image part of an item leaves room for the (empty) label, so
    // each item is exactly one swatch.
    void SetResolution(int dpiX, int dpiY);
    CSize GetSwatchSize() const { return CSize(m_nSwatchWidth, m_nSwatchHeight); }
    int GetImageHeight() const { return m_nImageHeight; }

    // Appends an item with a copy of info; its index.
    int AddColor(const CColorListItemInfo& info);
    // Deletes the first item whose entry equals *info; its index or -1.
    int RemoveColor(const CColorListItemInfo* info);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CColorListItemInfo* GetItemData(int index) const;

    void SetItemSelected(int index, bool selected);
    bool IsItemSelected(int index) const;
    virtual int GetSelectedIndex() const;
    virtual bool GetSelectedIndices(std::vector<int>& indices) const;
    virtual bool GetItemDatas(const std::vector<int>& indices, std::vector<CColorListItemInfo*>& datas) const;

    // Paints item `index` into `rect` (its icon rectangle; the height is set
    // to the swatch height).
    virtual void DrawItem(DeviceContext& dc, int index, CRect rect, bool focused);
    virtual void DrawSwatch(DeviceContext& dc, CRect rect, bool focused, bool selected, const CColorListItemInfo& data);

    void EnableWindow(bool enabled) { m_bEnabled = enabled; }
    bool IsWindowEnabled() const { return m_bEnabled; }
    void SetGrayBackground(bool gray) { m_bGrayBackground = gray; }
    // The desktop's button-face and window colours.
    void SetSystemColors(COLORREF buttonFace, COLORREF window);

protected:
    COLORREF Background(bool enabledColorIsWindow) const;

    struct Item {
        std::unique_ptr<CColorListItemInfo> data;
        bool selected = false;
    };
    std::vector<Item> m_items;
    int m_nSwatchWidth = 25;
    int m_nSwatchHeight = 25;
    int m_nImageHeight = 25 - 12 - 9;
    bool m_bGrayBackground = false;
    bool m_bEnabled = true;
    COLORREF m_crButtonFace = RGB(240, 240, 240);
    COLORREF m_crWindow = RGB(255, 255, 255);
};

// The available colours. A click marks or unmarks a colour; marks are 0
// (none), 2 (marked by a click) or -1 (selected before the colour selection
// was switched off).
class CColorListCtrl : public CCommonColorListCtrl {
public:
    enum : int { kMarkNone = 0, kMarkClicked = 2, kMarkPrevious = -1 };

    void DrawItem(DeviceContext& dc, int index, CRect rect, bool focused) override;
    virtual bool GetMarkedIndices(bool previous, std::vector<int>& indices) const;

    // A click on item `index` (-1: beside the items).
    void OnClick(int index);
    // One mark per item, all 0.
    void AllocateMarks(int count) { m_marks.assign(static_cast<std::size_t>(count > 0 ? count : 0), kMarkNone); }
    // Removes the mark of an item leaving the list (later marks move down).
    void RemoveMark(int index);
    // A mark for an item added at the end.
    void AppendMark(int mark) { m_marks.push_back(mark); }
    int GetMarkCount() const { return static_cast<int>(m_marks.size()); }
    int GetMark(int index) const;
    void SetMark(int index, int mark);
    int GetLastClicked() const { return m_nLastClicked; }

private:
    std::vector<int> m_marks;
    int m_nLastClicked = -1;
};

// The selected colours in cut order; the perforated entry, when present,
// stays last.
class CSelectedColorListCtrl : public CCommonColorListCtrl {
public:
    const std::vector<CColorListItemInfo>& GetItemInfos();
    // Exchanges the selected entry with the one above (up) or below; false
    // when nothing moved.
    bool MoveSelection(bool up);

private:
    std::vector<CColorListItemInfo> m_infos;
};
