#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/DrawClasses.h"
#include "drawing/DrawObjectList.h"
#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/OutputDocument.h"
#include "output/PrintCutInfo.h"
#include "output/Printer.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "tests/drawing/PageTestSupport.h"
#include "tests/output/StubOutputDocument.h"
#include "tests/support/FixturePrinters.h"

namespace {

namespace X = DriverExtra;

int Word(const HGLOBAL& mode, int offset)
{
    int length = 0;
    const BYTE* area = DevModeDriverExtra(mode, length);
    return area != nullptr && offset + 4 <= length ? X::ReadWord(area, offset) : 0x7EADBEEF;
}

void SetWord(const HGLOBAL& mode, int offset, int value)
{
    int length = 0;
    BYTE* area = DevModeDriverExtra(mode, length);
    ASSERT_NE(area, nullptr);
    X::WriteWord(area, offset, value);
}

std::string Signature(const HGLOBAL& mode)
{
    int length = 0;
    const BYTE* area = DevModeDriverExtra(mode, length);
    return area != nullptr ? std::string(reinterpret_cast<const char*>(area), strnlen(reinterpret_cast<const char*>(area), 12)) : "";
}

// The driver's device mode cut or grown to another private area size.
HGLOBAL WithExtra(const HGLOBAL& mode, int extra)
{
    DEVMODEA fields;
    ReadDevMode(mode, fields);
    fields.dmDriverExtra = static_cast<WORD>(extra);
    HGLOBAL out = NewDevMode(fields);
    int ours = 0, theirs = 0;
    BYTE* to = DevModeDriverExtra(out, ours);
    const BYTE* from = DevModeDriverExtra(mode, theirs);
    if (to != nullptr && from != nullptr) std::memcpy(to, from, std::min(ours, theirs));
    return out;
}

class PrinterTest : public ::testing::Test {
protected:
    PrinterTest()
    {
        RegisterDrawingClasses();
        printers.AddCutter("NB", "Corvane NB-18");
        FixturePrinters::Queue forced;
        forced.name = "Forced";
        forced.driver = "Corvane NB-18";
        forced.options["perforation-force"] = "true";
        printers.Add(forced);
        printers.AddCutter("TK", "Corvane TK-16");
        printers.AddCutter("PM30", "Corvane PM-30");
        doc.conditions = SampleCutConditions();
    }
    ~PrinterTest() override
    {
        for (POSITION pos = doc.page.GetHeadPosition(); pos != nullptr;) delete doc.page.GetNextObject(pos);
    }

    PRINTDLG Dialog(const std::string& queue, int extra = X::kStandardSize)
    {
        PRINTDLG pd;
        pd.hDevMode = WithExtra(GetDriverDevMode(queue), extra);
        pd.hDevNames = MakeDevNames("driver", queue, "port");
        return pd;
    }

