/*
 * Tests that a job for an ordinary printer queue is painted into pages and sent as PDF. Both tests
 * install page printing, build the device mode for a queue and print through the same helper,
 * whose result is the job number used to look up what arrived. The first runs against a real CUPS
 * fixture, the second against described queues whose measurements can be worked out by hand. The
 * page printer factory is process-wide, so each test clears it at its end.
 */
#include <string>

#include <gtest/gtest.h>

#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "platform/PrintSystem.h"
#include "platform/qt/PagePrinterDC.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/FixturePrinters.h"

namespace {

// Draws the same page on whatever job context the queue gets.
int PrintLinesTo(const std::string& queue, const HGLOBAL& mode)
{
    auto dc = CreatePrinterDC("", queue, "", mode);
    // The two negative codes tell a missing context from a refused document, and both fail the
    // callers' check for a job number above zero.
    if (dc == nullptr) return -2;
    if (dc->StartDoc("Office page") <= 0) return -3;
    for (int page = 0; page < 2; ++page) {
        dc->StartPage();
        dc->SelectPen(LogPen{PS_SOLID, 1, 0});
        const CPoint line[] = {{0, 0}, {300, 0}, {300, 300}};
        dc->Polyline(line, 3);
        dc->EndPage();
    }
    return dc->EndDoc();
}

TEST(PagePrinterDCTest, AnOrdinaryPrinterQueueGetsPaintedPagesNotPlotterText)
{
    CupsFixture& cups = CupsFixture::Get();
    ASSERT_TRUE(cups.Started()) << cups.Error();
    SetPrintSystem(&cups.PrintSystem());
    InstallPagePrinting();
    ASSERT_TRUE(cups.AddQueue("Office", CupsFixture::OfficePpd(), "Office printer")) << cups.Error();
    HGLOBAL names, mode;
    ASSERT_TRUE(MakeDevModeAndNames("Office", &names, &mode));
    const int job = PrintLinesTo("Office", mode);
    ASSERT_GT(job, 0);
    std::string arrived;
    ASSERT_TRUE(cups.WaitForOutput("Office", arrived)) << cups.Log();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(arrived.rfind("%PDF-", 0), 0u) << arrived.substr(0, 40);
    // IN and PU are HP-GL commands, to initialise and to lift the pen; finding them would mean
    // that plotter text was sent.
    EXPECT_EQ(arrived.find("IN;"), std::string::npos);
    EXPECT_EQ(arrived.find("PU0,"), std::string::npos);
    EXPECT_NE(arrived.find("/Count 2"), std::string::npos);  // two pages
    EXPECT_EQ(cups.JobAttribute(job, "document-format"), "application/pdf");
    SetPagePrinterFactory(nullptr);
    SetPrintSystem(nullptr);
}

TEST(PagePrinterDCTest, ThePageIsMeasuredAsTheQueueDescribesIt)
{
    FixturePrinters printers;
    FixturePrinters::Queue office;
    office.name = "Office";
    office.driver = "Generic Laser";
    office.media = "21000x29700";
    office.margins = "500,500,500,500";
    office.resolution = 300;
    printers.Add(office);
    InstallPagePrinting();
    HGLOBAL names, mode;
    ASSERT_TRUE(MakeDevModeAndNames("Office", &names, &mode));
    auto dc = CreatePrinterDC("", "Office", "", mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    // Media and margins are in hundredths of a millimetre, 2540 to the inch: 21000 * 300 / 2540 =
    // 2480 pixels of paper width and 500 * 300 / 2540 = 59 pixels of margin. The printable width
    // loses the margin on both sides, 118 pixels.
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), 2480);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 59);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 2480 - 118);
    ASSERT_GT(dc->StartDoc("fixture"), 0);
    // A second start is refused while a document is open, yet the first one stays open and can
    // still be aborted.
    EXPECT_EQ(dc->StartDoc("twice"), SP_ERROR);
    EXPECT_GT(dc->AbortDoc(), 0);
    const int job = PrintLinesTo("Office", mode);
    ASSERT_GT(job, 0);
    EXPECT_EQ(printers.JobFile(job, ".data").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(printers.JobFile(job, ".queue"), "Office\napplication/pdf");
    SetPagePrinterFactory(nullptr);
}

}  // namespace
