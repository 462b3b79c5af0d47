/*
 * Tests the cutter queries against a scripted transport in place of hardware. A query takes the
 * lock, sends its request code with ControlOut, waits on RC_STATUS until enough bytes are ready,
 * and fetches them with RC_READ_DATA. The transport records these calls, so tests can check order,
 * lengths and lock balance as well as values. The last tests use a USB device class to check the
 * switch between simulator and real transport and the choice of printers.
 */
#include "CutterDevice.h"
#include "IpcTestNamespace.h"
#include "NB18UsbDevice.h"
#include "ScriptedUsbDevice.h"
#include "VTPROUsbDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>

using testing::ElementsAre;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never jumps back, so changes to the system time do not disturb the time limits
// checked below.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A transport that answers control-in requests from a script per code and
// records what it was asked.
class ScriptedTransport : public DeviceTransport {
public:
    // One-time answers, used in order and removed as they are given. When a code's queue is empty,
    // its standing answer takes over.
    std::map<std::uint16_t, std::deque<std::vector<std::uint8_t>>> answers;
    std::map<std::uint16_t, std::vector<std::uint8_t>> standing;  // answers that never run out
    std::vector<std::pair<char, std::uint16_t>> calls;             // ('O' or 'I', code)
    std::vector<int> lengths;                                     // asked lengths of control-in
    bool lockOk = true;
    bool openOk = true;
    int closes = 0;
    // Successful locks minus unlocks; 0 after a query means that every lock it took was released.
    int locks = 0;

    bool Open() override { return openOk; }
    bool Close() override {
        ++closes;
        return true;
    }
    bool IsConnected() override { return true; }
    bool EnsureConnected() override { return true; }
    bool PrintFile(RemoteFile&, const char*) override { return false; }
    // Only the code is recorded; the data and its length are ignored, and sending always succeeds.
    bool ControlOut(std::uint16_t code, const void*, int) override {
        calls.emplace_back('O', code);
        return true;
    }
    int ControlIn(std::uint16_t code, void* buffer, int length) override {
        calls.emplace_back('I', code);
        lengths.push_back(length);
        std::vector<std::uint8_t> a;
        auto it = answers.find(code);
        if (it != answers.end() && !it->second.empty()) {
            a = it->second.front();
            it->second.pop_front();
        } else if (standing.count(code)) {
            a = standing[code];
        } else {
            // A code without a script acts as a failed transfer, and the buffer stays untouched.
            return -1;
        }
        // Gives the smaller of the asked and the scripted length, like a real transfer: 5 scripted
        // bytes asked for as 2 give 2, and 3 bytes asked for as 4 give a short read of 3.
        int n = std::min<int>(length, static_cast<int>(a.size()));
        std::memcpy(buffer, a.data(), static_cast<size_t>(n));
        return n;
    }
    bool BulkOut(const void*, int) override { return true; }
    int BulkIn(void*, int) override { return 0; }
    const char* GetName() override { return "scripted"; }
    bool Lock(std::uint32_t) override {
        if (lockOk) ++locks;
        return lockOk;
    }
    void Unlock() override { --locks; }
};

// A status answer saying `ready` bytes are ready.
std::vector<std::uint8_t> Status(std::uint8_t ready, std::uint32_t flags = 0, std::uint32_t status = 0) {
    // The ready count is the top byte of the flags, which follow the status word. On a
    // little-endian host Status(2) is seven zero bytes and then a 2.
    flags |= static_cast<std::uint32_t>(ready) << 24;
    std::vector<std::uint8_t> s(8);
    std::memcpy(s.data(), &status, 4);
    std::memcpy(s.data() + 4, &flags, 4);
    return s;
}

// Gives the base class a transport directly, so its queries run without a printer search. Open
// ignores the name and just connects.
class TestDevice : public CutterDeviceBase {
public:
    explicit TestDevice(DeviceTransport* t) { m_transport = t; }
    // The transport belongs to the fixture. The pointer is cleared here because the base
    // destructor runs next and must not find it.
    ~TestDevice() override { m_transport = nullptr; }
    int EnumPrinters() override { return 0; }
    const char* GetConnectionName() override { return ""; }
    const char* GetPrinterName(int) override { return nullptr; }
    bool Open(const std::string&) override { return Connect(); }
    void Close() override {}
    bool OpenSimulator(RemoteNotifyHandle) override { return false; }
};

