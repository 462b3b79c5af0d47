#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/CodePage.h"

TEST(CodePage, ConvertsAtTheEdges)
{
    EXPECT_EQ(AnsiToUtf8("caf\xE9", 1252), "caf\xC3\xA9");
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9", 1252), "caf\xE9");
    // A character the code page cannot hold becomes '?'.
    EXPECT_EQ(Utf8ToAnsi("a\xE6\x97\xA5z", 1252), "a?z");
    // Shift-JIS round trip of a kanji.
    std::string sjis = Utf8ToAnsi("\xE6\x97\xA5", 932);
    EXPECT_EQ(sjis, "\x93\xFA");
    EXPECT_TRUE(IsDBCSLeadByte(0x93, 932));
    EXPECT_FALSE(IsDBCSLeadByte(0x93, 1252));
    EXPECT_EQ(Utf16ToAnsi(u"Ab\u00e9", 1252), "Ab\xE9");
    EXPECT_EQ(AnsiToUtf16("Ab\xE9", 1252), u"Ab\u00e9");
}

TEST(CodePage, FollowsLocaleAndOverride)
{
    setenv("VANTRELIA_CODEPAGE", "932", 1);
    ResetAnsiCodePage();
    EXPECT_EQ(GetAnsiCodePage(), 932);
    unsetenv("VANTRELIA_CODEPAGE");
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    ResetAnsiCodePage();
    EXPECT_EQ(GetAnsiCodePage(), 949);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ResetAnsiCodePage();
    EXPECT_EQ(GetAnsiCodePage(), 1252);
    unsetenv("LC_ALL");
    ResetAnsiCodePage();
}
