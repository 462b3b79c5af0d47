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

TEST(CodePage, ExactConversionsOfCharactersAndNames)
{
    struct Case {
        UINT code;
        int codePage;
        bool ok;
        char32_t unicode;
    };
    for (const Case& c : {Case{'A', 1252, true, U'A'}, Case{0x80, 1252, true, U'\u20AC'}, Case{0x81, 1252, false, 0},
                          Case{0x93FA, 932, true, U'\u65E5'}, Case{0x93, 932, false, 0}, Case{0x4142, 1252, false, 0},
                          Case{0x10000, 932, false, 0}, Case{0xE9, 1252, true, U'\u00E9'}}) {
        char32_t unicode = 0;
        EXPECT_EQ(AnsiCodeToUnicode(c.code, unicode, c.codePage), c.ok) << c.code;
        if (c.ok) {
            EXPECT_EQ(unicode, c.unicode) << c.code;
            UINT back = 0;
            EXPECT_TRUE(UnicodeToAnsiCode(unicode, back, c.codePage));
            EXPECT_EQ(back, c.code);
        }
    }
    UINT code = 0;
    // No best-fit stand-ins: A with macron is not an A.
    EXPECT_FALSE(UnicodeToAnsiCode(U'\u0100', code, 1252));
    EXPECT_FALSE(UnicodeToAnsiCode(U'\u65E5', code, 1252));

    std::string name;
    EXPECT_TRUE(Utf16ToAnsiExact(u"IPA\u30B4\u30B7\u30C3\u30AF", name, 932));
    EXPECT_EQ(name, "IPA\x83\x53\x83\x56\x83\x62\x83\x4E");
    name = "kept";
    EXPECT_FALSE(Utf16ToAnsiExact(u"IPA\u30B4", name, 1252));
    EXPECT_EQ(name, "kept");
}
