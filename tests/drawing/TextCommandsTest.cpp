// Text commands: style, alignment and spacing with their undo steps and
// check marks, Convert to Polyline, enabling, the base curve's commands and
// the context menus.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "drawing/DrawWindow.h"
#include "tests/TestFonts.h"

namespace {

// Counts the undo brackets and repaints, and takes new objects onto a page of its own.
class CCommandDocument : public CFontDocument {
public:
    int begins = 0;
    int ends = 0;
    std::vector<std::unique_ptr<CDrawObject>> added;
    void BeginModify(CDrawObject*) override { ++begins; }
    void EndModify(CDrawObject*) override { ++ends; }
    BOOL AddObjectToCurrentPage(CDrawObject* object, BOOL) override
    {
        added.emplace_back(object);
        return TRUE;
    }
};

class CMenuWindow : public CDrawWindow {
public:
    UINT menu = 0;
    int popup = -1;
    CPoint at;
    CPoint ClientToScreen(const CPoint& p) const override { return CPoint(p.x + 300, p.y + 200); }
    void TrackPopupMenu(UINT menuId, int popupIndex, UINT, int x, int y) override
    {
        menu = menuId;
        popup = popupIndex;
        at = CPoint(x, y);
    }
};

class TextCommandsTest : public CFontTestBase {
protected:
    void SetUp() override { CFontTestBase::SetUp(); }
    void TearDown() override
    {
        // The texts go before the fonts of the document they name.
        texts.clear();
        CFontTestBase::TearDown();
    }
    CDrawText* Text(const std::string& s, const std::string& face = "DejaVu Sans", UINT flags = kFontTrueType)
    {
        CBoldTTFont* font = document.GetFont(face, flags);
        EXPECT_NE(font, nullptr) << face;
        texts.push_back(MakeText(s, font, &document));
        return texts.back().get();
    }
    int Steps() const { return document.ends; }

    CCommandDocument document;
    std::vector<std::unique_ptr<CDrawText>> texts;
};

}  // namespace

TEST_F(TextCommandsTest, StylesSetSlantAndBoldThroughTheDocumentsFont)
{
    struct Case {
        UINT id;
        int slant;
        int bold;
    };
    for (const Case& c : {Case{32834, 0, 400}, Case{32835, 15, 0}, Case{32836, 15, 400}}) {
        CDrawText* t = Text("Style");
        CBoldTTFont* plain = t->GetFont();
        const int before = Steps();
        EXPECT_TRUE(t->OnCommand(c.id));
        EXPECT_EQ(t->m_nSlant, c.slant) << c.id;
        EXPECT_EQ(t->m_nBoldAmount, c.bold) << c.id;
        EXPECT_DOUBLE_EQ(t->m_dCharSlant, -std::tan(c.slant * kObjectDegToRad));
        EXPECT_EQ(Steps(), before + 1);
        EXPECT_EQ(document.begins, document.ends);
        // A bold text takes the document's font of that extra width, as it
        // is asked for when the file is read again; the plain font stays plain.
        EXPECT_EQ(t->GetFont()->m_nFlags & kFontExtraWidthMask, static_cast<UINT>(c.bold));
        EXPECT_EQ(plain->m_nFlags & kFontExtraWidthMask, 0u);
        // Exactly this style is checked.
        for (UINT id = 32833; id <= 32836; ++id) EXPECT_EQ(t->IsCommandChecked(id) != FALSE, id == c.id) << id;
        // Back to Standard is one more step; Standard again changes nothing.
        EXPECT_TRUE(t->OnCommand(32833));
        EXPECT_EQ(Steps(), before + 2);
        EXPECT_TRUE(t->OnCommand(32833));
        EXPECT_EQ(Steps(), before + 2);
        EXPECT_EQ(t->GetFont(), plain);
        EXPECT_TRUE(t->IsCommandChecked(32833));
    }
}

TEST_F(TextCommandsTest, SpacingCountsAsThePercentageItShows)
{
    struct Case {
        UINT id;
        bool line;
        double start;
        double expected;
        bool changes;
    };
    for (const Case& c : {Case{32858, false, 1.199, 1.199, false}, Case{32858, false, 1.0, 1.2, true},
                          Case{32860, false, 1.0, 2.0, true}, Case{32854, false, 0.695, 0.695, false},
                          Case{32850, true, 1.0, 1.1, true}, Case{32852, true, 1.504, 1.504, false},
                          Case{32846, true, 1.0, 0.7, true}}) {
        CDrawText* t = Text("ab\rc");
        double& factor = c.line ? t->m_dLineFactor : t->m_dPitchFactor;
        factor = c.start;
        t->Layout(0);
        const int before = Steps();
        EXPECT_TRUE(t->OnCommand(c.id));
        EXPECT_DOUBLE_EQ(factor, c.expected) << c.id;
        EXPECT_EQ(Steps(), before + (c.changes ? 1 : 0)) << c.id;
        EXPECT_TRUE(t->IsCommandChecked(c.id)) << c.id;
        // The neighbouring percentage is not checked.
        EXPECT_FALSE(t->IsCommandChecked(c.id == 32846 || c.id == 32854 ? c.id + 1 : c.id - 1)) << c.id;
    }
}

