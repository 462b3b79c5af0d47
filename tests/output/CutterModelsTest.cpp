/*
 * Checks the model table that turns a driver name into cutting capabilities, media limits and
 * condition limits, then holds the shipped printer description files against that same table. The
 * table tests call the lookup functions with literal driver names. The description tests load the
 * .ppd files afresh through one helper and feed each file's nickname to the same lookups, so a
 * changed prefix or limit can fail both groups. The last test runs the external cupstestppd tool,
 * which must be on the path.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/CutterModels.h"
#include "output/PrintCutInfo.h"

namespace {

// Leaves the other fields of the record at their defaults. The capability cases use 0 for three
// marks and 1 for four.
CPrintCutInfo Layout(int points)
{
    CPrintCutInfo record;
    record.m_nLayoutPoints = points;
    return record;
}

// Matching ignores case and accepts text after the prefix. The record matters for the NB-18 and VT
// rows: four marks add 0x40, turning 0x7032 into 0x7072.
TEST(CutterModelsTest, CapabilitiesFollowTheFirstPrefixInTestOrder)
{
    const CPrintCutInfo three = Layout(0);
    const CPrintCutInfo four = Layout(1);
    const struct {
        const char* driver;
        const CPrintCutInfo* record;
        int caps;
    } cases[] = {
        {"Corvane TK-16", &three, 0x130},
        // PM-30 also begins with the PM family's prefix; it is tested first.
        {"Corvane PM-30", &four, 0x12},
        {"corvane pm-30 roll", &four, 0x12},
        {"Corvane PM-24", &three, 0x72},
        {"Corvane HL-52", &three, 0x72},
        {"corvane nb-18 with more text", &three, 0x7032},
        {"corvane nb-18 with more text", &four, 0x7072},
        {"CORVANE NB-18", nullptr, 0x7032},  // no record: three marks
        {"Corvane VT-480", &three, 0x7032},
        {"Corvane VT-120", &four, 0x7072},
        {"Corvane DW-60", &four, 0x2},
        {"Corvane ZAVR-7 Cutter", &three, 0x2},
        {"Corvane ZAVR-7", &three, 0},  // the prefix ends in a blank
        {"Corvane VT", &three, 0},
        {"Generic Laser", &three, 0},
        {"", &three, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetModelCapabilities(c.driver, c.record), c.caps) << c.driver;
    }
    // The bare prefix is enough for a match, while a name shorter than the prefix is not.
    EXPECT_TRUE(IsCutterDriver("corvane tk-"));
    EXPECT_FALSE(IsCutterDriver("Corvane"));
    // The table is passed as a start pointer and a count, so a single entry can be tested alone,
    // and a count of 0 matches nothing.
    EXPECT_TRUE(MatchesAnyPrefix(g_modelPrefixes + kModelNB18, 1, "Corvane NB-18"));
    EXPECT_FALSE(MatchesAnyPrefix(g_modelPrefixes, 0, "Corvane NB-18"));
}

TEST(CutterModelsTest, MediaLimitsOfTheModelsThatSetThem)
{
    const struct {
        const char* driver;
        bool known;
        int maxWidth;
    } cases[] = {
        {"Corvane NB-18", true, 604200},
        {"Corvane VT-250", true, 1224000},
        {"Corvane VT-360 Pro", true, 1524000},
        {"corvane vt-480", true, 1842000},
        {"Corvane VT-120", false, 777},
        {"Generic Laser", false, 777},
    };
    for (const auto& c : cases) {
        // 777 is a marker: a model without a width of its own returns false and must leave the
        // caller's maxWidth as it was. The other three limits are written in both cases.
        int minWidth = 0, minLength = 0, maxWidth = 777, maxLength = 0;
        EXPECT_EQ(GetModelMediaLimits(c.driver, &minWidth, &minLength, &maxWidth, &maxLength), c.known) << c.driver;
        EXPECT_EQ(maxWidth, c.maxWidth) << c.driver;
        EXPECT_EQ(minWidth, 1000);
        EXPECT_EQ(minLength, 1000);
        EXPECT_EQ(maxLength, 25000000);
    }
}

TEST(CutterModelsTest, ConditionLimitsWidenForTheVtSeries)
{
    const struct {
        const char* driver;
        int limits[6];
    } cases[] = {
        {"Corvane VT-480", {20, 600, 1, 105, 0, 1000}},
        {"Corvane NB-18", {30, 350, 1, 50, 0, 1000}},
        {"Generic Laser", {30, 350, 1, 50, 0, 1000}},
    };
    for (const auto& c : cases) {
        int l[6] = {};
        GetModelConditionLimits(c.driver, &l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(l[i], c.limits[i]) << c.driver << " limit " << i;
    }
}

// ---------------------------------------------------------------- description files

struct Description {
    std::string file;
    std::string nickName;
    std::string text;
};

// Reads each .ppd file whole. A file without a NickName line gets an empty nickname instead of
// being dropped, so the tests still see it. Directory order is unspecified, and callers must not
// rely on it.
std::vector<Description> ShippedDescriptions()
{
    std::vector<Description> out;
    for (const auto& entry : std::filesystem::directory_iterator(VANTRELIA_PPD_DIR)) {
        if (entry.path().extension() != ".ppd") continue;
        std::ifstream in(entry.path());
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        std::string nick;
        if (std::regex_search(text, m, std::regex("\\*NickName: \"([^\"]*)\""))) nick = m[1];
        out.push_back({entry.path().string(), nick, text});
    }
    return out;
}

TEST(PrinterDescriptionsTest, OneFilePerModelPrefixWithItsDriverName)
{
    const std::vector<Description> files = ShippedDescriptions();
    ASSERT_EQ(files.size(), static_cast<size_t>(kModelPrefixCount));
    // A set of table indexes, not a counter, because one nickname can match two prefixes: a PM-30
    // name matches its own and the PM family's.
    std::set<int> covered;
    for (const Description& d : files) {
        SCOPED_TRACE(d.file);
        // Stored selections are split at commas.
        EXPECT_EQ(d.nickName.find(','), std::string::npos);
        EXPECT_TRUE(IsCutterDriver(d.nickName)) << d.nickName;
        for (int i = 0; i < kModelPrefixCount; ++i)
            if (MatchesPrefix(g_modelPrefixes[i], d.nickName)) covered.insert(i);
        // 1016 dpi is 40 steps per millimetre (1016 / 25.4), or 0.025 mm a step.
        EXPECT_NE(d.text.find("*DefaultResolution: 1016dpi"), std::string::npos);
        // The raw job reaches a file: queue; with "-" it would receive nothing.
        EXPECT_NE(d.text.find("*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\""), std::string::npos);
    }
    EXPECT_EQ(covered.size(), static_cast<size_t>(kModelPrefixCount));
}

TEST(PrinterDescriptionsTest, RollsStayWithinTheModelsLimits)
{
    const std::regex dimension("\\*PaperDimension [^:]*: \"([0-9.]+) ([0-9.]+)\"");
    for (const Description& d : ShippedDescriptions()) {
        SCOPED_TRACE(d.file);
        // The 2 m starting value stays in force for models that set no maximum width, because the
        // lookup leaves it untouched for them.
        int minWidth = 0, minLength = 0, maxWidth = 2000000, maxLength = 0;
        GetModelMediaLimits(d.nickName, &minWidth, &minLength, &maxWidth, &maxLength);
        int rolls = 0;
        for (std::sregex_iterator it(d.text.begin(), d.text.end(), dimension), end; it != end; ++it) {
            // PPD sizes are in points of 1/72 inch, so one point is about 352.8 micrometres. The
            // maximum width gets 1 micrometre of slack for decimals that do not convert back
            // exactly.
            const double width = std::stod((*it)[1]) * 25400.0 / 72.0;   // micrometres
            const double length = std::stod((*it)[2]) * 25400.0 / 72.0;
            EXPECT_LE(width, maxWidth + 1.0);
            EXPECT_GE(width, minWidth);
            EXPECT_LE(length, maxLength);
            EXPECT_GE(length, minLength);
            ++rolls;
        }
        // Without this check a file in which the expression finds no roll would pass with nothing
        // compared.
        EXPECT_GT(rolls, 0);
    }
}

TEST(PrinterDescriptionsTest, CupstestppdPassesEveryFile)
{
    for (const Description& d : ShippedDescriptions()) {
        // The -W all option downgrades errors to warnings, which no longer affect the exit status;
        // the search for WARN below catches those. Error output is merged in, so it shows up in
        // the failure text.
        const std::string command = "cupstestppd -W all '" + d.file + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        // The pipe is read to its end before closing. pclose waits for the command and returns its
        // wait status, which is also non-zero when the shell cannot find the tool.
        const int status = ::pclose(pipe);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find(": PASS"), std::string::npos) << output;
        EXPECT_EQ(output.find("WARN"), std::string::npos) << output;
    }
}

}  // namespace
