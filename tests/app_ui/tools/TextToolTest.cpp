/*
 * Types, clicks and drags in the real window to check how texts are made, how typing ends and what
 * can then be done with the text; one test drags a node with the anchor-point tool. TypeText
 * starts a text and returns it, SelectByBand picks it with the select tool, and CommandEnabled
 * asks a menu item for its state. GetEditMode gives 1 while a text is being typed and 0 after
 * that. Where a test goes on with an object after an undo or redo, it fetches it from the page
 * again instead of keeping the old pointer.
 */
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "app/tools/TextTool.h"
#include "app/ui/frame/MenuBuilder.h"
#include "drawing/DrawText.h"
#include "platform/CodePage.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

// The text tool and the anchor-point tool in the window, driven through the
// real widgets with the test fonts; a pixel is 100 micrometres.
class TextToolWindowTest : public GestureFixture {
protected:
    // Null when the tool holds no text. The cast relies on kToolText naming a CTextTool.
    CDrawText* EditedText() { return static_cast<CTextTool*>(FindTool(kToolText))->m_pText; }
    // Dark pixels of the view inside a document rectangle.
    int DarkPixels(const CRect& doc)
    {
        // Pending paint events are handled first, so that the picture shows the latest state.
        QApplication::processEvents();
        const QImage image = Widget()->viewport()->grab().toImage();
        // Cut to the picture, since pixel must not be asked for a point outside it; with no
        // overlap the loops do not run and the count is 0.
        const QRect area = QRect(At(doc.TopLeft()), At(doc.BottomRight())).normalized().intersected(image.rect());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    }
    // The one text on the page (undo brings texts back through their record).
    CDrawText* PageText()
    {
        for (CDrawObject* o : PageObjects())
            if (o->IsKindOf(RUNTIME_CLASS(CDrawText))) return static_cast<CDrawText*>(o);
        return nullptr;
    }
    // Whether the command's menu item is enabled when its menu opens.
    bool CommandEnabled(UINT id)
    {
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        if (actions.empty()) return false;
        // The update handler runs first, since isEnabled alone would give whatever state the last
        // update left. Only the first action found for the command is looked at.
        ApplyUpdate(actions.front(), [this](CCmdUI* ui) { Frame()->UpdateCommand(ui); });
        return actions.front()->isEnabled();
    }
    // Types the text into a new text at the point and gives it back.
    CDrawText* TypeText(const CPoint& at, const char* typed)
    {
        UseTool(ID_TOOL_TEXT);
        Click(At(at));
        Widget()->setFocus();
        QTest::keyClicks(Widget(), typed);
        CDrawText* text = EditedText();
        EXPECT_NE(text, nullptr);
        if (text != nullptr) {
            EXPECT_EQ(text->GetText(), typed);
        }
        return text;
    }
    // A click on the empty sheet, then a rubber band around the area.
    void SelectByBand(const CRect& area)
    {
        if (GetCurrentToolKind() != kToolSelect) UseTool(ID_TOOL_SELECT);
        // The click clears any selection. The band then starts 10 pixels, or 1000 micrometres,
        // outside the area on each side, because without Ctrl it takes only objects that lie
        // wholly inside it.
        MoveAndClick(At(CPoint(5000, 5000)));
        Drag(At(area.TopLeft(), -10, -10), At(area.BottomRight(), 10, 10));
        Settle();
    }
};

TEST_F(TextToolWindowTest, AClickAndTypedKeysMakeATextOnTheSheet)
{
    UseTool(ID_TOOL_TEXT);
    EXPECT_EQ(GetCurrentToolKind(), kToolText);
    EXPECT_TRUE(ToolButton(ID_TOOL_TEXT)->isChecked());
    const int steps = UndoSteps();
    const CPoint origin(20000, 30000);
    // The area the first line of a 20 mm high text takes.
    const CRect line(origin.x, origin.y, origin.x + 80000, origin.y + 20000);
    Hover(At(origin));
    EXPECT_EQ(Widget()->GetCursorId(), IDC_IBEAM);
    Click(At(origin));
    ASSERT_NE(EditedText(), nullptr);
    // Whatever is dark here before the typing is allowed for in the later comparison, so that only
    // the glyphs count.
    const int blank = DarkPixels(line);

    Widget()->setFocus();
    QTest::keyClicks(Widget(), "AB CD");
    CDrawText* text = EditedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "AB CD");
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The glyph strokes show where the text stands.
    EXPECT_GT(DarkPixels(line), blank + 100);

    // The editing keys reach the text, not the window's shortcuts.
    QTest::keyClick(Widget(), Qt::Key_Left);
    // Left has put the caret before D: Backspace takes C and Delete takes D, which leaves AB and a
    // space with the caret at the end. Shift+Home selects all of that and X replaces it.
    QTest::keyClick(Widget(), Qt::Key_Backspace);
    QTest::keyClick(Widget(), Qt::Key_Delete);
    QTest::keyClick(Widget(), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(Widget(), "X");
    EXPECT_EQ(text->GetText(), "X");
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});

    // One undo takes back the text with every later edit, because all the typing belongs to the
    // single step counted above.
    Undo();
    EXPECT_TRUE(PageObjects().empty());
}