TEST_F(TextCommandsTest, AlignmentKeepsTheCentreAndSkipsVerticalFonts)
{
    CDrawText* t = Text("Wide line\rx");
    CPoint centre;
    ASSERT_TRUE(t->GetHandlePoint(centre, 0));
    const CTextPolylineChar& x = t->GetChars()[10];
    const int xBefore = t->LocalToDoc(x.m_ptPos).x;
    int before = Steps();
    EXPECT_TRUE(t->OnCommand(32839));
    EXPECT_EQ(t->m_nAlignment, kTextAlignCenter);
    EXPECT_EQ(Steps(), before + 1);
    CPoint after;
    ASSERT_TRUE(t->GetHandlePoint(after, 0));
    EXPECT_EQ(after, centre);
    // The short line moved to the middle.
    EXPECT_GT(t->LocalToDoc(t->GetChars()[10].m_ptPos).x, xBefore);
    EXPECT_TRUE(t->IsCommandChecked(32839));
    EXPECT_FALSE(t->IsCommandChecked(32838));
    before = Steps();
    EXPECT_TRUE(t->OnCommand(32839));
    EXPECT_EQ(Steps(), before);

    CDrawText* v = Text("ab\rc", "@IPAGothic", kFontTrueType | kFontVertical);
    before = Steps();
    // Handled, but a vertical text has no left, centre or right.
    EXPECT_TRUE(v->OnCommand(32840));
    EXPECT_EQ(v->m_nAlignment, kTextAlignLeft);
    EXPECT_EQ(Steps(), before);
    EXPECT_TRUE(v->OnCommand(32841));
    EXPECT_EQ(v->m_nAlignment, kTextAlignJustify);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_TRUE(v->IsCommandChecked(32841));
    v->m_nAlignment = 1;
    EXPECT_TRUE(v->IsCommandChecked(32844));
    EXPECT_FALSE(v->IsCommandChecked(32839));
    // Left to the view's own handlers.
    for (UINT id : {32843u, 32844u, 32845u}) EXPECT_FALSE(v->OnCommand(id)) << id;
}

TEST_F(TextCommandsTest, EnablingFollowsTheFontAndTheBaseCurve)
{
    CDrawText* h = Text("ab");
    CDrawText* v = Text("ab", "@IPAGothic", kFontTrueType | kFontVertical);
    CDrawText* noBold = Text("ab", "Liberation Sans");
    // A font kind that takes no bold (the font list's kinds 2 and 4).
    noBold->GetFont()->m_nFlags |= 0x00800000u;
    struct Case {
        UINT id;
        bool horizontal;
        bool vertical;
        bool withoutBold;
    };
    for (const Case& c : {Case{32833, true, true, true}, Case{32834, true, true, false}, Case{32835, true, true, true},
                          Case{32836, true, true, false}, Case{32837, true, true, true}, Case{32838, true, false, true},
                          Case{32840, true, false, true}, Case{32843, false, true, false},
                          Case{32845, false, true, false}, Case{32862, true, true, true}, Case{33140, true, true, true},
                          Case{33142, true, true, true}, Case{32880, true, true, true}, Case{33108, false, false, false},
                          Case{32886, false, false, false}}) {
        EXPECT_EQ(h->IsCommandEnabled(c.id) != FALSE, c.horizontal) << c.id;
        EXPECT_EQ(v->IsCommandEnabled(c.id) != FALSE, c.vertical) << c.id;
        EXPECT_EQ(noBold->IsCommandEnabled(c.id) != FALSE, c.withoutBold) << c.id;
    }
    noBold->GetFont()->m_nFlags &= ~0x00800000u;

    // On a curve: the commands that would reshape the curve alone are off,
    // the node commands come from the curve.
    h->SetTextOnCurve(TRUE);
    ASSERT_TRUE(h->Layout(0));
    for (UINT id : {32881u, 33097u, 33108u}) EXPECT_FALSE(h->IsCommandEnabled(id)) << id;
    h->m_pBaseCurve->SetSelectionMode(0, kCurveEditNodes);
    h->m_pBaseCurve->SetNodeSelection({0, 1, 1});
    EXPECT_TRUE(h->IsCommandEnabled(32886));
    EXPECT_FALSE(h->OnCommand(33097));
    EXPECT_FALSE(h->m_pBaseCurve->m_outline.GetAt(0)->closed);
}

