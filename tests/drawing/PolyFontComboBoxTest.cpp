/*
 * Tests a font list box that is filled from the font catalogue and can be extended by hand with
 * entries of other kinds. Two small fakes replace the screen: one answers size questions with
 * fixed numbers, the other stores icons and text instead of painting. FillFonts comes first in
 * most tests, because selection, logical fonts and drawing depend on the entries and families it
 * reads. The item data of each entry carries its kind and flag bits, which later decide matching,
 * icon and colour.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/PolyFontComboBox.h"
#include "drawing/PolylineFont.h"
#include "platform/FontCatalog.h"
#include "tests/TestFonts.h"

namespace {

class CFixedMeasure : public IFontListMeasure {
public:
    int fontHeight = -12;
    int GetFontHeight() override { return fontHeight; }
    // Ten pixels per byte make the expected widths simple to work out, whatever fonts are
    // installed.
    int GetTextWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
    int GetVScrollWidth() override { return 17; }
};

// Records what DrawItem draws.
class CRecordingItemPainter : public IFontItemPainter {
public:
    struct Icon {
        int icon;
        CPoint at;
        bool selected;
    };
    struct Text {
        CPoint at;
        std::string text;
        COLORREF color;
        bool filled;
        COLORREF background;
    };
    std::vector<Icon> icons;
    std::vector<Text> texts;

    // The index itself serves as the colour, so the tests can compare with the COLOR_ constants
    // and do not depend on the desktop theme.
    COLORREF GetSysColor(int index) override { return static_cast<COLORREF>(index); }
    void DrawIcon(int icon, const CPoint& at, bool selected) override { icons.push_back({icon, at, selected}); }
    void DrawText(const CPoint& at, const std::string& text, COLORREF color, const COLORREF* background) override
    {
        // A null background means the text is drawn without filling. The 0 stored then is a
        // filler, so look at filled before reading background.
        texts.push_back({at, text, color, background != nullptr, background != nullptr ? *background : 0});
    }
};

std::vector<std::string> Entries(const CPolyFontComboBox& box)
{
    std::vector<std::string> names;
    for (int i = 0; i < box.GetCount(); ++i) names.push_back(box.GetLBText(i));
    return names;
}

bool Listed(const CPolyFontComboBox& box, const std::string& name)
{
    const std::vector<std::string> names = Entries(box);
    return std::find(names.begin(), names.end(), name) != names.end();
}

class PolyFontComboBoxTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        CFontTestBase::SetUp();
        // The box keeps this pointer, which is why a test can change fontHeight later and see the
        // effect on the next fill. The measure is declared before the box, so it is destroyed
        // after it.
        box.SetMeasure(&measure);
    }

    CFixedMeasure measure;
    CPolyFontComboBox box;
};

}  // namespace

TEST_F(PolyFontComboBoxTest, FillFlagsChooseHorizontalAndVerticalFamilies)
{
    ASSERT_TRUE(box.FillFonts(kFillTrueType));
    EXPECT_TRUE(Listed(box, "DejaVu Sans"));
    EXPECT_TRUE(Listed(box, "Arial"));
    EXPECT_TRUE(Listed(box, "@IPAGothic"));
    EXPECT_EQ(box.GetVerticalCount(), 1);
    EXPECT_EQ(box.GetCount(), box.GetFamilyCount());
    for (int i = 0; i < box.GetCount(); ++i) {
        const bool vertical = box.GetLBText(i)[0] == '@';
        // The low bits hold the kind, 1 for TrueType, and 0x100 marks a vertical family whose name
        // starts with "@".
        EXPECT_EQ(box.GetItemData(i), vertical ? 0x101u : 1u) << box.GetLBText(i);
    }

    ASSERT_TRUE(box.FillFonts(kFillTrueType | kFillNoVertical));
    EXPECT_FALSE(Listed(box, "@IPAGothic"));
    EXPECT_TRUE(Listed(box, "IPAGothic"));
    // The families read stay the same and one entry is left out. The vertical family is still
    // counted although it is not listed.
    EXPECT_EQ(box.GetCount(), box.GetFamilyCount() - 1);
    EXPECT_EQ(box.GetVerticalCount(), 1);

    ASSERT_TRUE(box.FillFonts(kFillTrueType | kFillOnlyVertical));
    // Each fill replaces the earlier entries, so nothing from the previous two calls remains.
    EXPECT_EQ(Entries(box), std::vector<std::string>{"@IPAGothic"});

    // Without flag 1 the families are read but nothing is listed.
    ASSERT_TRUE(box.FillFonts(0));
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_GT(box.GetFamilyCount(), 0);
    // The vertical count depends on the TrueType flag too, unlike the family count.
    EXPECT_EQ(box.GetVerticalCount(), 0);
}

TEST_F(PolyFontComboBoxTest, EntriesAreInTheSortedOrderOfTheHiddenBox)
{
    // The font has to be installed before the fill, which would otherwise not find it.
    CPrivateFontFile lower(SimpleTestFont("aaa lower case"));
    ASSERT_TRUE(box.FillFonts(kFillTrueType));
    const std::vector<std::string> names = Entries(box);
    // "@" first, then case does not count: "aaa lower case" before "Arial",
    // although the platform lists it after every capital.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "@IPAGothic");
    EXPECT_EQ(names[1], "aaa lower case");
    EXPECT_EQ(names[2], "Arial");
    std::vector<std::string> folded = names;
    for (std::string& n : folded) std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(std::is_sorted(folded.begin(), folded.end()));
    // Added entries keep their place: the control's compare says "equal".
    box.AddString("0 Own Font", 2);
    // By character code "0" comes before "@", so a list that sorted on insertion would have moved
    // this entry to the front.
    EXPECT_EQ(box.GetLBText(box.GetCount() - 1), "0 Own Font");
    EXPECT_EQ(CPolyFontComboBox::CompareItem(0, 1), 0);
}

TEST_F(PolyFontComboBoxTest, ItemHeightDroppedWidthAndTypeImages)
{
    // There are no type images to create before the first fill.
    EXPECT_FALSE(box.CreateTypeImages());
    ASSERT_TRUE(box.FillFonts(kFillTrueType | kFillOnlyVertical));
    EXPECT_EQ(box.GetItemHeight(), 14);
    // Widest entry "@IPAGothic" (10 bytes) + scroll bar + 10.
    EXPECT_EQ(box.GetDroppedWidth(), 100 + 17 + 10);
    EXPECT_TRUE(box.CreateTypeImages());
    EXPECT_TRUE(box.HasTypeImages());
    // The icon column adds one item height, 14, to the earlier 127.
    EXPECT_EQ(box.GetDroppedWidth(), 100 + 17 + 10 + 14);
    // A font height of 0 keeps the item height.
    measure.fontHeight = 0;
    ASSERT_TRUE(box.FillFonts(kFillTrueType | kFillOnlyVertical));
    EXPECT_EQ(box.GetItemHeight(), 14);
}

TEST_F(PolyFontComboBoxTest, SelectFontByKind)
{
    // An unfilled box finds nothing, even for a font that is installed.
    EXPECT_EQ(box.SelectFont("Arial", kFontTrueType), -1);
    ASSERT_TRUE(box.FillFonts(kFillTrueType));
    const int arial = box.SelectFont("Arial", kFontTrueType);
    ASSERT_GE(arial, 0);
    EXPECT_EQ(box.GetCurSel(), arial);
    EXPECT_EQ(box.GetLBText(arial), "Arial");
    // The list box's exact search ignores case.
    EXPECT_EQ(box.SelectFont("arial", 0), arial);

    // No entry of kind 2 yet: the selection is cleared.
    EXPECT_EQ(box.SelectFont("Arial", 0x00840000u), -1);
    EXPECT_EQ(box.GetCurSel(), -1);
    // The same face listed twice: the kind decides.
    const int own = box.AddString("Arial", 2);
    const int own4 = box.AddString("Arial", 4);
    // The TrueType entry comes first in the list, so the search has to go on past a matching name
    // until the kind fits as well.
    EXPECT_EQ(box.SelectFont("Arial", 0x00840000u), own);
    EXPECT_EQ(box.SelectFont("Arial", 0x00880000u), own4);
    EXPECT_EQ(box.SelectFont("Arial", kFontTrueType), arial);

    EXPECT_EQ(box.SelectFont("No Such Face", kFontTrueType), -1);
    EXPECT_EQ(box.GetCurSel(), -1);
}

TEST_F(PolyFontComboBoxTest, FontAtGivesKindAndVerticalBit)
{
    ASSERT_TRUE(box.FillFonts(kFillTrueType));
    const int own = box.AddString("Own Outline", 2);
    const int own4 = box.AddString("Own Vertical", 4 | kItemVertical);
    struct Case {
        const char* face;
        int index;
        UINT in;
        UINT out;
    };
    // The low 16 bits of the incoming flags survive, while the old kind and vertical bits are
    // replaced. For Arial, 0x80FF0123 keeps 0x0123 and gains 0x00020000. Vertical entries also get
    // the top bit, so kind 4 with that bit gives 0x80880000.
    const int arial = box.FindStringExact(-1, "Arial");
    const int vertical = box.FindStringExact(-1, "@IPAGothic");
    for (const Case& c : {Case{"Arial", arial, 0x80FF0123u, 0x00020123u}, Case{"@IPAGothic", vertical, 0x00000010u, 0x80020010u},
                          Case{"Own Outline", own, 0x00020000u, 0x00840000u},
                          Case{"Own Vertical", own4, 0, 0x80880000u}}) {
        std::string face;
        UINT flags = c.in;
        box.GetFontAt(c.index, face, &flags);
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(flags, c.out) << c.face;
    }
    std::string face = "kept";
    box.GetFontAt(arial, face, nullptr);
    EXPECT_EQ(face, "Arial");
    // An index one past the end leaves the string untouched, so it still holds the result of the
    // call before.
    box.GetFontAt(box.GetCount(), face, nullptr);
    EXPECT_EQ(face, "Arial");
}

TEST_F(PolyFontComboBoxTest, LogFontOfTheSelectionAndOfFaces)
{
    ASSERT_TRUE(box.FillFonts(kFillTrueType));
    // -1 stands for the current selection, and a freshly filled box has none.
    EXPECT_EQ(box.GetLogFont(-1), nullptr);
    ASSERT_GE(box.SelectFont("DejaVu Sans", kFontTrueType), 0);
    const LOGFONT* lf = box.GetLogFont(-1);
    ASSERT_NE(lf, nullptr);
    EXPECT_STREQ(lf->lfFaceName, "DejaVu Sans");
    // The family has a bold face of its own.
    EXPECT_EQ(lf->lfWeight, FW_BOLD);
    // Kinds 2 and 4 have no logical font.
    const int own = box.AddString("DejaVu Sans", 2);
    EXPECT_EQ(box.GetLogFont(own), nullptr);

    // Once the families have been read, kind 0 is accepted here; the test of a fresh list shows it
    // refused.
    const LOGFONT* ipa = box.FindLogFont("IPAGothic", 0);
    ASSERT_NE(ipa, nullptr);
    EXPECT_EQ(ipa->lfWeight, FW_NORMAL);
    EXPECT_EQ(box.FindLogFont("No Such Face", 1), nullptr);
    // An empty name is a name no family has, not "any family".
    EXPECT_EQ(box.FindLogFont("", 1), nullptr);
    EXPECT_EQ(box.FindLogFont("Arial", 2), nullptr);
    // No name: the first family.
    const LOGFONT* first = box.FindLogFont(nullptr, 1);
    ASSERT_NE(first, nullptr);
    // The first family is the first in the catalogue's own order, which need not be entry 0 of the
    // sorted box.
    EXPECT_STREQ(first->lfFaceName, CFontCatalog::Get().GetFamilies().front()->logFont.lfFaceName);
}

TEST_F(PolyFontComboBoxTest, FreshListRefusesKindZeroAndFindsAliasesByTheirOwnName)
{
    CPrivateFontFile narrow(SimpleTestFont("Liberation Sans Narrow"));
    // This box is never filled and gets no measure, so a lookup of kind 1 has to read the families
    // itself.
    CPolyFontComboBox fresh;
    EXPECT_EQ(fresh.FindLogFont("Arial", 0), nullptr);
    const LOGFONT* lf = fresh.FindLogFont("Arial Narrow", 1);
    ASSERT_NE(lf, nullptr);
    // The result carries the name that was asked for, although the installed file is called
    // Liberation Sans Narrow.
    EXPECT_STREQ(lf->lfFaceName, "Arial Narrow");
    EXPECT_EQ(fresh.FindLogFont("Helvetica", 1), nullptr);
}

TEST_F(PolyFontComboBoxTest, DrawItemIconsTextPlaceAndColours)
{
    ASSERT_TRUE(box.FillFonts(kFillTrueType | kFillOnlyVertical));
    box.AddString("Own Outline", 2);
    box.AddString("Own Vertical", 4 | kItemGrey);
    const CRect rc(10, 20, 200, 34);

    // Before the type images exist no icon is drawn, and the text starts 2 right of and 1 below
    // the item's corner.
    CRecordingItemPainter plain;
    box.DrawItem({0, rc, false, false}, plain);
    EXPECT_TRUE(plain.icons.empty());
    ASSERT_EQ(plain.texts.size(), 1u);
    EXPECT_EQ(plain.texts[0].at, CPoint(12, 21));
    EXPECT_EQ(plain.texts[0].text, "@IPAGothic");
    EXPECT_EQ(plain.texts[0].color, static_cast<COLORREF>(COLOR_WINDOWTEXT));
    EXPECT_TRUE(plain.texts[0].filled);
    EXPECT_EQ(plain.texts[0].background, static_cast<COLORREF>(COLOR_WINDOW));

    ASSERT_TRUE(box.CreateTypeImages());
    struct Case {
        int item;
        bool selected, disabled;
        int icon;
        COLORREF text;
        bool filled;
        COLORREF background;
    };
    // Kinds 1, 2 and 4 use icons 0, 1 and 2. A grey entry keeps grey text even when selected, but
    // its background still follows the selection. A disabled box also draws grey text, and leaves
    // the background unfilled.
    for (const Case& c : {Case{0, false, false, 0, COLOR_WINDOWTEXT, true, COLOR_WINDOW},
                          Case{1, true, false, 1, COLOR_HIGHLIGHTTEXT, true, COLOR_HIGHLIGHT},
                          Case{2, false, false, 2, COLOR_GRAYTEXT, true, COLOR_WINDOW},
                          Case{2, true, false, 2, COLOR_GRAYTEXT, true, COLOR_HIGHLIGHT},
                          Case{0, false, true, 0, COLOR_GRAYTEXT, false, 0}}) {
        SCOPED_TRACE(c.item);
        // A new painter for each case keeps the counts of one icon and one text meaningful.
        CRecordingItemPainter painter;
        box.DrawItem({c.item, rc, c.selected, c.disabled}, painter);
        ASSERT_EQ(painter.icons.size(), 1u);
        EXPECT_EQ(painter.icons[0].icon, c.icon);
        EXPECT_EQ(painter.icons[0].at, CPoint(10, 20));
        EXPECT_EQ(painter.icons[0].selected, c.selected);
        ASSERT_EQ(painter.texts.size(), 1u);
        // The text starts one icon column further right.
        EXPECT_EQ(painter.texts[0].at, CPoint(12 + 14, 21));
        EXPECT_EQ(painter.texts[0].color, c.text);
        EXPECT_EQ(painter.texts[0].filled, c.filled);
        if (c.filled) {
            EXPECT_EQ(painter.texts[0].background, c.background);
        }
    }

    CRecordingItemPainter none;
    // Owner-drawn combo boxes can be asked to paint item -1 when nothing is selected, so indices
    // outside the list draw nothing.
    box.DrawItem({-1, rc, false, false}, none);
    box.DrawItem({box.GetCount(), rc, false, false}, none);
    EXPECT_TRUE(none.icons.empty());
    EXPECT_TRUE(none.texts.empty());
}
