/*
 * Runs the cutter's device code against a live CUPS scheduler, from a queue name to the bytes that
 * reach the device. The fixture installs the scheduler as the global print system and adds the
 * cutter queue; the tests then turn the queue name into device names and a device mode. These two
 * handles feed the printer classes, which measure the sheet, the stored selection, which must
 * survive a save and load, and the print context, whose drawing calls come out as plotter
 * commands. Queues that refuse jobs, are unknown or belong to an ordinary printer cover the
 * failing paths.
 */
#include <cstring>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "output/CutterModels.h"
#include "output/Printer.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "output/RegPrinter.h"
#include "platform/PrintSystem.h"
#include "platform/SettingsStore.h"
#include "tests/app/TempSettings.h"
#include "tests/support/CupsFixture.h"

namespace {

// The cutter's devices on a real (private) CUPS scheduler, with queues made
// from the shipped description files.
class CupsDevicesTest : public ::testing::Test {
protected:
    // The print system has to be in place before a test looks up the queue. The queue is added
    // anew for each test, so a test may remove it without harm to the next.
    void SetUp() override
    {
        ASSERT_TRUE(cups.Started()) << cups.Error();
        SetPrintSystem(&cups.PrintSystem());
        ASSERT_TRUE(cups.AddQueue("VT480", CupsFixture::Ppd("corvane-vt480.ppd"), "Big cutter")) << cups.Error();
    }
    // The print system is a global pointer, so it is cleared here to keep later tests off this
    // scheduler.
    void TearDown() override { SetPrintSystem(nullptr); }