TEST_F(TextToolWindowTest, AnInputMethodCommitIsTypedInTheDocumentsCodePage)
{
    const char* saved = std::getenv("VANTRELIA_CODEPAGE");
    // Copied into a string because setenv may overwrite the memory that getenv's pointer leads to.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("VANTRELIA_CODEPAGE", "932", 1);
    // The code page has to be worked out again after the variable changes, here and once more
    // after it is put back.
    ResetAnsiCodePage();
    CDrawText::ResetPendingLeadByte();

    UseTool(ID_TOOL_TEXT);
    Click(At(CPoint(20000, 30000)));
    ASSERT_NE(EditedText(), nullptr);
    // Hiragana "a", committed without a composition.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE3\x81\x82"));
    QApplication::sendEvent(Widget(), &commit);
    CDrawText* text = EditedText();
    ASSERT_NE(text, nullptr);
    // One character and the end of the text.
    ASSERT_EQ(text->GetChars().size(), 2u);
    // In code page 932 this hiragana is the double-byte code 0x82A0; it must arrive as one
    // character, not as two separate bytes.
    EXPECT_EQ(text->GetChars()[0].m_nCode, 0x82A0);

    if (saved != nullptr) ::setenv("VANTRELIA_CODEPAGE", previous.c_str(), 1);
    else ::unsetenv("VANTRELIA_CODEPAGE");
    ResetAnsiCodePage();
}

TEST_F(TextToolWindowTest, TheAnchorToolDragsANodeWithTheMouseAndUndoPutsItBack)
{
    CDrawCurve* box = AddBox(20000, 20000, 30000, 30000);
    // Nodes are stored in the object's own coordinates, so the anchor is converted before it is
    // compared with points of the sheet.
    const CPoint corner = box->LocalToDoc(box->m_outline.GetAt(0)->GetAt(0).Anchor());
    UseTool(ID_TOOL_EDIT_POINT);
    const int steps = UndoSteps();
    Hover(At(corner));
    Drag(At(corner), At(corner, 50, 30));
    const CPoint moved = box->LocalToDoc(box->m_outline.GetAt(0)->GetAt(0).Anchor());
    EXPECT_EQ(moved, CPoint(corner.x + 5000, corner.y + 3000));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    ASSERT_EQ(PageObjects().size(), 1u);
    // Read from the page again, since undo may put another object in the place of box.
    CDrawCurve* back = static_cast<CDrawCurve*>(PageObjects().front());
    EXPECT_EQ(back->LocalToDoc(back->m_outline.GetAt(0)->GetAt(0).Anchor()), corner);
}

// Gets a text just typed with the text tool out of typing, as each way of
// leaving the tool does.
struct LeaveTextTool {
    const char* name;
    std::function<void(TextToolWindowTest&, CDrawText*)> leave;
};

}  // namespace

TEST_F(TextToolWindowTest, ATypedTextPickedByTheSelectToolHasItsHandlesAndTakesTheEditCommands)
{
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    // Emptied first, so that the format found later can only come from this copy.
    QApplication::clipboard()->clear();
    CDrawText* text = TypeText(CPoint(20000, 30000), "ABC");
    ASSERT_NE(text, nullptr);
    const CRect bounds = text->GetBoundRect();
    // Taken after the typing, so that only the deletion may add to it: selecting and copying leave
    // no step.
    const int steps = UndoSteps();

    UseTool(ID_TOOL_SELECT);
    SelectByBand(bounds);
    ASSERT_EQ(Selected(), std::vector<CDrawObject*>{text});
    // Size handles, no caret: a press on a corner handle takes the corner.
    EXPECT_EQ(text->m_nSelectionMode, 1);
    EXPECT_EQ(text->GetEditMode(), 0);
    CPoint corner;
    ASSERT_TRUE(text->GetHandlePoint(corner, 3));
    EXPECT_EQ(text->HitTestHandle(corner.x, corner.y, View()), 3);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR, ID_OBJECT_PROPERTIES})
        EXPECT_TRUE(CommandEnabled(id)) << id;

    // Ctrl+C copies the text as an object; Del then removes it in one step.
    Widget()->setFocus();
    QTest::keyClick(Widget(), Qt::Key_C, Qt::ControlModifier);
    Settle();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("application/x-vantrelia-object")));
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});
    QTest::keyClick(Widget(), Qt::Key_Delete);
    Settle();
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_EQ(UndoSteps(), steps + 1);
    QApplication::clipboard()->clear();
}

