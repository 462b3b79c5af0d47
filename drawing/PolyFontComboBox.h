// The font list box (CPolyFontComboBox): installed TrueType families as an owner-drawn list, and the lookup of a face name's logical font.
#pragma once

#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/FontTypes.h"
#include "platform/Rect.h"
#include "platform/Types.h"

// Fill flags of the list.
inline constexpr int kFillTrueType = 0x1;
inline constexpr int kFillNoVertical = 0x8000;
inline constexpr int kFillOnlyVertical = 0x4000;

// Item data of an entry: the low byte is the font kind (1 TrueType; 2 and 4
// the program's own outline fonts), 0x100 a vertical font, 0x200 grey text.
inline constexpr DWORD kItemKindMask = 0xFF;
inline constexpr DWORD kItemVertical = 0x100;
inline constexpr DWORD kItemGrey = 0x200;

// System colours the items are drawn with.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_GRAYTEXT = 17,
};

// The width of one kind icon of bitmap 245 (three icons side by side).
inline constexpr int kFontTypeIconWidth = 14;
inline constexpr UINT IDB_FONT_TYPES = 245;

// What the list needs of the window that shows it.
class IFontListMeasure {
public:
    virtual ~IFontListMeasure() = default;
    // The height of the control's font in pixels.
    virtual int GetFontHeight() = 0;
    // The width of an entry's text (ANSI code page) in the control's font.
    virtual int GetTextWidth(const std::string& text) = 0;
    // The width of the system's vertical scroll bar.
    virtual int GetVScrollWidth() = 0;
};

// Where an item is drawn, and how it is drawn.
struct tagFontItemDraw {
    int itemID = -1;
    CRect rcItem;
    bool selected = false;
    bool disabled = false;
};

class IFontItemPainter {
public:
    virtual ~IFontItemPainter() = default;
    virtual COLORREF GetSysColor(int index) = 0;
    // One kind icon of bitmap 245, drawn transparently; with the focus blend
    // when the item is selected.
    virtual void DrawIcon(int icon, const CPoint& at, bool selected) = 0;
    // The text with its top-left corner at `at`; a background colour fills
    // only the text's extent, none leaves the background as it is.
    virtual void DrawText(const CPoint& at, const std::string& text, COLORREF textColor, const COLORREF* background) = 0;
};

// The list of font families. It keeps the entries and the selection of the
// combo box it stands for; the widget that shows it draws each entry with
// DrawItem and measures through IFontListMeasure. The outline fonts use a
// temporary list to find the logical font of a face name.
class CPolyFontComboBox {
public:
    CPolyFontComboBox();
    virtual ~CPolyFontComboBox();
    CPolyFontComboBox(const CPolyFontComboBox&) = delete;
    CPolyFontComboBox& operator=(const CPolyFontComboBox&) = delete;

    void SetMeasure(IFontListMeasure* measure) { m_pMeasure = measure; }

    // Lists the families: flag 1 the TrueType families, 0x8000 without the
    // vertical ones, 0x4000 only those, in sorted order. FALSE only when the
    // family block cannot be had.
    BOOL FillFonts(int flags);
    // Turns the kind icons on (the widget draws them from bitmap 245) and
    // widens the drop-down list by one icon; FALSE before FillFonts.
    BOOL CreateTypeImages();
    // Selects the face as the font kind of the flags word's byte 2; -1 (and
    // no selection) when it is not listed as that kind or FillFonts has not run.
    int SelectFont(const char* face, UINT flags);
    // The logical font of an entry (negative: the selection); null without one.
    const LOGFONT* GetLogFont(int index);
    // The face of an entry and, when asked, a flags word with its kind and
    // vertical bit.
    void GetFontAt(int index, std::string& face, UINT* flags) const;
    // The logical font of a face (null, not an empty name: the first
    // family) as a TrueType family of the kind (0: the flags of the last
    // FillFonts), with the weight ChooseFontWeight picks. A face that is not
    // installed may resolve through a metric-compatible alias and keeps its
    // own name. Null when the kind is no TrueType kind or the face is
    // missing. Each call overwrites the buffer returned.
    const LOGFONT* FindLogFont(const char* face, int kind);
    // 700 when the family has a face of its own at 700, else 400.
    static LONG ChooseFontWeight(const LOGFONT& logFont);

    // The owner-draw operations: the entries keep the order they were added in.
    void DrawItem(const tagFontItemDraw& item, IFontItemPainter& painter) const;
    static int CompareItem(int, int) { return 0; }

    // ---- the combo box's entries
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int AddString(const std::string& text, DWORD data = 0);
    void ResetContent();
    std::string GetLBText(int index) const;
    DWORD GetItemData(int index) const;
    void SetItemData(int index, DWORD data);
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int index);
    // The next entry after `start` (-1: from the first) whose text equals
    // the string, ignoring case; the search wraps round. -1 when none.
    int FindStringExact(int start, const std::string& text) const;

    int GetItemHeight() const { return m_nItemHeight; }
    int GetDroppedWidth() const { return m_nDroppedWidth; }
    int GetFamilyCount() const { return static_cast<int>(m_families.size()); }
    int GetVerticalCount() const { return m_nVerticalCount; }
    bool HasTypeImages() const { return m_bTypeImages; }
    int GetFillFlags() const { return m_nFlags; }

private:
    struct Item {
        std::string text;
        DWORD data = 0;
    };

    std::vector<LOGFONT> m_families;  // the enumerated families
    int m_nVerticalCount = 0;
    LOGFONT m_foundFont{};            // the buffer FindLogFont returns
    int m_nItemHeight = 0;
    bool m_bTypeImages = false;
    int m_nDroppedWidth = 0;
    int m_nFlags = 0;
    std::vector<Item> m_items;
    int m_nCurSel = -1;
    IFontListMeasure* m_pMeasure = nullptr;
};
