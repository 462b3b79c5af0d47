#include "CutterRequest.h"
#include "IpcTestNamespace.h"
#include "RemoteFile.h"
#include "SimulatorSharedMemory.h"
#include "SimulatorTransport.h"
#include "StandInSimulator.h"
#include "../TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kModel = "Corvane NB-18";

long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Keeps the message and wParam of each notification in order of arrival. target holds a pointer to
// this object, so the recorder must stay in place while a transport uses it.
struct NotifyRecorder {
    std::vector<std::pair<unsigned, std::uintptr_t>> calls;
    RemoteNotifyTarget target{&NotifyRecorder::Callback, this};
    static void Callback(void* context, unsigned message, std::uintptr_t wParam, std::intptr_t) {
        static_cast<NotifyRecorder*>(context)->calls.emplace_back(message, wParam);
    }
};

class SimulatorTransportTest : public testing::Test {
protected:
    // Create has to come before Start. A failed ASSERT here leaves only the helper, not the test.
    void StartSimulator(StandInSimulator::Options options = {}) {
        simulator_ = std::make_unique<StandInSimulator>(options);
        ASSERT_TRUE(simulator_->Create());
        simulator_->Start();
    }
    // Makes a fresh transport each time. The notification target and the name are set before Open,
    // which already sends a notification.
    bool OpenTransport() {
        transport_ = std::make_unique<SimulatorTransport>();
        transport_->SetNotifyWindow(&notify_.target);
        transport_->SetPrinterName(kModel);
        return transport_->Open();
    }
    void TearDown() override {
        // The transport goes first, so that its close still finds a running simulator. A test that
        // never started one leaves simulator_ null.
        transport_.reset();
        if (simulator_) simulator_->Stop();
    }

    IpcTestNamespace ns_;
    std::unique_ptr<StandInSimulator> simulator_;
    std::unique_ptr<SimulatorTransport> transport_;
    NotifyRecorder notify_;
};

TEST_F(SimulatorTransportTest, OpenMapsTheAreaAndNotifies) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    EXPECT_STREQ(transport_->GetName(), kModel);
    EXPECT_EQ(transport_->GetDevicePath(), "");
    EXPECT_THAT(notify_.calls, ElementsAre(std::make_pair(kRemoteNotifyDeviceChange, std::uintptr_t{7})));
    // The area holds the low 16 bits of the process id, low byte first: an id of 0x12345 is stored
    // as 45 23 and read back as 0x2345.
    EXPECT_EQ(simulator_->Area()[SimulatorSharedMemory::kNotifyWindow] |
                  simulator_->Area()[SimulatorSharedMemory::kNotifyWindow + 1] << 8,
              static_cast<int>(getpid() & 0xFFFF));
}

TEST_F(SimulatorTransportTest, RequestWithoutDataIsSetupOnePacketAndStatus) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    // Drops the lines of the opening handshake, so the log below holds this transfer alone.
    simulator_->ClearLog();
    // Even without data a four-byte header is sent, with the request number 0x4004 high byte first
    // as 40 04. That is why the length is 4, not 0.
    EXPECT_TRUE(transport_->ControlOut(RC_PEN_FORCE, nullptr, 0));
    EXPECT_THAT(simulator_->Log(),
                ElementsAre("SETUP type=41 request=01 value=4004 index=0000 length=4",
                            "OUT dir=1 length=4 data=01 40 04 00", "STATUS dir=0 length=0"));
}

TEST_F(SimulatorTransportTest, ShortVendorReadIsNotWidened) {
    StartSimulator();
    simulator_->Cutter().SetWord(RC_PEN_FORCE, 0x0123);
    ASSERT_TRUE(OpenTransport());
    ASSERT_TRUE(transport_->ControlOut(RC_PEN_FORCE, nullptr, 0));
    simulator_->ClearLog();
    unsigned char buffer[2] = {};
    EXPECT_EQ(transport_->ControlIn(RC_READ_DATA, buffer, 2), 2);
    // The value 0x0123 arrives low byte first. The setup length stays at the 2 bytes asked for,
    // though a packet could hold more.
    EXPECT_THAT(buffer, ElementsAre(0x23, 0x01));
    EXPECT_THAT(simulator_->Log(),
                ElementsAre("SETUP type=C1 request=01 value=0003 index=0000 length=2",
                            "IN dir=0 length=2 data=23 01", "STATUS dir=1 length=0"));
}

