// A document in its view with an application object whose two printer selections are queues described in a file.
#pragma once

#include <string>
#include <vector>

#include "app/shell/VantreliaApp.h"
#include "output/AppPrinter.h"
#include "output/OutputStrings.h"
#include "output/PrinterFunctions.h"
#include "platform/Prompter.h"
#include "tests/app/DocViewFixture.h"
#include "tests/support/FixturePrinters.h"

// The cutting device "Cutter" (a 300 x 500 mm sheet at 1016 dpi, jobs to a
// file) and the print device "Paper" (A4 at 600 dpi, 5 mm margins). Neither
// is chosen until a test calls UseDevices. The print device's sheet is
// 4961 x 7016 dots.
class PrintingFixture : public DocViewFixture {
protected:
    PrintingFixture() { EnsureOutputStrings(); }
    ~PrintingFixture() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    static FixturePrinters::Queue PaperQueue(const std::string& name = "Paper")
    {
        FixturePrinters::Queue q;
        q.name = name;
        q.driver = "Generic PDF Printer";
        q.port = "FILE:";
        q.media = "21000x29700";
        q.margins = "500,500,500,500";
        q.resolution = 600;
        return q;
    }

    // Both queues, made the application's selections; the cutting device is
    // the application's printer and the view lays its sheet out from it.
    void UseDevices(const std::string& cutterDriver = "Corvane NB-18")
    {
        printers.AddFileCutter("Cutter", cutterDriver, "30000x50000");
        printers.Add(PaperQueue());
        Select(app.m_cuttingDevice, "Cutter");
        Select(app.m_printDevice, "Paper");
        app.m_nPrintSetupTarget = 0;
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        PRINTDLG pd;
        GetAppPrinter().GetPrinterDeviceDefaults(&pd);
        view->ApplyPrinterLayout(&pd, TRUE);
        prompter.messages.clear();
    }

    // The print-setup dialog as a user choosing A5 (148 x 210 mm) answers it.
    static BOOL ChooseA5(PRINTDLG& pd)
    {
        DEVMODEA fields;
        ReadDevMode(pd.hDevMode, fields);
        fields.dmPaperWidth = 1480;
        fields.dmPaperLength = 2100;
        fields.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        WriteDevMode(pd.hDevMode, fields);
        return TRUE;
    }

    static void Select(CRegPrinter& selection, const std::string& queue)
    {
        HGLOBAL names, mode;
        ASSERT_TRUE(MakeDevModeAndNames(queue, &names, &mode)) << queue;
        selection.m_hDevNames = names;
        selection.m_hDevMode = mode;
    }

    // The queue the application prints on now.
    static std::string CurrentPrinter() { return DevNamesDevice(GetAppPrinter().GetDevNames()); }

    // After every command the cutting device is the printer again.
    void ExpectCuttingDeviceCurrent() const
    {
        EXPECT_EQ(CurrentPrinter(), "Cutter");
        EXPECT_EQ(GetAppPrinter().GetDevMode(), app.m_cuttingDevice.m_hDevMode);
        EXPECT_EQ(app.m_nPrintSetupTarget, 0);
        EXPECT_EQ(view->m_nPrintDeviceMode, 0);
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    FixturePrinters printers;
    CVantreliaApp app;
};
