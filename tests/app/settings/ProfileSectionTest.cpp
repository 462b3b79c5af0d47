/*
 * Exercises the accessor for one named section: integers, texts, coordinate pairs and colours,
 * each with a default for a value that is missing or of the wrong kind. Values are written through
 * the accessor and read back, and the file text is compared where the stored form matters.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/app/TempSettings.h"
#include "app/settings/ProfileSection.h"

namespace {

TEST(ProfileSection, IntegersAndTextsWithTheirDefaults)
{
    TempSettings settings;
    CProfileSection section("Settings");
    EXPECT_EQ(section.GetInt("Unit", 7), 7);
    EXPECT_TRUE(section.WriteInt("Unit", -3));
    EXPECT_EQ(section.GetInt("Unit", 7), -3);
    // A null default stands for an empty text.
    EXPECT_EQ(section.GetString("Font", nullptr), "");
    EXPECT_EQ(section.GetString("Font", "Arial"), "Arial");
    EXPECT_TRUE(section.WriteString("Font", "Liberation Sans"));
    EXPECT_EQ(section.GetString("Font", "Arial"), "Liberation Sans");
    // A value of the other kind reads as missing.
    EXPECT_EQ(section.GetInt("Font", 5), 5);
    EXPECT_EQ(section.GetString("Unit", "x"), "x");
    // Texts are cut to 260 bytes.
    section.WriteString("Long", std::string(300, 'a'));
    EXPECT_EQ(section.GetString("Long", nullptr), std::string(260, 'a'));
    // Another section through the same accessor.
    section.SetSection("Grid");
    EXPECT_EQ(section.GetSection(), "Grid");
    // The -3 was stored under Settings, so after the switch to Grid the same key is missing and
    // the default comes back.
    EXPECT_EQ(section.GetInt("Unit", 1), 1);
}

TEST(ProfileSection, PairsParseFromTheLeftAndKeepDefaultsForTheRest)
{
    TempSettings settings;
    // Parsing stops at the first failure and keeps what it has: "12,abc" gives 12 with the default
    // 22. When the first number fails the second is not tried, so "abc,5" gives 11,22.
    struct Case {
        const char* stored;  // null: no value at all
        int x, y;
    } cases[] = {
        {nullptr, 11, 22},
        {"", 11, 22},
        {"5000,5000", 5000, 5000},
        {"-4,-9", -4, -9},
        {"7", 7, 22},
        {"12,abc", 12, 22},
        {"12,", 12, 22},
        {"abc,5", 11, 22},
        {" 3, 4", 3, 4},     // blanks before a number are skipped
        {"3 ,4", 3, 22},     // but the comma must follow the first number
        {"3,4,5", 3, 4},
        {"1;2", 1, 22},
        {"+8,+9", 8, 9},
        {"2147483648,1", 11, 22},  // beyond 32 bits does not parse
        {"1,-2147483649", 1, 22},
        {"-2147483648,2147483647", -2147483647 - 1, 2147483647},
    };
    CProfileSection section("Grid");
    for (const Case& c : cases) {
        // All cases share one key, so a null case deletes the value; just skipping the write could
        // leave an earlier text in place.
        if (c.stored)
            section.WriteString("Size", c.stored);
        else
            settings.Store().DeleteValue("Grid", "Size");
        EXPECT_EQ(section.GetPoint("Size", 11, 22), CPoint(c.x, c.y)) << (c.stored ? c.stored : "(missing)");
    }
    // An integer value is not a pair text: both defaults stay.
    section.WriteInt("Size", 5);
    EXPECT_EQ(section.GetPoint("Size", CPoint(11, 22)), CPoint(11, 22));
    // Only the first 259 characters are looked at.
    section.WriteString("Size", std::string(258, ' ') + "12");
    // 258 blanks and the 1 make 259 characters. The 2 is character 260, which is stored but not
    // parsed, so the result is 1 and not 12.
    EXPECT_EQ(section.GetPoint("Size", 11, 22), CPoint(1, 22));
}

TEST(ProfileSection, PairsAndColoursAreStoredInTheirFileForms)
{
    TempSettings settings;
    {
        CProfileSection section("Grid");
        EXPECT_TRUE(section.WritePoint("Size", -5000, 250));
        // The lowest int is written as a subtraction because 2147483648 does not fit an int before
        // the minus sign is applied.
        EXPECT_TRUE(section.WritePoint("Anchor", CPoint(-2147483647 - 1, 2147483647)));
        section.SetSection("Color");
        EXPECT_TRUE(section.WriteColor("Perforation", RGB(255, 0, 0)));
        EXPECT_TRUE(section.WriteColor("Sheet", RGB(255, 255, 255)));
        EXPECT_TRUE(section.WriteColor("Odd", 0xFF000000u));
    }
    // Red is the lowest byte of a colour, so pure red is 255. Colours are stored as signed 32-bit
    // integers, which turns 0xFF000000 into -16777216; reading must undo that.
    EXPECT_EQ(settings.ReadFile(),
              "[Grid]\nSize=\"-5000,250\"\nAnchor=\"-2147483648,2147483647\"\n\n"
              "[Color]\nPerforation=255\nSheet=16777215\nOdd=-16777216\n");
    settings.Reopen();
    CProfileSection section("Color");
    EXPECT_EQ(section.GetColor("Perforation", 0), RGB(255, 0, 0));
    EXPECT_EQ(section.GetColor("Odd", 0), 0xFF000000u);
    EXPECT_EQ(section.GetColor("Missing", RGB(1, 2, 3)), RGB(1, 2, 3));
    section.SetSection("Grid");
    EXPECT_EQ(section.GetPoint("Anchor", 0, 0), CPoint(-2147483647 - 1, 2147483647));
}

TEST(ProfileSection, FailedWriteIsReported)
{
    TempSettings settings;
    CProfileSection section("Settings");
    // An equals sign in the key clashes with the Key=value lines of the file, so the write returns
    // false.
    EXPECT_FALSE(section.WriteInt("Bad=Name", 1));
}

}  // namespace
