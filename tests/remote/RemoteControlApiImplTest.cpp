// The series library's API object in-process: device choice, result
// conversion and the network road against the fake cutter.

#include "FakeNetworkCutter.h"
#include "IpcTestNamespace.h"
#include "RemoteControlApiImpl.h"
#include "RemoteMessage.h"
#include "ScriptedUsbDevice.h"
#include "../TempFolder.h"
#include "../WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using testing::ElementsAre;

namespace {

// Replaces the spooler, the USB backend, the TCP ports and the message handler with test versions,
// then creates the API object. These are settings outside the fixture, so TearDown has to put them
// back or they would reach later tests.
class RemoteControlApiImplTest : public testing::Test {
protected:
    void SetUp() override {
        // The entries differ in the port, the third field, which decides between USB and network.
        spooler_.printers = {{"UsbCutter", "Corvane NB-18", "usb://Corvane/NB-18?serial=1"},
                             {"WindowsStyle", "Corvane NB-18", "USB001"},
                             {"LowerCase", "Corvane NB-18", "usb001"},
                             {"Socket", "Corvane VT-600", "socket://192.0.2.1:9100"}};
        PrinterSpooler::SetDefaultForTesting(&spooler_);
        UsbBackend::SetDefaultForTesting(&usb_);
        ASSERT_TRUE(cutter_.Start());
        TcpTransport::SetPortsForTesting(cutter_.ControlPort(), cutter_.PrintPort());
        // The handler receives the text first, but entries are stored as caption, bar, text. It
        // captures this, so it must be removed before the fixture goes.
        SetRemoteMessageHandlerForTesting(
            [this](const std::string& text, const std::string& caption) { messages_.push_back(caption + "|" + text); });
        api_ = std::make_unique<RemoteControlApiImpl>();
    }
    void TearDown() override {
        // The API object goes first, while the cutter and the stubs it may use still exist.
        api_.reset();
        cutter_.Stop();
        TcpTransport::SetPortsForTesting(9500, 9100);
        PrinterSpooler::SetDefaultForTesting(nullptr);
        UsbBackend::SetDefaultForTesting(nullptr);
        SetRemoteMessageHandlerForTesting(nullptr);
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void OpenNetwork() { ASSERT_TRUE(api_->Open("127.0.0.1", false)); }
    std::vector<std::uint16_t> Requests() { return cutter_.Cutter().Requests(); }

    IpcTestNamespace ns_;
    ScriptedSpooler spooler_;
    ScriptedUsbDevice usb_;
    FakeNetworkCutter cutter_;
    std::vector<std::string> messages_;
    std::unique_ptr<RemoteControlApiImpl> api_;
};

TEST_F(RemoteControlApiImplTest, UsbPortTestFollowsThePortName) {
    EXPECT_TRUE(RemoteControlApiImpl::IsUsbPortPrinter("UsbCutter"));
    EXPECT_TRUE(RemoteControlApiImpl::IsUsbPortPrinter("WindowsStyle"));
    EXPECT_FALSE(RemoteControlApiImpl::IsUsbPortPrinter("LowerCase"));
    EXPECT_FALSE(RemoteControlApiImpl::IsUsbPortPrinter("Socket"));
    EXPECT_FALSE(RemoteControlApiImpl::IsUsbPortPrinter("NoSuchPrinter"));
    EXPECT_FALSE(RemoteControlApiImpl::IsUsbPortPrinter(nullptr));
}

TEST_F(RemoteControlApiImplTest, OpenChoosesTheDeviceAndKeepsTheChoiceWhenOpeningFails) {
    EXPECT_EQ(ActiveMode, ModeNone);
    EXPECT_FALSE(api_->Open("UsbCutter", false));  // no such USB device here
    EXPECT_EQ(ActiveMode, ModeUsb);
    // The printer exists but its port is not a USB port, so its name is used as a host. The mode
    // changes although the open fails.
    EXPECT_FALSE(api_->Open("LowerCase", false));  // tried as a host name
    EXPECT_EQ(ActiveMode, ModeNetwork);
    EXPECT_STREQ(api_->NetworkDevice().GetConnectionName(), "LowerCase");
    EXPECT_TRUE(api_->Open("127.0.0.1", true)) << "the flag changes nothing";
    EXPECT_EQ(ActiveMode, ModeNetwork);
}

TEST_F(RemoteControlApiImplTest, GettersReadTheNetworkCutter) {
    cutter_.Cutter().SetWord(RC_PEN_FORCE, 180);
    // Words are signed: -3 travels as 0xFFFD and must not come back as 65533.
    cutter_.Cutter().SetWord(RC_CURRENT_MOVE_SPEED, -3);
    // Bytes are unsigned: 200 must not turn into -56.
    cutter_.Cutter().SetByte(RC_OVERLAP_CUT_COUNT, 200);
    OpenNetwork();
    EXPECT_EQ(api_->GetPenForce(), 180);
    EXPECT_EQ(api_->GetCurrentMoveSpeed(), -3);
    EXPECT_EQ(api_->GetOverlapCutCount(), 200);
    // The cutter was given no jump speed, so the query fails with -1.
    EXPECT_EQ(api_->GetJumpSpeed(), -1);
    EXPECT_TRUE(api_->CheckConnection());
}

struct StatusCase {
    std::uint32_t word;
    int status;
};

class StatusMapping : public RemoteControlApiImplTest, public testing::WithParamInterface<StatusCase> {};

// Only the word's low three bits count: 0x102 & 7 is 2, so it gives status 2 just as the word 2
// does. Word 0 gives 1, word 1 gives 5, and 5 to 7 have no state and give -1.
TEST_P(StatusMapping, LowThreeBitsGiveTheState) {
    cutter_.Cutter().SetStatusWord(GetParam().word);
    OpenNetwork();
    EXPECT_EQ(api_->GetStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusMapping,
                         testing::Values(StatusCase{0, 1}, StatusCase{1, 5}, StatusCase{2, 2}, StatusCase{3, 3},
                                         StatusCase{4, 4}, StatusCase{5, -1}, StatusCase{6, -1},
                                         StatusCase{7, -1}, StatusCase{0x102, 2}),
                         [](const testing::TestParamInfo<StatusCase>& i) { return "word" + std::to_string(i.param.word); });

TEST_F(RemoteControlApiImplTest, WorkAreaIsZeroWithoutAskingWhileIdleOrStatusFive) {
    // The cutter holds nonzero areas, so zeros in the loop cannot have come from it.
    cutter_.Cutter().SetDwords(RC_WORK_BOUNDS, {1, 2, 3, 4});
    cutter_.Cutter().SetDwords(RC_WORK_SIZE, {500, 600});
    OpenNetwork();
    for (std::uint32_t word : {0u, 1u}) {
        cutter_.Cutter().SetStatusWord(word);
        int bounds[4] = {9, 9, 9, 9};
        EXPECT_TRUE(api_->GetWorkBounds(bounds));
        EXPECT_THAT(bounds, ElementsAre(0, 0, 0, 0));
        int w = 9, h = 9;
        EXPECT_TRUE(api_->GetWorkSize(&w, &h));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    // The request log proves that the zeros were produced without asking the cutter.
    std::vector<std::uint16_t> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), RC_WORK_BOUNDS), 0);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), RC_WORK_SIZE), 0);

    // Status 2 is neither of the two special states, so the stored values are now fetched.
    cutter_.Cutter().SetStatusWord(2);
    int bounds[4] = {};
    EXPECT_TRUE(api_->GetWorkBounds(bounds));
    EXPECT_THAT(bounds, ElementsAre(1, 2, 3, 4));
    int w = 0, h = 0;
    EXPECT_TRUE(api_->GetWorkSize(&w, &h));
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 600);
}

