#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "platform/CupsPrintSystem.h"
#include "platform/DevMode.h"
#include "tests/support/CupsFixture.h"

namespace {

class CupsPrintSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cups.Started()) << cups.Error(); }

    CupsFixture& cups = CupsFixture::Get();
    CupsPrintSystem& system = cups.PrintSystem();
};

const tagPrinterInfo2* Find(const std::vector<tagPrinterInfo2>& list, const std::string& name)
{
    for (const tagPrinterInfo2& p : list)
        if (p.printerName == name) return &p;
    return nullptr;
}

TEST_F(CupsPrintSystemTest, QueuesAreListedWithDriverPortStatusAndComment)
{
    ASSERT_TRUE(cups.AddQueue("Cutter", CupsFixture::Ppd("corvane-nb18.ppd"), "Workshop cutter",
                              {"perforation-force-default=true"}))
        << cups.Error();
    ASSERT_TRUE(cups.AddQueue("Remote", "", "", {}, "ipp://admin:hunter2@127.0.0.1:9/ipp/print")) << cups.Error();
    std::vector<tagPrinterInfo2> list;
    ASSERT_TRUE(system.EnumPrinters(list));
    const tagPrinterInfo2* cutter = Find(list, "Cutter");
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(cutter->driverName, "Corvane NB-18");
    EXPECT_EQ(cutter->portName, "file://" + cups.OutputFile("Cutter"));
    EXPECT_EQ(cutter->status, 0u);
    EXPECT_EQ(cutter->comment, "Workshop cutter");
    EXPECT_TRUE(cutter->accepting);
    EXPECT_EQ(cutter->options.at("perforation-force"), "true");

    // The password of a device URI is shown and kept nowhere.
    const tagPrinterInfo2* remote = Find(list, "Remote");
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->portName.find("hunter2"), std::string::npos) << remote->portName;
    EXPECT_EQ(remote->portName.find("admin"), std::string::npos) << remote->portName;
    for (const auto& [name, value] : remote->options) EXPECT_EQ(value.find("hunter2"), std::string::npos) << name;

    tagPrinterInfo2 one;
    ASSERT_TRUE(system.GetPrinter("Cutter", one));
    EXPECT_EQ(one.driverName, "Corvane NB-18");
    EXPECT_FALSE(system.GetPrinter("NoSuchQueue", one));
}

TEST_F(CupsPrintSystemTest, TheDefaultQueueAndARefusingQueue)
{
    ASSERT_TRUE(cups.AddQueue("First", CupsFixture::Ppd("corvane-pm30.ppd"))) << cups.Error();
    ASSERT_TRUE(cups.AddQueue("Second", CupsFixture::Ppd("corvane-tk16.ppd"))) << cups.Error();
    ASSERT_TRUE(cups.SetDefault("Second")) << cups.Error();
    EXPECT_EQ(system.GetDefaultPrinter(), "Second");
    tagPrinterInfo2 info;
    ASSERT_TRUE(system.GetPrinter("Second", info));
    EXPECT_TRUE(info.isDefault);

    ASSERT_TRUE(cups.SetAccepting("First", false));
    ASSERT_TRUE(system.GetPrinter("First", info));
    EXPECT_FALSE(info.accepting);
    EXPECT_EQ(system.SubmitJob("First", "refused", kRawFormat, "IN;", nullptr), 0);
    ASSERT_TRUE(cups.SetAccepting("First", true));
}

