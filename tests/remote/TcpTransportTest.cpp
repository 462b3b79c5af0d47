/*
 * The tests drive the TCP transport, and the network device built on it, against a fake cutter
 * that runs on loopback and logs each connect, frame, print job and disconnect. The fixture starts
 * the fake and points the process-wide port settings at it before a test opens anything, then
 * restores them afterwards. Most checks follow one path: script an answer in the fake, make an
 * exchange through the transport, wait until the log has settled, then compare frames and
 * connection counts. The log is written from the fake's side of the sockets, so reading it without
 * that wait can miss the last entries.
 */
#include "CutterRequest.h"
#include "FakeNetworkCutter.h"
#include "IpcTestNamespace.h"
#include "RemoteFile.h"
#include "StandInSimulator.h"
#include "TcpTransport.h"
#include "VTPRONetworkDevice.h"
#include "../TempFolder.h"
#include "../WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using testing::ElementsAre;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot spoil the limits on
// retry and time-out durations.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Searching backwards from position 0 can match only at the start of the line, so this is a prefix
// test. An empty prefix keeps every frame and drops the connect, disconnect and print lines.
std::vector<std::string> Frames(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("FRAME " + prefix, 0) == 0) out.push_back(line);
    return out;
}

// A port nobody listens on: bound once, then released.
std::uint16_t ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port field is still zero from the initialisation above, so the system picks a free port,
    // and getsockname is needed to learn which one. The socket never listens, so a connection to
    // that port is refused.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

class TcpTransportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cutter_.Start());
        // The ports are static settings shared by all transports. The member transport_ was
        // constructed before this line runs, so the tests depend on the ports being looked up when
        // a connection is made and not in the constructor.
        TcpTransport::SetPortsForTesting(cutter_.ControlPort(), cutter_.PrintPort());
    }
    // The transport is closed while the fake is still running, and the ports are put back last
    // because they would otherwise carry over into later tests in the same process.
    void TearDown() override {
        transport_.Close();
        cutter_.Stop();
        TcpTransport::SetPortsForTesting(9500, 9100);
    }
    // The fake logs a disconnect when it notices it: the log once every
    // connection it took has been closed again. (A connection that sent
    // nothing may not have been taken yet.)
    std::vector<std::string> SettledLog() {
        // The result of the wait is ignored: after 5 seconds the log is returned as it stands, and
        // the caller's own comparison reports what is absent.
        WaitUntil([&] { return Settled(cutter_.Log()); }, 5000);
        return cutter_.Log();
    }
    // Counts open connections by adding one for each connect and taking one off for each end. A
    // print connection is ended by its byte-count line. An empty log balances as well, so a true
    // result doesn't prove that an expected connection has been seen.
    static bool Settled(const std::vector<std::string>& log) {
        int control = 0, print = 0;
        for (const std::string& line : log) {
            if (line == "CONNECT control") ++control;
            if (line == "DISCONNECT control") --control;
            if (line == "CONNECT print") ++print;
            if (line.rfind("PRINT bytes=", 0) == 0) --print;
        }
        return control == 0 && print == 0;
    }

    // Members are built in this order and destroyed in reverse, so the namespace object exists
    // before the transport and outlives it.
    IpcTestNamespace ns_;
    FakeNetworkCutter cutter_;
    TcpTransport transport_{"127.0.0.1", 2000};
};

// The check byte covers the header too: 03 + 00 + 06 + 01 + 01 + 08 gives 13 hex, and FF - 13 =
// EC. The two bytes after 03 hold the payload length, high byte first, so a frame is four bytes
// longer than its payload.
TEST(TcpFrame, StatusReadFrameHasTheCheckByteThatMakesTheSumFF) {
    const std::uint8_t payload[] = {0x00, 0x00, 0x01, 0x01, 0x00, 0x08};
    std::vector<std::uint8_t> frame = TcpTransport::BuildTcpFrame(payload, sizeof payload);
    EXPECT_THAT(frame, ElementsAre(0x03, 0x00, 0x06, 0x00, 0x00, 0x01, 0x01, 0x00, 0x08, 0xEC));
    EXPECT_TRUE(TcpTransport::CheckTcpFrame(frame.data(), frame.size()));
    frame.back() = 0xED;
    EXPECT_FALSE(TcpTransport::CheckTcpFrame(frame.data(), frame.size()));
    EXPECT_FALSE(TcpTransport::CheckTcpFrame(frame.data(), 3));
    // The correct check byte is put back so that the next refusal can come only from the size: the
    // header promises 6 payload bytes, 10 in all, but 9 are passed.
    frame.back() = 0xEC;
    EXPECT_FALSE(TcpTransport::CheckTcpFrame(frame.data(), frame.size() - 1)) << "length must match";
}