TEST_F(RemoteControlApiImplTest, FailedWorkAreaReadLeavesTheOutputs) {
    // Status 3 makes the call ask the cutter, which has no bounds to give. The nines show that a
    // failed read writes nothing.
    cutter_.Cutter().SetStatusWord(3);
    OpenNetwork();
    int bounds[4] = {9, 9, 9, 9};
    EXPECT_FALSE(api_->GetWorkBounds(bounds));
    EXPECT_THAT(bounds, ElementsAre(9, 9, 9, 9));
}

TEST_F(RemoteControlApiImplTest, DeviceIdIsIdentificationSerialAndVersion) {
    cutter_.Cutter().SetDeviceIdText("MFG:Corvane;MDL:VT-600;", 2);
    cutter_.Cutter().SetText(RC_SERIAL_NUMBER, "A123");
    cutter_.Cutter().SetText(RC_VERSION, "V2.05");
    OpenNetwork();
    const char* id = api_->GetDeviceID();
    ASSERT_TRUE(id);
    EXPECT_STREQ(id, "MFG:Corvane;MDL:VT-600;SN:A123;VER:V2.05;");
    const char* version = api_->GetFirmwareVersion();
    EXPECT_STREQ(version, "V2.05");
    // The second call has overwritten the first text, which is why id is compared before it. A
    // caller that needs both texts must copy the first.
    EXPECT_EQ(version, id) << "one result buffer for both texts";
}