TEST_F(SimulatorTransportTest, LongControlWriteIsSplitByCapacity) {
    StandInSimulator::Options options;
    options.controlMaxPacket = 8;
    options.controlCapacity = 16;
    StartSimulator(options);
    ASSERT_TRUE(OpenTransport());
    simulator_->ClearLog();
    std::vector<unsigned char> data(30);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
    // The header's 4 bytes and 30 data bytes make 34, split by the capacity of 16 into 16, 16 and
    // 2. The first packet has room for data bytes 00 to 0B only, the second carries 0C to 1B, and
    // the last 1C and 1D. With setup and status that makes five log lines.
    EXPECT_TRUE(transport_->ControlOut(0x1234, data.data(), 30));
    std::vector<std::string> log = simulator_->Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "SETUP type=41 request=01 value=1234 index=0000 length=34");
    EXPECT_EQ(log[1], "OUT dir=1 length=16 data=01 12 34 00 00 01 02 03 04 05 06 07 08 09 0A 0B");
    EXPECT_THAT(log[2], HasSubstr("OUT dir=1 length=16 data=0C"));
    EXPECT_EQ(log[3], "OUT dir=1 length=2 data=1C 1D");
    EXPECT_EQ(log[4], "STATUS dir=0 length=0");
}

// answer is the number of bytes the cutter has, wanted the number asked for, and result what
// ControlIn must return.
struct ReadCase {
    size_t answer;
    int wanted;
    std::vector<std::string> packets;  // the IN lines' lengths
    int result;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the case in its messages,
// for example "10 of 20".
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.answer << " of " << c.wanted; }

class ControlReadPackets : public SimulatorTransportTest,
                           public testing::WithParamInterface<ReadCase> {};

TEST_P(ControlReadPackets, StopsAtShortPacketOrWhenAllHaveCome) {
    const ReadCase& c = GetParam();
    StandInSimulator::Options options;
    options.controlMaxPacket = 8;
    options.controlCapacity = 16;
    StartSimulator(options);
    simulator_->Cutter().SetRawBlock(std::vector<std::uint8_t>(c.answer, 0xAB));
    ASSERT_TRUE(OpenTransport());
    simulator_->ClearLog();
    std::vector<unsigned char> buffer(static_cast<size_t>(c.wanted));
    EXPECT_EQ(transport_->ControlIn(RC_RAW_BLOCK, buffer.data(), c.wanted), c.result);
    // Cutting each IN line before " data" leaves its direction and length to compare.
    std::vector<std::string> lengths;
    for (const std::string& line : simulator_->Log())
        if (line.rfind("IN ", 0) == 0) lengths.push_back(line.substr(0, line.find(" data")));
    EXPECT_EQ(lengths, c.packets);
    // The status stage must close the transfer, also when the answer was shorter than asked.
    EXPECT_EQ(simulator_->Log().back(), "STATUS dir=1 length=0");
}

// With a capacity of 16, 20 bytes come as 16 and 4. An answer of 10 ends the read as a short
// packet. An answer of 16 when 20 are wanted fills its packet, so only the empty packet after it
// shows the end. When 16 of 40 are wanted, the read stops at 16 and no empty packet follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlReadPackets,
    testing::Values(ReadCase{20, 20, {"IN dir=0 length=16", "IN dir=0 length=4"}, 20},
                    ReadCase{10, 20, {"IN dir=0 length=10"}, 10},
                    ReadCase{16, 20, {"IN dir=0 length=16", "IN dir=0 length=0"}, 16},
                    ReadCase{40, 16, {"IN dir=0 length=16"}, 16}));

TEST_F(SimulatorTransportTest, UnacknowledgedStageFailsAfterHalfASecond) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    // Switched off only after the open, whose handshake needs the acknowledgements.
    simulator_->SetAcknowledgeControl(false);
    unsigned char buffer[8];
    auto start = Clock::now();
    EXPECT_EQ(transport_->ControlIn(RC_STATUS, buffer, 8), -1);
    long elapsed = MsSince(start);
    // The lower bound allows for rounding just below half a second, the upper one for a busy
    // machine.
    EXPECT_GE(elapsed, 450);
    EXPECT_LT(elapsed, 3000);
}

TEST_F(SimulatorTransportTest, ClearedPresenceBitFailsOpenAndPostsNothing) {
    StandInSimulator::Options options;
    options.present = false;
    StartSimulator(options);
    // The area exists, but the open is refused. It must leave no trace: no notification, no device
    // handle, and no disconnect for a connection that was never made.
    EXPECT_FALSE(OpenTransport());
    EXPECT_TRUE(notify_.calls.empty());
    EXPECT_EQ(transport_->GetDeviceHandle(), INVALID_HANDLE_VALUE);
    EXPECT_THAT(simulator_->Log(), testing::Not(testing::Contains("DISCONNECT")));
}

// No simulator is started, so the test's own namespace holds no area to map.
TEST_F(SimulatorTransportTest, MissingAreaFailsOpen) { EXPECT_FALSE(OpenTransport()); }

