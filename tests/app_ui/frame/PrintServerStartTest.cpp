// The program with a print server that takes calls and never answers them: the window comes up, and the
// device commands say which server does not answer.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/settings/ProfileSection.h"
#include "app/shell/CommandIds.h"
#include "app/shell/VantreliaApp.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawPage.h"
#include "output/AppPrinter.h"
#include "platform/CupsPrintSystem.h"
#include "platform/Prompter.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/TempSettings.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/SilentPrintServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// libcups alone keeps the window back two minutes; within this the waits
// have been cut short, however loaded the machine.
constexpr auto kHang = std::chrono::seconds(20);

// The program's print system for the test: CUPS with the program's own
// patience, in place until the program has gone.
struct UseCups {
    UseCups() { SetPrintSystem(&system); }
    ~UseCups()
    {
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        SetPrintSystem(nullptr);
    }
    CupsPrintSystem system;
};

// The program as it starts, before anything has been opened.
struct SilentServerStart : ::testing::Test {
    SilentServerStart()
    {
        ResetDrawTools();
        g_nSplashDelay = 0;
    }
    ~SilentServerStart() override
    {
        host.reset();
        session.reset();
        app.reset();
        ResetDrawTools();
        ResetDrawGlobals();
        ResetDrawColors();
        g_nSplashDelay = 3000;
    }

    // Starts the program as its main function does; how long until the
    // window was shown.
    Clock::duration Start(const std::vector<std::string>& args)
    {
        app = std::make_unique<CVantreliaApp>();
        session = std::make_unique<CViewSession>(app->m_settings);
        host = std::make_unique<CQtAppHost>(*app, *session);
        session->AttachToHost(*host);
        const auto start = Clock::now();
        EXPECT_TRUE(app->InitInstance(args));
        const auto shown = Clock::now() - start;
        QApplication::processEvents();
        return shown;
    }

    // Something to cut: the cutting command waits for it.
    void DrawBox()
    {
        CVantreliaDoc* doc = session->GetDocument();
        CDrawCurve* box = NewBox(10000, 10000, 20000, 15000);
        box->m_pDocument = doc;
        doc->m_pCurPage->AddObject(box, FALSE);
        doc->EndModify(box);
    }

    void Trigger(UINT id) { TriggerCommand(host->GetMainFrame(), id); }

    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        prompter.messages.clear();
        return texts;
    }

    TempSettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    UseCups cups;
    std::unique_ptr<CVantreliaApp> app;
    std::unique_ptr<CViewSession> session;
    std::unique_ptr<CQtAppHost> host;
};

std::string NotAnswering(const SilentPrintServer& server)
{
    return "The print server " + server.Name() + " does not answer.";
}

TEST_F(SilentServerStart, TheWindowComesUpAndEachDeviceCommandNamesTheServer)
{
    for (const SilentPrintServer::Kind kind : {SilentPrintServer::kUnixSocket, SilentPrintServer::kLocalPort}) {
        SCOPED_TRACE(SilentPrintServer::KindName(kind));
        SilentPrintServer server(kind);
        ASSERT_TRUE(server.Listening());
        // A stored cutter to look up first, then the default printer: each
        // a question to the silent server.
        CProfileSection("Settings").WriteString("CuttingDevice", "Corvane VT-480,Shop cutter,usb://x");

        const Clock::duration shown = Start({"-nologo"});
        EXPECT_LT(shown, kHang);
        RecordProperty(kind == SilentPrintServer::kUnixSocket ? "socket_ms_to_window" : "port_ms_to_window",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()));
        ASSERT_NE(host->GetMainFrame(), nullptr);
        EXPECT_TRUE(host->GetMainFrame()->isVisible());
        EXPECT_GT(server.Accepted(), 0);
        // Starting tells nobody anything; no device was found.
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(app->m_cuttingDevice.m_hDevNames, nullptr);

        DrawBox();
        // Print Preview is offered without print-and-cut.
        app->m_settings.m_bAlwaysEnablePrint = TRUE;
        for (const UINT command : {UINT(ID_FILE_CUTTING), UINT(ID_FILE_CUTTING_SETUP), UINT(ID_FILE_PRINT_PREVIEW)}) {
            const auto start = Clock::now();
            Trigger(command);
            EXPECT_LT(Clock::now() - start, kHang) << command;
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{NotAnswering(server)}) << command;
        }
        app->ExitInstance();
        host.reset();
        session.reset();
        app.reset();
    }
}

// The private scheduler has to be running before the program's first call
// into libcups, and before the silent server takes its place.
struct CupsFirst {
    CupsFirst() { CupsFixture::Get(); }
};

struct ServerFallsSilent : CupsFirst, SilentServerStart {};

TEST_F(ServerFallsSilent, CuttingWithAStoredCutterNamesTheServerThatStoppedAnswering)
{
    CupsFixture& scheduler = CupsFixture::Get();
    ASSERT_TRUE(scheduler.Started()) << scheduler.Error();
    ASSERT_TRUE(scheduler.AddQueue("SilentLater", CupsFixture::Ppd("corvane-vt480.ppd"))) << scheduler.Error();
    CProfileSection("Settings").WriteString("CuttingDevice", "Corvane VT-480,SilentLater,file:/dev/null");
    Start({"-nologo"});
    ASSERT_NE(app->m_cuttingDevice.m_hDevNames, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    DrawBox();
    // Print Preview is offered without print-and-cut.
    app->m_settings.m_bAlwaysEnablePrint = TRUE;
    {
        SilentPrintServer server(SilentPrintServer::kUnixSocket);
        ASSERT_TRUE(server.Listening());
        for (const UINT command : {UINT(ID_FILE_CUTTING), UINT(ID_FILE_PRINT_PREVIEW)}) {
            const auto start = Clock::now();
            Trigger(command);
            EXPECT_LT(Clock::now() - start, kHang) << command;
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{NotAnswering(server)}) << command;
        }
    }
    // The scheduler answers again: nothing more is said about a silent server.
    std::vector<tagPrinterInfo2> queues;
    EXPECT_TRUE(cups.system.EnumPrinters(queues));
    EXPECT_EQ(cups.system.GetSilentServer(), "");
    app->ExitInstance();
    EXPECT_TRUE(scheduler.RemoveQueue("SilentLater")) << scheduler.Error();
}

}  // namespace