TEST_F(TcpTransportTest, PenForceTravelsAsTheExpectedFramesOnOneConnection) {
    cutter_.Cutter().SetWord(RC_PEN_FORCE, 250);
    VTPRONetworkDevice device;
    ASSERT_TRUE(device.Open("127.0.0.1"));
    EXPECT_STREQ(device.GetConnectionName(), "127.0.0.1");
    // Open's traffic has to finish before the log is cleared. Clearing between a connect and its
    // disconnect would leave the count at -1, and the next wait would run to its time limit.
    SettledLog();
    cutter_.ClearLog();
    EXPECT_EQ(device.GetPenForce(), 250);
    std::vector<std::string> log = SettledLog();
    // One exchange gives at least five lines: connect, command, status poll, read of the 2-byte
    // reply, disconnect. The status may be polled more than once, so the final frame is addressed
    // from the end of the log.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log.front(), "CONNECT control");
    EXPECT_EQ(log[1], "FRAME 03 00 04 00 40 04 00 B4");
    EXPECT_EQ(log[2], "FRAME 03 00 06 00 00 01 01 00 08 EC");
    EXPECT_EQ(log[log.size() - 2], "FRAME 03 00 06 00 00 03 01 00 02 F0");
    EXPECT_EQ(log.back(), "DISCONNECT control");
    EXPECT_EQ(std::count(log.begin(), log.end(), "CONNECT control"), 1);
}

TEST_F(TcpTransportTest, OpenIsATestConnectionAndTheHandshake) {
    VTPRONetworkDevice device;
    ASSERT_TRUE(device.Open("127.0.0.1"));
    std::vector<std::string> log = SettledLog();
    // The first connection carries no frame at all, as it only proves that the host accepts one.
    // The handshake then travels on a second connection, which is also closed before Open's work
    // is done.
    EXPECT_THAT(log, ElementsAre("CONNECT control", "DISCONNECT control", "CONNECT control",
                                 "FRAME 03 00 06 00 00 02 01 00 04 EF", "DISCONNECT control"));
    EXPECT_FALSE(device.GetByteSwap());
}

struct BusyCase {
    int busy;
    bool result;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class BusyAnswers : public TcpTransportTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(BusyAnswers, AreRetriedTwelveTimes) {
    ASSERT_TRUE(transport_.Open());
    FakeNetworkCutter::Script script;
    script.busy = GetParam().busy;
    cutter_.SetScript(RC_PEN_FORCE, script);
    cutter_.Cutter().SetWord(RC_PEN_FORCE, 1);
    auto start = Clock::now();
    EXPECT_EQ(transport_.ControlOut(RC_PEN_FORCE, nullptr, 0), GetParam().result);
    // Each busy answer costs about 100 ms, with 50 ms allowed for timer tolerance. Twelve busy
    // answers must take at least 1150 ms, so the pause also follows the last failed try.
    EXPECT_GE(MsSince(start), GetParam().busy * 100 - 50);
    // The command is sent once more than it was answered busy, up to 12 times. With 11 busy
    // answers the twelfth try succeeds; with 12 the count stays at 12 and the call fails.
    EXPECT_EQ(Frames(SettledLog(), "03 00 04 00 40 04").size(), static_cast<size_t>(std::min(GetParam().busy + 1, 12)));
}

INSTANTIATE_TEST_SUITE_P(Cases, BusyAnswers, testing::Values(BusyCase{0, true}, BusyCase{11, true}, BusyCase{12, false}),
                         [](const testing::TestParamInfo<BusyCase>& i) { return "busy" + std::to_string(i.param.busy); });

TEST_F(TcpTransportTest, BusyControlInIsRetriedToo) {
    ASSERT_TRUE(transport_.Open());
    FakeNetworkCutter::Script script;
    script.busy = 3;
    cutter_.SetScript(RC_HANDSHAKE, script);
    std::uint8_t answer[4];
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, answer, 4), 4);
    // Three busy answers and the accepted one make four identical read frames.
    EXPECT_EQ(Frames(SettledLog(), "03 00 06 00 00 02").size(), 4u);
}