class CutterDeviceTest : public testing::Test {
protected:
    // Declared before the device so that it is built first and destroyed last, as the device keeps
    // a pointer to it.
    ScriptedTransport transport_;
    TestDevice device_{&transport_};
};

struct HandshakeCase {
    std::vector<std::uint8_t> answer;
    bool connects;
    bool swap;
};

// GoogleTest finds this by argument type and uses it for the parameter in messages, instead of
// dumping the object's raw bytes.
void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << testing::PrintToString(c.answer); }

class Handshakes : public CutterDeviceTest, public testing::WithParamInterface<HandshakeCase> {};

TEST_P(Handshakes, DecideTheByteOrderAndTheConnection) {
    transport_.answers[RC_HANDSHAKE] = {GetParam().answer};
    EXPECT_EQ(device_.Connect(), GetParam().connects);
    EXPECT_EQ(device_.GetByteSwap(), GetParam().swap);
    EXPECT_EQ(transport_.closes, GetParam().connects ? 0 : 1) << "a failed handshake closes the transport";
    EXPECT_EQ(transport_.locks, 0);
}

// Read low byte first, the answer is two 16-bit words. The first must be 1 to connect; in the
// third case it is 0x0100 and the connection fails. The second word tells the byte order: 34 12
// reads as 0x1234 and needs no swap, 12 34 reads as 0x3412 and sets it, even when the connection
// fails. Three bytes are too short to decide anything.
INSTANTIATE_TEST_SUITE_P(Cases, Handshakes,
                         testing::Values(HandshakeCase{{0x01, 0x00, 0x34, 0x12}, true, false},
                                         HandshakeCase{{0x01, 0x00, 0x12, 0x34}, true, true},
                                         HandshakeCase{{0x00, 0x01, 0x12, 0x34}, false, true},
                                         HandshakeCase{{0x01, 0x00, 0x34}, false, false}));

TEST_F(CutterDeviceTest, SwappedCutterReadsSixteenBitValuesByteReversed) {
    transport_.answers[RC_HANDSHAKE] = {{0x01, 0x00, 0x12, 0x34}};
    ASSERT_TRUE(device_.Connect());
    // The status words come byte-reversed too: 2 bytes ready.
    transport_.standing[RC_STATUS] = {0, 0, 0, 0, 0x02, 0, 0, 0};
    // Swapped, 01 02 reads as 0x0102, or 258; without the swap it would be 0x0201, or 513.
    transport_.standing[RC_READ_DATA] = {0x01, 0x02};
    EXPECT_EQ(device_.GetPenForce(), 0x0102);
}

struct GetterCase {
    const char* name;
    // A member pointer of the interface, so one test body can run every getter.
    int (CutterDevice::*getter)();
    std::uint16_t code;
    std::vector<std::uint8_t> answer;
    int value;
};

void PrintTo(const GetterCase& c, std::ostream* os) { *os << c.name; }

class Getters : public CutterDeviceTest, public testing::WithParamInterface<GetterCase> {};

TEST_P(Getters, AskTheirCodeForExactlyTheirWidth) {
    const GetterCase& c = GetParam();
    // The ready count equals the getter's width, so the first status answer already ends the wait.
    transport_.standing[RC_STATUS] = Status(static_cast<std::uint8_t>(c.answer.size()));
    transport_.standing[RC_READ_DATA] = c.answer;
    EXPECT_EQ((device_.*c.getter)(), c.value);
    ASSERT_FALSE(transport_.calls.empty());
    // The request must come first and the data read last; the status reads between them are left
    // uncounted.
    EXPECT_EQ(transport_.calls.front(), std::make_pair('O', c.code));
    EXPECT_EQ(transport_.calls.back(), std::make_pair('I', std::uint16_t{RC_READ_DATA}));
    EXPECT_EQ(transport_.lengths.back(), static_cast<int>(c.answer.size()));
    EXPECT_EQ(transport_.locks, 0);
}

