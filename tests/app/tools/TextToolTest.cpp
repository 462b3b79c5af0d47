/*
 * Tests how the text tool creates, edits and discards texts, both on empty sheet and along the
 * outline of a shape. A click creates an empty text and its undo step; characters typed right away
 * join that step, while later edits add their own. A text still empty when the user clicks
 * elsewhere or leaves the tool is withdrawn, and a shape it replaced comes back. Other tests
 * follow the caret and selection through the keys, the mouse and double clicks, and cover two-byte
 * characters, refused outlines and a document that cannot supply a font.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tools/EditCurveTool.h"
#include "app/tools/TextTool.h"
#include "app/view/ViewHost.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "drawing/PolylineFont.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Prompter.h"
#include "tests/app/CurveViewFixture.h"

namespace {

// One inch of the document: 72 pixels at the view's zoom, so that outlines
// placed on whole inches lie on whole pixels.
constexpr int kInch = 25400;

// The tool is activated in the constructor, so a test can begin with its first click. The tool
// itself belongs to the global list and is shared.
class TextToolTest : public CurveViewFixture {
protected:
    TextToolTest()
    {
        AssignToolCommands();
        tool = static_cast<CTextTool*>(FindTool(kToolText));
        tool->Activate(view.get(), TRUE);
    }

    CPoint At(int x, int y) const { return view->DocToClient(x, y); }
    int Pixel() const { return view->ClientToDocSize(1, 1).cx; }

    void Click(int x, int y, UINT flags = 0)
    {
        // Press and release fall on the same point, so the click places the caret without
        // selecting characters.
        tool->OnLButtonDown(view.get(), flags, At(x, y));
        tool->OnLButtonUp(view.get(), flags, At(x, y));
    }
    void Type(const std::string& text)
    {
        // Enter arrives as 13, so a newline in a test string is sent as that. Going through
        // unsigned char keeps bytes above 127 from turning into huge codes.
        for (unsigned char c : text) tool->OnChar(view.get(), c == '\n' ? 13 : c, 1, 0);
    }
    void Key(UINT key, bool shift = false, bool ctrl = false)
    {
        host.keysDown.clear();
        if (shift) host.keysDown.insert(VK_SHIFT);
        if (ctrl) host.keysDown.insert(VK_CONTROL);
        // Only the key down is sent; unlike nudging nodes, the checks here don't wait for a
        // release.
        tool->OnKeyDown(view.get(), key, 1, 0);
        host.keysDown.clear();
    }
    // A shape added as one undo step.
    CDrawObject* AddShape(CDrawObject* shape)
    {
        shape->Update(0);
        Add(shape);
        // Closes the undo step of the shape, so that the click which follows starts a step of its
        // own.
        doc.EndModify(nullptr);
        return shape;
    }
    CDrawText* Text() const { return tool->m_pText; }
    std::size_t Steps() const { return doc.m_undoList.size(); }
    std::pair<int, int> Sel() const
    {
        int a = 0;
        int b = 0;
        // The order is that of the text's own selection and isn't sorted: the first number may be
        // the larger one.
        Text()->GetSel(a, b);
        return {a, b};
    }
    // A text made by a click on empty sheet with the lines typed into it.
    CDrawText* TypedText(const std::string& lines, int y = 150000)
    {
        // The point must be on empty sheet. A caller making several texts passes a new y, or the
        // click would enter an earlier text.
        Click(10000, y);
        Type(lines);
        return Text();
    }

    CTextTool* tool = nullptr;
    // Catches messages that would otherwise ask the user. It is declared before the scope built on
    // it, so it is destroyed after that scope.
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope{prompter};
};

TEST_F(TextToolTest, ClickOnEmptySheetMakesAnEmptyTextInEditingAsOneStepAndAClickElsewhereTakesBoth)
{
    // An unusual value, so the check below shows that the new text takes the document's current
    // attribute.
    doc.m_nCurrentAttribute = 7;
    const std::size_t before = Steps();
    Click(10000, 10000);
    CDrawText* first = Text();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{first});
    EXPECT_EQ(first->GetEditMode(), 1);
    EXPECT_EQ(first->m_nSelectionMode, 0);
    EXPECT_TRUE(view->IsInSelection(first));
    EXPECT_EQ(first->GetAttribute(), 7);
    EXPECT_EQ(first->GetFont(), doc.GetDefaultFont());
    EXPECT_EQ(first->m_nOffsetParam1, 10);
    EXPECT_EQ(first->m_nOffsetParam2, 10);
    EXPECT_TRUE(tool->m_bCreating);
    EXPECT_EQ(Steps(), before + 1);

    Click(60000, 120000);
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{Text()});
    // The first text leaves together with its undo step and the second brings one, so the count is
    // one above the start and not two.
    EXPECT_EQ(Steps(), before + 1);
    // Leaving the tool takes the second one too.
    FindTool(kToolSelect)->Activate(view.get(), TRUE);
    EXPECT_TRUE(PageObjects().empty());
    // No trace of either empty text remains in the undo list.
    EXPECT_EQ(Steps(), before);
}

TEST_F(TextToolTest, TypingIntoANewTextAddsNoStepsIntoAnExistingOneOneStepPerCharacter)
{
    const std::size_t before = Steps();
    CDrawText* text = TypedText("AB");
    EXPECT_EQ(text->GetText(), "AB");
    // The two characters belong to the step that created the text, so undoing it takes text and
    // characters together.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_FALSE(text->IsEmpty());

    // Elsewhere, then back onto the first text: the empty one goes.
    Click(80000, 20000);
    const CPoint middle = text->GetBoundRect().CenterPoint();
    Click(middle.x, middle.y);
    EXPECT_EQ(Text(), text);
    EXPECT_FALSE(tool->m_bCreating);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});
    EXPECT_EQ(Steps(), before + 1);

    // The click put the caret somewhere inside the text, so it is moved to the end before typing
    // goes on.
    Key(VK_END, false, true);
    Type("CD");
    EXPECT_EQ(text->GetText(), "ABCD");
    // The text is no longer being created, so C and D cost one step each.
    EXPECT_EQ(Steps(), before + 3);
    Key(VK_BACK);
    EXPECT_EQ(text->GetText(), "ABC");
    EXPECT_EQ(Steps(), before + 4);
    // The first undo brings back the D removed by Backspace, giving "ABCD"; the second takes back
    // the typing of D, giving "ABC".
    doc.OnEditUndo();
    doc.OnEditUndo();
    ASSERT_EQ(PageObjects().size(), 1u);
    EXPECT_EQ(static_cast<CDrawText*>(PageObjects().front())->GetText(), "ABC");
}

TEST_F(TextToolTest, ControlCharactersOtherThanEnterAreIgnoredAndEnterBreaksTheLine)
{
    CDrawText* text = TypedText("A");
    // Backspace also produces a character code, 8, besides its key message. Acting on both would
    // delete twice, so the character is ignored.
    for (UINT ch : {8u, 9u, 27u, 10u}) tool->OnChar(view.get(), ch, 1, 0);
    Type("\nB");
    // The line break is stored as the single character 13, which takes one position like any
    // other.
    EXPECT_EQ(text->GetText(), "A\rB");
    EXPECT_EQ(text->GetLineCount(), 2);
}

TEST_F(TextToolTest, ClickOnARectangleEdgeLaysTheTextAlongItsOutlineFromTheClick)
{
    CDrawObject* rect = AddShape(new CDrawRect(CRect(20000, 20000, 60000, 40000), 0));
    const std::size_t before = Steps();
    // The point is the middle of the top edge, between two corners.
    Click(40000, 20000);
    CDrawText* text = Text();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetCurve(), nullptr);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});
    // The rectangle leaves the page but the document still holds it, which is what lets undo and
    // discarding bring it back.
    EXPECT_TRUE(doc.m_removedObjects.Contains(rect));
    const CBezierPointArray& outline = text->GetCurve()->m_outline;
    ASSERT_EQ(outline.GetSize(), 1);
    const CBezierPoint& path = *outline.GetAt(0);
    // Opened at the click and round the rectangle back to it.
    EXPECT_FALSE(path.IsClosedPath());
    const CPoint first = text->GetCurve()->LocalToDoc(path.GetAt(0).Anchor());
    const CPoint last = text->GetCurve()->LocalToDoc(path.GetAt(path.GetSize() - 1).Anchor());
    EXPECT_NEAR(first.x, 40000, Pixel());
    EXPECT_NEAR(first.y, 20000, 1);
    EXPECT_NEAR(last.x, first.x, 1);
    EXPECT_NEAR(last.y, 20000, 1);
    // The click, the four corners and the click again make six nodes. The first and the last share
    // a place, but the path counts as open.
    EXPECT_EQ(path.GetSize(), 6);
    EXPECT_EQ(Steps(), before + 1);

    Type("AB");
    EXPECT_EQ(Steps(), before + 1);
    // One undo covers the removal of the rectangle, the new text and its characters.
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{rect});
}

TEST_F(TextToolTest, DiscardingAnEmptyTextOnAnOutlinePutsTheShapeBackInItsPlace)
{
    CDrawObject* back = AddShape(new CDrawRect(CRect(70000, 100000, 90000, 120000), 0));
    CDrawObject* rect = AddShape(new CDrawRect(CRect(20000, 20000, 60000, 40000), 0));
    CDrawObject* front = AddShape(new CDrawRect(CRect(70000, 20000, 90000, 40000), 0));
    // The page lists the front object first, so the shape added last leads. The rectangle used
    // below is in the middle, where a wrong place on return would show.
    const std::vector<CDrawObject*> page = {front, rect, back};
    ASSERT_EQ(PageObjects(), page);
    const std::size_t before = Steps();

    struct Case {
        const char* name;
        bool leaveTool;
    };
    for (const Case& c : {Case{"click on empty sheet", false}, Case{"leave the tool", true}}) {
        SCOPED_TRACE(c.name);
        tool->Activate(view.get(), TRUE);
        Click(20000, 30000);
        ASSERT_NE(Text(), nullptr);
        ASSERT_NE(Text()->GetCurve(), nullptr);
        // The text has taken the place of the rectangle, so the number of objects is unchanged.
        EXPECT_EQ(PageObjects().size(), 3u);
        if (c.leaveTool) {
            FindTool(kToolSelect)->Activate(view.get(), TRUE);
            EXPECT_EQ(PageObjects(), page);
            EXPECT_EQ(Steps(), before);
        } else {
            Click(50000, 150000);
            std::vector<CDrawObject*> expected = page;
            // The rectangle must already be back in the middle when the next empty text is put in
            // front of all three.
            expected.insert(expected.begin(), Text());
            EXPECT_EQ(PageObjects(), expected);
            EXPECT_EQ(Steps(), before + 1);
            // The page is what the history says: undoing the new text
            // leaves the three shapes.
            doc.OnEditUndo();
            EXPECT_EQ(PageObjects(), page);
        }
        // A shape that is back on the page must not remain among the removed ones, or it would be
        // held in two places.
        EXPECT_FALSE(doc.m_removedObjects.Contains(rect));
    }
}

TEST_F(TextToolTest, AnEmptyTextChangedSinceItsCreationIsRemovedAsAnyOther)
{
    CDrawObject* rect = AddShape(new CDrawRect(CRect(20000, 20000, 60000, 40000), 0));
    const std::size_t before = Steps();
    Click(40000, 20000);
    CDrawText* text = Text();
    ASSERT_NE(text, nullptr);
    // A change made in the property panes is a step of its own.
    doc.BeginModify(text);
    doc.EndModify(text);
    Click(50000, 150000);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{Text()});
    EXPECT_TRUE(doc.m_removedObjects.Contains(text));
    EXPECT_TRUE(doc.m_removedObjects.Contains(rect));
    // The three steps are the creation, the change and the next text. Removing the empty text adds
    // none of its own.
    EXPECT_EQ(Steps(), before + 3);
    // The history still holds both earlier steps; undo never brings an
    // empty text back.
    doc.OnEditUndo();
    EXPECT_TRUE(PageObjects().empty());
    doc.OnEditUndo();
    EXPECT_TRUE(PageObjects().empty());
    doc.OnEditUndo();
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{rect});
}

TEST_F(TextToolTest, OnAnOpenCurveTheTextKeepsOnlyThePartFromTheClickToTheEnd)
{
    struct Case {
        const char* name;
        CPoint click;
        const char* outline;
    };
    // A click on the segment splits it there. On an anchor the path starts at that anchor, except
    // at the last one, where nothing would follow and the whole curve is kept.
    const Case cases[] = {
        {"segment", CPoint(30000, 60000), nullptr},
        {"first anchor", CPoint(10000, 60000), "O[10000,60000 50000,60000 50000,90000]"},
        {"middle anchor", CPoint(50000, 60000), "O[50000,60000 50000,90000]"},
        {"last anchor", CPoint(50000, 90000), "O[10000,60000 50000,60000 50000,90000]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawCurve* curve = AddCurve({Path({Node(10000, 60000), Node(50000, 60000), Node(50000, 90000)}, false)});
        Click(c.click.x, c.click.y);
        ASSERT_NE(Text(), nullptr);
        CDrawCurve* base = Text()->GetCurve();
        ASSERT_NE(base, nullptr);
        ASSERT_EQ(base->m_outline.GetSize(), 1);
        // A null outline marks the case whose start depends on pixel rounding, so its nodes are
        // checked one by one.
        if (c.outline != nullptr) {
            EXPECT_EQ(Describe(*base), c.outline);
        } else {
            const CBezierPoint& path = *base->m_outline.GetAt(0);
            ASSERT_EQ(path.GetSize(), 3);
            EXPECT_NEAR(path.GetAt(0).x, 30000, Pixel());
            EXPECT_EQ(path.GetAt(0).y, 60000);
            EXPECT_EQ(path.GetAt(2).x, 50000);
            EXPECT_EQ(path.GetAt(2).y, 90000);
        }
        EXPECT_TRUE(doc.m_removedObjects.Contains(curve));
        // A character keeps the text from being discarded when the tool is left, so that there is
        // a step to undo.
        Type("A");
        FindTool(kToolSelect)->Activate(view.get(), TRUE);
        doc.OnEditUndo();
        ASSERT_EQ(PageObjects(), std::vector<CDrawObject*>{curve});
        // The second undo takes back the adding of the curve, which gives the next case an empty
        // page.
        doc.OnEditUndo();
        tool->Activate(view.get(), TRUE);
    }
}

TEST_F(TextToolTest, ACurveOfTwoSubpathsGivesMessage181AndNothingElse)
{
    CDrawCurve* curve = AddCurve({Path({Node(10000, 60000), Node(50000, 60000)}, false),
                                  Path({Node(10000, 90000), Node(50000, 90000)}, false)});
    const std::size_t before = Steps();
    // The point is on the first subpath. Text can follow only a single path, so the tool reports
    // this and leaves page and undo list alone.
    Click(30000, 60000);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Text cannot be aligned with multiple lines.\nBreak the curve polyline.\n");
    // The low four bits of a message box type select its buttons, so the icon bits don't matter
    // here.
    EXPECT_EQ(prompter.messages[0].type & 0xF, static_cast<UINT>(MB_OK));
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{curve});
    EXPECT_EQ(Text(), nullptr);
    EXPECT_EQ(Steps(), before);
    // Away from its outline the same curve gives a plain text.
    Click(30000, 75000);
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->GetCurve(), nullptr);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(TextToolTest, GroupedShapesGetAPlainTextBesideThem)
{
    CDrawObject* rect = AddShape(new CDrawRect(CRect(20000, 20000, 60000, 40000), 0));
    // Replacing a member would break up its group, so the rectangle stays and the text becomes a
    // second object.
    rect->SetGroupId(3);
    Click(40000, 20000);
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->GetCurve(), nullptr);
    EXPECT_EQ(PageObjects().size(), 2u);
}

// The key table on "AB", a line break, "CD": positions 0 A, 1 B, 2 break,
// 3 C, 4 D, 5 the end.
TEST_F(TextToolTest, KeysMoveTheCaretAndTheSelectionOnTwoLines)
{
    // In these pairs the first number is the end that moves with Shift and the second the one that
    // stays. Shift+End from 0 therefore gives {2, 0}, with the caret before the line break.
    struct Case {
        const char* name;
        std::pair<int, int> from;
        UINT key;
        bool shift;
        bool ctrl;
        std::pair<int, int> to;
    };
    // Without Shift, Left collapses a selection to its lower end and Right to its upper end,
    // whichever comes first in the pair. Up and Down keep the column: 4 is D in column 1, and Up
    // leads to B at 1. At the edge of the text a key leaves the caret where it is.
    const Case cases[] = {
        {"End", {0, 0}, VK_END, false, false, {2, 2}},
        {"End on the last line", {3, 3}, VK_END, false, false, {5, 5}},
        {"Shift+End", {0, 0}, VK_END, true, false, {2, 0}},
        {"Ctrl+End", {0, 0}, VK_END, false, true, {5, 5}},
        {"Home", {4, 4}, VK_HOME, false, false, {3, 3}},
        {"Shift+Home", {4, 4}, VK_HOME, true, false, {3, 4}},
        {"Ctrl+Shift+Home", {4, 4}, VK_HOME, true, true, {0, 4}},
        {"Left", {4, 4}, VK_LEFT, false, false, {3, 3}},
        {"Left at the start", {0, 0}, VK_LEFT, false, false, {0, 0}},
        {"Left on a selection", {4, 1}, VK_LEFT, false, false, {1, 1}},
        {"Shift+Left", {4, 4}, VK_LEFT, true, false, {3, 4}},
        {"Right", {1, 1}, VK_RIGHT, false, false, {2, 2}},
        {"Right on a selection", {1, 4}, VK_RIGHT, false, false, {4, 4}},
        {"Shift+Right", {1, 1}, VK_RIGHT, true, false, {2, 1}},
        {"Up", {4, 4}, VK_UP, false, false, {1, 1}},
        {"Up on the first line", {1, 1}, VK_UP, false, false, {1, 1}},
        {"Shift+Up", {4, 4}, VK_UP, true, false, {1, 4}},
        {"Down", {1, 1}, VK_DOWN, false, false, {4, 4}},
        {"Down on the last line", {4, 4}, VK_DOWN, false, false, {4, 4}},
        {"Shift itself", {1, 4}, VK_SHIFT, true, false, {1, 4}},
    };
    TypedText("AB\nCD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One text serves all cases, so the selection is set afresh and no case depends on the one
        // before.
        Text()->SetSel(c.from.first, c.from.second);
        Key(c.key, c.shift, c.ctrl);
        EXPECT_EQ(Sel(), c.to);
    }
}

TEST_F(TextToolTest, UpAndDownKeepTheColumnWithinTheNeighbouringLine)
{
    // "ABC", break, "D", break, "EF": 0 A, 3 break, 4 D, 5 break, 6 E, 7 F.
    TypedText("ABC\nD\nEF");
    // Position 2 is column 2, but the next line has only D and its break, at 4 and 5. The caret
    // stops at 5 and doesn't run on into the third line.
    Text()->SetSel(2, 2);
    Key(VK_DOWN);
    EXPECT_EQ(Sel(), std::make_pair(5, 5));
    // Position 7 is column 1 of the last line, and column 1 of the line above is its break at 5.
    Text()->SetSel(7, 7);
    Key(VK_UP);
    EXPECT_EQ(Sel(), std::make_pair(5, 5));
    // Column 0 leads to column 0, the start of the text.
    Text()->SetSel(4, 4);
    Key(VK_UP);
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
}

TEST_F(TextToolTest, BackspaceAndDeleteRemoveACharacterOrTheSelection)
{
    struct Case {
        const char* name;
        std::pair<int, int> from;
        UINT key;
        const char* text;
        int caret;
    };
    // A selection is removed as the range between its ends in either order: {1, 4} and {4, 1} both
    // take out B, the break and C and leave "AD" with the caret at 1. Removing the break joins the
    // lines, and Backspace at 0 has nothing to remove.
    const Case cases[] = {
        {"Backspace", {2, 2}, VK_BACK, "A\rCD", 1},
        {"Backspace at the start", {0, 0}, VK_BACK, "AB\rCD", 0},
        {"Backspace on a selection", {1, 4}, VK_BACK, "AD", 1},
        {"Delete", {0, 0}, VK_DELETE, "B\rCD", 0},
        {"Delete on a reversed selection", {4, 1}, VK_DELETE, "AD", 1},
        {"Delete the line break", {2, 2}, VK_DELETE, "ABCD", 2},
    };
    int y = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawText* text = TypedText("AB\nCD", y);
        // Texts with characters stay on the page, so the next one is placed lower to keep its
        // click on empty sheet.
        y += 30000;
        const std::size_t before = Steps();
        text->SetSel(c.from.first, c.from.second);
        Key(c.key);
        EXPECT_EQ(text->GetText(), c.text);
        EXPECT_EQ(Sel(), std::make_pair(c.caret, c.caret));
        // The text was made by this gesture: no step of its own.
        EXPECT_EQ(Steps(), before);
    }
}

TEST_F(TextToolTest, AVerticalFontTurnsTheArrowKeys)
{
    CBoldTTFont* vertical = doc.GetFont("IPAGothic", kFontTrueType | kFontVertical);
    ASSERT_NE(vertical, nullptr);
    // Makes sure that the font obtained really is vertical, since the keys would otherwise keep
    // their usual meaning and the table would fail for the wrong reason.
    ASSERT_NE(vertical->m_nFlags & kFontVertical, 0u);
    CDrawText* text = TypedText("AB\nCD");
    text->SetFont(vertical);
    struct Case {
        const char* name;
        std::pair<int, int> from;
        UINT key;
        std::pair<int, int> to;
    };
    // Characters run downwards and lines follow each other from right to left. Up and Down
    // therefore step through characters, Right goes to the previous line and Left to the next.
    const Case cases[] = {
        {"Up acts as Left", {4, 4}, VK_UP, {3, 3}},
        {"Right acts as Up", {4, 4}, VK_RIGHT, {1, 1}},
        {"Down acts as Right", {1, 1}, VK_DOWN, {2, 2}},
        {"Left acts as Down", {1, 1}, VK_LEFT, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->SetSel(c.from.first, c.from.second);
        Key(c.key);
        EXPECT_EQ(Sel(), c.to);
    }
}

TEST_F(TextToolTest, KeysAndCharactersWithoutATextDoNothing)
{
    CDrawObject* rect = AddShape(new CDrawRect(CRect(20000, 20000, 60000, 40000), 0));
    // The rectangle is selected but isn't a text. Delete must not remove it here, as it would
    // under the select tool.
    view->SelectObject(rect, FALSE);
    const std::size_t before = Steps();
    Type("A");
    Key(VK_DELETE);
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{rect});
    EXPECT_EQ(Steps(), before);
}

TEST_F(TextToolTest, ShiftDoubleClickSelectsTheWholeLineOfTheCaret)
{
    CDrawText* text = TypedText("AB\nCD");
    struct Case {
        const char* name;
        int caretHit;
        std::pair<int, int> sel;
    };
    // On the last line the selection runs to the end of the text.
    const Case cases[] = {{"first line", 2, {0, 2}}, {"last line", 5, {3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the press that comes before a double click. The point passed below
        // isn't on the text, so the selected line follows from this field.
        tool->m_nCaretHit = c.caretHit;
        tool->OnLButtonDblClk(view.get(), MK_SHIFT, At(0, 0));
        EXPECT_EQ(Sel(), c.sel);
        EXPECT_EQ(GetCurrentToolKind(), kToolText);
    }
    (void)text;
}

TEST_F(TextToolTest, DoubleClickHandsAPlainTextToTheSelectToolAndATextOnACurveToTheAnchorTool)
{
    CDrawText* plain = TypedText("AB");
    tool->m_nCaretHit = 1;
    tool->OnLButtonDblClk(view.get(), 0, At(0, 0));
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
    // The text has characters, so changing the tool leaves it on the page.
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{plain});

    tool->Activate(view.get(), TRUE);
    AddCurve({Path({Node(10000, 60000), Node(50000, 60000)}, false)});
    view->DeselectObject(nullptr, FALSE);
    Click(10000, 60000);
    CDrawText* curved = Text();
    ASSERT_NE(curved, nullptr);
    ASSERT_NE(curved->GetCurve(), nullptr);
    // An empty text would be discarded on leaving the tool and could not be handed over.
    Type("X");
    tool->m_nCaretHit = 1;
    tool->OnLButtonDblClk(view.get(), 0, At(10000, 60000));
    EXPECT_EQ(GetCurrentToolKind(), kToolEditCurve);
    EXPECT_EQ(curved->GetCurve()->GetEditMode(), 8);
    auto* anchors = static_cast<CEditCurveTool*>(FindTool(kToolEditCurve));
    // The anchor tool must find the text selected when it is activated, and it lists the text
    // itself, not the curve beneath it.
    EXPECT_EQ(anchors->m_editedObjects, std::vector<CDrawObject*>{curved});
}

TEST_F(TextToolTest, DraggingOverATextSelectsFromThePressedCharacter)
{
    CDrawText* text = TypedText("ABCD");
    const CRect box = text->GetBoundRect();
    const int y = (box.top + box.bottom) / 2;
    // Elsewhere and back: the press lands on an existing text.
    Click(80000, 20000);
    // A quarter of the width into four characters is well inside the text, and the press there
    // must record which character it hit.
    tool->OnLButtonDown(view.get(), 0, At(box.left + box.Width() / 4, y));
    ASSERT_EQ(Text(), text);
    ASSERT_NE(tool->m_nCaretHit, 0);
    EXPECT_TRUE(host.capture);
    // The drag goes on to seven eighths of the width, close to the end of the last character.
    tool->OnMouseMove(view.get(), MK_LBUTTON, At(box.right - box.Width() / 8, y));
    tool->OnLButtonUp(view.get(), 0, At(box.right - box.Width() / 8, y));
    EXPECT_FALSE(host.capture);
    const auto [a, b] = Sel();
    // In a drag the first number stays at the pressed character, one less than the hit, while the
    // second follows the pointer.
    EXPECT_EQ(a, tool->m_nCaretHit - 1);
    // Glyph widths depend on the font, so only the direction of the selection is checked, not its
    // end.
    EXPECT_GT(b, a);
}

TEST_F(TextToolTest, TheCursorShowsWhetherAClickWouldLayTheTextAlongAnOutline)
{
    AddShape(new CDrawRect(CRect(2 * kInch, 2 * kInch, 4 * kInch, 4 * kInch), 0));
    AddCurve({Path({Node(2 * kInch, 5 * kInch), Node(4 * kInch, 5 * kInch)}, false),
              Path({Node(2 * kInch, 6 * kInch), Node(4 * kInch, 6 * kInch)}, false)});
    struct Case {
        const char* name;
        CPoint doc;
        int dy;
        int cursor;
    };
    // An outline counts as hit up to 3 pixels away and no longer at 4. The curve of two subpaths
    // gets a cursor of its own, matching the message that a click there would bring.
    const Case cases[] = {
        {"on the rectangle's edge", CPoint(3 * kInch, 2 * kInch), 0, IDC_TEXT_ON_OUTLINE},
        {"3 pixels from it", CPoint(3 * kInch, 2 * kInch), -3, IDC_TEXT_ON_OUTLINE},
        {"4 pixels from it", CPoint(3 * kInch, 2 * kInch), -4, IDC_IBEAM},
        {"on a curve of two subpaths", CPoint(3 * kInch, 5 * kInch), 0, IDC_TEXT_NO_OUTLINE},
        {"empty sheet", CPoint(3 * kInch, 8 * kInch), 0, IDC_IBEAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.cursorPos = At(c.doc.x, c.doc.y);
        // The offset is added after the conversion, so it is in device pixels and doesn't depend
        // on the zoom.
        host.cursorPos.y += c.dy;
        EXPECT_TRUE(tool->OnSetCursor(view.get()));
        EXPECT_EQ(host.cursor, c.cursor);
    }
}

TEST_F(TextToolTest, ADoubleByteCharacterIsOneCodeAndOneStep)
{
    const char* saved = std::getenv("VANTRELIA_CODEPAGE");
    // Copied at once, because changing the environment may invalidate the string that getenv
    // returned. Later on, the old pointer is only compared with null.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("VANTRELIA_CODEPAGE", "932", 1);
    // Makes the changed variable take effect even if a code page was already determined earlier in
    // the process.
    ResetAnsiCodePage();
    // A lead byte left over from earlier typing would pair with the first character sent here.
    CDrawText::ResetPendingLeadByte();
    CDrawText* text = TypedText("A");
    // Going away and back ends the creation of the text, so the character typed next gets a step
    // that can be counted.
    Click(80000, 20000);
    const CPoint middle = text->GetBoundRect().CenterPoint();
    Click(middle.x, middle.y);
    Key(VK_END, false, true);
    const std::size_t before = Steps();
    // Hiragana "a" in Shift-JIS.
    tool->OnChar(view.get(), 0x82, 1, 0);
    tool->OnChar(view.get(), 0xA0, 1, 0);
    // The entries are A, the new character and one for the end of the text.
    ASSERT_EQ(text->GetChars().size(), 3u);
    EXPECT_EQ(text->GetChars()[1].m_nCode, 0x82A0);
    EXPECT_EQ(Steps(), before + 1);
    if (saved != nullptr) ::setenv("VANTRELIA_CODEPAGE", previous.c_str(), 1);
    else ::unsetenv("VANTRELIA_CODEPAGE");
    ResetAnsiCodePage();
}

// A document whose default font cannot be had.
class FontlessDoc : public CVantreliaDoc {
public:
    // The ways in which asking for the font can fail: a null result, an exception for an import
    // the user stopped, and one for lack of memory.
    enum class Failure { NoFont, StopImport, OutOfMemory };
    CBoldTTFont* GetDefaultFont() override
    {
        switch (failure) {
        // The call throws, so control doesn't run on into the next case.
        case Failure::StopImport: ThrowArchiveException(CArchiveException::none);
        case Failure::OutOfMemory: throw CMemoryException();
        default: return nullptr;
        }
    }
    Failure failure = Failure::NoFont;
};

// Builds its own document and view, because the font failure needs a document class with its own
// GetDefaultFont.
TEST(TextToolCreationTest, WithoutAFontNothingIsMadeAndTheShapeStays)
{
    struct Case {
        const char* name;
        FontlessDoc::Failure failure;
        std::size_t messages;
    };
    // Only running out of memory is reported to the user. A missing font and a stopped import end
    // the click silently.
    const Case cases[] = {
        {"no default font", FontlessDoc::Failure::NoFont, 0},
        {"Stop Import", FontlessDoc::Failure::StopImport, 0},
        {"out of memory", FontlessDoc::Failure::OutOfMemory, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDrawTools();
        AssignToolCommands();
        ScriptedPrompter prompter;
        ScopedPrompter scope(prompter);
        FakeViewHost host;
        FontlessDoc doc;
        doc.failure = c.failure;
        CVantreliaView view(&host);
        view.SetDocument(&doc);
        doc.m_sizeMedia = CSize(100000, 200000);
        doc.AddView(&view);
        doc.OnNewDocument();
        view.SetPaintMapping(FALSE, CPoint());
        auto* rect = new CDrawRect(CRect(20000, 20000, 60000, 40000), 0);
        rect->Update(0);
        CDrawObjectList list;
        list.AddTail(rect);
        doc.AttachObjects(&list);
        // Closes the step of the rectangle before the steps are counted, so any later difference
        // comes from the click.
        doc.EndModify(nullptr);
        const std::size_t steps = doc.m_undoList.size();

        auto* tool = static_cast<CTextTool*>(FindTool(kToolText));
        tool->Activate(&view, TRUE);
        // The point is on the top edge, where a click would normally replace the rectangle. The
        // failure must leave the rectangle on the page and no half-made text in the tool.
        tool->OnLButtonDown(&view, 0, view.DocToClient(40000, 20000));
        tool->OnLButtonUp(&view, 0, view.DocToClient(40000, 20000));
        EXPECT_EQ(view.GetPageObjects(), std::vector<CDrawObject*>{rect});
        EXPECT_FALSE(doc.m_removedObjects.Contains(rect));
        EXPECT_EQ(tool->m_pText, nullptr);
        EXPECT_EQ(doc.m_undoList.size(), steps);
        EXPECT_EQ(prompter.messages.size(), c.messages);
        // With no text in the tool the character has nowhere to go, and the page still holds just
        // the rectangle.
        tool->OnChar(&view, 'A', 1, 0);
        EXPECT_EQ(view.GetPageObjects().size(), 1u);
        // The document and the view know each other, so they are separated before both go out of
        // scope. The shared tools are then reset, since they outlive them.
        doc.RemoveView(&view);
        ResetDrawTools();
    }
}

}  // namespace