struct BadAnswer {
    const char* what;
    FakeNetworkCutter::Script script;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const BadAnswer& b, std::ostream* os) { *os << b.what; }

class BadAnswers : public TcpTransportTest, public testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswers, FailTheExchangeWithoutRetry) {
    ASSERT_TRUE(transport_.Open());
    cutter_.SetScript(RC_HANDSHAKE, GetParam().script);
    std::uint8_t answer[4];
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, answer, 4), -1);
    EXPECT_FALSE(transport_.ControlOut(RC_HANDSHAKE, nullptr, 0));
    // One frame for the read and one for the write, so neither was repeated. The short prefix
    // matches both, since their payload lengths are 6 and 4. Only a busy answer leads to another
    // try.
    EXPECT_EQ(Frames(SettledLog(), "03 00").size(), 2u);
}

FakeNetworkCutter::Script BadCheck() {
    FakeNetworkCutter::Script s;
    s.badCheck = true;
    return s;
}
FakeNetworkCutter::Script ErrorStatus() {
    FakeNetworkCutter::Script s;
    s.status = 5;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadAnswers,
                         testing::Values(BadAnswer{"wrong check byte", BadCheck()},
                                         BadAnswer{"error status", ErrorStatus()}));

// An answer that carries no data is reported as -1, not as a read of zero bytes.
TEST_F(TcpTransportTest, ControlInAnswerWithoutDataIsAnError) {
    ASSERT_TRUE(transport_.Open());
    std::uint8_t buffer[16];
    EXPECT_EQ(transport_.ControlIn(RC_RAW_BLOCK, buffer, 16), -1);  // the fake has no raw block
}

TEST_F(TcpTransportTest, LongerAnswerIsCutToTheCallersBuffer) {
    ASSERT_TRUE(transport_.Open());
    FakeNetworkCutter::Script script;
    script.extraData = 600;
    cutter_.SetScript(RC_HANDSHAKE, script);
    std::uint8_t buffer[8];
    // The fill value shows how far the transport writes. The answer is 600 bytes longer than
    // normal, yet only the 4 requested bytes may change, although the array has room for 8.
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, buffer, 4), 4);
    EXPECT_THAT(buffer, ElementsAre(0x01, 0x00, 0x34, 0x12, 0xCC, 0xCC, 0xCC, 0xCC));
}

TEST_F(TcpTransportTest, OversizedFrameDropsTheConnectionSoNothingStaleIsReadLater) {
    ASSERT_TRUE(transport_.Open());
    FakeNetworkCutter::Script script;
    script.extraData = 1100;  // a frame larger than any answer may be
    cutter_.SetScript(RC_RAW_BLOCK, script);
    cutter_.Cutter().SetRawBlock({1, 2, 3, 4});
    // The lock keeps one connection for several exchanges, which is what makes leftovers of the
    // oversized answer a danger to the next read. Dropping the connection makes the rest of the
    // locked section fail instead, and a new connection is made only after Unlock.
    ASSERT_TRUE(transport_.Lock(1000));
    std::vector<std::uint8_t> buffer(1016);
    EXPECT_EQ(transport_.ControlIn(RC_RAW_BLOCK, buffer.data(), 16), -1);
    std::uint8_t hs[4];
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, hs, 4), -1) << "the spoilt connection is gone";
    transport_.Unlock();
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, hs, 4), 4);
    EXPECT_THAT(hs, ElementsAre(0x01, 0x00, 0x34, 0x12));
}

TEST_F(TcpTransportTest, AnswerSplitOverTwoSendsIsReassembled) {
    ASSERT_TRUE(transport_.Open());
    FakeNetworkCutter::Script script;
    // TCP keeps no message boundaries, so one receive may return part of a frame. The reader has
    // to continue until the length in the header is satisfied.
    script.split = true;
    cutter_.SetScript(RC_HANDSHAKE, script);
    std::uint8_t buffer[4];
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, buffer, 4), 4);
}

