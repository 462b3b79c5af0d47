/*
 * Builds a sorted list of TrueType families and turns its entries, or a plain face name, into
 * logical fonts. FillFonts comes first: it enumerates, filters and sorts the families and sets the
 * item height, which CreateTypeImages and SelectFont take as the sign that the list is ready. Each
 * entry packs its kind and its vertical and grey marks into one data word, which selection,
 * GetFontAt and DrawItem read back. GetLogFont leads to FindLogFont, whose result lives in a
 * member buffer.
 */
#include "drawing/PolyFontComboBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "drawing/PolylineFont.h"
#include "platform/FontCatalog.h"
#include "platform/ScreenFont.h"

namespace {

// The measures of a list no window shows: the system font of a plain dialog.
class CDefaultMeasure : public IFontListMeasure {
public:
    int GetFontHeight() override { return 13; }
    // Seven pixels for each byte: "Arial" measures 35.
    int GetTextWidth(const std::string& text) override { return 7 * static_cast<int>(text.size()); }
    int GetVScrollWidth() override { return 16; }
};

// Folds ASCII letters only; bytes above 127 compare as they are, independent of the locale.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

// The order of a sorted list box: ignoring case, then by bytes.
bool SortedBefore(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast to unsigned puts bytes above 127 after the ASCII letters, whether or not char
        // is signed.
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Windows marks the vertical variant of a face with a leading '@'.
bool IsVerticalName(const char* face) { return face[0] == '@'; }

// strnlen stops at LF_FACESIZE, so a name that fills the array without a terminator is not read
// past its end.
std::string FaceOf(const LOGFONT& lf) { return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)); }

// The enumerated TrueType families.
std::vector<LOGFONT> EnumerateFamilies()
{
    std::vector<LOGFONT> families;
    EnumFontFamilies([&](const LOGFONT& lf, DWORD fontType) {
        if ((fontType & TRUETYPE_FONTTYPE) != 0) families.push_back(lf);
        // A nonzero answer continues the enumeration, also after a family that was skipped.
        return 1;
    });
    return families;
}

}  // namespace

CPolyFontComboBox::CPolyFontComboBox() = default;

CPolyFontComboBox::~CPolyFontComboBox() = default;

BOOL CPolyFontComboBox::FillFonts(int flags)
{
    CDefaultMeasure fallback;
    IFontListMeasure& measure = m_pMeasure != nullptr ? *m_pMeasure : fallback;
    m_nFlags = flags;
    // A font height may be negative in the logical font convention, so only its size counts. A
    // height of 0 keeps the previous item height.
    const int height = std::abs(measure.GetFontHeight());
    if (height > 0) m_nItemHeight = height + 2;
    ResetContent();
    m_nVerticalCount = 0;
    try {
        m_families = EnumerateFamilies();
    } catch (const std::bad_alloc&) {
        m_families.clear();
        return FALSE;
    }

    if ((flags & kFillTrueType) != 0) {
        std::vector<Item> sorted;
        for (const LOGFONT& lf : m_families) {
            const bool vertical = IsVerticalName(lf.lfFaceName);
            // Counted before the filters, so m_nVerticalCount includes vertical families that
            // kFillNoVertical keeps out of the list. With both filter flags set, no family passes.
            if (vertical) ++m_nVerticalCount;
            if (vertical && (flags & kFillNoVertical) != 0) continue;
            if (!vertical && (flags & kFillOnlyVertical) != 0) continue;
            // The platform's vertical faces turn no glyph themselves: the
            // entry carries the vertical mark, so the texts lay them out
            // vertically.
            Item item{FaceOf(lf), vertical ? 1 | kItemVertical : 1};
            // upper_bound inserts after equal names, so duplicates stay in enumeration order.
            const auto at = std::upper_bound(sorted.begin(), sorted.end(), item,
                                             [](const Item& a, const Item& b) { return SortedBefore(a.text, b.text); });
            sorted.insert(at, item);
        }
        for (const Item& item : sorted) AddString(item.text, item.data);
    }

    int widest = 0;
    for (const Item& item : m_items) widest = std::max(widest, measure.GetTextWidth(item.text));
    // With "Arial" as the widest entry and the default measures, this gives 35 + 16 + 10 = 61.
    m_nDroppedWidth = widest + measure.GetVScrollWidth() + 10;
    return TRUE;
}