// WORD takes the low byte first and the expected value separately, because words are signed: FE FF
// is 0xFFFE, which reads as -2. BYTE uses one number for both answer and value, because bytes are
// unsigned: 0xFF must read as 255. Both macros are undefined after the table so that they cannot
// replace the same names further on.
#define WORD(fn, code, lo, hi, v) GetterCase{#fn, &CutterDevice::fn, code, {lo, hi}, v}
#define BYTE(fn, code, b) GetterCase{#fn, &CutterDevice::fn, code, {b}, b}
INSTANTIATE_TEST_SUITE_P(
    Cases, Getters,
    testing::Values(WORD(GetMoveSpeed, RC_MOVE_SPEED, 0x10, 0x00, 16),
                    WORD(GetJumpSpeed, RC_JUMP_SPEED, 0x20, 0x01, 0x120),
                    WORD(GetPenForce, RC_PEN_FORCE, 0xFE, 0xFF, -2),
                    WORD(GetPenForce, RC_PEN_FORCE, 0xFF, 0xFF, -1),
                    BYTE(GetCropmarkType, RC_CROPMARK_TYPE, 3),
                    WORD(GetCurrentMoveSpeed, RC_CURRENT_MOVE_SPEED, 1, 0, 1),
                    WORD(GetCurrentJumpSpeed, RC_CURRENT_JUMP_SPEED, 2, 0, 2),
                    WORD(GetCurrentPenForce, RC_CURRENT_PEN_FORCE, 3, 0, 3),
                    WORD(GetCutterOffset, RC_CUTTER_OFFSET, 0x2C, 0x01, 300),
                    BYTE(GetCutQuality, RC_CUT_QUALITY, 0xFF),
                    BYTE(GetOverlapCutCount, RC_OVERLAP_CUT_COUNT, 2),
                    WORD(GetCurrentCutterOffset, RC_CURRENT_CUTTER_OFFSET, 4, 0, 4),
                    BYTE(GetCurrentCutQuality, RC_CURRENT_CUT_QUALITY, 5),
                    WORD(GetCurrentPerforationDeepLength, RC_CURRENT_PERFORATION_DEEP_LENGTH, 6, 0, 6),
                    WORD(GetCurrentPerforationHalfForce, RC_CURRENT_PERFORATION_HALF_FORCE, 7, 0, 7),
                    WORD(GetCurrentPerforationHalfLength, RC_CURRENT_PERFORATION_HALF_LENGTH, 8, 0, 8),
                    BYTE(GetCurrentEnablePerforation, RC_CURRENT_ENABLE_PERFORATION, 1),
                    WORD(GetPerforationDeepLength, RC_PERFORATION_DEEP_LENGTH, 9, 0, 9),
                    WORD(GetPerforationHalfForce, RC_PERFORATION_HALF_FORCE, 10, 0, 10),
                    WORD(GetPerforationHalfLength, RC_PERFORATION_HALF_LENGTH, 11, 0, 11),
                    BYTE(GetEnablePerforation, RC_ENABLE_PERFORATION, 0)));
#undef WORD
#undef BYTE

TEST_F(CutterDeviceTest, ReadyCountAboveTheWantedLengthReadsOnlyWhatIsWanted) {
    // Five bytes are ready but a word needs two, so only 07 00 is fetched, which is 7.
    transport_.standing[RC_STATUS] = Status(5);
    transport_.standing[RC_READ_DATA] = {7, 0, 9, 9, 9};
    EXPECT_EQ(device_.GetMoveSpeed(), 7);
    EXPECT_EQ(transport_.lengths.back(), 2);
}

TEST_F(CutterDeviceTest, ReadyCountBelowTheWantedLengthFailsAnExactQuery) {
    // One ready byte never satisfies a two-byte query, which ends with -1 rather than a value
    // built from half a word.
    transport_.standing[RC_STATUS] = Status(1);
    transport_.standing[RC_READ_DATA] = {7};
    EXPECT_EQ(device_.GetMoveSpeed(), -1);
}