TEST_F(TcpTransportTest, ControlWriteLimitIs1016Bytes) {
    ASSERT_TRUE(transport_.Open());
    std::vector<std::uint8_t> data(1017, 0x11);
    cutter_.ClearLog();
    // A write payload has 4 bytes ahead of the data, so 1016 bytes give a length of 1020, or 03
    // FC, and a frame of 1024. One byte more is refused before anything is sent.
    EXPECT_FALSE(transport_.ControlOut(0x5000, data.data(), 1017));
    EXPECT_TRUE(Frames(SettledLog(), "").empty());
    EXPECT_TRUE(transport_.ControlOut(0x5000, data.data(), 1016));
    std::vector<std::string> frames = Frames(SettledLog(), "03 03 FC 00 50 00 00");
    ASSERT_EQ(frames.size(), 1u);
    // The log prints each byte as two digits with a space between bytes, so 1024 bytes take 1024 *
    // 3 - 1 characters after the "FRAME " prefix.
    EXPECT_EQ(frames[0].size(), std::string("FRAME ").size() + 1024 * 3 - 1);
    std::uint8_t buffer[4];
    std::vector<std::uint8_t> big(2000);
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, big.data(), 1017), -1);
    EXPECT_EQ(transport_.ControlIn(RC_HANDSHAKE, buffer, 4), 4);
}

TEST_F(TcpTransportTest, BulkOutSendsChunksOf1019Bytes) {
    ASSERT_TRUE(transport_.Open());
    std::vector<std::uint8_t> data(2500);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    // Each bulk frame spends one payload byte on the leading 02, which leaves 1019 for data: 2500
    // = 1019 + 1019 + 462. Joining the chunks on the other side must give back the original bytes
    // in order.
    EXPECT_TRUE(transport_.BulkOut(data.data(), 2500));
    std::vector<std::string> frames = Frames(SettledLog(), "");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].substr(0, 17), "FRAME 03 03 FC 02");  // 1020 = 1 + 1019
    EXPECT_EQ(frames[1].substr(0, 17), "FRAME 03 03 FC 02");
    EXPECT_EQ(frames[2].substr(0, 17), "FRAME 03 01 CF 02");  // 463 = 1 + 462
    EXPECT_EQ(cutter_.Cutter().ReceivedBulk(), data);
}

TEST_F(TcpTransportTest, BulkTransfersHoldOneConnectionInsideALock) {
    ASSERT_TRUE(transport_.Open());
    ASSERT_TRUE(transport_.Lock(1000));
    // Locks nest. The connection made for the outer lock serves all the exchanges below, and it is
    // dropped by the Unlock that brings the count to zero, not by the first one.
    ASSERT_TRUE(transport_.Lock(1000));
    std::uint8_t data[3] = {1, 2, 3};
    EXPECT_TRUE(transport_.BulkOut(data, 3));
    EXPECT_TRUE(transport_.ControlOut(RC_DEVICE_ID, nullptr, 0));
    char buffer[64] = {};
    cutter_.Cutter().SetDeviceIdText("X");
    EXPECT_TRUE(transport_.ControlOut(RC_DEVICE_ID, nullptr, 0));
    EXPECT_EQ(transport_.BulkIn(buffer, 64), 2);
    transport_.Unlock();
    EXPECT_TRUE(transport_.HasControlConnection());
    transport_.Unlock();
    EXPECT_FALSE(transport_.HasControlConnection());
    std::vector<std::string> log = SettledLog();
    // One for Open's test, one for the lock.
    EXPECT_EQ(std::count(log.begin(), log.end(), "CONNECT control"), 2);
}

TEST_F(TcpTransportTest, CloseReleasesEveryLock) {
    ASSERT_TRUE(transport_.Open());
    ASSERT_TRUE(transport_.Lock(1000));
    ASSERT_TRUE(transport_.Lock(1000));
    // Close gives up both levels at once, so no matching Unlock calls follow.
    EXPECT_TRUE(transport_.Close());
    EXPECT_EQ(transport_.GetLockCount(), 0);
    EXPECT_FALSE(transport_.IsOpen());
    EXPECT_FALSE(transport_.HasControlConnection());
    EXPECT_FALSE(transport_.Lock(10)) << "a closed transport takes no lock";
}

