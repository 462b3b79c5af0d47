#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "output/PrinterList.h"
#include "output/PrintinfoOperation.h"
#include "output/RegPrinter.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "tests/app/TempSettings.h"
#include "tests/support/FixturePrinters.h"

namespace {

class RegPrinterTest : public ::testing::Test {
protected:
    RegPrinterTest()
    {
        printers.AddCutter("Cutter", "Corvane NB-18");
        FixturePrinters::Queue office;
        office.name = "Office";
        office.driver = "Generic Laser";
        office.port = "ipp://clerk:s3cret@office.example/ipp/print";
        office.media = "21000x29700";
        office.resolution = 600;
        printers.Add(office);
    }

    std::string Stored(const char* key) { return GetProfileStore().GetString("Settings", key).value_or("<none>"); }

    TempSettings settings;
    FixturePrinters printers;
};

TEST_F(RegPrinterTest, StoredSelectionsSplitAtTheirFirstTwoCommas)
{
    // CUPS driver names often hold a comma, and queue names may.
    FixturePrinters::Queue hp;
    hp.name = "HP";
    hp.driver = "HP LaserJet 1020, hpcups 3.22";
    printers.Add(hp);
    FixturePrinters::Queue shop;
    shop.name = "Shop,Floor";
    shop.driver = "Generic Laser";
    printers.Add(shop);
    const struct {
        const char* text;
        bool loads;
        const char* driver;
        const char* device;
        const char* port;
    } cases[] = {
        {"Corvane NB-18,Cutter,usb://x", true, "Corvane NB-18", "Cutter", "usb://x"},
        {"Old driver name,Cutter,lpt,with,commas", true, "Old driver name", "Cutter", "lpt,with,commas"},
        {"Corvane NB-18,Cutter,", false, "", "", ""},  // an empty port
        {"Corvane NB-18,Cutter", false, "", "", ""},
        {"Corvane NB-18", false, "", "", ""},
        {"", false, "", "", ""},
        {"Corvane NB-18,Gone,usb://x", false, "", "", ""},  // no longer installed
        // Where the first two commas name no queue, a later split whose
        // queue has exactly that driver.
        {"HP LaserJet 1020, hpcups 3.22,HP,usb://HP/1020", true, "HP LaserJet 1020, hpcups 3.22", "HP",
         "usb://HP/1020"},
        {"Generic Laser,Shop,Floor,ipp://x,y", true, "Generic Laser", "Shop,Floor", "ipp://x,y"},
        {"Some other driver, 2,HP,usb://HP/1020", false, "", "", ""},
        {"HP LaserJet 1020, hpcups 3.22,HP,", false, "", "", ""},
        {"Generic Laser,Shop,Floor,", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GetProfileStore().WriteString("Settings", "CuttingDevice", c.text);
        CRegPrinter selection;
        EXPECT_EQ(selection.Load("CuttingDevice"), c.loads ? TRUE : FALSE);
        EXPECT_EQ(DevNamesDriver(selection.m_hDevNames), c.driver);
        EXPECT_EQ(selection.GetDeviceName(), c.device);
        EXPECT_EQ(DevNamesOutput(selection.m_hDevNames), c.port);
        EXPECT_EQ(selection.m_hDevMode != nullptr, c.loads);
        if (c.loads) {
            DEVNAMES names;
            ASSERT_TRUE(ReadDevNames(selection.m_hDevNames, names));
            const std::string driver = c.driver, device = c.device;
            EXPECT_EQ(names.wDriverOffset, 8);
            EXPECT_EQ(names.wDeviceOffset, 8 + driver.size() + 1);
            EXPECT_EQ(names.wOutputOffset, 8 + driver.size() + 1 + device.size() + 1);
            EXPECT_EQ(names.wDefault, 0);
            EXPECT_EQ(GlobalSize(selection.m_hDevNames), std::string(c.text).size() + 9);
        }
    }
    // The driver's device mode, the private area included.
    GetProfileStore().WriteString("Settings", "CuttingDevice", "Corvane NB-18,Cutter,usb://x");
    CRegPrinter cutter;
    ASSERT_TRUE(cutter.Load("CuttingDevice"));
    EXPECT_EQ(GlobalSize(cutter.m_hDevMode), 156u + 128);
    CRegPrinter nothing;
    EXPECT_FALSE(nothing.Load("PrintDevice"));

    // A selection of such a queue comes back after a restart.
    CRegPrinter office;
    ASSERT_TRUE(MakeDevModeAndNames("HP", &office.m_hDevNames, &office.m_hDevMode));
    ASSERT_TRUE(office.Save("PrintDevice"));
    CRegPrinter reloaded;
    ASSERT_TRUE(reloaded.Load("PrintDevice"));
    EXPECT_EQ(reloaded.GetDeviceName(), "HP");
}

TEST_F(RegPrinterTest, SavingWritesDriverDeviceAndPort)
{
    CRegPrinter selection;
    EXPECT_FALSE(selection.Save("PrintDevice"));
    EXPECT_EQ(Stored("PrintDevice"), "");
    ASSERT_TRUE(MakeDevModeAndNames("Office", &selection.m_hDevNames, &selection.m_hDevMode));
    EXPECT_TRUE(selection.Save("PrintDevice"));
    // The port is shown and kept without the password of its URI.
    EXPECT_EQ(Stored("PrintDevice"), "Generic Laser,Office,ipp://office.example/ipp/print");
    CRegPrinter loaded;
    EXPECT_TRUE(loaded.Load("PrintDevice"));
    EXPECT_EQ(loaded.GetDeviceName(), "Office");
}

TEST_F(RegPrinterTest, NewSelectionsCopyTheDriversOwnDeviceModeSize)
{
    HGLOBAL names, mode;
    ASSERT_TRUE(MakeDevModeAndNames("Cutter", &names, &mode));
    DEVMODEA fields;
    ASSERT_TRUE(ReadDevMode(mode, fields));
    EXPECT_EQ(GlobalSize(mode), std::size_t{fields.dmSize} + fields.dmDriverExtra);
    EXPECT_EQ(fields.dmDriverExtra, 128);
    DEVNAMES header;
    ASSERT_TRUE(ReadDevNames(names, header));
    EXPECT_EQ(header.wDriverOffset, 8);
    EXPECT_EQ(header.wDefault, 0);
    EXPECT_EQ(DevNamesDriver(names), "Corvane NB-18");
    EXPECT_EQ(DevNamesDevice(names), "Cutter");
    ASSERT_TRUE(MakeDevModeAndNames("Office", &names, &mode));
    EXPECT_EQ(GlobalSize(mode), 156u);
    HGLOBAL untouched = names;
    EXPECT_FALSE(MakeDevModeAndNames("Missing", &names, &mode));
    EXPECT_EQ(names, untouched);
}

TEST_F(RegPrinterTest, DefaultsAreTheMarkedQueueOrTheFirst)
{
    CRegPrinter first;
    first.LoadDefaults();
    EXPECT_EQ(first.GetDeviceName(), "Cutter");
    DEVNAMES header;
    ASSERT_TRUE(ReadDevNames(first.m_hDevNames, header));
    EXPECT_EQ(header.wDefault, DN_DEFAULTPRN);
    FixturePrinters::Queue marked;
    marked.name = "Marked";
    marked.driver = "Corvane TK-16";
    marked.isDefault = true;
    printers.Add(marked);
    CRegPrinter second;
    second.LoadDefaults();
    EXPECT_EQ(second.GetDeviceName(), "Marked");

    printers.Remove("Cutter");
    printers.Remove("Office");
    printers.Remove("Marked");
    CRegPrinter none;
    none.LoadDefaults();
    EXPECT_EQ(none.m_hDevNames, nullptr);
}

TEST_F(RegPrinterTest, TheDestructorDetachesTheApplicationsPrinter)
{
    auto selection = std::make_unique<CRegPrinter>();
    ASSERT_TRUE(MakeDevModeAndNames("Cutter", &selection->m_hDevNames, &selection->m_hDevMode));
    GetAppPrinter().SelectPrinter(selection->m_hDevNames, selection->m_hDevMode);
    PRINTDLG pd;
    ASSERT_TRUE(GetAppPrinter().GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(pd.hDevMode, selection->m_hDevMode);
    selection.reset();
    EXPECT_FALSE(GetAppPrinter().GetPrinterDeviceDefaults(&pd));
}

// Answers the driver's dialog with a scripted change.
class ScriptedProperties : public CDocumentPropertiesRunner {
public:
    int Run(const tagPrinterInfo2& printer, HGLOBAL& devMode) override
    {
        shownFor = printer.printerName;
        DEVMODEA fields;
        ReadDevMode(devMode, fields);
        fields.dmOrientation = DMORIENT_LANDSCAPE;
        fields.dmFields |= DM_ORIENTATION;
        WriteDevMode(devMode, fields);
        edited = devMode;
        return answer;
    }
    int answer = IDOK;
    std::string shownFor;
    HGLOBAL edited;
};

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(RegPrinterTest, DocumentPropertiesChangeOnlyTheSelectionsDeviceMode)
{
    CRegPrinter selection;
    ASSERT_TRUE(MakeDevModeAndNames("Cutter", &selection.m_hDevNames, &selection.m_hDevMode));
    int length = 0;
    BYTE* area = DevModeDriverExtra(selection.m_hDevMode, length);
    DriverExtra::WriteWord(area, DriverExtra::kCropValue1, 1234);
    const std::string queueBefore = FileText(printers.System().GetDescriptionFile());

    EXPECT_EQ(RunDocumentProperties("Cutter", selection.m_hDevMode), nullptr);  // no dialog installed
    ScriptedProperties dialog;
    SetDocumentPropertiesRunner(&dialog);
    dialog.answer = IDCANCEL;
    EXPECT_EQ(RunDocumentProperties("Cutter", selection.m_hDevMode), nullptr);
    dialog.answer = IDOK;
    HGLOBAL changed = RunDocumentProperties("Cutter", selection.m_hDevMode);
    SetDocumentPropertiesRunner(nullptr);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(dialog.shownFor, "Cutter");
    // The dialog edited a copy; the result is a new block.
    EXPECT_NE(dialog.edited, selection.m_hDevMode);
    EXPECT_NE(changed, selection.m_hDevMode);
    DEVMODEA fields;
    ReadDevMode(selection.m_hDevMode, fields);
    EXPECT_EQ(fields.dmOrientation, DMORIENT_PORTRAIT);

    ASSERT_TRUE(selection.ReplaceDevMode("Cutter", changed));
    ReadDevMode(selection.m_hDevMode, fields);
    EXPECT_EQ(fields.dmOrientation, DMORIENT_LANDSCAPE);
    area = DevModeDriverExtra(selection.m_hDevMode, length);
    EXPECT_EQ(DriverExtra::ReadWord(area, DriverExtra::kCropValue1), 1234);  // the private area travels on
    // The queue itself is never changed.
    EXPECT_EQ(FileText(printers.System().GetDescriptionFile()), queueBefore);
    EXPECT_FALSE(selection.ReplaceDevMode("Missing", changed));
    EXPECT_FALSE(selection.ReplaceDevMode("Cutter", nullptr));
}

TEST_F(RegPrinterTest, StampingMarksBlockTwoOnlyWhenTheDriverTakesIt)
{
    CRegPrinter selection;
    EXPECT_FALSE(selection.StampDriverExtra());
    ASSERT_TRUE(MakeDevModeAndNames("Cutter", &selection.m_hDevNames, &selection.m_hDevMode));
    EXPECT_TRUE(selection.StampDriverExtra());
    int length = 0;
    BYTE* area = DevModeDriverExtra(selection.m_hDevMode, length);
    EXPECT_EQ(DriverExtra::ReadWord(area, DriverExtra::Word(2)), DriverExtra::kLayoutStamp);
    DriverExtra::WriteWord(area, DriverExtra::Word(2), 0);
    DriverExtra::WriteWord(area, DriverExtra::kBlock2Enable, 0);
    EXPECT_TRUE(selection.StampDriverExtra());
    EXPECT_EQ(DriverExtra::ReadWord(area, DriverExtra::Word(2)), 0);
}

TEST_F(RegPrinterTest, EachSelectionQueryLooksAtTheQueuesOnce)
{
    // A driver name with a comma makes loading try several splits.
    FixturePrinters::Queue hp;
    hp.name = "HP";
    hp.driver = "HP LaserJet 1020, hpcups 3.22";
    printers.Add(hp);
    GetProfileStore().WriteString("Settings", "PrintDevice", "HP LaserJet 1020, hpcups 3.22,HP,usb://x");
    CRegPrinter selection;
    const struct {
        const char* query;
        std::function<void()> run;
    } queries[] = {
        {"Load", [&] { EXPECT_TRUE(selection.Load("PrintDevice")); }},
        {"LoadDefaults", [&] { selection.LoadDefaults(); }},
        {"StampDriverExtra", [&] { EXPECT_TRUE(selection.StampDriverExtra()); }},
    };
    for (const auto& q : queries) {
        const int before = printers.System().GetReadCount();
        q.run();
        EXPECT_EQ(printers.System().GetReadCount() - before, 1) << q.query;
    }
}

TEST_F(RegPrinterTest, PaperSizesFromTheDevicesDots)
{
    CRegPrinter cutter;
    EXPECT_EQ(cutter.GetPaperSize(), CSize(0, 0));
    ASSERT_TRUE(MakeDevModeAndNames("Cutter", &cutter.m_hDevNames, &cutter.m_hDevMode));
    EXPECT_EQ(cutter.GetPaperSize(), CSize(600000, 2000000));  // 25 micrometres a dot at 1016 dpi
    CRegPrinter office;
    ASSERT_TRUE(MakeDevModeAndNames("Office", &office.m_hDevNames, &office.m_hDevMode));
    // 4961 x 7016 dots at 600 dpi: A4 to the micrometre, not 42 micrometres a
    // dot (208.4 x 294.7 mm).
    EXPECT_EQ(office.GetPaperSize(), CSize(210016, 297011));

    CPrintinfoOperation& info = GetPrintinfoOperation();
    info.m_strName = "kept";
    EXPECT_EQ(info.GetPaperSize(cutter.m_hDevMode, cutter.m_hDevNames), CSize(600000, 2000000));
    EXPECT_EQ(info.m_rcMargins, CRect(10000, 5000, 10000, 5000));
    EXPECT_EQ(info.GetPaperSize(nullptr, MakeDevNames("d", "Missing", "p")), CSize(0, 0));
    EXPECT_EQ(info.m_rcMargins, CRect(10000, 5000, 10000, 5000));  // unchanged without a device
    info.Reset();
    EXPECT_EQ(info.m_strName, "");
    EXPECT_EQ(info.m_rcMargins, CRect());
}

TEST_F(RegPrinterTest, ThePrinterListMapsNamesToDrivers)
{
    CPrinterList list;
    list.Fill();
    std::string driver;
    ASSERT_TRUE(list.Lookup("Office", driver));
    EXPECT_EQ(driver, "Generic Laser");
    EXPECT_FALSE(list.Lookup("office", driver));
    std::vector<std::string> names;
    ASSERT_TRUE(EnumLocalPrinters(&names));
    EXPECT_EQ(names, (std::vector<std::string>{"Cutter", "Office"}));
    std::optional<tagPrinterInfo2> info;
    EXPECT_TRUE(GetPrinterInfo2("Missing", &info));
    EXPECT_FALSE(info.has_value());
    EXPECT_TRUE(GetPrinterInfo2("Cutter", &info));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->driverName, "Corvane NB-18");
    EXPECT_TRUE(QueryPrinterInfo2("Cutter", nullptr));
    EXPECT_FALSE(QueryPrinterInfo2("Missing", nullptr));
}

}  // namespace