BOOL CPolyFontComboBox::CreateTypeImages()
{
    if (m_nItemHeight == 0) return FALSE;
    // The flag guards the addition, so a repeated call does not widen the list again.
    if (!m_bTypeImages) m_nDroppedWidth += kFontTypeIconWidth;
    m_bTypeImages = true;
    return TRUE;
}

int CPolyFontComboBox::SelectFont(const char* face, UINT flags)
{
    if (m_nItemHeight == 0) return -1;
    DWORD kind = 1;
    // Byte 2 of the flags word gives the kind: 0x880000 yields 0x88 and so kind 4, and values
    // other than 0x88 and 0x84 count as TrueType.
    switch ((flags >> 16) & 0xFF) {
    case 0x88: kind = 4; break;
    case 0x84: kind = 2; break;
    default: kind = 1; break;
    }
    const std::string name = face != nullptr ? face : "";
    int index = FindStringExact(-1, name);
    // One name can be listed under several kinds, so a match of the wrong kind only moves the
    // search on to the next entry of that name.
    while (index >= 0) {
        if ((GetItemData(index) & kItemKindMask) == kind) {
            SetCurSel(index);
            return index;
        }
        const int next = FindStringExact(index, name);
        // A search that wraps round has seen every match.
        if (next <= index) break;
        index = next;
    }
    SetCurSel(-1);
    return -1;
}

// The result points into m_foundFont, so the next lookup overwrites it. Entries of kind 2 or 4
// give null, because FindLogFont accepts only kinds with bit 0 set.
const LOGFONT* CPolyFontComboBox::GetLogFont(int index)
{
    if (index < 0) index = m_nCurSel;
    if (index < 0 || index >= GetCount()) return nullptr;
    const std::string face = GetLBText(index);
    return FindLogFont(face.c_str(), static_cast<int>(GetItemData(index) & kItemKindMask));
}

void CPolyFontComboBox::GetFontAt(int index, std::string& face, UINT* flags) const
{
    // A bad index leaves both the face and the flags as the caller passed them.
    if (index < 0 || index >= GetCount()) return;
    const DWORD data = GetItemData(index);
    if (flags != nullptr) {
        *flags &= ~kFontKindMask;
        // The vertical bit follows the entry: a face chosen in place of a
        // vertical one must not stay vertical.
        *flags &= ~kFontVertical;
        // Item data 0x101 sets the vertical bit here and 0x020000 below, the form SelectFont reads
        // back as kind 1.
        if ((data & kItemVertical) != 0) *flags |= kFontVertical;
        switch (data & kItemKindMask) {
        case 1: *flags |= 0x020000u; break;
        case 2: *flags |= 0x840000u; break;
        case 4: *flags |= 0x880000u; break;
        default: break;
        }
    }
    face = GetLBText(index);
}

const LOGFONT* CPolyFontComboBox::FindLogFont(const char* face, int kind)
{
    // Kind 0 falls back to the fill flags. Bit 0 means TrueType in both, so one test serves;
    // before any FillFonts the flags are 0 and the lookup gives null.
    const int wanted = kind != 0 ? kind : m_nFlags;
    if ((wanted & 1) == 0) return nullptr;
    if (face == nullptr) {
        // Only a missing name means "any family": the first one listed.
        bool found = false;
        EnumFontFamilies([&](const LOGFONT& lf, DWORD fontType) {
            if ((fontType & TRUETYPE_FONTTYPE) == 0) return 1;
            m_foundFont = lf;
            found = true;
            // Zero stops the enumeration, so the first TrueType family is the one kept.
            return 0;
        });
        if (!found) return nullptr;
    } else {
        // A listed family, or a metric-compatible alias standing in for a
        // face that is not installed; the face keeps the name it was asked
        // by. An empty name matches none.
        const auto family = CFontCatalog::Get().FindFamily(face);
        if (family == nullptr) return nullptr;
        m_foundFont = family->logFont;
        // Clearing the whole name and copying at most LF_FACESIZE - 1 bytes guarantees a
        // terminator; a longer name is cut.
        std::memset(m_foundFont.lfFaceName, 0, sizeof m_foundFont.lfFaceName);
        std::strncpy(m_foundFont.lfFaceName, face, LF_FACESIZE - 1);
    }
    m_foundFont.lfWeight = ChooseFontWeight(m_foundFont);
    return &m_foundFont;
}