TEST_F(TcpTransportTest, RefusedConnectionFailsOpen) {
    TcpTransport::SetPortsForTesting(ClosedPort(), ClosedPort());
    EXPECT_FALSE(transport_.Open());
    EXPECT_FALSE(transport_.IsOpen());
    // The .invalid domain is reserved and never resolves, so this covers a failed name lookup,
    // while the case above covers a refused connection.
    TcpTransport unknown("no-such-host.invalid", 500);
    EXPECT_FALSE(unknown.Open());
}

TEST_F(TcpTransportTest, SilentCutterTimesOutAfterTheSocketTimeOut) {
    TcpTransport quick("127.0.0.1", 300);
    ASSERT_TRUE(quick.Open());
    FakeNetworkCutter::Script script;
    script.silent = true;
    cutter_.SetScript(RC_STATUS, script);
    auto start = Clock::now();
    EXPECT_FALSE(quick.IsConnected());
    long elapsed = MsSince(start);
    EXPECT_GE(elapsed, 250);
    // The 300 ms time-out must not be repeated like a busy answer: twelve tries would take 3600 ms
    // and exceed this limit.
    EXPECT_LT(elapsed, 3000);
}

TEST_F(TcpTransportTest, IsConnectedMakesItsOwnShortConnection) {
    ASSERT_TRUE(transport_.Open());
    // Open's test connection sends nothing: the fake may take it only after
    // Open has returned.
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> log = cutter_.Log();
        return std::count(log.begin(), log.end(), "DISCONNECT control") == 1;
    }));
    cutter_.ClearLog();
    EXPECT_TRUE(transport_.IsConnected());
    EXPECT_THAT(SettledLog(), ElementsAre("CONNECT control", "FRAME 03 00 06 00 00 01 01 00 08 EC",
                                          "DISCONNECT control"));
    EXPECT_TRUE(transport_.EnsureConnected());
    cutter_.Stop();
    EXPECT_FALSE(transport_.IsConnected());
    EXPECT_FALSE(transport_.EnsureConnected());
}

TEST_F(TcpTransportTest, PrintFileSendsTheFileUnframedToThePrintPort) {
    const CTempFolder folder;
    std::string bytes;
    // The pattern repeats every 253 bytes, which doesn't fit a power-of-two block. A lost block of
    // 4096 bytes would shift the values by 48 and be noticed in the samples below.
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i % 253));
    const std::string path = folder.Write("tcp-job.bin", bytes);
    RemoteFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_TRUE(transport_.PrintFile(file, "doc"));
    // The settled log alone is not enough here, because it also balances before the fake has taken
    // the print connection. Waiting for the data first rules that out.
    EXPECT_TRUE(WaitUntil([&] { return cutter_.PrintData().size() >= 70000; }));
    const std::vector<std::string> log = SettledLog();
    std::vector<std::uint8_t> got = cutter_.PrintData();
    ASSERT_EQ(got.size(), 70000u);
    for (size_t i = 0; i < got.size(); i += 1001) ASSERT_EQ(got[i], i % 253);
    EXPECT_THAT(log, testing::Contains("PRINT bytes=70000"));
    EXPECT_TRUE(Frames(log, "").empty()) << "no control traffic for a print job";
}

TEST_F(TcpTransportTest, EveryHostSharesOneMutexName) {
    TcpTransport a("10.0.0.1", 100), b("10.0.0.2", 100);
    EXPECT_STREQ(a.GetName(), "QELT");
    EXPECT_STREQ(b.GetName(), "QELT");
}

TEST_F(TcpTransportTest, LocalTransportNotifiesOnlyAfterASuccessfulOpen) {
    int calls = 0;
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through the context pointer.
    RemoteNotifyTarget target{[](void* c, unsigned, std::uintptr_t, std::intptr_t) { ++*static_cast<int*>(c); },
                              &calls};
    LocalTcpTransport local;
    local.SetNotifyWindow(&target);
    EXPECT_STREQ(local.GetHostName(), "localhost");
    EXPECT_TRUE(local.Open());
    EXPECT_EQ(calls, 1);
    LocalTcpTransport refused;
    refused.SetNotifyWindow(&target);
    // The ports change after this transport was constructed, and its Open must still use the new
    // ones. The counter staying at 1 shows that a failed Open sends no notification.
    TcpTransport::SetPortsForTesting(ClosedPort(), ClosedPort());
    EXPECT_FALSE(refused.Open());
    EXPECT_EQ(calls, 1);
}