TEST_F(TextCommandsTest, DeletingTheBaseCurveDownToNothingMakesTheTextStraight)
{
    CDrawText* t = Text("Bend");
    t->SetTextOnCurve(TRUE);
    ASSERT_TRUE(t->Layout(0));
    CDrawCurve* curve = t->m_pBaseCurve;
    ASSERT_EQ(curve->m_outline.GetAt(0)->GetSize(), 3);
    t->SetSelectionMode(0, kCurveEditNodes);
    EXPECT_EQ(t->GetEditMode(), kCurveEditNodes);
    // One node of three: the curve stays, the text follows it.
    curve->SetNodeSelection({0, 1, 1});
    t->OnCommand(32886);
    ASSERT_EQ(t->m_pBaseCurve, curve);
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetSize(), 2);
    // The last segment goes: the text is straight again.
    curve->SetNodeSelection({0, 1, 1});
    t->OnCommand(32886);
    EXPECT_EQ(t->m_pBaseCurve, nullptr);
    const auto& chars = t->GetChars();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i].m_ptPos.y, 0) << i;
        EXPECT_DOUBLE_EQ(chars[i].m_dSin, 0.0) << i;
    }
    EXPECT_TRUE(t->m_pPolylines->GetSize() > 0);
}

TEST_F(TextCommandsTest, ConvertToPolylinePutsTheCurveInTheTextsPlace)
{
    CDrawText* t = Text("Shape");
    const CRect bounds = t->m_pPolylines->GetBoundRect();
    EXPECT_TRUE(t->OnCommand(32880));
    ASSERT_EQ(document.added.size(), 1u);
    CDrawObject* curve = document.added[0].get();
    EXPECT_TRUE(curve->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(curve->m_pDocument, &document);
    EXPECT_EQ(curve->m_pPolylines->GetBoundRect(), bounds);
    // The text leaves its page through the document, which keeps it for undo.
    EXPECT_EQ(document.removed, (std::vector<CDrawObject*>{t}));
    ASSERT_FALSE(document.hints.empty());
    EXPECT_EQ(document.hints.back(), (std::pair<long, CObject*>{5, curve}));
    // Without a target nothing is removed.
    CDrawText* kept = Text("Kept");
    EXPECT_TRUE(kept->OnTextCommand(32880, nullptr));
    EXPECT_EQ(document.removed.size(), 1u);
    EXPECT_EQ(document.added.size(), 2u);
    // Anything else is not a text command.
    EXPECT_FALSE(kept->OnTextCommand(32912, kept));
    for (auto& object : document.added) object->m_pDocument = nullptr;
}

TEST_F(TextCommandsTest, ContextMenuFollowsTheEditMode)
{
    CDrawText* t = Text("Menu");
    CMenuWindow window;
    struct Case {
        int editMode;
        bool onCurve;
        UINT menu;
        int popup;
    };
    for (const Case& c : {Case{0, false, IDR_OBJECT_CONTEXT, 0}, Case{1, false, IDR_TEXT_CONTEXT, 0},
                          Case{1, true, IDR_TEXT_CONTEXT, 0}, Case{kCurveEditNodes, true, IDR_CURVE_CONTEXT, 2}}) {
        t->SetTextOnCurve(c.onCurve ? TRUE : FALSE);
        t->Layout(0);
        t->SetSelectionMode(0, c.editMode);
        window = CMenuWindow();
        t->ShowContextMenu(&window, 40, 50);
        EXPECT_EQ(window.menu, c.menu) << c.editMode;
        EXPECT_EQ(window.popup, c.popup) << c.editMode;
        EXPECT_EQ(window.at, CPoint(40, 50));
    }
    // From the keyboard: at the window's client origin.
    t->SetTextOnCurve(FALSE);
    t->SetSelectionMode(0, 1);
    t->ShowContextMenu(&window, -1, -1);
    EXPECT_EQ(window.at, CPoint(300, 200));
    std::size_t popups = 0;
    const MenuPopupResource* menu = FindContextMenu(IDR_TEXT_CONTEXT, &popups);
    ASSERT_EQ(popups, 1u);
    EXPECT_STREQ(menu[0].name, "EditText");
    std::vector<UINT> ids;
    for (std::size_t i = 0; i < menu[0].count; ++i)
        if (menu[0].items[i].id != 0) ids.push_back(menu[0].items[i].id);
    EXPECT_EQ(ids, (std::vector<UINT>{57635, 57634, 57637, 57632, 32800, 32914}));
}