// A version is available, yet the missing serial number makes the whole result null instead of a
// partly filled text.
TEST_F(RemoteControlApiImplTest, DeviceIdIsNullWhenTheSerialNumberCannotBeRead) {
    cutter_.Cutter().SetDeviceIdText("ID;");
    cutter_.Cutter().SetText(RC_VERSION, "V1");
    OpenNetwork();
    EXPECT_EQ(api_->GetDeviceID(), nullptr);
}

TEST_F(RemoteControlApiImplTest, CheckConnectionAsksTheNetworkDeviceEvenInUsbMode) {
    OpenNetwork();
    // This open fails but still switches the mode to USB. The network connection stays up, so the
    // connection check succeeds while the pen-force query, sent to the USB device, gives -1.
    EXPECT_FALSE(api_->Open("UsbCutter", false));
    EXPECT_EQ(ActiveMode, ModeUsb);
    EXPECT_TRUE(api_->CheckConnection());
    EXPECT_EQ(api_->GetPenForce(), -1) << "queries go to the chosen device";
}

TEST_F(RemoteControlApiImplTest, SendPassesTheBytesToTheCutter) {
    OpenNetwork();
    const char data[] = "IN;PU0,0;PD100,100;";
    // The terminating zero is left out, so 19 bytes are sent and 19 is the result.
    EXPECT_EQ(api_->Send(data, static_cast<int>(sizeof data - 1), 0), static_cast<int>(sizeof data - 1));
    std::vector<std::uint8_t> got = cutter_.Cutter().ReceivedBulk();
    EXPECT_EQ(std::string(got.begin(), got.end()), "IN;PU0,0;PD100,100;");
}

TEST_F(RemoteControlApiImplTest, OutputFileGoesToThePrintPortOrReportsTheFileError) {
    OpenNetwork();
    const CTempFolder folder;
    const std::string path = folder.Write("api-job.plt", "IN;PU0,0;");
    EXPECT_TRUE(api_->OutputFile(path.c_str(), "Job"));
    // The job arrives on the print port independently of the call's return, so the test waits for
    // its 9 bytes before comparing.
    EXPECT_TRUE(WaitUntil([&] { return cutter_.PrintData().size() >= 9; }));
    std::vector<std::uint8_t> got = cutter_.PrintData();
    EXPECT_EQ(std::string(got.begin(), got.end()), "IN;PU0,0;");
    std::remove(path.c_str());

    // The file is gone now, so opening it fails. A single message in the list also shows that the
    // successful run reported none.
    EXPECT_FALSE(api_->OutputFile(path.c_str(), "Job"));
    ASSERT_EQ(messages_.size(), 1u);
    // rfind with position 0 tests for a prefix, here the caption; the text after it is left open.
    EXPECT_EQ(messages_[0].rfind("File error|", 0), 0u);
}

TEST_F(RemoteControlApiImplTest, CloseKeepsTheModeAndLaterQueriesFail) {
    cutter_.Cutter().SetWord(RC_PEN_FORCE, 5);
    OpenNetwork();
    EXPECT_TRUE(api_->Close());
    // Closing does not reset the mode, so the queries below still go to the network device, now
    // closed, and fail.
    EXPECT_EQ(ActiveMode, ModeNetwork);
    EXPECT_EQ(api_->GetPenForce(), -1);
    EXPECT_EQ(api_->GetStatus(), -1);
}

TEST_F(RemoteControlApiImplTest, NetworkDeviceHasNoPrinterList) {
    EXPECT_EQ(api_->NetworkDevice().EnumPrinters(), 0);
    EXPECT_EQ(api_->NetworkDevice().GetPrinterName(0), nullptr);
    EXPECT_THAT(messages_, ElementsAre("??|PrinterName"));
}

TEST_F(RemoteControlApiImplTest, UsbCutterOpensThroughTheSpoolerAndLibusbSeams) {
    usb_.interfaces = {{"002:003:0:0", "1", "MFG:Corvane;MDL:NB-18;"}};
    // Handshake, then a pen-force query: status with 2 ready, then the value.
    usb_.answers = {{0x01, 0x00, 0x34, 0x12}, {0, 0, 0, 0, 0, 0, 0, 2}, {0x2A, 0x00}};
    // The same open fails in the tests above, where no USB interface is listed.
    ASSERT_TRUE(api_->Open("UsbCutter", false));
    EXPECT_EQ(ActiveMode, ModeUsb);
    // The scripted answers are used up in order, so an extra read would shift them. The value
    // comes low byte first: 2A 00 is 0x002A, or 42.
    EXPECT_EQ(api_->GetPenForce(), 42);
    EXPECT_TRUE(api_->CheckConnection());
    EXPECT_STREQ(api_->UsbDevice().GetConnectionName(), "UsbCutter");
}

}  // namespace
