#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "platform/CupsPrintSystem.h"
#include "platform/DevMode.h"
#include "platform/MathUtil.h"
#include "tests/TempFolder.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/PdfPaper.h"

namespace {

class CupsPrintSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cups.Started()) << cups.Error(); }

    CupsFixture& cups = CupsFixture::Get();
    CupsPrintSystem& system = cups.PrintSystem();
};

const tagPrinterInfo2* Find(const std::vector<tagPrinterInfo2>& list, const std::string& name)
{
    for (const tagPrinterInfo2& p : list)
        if (p.printerName == name) return &p;
    return nullptr;
}

TEST_F(CupsPrintSystemTest, QueuesAreListedWithDriverPortStatusAndComment)
{
    ASSERT_TRUE(cups.AddQueue("Cutter", CupsFixture::Ppd("corvane-nb18.ppd"), "Workshop cutter",
                              {"perforation-force-default=true"}))
        << cups.Error();
    ASSERT_TRUE(cups.AddQueue("Remote", "", "", {}, "ipp://admin:hunter2@127.0.0.1:9/ipp/print")) << cups.Error();
    std::vector<tagPrinterInfo2> list;
    ASSERT_TRUE(system.EnumPrinters(list));
    const tagPrinterInfo2* cutter = Find(list, "Cutter");
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(cutter->driverName, "Corvane NB-18");
    EXPECT_EQ(cutter->portName, "file://" + cups.OutputFile("Cutter"));
    EXPECT_EQ(cutter->status, 0u);
    EXPECT_EQ(cutter->comment, "Workshop cutter");
    EXPECT_TRUE(cutter->accepting);
    EXPECT_EQ(cutter->options.at("perforation-force"), "true");

    // The password of a device URI is shown and kept nowhere.
    const tagPrinterInfo2* remote = Find(list, "Remote");
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->portName.find("hunter2"), std::string::npos) << remote->portName;
    EXPECT_EQ(remote->portName.find("admin"), std::string::npos) << remote->portName;
    for (const auto& [name, value] : remote->options) EXPECT_EQ(value.find("hunter2"), std::string::npos) << name;

    tagPrinterInfo2 one;
    ASSERT_TRUE(system.GetPrinter("Cutter", one));
    EXPECT_EQ(one.driverName, "Corvane NB-18");
    EXPECT_FALSE(system.GetPrinter("NoSuchQueue", one));
}

TEST_F(CupsPrintSystemTest, TheDefaultQueueAndARefusingQueue)
{
    ASSERT_TRUE(cups.AddQueue("First", CupsFixture::Ppd("corvane-pm30.ppd"))) << cups.Error();
    ASSERT_TRUE(cups.AddQueue("Second", CupsFixture::Ppd("corvane-tk16.ppd"))) << cups.Error();
    ASSERT_TRUE(cups.SetDefault("Second")) << cups.Error();
    EXPECT_EQ(system.GetDefaultPrinter(), "Second");
    tagPrinterInfo2 info;
    ASSERT_TRUE(system.GetPrinter("Second", info));
    EXPECT_TRUE(info.isDefault);

    ASSERT_TRUE(cups.SetAccepting("First", false));
    ASSERT_TRUE(system.GetPrinter("First", info));
    EXPECT_FALSE(info.accepting);
    EXPECT_EQ(system.SubmitJob("First", "refused", kRawFormat, "IN;", nullptr), 0);
    ASSERT_TRUE(cups.SetAccepting("First", true));
}

