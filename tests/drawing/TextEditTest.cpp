/*
 * Drives the editing side of a text: typing, selecting, replacing, deleting and reading back
 * lines. Most cases make an edit and compare the resulting character codes, then the selection or
 * the returned strings. Positions are indexes into the character list, which closes with an end
 * marker of code 0, so the caret may stand on that marker. The half-typed double-byte character
 * and the code page are shared by the whole process, so the fixture resets them around the cases.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawText.h"
#include "geometry/Polyline.h"
#include "platform/CodePage.h"
#include "tests/TestFonts.h"

namespace {

// Clears the pending lead byte both before and after a case, so a lone first byte cannot join with
// a character typed in another one.
class TextEditTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        CFontTestBase::SetUp();
        CDrawText::ResetPendingLeadByte();
        ASSERT_TRUE(dejavu.CreateFont("DejaVu Sans", kFontTrueType));
    }
    void TearDown() override
    {
        CDrawText::ResetPendingLeadByte();
        ::unsetenv("VANTRELIA_CODEPAGE");
        // Has to follow the removal of the variable, or code page 932 could stay in force for
        // later cases.
        ResetAnsiCodePage();
        CFontTestBase::TearDown();
    }
    // Includes the end marker: an empty text gives {0}, and n characters give n + 1 codes.
    static std::vector<int> Codes(const CDrawText& t)
    {
        std::vector<int> out;
        for (const CTextPolylineChar& c : t.GetChars()) out.push_back(c.m_nCode);
        return out;
    }
    CBoldTTFont dejavu;
};

}  // namespace

TEST_F(TextEditTest, TypingTwoLines)
{
    auto t = MakeText("", &dejavu);
    t->InsertChar('A', TRUE);
    t->InsertChar('\r', TRUE);
    t->InsertChar('B', TRUE);
    EXPECT_EQ(Codes(*t), (std::vector<int>{'A', 13, 'B', 0}));
    EXPECT_EQ(t->GetLineCount(), 2);
    // The codes sit at A = 0, break = 1, B = 2 and marker = 3, so the second line starts at 2.
    EXPECT_EQ(t->LineIndex(1), 2);
    EXPECT_EQ(t->LineFromChar(3), 1);
    EXPECT_EQ(t->LineFromChar(-5), 0);
    // Positions outside the text are limited to the first or last line, whereas a line number past
    // the end gives -1.
    EXPECT_EQ(t->LineFromChar(99), 1);
    EXPECT_EQ(t->LineIndex(2), -1);
    EXPECT_EQ(t->GetText(), "A\rB");
    int anchor = -1, caret = -1;
    t->GetSel(anchor, caret);
    EXPECT_EQ(anchor, 3);
    EXPECT_EQ(caret, 3);
}

TEST_F(TextEditTest, DoubleByteCharacterTypedAsTwoBytesSurvivesBetweenTexts)
{
    ::setenv("VANTRELIA_CODEPAGE", "932", 1);
    // Must come after the variable is set for 932 to take effect. In that code page 0x82 is the
    // first byte of a two-byte character.
    ResetAnsiCodePage();
    auto first = MakeText("", &dejavu);
    auto second = MakeText("", &dejavu);
    first->InsertChar(0x82, TRUE);
    EXPECT_EQ(Codes(*first), std::vector<int>{0});
    // The first byte waits in the high half, and 0xA0 then completes it to 0x82A0. Until then the
    // text holds only its end marker.
    EXPECT_EQ(CDrawText::GetPendingLeadByte(), 0x8200);
    // The trail byte arrives at another text: the pending half is process-wide.
    second->InsertChar(0xA0, TRUE);
    EXPECT_EQ(Codes(*second), (std::vector<int>{0x82A0, 0}));
    EXPECT_EQ(CDrawText::GetPendingLeadByte(), 0);
    std::string line;
    // Lengths count bytes, so this single character gives 2.
    EXPECT_EQ(second->GetLineText(0, line), 2);
    EXPECT_EQ(line, "\x82\xA0");
    second->SetSel(0, -1);
    std::string selected;
    second->GetSelectedText(selected);
    EXPECT_EQ(selected, "\x82\xA0");
}

TEST_F(TextEditTest, SetSelSelectsAllOrCollapses)
{
    auto t = MakeText("Hello", &dejavu);
    t->SetSel(0, -1);
    int anchor = 0, caret = 0;
    t->GetSel(anchor, caret);
    EXPECT_EQ(anchor, 0);
    EXPECT_EQ(caret, 5);
    t->SetSel(2, 4);
    // An anchor of -1 drops the selection to its start: 2 to 4 becomes 2 to 2, and the second
    // argument is ignored.
    t->SetSel(-1, 1);
    t->GetSel(anchor, caret);
    EXPECT_EQ(anchor, 2);
    EXPECT_EQ(caret, 2);
    // Out-of-range values are limited to the last index.
    t->SetSel(50, 70);
    t->GetSel(anchor, caret);
    EXPECT_EQ(anchor, 5);
    EXPECT_EQ(caret, 5);
    // As the second argument only -1 means the end of the text; -3 is limited to 0.
    t->SetSel(1, -3);
    t->GetSel(anchor, caret);
    EXPECT_EQ(caret, 0);
}

TEST_F(TextEditTest, InsertStringDropsLineFeedsAndReplacesTheSelection)
{
    auto t = MakeText("abc", &dejavu);
    t->SetSel(0, -1);
    EXPECT_TRUE(t->InsertString("X\r\nY"));
    EXPECT_EQ(Codes(*t), (std::vector<int>{'X', 13, 'Y', 0}));
    std::string both;
    EXPECT_EQ(t->GetLineText(0, both), 3);
    EXPECT_EQ(both, "X\rY");
    std::string second = "pre";
    // The text is appended to what the string already holds and the total length is returned: 3 +
    // 1 = 4.
    EXPECT_EQ(t->GetLineText(1, second), 4);
    EXPECT_EQ(second, "preY");
    std::string none;
    EXPECT_EQ(t->GetLineText(2, none), 0);
}

TEST_F(TextEditTest, LineIndexOfANegativeLineUsesTheCaret)
{
    auto t = MakeText("a\rb\rc", &dejavu);
    t->SetSel(1, 1);
    EXPECT_EQ(t->LineIndex(-1), 2);  // line 1 starts after the first break
    t->SetSel(2, 2);
    EXPECT_EQ(t->LineIndex(-1), 4);
    t->SetSel(3, 3);
    EXPECT_EQ(t->LineIndex(-1), -1);
}

TEST_F(TextEditTest, DeleteSelectionKeepsCompositionCharacters)
{
    auto t = MakeText("", &dejavu);
    t->m_strBefore = "ab";
    t->m_strComposition = "XY";
    t->m_strAfter = "cd";
    // Builds the characters from the three parts; a null argument leaves that part as it was set
    // above.
    t->SetTextParts(nullptr, nullptr, "cd");
    ASSERT_EQ(Codes(*t), (std::vector<int>{'a', 'b', 'X', 'Y', 'c', 'd', 0}));
    // Covers b, X, Y and c. Only b and c go, and the caret ends at the start of the old selection.
    t->SetSel(1, 5);
    EXPECT_TRUE(t->DeleteSelection());
    EXPECT_EQ(Codes(*t), (std::vector<int>{'a', 'X', 'Y', 'd', 0}));
    int anchor = 0, caret = 0;
    t->GetSel(anchor, caret);
    EXPECT_EQ(anchor, 1);
    EXPECT_EQ(caret, 1);
    // Nothing selected: nothing changes.
    EXPECT_FALSE(t->DeleteSelection());
    // Four characters and the end marker.
    EXPECT_EQ(t->GetChars().size(), 5u);
    std::string unchanged = "keep";
    t->GetSelectedText(unchanged);
    EXPECT_EQ(unchanged, "keep");
}

TEST_F(TextEditTest, TypingInsideACompositionGoesInFrontOfIt)
{
    auto t = MakeText("", &dejavu);
    t->m_strComposition = "XY";
    t->SetTextParts("a", nullptr, "");
    ASSERT_EQ(Codes(*t), (std::vector<int>{'a', 'X', 'Y', 0}));
    // Between X and Y. The typed character still lands at index 1, before the whole composition.
    t->SetSel(2, 2);
    t->InsertChar('q', FALSE);
    EXPECT_EQ(Codes(*t), (std::vector<int>{'a', 'q', 'X', 'Y', 0}));
}

TEST_F(TextEditTest, SelectionOutlineOfOneAndTwoLines)
{
    auto t = MakeText("ab\rcd", &dejavu);
    const auto& ch = t->GetChars();
    t->SetSel(0, 2);
    ASSERT_NE(t->m_pSelectionOutline, nullptr);
    ASSERT_EQ(t->m_pSelectionOutline->GetSize(), 1);
    const CPolyline* one = t->m_pSelectionOutline->GetAt(0);
    // Up the left side, along the tops, then back along the bottoms to the start. Each character
    // adds four points and the closing point makes one more, so two give 9.
    const std::vector<CPoint> expected1{ch[0].m_ptCorners[3], ch[0].m_ptCorners[0], ch[0].m_ptCorners[1],
                                        ch[1].m_ptCorners[0], ch[1].m_ptCorners[1], ch[1].m_ptCorners[2],
                                        ch[1].m_ptCorners[3], ch[0].m_ptCorners[2], ch[0].m_ptCorners[3]};
    ASSERT_EQ(one->GetSize(), static_cast<int>(expected1.size()));
    for (int i = 0; i < one->GetSize(); ++i) EXPECT_EQ(one->GetAt(i), t->LocalToDoc(expected1[static_cast<std::size_t>(i)])) << i;
    // Across the break: the break closes the first line, the second starts anew.
    t->SetSel(1, 4);
    // The selection holds b, the break and c: two cells on the first line give 9 points, one on
    // the second gives 5.
    ASSERT_EQ(t->m_pSelectionOutline->GetSize(), 2);
    EXPECT_EQ(t->m_pSelectionOutline->GetAt(0)->GetSize(), 9);
    EXPECT_EQ(t->m_pSelectionOutline->GetAt(1)->GetSize(), 5);
    EXPECT_EQ(t->m_pSelectionOutline->GetAt(1)->GetAt(0), t->LocalToDoc(ch[3].m_ptCorners[3]));
    // Caret only: one two-point line down the caret cell's left edge.
    t->SetSel(1, 1);
    ASSERT_EQ(t->m_pSelectionOutline->GetSize(), 1);
    EXPECT_EQ(t->m_pSelectionOutline->GetAt(0)->GetSize(), 2);
}
