#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "app/tools/TextTool.h"
#include "drawing/DrawText.h"
#include "platform/CodePage.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

// The text tool and the anchor-point tool in the window, driven through the
// real widgets with the test fonts; a pixel is 100 micrometres.
class TextToolWindowTest : public GestureFixture {
protected:
    CDrawText* EditedText() { return static_cast<CTextTool*>(FindTool(kToolText))->m_pText; }
    // Dark pixels of the view inside a document rectangle.
    int DarkPixels(const CRect& doc)
    {
        QApplication::processEvents();
        const QImage image = Widget()->viewport()->grab().toImage();
        const QRect area = QRect(At(doc.TopLeft()), At(doc.BottomRight())).normalized().intersected(image.rect());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 96;
        return dark;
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
    QTest::keyClick(Widget(), Qt::Key_Backspace);
    QTest::keyClick(Widget(), Qt::Key_Delete);
    QTest::keyClick(Widget(), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(Widget(), "X");
    EXPECT_EQ(text->GetText(), "X");
    EXPECT_EQ(PageObjects(), std::vector<CDrawObject*>{text});

    Undo();
    EXPECT_TRUE(PageObjects().empty());
}

TEST_F(TextToolWindowTest, AnInputMethodCommitIsTypedInTheDocumentsCodePage)
{
    const char* saved = std::getenv("VANTRELIA_CODEPAGE");
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("VANTRELIA_CODEPAGE", "932", 1);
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
    EXPECT_EQ(text->GetChars()[0].m_nCode, 0x82A0);

    if (saved != nullptr) ::setenv("VANTRELIA_CODEPAGE", previous.c_str(), 1);
    else ::unsetenv("VANTRELIA_CODEPAGE");
    ResetAnsiCodePage();
}

TEST_F(TextToolWindowTest, TheAnchorToolDragsANodeWithTheMouseAndUndoPutsItBack)
{
    CDrawCurve* box = AddBox(20000, 20000, 30000, 30000);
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
    CDrawCurve* back = static_cast<CDrawCurve*>(PageObjects().front());
    EXPECT_EQ(back->LocalToDoc(back->m_outline.GetAt(0)->GetAt(0).Anchor()), corner);
}

}  // namespace
