#include <new>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

TEST(Prompter, ScriptedAnswersThenDefaults)
{
    ScriptedPrompter p;
    ScopedPrompter scope(p);
    p.QueueAnswer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("Note"), IDOK);
    ASSERT_EQ(p.messages.size(), 4u);
    EXPECT_EQ(p.messages[0].text, "Save?");
    EXPECT_EQ(p.messages[0].type, static_cast<UINT>(MB_YESNO));
}

TEST(Prompter, StandardReportsOfExceptions)
{
    ScriptedPrompter p;
    ScopedPrompter scope(p);
    auto report = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            ReportCurrentException();
        }
    };
    report([] { throw CArchiveException(CArchiveException::endOfFile); });
    report([] { throw CArchiveException(CArchiveException::badIndex); });
    report([] { throw CArchiveException(CArchiveException::badSchema); });
    report([] { throw std::bad_alloc(); });
    report([] { throw CUserException(); });  // silent
    report([] { throw CFileException(CFileException::fileNotFound, 2, "a.vnl"); });
    ASSERT_EQ(p.messages.size(), 5u);
    EXPECT_EQ(p.messages[0].text, "Unexpected file format.");
    EXPECT_EQ(p.messages[1].text, "Unexpected file format.");
    EXPECT_EQ(p.messages[2].text, "Unexpected file format.");
    EXPECT_EQ(p.messages[3].text, "Out of memory.");
    EXPECT_EQ(p.messages[4].text, "a.vnl was not found.");
}

TEST(StringTable, LaterTablesReplaceAndFormatSubstitutes)
{
    static const StringResource english[] = {{1000, "Hello %1, %2"}};
    static const StringResource other[] = {{1000, "Hallo %1, %2"}};
    RegisterStringTable(english);
    EXPECT_EQ(FormatMessageText(LoadString(1000), {"a", "b"}), "Hello a, b");
    RegisterStringTable(other);
    EXPECT_EQ(LoadString(1000), "Hallo %1, %2");
    EXPECT_EQ(LoadString(999999), "");
    EXPECT_EQ(FormatMessageText("%1%%3", {"x"}), "x%%3");
}