TEST_F(SimulatorTransportTest, TransfersFailOnceThePresenceBitClears) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    // The transport is already open, so this shows that presence is also checked for transfers.
    // Reads report -1 and writes false.
    simulator_->SetPresent(false);
    unsigned char buffer[8];
    EXPECT_EQ(transport_->ControlIn(RC_STATUS, buffer, 8), -1);
    EXPECT_FALSE(transport_->ControlOut(RC_STATUS, nullptr, 0));
    EXPECT_EQ(transport_->BulkIn(buffer, 8), -1);
    EXPECT_FALSE(transport_->BulkOut(buffer, 8));
}

// One 16-bit value written over a field of an otherwise valid area.
struct Corruption {
    const char* what;
    size_t offset;  // in the area; pipes are found from the header
    // When true, offset counts from the start of the control pipe, whose position is itself read
    // from the area.
    bool inControlPipe;
    std::uint16_t value;
};

void PrintTo(const Corruption& c, std::ostream* os) { *os << c.what; }

class MalformedArea : public SimulatorTransportTest, public testing::WithParamInterface<Corruption> {};

TEST_P(MalformedArea, MakesOpenFail) {
    StartSimulator();
    // The simulator is stopped before the area is edited, so it does not work on fields while they
    // change. The area remains available to write to.
    simulator_->Stop();
    unsigned char* a = simulator_->Area();
    size_t base = GetParam().inControlPipe ? SimulatorSharedMemory::Get16(a, SimulatorSharedMemory::kControlPipe) : 0;
    SimulatorSharedMemory::Put16(a, base + GetParam().offset, GetParam().value);
    EXPECT_FALSE(OpenTransport()) << GetParam().what;
}

// Each case damages a single field, either a pipe's position in the header or a size inside the
// control pipe. 48 is rejected because it is 32 + 16, not a power of two.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedArea,
    testing::Values(Corruption{"control pipe past the end", SimulatorSharedMemory::kControlPipe, false, 0xFFF0},
                    Corruption{"bulk-in pipe inside the header", SimulatorSharedMemory::kBulkInPipe, false, 0x10},
                    Corruption{"bulk-out pipe at zero", SimulatorSharedMemory::kBulkOutPipe, false, 0},
                    Corruption{"packet size not a power of two", SimulatorSharedMemory::kPipeMaxPacket, true, 48},
                    Corruption{"packet size zero", SimulatorSharedMemory::kPipeMaxPacket, true, 0},
                    Corruption{"capacity beyond the mapping", SimulatorSharedMemory::kPipeCapacity, true, 0xF000},
                    Corruption{"control capacity too small for the header", SimulatorSharedMemory::kPipeCapacity, true, 4}));

TEST_F(SimulatorTransportTest, PacketLongerThanItsPipeFailsTheTransfer) {
    StartSimulator();
    simulator_->Cutter().SetRawBlock(std::vector<std::uint8_t>(8, 1));
    ASSERT_TRUE(OpenTransport());
    // Turned on after the open so that the handshake still passes. Control and bulk reads must
    // both reject the length, not copy what fits.
    simulator_->SetOversizePackets(true);
    std::vector<unsigned char> buffer(4000);
    EXPECT_EQ(transport_->ControlIn(RC_RAW_BLOCK, buffer.data(), 4000), -1);
    EXPECT_EQ(transport_->BulkIn(buffer.data(), 4000), -1);
}

TEST_F(SimulatorTransportTest, BulkOutWaitsWhileNotReady) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    simulator_->SetNotReady(true);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        simulator_->SetNotReady(false);
    });
    std::vector<unsigned char> data(1200, 0x5A);
    // The clock starts after the thread, whose 150 ms may already be running, so only 100 ms are
    // required.
    auto start = Clock::now();
    EXPECT_TRUE(transport_->BulkOut(data.data(), 1200));
    EXPECT_GE(MsSince(start), 100);
    later.join();
    EXPECT_EQ(simulator_->Cutter().ReceivedBulk(), std::vector<std::uint8_t>(data.begin(), data.end()));
    std::vector<std::string> bulk;
    for (const std::string& line : simulator_->Log())
        if (line.rfind("BULKOUT", 0) == 0) bulk.push_back(line);
    // 1200 bytes go out as 512 + 512 + 176. The packet held back by the not-ready state appears
    // once, not repeated.
    EXPECT_THAT(bulk, ElementsAre("BULKOUT length=512", "BULKOUT length=512", "BULKOUT length=176"));
}