    FixturePrinters printers;
    StubOutputDocument doc;
};

TEST_F(PrinterTest, TheStandInDriverFillsItsPrivateArea)
{
    HGLOBAL nb = GetDriverDevMode("NB");
    EXPECT_EQ(GlobalSize(nb), 156u + 128);
    EXPECT_EQ(GetDriverDevModeSize("NB"), 284);
    EXPECT_EQ(Word(nb, X::kBlock2Enable), 1);  // machine settings: conditions accepted
    EXPECT_EQ(Word(nb, X::Word(13)), -1);      // no perforation force declared
    // The shared area of the default roll: 10 mm left and right, 5 mm top and bottom.
    EXPECT_EQ(Word(nb, X::kAreaTop), 5000);
    EXPECT_EQ(Word(nb, X::kAreaBottom), 5000);
    EXPECT_EQ(Word(nb, X::kAreaLeft), 10000);
    EXPECT_EQ(Word(nb, X::kAreaRight), 10000);
    EXPECT_EQ(Word(nb, X::kReportedCropValue3), 580000);
    EXPECT_EQ(Word(nb, X::kReportedCropValue4), 1990000);
    EXPECT_EQ(Word(GetDriverDevMode("Forced"), X::Word(13)), 0);
    // No machine settings, no shared area.
    HGLOBAL pm30 = GetDriverDevMode("PM30");
    EXPECT_EQ(Word(pm30, X::kBlock2Enable), 0);
    EXPECT_EQ(Word(pm30, X::kAreaLeft), 0);
    EXPECT_EQ(Signature(GetDriverDevMode("TK")), "AREACHECK");
    // Any other queue's driver keeps no private area.
    FixturePrinters::Queue office;
    office.name = "Office";
    office.driver = "Generic Laser";
    printers.Add(office);
    EXPECT_EQ(GlobalSize(GetDriverDevMode("Office")), 156u);
    EXPECT_EQ(GetDriverDevMode("Missing"), nullptr);
    EXPECT_EQ(GetDriverDevModeSize("Missing"), 0);
}

TEST_F(PrinterTest, WritingThePrivateAreaDependsOnItsSize)
{
    const struct {
        int extra;
        bool block1;
        bool block2;
    } cases[] = {{64, false, false}, {120, true, false}, {121, true, true}, {128, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        PRINTDLG pd = Dialog("Forced", c.extra);
        CVantreliaPrinter printer;
        printer.m_pDocument = &doc;
        printer.m_bSignatureFound = TRUE;
        printer.m_nCropValue1 = 5000;
        printer.m_nCropValue2 = 6000;
        printer.m_nCropValue3 = 300000;
        printer.m_nCropValue4 = 400000;
        EXPECT_TRUE(printer.WriteDevModeExtra(&pd));
        EXPECT_EQ(printer.m_strName, "Corvane NB-18");
        EXPECT_EQ(Signature(pd.hDevMode), c.block1 ? "VANTRELIA" : "");
        EXPECT_EQ(Word(pd.hDevMode, X::kCropValue1), c.block1 ? 5000 : c.extra >= 20 ? 0 : 0x7EADBEEF);
        if (c.block1) {
            EXPECT_EQ(Word(pd.hDevMode, X::kCropValue2), 6000);
            EXPECT_EQ(Word(pd.hDevMode, X::kCropValue3), 300000);
            EXPECT_EQ(Word(pd.hDevMode, X::kCropValue4), 400000);
            EXPECT_EQ(Word(pd.hDevMode, X::kCropMarkCount), 4);  // the record's layout is four marks
        }
        if (c.block2) {
            const int expected[] = {3, 120, 300, 250, 2, 3, 1, 0, 20, 7, 800, 90};
            for (int w = 2; w <= 13; ++w) EXPECT_EQ(Word(pd.hDevMode, X::Word(w)), expected[w - 2]) << "word " << w;
        } else if (c.extra >= 120) {
            // Block 2 untouched, as the driver left it.
            EXPECT_EQ(Word(pd.hDevMode, X::Word(2)), 0);
            EXPECT_EQ(Word(pd.hDevMode, X::Word(13)), 0);
        }
    }
}

TEST_F(PrinterTest, ConditionWordsFollowTheUseMachineFlagsAndTheDriversAnswers)
{
    struct Case {
        const char* name;
        const char* queue;
        int enable;  // -2: leave the driver's value
        bool useMachineCut;
        bool useMachinePerforation;
        std::vector<int> words;  // words 2 to 13
    };
    const std::vector<Case> cases = {
        {"all set", "Forced", -2, false, false, {3, 120, 300, 250, 2, 3, 1, 0, 20, 7, 800, 90}},
        {"machine cut", "Forced", -2, true, false, {3, -1, -1, -1, 2, 3, 1, 0, 20, 7, 800, 90}},
        // Word 13 keeps the driver's value when the machine decides.
        {"machine perforation", "Forced", -2, false, true, {3, 120, 300, 250, 2, 3, 1, 0, -1, -1, -1, 0}},
        {"driver takes no perforation force", "NB", -2, false, false, {3, 120, 300, 250, 2, 3, 1, 0, 20, 7, 800, -1}},
        // Word 2 stays as the driver left it (77 here).
        {"block 2 switched off by the driver", "Forced", 0, false, false, {77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PRINTDLG pd = Dialog(c.queue);
        if (c.enable != -2) {
            SetWord(pd.hDevMode, X::kBlock2Enable, c.enable);
            SetWord(pd.hDevMode, X::Word(2), 77);
        }
        doc.conditions.useMachineCut = c.useMachineCut;
        doc.conditions.useMachinePerforation = c.useMachinePerforation;
        CVantreliaPrinter printer;
        printer.m_pDocument = &doc;
        printer.WriteDevModeExtra(&pd);
        for (int w = 2; w <= 13; ++w) EXPECT_EQ(Word(pd.hDevMode, X::Word(w)), c.words[w - 2]) << "word " << w;
    }
}

TEST_F(PrinterTest, WordNineTellsWhetherTheCurrentPageHasAPerforatedObject)
{
    CDrawCurve* plain = NewBox(0, 0, 100, 100);
    CDrawCurve* perforated = NewBox(0, 0, 200, 200);
    perforated->m_bPerforated = 1;
    doc.page.AddTail(plain);
    PRINTDLG pd = Dialog("Forced");
    CVantreliaPrinter printer;
    printer.m_pDocument = &doc;
    printer.WriteDevModeExtra(&pd);
    EXPECT_EQ(Word(pd.hDevMode, X::Word(9)), 0);
    doc.page.AddTail(perforated);
    printer.WriteDevModeExtra(&pd);
    EXPECT_EQ(Word(pd.hDevMode, X::Word(9)), 1);
    doc.hasPage = false;
    printer.WriteDevModeExtra(&pd);
    EXPECT_EQ(Word(pd.hDevMode, X::Word(9)), 0);
}

TEST_F(PrinterTest, WithoutADocumentOrDeviceNoConditionIsWritten)
{
    PRINTDLG pd = Dialog("Forced");
    CVantreliaPrinter printer;
    printer.m_nCropValue1 = 42;
    EXPECT_TRUE(printer.WriteDevModeExtra(&pd));
    EXPECT_EQ(Word(pd.hDevMode, X::kCropValue1), 42);
    EXPECT_EQ(Word(pd.hDevMode, X::Word(2)), 0);
    EXPECT_EQ(Word(pd.hDevMode, X::kCropMarkCount), 4);  // a new record lays out four marks
    // A device that is gone: nothing is written, still TRUE.
    PRINTDLG gone = Dialog("Forced");
    gone.hDevNames = MakeDevNames("driver", "Missing", "port");
    printer.m_nCropValue1 = 7;
    EXPECT_TRUE(printer.WriteDevModeExtra(&gone));
    EXPECT_EQ(Word(gone.hDevMode, X::kCropValue1), 0);
    EXPECT_TRUE(printer.WriteDevModeExtra(nullptr));
}

TEST_F(PrinterTest, BothSignaturesAreReadBackAndWrittenBack)
{
    PRINTDLG pd = Dialog("TK");
    CVantreliaPrinter reader;
    ASSERT_TRUE(reader.InitFromDevMode(&pd));
    EXPECT_EQ(reader.m_strName, "Corvane TK-16");
    EXPECT_EQ(reader.m_nDpi, 1016);
    EXPECT_TRUE(reader.m_bAreaFound);
    EXPECT_FALSE(reader.m_bSignatureFound);
    EXPECT_EQ(reader.m_rcArea, CRect(10000, 5000, 10000, 5000));
    EXPECT_EQ(reader.m_nCropValue3, 580000);
    EXPECT_EQ(reader.m_nCropValue4, 1990000);

    // The program's signature is written first, the driver's area check over it.
    reader.m_bSignatureFound = TRUE;
    reader.WriteDevModeExtra(&pd);
    EXPECT_EQ(Signature(pd.hDevMode), "AREACHECK");
    reader.m_bAreaFound = FALSE;
    reader.WriteDevModeExtra(&pd);
    EXPECT_EQ(Signature(pd.hDevMode), "VANTRELIA");

    CVantreliaPrinter again;
    ASSERT_TRUE(again.InitFromDevMode(&pd));
    EXPECT_TRUE(again.m_bSignatureFound);
    EXPECT_FALSE(again.m_bAreaFound);
    // A model without the shared area forgets any area it was given.
    PRINTDLG pm = Dialog("PM30");
    again.m_rcArea = CRect(1, 2, 3, 4);
    again.m_nCapabilities = -1;
    ASSERT_TRUE(again.InitFromDevMode(&pm));
    EXPECT_EQ(again.m_rcArea, CRect());
}

TEST_F(PrinterTest, ThePerforationForceFlagNeedsBlockTwo)
{
    CVantreliaPrinter printer;
    PRINTDLG forced = Dialog("Forced");
    ASSERT_TRUE(printer.InitFromDevMode(&forced));
    EXPECT_TRUE(printer.m_bPerforationForce);
    PRINTDLG none = Dialog("NB");
    ASSERT_TRUE(printer.InitFromDevMode(&none));
    EXPECT_FALSE(printer.m_bPerforationForce);
    // Without block 2 the flag keeps what it was.
    printer.m_bPerforationForce = TRUE;
    PRINTDLG short120 = Dialog("NB", 120);
    ASSERT_TRUE(printer.InitFromDevMode(&short120));
    EXPECT_TRUE(printer.m_bPerforationForce);
    // Missing blocks, missing queues.
    PRINTDLG empty;
    EXPECT_FALSE(printer.InitFromDevMode(&empty));
    PRINTDLG gone = Dialog("NB");
    gone.hDevNames = MakeDevNames("d", "Missing", "p");
    EXPECT_FALSE(printer.InitFromDevMode(&gone));
}

TEST_F(PrinterTest, CapabilitiesAreCachedAndTurnWithALandscapeDeviceMode)
{
    PRINTDLG pd = Dialog("NB");
    CVantreliaPrinter printer;
    EXPECT_EQ(printer.GetCapabilities(nullptr), 0);  // no name yet
    ASSERT_TRUE(printer.InitFromDevMode(&pd));
    const CPrintCutInfo three = [] {
        CPrintCutInfo r;
        r.m_nLayoutPoints = 0;
        return r;
    }();
    const CPrintCutInfo four;
    EXPECT_EQ(printer.GetCapabilities(&three), 0x7072);  // cached during InitFromDevMode, four marks
    printer.m_nCapabilities = -1;
    EXPECT_EQ(printer.GetCapabilities(&three), 0x7032);

    DEVMODEA fields;
    ReadDevMode(pd.hDevMode, fields);
    fields.dmOrientation = DMORIENT_LANDSCAPE;
    WriteDevMode(pd.hDevMode, fields);
    CVantreliaPrinter turned;
    ASSERT_TRUE(turned.InitFromDevMode(&pd));
    EXPECT_EQ(turned.GetCapabilities(&four), 0x7073);
    EXPECT_TRUE(turned.m_bLandscape);
    // The view reads the page turned as well.
    EXPECT_GT(turned.m_nHorzRes, turned.m_nVertRes);
}

TEST_F(PrinterTest, MetricsAndSizesOfTheApplicationsPrinter)
{
    CPrinter printer;
    EXPECT_EQ(printer.GetPrintableSize(25400), CSize(0, 0));  // no resolution: nothing to divide by
    EXPECT_EQ(printer.GetMargins(25400), CRect());
    GetAppPrinter().SelectPrinter(nullptr, nullptr);
    EXPECT_FALSE(printer.InitFromAppPrinter());

    PRINTDLG pd = Dialog("NB");
    GetAppPrinter().SelectPrinter(pd.hDevNames, pd.hDevMode);
    ASSERT_TRUE(printer.InitFromAppPrinter());
    EXPECT_EQ(printer.m_strName, "NB");
    EXPECT_EQ(printer.m_nDpi, 1016);
    EXPECT_EQ(printer.GetPhysicalSize(25400), CSize(600000, 2000000));
    EXPECT_EQ(printer.GetPrintableSize(25400), CSize(580000, 1990000));
    EXPECT_EQ(printer.GetMargins(25400), CRect(10000, 5000, 10000, 5000));
    EXPECT_EQ(printer.GetMargins(1016), CRect(400, 200, 400, 200));

    // No context: the metrics stay, only the orientation is taken, and the
    // result is still TRUE.
    PRINTDLG gone = Dialog("NB");
    gone.hDevNames = MakeDevNames("d", "Missing", "p");
    DEVMODEA fields;
    ReadDevMode(gone.hDevMode, fields);
    fields.dmOrientation = DMORIENT_LANDSCAPE;
    WriteDevMode(gone.hDevMode, fields);
    EXPECT_TRUE(printer.InitFromDevMode(&gone));
    EXPECT_TRUE(printer.m_bLandscape);
    EXPECT_EQ(printer.m_nDpi, 1016);
    GetAppPrinter().SelectPrinter(nullptr, nullptr);
}

TEST_F(PrinterTest, EachDeviceQueryLooksAtTheQueuesOnce)
{
    PRINTDLG pd = Dialog("NB");
    HGLOBAL names, mode;
    const struct {
        const char* query;
        std::function<void()> run;
    } queries[] = {
        {"CPrinter::InitFromDevMode", [&] { CPrinter().InitFromDevMode(&pd); }},
        {"CVantreliaPrinter::InitFromDevMode",
         [&] {
             CVantreliaPrinter cutter;
             cutter.m_pDocument = &doc;
             cutter.InitFromDevMode(&pd);
         }},
        {"WriteDevModeExtra",
         [&] {
             CVantreliaPrinter cutter;
             cutter.m_pDocument = &doc;
             cutter.WriteDevModeExtra(&pd);
         }},
        {"GetDriverDevMode", [&] { GetDriverDevMode("NB", pd.hDevMode); }},
        {"CreatePrinterDC", [&] { CreatePrinterDC("", "NB", "", pd.hDevMode); }},
        {"MakeDevModeAndNames", [&] { MakeDevModeAndNames("NB", &names, &mode); }},
        {"GetDevicePaperSize", [&] { GetDevicePaperSize(pd.hDevMode, "", "NB", ""); }},
    };
    for (const auto& q : queries) {
        const int before = printers.System().GetReadCount();
        q.run();
        EXPECT_EQ(printers.System().GetReadCount() - before, 1) << q.query;
    }
}

TEST_F(PrinterTest, RemoteControlModelsAreTheNb18AndTheVtSeries)
{
    printers.AddCutter("VT", "Corvane VT-480");
    const struct {
        const char* name;
        bool remote;
    } cases[] = {{"Corvane NB-18", true}, {"corvane vt-480", true}, {"Corvane TK-16", false},
                 {"Corvane NB-18 X", false}, {"", false}};
    for (const auto& c : cases) {
        CVantreliaPrinter printer;
        printer.m_strName = c.name;
        EXPECT_EQ(printer.IsRemoteControlModel(), c.remote) << c.name;
    }
}

}  // namespace