TEST_F(CutterDeviceTest, ShortStatusAnswerFailsTheWaitAtOnce) {
    // Seven bytes, one short of the two 32-bit words of a full status. Such a read sets both words
    // to all ones.
    transport_.standing[RC_STATUS] = {0, 0, 0, 0, 0, 0, 0};
    std::uint32_t status = 0, flags = 0;
    device_.ReadStatus(status, flags);
    EXPECT_EQ(status, 0xFFFFFFFFu);
    EXPECT_EQ(flags, 0xFFFFFFFFu);
    auto start = Clock::now();
    EXPECT_EQ(device_.GetPenForce(), -1);
    // The limit is far below the three-second wait, so it shows that a broken status read ends the
    // query without more polling.
    EXPECT_LT(MsSince(start), 500);
}

TEST_F(CutterDeviceTest, ErrorFlagFailsTheQuery) {
    // Two bytes are ready and could be read, but the error flag takes precedence.
    transport_.standing[RC_STATUS] = Status(2, kFlagError);
    transport_.standing[RC_READ_DATA] = {1, 0};
    EXPECT_EQ(device_.GetPenForce(), -1);
}

TEST_F(CutterDeviceTest, AnswerNeverReadyFailsAfterThreeSeconds) {
    transport_.standing[RC_STATUS] = Status(0);
    auto start = Clock::now();
    EXPECT_EQ(device_.GetPenForce(), -1);
    long elapsed = MsSince(start);
    // The lower bound leaves 100 ms for timer rounding, and the upper one leaves room for a busy
    // machine.
    EXPECT_GE(elapsed, 2900);
    EXPECT_LT(elapsed, 6000);
}

TEST_F(CutterDeviceTest, LockNotTakenFailsWithoutTouchingTheCutter) {
    transport_.lockOk = false;
    transport_.standing[RC_STATUS] = Status(2);
    EXPECT_EQ(device_.GetPenForce(), -1);
    // Each kind of query has its own failure value: -1 for numbers and raw blocks, 0xFFFF for the
    // handshake, false for text.
    EXPECT_EQ(device_.Handshake(), 0xFFFF);
    std::string text;
    EXPECT_FALSE(device_.ReadSerialNumber(text));
    EXPECT_FALSE(device_.ReadDeviceId(text));
    char raw[16];
    EXPECT_EQ(device_.ReadRawBlock(raw, 16), -1);
    EXPECT_TRUE(transport_.calls.empty());
}

TEST_F(CutterDeviceTest, VersionNumberOutsideItsRangeFailsWithoutAnExchange) {
    std::string text;
    // The version number goes into the request code, 254 giving 0x01FF, so numbers outside 0 to
    // 254 are turned down before anything is sent.
    EXPECT_FALSE(device_.ReadVersion(text, 255));
    EXPECT_FALSE(device_.ReadVersion(text, -1));
    EXPECT_TRUE(transport_.calls.empty());
    transport_.standing[RC_STATUS] = Status(3);
    transport_.standing[RC_READ_DATA] = {'2', '.', '1'};
    EXPECT_TRUE(device_.ReadVersion(text, 254));
    EXPECT_EQ(transport_.calls.front(), std::make_pair('O', std::uint16_t{0x01FF}));
    EXPECT_EQ(text, "2.1");
}

TEST_F(CutterDeviceTest, TextWithoutNulIsTakenWhole) {
    // The longest text here fills all 255 bytes and has no NUL, so its end must come from the
    // length. The second answer has a NUL after S, and what follows it is dropped; the string is
    // replaced, not appended to.
    std::vector<std::uint8_t> text(255, 'v');
    transport_.standing[RC_STATUS] = Status(255);
    transport_.standing[RC_READ_DATA] = text;
    std::string version;
    EXPECT_TRUE(device_.ReadVersion(version, 0));
    EXPECT_EQ(version, std::string(255, 'v'));
    transport_.standing[RC_STATUS] = Status(4);
    transport_.standing[RC_READ_DATA] = {'S', 0, 'X', 'Y'};
    EXPECT_TRUE(device_.ReadSerialNumber(version));
    EXPECT_EQ(version, "S");
}