// Creates the font at both weights and compares the style names. A family with a separate bold
// face reports two different names. If neither font can be created, both names stay empty, compare
// equal, and the answer is FW_NORMAL.
LONG CPolyFontComboBox::ChooseFontWeight(const LOGFONT& logFont)
{
    LOGFONT regular = logFont;
    regular.lfWeight = FW_NORMAL;
    LOGFONT bold = logFont;
    bold.lfWeight = FW_BOLD;
    std::string regularStyle, boldStyle;
    CScreenFont font;
    if (font.CreateFontIndirect(regular)) font.GetFontStyleName(regularStyle);
    if (font.CreateFontIndirect(bold)) font.GetFontStyleName(boldStyle);
    return regularStyle != boldStyle ? FW_BOLD : FW_NORMAL;
}

void CPolyFontComboBox::DrawItem(const tagFontItemDraw& item, IFontItemPainter& painter) const
{
    if (item.itemID < 0 || item.itemID >= GetCount()) return;
    const DWORD data = GetItemData(item.itemID);
    CPoint at(item.rcItem.left + 2, item.rcItem.top + 1);
    if (m_bTypeImages) {
        const DWORD kind = data & kItemKindMask;
        // Maps kinds to icon positions: 2 to 1, 4 to 2, the rest to 0.
        const int icon = kind == 2 ? 1 : kind == 4 ? 2 : 0;
        painter.DrawIcon(icon, CPoint(item.rcItem.left, item.rcItem.top), item.selected);
        at.x += m_nItemHeight;
    }
    COLORREF text = painter.GetSysColor(COLOR_WINDOWTEXT);
    COLORREF background = painter.GetSysColor(COLOR_WINDOW);
    // fill points at the variable, so the highlight colour assigned below reaches DrawText through
    // it.
    const COLORREF* fill = &background;
    // Disabled is tested before selected, so a disabled entry shows no highlight even when it is
    // the selection.
    if (item.disabled) {
        text = painter.GetSysColor(COLOR_GRAYTEXT);
        fill = nullptr;
    } else if (item.selected) {
        text = painter.GetSysColor(COLOR_HIGHLIGHTTEXT);
        background = painter.GetSysColor(COLOR_HIGHLIGHT);
    }
    // Comes last so that the grey mark replaces the highlight text colour as well; the fill stays
    // as chosen.
    if ((data & kItemGrey) != 0) text = painter.GetSysColor(COLOR_GRAYTEXT);
    painter.DrawText(at, GetLBText(item.itemID), text, fill);
}

int CPolyFontComboBox::AddString(const std::string& text, DWORD data)
{
    // The control's compare answers "equal" for every pair: entries stay in
    // the order they were added.
    m_items.push_back(Item{text, data});
    return GetCount() - 1;
}

void CPolyFontComboBox::ResetContent()
{
    m_items.clear();
    m_nCurSel = -1;
}

std::string CPolyFontComboBox::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].text : std::string();
}

DWORD CPolyFontComboBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].data : 0;
}

void CPolyFontComboBox::SetItemData(int index, DWORD data)
{
    if (index >= 0 && index < GetCount()) m_items[static_cast<std::size_t>(index)].data = data;
}

int CPolyFontComboBox::SetCurSel(int index)
{
    // An index out of range clears the selection rather than keeping the old one.
    m_nCurSel = index >= 0 && index < GetCount() ? index : -1;
    return m_nCurSel;
}

int CPolyFontComboBox::FindStringExact(int start, const std::string& text) const
{
    const int count = GetCount();
    if (count == 0) return -1;
    // The start entry itself is tested last. With 5 entries and start 2 the order is 3, 4, 0, 1,
    // 2, so a sole match finds itself again, which SelectFont takes as the end. With start 4,
    // first is 5 and the modulo brings it to 0.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        const int index = (first + k) % count;
        if (EqualIgnoringCase(m_items[static_cast<std::size_t>(index)].text, text)) return index;
    }
    return -1;
}