TEST_F(SimulatorTransportTest, BulkOutGivesUpWhenNeverReady) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    simulator_->SetNotReady(true);
    unsigned char data[4] = {1, 2, 3, 4};
    auto start = Clock::now();
    EXPECT_FALSE(transport_->BulkOut(data, 4));
    long elapsed = MsSince(start);
    // The transport keeps trying for about ten seconds before it gives up, so this test is slow by
    // design.
    EXPECT_GE(elapsed, 9500);
    EXPECT_LT(elapsed, 15000);
}

TEST_F(SimulatorTransportTest, BulkInReturnsWhatTheSimulatorSupplies) {
    StartSimulator();
    simulator_->Cutter().SetDeviceIdText("ID TEXT");
    ASSERT_TRUE(OpenTransport());
    // The request selects what the cutter supplies on the bulk pipe, so it has to come before the
    // read.
    ASSERT_TRUE(transport_->ControlOut(RC_DEVICE_ID, nullptr, 0));
    char buffer[64] = {};
    // Seven characters and the terminating zero make 8; the read ends there although 64 bytes were
    // allowed.
    EXPECT_EQ(transport_->BulkIn(buffer, 64), 8);
    EXPECT_STREQ(buffer, "ID TEXT");
}

TEST_F(SimulatorTransportTest, IdentificationIsAClassRequestWithALengthPrefix) {
    StartSimulator();
    simulator_->SetIeee1284Id("MFG:Corvane;MDL:NB-18;");
    ASSERT_TRUE(OpenTransport());
    simulator_->ClearLog();
    std::string id;
    EXPECT_TRUE(transport_->ReadDeviceId(id));
    // The text comes back without the length prefix that precedes it in the answer.
    EXPECT_EQ(id, "MFG:Corvane;MDL:NB-18;");
    EXPECT_EQ(simulator_->Log().front(), "SETUP type=A1 request=00 value=0000 index=0000 length=4092");
    EXPECT_TRUE(transport_->IsConnected());
}

TEST_F(SimulatorTransportTest, PrintFilePassesTheFullPath) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    const CTempFolder folder;
    const std::string path = folder.Write("sim-job.plt", "IN;PU0,0;");
    RemoteFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_TRUE(transport_->PrintFile(file, "ignored"));
    std::vector<std::string> log = simulator_->Log();
    // The simulator is handed the path, not the contents, so the path must be absolute to mean the
    // same file in another process. The job name does not show up in the log.
    EXPECT_THAT(log, testing::Contains("OUTPUTFILE " + file.GetFilePath() + " bytes=9"));
    EXPECT_EQ(file.GetFilePath().front(), '/');
}

TEST_F(SimulatorTransportTest, OutputPathThatDoesNotFitItsFieldIsRefused) {
    StandInSimulator::Options options;
    // The file name alone has 41 characters, so the path cannot fit in 24 bytes whatever folder it
    // is in. It must be refused, since a shortened path would name a different file.
    options.pathArea = 24;
    StartSimulator(options);
    ASSERT_TRUE(OpenTransport());
    const CTempFolder folder;
    const std::string path = folder.Write("a-rather-long-file-name-for-the-field.plt", "x");
    RemoteFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_FALSE(transport_->PrintFile(file, nullptr));
    for (const std::string& line : simulator_->Log()) EXPECT_EQ(line.find("OUTPUTFILE"), std::string::npos);
}

TEST_F(SimulatorTransportTest, ReopenClosesTheMappingFirstAndKeepsLocks) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    // Locked twice, so that the count of 2 after the reopen shows that both locks were kept.
    ASSERT_TRUE(transport_->Lock(1000));
    ASSERT_TRUE(transport_->Lock(1000));
    notify_.calls.clear();
    simulator_->ClearLog();
    EXPECT_TRUE(transport_->Open());
    // Closing told the simulator and the window, opening told the window.
    auto waitForLog = Clock::now();
    // The simulator logs the disconnect in its own time, so the test polls for up to a second.
    while (simulator_->Log().empty() && MsSince(waitForLog) < 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_THAT(simulator_->Log(), testing::Contains("DISCONNECT"));
    // One notification for the close and one for the open.
    EXPECT_EQ(notify_.calls.size(), 2u);
    EXPECT_EQ(transport_->GetLockCount(), 2);
    // One Unlock for each Lock taken above.
    transport_->Unlock();
    transport_->Unlock();
}

TEST_F(SimulatorTransportTest, CloseTellsTheSimulatorAndTheWindow) {
    StartSimulator();
    ASSERT_TRUE(OpenTransport());
    notify_.calls.clear();
    EXPECT_TRUE(transport_->Close());
    EXPECT_EQ(notify_.calls.size(), 1u);
    // The name is set by the open and emptied again by the close.
    EXPECT_STREQ(transport_->GetName(), "");
}

}  // namespace