TEST_F(CupsPrintSystemTest, TheMediumAndResolutionComeFromTheDescriptionFile)
{
    ASSERT_TRUE(cups.AddQueue("Cutter", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    tagPrinterMedia media;
    ASSERT_TRUE(system.GetDefaultMedia("Cutter", media));
    EXPECT_EQ(media.width, 60000);
    EXPECT_EQ(media.length, 200000);
    EXPECT_EQ(media.left, 1000);
    EXPECT_EQ(media.right, 1000);
    EXPECT_EQ(media.top, 500);
    EXPECT_EQ(media.bottom, 500);
    EXPECT_EQ(media.dpiX, 1016);
    EXPECT_EQ(media.dpiY, 1016);
    EXPECT_FALSE(system.GetDefaultMedia("NoSuchQueue", media));
}

TEST_F(CupsPrintSystemTest, TheMediaListComesFromTheDescriptionFile)
{
    ASSERT_TRUE(cups.AddQueue("Rolls", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    std::vector<tagPrinterPaper> papers;
    ASSERT_TRUE(system.GetMediaList("Rolls", papers));
    std::vector<std::pair<int, int>> sizes;
    for (const tagPrinterPaper& paper : papers) {
        sizes.emplace_back(paper.width, paper.length);
        EXPECT_FALSE(paper.name.empty());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{15000, 200000}, {30000, 200000}, {60000, 200000}}));
    EXPECT_FALSE(system.GetMediaList("NoSuchQueue", papers));
    EXPECT_TRUE(papers.empty());
}

// Each shipped cutter description names its rolls; the queue shows them by
// those names and lists each under its own keyword.
TEST_F(CupsPrintSystemTest, TheShippedDescriptionsNameTheirRolls)
{
    struct Case {
        const char* file;
        std::vector<std::string> names;  // narrowest roll first
        const char* defaultKeyword;
    };
    const Case cases[] = {
        {"corvane-dw60.ppd", {"Roll 300 mm", "Roll 600 mm"}, "custom_600x2000mm_600x2000mm"},
        {"corvane-hl52.ppd", {"Roll 300 mm", "Roll 600 mm", "Roll 1300 mm"}, "custom_1300x2000mm_1300x2000mm"},
        {"corvane-nb18.ppd", {"Roll 150 mm", "Roll 300 mm", "Roll 600 mm"}, "custom_600x2000mm_600x2000mm"},
        {"corvane-pm24.ppd", {"Roll 150 mm", "Roll 300 mm", "Roll 600 mm"}, "custom_600x2000mm_600x2000mm"},
        {"corvane-pm30.ppd", {"Roll 300 mm", "Roll 600 mm", "Roll 760 mm"}, "custom_760x2000mm_760x2000mm"},
        {"corvane-tk16.ppd", {"Roll 150 mm", "Roll 300 mm", "Roll 400 mm"}, "custom_400x2000mm_400x2000mm"},
        {"corvane-vt120.ppd", {"Roll 300 mm", "Roll 600 mm", "Roll 1200 mm"}, "custom_1200x2000mm_1200x2000mm"},
        {"corvane-vt250.ppd", {"Roll 300 mm", "Roll 610 mm", "Roll 1220 mm"}, "custom_1220x2000mm_1220x2000mm"},
        {"corvane-vt360.ppd", {"Roll 610 mm", "Roll 1220 mm", "Roll 1520 mm"}, "custom_1520x2000mm_1520x2000mm"},
        {"corvane-vt480.ppd", {"Roll 610 mm", "Roll 1220 mm", "Roll 1840 mm"}, "custom_1840x2000mm_1840x2000mm"},
        {"corvane-zavr7.ppd", {"Roll 300 mm", "Roll 600 mm", "Roll 720 mm"}, "custom_720x2000mm_720x2000mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(cups.AddQueue("Named", CupsFixture::Ppd(c.file))) << cups.Error();
        std::vector<tagPrinterPaper> papers;
        ASSERT_TRUE(system.GetMediaList("Named", papers));
        std::sort(papers.begin(), papers.end(),
                  [](const tagPrinterPaper& a, const tagPrinterPaper& b) { return a.width < b.width; });
        std::vector<std::string> names;
        for (const tagPrinterPaper& paper : papers) {
            names.push_back(paper.name);
            // "Roll 600 mm" is listed as custom_600x2000mm_600x2000mm.
            const std::string mm = paper.name.substr(5, paper.name.size() - 8);
            EXPECT_EQ(paper.keyword, "custom_" + mm + "x2000mm_" + mm + "x2000mm");
        }
        EXPECT_EQ(names, c.names);
        tagPrinterMedia media;
        ASSERT_TRUE(system.GetDefaultMedia("Named", media));
        EXPECT_EQ(media.keyword, c.defaultKeyword);
        EXPECT_TRUE(cups.RemoveQueue("Named")) << cups.Error();
    }
}

// An office printer's description names its papers, a borderless one apart
// from the one with margins; each keeps the keyword the queue lists for it,
// which a job has to name.
TEST_F(CupsPrintSystemTest, AnOfficePrintersPapersKeepTheirNamesKeywordsAndMargins)
{
    const std::string ppd = CupsFixture::GenericPdfPpd();
    ASSERT_FALSE(ppd.empty()) << "cups-filters is not installed (scripts/setup)";
    ASSERT_TRUE(cups.AddQueue("Generic", ppd)) << cups.Error();
    std::vector<tagPrinterPaper> papers;
    ASSERT_TRUE(system.GetMediaList("Generic", papers));
    struct Expected {
        const char* name;
        const char* keyword;
        int width, length, left, bottom, right, top;
    };
    const Expected expected[] = {
        {"A4", "iso_a4_210x297mm", 20990, 29704, 635, 1270, 635, 1270},
        {"A4 (Borderless)", "om_a-4-fullbleed_209.9x297.04mm", 20990, 29704, 0, 0, 0, 0},
        {"Letter", "na_letter_8.5x11in", 21590, 27940, 635, 1270, 635, 1270},
        {"Letter (Borderless)", "oe_letter-fullbleed_8.5x11in", 21590, 27940, 0, 0, 0, 0},
        {"Legal", "na_legal_8.5x14in", 21590, 35560, 635, 1270, 635, 1270},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto paper = std::find_if(papers.begin(), papers.end(),
                                        [&e](const tagPrinterPaper& p) { return p.name == e.name; });
        ASSERT_NE(paper, papers.end());
        EXPECT_EQ(paper->keyword, e.keyword);
        EXPECT_EQ(std::vector<int>({paper->width, paper->length, paper->left, paper->bottom, paper->right, paper->top}),
                  std::vector<int>({e.width, e.length, e.left, e.bottom, e.right, e.top}));
    }
    // Every medium has a name of the description and a keyword of its own.
    std::vector<std::string> keywords;
    for (const tagPrinterPaper& paper : papers) {
        EXPECT_EQ(paper.name.find('_'), std::string::npos) << paper.name;
        keywords.push_back(paper.keyword);
    }
    std::sort(keywords.begin(), keywords.end());
    EXPECT_EQ(std::unique(keywords.begin(), keywords.end()), keywords.end());
    tagPrinterMedia media;
    ASSERT_TRUE(system.GetDefaultMedia("Generic", media));
    EXPECT_EQ(media.keyword, "na_letter_8.5x11in");
    EXPECT_TRUE(cups.RemoveQueue("Generic")) << cups.Error();
}

// A PDF job names its paper and orientation and asks for no scaling, so
// the queue prints it at its true size on the paper chosen, not on its
// default paper shrunk to fit.
TEST_F(CupsPrintSystemTest, APdfJobNamesItsPaperAndIsNotScaled)
{
    const std::string ppd = CupsFixture::GenericPdfPpd();
    ASSERT_FALSE(ppd.empty()) << "cups-filters is not installed (scripts/setup)";
    ASSERT_TRUE(cups.AddQueue("Paper", ppd)) << cups.Error();
    HGLOBAL mode = system.GetDefaultDevMode("Paper");
    DEVMODEA fields;
    ASSERT_TRUE(ReadDevMode(mode, fields));
    EXPECT_EQ(DevModeFormName(fields), "na_letter_8.5x11in");  // the queue's default
    ASSERT_TRUE(SetDevModeFormName(fields, "iso_a4_210x297mm"));
    fields.dmPaperWidth = 2099;
    fields.dmPaperLength = 2970;
    ASSERT_TRUE(WriteDevMode(mode, fields));
    tagDeviceMetrics metrics;
    ASSERT_TRUE(system.GetDeviceMetrics("Paper", mode, metrics));
    // The A4 sheet with the margins the description states for A4 (18 and 36 points).
    EXPECT_EQ(metrics.physWidth, MulDiv(20990, metrics.dpiX, 2540));
    EXPECT_EQ(metrics.physHeight, MulDiv(29704, metrics.dpiY, 2540));
    EXPECT_EQ(metrics.offsetX, MulDiv(635, metrics.dpiX, 2540));
    EXPECT_EQ(metrics.offsetY, MulDiv(1270, metrics.dpiY, 2540));

    // A one-page A4 PDF with a 10 mm square 20 mm from the left and top edges.
    const std::string content = "0 g 56.69 756.96 28.35 28.35 re f";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    const int job = system.SubmitJob("Paper", "A4 sheet", kPdfFormat, pdf, mode);
    ASSERT_GT(job, 0) << cupsLastErrorString();
    EXPECT_EQ(cups.JobAttribute(job, "media"), "iso_a4_210x297mm");
    EXPECT_EQ(cups.JobAttribute(job, "print-scaling"), "none");
    EXPECT_EQ(cups.JobAttribute(job, "orientation-requested"), "portrait");
    std::string arrived;
    ASSERT_TRUE(cups.WaitForOutput("Paper", arrived, 30000)) << cups.Log();
    // The printer is told to take A4, and the page comes out A4 with the
    // square where it was drawn, at its size.
    EXPECT_NE(arrived.find("PAPER=A4"), std::string::npos) << arrived.substr(0, 400);
    CTempFolder folder;
    PdfPaper paper;
    ASSERT_TRUE(paper.Read(arrived, folder.Dir().string())) << paper.Error();
    EXPECT_NEAR(paper.WidthPoints(), 595, 1);
    EXPECT_NEAR(paper.HeightPoints(), 842, 1);
    ASSERT_EQ(paper.Marks().size(), 1u);
    const tagPaperMark& square = paper.Marks()[0];
    EXPECT_NEAR(square.left, 20, 0.2);
    EXPECT_NEAR(square.top, 20, 0.2);
    EXPECT_NEAR(square.Width(), 10, 0.2);
    EXPECT_NEAR(square.Height(), 10, 0.2);

    // A cutter's plotter text is passed on as it is, with no paper options.
    ASSERT_TRUE(cups.AddQueue("RawCutter", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    const int raw = system.SubmitJob("RawCutter", "cut", kRawFormat, "IN;", system.GetDefaultDevMode("RawCutter"));
    ASSERT_GT(raw, 0) << cupsLastErrorString();
    EXPECT_EQ(cups.JobAttribute(raw, "print-scaling"), "");
    EXPECT_EQ(cups.JobAttribute(raw, "media"), "");
    EXPECT_TRUE(cups.WaitForOutput("RawCutter", arrived)) << cups.Log();
    EXPECT_TRUE(cups.RemoveQueue("RawCutter")) << cups.Error();
    EXPECT_TRUE(cups.RemoveQueue("Paper")) << cups.Error();
}

TEST_F(CupsPrintSystemTest, AReadingAnswersFromOneLookAtTheServer)
{
    ASSERT_TRUE(cups.AddQueue("Early", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    tagPrinterInfo2 info;
    {
        const PrintSystem::Reading reading(system);
        ASSERT_TRUE(system.GetPrinter("Early", info));
        ASSERT_TRUE(cups.AddQueue("Late", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
        // The queue made after the reading looked is not in it.
        EXPECT_FALSE(system.GetPrinter("Late", info));
        std::vector<tagPrinterInfo2> list;
        ASSERT_TRUE(system.EnumPrinters(list));
        EXPECT_NE(Find(list, "Early"), nullptr);
        EXPECT_EQ(Find(list, "Late"), nullptr);
        tagPrinterMedia media;
        EXPECT_TRUE(system.GetDefaultMedia("Early", media));
        EXPECT_FALSE(system.GetDefaultMedia("Late", media));
    }
    // Once the reading is over the server is asked again.
    EXPECT_TRUE(system.GetPrinter("Late", info));
    EXPECT_TRUE(cups.RemoveQueue("Late")) << cups.Error();
}

TEST_F(CupsPrintSystemTest, AReadingAsksForAQueuesMediumOnce)
{
    ASSERT_TRUE(cups.AddQueue("Going", CupsFixture::Ppd("corvane-nb18.ppd"))) << cups.Error();
    tagPrinterMedia media;
    {
        const PrintSystem::Reading reading(system);
        ASSERT_TRUE(system.GetDefaultMedia("Going", media));
        ASSERT_TRUE(cups.RemoveQueue("Going")) << cups.Error();
        // The server no longer knows the queue; the reading answers as it
        // read before.
        tagPrinterMedia again;
        ASSERT_TRUE(system.GetDefaultMedia("Going", again));
        EXPECT_EQ(again.width, media.width);
        EXPECT_EQ(again.length, media.length);
        EXPECT_EQ(again.dpiX, media.dpiX);
    }
    EXPECT_FALSE(system.GetDefaultMedia("Going", media));
}

TEST_F(CupsPrintSystemTest, ARawJobArrivesByteForByteWithTheDriversSettings)
{
    ASSERT_TRUE(cups.AddQueue("Cutter", CupsFixture::Ppd("corvane-vt480.ppd"))) << cups.Error();
    DEVMODEA fields{};
    fields.dmSize = kDevModeSize;
    fields.dmDriverExtra = 3;
    HGLOBAL mode = NewDevMode(fields);
    std::memcpy(mode->data() + kDevModeSize, "\x01\x02\xFF", 3);
    std::string data = "IN;SP1;PU0,0;PD100,100;";
    data += std::string("\0\x1B\xFF", 3);  // bytes pass as they are
    const int job = system.SubmitJob("Cutter", "Shop sign", kRawFormat, data, mode);
    ASSERT_GT(job, 0) << cupsLastErrorString();
    std::string arrived;
    ASSERT_TRUE(cups.WaitForOutput("Cutter", arrived)) << cups.Log();
    EXPECT_EQ(arrived, data);
    EXPECT_EQ(cups.JobAttribute(job, "job-name"), "Shop sign");
    EXPECT_EQ(cups.JobAttribute(job, kDriverSettingsOption), "AQL/");  // base64 of 01 02 FF
}

}  // namespace
