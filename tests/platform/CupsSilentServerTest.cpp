// The CUPS print system against a print server that takes calls and never answers them.
#include <chrono>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "platform/CupsPrintSystem.h"
#include "tests/TempFolder.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/SilentPrintServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// libcups on its own waits a minute for every answer and asks at least
// twice for a list of queues: a question that ends within this has been
// cut short, whatever the load on the machine.
constexpr auto kHang = std::chrono::seconds(20);

// Short waits so that the cases run quickly; the program's own are used
// through its start (PrintServerStartTest).
tagCupsPatience Brief(int holdMs = 60000) { return tagCupsPatience{500, 500, holdMs}; }

class SilentServerTest : public ::testing::TestWithParam<SilentPrintServer::Kind> {};

TEST_P(SilentServerTest, TheQuestionEndsSoonNamesTheServerAndThoseAfterItAreNotWaitedFor)
{
    SilentPrintServer server(GetParam());
    ASSERT_TRUE(server.Listening());
    const tagCupsPatience patience = Brief();
    CupsPrintSystem system(patience);

    std::vector<tagPrinterInfo2> printers;
    const auto start = Clock::now();
    EXPECT_FALSE(system.EnumPrinters(printers));
    EXPECT_LT(Clock::now() - start, kHang);
    EXPECT_TRUE(printers.empty());
    EXPECT_EQ(system.GetSilentServer(), server.Name());

    // Held as silent: every other question fails without calling the
    // server, so none of them waits. A server that takes no calls counts
    // none either way; there a single call would wait out the connect time.
    const int calls = server.Accepted();
    const auto held = Clock::now();
    tagPrinterInfo2 info;
    tagPrinterMedia media;
    std::vector<tagPrinterPaper> papers;
    tagDeviceMetrics metrics;
    EXPECT_FALSE(system.GetPrinter("Cutter", info));
    EXPECT_EQ(system.GetDefaultPrinter(), "");
    EXPECT_FALSE(system.GetDefaultMedia("Cutter", media));
    EXPECT_FALSE(system.GetMediaList("Cutter", papers));
    EXPECT_FALSE(system.GetDefaultDevMode("Cutter"));
    EXPECT_FALSE(system.GetDeviceMetrics("Cutter", HGLOBAL(), metrics));
    EXPECT_EQ(system.SubmitJob("Cutter", "Job", kRawFormat, "IN;", HGLOBAL()), 0);
    EXPECT_FALSE(system.EnumPrinters(printers));
    EXPECT_EQ(server.Accepted(), calls);
    EXPECT_LT(Clock::now() - held, std::chrono::milliseconds(patience.connectMs));
    EXPECT_EQ(system.GetSilentServer(), server.Name());
}

TEST_P(SilentServerTest, AReadingOfManyQuestionsWaitsOnce)
{
    SilentPrintServer server(GetParam());
    ASSERT_TRUE(server.Listening());
    const tagCupsPatience patience = Brief(0);  // no hold: only the reading keeps the server from being asked again
    CupsPrintSystem system(patience);
    const auto start = Clock::now();
    {
        const PrintSystem::Reading reading(system);
        tagPrinterInfo2 info;
        tagPrinterMedia media;
        EXPECT_FALSE(system.GetPrinter("Cutter", info));
        const int calls = server.Accepted();
        const auto after = Clock::now();
        EXPECT_FALSE(system.GetDefaultMedia("Cutter", media));
        EXPECT_EQ(system.GetDefaultPrinter(), "");
        EXPECT_FALSE(system.GetDefaultDevMode("Cutter"));
        EXPECT_EQ(server.Accepted(), calls);
        EXPECT_LT(Clock::now() - after, std::chrono::milliseconds(patience.connectMs));
    }
    EXPECT_LT(Clock::now() - start, kHang);
    EXPECT_EQ(system.GetSilentServer(), server.Name());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SilentServerTest,
                         ::testing::Values(SilentPrintServer::kUnixSocket, SilentPrintServer::kLocalPort,
                                           SilentPrintServer::kFullPort),
                         [](const ::testing::TestParamInfo<SilentPrintServer::Kind>& kind) {
                             switch (kind.param) {
                             case SilentPrintServer::kUnixSocket: return std::string("UnixSocket");
                             case SilentPrintServer::kLocalPort: return std::string("LocalPort");
                             case SilentPrintServer::kFullPort: return std::string("FullPort");
                             }
                             return std::string("Other");
                         });

TEST(SilentServerRecovery, AfterTheHoldTheServerIsAskedAgainAndAnAnswerEndsTheSilence)
{
    // libcups points at the private scheduler before the silent server
    // takes its place, and again when it goes.
    CupsFixture& cups = CupsFixture::Get();
    ASSERT_TRUE(cups.Started()) << cups.Error();
    ASSERT_TRUE(cups.AddQueue("Answering", "")) << cups.Error();
    CupsPrintSystem system(Brief(0));
    std::vector<tagPrinterInfo2> printers;
    {
        SilentPrintServer server(SilentPrintServer::kUnixSocket);
        ASSERT_TRUE(server.Listening());
        EXPECT_FALSE(system.EnumPrinters(printers));
        EXPECT_EQ(system.GetSilentServer(), server.Name());
        const int calls = server.Accepted();
        EXPECT_FALSE(system.EnumPrinters(printers));
        EXPECT_GT(server.Accepted(), calls);
        EXPECT_EQ(system.GetSilentServer(), server.Name());
    }
    ASSERT_TRUE(system.EnumPrinters(printers));
    EXPECT_EQ(system.GetSilentServer(), "");
    bool found = false;
    for (const tagPrinterInfo2& p : printers) found = found || p.printerName == "Answering";
    EXPECT_TRUE(found);
    EXPECT_TRUE(cups.RemoveQueue("Answering")) << cups.Error();
}

TEST(SilentServerRecovery, AServerThatIsNotThereIsNoSilentServer)
{
    // Nothing listens on the socket: there are no printers, and nobody to
    // blame for not answering.
    CTempFolder folder("absent-cups");
    const tagCupsServer former = tagCupsServer::Current();
    const std::string absent = folder.Path("cups.sock");
    cupsSetServer(absent.c_str());
    CupsPrintSystem system(Brief());
    std::vector<tagPrinterInfo2> printers;
    const auto start = Clock::now();
    EXPECT_FALSE(system.EnumPrinters(printers));
    EXPECT_EQ(system.GetDefaultPrinter(), "");
    EXPECT_LT(Clock::now() - start, kHang);
    EXPECT_EQ(system.GetSilentServer(), "");
    cupsSetServer(former.host.c_str());
    ippSetPort(former.port);
}

}  // namespace
