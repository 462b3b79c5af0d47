#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DevMode.h"
#include "platform/FixturePrintSystem.h"
#include "platform/PrintSystem.h"
#include "tests/support/FixturePrinters.h"

namespace {

TEST(StripUserInfoTest, APasswordNeverLeavesTheDeviceUri)
{
    const struct {
        const char* uri;
        const char* port;
    } cases[] = {
        {"ipp://user:secret@host:631/printers/q", "ipp://host:631/printers/q"},
        {"smb://user:p%40ss@server/queue", "smb://server/queue"},
        {"lpd://me@host/q?note=a@b", "lpd://host/q?note=a@b"},
        {"ipp://a@b:c@host/q", "ipp://host/q"},
        {"usb://Corvane/NB-18?serial=A1", "usb://Corvane/NB-18?serial=A1"},
        {"socket://10.0.0.5:9100", "socket://10.0.0.5:9100"},
        {"file:///tmp/out@1", "file:///tmp/out@1"},
        {"ipp://host/q?user=x@y", "ipp://host/q?user=x@y"},
        {"not a uri", "not a uri"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StripUserInfo(c.uri), c.port) << c.uri;
}

TEST(DevModeTest, BlocksThatDoNotHoldWhatTheySayAreRefused)
{
    DEVMODEA fields;
    EXPECT_FALSE(ReadDevMode(nullptr, fields));
    EXPECT_FALSE(ReadDevMode(GlobalAlloc(20), fields));  // shorter than the size fields
    HGLOBAL block = GlobalAlloc(kDevModeSize);
    EXPECT_FALSE(ReadDevMode(block, fields));  // dmSize 0
    DEVMODEA written{};
    written.dmSize = kDevModeSize;
    written.dmDriverExtra = 10;  // claims ten bytes the block does not have
    std::memcpy(block->data(), &written, sizeof written);
    EXPECT_FALSE(ReadDevMode(block, fields));
    int length = -1;
    EXPECT_EQ(DevModeDriverExtra(block, length), nullptr);
    EXPECT_EQ(length, 0);

    block->resize(kDevModeSize + 10);
    ASSERT_TRUE(ReadDevMode(block, fields));
    EXPECT_EQ(DevModeDriverExtra(block, length), block->data() + kDevModeSize);
    EXPECT_EQ(length, 10);

    // An older, shorter public part: the private area follows it.
    written.dmSize = 68;
    written.dmDriverExtra = 4;
    HGLOBAL older = GlobalAlloc(72);
    std::memcpy(older->data(), &written, 68);
    ASSERT_TRUE(ReadDevMode(older, fields));
    EXPECT_EQ(fields.dmFormName[0], 0);
    EXPECT_EQ(DevModeDriverExtra(older, length), older->data() + 68);
    EXPECT_EQ(length, 4);
}

TEST(DevModeTest, DeviceNamesKeepTheirOffsets)
{
    HGLOBAL names = MakeDevNames("Corvane NB-18", "Cutter", "usb://x", DN_DEFAULTPRN);
    DEVNAMES header;
    ASSERT_TRUE(ReadDevNames(names, header));
    EXPECT_EQ(header.wDriverOffset, 8);
    EXPECT_EQ(header.wDeviceOffset, 8 + 14);
    EXPECT_EQ(header.wOutputOffset, 8 + 14 + 7);
    EXPECT_EQ(header.wDefault, DN_DEFAULTPRN);
    EXPECT_EQ(GlobalSize(names), 8u + 14 + 7 + 8);
    EXPECT_EQ(DevNamesDriver(names), "Corvane NB-18");
    EXPECT_EQ(DevNamesDevice(names), "Cutter");
    EXPECT_EQ(DevNamesOutput(names), "usb://x");

    // Offsets past the end read as empty; a text without its NUL ends with the block.
    EXPECT_EQ(DevNamesText(names, 500), "");
    names->pop_back();
    EXPECT_EQ(DevNamesOutput(names), "usb://x");
    names->pop_back();
    EXPECT_EQ(DevNamesOutput(names), "usb://");
    EXPECT_EQ(DevNamesDevice(GlobalAlloc(4)), "");
    EXPECT_EQ(MakeDevNames(std::string(70000, 'x'), "d", "o"), nullptr);
}

class FixturePrintSystemTest : public ::testing::Test {
protected:
    FixturePrinters printers;
};

TEST_F(FixturePrintSystemTest, QueuesAreListedAsDescribed)
{
    std::vector<tagPrinterInfo2> list;
    ASSERT_TRUE(GetPrintSystem().EnumPrinters(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetPrintSystem().GetDefaultPrinter(), "");

    FixturePrinters::Queue q;
    q.name = "Shop";
    q.driver = "Corvane VT-480";
    q.port = "ipp://admin:hunter2@cutter.local/ipp/print";
    q.comment = "By the door";
    q.status = PRINTER_STATUS_PAUSED;
    q.options["perforation-force"] = "true";
    printers.Add(q);
    printers.AddCutter("Second", "Corvane NB-18");
    ASSERT_TRUE(GetPrintSystem().EnumPrinters(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].printerName, "Shop");
    EXPECT_EQ(list[0].driverName, "Corvane VT-480");
    EXPECT_EQ(list[0].portName, "ipp://cutter.local/ipp/print");
    EXPECT_EQ(list[0].comment, "By the door");
    EXPECT_EQ(list[0].status, PRINTER_STATUS_PAUSED);
    EXPECT_EQ(list[0].options.at("perforation-force"), "true");
    // No queue is marked: the first one stands in.
    EXPECT_EQ(GetPrintSystem().GetDefaultPrinter(), "Shop");
    printers.AddCutter("Marked", "Corvane TK-16", true);
    EXPECT_EQ(GetPrintSystem().GetDefaultPrinter(), "Marked");

    tagPrinterInfo2 info;
    EXPECT_FALSE(GetPrintSystem().GetPrinter("shop", info));  // queue names are exact
    EXPECT_FALSE(GetPrintSystem().GetPrinter("", info));
}

TEST_F(FixturePrintSystemTest, TheMediaListIsReadAsDescribedOrIsTheMediumAlone)
{
    struct Case {
        const char* list;
        std::vector<std::pair<std::string, int>> papers;  // name and width
    };
    const Case cases[] = {
        {"", {{"Default", 60000}}},
        {"Roll 300=30000x200000;Roll 150=15000x200000", {{"Roll 300", 30000}, {"Roll 150", 15000}}},
        // Entries without a usable size are left out; a name may hold "=".
        {"a=b=20000x100;bad;zero=0x100;neg=-5x100;;x=1x", {{"a=b", 20000}}},
        {"bad", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        printers.Remove("Q");
        FixturePrinters::Queue q;
        q.name = "Q";
        q.driver = "Corvane NB-18";
        q.mediaList = c.list;
        printers.Add(q);
        std::vector<tagPrinterPaper> papers;
        EXPECT_EQ(GetPrintSystem().GetMediaList("Q", papers), !c.papers.empty());
        std::vector<std::pair<std::string, int>> read;
        for (const tagPrinterPaper& p : papers) read.emplace_back(p.name, p.width);
        EXPECT_EQ(read, c.papers);
    }
    std::vector<tagPrinterPaper> papers;
    EXPECT_FALSE(GetPrintSystem().GetMediaList("Missing", papers));
}

TEST_F(FixturePrintSystemTest, TheDefaultDeviceModeNamesTheQueuesMediumAndResolution)
{
    printers.AddCutter("Cutter", "Corvane NB-18");
    HGLOBAL mode = GetPrintSystem().GetDefaultDevMode("Cutter");
    DEVMODEA fields;
    ASSERT_TRUE(ReadDevMode(mode, fields));
    EXPECT_EQ(GlobalSize(mode), 156u);
    EXPECT_EQ(fields.dmSize, 156);
    EXPECT_EQ(fields.dmDriverExtra, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(fields.dmDeviceName), "Cutter");
    EXPECT_EQ(fields.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(fields.dmPaperWidth, 6000);
    EXPECT_EQ(fields.dmPaperLength, 20000);
    EXPECT_EQ(fields.dmPrintQuality, 1016);
    EXPECT_EQ(GetPrintSystem().GetDefaultDevMode("Missing"), nullptr);

    // A roll longer than a device mode can name keeps the queue's length.
    FixturePrinters::Queue roll;
    roll.name = "Roll";
    roll.driver = "Corvane VT-480";
    roll.media = "60000x2500000";
    printers.Add(roll);
    mode = GetPrintSystem().GetDefaultDevMode("Roll");
    ASSERT_TRUE(ReadDevMode(mode, fields));
    EXPECT_EQ(fields.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
    tagDeviceMetrics m;
    ASSERT_TRUE(GetPrintSystem().GetDeviceMetrics("Roll", mode, m));
    EXPECT_EQ(m.physHeight, 1000000);  // 25 m at 1016 dpi
}

// A device mode names the queue's paper by its keyword; without one (or
// with one the queue no longer lists) by its size; without any paper it is
// the queue's default. The paper found gives the margins, and what a job
// says to the queue.
TEST_F(FixturePrintSystemTest, ADeviceModeNamesItsPaperByKeywordThenBySize)
{
    FixturePrinters::Queue q;
    q.name = "Office";
    q.driver = "Generic Laser";
    q.port = "FILE:";
    q.media = "21000x29700";
    q.mediaList = "A4=21000x29700;A4 plain=21000x29700;Letter=21590x27940";
    printers.Add(q);
    struct Case {
        const char* form;  // null: none
        int width, length; // tenths of a millimetre; 0: none
        const char* keyword; // null: no paper of the queue
    };
    const Case cases[] = {
        {"A4 plain", 2100, 2970, "A4 plain"},
        {nullptr, 2100, 2970, "A4"},
        {nullptr, 2159, 2794, "Letter"},
        {"Gone", 2159, 2794, "Letter"},
        {nullptr, 0, 0, "A4"},
        {nullptr, 3000, 3000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form != nullptr ? c.form : "-") + " " + std::to_string(c.width));
        HGLOBAL mode = GetPrintSystem().GetDefaultDevMode("Office");
        DEVMODEA fields;
        ASSERT_TRUE(ReadDevMode(mode, fields));
        EXPECT_EQ(DevModeFormName(fields), "A4");  // the default's keyword
        SetDevModeFormName(fields, c.form != nullptr ? c.form : "");
        fields.dmFields &= ~static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH);
        if (c.width > 0) {
            fields.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            fields.dmPaperWidth = static_cast<std::int16_t>(c.width);
            fields.dmPaperLength = static_cast<std::int16_t>(c.length);
        }
        ASSERT_TRUE(WriteDevMode(mode, fields));
        tagPrinterPaper paper;
        ASSERT_EQ(GetPrintSystem().FindPaper("Office", mode, paper), c.keyword != nullptr);
        if (c.keyword != nullptr) {
            EXPECT_EQ(paper.keyword, c.keyword);
        }

        const auto options = GetPrintSystem().GetJobOptions("Office", kPdfFormat, mode);
        std::vector<std::pair<std::string, std::string>> expected;
        if (c.keyword != nullptr) expected.emplace_back("media", c.keyword);
        expected.emplace_back("orientation-requested", "3");
        expected.emplace_back("print-scaling", "none");
        expected.emplace_back("fit-to-page", "false");
        EXPECT_EQ(options, expected);
    }
    // A raw job (a cutter's plotter text) goes as it is.
    EXPECT_TRUE(GetPrintSystem().GetJobOptions("Office", kRawFormat, GetPrintSystem().GetDefaultDevMode("Office")).empty());

    // A job lands with its options beside it; landscape is asked for as such.
    HGLOBAL mode = GetPrintSystem().GetDefaultDevMode("Office");
    DEVMODEA fields;
    ASSERT_TRUE(ReadDevMode(mode, fields));
    fields.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_TRUE(WriteDevMode(mode, fields));
    const int job = GetPrintSystem().SubmitJob("Office", "sheet", kPdfFormat, "%PDF-1.4", mode);
    ASSERT_GT(job, 0);
    EXPECT_EQ(printers.JobFile(job, ".options"),
              "media=A4\norientation-requested=4\nprint-scaling=none\nfit-to-page=false\n");
}

TEST_F(FixturePrintSystemTest, AReadingReadsTheDescriptionOnce)
{
    printers.AddCutter("Cutter", "Corvane NB-18");
    FixturePrintSystem& system = printers.System();
    int before = system.GetReadCount();
    HGLOBAL mode = system.GetDefaultDevMode("Cutter");
    tagDeviceMetrics m;
    ASSERT_TRUE(system.GetDeviceMetrics("Cutter", mode, m));
    EXPECT_EQ(system.GetReadCount() - before, 2);  // one for each query

    before = system.GetReadCount();
    {
        const PrintSystem::Reading reading(system);
        const PrintSystem::Reading inner(system);  // readings nest
        tagPrinterInfo2 info;
        ASSERT_TRUE(system.GetPrinter("Cutter", info));
        printers.AddCutter("Late", "Corvane TK-16");
        EXPECT_FALSE(system.GetPrinter("Late", info));
        ASSERT_TRUE(system.GetDeviceMetrics("Cutter", mode, m));
    }
    EXPECT_EQ(system.GetReadCount() - before, 1);
    tagPrinterInfo2 info;
    EXPECT_TRUE(system.GetPrinter("Late", info));
}

TEST_F(FixturePrintSystemTest, MetricsFollowTheDeviceModeOnTheQueuesMargins)
{
    FixturePrinters::Queue q;
    q.name = "Office";
    q.driver = "Generic Laser";
    q.media = "21000x29700";
    q.margins = "500,1000,700,300";  // left, bottom, right, top
    q.resolution = 0;                // names none: 300 dpi
    printers.Add(q);
    HGLOBAL mode = GetPrintSystem().GetDefaultDevMode("Office");
    tagDeviceMetrics m;
    ASSERT_TRUE(GetPrintSystem().GetDeviceMetrics("Office", mode, m));
    EXPECT_EQ(m.dpiX, 300);
    EXPECT_EQ(m.physWidth, 2480);   // 210 mm
    EXPECT_EQ(m.physHeight, 3508);  // 297 mm
    EXPECT_EQ(m.offsetX, 59);       // 5 mm
    EXPECT_EQ(m.offsetY, 35);       // 3 mm
    EXPECT_EQ(m.horzRes, 2480 - 59 - 83);
    EXPECT_EQ(m.vertRes, 3508 - 35 - 118);

    // Landscape turns the sheet: the sheet's top edge is the page's left.
    DEVMODEA fields;
    ReadDevMode(mode, fields);
    fields.dmOrientation = DMORIENT_LANDSCAPE;
    WriteDevMode(mode, fields);
    ASSERT_TRUE(GetPrintSystem().GetDeviceMetrics("Office", mode, m));
    EXPECT_EQ(m.physWidth, 3508);
    EXPECT_EQ(m.physHeight, 2480);
    EXPECT_EQ(m.offsetX, 35);
    EXPECT_EQ(m.offsetY, 83);
    EXPECT_EQ(m.horzRes, 3508 - 35 - 118);
    EXPECT_EQ(m.vertRes, 2480 - 83 - 59);

    // The device mode's own paper and resolution win over the queue's.
    fields.dmOrientation = DMORIENT_PORTRAIT;
    fields.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY;
    fields.dmPaperWidth = 1000;
    fields.dmPaperLength = 1500;
    fields.dmPrintQuality = 600;
    fields.dmYResolution = 0;
    WriteDevMode(mode, fields);
    ASSERT_TRUE(GetPrintSystem().GetDeviceMetrics("Office", mode, m));
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.dpiY, 600);
    EXPECT_EQ(m.physWidth, 2362);
    EXPECT_EQ(m.physHeight, 3543);

    // Without a device mode the queue's own medium counts.
    ASSERT_TRUE(GetPrintSystem().GetDeviceMetrics("Office", nullptr, m));
    EXPECT_EQ(m.physWidth, 2480);
    EXPECT_FALSE(GetPrintSystem().GetDeviceMetrics("Missing", nullptr, m));
    EXPECT_EQ(GetPrintSystem().CreateInformationContext("Missing", nullptr), nullptr);
    auto ic = GetPrintSystem().CreateInformationContext("Office", nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->GetDeviceCaps(PHYSICALOFFSETX), 59);
    EXPECT_FALSE(ic->IsPrinting());
    EXPECT_FALSE(ic->Polyline(nullptr, 0));
}

}  // namespace