    CupsFixture& cups = CupsFixture::Get();
    TempSettings settings;
};

TEST_F(CupsDevicesTest, TheCutterIsRecognisedAndMeasured)
{
    PRINTDLG pd;
    ASSERT_TRUE(MakeDevModeAndNames("VT480", &pd.hDevNames, &pd.hDevMode));
    EXPECT_EQ(DevNamesDriver(pd.hDevNames), "Corvane VT-480");
    // The queue prints to a file, which is what lets the job test read back the bytes that were
    // sent.
    EXPECT_EQ(DevNamesOutput(pd.hDevNames), "file://" + cups.OutputFile("VT480"));

    CPrinter sheet;
    ASSERT_TRUE(sheet.InitFromDevMode(&pd));
    // The argument of the size and margin calls is the number of units per inch. With 25400 the
    // results are in thousandths of a millimetre, so 1840000 is 1840 mm.
    EXPECT_EQ(sheet.m_nDpi, 1016);
    // The 1840 mm roll, 2 m long, with 15 mm side and 10 mm end margins.
    EXPECT_EQ(sheet.GetPhysicalSize(25400), CSize(1840000, 2000000));
    EXPECT_EQ(sheet.GetMargins(25400), CRect(15000, 10000, 15000, 10000));

    CVantreliaPrinter cutter;
    ASSERT_TRUE(cutter.InitFromDevMode(&pd));
    EXPECT_EQ(cutter.m_strName, "Corvane VT-480");
    EXPECT_EQ(cutter.GetCapabilities(nullptr), 0x7072);  // cached with a new record: four marks
    EXPECT_TRUE(cutter.IsRemoteControlModel());
    EXPECT_EQ(cutter.m_rcArea, CRect(15000, 10000, 15000, 10000));
    EXPECT_FALSE(cutter.m_bPerforationForce);
}

TEST_F(CupsDevicesTest, ASelectionOfTheQueueIsSavedAndLoaded)
{
    CRegPrinter selection;
    selection.LoadDefaults();
    ASSERT_FALSE(selection.GetDeviceName().empty());
    ASSERT_TRUE(MakeDevModeAndNames("VT480", &selection.m_hDevNames, &selection.m_hDevMode));
    ASSERT_TRUE(selection.Save("CuttingDevice"));
    CRegPrinter loaded;
    ASSERT_TRUE(loaded.Load("CuttingDevice"));
    EXPECT_EQ(loaded.GetDeviceName(), "VT480");
    EXPECT_EQ(loaded.GetPaperSize(), CSize(1840000, 2000000));
    // The saved selection still names the queue, so loading it must now fail instead of giving a
    // device that does not exist.
    ASSERT_TRUE(cups.RemoveQueue("VT480")) << cups.Error();
    CRegPrinter gone;
    EXPECT_FALSE(gone.Load("CuttingDevice"));
}

// Device y runs down while plotter y runs up, so a point at y is sent as VERTRES - 1 - y. The
// expected text is built from the height read from the context. The black pen comes out as SP1 and
// the red one as SP2.
TEST_F(CupsDevicesTest, AJobThroughTheJobContextArrivesByteForByte)
{
    PRINTDLG pd;
    ASSERT_TRUE(MakeDevModeAndNames("VT480", &pd.hDevNames, &pd.hDevMode));
    auto dc = CreatePrinterDC(DevNamesDriver(pd.hDevNames), "VT480", "", pd.hDevMode);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(dc->IsPrinting());
    const int vertRes = dc->GetDeviceCaps(VERTRES);
    ASSERT_GT(dc->StartDoc("Shop sign"), 0);
    dc->StartPage();
    dc->SelectPen(LogPen{PS_SOLID, 1, 0});
    const CPoint line[] = {{0, 0}, {1016, 0}, {1016, 2032}};
    dc->Polyline(line, 3);
    dc->SelectPen(LogPen{PS_SOLID, 1, RGB(255, 0, 0)});
    dc->MoveTo(100, 100);
    dc->LineTo(200, 100);
    dc->EndPage();
    // EndDoc returns the scheduler's job number, needed below to look up the attributes of the
    // job.
    const int job = dc->EndDoc();
    ASSERT_GT(job, 0) << cupsLastErrorString();

    std::string arrived;
    // The scheduler handles the job on its own time, so the output has to be waited for before it
    // is compared.
    ASSERT_TRUE(cups.WaitForOutput("VT480", arrived)) << cups.Log();
    const int top = vertRes - 1;
    const std::string expected = "IN;SP1;PU0," + std::to_string(top) + ";PD1016," + std::to_string(top) + ",1016," +
                                 std::to_string(top - 2032) + ";SP2;PU100," + std::to_string(top - 100) + ";PD200," +
                                 std::to_string(top - 100) + ";PU;";
    EXPECT_EQ(arrived, expected);

    // The driver's private area went with the job.
    int length = 0;
    const BYTE* area = DevModeDriverExtra(pd.hDevMode, length);
    ASSERT_EQ(length, 128);
    // 128 bytes make 172 base64 characters and a closing zero, so 200 is enough; the string is
    // then cut at that zero.
    std::string encoded(200, '\0');
    httpEncode64_2(encoded.data(), static_cast<int>(encoded.size()), reinterpret_cast<const char*>(area), length);
    encoded.resize(std::strlen(encoded.c_str()));
    EXPECT_EQ(cups.JobAttribute(job, kDriverSettingsOption), encoded);
    EXPECT_EQ(cups.JobAttribute(job, "job-name"), "Shop sign");
}

// The context is made while the queue still accepts jobs, so the refusal shows up at StartDoc. An
// unknown queue fails earlier, when the context is created.
TEST_F(CupsDevicesTest, ARefusingQueueCannotStartAJob)
{
    PRINTDLG pd;
    ASSERT_TRUE(MakeDevModeAndNames("VT480", &pd.hDevNames, &pd.hDevMode));
    auto dc = CreatePrinterDC("", "VT480", "", pd.hDevMode);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(cups.SetAccepting("VT480", false));
    EXPECT_EQ(dc->StartDoc("refused"), SP_ERROR);
    ASSERT_TRUE(cups.SetAccepting("VT480", true));
    EXPECT_EQ(CreatePrinterDC("", "NoSuchQueue", "", pd.hDevMode), nullptr);
}

TEST_F(CupsDevicesTest, AnOrdinaryPrinterGetsNoPlotterJob)
{
    ASSERT_TRUE(cups.AddQueue("Office", CupsFixture::OfficePpd(), "Office printer")) << cups.Error();
    PRINTDLG pd;
    ASSERT_TRUE(MakeDevModeAndNames("Office", &pd.hDevNames, &pd.hDevMode));
    EXPECT_FALSE(IsCutterDriver(DevNamesDriver(pd.hDevNames)));
    // Without the Qt layer's page printer there is nothing to print with.
    SetPagePrinterFactory(nullptr);
    EXPECT_EQ(CreatePrinterDC("", "Office", "", pd.hDevMode), nullptr);
    // Measuring does not depend on a print context: the same handles still give a resolution.
    CPrinter office;
    ASSERT_TRUE(office.InitFromDevMode(&pd));
    EXPECT_GT(office.m_nDpi, 0);
}

}  // namespace