TEST_F(CutterDeviceTest, WorkAreaValuesComeInTheirOrder) {
    std::vector<std::uint8_t> bounds;
    for (std::int32_t v : {-10, 20, 3000, -4}) {
        std::uint8_t b[4];
        // Copied in the host's byte order, which the unswapped device reads back as it is;
        // negative values keep their sign.
        std::memcpy(b, &v, 4);
        bounds.insert(bounds.end(), b, b + 4);
    }
    transport_.standing[RC_STATUS] = Status(16);
    transport_.standing[RC_READ_DATA] = bounds;
    std::int32_t first[2], second[2];
    ASSERT_TRUE(device_.ReadWorkBounds(first, second));
    EXPECT_THAT(first, ElementsAre(-10, 20));
    EXPECT_THAT(second, ElementsAre(3000, -4));
    // The data script still holds all 16 bytes, but a size query wants 8, so it gets the first two
    // values.
    transport_.standing[RC_STATUS] = Status(8);
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(device_.ReadWorkSize(&w, &h));
    EXPECT_EQ(w, -10);
    EXPECT_EQ(h, 20);
}

TEST_F(CutterDeviceTest, RawBlockSwapsItsFirstTwoWordsOnASwappedCutter) {
    // The second word is 0, not 0x1234, so the device connects with the swap on.
    transport_.answers[RC_HANDSHAKE] = {{0x01, 0x00, 0x00, 0x00}};
    ASSERT_TRUE(device_.Connect());
    // No status is scripted, so a raw block has to be read directly by its own code, without a
    // ready count.
    transport_.standing[RC_RAW_BLOCK] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::uint8_t raw[9];
    EXPECT_EQ(device_.ReadRawBlock(raw, 9), 9);
    // Bytes 0 to 3 and 4 to 7 are reversed as two 32-bit words; the ninth byte lies outside them
    // and stays.
    EXPECT_THAT(raw, ElementsAre(4, 3, 2, 1, 8, 7, 6, 5, 9));
}

class UsbCutterDeviceTest : public testing::Test {
protected:
    // Built before the test body runs, so it is in place before the device exists and lasts until
    // after the device is gone.
    IpcTestNamespace ns_;
};

TEST_F(UsbCutterDeviceTest, FailedSimulatorWithoutWindowReturnsToTheRealTransport) {
    VTPROUsbDevice device;
    // With no window to notify, the failed open falls back to the real transport at once.
    EXPECT_FALSE(device.OpenSimulator(nullptr));
    EXPECT_EQ(device.GetTransport(), &device.RealTransport());
}

TEST_F(UsbCutterDeviceTest, FailedSimulatorWithWindowStaysTheDevice) {
    VTPROUsbDevice device;
    // The target is a local declared after the device and so destroyed before it; Close below
    // switches the device back to the real transport first.
    RemoteNotifyTarget target{[](void*, unsigned, std::uintptr_t, std::intptr_t) {}, nullptr};
    EXPECT_FALSE(device.OpenSimulator(&target));
    // Unlike the case without a window, the simulator stays selected although the open reported
    // failure, and only Close leaves it.
    EXPECT_EQ(device.GetTransport(), &device.Simulator());
    EXPECT_STREQ(device.GetConnectionName(), "Corvane NB-18");
    device.Close();
    EXPECT_EQ(device.GetTransport(), &device.RealTransport());
}

TEST(UsbCutterDeviceFilters, SeriesDeviceListsBothDriverFamilies) {
    ScriptedSpooler spooler;
    spooler.printers = {{"A", "Corvane VT-600", "usb://a"}, {"B", "Corvane NB-18", "usb://b"},
                        {"C", "Other", "usb://c"}};
    // Set before the device is made, so that its printer search sees this list.
    PrinterSpooler::SetDefaultForTesting(&spooler);
    VTPROUsbDevice device;
    EXPECT_EQ(device.EnumPrinters(), 2);
    // Indexes count the matching printers only, in the spooler's order, so 0 is A and 1 is B. The
    // unrelated C takes no index, and 2 and -1 give null.
    EXPECT_STREQ(device.GetPrinterName(1), "B");
    EXPECT_EQ(device.GetPrinterName(2), nullptr);
    EXPECT_EQ(device.GetPrinterName(-1), nullptr);
    // The spooler is a local of this test; left as the default, it would be a dangling pointer for
    // the tests that follow.
    PrinterSpooler::SetDefaultForTesting(nullptr);
}

}  // namespace