TEST_F(TextToolWindowTest, EveryWayOfLeavingTheTextToolEndsTheTyping)
{
    const LeaveTextTool ways[] = {
        {"the select tool's button", [](TextToolWindowTest& t, CDrawText*) { t.UseTool(ID_TOOL_SELECT); }},
        {"the rectangle tool, a rectangle, then the select tool",
         [](TextToolWindowTest& t, CDrawText*) {
             t.UseTool(ID_TOOL_RECT);
             // This rectangle ends at 12000, well above the text that starts at 30000, so the band
             // drawn later does not take it in.
             t.Drag(t.At(CPoint(60000, 2000)), t.At(CPoint(80000, 12000)));
             t.UseTool(ID_TOOL_SELECT);
         }},
        {"the anchor-point tool, then the select tool",
         [](TextToolWindowTest& t, CDrawText*) {
             t.UseTool(ID_TOOL_EDIT_POINT);
             t.UseTool(ID_TOOL_SELECT);
         }},
        {"Escape, then the select tool",
         [](TextToolWindowTest& t, CDrawText*) {
             QTest::keyClick(t.Widget(), Qt::Key_Escape);
             t.UseTool(ID_TOOL_SELECT);
         }},
        {"a click elsewhere with the text tool, then the select tool",
         [](TextToolWindowTest& t, CDrawText*) {
             t.Click(t.At(CPoint(60000, 12000)));
             t.UseTool(ID_TOOL_SELECT);
         }},
        {"a double-click on the text",
         [](TextToolWindowTest& t, CDrawText* text) {
             // A quarter of the width in and half way down is a point within the first of the
             // three letters.
             const CRect b = text->GetBoundRect();
             t.DoubleClick(t.At(CPoint(b.left + b.Width() / 4, (b.top + b.bottom) / 2)));
             t.Settle();
             EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
         }},
        {"undo with the text tool, the select tool, redo",
         [](TextToolWindowTest& t, CDrawText*) {
             t.Undo();
             t.UseTool(ID_TOOL_SELECT);
             t.Redo();
         }},
        {"select all with the text tool, then the select tool",
         [](TextToolWindowTest& t, CDrawText*) {
             t.Frame()->ExecuteCommand(ID_EDIT_SELECT_ALL);
             t.Settle();
             t.UseTool(ID_TOOL_SELECT);
         }},
    };
    for (const LeaveTextTool& way : ways) {
        SCOPED_TRACE(way.name);
        CDrawText* text = TypeText(CPoint(20000, 30000), "ABC");
        ASSERT_NE(text, nullptr);
        const CRect bounds = text->GetBoundRect();
        way.leave(*this, text);
        // Looked up anew because undo and redo may bring the text back as another object. Its
        // bounds must be the same however the tool was left.
        text = PageText();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetBoundRect(), bounds);
        EXPECT_EQ(text->GetEditMode(), 0);

        SelectByBand(bounds);
        ASSERT_EQ(Selected(), std::vector<CDrawObject*>{text});
        EXPECT_EQ(text->m_nSelectionMode, 1);
        EXPECT_EQ(text->GetEditMode(), 0);
        EXPECT_TRUE(CommandEnabled(ID_EDIT_COPY));
        EXPECT_TRUE(CommandEnabled(ID_OBJECT_PROPERTIES));

        // The next round starts on an empty sheet with the select tool.
        View()->DeselectObject(nullptr, TRUE);
        // The objects are removed only after the selection is cleared, and EndModify finishes the
        // change before the next round types its text.
        for (CDrawObject* o : PageObjects()) Doc()->RemoveObject(o);
        Doc()->EndModify(nullptr);
        UseTool(ID_TOOL_SELECT);
    }
}

TEST_F(TextToolWindowTest, UndoWhileTypingKeepsTheCaretWhereTheTypingStopped)
{
    CDrawText* text = AddText("HHHH", 20000, 20000);
    UseTool(ID_TOOL_TEXT);
    // A click on the crossbar of the first H, then End.
    const CRect bounds = text->GetBoundRect();
    // With four equal letters, an eighth of the width is the middle of the first one, so the click
    // meets a stroke and opens this text instead of starting a new one.
    Click(At(CPoint(bounds.left + bounds.Width() / 8, (bounds.top + bounds.bottom) / 2)));
    ASSERT_EQ(EditedText(), text);
    Widget()->setFocus();
    QTest::keyClick(Widget(), Qt::Key_End);
    QTest::keyClicks(Widget(), "X");
    ASSERT_EQ(text->GetText(), "HHHHX");
    Undo();
    ASSERT_EQ(PageText()->GetText(), "HHHH");
    // The undo takes back the X but does not end the typing. Y landing after the fourth H shows
    // that the caret is still at the end.
    EXPECT_EQ(PageText()->GetEditMode(), 1);
    QTest::keyClicks(Widget(), "Y");
    EXPECT_EQ(PageText()->GetText(), "HHHHY");
}
