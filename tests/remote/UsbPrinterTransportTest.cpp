/*
 * The tests run the USB printer transport against a scripted spooler and a scripted USB device, so
 * no hardware or print system is needed. Opening goes from a queue name to the queue's URI, from
 * there to a matching USB interface, and then to an opened device path. Control, bulk and
 * identification exchanges use that device, while print jobs go through the spooler. The scripted
 * objects record what they receive and can be told to fail, and the tests compare those records
 * with the transport's results and its remembered path, handle and lock count.
 */
#include "CutterRequest.h"
#include "IpcTestNamespace.h"
#include "RemoteFile.h"
#include "ScriptedUsbDevice.h"
#include "UsbPrinterTransport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using testing::ElementsAre;

namespace {

class UsbPrinterTransportTest : public testing::Test {
protected:
    void SetUp() override {
        // The queues cover three ways to look up a device: a URI with a serial number, a URI with
        // only make and model, and one that isn't USB. The unrelated interface stands first in the
        // list, so simply taking the first entry would fail the tests.
        spooler_.printers = {
            {"Cutter", "Corvane NB-18", "usb://Corvane/NB-18?serial=SN0042"},
            {"Cutter2", "Corvane NB-18", "usb://Corvane/NB-18"},
            {"Office", "HP LaserJet", "ipp://office.local/ipp/print"},
        };
        usb_.interfaces = {
            {"001:004:0:0", "OTHER", "MFG:Acme;MDL:Plotter;"},
            {"001:007:0:0", "SN0042", "MFG:Corvane;MDL:NB-18;"},
        };
    }
    bool OpenCutter(const char* name = "Cutter") {
        transport_.SetPrinterName(name);
        return transport_.Open();
    }

