// The CUPS print system through a print server that takes what it is sent slowly.
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "platform/CupsPrintSystem.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/SlowPrintServer.h"

namespace {

// A short allowance of silence: counted up, the pauses of the link would
// use it up after the first few pieces of the job.
constexpr tagCupsPatience kBrief{2000, 500, 60000};
constexpr SlowPrintServer::tagPace kSlowLink;

// A job of plotter text of about the given size, every line different.
std::string PlotterJob(std::size_t bytes)
{
    std::string job = "IN;SP1;";
    for (int i = 0; job.size() < bytes; ++i)
        job += "PU" + std::to_string(i % 40000) + "," + std::to_string(i / 40) + ";PD" + std::to_string(i) + ",0;\n";
    return job;
}

TEST(SlowServerTest, AJobThatFlowsSlowlyArrivesWholeAndTheServerStaysAnswered)
{
    CupsFixture& cups = CupsFixture::Get();
    ASSERT_TRUE(cups.Started()) << cups.Error();
    ASSERT_TRUE(cups.AddQueue("SlowCutter", CupsFixture::Ppd("corvane-vt480.ppd"))) << cups.Error();
    const std::string data = PlotterJob(2 * 1024 * 1024);
    CupsPrintSystem system(kBrief);
    {
        SlowPrintServer server(cups.Socket(), kSlowLink);
        ASSERT_TRUE(server.Listening());
        const int job = system.SubmitJob("SlowCutter", "Large sign", kRawFormat, data, HGLOBAL());
        EXPECT_GT(job, 0) << cupsLastErrorString();
        EXPECT_EQ(system.GetSilentServer(), "");
        // The link paused many times the allowance of silence in all.
        EXPECT_GT(server.Pauses() * kSlowLink.pauseMs, 4 * kBrief.answerMs);
        EXPECT_GE(server.Forwarded(), static_cast<long long>(data.size()));

        // The next question goes to the same server and is answered.
        tagPrinterInfo2 info;
        EXPECT_TRUE(system.GetPrinter("SlowCutter", info));
        EXPECT_EQ(system.GetSilentServer(), "");
    }
    std::string arrived;
    ASSERT_TRUE(cups.WaitForOutput("SlowCutter", arrived)) << cups.Log();
    EXPECT_EQ(arrived.size(), data.size());
    EXPECT_TRUE(arrived == data);
}

}  // namespace