// The names of this computer reach the loopback address without the
// resolver, which on a system with no /etc/hosts entry knows none of them.
TEST_F(TcpTransportTest, LocalhostNamesReachThisComputerWithoutTheResolver) {
    // The names cover a different case, a trailing root dot and a subdomain of localhost.
    for (const char* name : {"localhost", "LOCALHOST", "localhost.", "cutter.localhost"}) {
        SCOPED_TRACE(name);
        TcpTransport local(name, 2000);
        EXPECT_TRUE(local.Open());
        local.Close();
    }
}

TEST_F(TcpTransportTest, TransportThatIsNotOpenRefusesEverything) {
    std::uint8_t buffer[8];
    EXPECT_FALSE(transport_.ControlOut(RC_STATUS, nullptr, 0));
    EXPECT_EQ(transport_.ControlIn(RC_STATUS, buffer, 8), -1);
    EXPECT_FALSE(transport_.BulkOut(buffer, 8));
    EXPECT_EQ(transport_.BulkIn(buffer, 8), -1);
    EXPECT_FALSE(transport_.Lock(10));
    EXPECT_FALSE(transport_.EnsureConnected());
    EXPECT_TRUE(SettledLog().empty());
}

class NetworkDeviceIdTest : public TcpTransportTest {};

TEST_F(NetworkDeviceIdTest, WaitsWhileBusyThenReadsChunksUntilOneEndsInNul) {
    VTPRONetworkDevice device;
    ASSERT_TRUE(device.Open("127.0.0.1"));
    cutter_.Cutter().SetDeviceIdText("", 3);
    // The first chunk contains a NUL but ends in X, so reading goes on to the second, which ends
    // in NUL. The text is then cut at the first NUL, which leaves MFG and drops both X and Y.
    cutter_.Cutter().SetDeviceIdChunks({{'M', 'F', 'G', 0, 'X'}, {'Y', 0}});
    std::string id;
    EXPECT_TRUE(device.ReadDeviceId(id));
    EXPECT_EQ(id, "MFG");
}

TEST_F(NetworkDeviceIdTest, LongTextIsKeptTo2048Bytes) {
    VTPRONetworkDevice device;
    ASSERT_TRUE(device.Open("127.0.0.1"));
    std::vector<std::uint8_t> big(3000, 'A');
    big.push_back(0);
    cutter_.Cutter().SetDeviceIdChunks({big});
    std::string id;
    EXPECT_TRUE(device.ReadDeviceId(id));
    // Text beyond the limit is dropped and the read still succeeds.
    EXPECT_EQ(id.size(), 2048u);
}

TEST_F(NetworkDeviceIdTest, CutterThatNeverEndsItsTextDoesNotHangTheRead) {
    VTPRONetworkDevice device;
    ASSERT_TRUE(device.Open("127.0.0.1"));
    cutter_.Cutter().SetDeviceIdChunks({{'A', 'B'}});  // then empty chunks for ever
    std::string id;
    auto start = Clock::now();
    EXPECT_FALSE(device.ReadDeviceId(id));
    long elapsed = MsSince(start);
    // The read gives up only after about ten seconds, so this test is slow by design. The upper
    // limit leaves room for a loaded machine.
    EXPECT_GE(elapsed, 9500);
    EXPECT_LT(elapsed, 20000);
}

TEST_F(NetworkDeviceIdTest, ErrorWhileBusyFailsTheRead) {
    VTPRONetworkDevice device;
    ASSERT_TRUE(device.Open("127.0.0.1"));
    cutter_.Cutter().SetDeviceIdText("ID", 2);
    // The error flag is set while the fake still has busy answers to give, so the wait must end in
    // failure and not carry on to read the text.
    cutter_.Cutter().SetFlags(kFlagError);
    std::string id;
    EXPECT_FALSE(device.ReadDeviceId(id));
}

}  // namespace
