/*
 * Exercises the exchange between edit-control text and stored values: lengths in micrometres shown
 * as millimetres or inches, hundredths, and signed or unsigned integers. A map-backed dialog takes
 * the place of real controls, and a scripted prompter collects the messages of a refusal.
 * RunDataExchange drives a lambda in one of two directions: FALSE writes the value into the
 * control, TRUE reads the control into the value. A refusal makes it return FALSE, so the tests
 * look at the result, the value, the message and the focused control together.
 */
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/LengthField.h"
#include "tests/CommaLocale.h"
#include "platform/Prompter.h"

namespace {

// A dialog of edit controls held as texts.
class FakeControls : public IDialogControls {
public:
    std::string GetControlText(int id) const override
    {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetControlText(int id, const std::string& text) override { texts[id] = text; }
    bool IsControlReadOnly(int id) const override { return readOnly.count(id) != 0 && readOnly.at(id); }
    void FocusControl(int id) override { focused = id; }

    std::map<int, std::string> texts;
    std::map<int, bool> readOnly;
    int focused = 0;
};

constexpr int kEdit = 1001;

// What saving a field gave; the prompter recorded the refusals.
struct SaveResult {
    BOOL ok;
    int value;
    std::vector<ScriptedPrompter::Message> messages;
    int focused;
};

// Saves `text` typed into field kEdit through `exchange`.
template <typename Exchange>
SaveResult SaveField(const std::string& text, int start, Exchange exchange)
{
    FakeControls dlg;
    dlg.texts[kEdit] = text;
    // The prompter is declared before the scope that installs it, so it is destroyed after it.
    // Both must exist before the exchange runs, because a refusal reports through the installed
    // prompter.
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    int value = start;
    BOOL ok = RunDataExchange(dlg, TRUE, [&](CDataExchange* dx) { exchange(dx, value); });
    return {ok, value, prompter.messages, dlg.focused};
}

// Saves `text` typed into a length field.
SaveResult SaveLength(const std::string& text, BOOL inch, int start = 777)
{
    return SaveField(text, start, [inch](CDataExchange* dx, int& value) { DDX_Length(dx, kEdit, value, inch); });
}

TEST(LengthFieldTest, FormatsInTheDisplayUnit)
{
    // Millimetres get up to three decimals and inches up to four, with trailing zeros dropped:
    // 5000 / 25400 is 0.19685 and shows as 0.1969, while one micrometre is 0.00004 inch and shows
    // as 0.
    struct Case {
        int micrometres;
        BOOL inch;
        const char* text;
    } cases[] = {
        {25400, TRUE, "1"},          {25400, FALSE, "25.4"},     {12500, FALSE, "12.5"},   {0, FALSE, "0"},
        {-1, FALSE, "-0.001"},       {5000, TRUE, "0.1969"},     {1, TRUE, "0"},            {-25400, TRUE, "-1"},
        {2147483647, FALSE, "2147483.647"}, {100000, FALSE, "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLength(c.micrometres, c.inch), c.text) << c.micrometres << (c.inch ? " inch" : " mm");
}

TEST(LengthFieldTest, ParseNumberTable)
{
    // A zero result counts where the text starts, after blanks, with the digit 0: "0.0" passes,
    // "-0" and ".0" do not. Anything but blanks after the number also refuses the text, as in
    // "0abc".
    struct Case {
        const char* text;
        BOOL ok;
        double value;
    } cases[] = {
        {"12.5", TRUE, 12.5},   {" \t12.5 \t", TRUE, 12.5}, {"0", TRUE, 0.0},      {"0.0", TRUE, 0.0},
        {"-3", TRUE, -3.0},     {"+4", TRUE, 4.0},          {"1e3", TRUE, 1000.0}, {"", FALSE, 0.0},
        {"   ", FALSE, 0.0},    {"abc", FALSE, 0.0},        {"-0", FALSE, 0.0},    {".0", FALSE, 0.0},
        {"12,5", FALSE, 12.0},  {"12.5x", FALSE, 12.5},     {"0abc", FALSE, 0.0},
    };
    for (const Case& c : cases) {
        // The start value -99 shows that v is written even on refusal: "12,5" leaves 12, the part
        // before the comma, and "abc" leaves 0.
        double v = -99.0;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
    }
}

TEST(LengthFieldTest, ParsingAndPrintingIgnoreTheUsersLocale)
{
    // Must come before the switch of locale: the locale belongs to the whole process, so later
    // tests would otherwise run with the comma too.
    CLocaleRestore restore;
    if (UseCommaLocale() == nullptr)
        GTEST_SKIP() << "no comma-decimal locale available";
    // The locale is in force: the C library itself now writes a comma.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 12.5);
    EXPECT_STREQ(probe, "12,5");

    double v = 0.0;
    EXPECT_TRUE(ParseNumber("12.5", v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_FALSE(ParseNumber("12,5", v));
    EXPECT_EQ(FormatLength(12500, FALSE), "12.5");
    EXPECT_EQ(FormatPointText(CPoint(25400, 12700), FALSE), "25.4, 12.7 mm");
    SaveResult r = SaveLength("12,5", FALSE);
    EXPECT_FALSE(r.ok);
    r = SaveLength("12.5", FALSE);
    EXPECT_EQ(r.value, 12500);
}

TEST(LengthFieldTest, SavingTable)
{
    struct Case {
        const char* text;
        BOOL inch;
        int value;
    } cases[] = {
        {"12.5 ", FALSE, 12500},
        {"1", TRUE, 25400},
        {"-0.0005", FALSE, -1},  // half away from zero
        {"0.0005", FALSE, 1},
        {"123456789", FALSE, 1234567000},  // only the first seven characters are read
        {"\t2", FALSE, 2000},
        {"0.5", TRUE, 12700},
    };
    for (const Case& c : cases) {
        SaveResult r = SaveLength(c.text, c.inch);
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_TRUE(r.messages.empty()) << c.text;
    }
}

TEST(LengthFieldTest, AFieldStillShowingItsLengthGivesThatLengthBack)
{
    // Shown, then read back untouched: the shown text stands for the length
    // even where reading it as a number would move it (rounded inches,
    // texts longer than the seven characters read).
    struct Case {
        int micrometres;
        BOOL inch;
        const char* shown;
    } cases[] = {
        {1000000, TRUE, "39.3701"},   {-1000000, TRUE, "-39.3701"}, {100, TRUE, "0.0039"},
        {10000000, TRUE, "393.7008"}, {1234567, FALSE, "1234.567"}, {12345, TRUE, "0.486"},
        {25400, TRUE, "1"},           {0, FALSE, "0"},
    };
    for (const Case& c : cases) {
        FakeControls dlg;
        int value = c.micrometres;
        ASSERT_TRUE(RunDataExchange(dlg, FALSE, [&](CDataExchange* dx) { DDX_Length(dx, kEdit, value, c.inch); }));
        EXPECT_EQ(dlg.texts[kEdit], c.shown) << c.micrometres;
        // value must still hold the length when saving, since the text is compared with how that
        // length would be shown. Read as a number, "0.0039" would give 0.0039 * 25400 = 99.06, so
        // 100 would drift to 99.
        EXPECT_TRUE(RunDataExchange(dlg, TRUE, [&](CDataExchange* dx) { DDX_Length(dx, kEdit, value, c.inch); }));
        EXPECT_EQ(value, c.micrometres) << c.shown;
    }
    // The same text typed over another length is read as a number.
    EXPECT_EQ(SaveLength("39.3701", TRUE).value, 1000001);
    // Here the field started at 777, so the text is cut to "1234.56" and gives 1234560. In the
    // inch case above, 39.3701 * 25400 is 1000000.54, which rounds to 1000001.
    EXPECT_EQ(SaveLength("1234.567", FALSE).value, 1234560);
}

TEST(LengthFieldTest, TextThatIsNoNumberIsRefused)
{
    for (const char* text : {"12,5", "", "abc", "1 2"}) {
        SaveResult r = SaveLength(text, FALSE);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.value, 777) << text;
        ASSERT_EQ(r.messages.size(), 1u) << text;
        EXPECT_EQ(r.messages[0].text, "Enter a number.");
        EXPECT_EQ(r.focused, kEdit);
    }
}

TEST(LengthFieldTest, LengthBeyond32BitsFailsWithTheRangeMessage)
{
    // 9999999 mm and 1e99 inch do not fit in 32-bit micrometres.
    struct Case {
        const char* text;
        BOOL inch;
        const char* message;
    } cases[] = {
        {"9999999", FALSE, "Enter a number between -2147483.648 and 2147483.647."},
        {"1e99", TRUE, "Enter a number between -84546.6003 and 84546.6003."},
        {"-999999", TRUE, "Enter a number between -84546.6003 and 84546.6003."},
        {"inf", FALSE, "Enter a number between -2147483.648 and 2147483.647."},
        {"nan", FALSE, "Enter a number between -2147483.648 and 2147483.647."},
    };
    // No text is longer than seven characters, so the cut plays no part; the product is what is
    // too large, as 9999999 * 1000 = 9999999000 against 2147483647. The limits in the message are
    // the 32-bit ends in the display unit: 2147483647 / 25400 = 84546.6003. "inf" and "nan" pass
    // as numbers and get the range message as well.
    for (const Case& c : cases) {
        SaveResult r = SaveLength(c.text, c.inch);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.value, 777) << c.text;
        ASSERT_EQ(r.messages.size(), 1u) << c.text;
        EXPECT_EQ(r.messages[0].text, c.message) << c.text;
    }
}

TEST(LengthFieldTest, LoadingWritesTheTextAndReadOnlyFieldsAreNotRead)
{
    FakeControls dlg;
    int value = 25400;
    EXPECT_TRUE(RunDataExchange(dlg, FALSE, [&](CDataExchange* dx) { DDX_Length(dx, kEdit, value, TRUE); }));
    EXPECT_EQ(dlg.texts[kEdit], "1");
    EXPECT_TRUE(RunDataExchange(dlg, FALSE, [&](CDataExchange* dx) { DDX_Length(dx, kEdit, value, FALSE); }));
    EXPECT_EQ(dlg.texts[kEdit], "25.4");

    dlg.texts[kEdit] = "not a number";
    dlg.readOnly[kEdit] = true;
    // Reading this text would fail with a message; the read-only control is passed over instead,
    // so the exchange succeeds and the length stays.
    EXPECT_TRUE(RunDataExchange(dlg, TRUE, [&](CDataExchange* dx) { DDX_Length(dx, kEdit, value, FALSE); }));
    EXPECT_EQ(value, 25400);
}

TEST(LengthFieldTest, HundredthsUseControl1020)
{
    FakeControls dlg;
    // The value counts hundredths of the shown unit: 1250 shows as 12.5, and -0.005 is -0.5
    // hundredths, rounded away from zero to -1.
    int value = 1250;
    EXPECT_TRUE(RunDataExchange(dlg, FALSE, [&](CDataExchange* dx) { DDX_Hundredths(dx, value); }));
    EXPECT_EQ(dlg.texts[IDC_HUNDREDTHS_EDIT], "12.5");
    dlg.texts[IDC_HUNDREDTHS_EDIT] = "-0.005";
    EXPECT_TRUE(RunDataExchange(dlg, TRUE, [&](CDataExchange* dx) { DDX_Hundredths(dx, value); }));
    EXPECT_EQ(value, -1);

    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    dlg.texts[IDC_HUNDREDTHS_EDIT] = "9e99";
    EXPECT_FALSE(RunDataExchange(dlg, TRUE, [&](CDataExchange* dx) { DDX_Hundredths(dx, value); }));
    EXPECT_EQ(value, -1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Enter a number between -21474836.48 and 21474836.47.");
}

TEST(LengthFieldTest, RangeCheckInTheDisplayUnit)
{
    FakeControls dlg;
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    // The limits are given in micrometres but reported in the display unit, so 10000 reads as 10
    // for millimetres and 25400 as 1 for inches. 10001 is one micrometre too many.
    EXPECT_TRUE(RunDataExchange(dlg, TRUE, [](CDataExchange* dx) { DDV_MinMaxLength(dx, 5000, 0, 10000, FALSE); }));
    EXPECT_FALSE(RunDataExchange(dlg, TRUE, [](CDataExchange* dx) { DDV_MinMaxLength(dx, 10001, 0, 10000, FALSE); }));
    EXPECT_FALSE(RunDataExchange(dlg, TRUE, [](CDataExchange* dx) { DDV_MinMaxLength(dx, -12700, 0, 25400, TRUE); }));
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, "Enter a number between 0 and 10.");
    EXPECT_EQ(prompter.messages[1].text, "Enter a number between 0 and 1.");
    // Towards the dialog nothing is checked.
    EXPECT_TRUE(RunDataExchange(dlg, FALSE, [](CDataExchange* dx) { DDV_MinMaxLength(dx, 99999, 0, 1, FALSE); }));
}

TEST(LengthFieldTest, PointText)
{
    // Coordinates keep a fixed number of decimals, three for inches and one for millimetres,
    // unlike a length field: 12700 / 25400 reads 0.500. -50 micrometres is -0.05 mm and rounds
    // away from zero to -0.1.
    EXPECT_EQ(FormatPointText(CPoint(25400, 12700), TRUE), "1.000, 0.500 inch");
    EXPECT_EQ(FormatPointText(CPoint(25400, 12700), FALSE), "25.4, 12.7 mm");
    EXPECT_EQ(FormatPointText(CPoint(-50, 0), FALSE), "-0.1, 0.0 mm");
    EXPECT_EQ(GetInchText(), "inch");
}

TEST(LengthFieldTest, IntegerExchange)
{
    // Both ends of the 32-bit range are accepted and one more is refused. The lowest is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
    struct Case {
        const char* text;
        BOOL ok;
        int value;
    } cases[] = {
        {"3", TRUE, 3},          {" \t-12 ", TRUE, -12},   {"+7", TRUE, 7},        {"0", TRUE, 0},
        {"2147483647", TRUE, 2147483647}, {"-2147483648", TRUE, -2147483647 - 1},
        {"2147483648", FALSE, 777}, {"99999999999999999999", FALSE, 777},
        {"", FALSE, 777},        {"-", FALSE, 777},        {"3.5", FALSE, 777},    {"1 2", FALSE, 777},
        {"abc", FALSE, 777},     {"12x", FALSE, 777},
    };
    for (const Case& c : cases) {
        const SaveResult r = SaveField(c.text, 777, [](CDataExchange* dx, int& value) { DDX_Int(dx, kEdit, value); });
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        if (!c.ok) {
            ASSERT_EQ(r.messages.size(), 1u) << c.text;
            EXPECT_EQ(r.messages[0].text, "Enter an integer.");
            EXPECT_EQ(r.focused, kEdit);
        }
    }
    FakeControls dlg;
    int value = 42;
    EXPECT_TRUE(RunDataExchange(dlg, FALSE, [&](CDataExchange* dx) { DDX_Int(dx, kEdit, value); }));
    EXPECT_EQ(dlg.texts[kEdit], "42");
}

TEST(LengthFieldTest, UnsignedExchangeTakesDigitsOnly)
{
    // The upper end is that of a signed int, as the value is stored in one: 2147483648 and
    // 4294967295 are refused though both fit 32 unsigned bits. A sign is refused even for a number
    // in range, such as "+5".
    struct Case {
        const char* text;
        BOOL ok;
        int value;
    } cases[] = {
        {"1500", TRUE, 1500},   {" \t0 ", TRUE, 0},     {"2147483647", TRUE, 2147483647},
        {"-5", FALSE, 777},     {"+5", FALSE, 777},      {"2147483648", FALSE, 777},
        {"4294967295", FALSE, 777}, {"", FALSE, 777},    {"1.5", FALSE, 777},
    };
    for (const Case& c : cases) {
        const SaveResult r = SaveField(c.text, 777, [](CDataExchange* dx, int& value) { DDX_UInt(dx, kEdit, value); });
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        if (!c.ok) {
            ASSERT_EQ(r.messages.size(), 1u) << c.text;
            EXPECT_EQ(r.messages[0].text, "Enter a positive integer.");
            EXPECT_EQ(r.focused, kEdit);
        }
    }
}

TEST(LengthFieldTest, IntegerRangeKeepsTheValueReadAndPointsAtTheField)
{
    FakeControls dlg;
    dlg.texts[kEdit] = "101";
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    int value = 3;
    // DDX_Int must come first: it stores 101 and lets the exchange know which field was read,
    // since DDV_MinMaxInt takes no control id and the focus still ends at kEdit. The range check
    // refuses but does not undo the store.
    EXPECT_FALSE(RunDataExchange(dlg, TRUE, [&](CDataExchange* dx) {
        DDX_Int(dx, kEdit, value);
        DDV_MinMaxInt(dx, value, 1, 100);
    }));
    EXPECT_EQ(value, 101);
    EXPECT_EQ(dlg.focused, kEdit);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Enter an integer between 1 and 100.");
    // Loading skips the check, so 0 passes; on saving, the upper limit 100 itself is allowed.
    EXPECT_TRUE(RunDataExchange(dlg, FALSE, [](CDataExchange* dx) { DDV_MinMaxInt(dx, 0, 1, 100); }));
    EXPECT_TRUE(RunDataExchange(dlg, TRUE, [](CDataExchange* dx) { DDV_MinMaxInt(dx, 100, 1, 100); }));
}

}  // namespace
