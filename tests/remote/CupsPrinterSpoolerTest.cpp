// The libraries' CUPS spooler with the private scheduler behind a slow link.
#include "CupsPrinterSpooler.h"
#include "RemoteFile.h"
#include "ScriptedUsbDevice.h"
#include "UsbPrinterTransport.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/TempFolder.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/SlowPrintServer.h"

namespace {

TEST(CupsPrinterSpoolerTest, AFileSentToAServerThatTakesItSlowlyArrivesWholeAndTheServerStaysAnswered) {
    CupsFixture& cups = CupsFixture::Get();
    ASSERT_TRUE(cups.Started()) << cups.Error();
    ASSERT_TRUE(cups.AddQueue("SlowUsb", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    // Plotter text of about half a megabyte, every line different.
    std::string data = "IN;SP1;";
    for (int i = 0; data.size() < 512 * 1024; ++i)
        data += "PU" + std::to_string(i % 9000) + "," + std::to_string(i / 9) + ";PD" + std::to_string(i) + ",0;\n";
    CTempFolder folder("slow-usb-job");
    RemoteFile file;
    ASSERT_TRUE(file.Open(folder.Write("sign.plt", data)));

    CupsPrinterSpooler spooler;
    ScriptedUsbDevice usb;
    UsbPrinterTransport transport(&spooler, &usb);
    transport.SetPrinterName("SlowUsb");
    const SlowPrintServer::tagPace pace;
    {
        SlowPrintServer server(cups.Socket(), pace);
        ASSERT_TRUE(server.Listening());
        EXPECT_TRUE(transport.PrintFile(file, "Large sign"));
        // The link paused longer in all than the allowance of silence.
        EXPECT_GT(server.Pauses() * pace.pauseMs, tagCupsPatience().answerMs);
        // The next question is answered.
        PrinterInfo info;
        EXPECT_TRUE(spooler.GetPrinter("SlowUsb", info));
    }
    std::string arrived;
    ASSERT_TRUE(cups.WaitForOutput("SlowUsb", arrived)) << cups.Log();
    EXPECT_EQ(arrived.size(), data.size());
    EXPECT_TRUE(arrived == data);
}

}  // namespace