    IpcTestNamespace ns_;
    ScriptedSpooler spooler_;
    ScriptedUsbDevice usb_;
    // The transport holds pointers to the two scripted objects, so it is declared after them and
    // destroyed before them.
    UsbPrinterTransport transport_{&spooler_, &usb_};
};

TEST_F(UsbPrinterTransportTest, FindsTheDeviceBySerialNumberOfTheQueueUri) {
    ASSERT_TRUE(OpenCutter());
    EXPECT_EQ(transport_.GetDevicePath(), "001:007:0:0");
    EXPECT_THAT(usb_.opened, ElementsAre("001:007:0:0"));
    EXPECT_STREQ(transport_.GetName(), "Cutter");
}

TEST_F(UsbPrinterTransportTest, WithoutSerialNumberMatchesMakeAndModel) {
    ASSERT_TRUE(OpenCutter("Cutter2"));
    EXPECT_EQ(transport_.GetDevicePath(), "001:007:0:0");
}

TEST_F(UsbPrinterTransportTest, NonUsbQueueOrUnknownPrinterFailsOpen) {
    EXPECT_FALSE(OpenCutter("Office"));
    EXPECT_FALSE(OpenCutter("Nobody"));
    EXPECT_FALSE(OpenCutter(""));
    // Removes the interface with the queue's serial number. The remaining one must not be taken as
    // a substitute, and the open count stays at zero through all four attempts.
    usb_.interfaces.pop_back();
    EXPECT_FALSE(OpenCutter("Cutter"));
    EXPECT_EQ(usb_.openCount, 0);
}

TEST_F(UsbPrinterTransportTest, OpenOnAnOpenTransportTouchesNothing) {
    ASSERT_TRUE(OpenCutter());
    ASSERT_TRUE(transport_.Lock(1000));
    EXPECT_TRUE(transport_.Open());
    EXPECT_EQ(usb_.openCount, 1);
    // A second Open must not reset the lock count, because the caller still owes one Unlock.
    EXPECT_EQ(transport_.GetLockCount(), 1);
    transport_.Unlock();
}

TEST_F(UsbPrinterTransportTest, ShortVendorReadsAreWidenedToThreeBytes) {
    ASSERT_TRUE(OpenCutter());
    usb_.answers = {{0x11, 0x22, 0x33}};
    unsigned char one = 0;
    EXPECT_EQ(transport_.ControlIn(RC_CROPMARK_TYPE, &one, 1), 1);
    EXPECT_EQ(one, 0x11);
    ASSERT_EQ(usb_.transfers.size(), 1u);
    // One byte is asked for, but three are requested from the device and only the first is handed
    // back. In the request type, C1 means device to host, vendor request, interface recipient.
    const auto& t = usb_.transfers[0];
    EXPECT_EQ(t.requestType, 0xC1);
    EXPECT_EQ(t.request, 1);
    EXPECT_EQ(t.value, RC_CROPMARK_TYPE);
    EXPECT_EQ(t.length, 3);

    usb_.failControl = true;
    unsigned char two[2];
    EXPECT_EQ(transport_.ControlIn(RC_PEN_FORCE, two, 2), -1);
}

TEST_F(UsbPrinterTransportTest, VendorWriteCarriesTheRequestHeaderAndIsLimited) {
    ASSERT_TRUE(OpenCutter());
    std::vector<unsigned char> data(4090, 0xEE);
    EXPECT_FALSE(transport_.ControlOut(0x4004, data.data(), 4090));
    EXPECT_TRUE(usb_.transfers.empty());

    EXPECT_TRUE(transport_.ControlOut(0x4004, data.data(), 4089));
    ASSERT_EQ(usb_.transfers.size(), 1u);
    const auto& t = usb_.transfers[0];
    EXPECT_EQ(t.requestType, 0x41);
    EXPECT_EQ(t.value, 0x4004);
    // Four header bytes go ahead of the data: 1, the request's high and low byte, and 0. So 4089
    // data bytes make a transfer of 4093, and 4090 are refused before any transfer.
    EXPECT_EQ(t.length, 4093);
    EXPECT_THAT(std::vector<unsigned char>(t.dataOut.begin(), t.dataOut.begin() + 5),
                ElementsAre(1, 0x40, 0x04, 0, 0xEE));
}

TEST_F(UsbPrinterTransportTest, InterfaceIsClaimedOnlyForEachExchange) {
    ASSERT_TRUE(OpenCutter());
    unsigned char buffer[8];
    transport_.ControlOut(RC_STATUS, nullptr, 0);
    transport_.ControlIn(RC_STATUS, buffer, 8);
    transport_.BulkOut(buffer, 8);
    std::string id;
    transport_.ReadDeviceId(id);
    // The results above are ignored because only the pairing matters: four exchanges, four claims,
    // four releases. Open leaves no claim of its own in these counts.
    EXPECT_EQ(usb_.claims, 4);
    EXPECT_EQ(usb_.releases, 4);
    usb_.failClaim = true;
    EXPECT_FALSE(transport_.ControlOut(RC_STATUS, nullptr, 0));
    EXPECT_EQ(transport_.ControlIn(RC_STATUS, buffer, 8), -1);
}

TEST_F(UsbPrinterTransportTest, DeviceIdDropsItsLengthPrefixAndIsBounded) {
    ASSERT_TRUE(OpenCutter());
    std::string id;
    ASSERT_TRUE(transport_.ReadDeviceId(id));
    EXPECT_EQ(id, "MFG:Corvane;MDL:NB-18;");
    // A1 with request 0 is the printer class request for the device ID. Its answer starts with a
    // two-byte length, which must not appear in the returned text.
    EXPECT_EQ(usb_.transfers.back().requestType, 0xA1);
    EXPECT_EQ(usb_.transfers.back().request, 0);
    EXPECT_LE(usb_.transfers.back().length, 2050);

    usb_.deviceId = std::string(5000, 'X');
    ASSERT_TRUE(transport_.ReadDeviceId(id));
    EXPECT_EQ(id.size(), UsbPrinterTransport::kMaxDeviceIdLength);
}

TEST_F(UsbPrinterTransportTest, FailedIdentificationClosesTheDeviceAndReopensSamePathWithLocks) {
    ASSERT_TRUE(OpenCutter());
    ASSERT_TRUE(transport_.Lock(1000));
    ASSERT_TRUE(transport_.Lock(1000));
    // The failed check closes the handle but keeps the path and both lock levels. Reconnecting can
    // then open the same path again, even with the interface list emptied, and the caller's two
    // Unlock calls still match.
    usb_.failControl = true;
    EXPECT_FALSE(transport_.IsConnected());
    EXPECT_EQ(transport_.GetDeviceHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(transport_.GetDevicePath(), "001:007:0:0");
    usb_.failControl = false;
    usb_.interfaces.clear();  // no new device search is needed
    EXPECT_TRUE(transport_.EnsureConnected());
    EXPECT_EQ(usb_.openCount, 2);
    EXPECT_EQ(transport_.GetLockCount(), 2);
    transport_.Unlock();
    transport_.Unlock();
    EXPECT_EQ(transport_.GetLockCount(), 0);
}

TEST_F(UsbPrinterTransportTest, NewPrinterNameForgetsThePath) {
    ASSERT_TRUE(OpenCutter());
    // Setting the same name again keeps the path. Only a different name discards it, since that
    // queue may belong to another device.
    transport_.SetPrinterName("Cutter");
    EXPECT_EQ(transport_.GetDevicePath(), "001:007:0:0");
    transport_.SetPrinterName("Cutter2");
    EXPECT_EQ(transport_.GetDevicePath(), "");
}

TEST_F(UsbPrinterTransportTest, CloseForgetsNameAndPath) {
    ASSERT_TRUE(OpenCutter());
    EXPECT_TRUE(transport_.Close());
    EXPECT_STREQ(transport_.GetName(), "");
    EXPECT_EQ(transport_.GetDevicePath(), "");
    EXPECT_EQ(usb_.closeCount, 1);
    // The mutex stays until the next Open.
    EXPECT_TRUE(transport_.Lock(10));
    transport_.Unlock();
}

// A lock can still be taken after Close, but not before the first Open.
TEST_F(UsbPrinterTransportTest, LockBeforeOpenFails) { EXPECT_FALSE(transport_.Lock(10)); }

struct FilterCase {
    const char* filter1;
    const char* filter2;
    // The queue names expected for the two filters, in the spooler's order.
    std::vector<std::string> listed;
};

// A null filter is printed as a word because streaming a null character pointer is undefined.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << (c.filter1 ? c.filter1 : "null") << " | " << (c.filter2 ? c.filter2 : "null");
}

class SeriesPrinterFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(SeriesPrinterFilter, ListsDriversBeginningWithEitherFilter) {
    ScriptedSpooler spooler;
    spooler.printers = {{"A", "Corvane VT-600", "usb://x"},
                        {"B", "Corvane NB-18", "usb://y"},
                        {"C", "corvane vt-600", "usb://z"},
                        {"D", "Other", "lpd://w"}};
    ScriptedUsbDevice usb;
    UsbPrinterTransport t(&spooler, &usb);
    const FilterCase& c = GetParam();
    EXPECT_EQ(t.EnumPrinters(c.filter1, c.filter2), static_cast<int>(c.listed.size()));
    std::vector<std::string> names;
    // The list has no separate length here: a null name marks its end, so the loop also proves
    // that nothing follows the counted entries.
    for (unsigned i = 0; t.GetPrinterName(i); ++i) names.push_back(t.GetPrinterName(i));
    EXPECT_EQ(names, c.listed);
}

// The comparison is by case-sensitive prefix, which is why C never matches a filter. A single null
// filter is ignored and doesn't match everything, but two nulls list every queue, whatever its
// driver.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesPrinterFilter,
    testing::Values(FilterCase{"Corvane VT", "Corvane NB-18", {"A", "B"}},
                    FilterCase{"Corvane VT", nullptr, {"A"}},
                    FilterCase{nullptr, "Corvane NB", {"B"}},
                    FilterCase{nullptr, nullptr, {"A", "B", "C", "D"}},
                    FilterCase{"Nothing", "Else", {}}));

