/*
 * Checks the dialog that asks for a symbol group's name: which names OK accepts, which caption it
 * shows and how it is run. A refused name leads to one message through the scripted prompter and
 * stays in the dialog. DoModal hands the dialog to the registered runner and cancels when there is
 * none.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/edit/NewSymbolGroupDlg.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

TEST(NewSymbolGroupDlgTest, EveryCharacterAFolderNameCannotHoldIsRefusedWithMessage180)
{
    struct Case {
        std::string name;
        BOOL accepted;
    };
    // Each of the nine forbidden characters has a row of its own. An empty name is accepted, and
    // so are spaces, dots and letters beyond ASCII.
    const Case cases[] = {
        {"Animals", TRUE},  {"", TRUE},          {"Two words", TRUE}, {"Ünïcode ÄÖ", TRUE},
        {"a\\b", FALSE},    {"a/b", FALSE},      {"a:b", FALSE},      {"a*b", FALSE},
        {"a?b", FALSE},     {"a\"b", FALSE},     {"a<b", FALSE},      {"a>b", FALSE},
        {"|", FALSE},       {"dots.are-fine_", TRUE},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        ScopedPrompter scope(prompter);
        CNewSymbolGroupDlg dialog;
        dialog.m_strName = c.name;
        EXPECT_EQ(dialog.OnOK(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(prompter.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(prompter.messages.size(), 1u) << c.name;
        EXPECT_EQ(prompter.messages[0].text,
                  "A name cannot contain any of the following characters:\n\n   \\ / : * ? \" < > |");
        // The mask keeps just the button part of the type, so an icon flag would not fail the
        // comparison.
        EXPECT_EQ(prompter.messages[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        EXPECT_EQ(dialog.m_strName, c.name) << "the name stays for the user to correct";
    }
}

TEST(NewSymbolGroupDlgTest, TheTitleReplacesTheCaptionOnlyWhenSet)
{
    CNewSymbolGroupDlg dialog;
    EXPECT_EQ(dialog.GetCaption(), "New Group");
    EXPECT_TRUE(dialog.m_strName.empty());
    dialog.m_strTitle = "Rename Group";
    EXPECT_EQ(dialog.GetCaption(), "Rename Group");
}

TEST(NewSymbolGroupDlgTest, WithoutARunnerTheDialogCancelsAndRegistersItsStrings)
{
    CNewSymbolGroupDlg dialog;
    dialog.m_strName = "kept";
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_strName, "kept");
    EXPECT_EQ(LoadString(IDS_RENAME_GROUP), "Rename Group");

    struct Answer : CNewSymbolGroupDlgRunner {
        int Run(CNewSymbolGroupDlg& d) override
        {
            d.m_strName = "Typed";
            return IDOK;
        }
    } answer;
    // The runner is a local object, so the former one has to be put back before the test ends. The
    // last check does this and also shows that the setter returns the runner it replaces.
    CNewSymbolGroupDlgRunner* previous = SetNewSymbolGroupDlgRunner(&answer);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, "Typed");
    EXPECT_EQ(SetNewSymbolGroupDlgRunner(previous), &answer);
}

}  // namespace