TEST_F(CupsPrintSystemTest, TheMediumAndResolutionComeFromTheDescriptionFile)
{
    ASSERT_TRUE(cups.AddQueue("Cutter", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    tagPrinterMedia media;
    ASSERT_TRUE(system.GetDefaultMedia("Cutter", media));
    EXPECT_EQ(media.width, 60000);
    EXPECT_EQ(media.length, 200000);
    EXPECT_EQ(media.left, 1000);
    EXPECT_EQ(media.right, 1000);
    EXPECT_EQ(media.top, 500);
    EXPECT_EQ(media.bottom, 500);
    EXPECT_EQ(media.dpiX, 1016);
    EXPECT_EQ(media.dpiY, 1016);
    EXPECT_FALSE(system.GetDefaultMedia("NoSuchQueue", media));
}

TEST_F(CupsPrintSystemTest, TheMediaListComesFromTheDescriptionFile)
{
    ASSERT_TRUE(cups.AddQueue("Rolls", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    std::vector<tagPrinterPaper> papers;
    ASSERT_TRUE(system.GetMediaList("Rolls", papers));
    std::vector<std::pair<int, int>> sizes;
    for (const tagPrinterPaper& paper : papers) {
        sizes.emplace_back(paper.width, paper.length);
        EXPECT_FALSE(paper.name.empty());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{15000, 200000}, {30000, 200000}, {60000, 200000}}));
    EXPECT_FALSE(system.GetMediaList("NoSuchQueue", papers));
    EXPECT_TRUE(papers.empty());
}

TEST_F(CupsPrintSystemTest, AReadingAnswersFromOneLookAtTheServer)
{
    ASSERT_TRUE(cups.AddQueue("Early", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    tagPrinterInfo2 info;
    {
        const PrintSystem::Reading reading(system);
        ASSERT_TRUE(system.GetPrinter("Early", info));
        ASSERT_TRUE(cups.AddQueue("Late", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
        // The queue made after the reading looked is not in it.
        EXPECT_FALSE(system.GetPrinter("Late", info));
        std::vector<tagPrinterInfo2> list;
        ASSERT_TRUE(system.EnumPrinters(list));
        EXPECT_NE(Find(list, "Early"), nullptr);
        EXPECT_EQ(Find(list, "Late"), nullptr);
        tagPrinterMedia media;
        EXPECT_TRUE(system.GetDefaultMedia("Early", media));
        EXPECT_FALSE(system.GetDefaultMedia("Late", media));
    }
    // Once the reading is over the server is asked again.
    EXPECT_TRUE(system.GetPrinter("Late", info));
    EXPECT_TRUE(cups.RemoveQueue("Late")) << cups.Error();
}

TEST_F(CupsPrintSystemTest, AReadingAsksForAQueuesMediumOnce)
{
    ASSERT_TRUE(cups.AddQueue("Going", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    tagPrinterMedia media;
    {
        const PrintSystem::Reading reading(system);
        ASSERT_TRUE(system.GetDefaultMedia("Going", media));
        ASSERT_TRUE(cups.RemoveQueue("Going")) << cups.Error();
        // The server no longer knows the queue; the reading answers as it
        // read before.
        tagPrinterMedia again;
        ASSERT_TRUE(system.GetDefaultMedia("Going", again));
        EXPECT_EQ(again.width, media.width);
        EXPECT_EQ(again.length, media.length);
        EXPECT_EQ(again.dpiX, media.dpiX);
    }
    EXPECT_FALSE(system.GetDefaultMedia("Going", media));
}

TEST_F(CupsPrintSystemTest, ARawJobArrivesByteForByteWithTheDriversSettings)
{
    ASSERT_TRUE(cups.AddQueue("Cutter", CupsFixture::Ppd("corvane-vt480.ppd"))) << cups.Error();
    DEVMODEA fields{};
    fields.dmSize = kDevModeSize;
    fields.dmDriverExtra = 3;
    HGLOBAL mode = NewDevMode(fields);
    std::memcpy(mode->data() + kDevModeSize, "\x01\x02\xFF", 3);
    std::string data = "IN;SP1;PU0,0;PD100,100;";
    data += std::string("\0\x1B\xFF", 3);  // bytes pass as they are
    const int job = system.SubmitJob("Cutter", "Shop sign", kRawFormat, data, mode);
    ASSERT_GT(job, 0) << cupsLastErrorString();
    std::string arrived;
    ASSERT_TRUE(cups.WaitForOutput("Cutter", arrived)) << cups.Log();
    EXPECT_EQ(arrived, data);
    EXPECT_EQ(cups.JobAttribute(job, "job-name"), "Shop sign");
    EXPECT_EQ(cups.JobAttribute(job, kDriverSettingsOption), "AQL/");  // base64 of 01 02 FF
}

}  // namespace