TEST(SingleModelPrinterFilter, MatchesWholeDriverNameIgnoringCase) {
    ScriptedSpooler spooler;
    spooler.printers = {{"A", "Corvane NB-18", "usb://x"},
                        {"B", "CORVANE nb-18", "usb://y"},
                        {"C", "Corvane NB-18 Plus", "usb://z"}};
    ScriptedUsbDevice usb;
    UsbPrinterTransport t(&spooler, &usb);
    EXPECT_EQ(t.EnumPrinters("Corvane NB-18"), 2);
    EXPECT_STREQ(t.GetPrinterName(0), "A");
    EXPECT_STREQ(t.GetPrinterName(1), "B");
    EXPECT_EQ(t.GetPrinterName(2), nullptr);
    spooler.failEnum = true;
    EXPECT_EQ(t.EnumPrinters("Corvane NB-18"), -1);
    // A failed enumeration returns -1 and also empties the earlier list, so old names can't be
    // taken for current ones.
    EXPECT_EQ(t.GetPrinterName(0), nullptr);
}

class UsbPrintFileTest : public UsbPrinterTransportTest {
protected:
    void SetUp() override {
        UsbPrinterTransportTest::SetUp();
        // A file of its own: the tests of this suite run side by side.
        std::string pattern = ::testing::TempDir() + "usb-job-XXXXXX";
        // mkstemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer. It also creates the file, which is then reopened as a stream.
        const int fd = ::mkstemp(pattern.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        path_ = pattern;
        std::ofstream out(path_, std::ios::binary);
        for (int i = 0; i < 70000; ++i) out.put(static_cast<char>(i % 251));
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_;
};

TEST_F(UsbPrintFileTest, SendsTheWholeFileAsARawJobEvenWithPartialWrites) {
    ASSERT_TRUE(OpenCutter());
    // The spooler takes at most 10000 bytes per call, so 70000 bytes need at least seven writes,
    // each continuing where the last one stopped. The byte pattern below would show a skipped or
    // repeated part.
    spooler_.maxWrite = 10000;
    RemoteFile file;
    ASSERT_TRUE(file.Open(path_));
    EXPECT_TRUE(transport_.PrintFile(file, nullptr));
    ASSERT_EQ(spooler_.jobs.size(), 1u);
    const auto& job = spooler_.jobs[0];
    EXPECT_EQ(job.printer, "Cutter");
    // The default document name, used when the caller passes null.
    EXPECT_EQ(job.docName, "RemoteController");
    ASSERT_EQ(job.data.size(), 70000u);
    for (size_t i = 0; i < job.data.size(); i += 997) ASSERT_EQ(job.data[i], i % 251);
    EXPECT_TRUE(job.finished && job.ok);
}

TEST_F(UsbPrintFileTest, FailedWriteEndsTheJobWithFailure) {
    ASSERT_TRUE(OpenCutter());
    spooler_.failAfterWrites = 1;
    RemoteFile file;
    ASSERT_TRUE(file.Open(path_));
    EXPECT_FALSE(transport_.PrintFile(file, "Job"));
    EXPECT_EQ(spooler_.jobs[0].docName, "Job");
    // The job is finished even though a write failed, and it is marked as not ok, so it isn't left
    // open in the spooler.
    EXPECT_TRUE(spooler_.jobs[0].finished);
    EXPECT_FALSE(spooler_.jobs[0].ok);
}

}  // namespace
