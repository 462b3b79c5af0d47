// The font replacement question without its form: which face an answer takes.
#include <string>

#include <gtest/gtest.h>

#include "app/document/ReplaceFontDlg.h"

// Answers the question directly through its handlers, with a pointer to the selected face in place
// of a list control. The selected face counts only for the replace method; otherwise the proposed
// face stays.
TEST(ReplaceFontDlg, AnswerTakesTheSelectedFaceOnlyWhenReplacing)
{
    struct Case {
        const char* name;
        int method;
        const char* selected;  // null: the list has no selection
        bool applyAll;
        bool listEnabled;
        const char* face;
    };
    const Case cases[] = {
        {"replace with a selection", CReplaceFontDlg::kReplace, "DejaVu Serif", false, true, "DejaVu Serif"},
        {"replace from an empty list", CReplaceFontDlg::kReplace, nullptr, false, true, "Arial"},
        {"shapes ignore the selection", CReplaceFontDlg::kConvertToShapes, "DejaVu Serif", false, false, "Arial"},
        {"apply all with a selection", CReplaceFontDlg::kReplace, "DejaVu Serif", true, true, "DejaVu Serif"},
        {"apply all as shapes", CReplaceFontDlg::kConvertToShapes, "DejaVu Serif", true, false, "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReplaceFontDlg dlg;
        // The second name is the proposal. It is what the result holds when nothing is selected or
        // when shapes are chosen.
        dlg.SetFontNames("Gone Face", "Arial");
        dlg.m_nMethod = c.method;
        // Checked before answering, because the list depends on the method alone: it is enabled
        // for replace and disabled for shapes.
        EXPECT_EQ(dlg.IsFontListEnabled() != FALSE, c.listEnabled);
        const std::string selected = c.selected != nullptr ? c.selected : "";
        if (c.applyAll) {
            // No selection is passed as a null pointer and not as an empty string, so the handler
            // can tell the two apart.
            dlg.OnApplyAll(c.selected != nullptr ? &selected : nullptr);
        } else {
            dlg.OnOK(c.selected != nullptr ? &selected : nullptr);
        }
        EXPECT_EQ(dlg.m_strReplaceFont, c.face);
        EXPECT_EQ(dlg.m_bApplyAll, c.applyAll ? 1 : 0);
        // Answering changes neither the chosen method nor the missing face, which the caller still
        // needs afterwards.
        EXPECT_EQ(dlg.m_nMethod, c.method);
        EXPECT_EQ(dlg.m_strMissingFont, "Gone Face");
    }
}

TEST(ReplaceFontDlg, MessageNamesTheMissingFace)
{
    CReplaceFontDlg dlg;
    dlg.SetFontNames("Gone Face", "Arial");
    EXPECT_EQ(dlg.GetMessageText(), "Font \"Gone Face\" not installed.");
}
