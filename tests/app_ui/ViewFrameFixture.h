// The real session: the view in the frame, reached through the route.
#pragma once

#include <memory>

#include <QApplication>

#include <gtest/gtest.h>

#include "tests/app/TempSettings.h"
#include "app/shell/CmdUI.h"
#include "app/shell/VantreliaApp.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/ViewNavigation.h"
#include "app/view/ZoomSteps.h"

// The main window with the document's view, its commands going through the
// frame's route as the program wires them.
struct ViewFrameFixture : ::testing::Test {
    ViewFrameFixture() : session(app.m_settings)
    {
        g_nSplashDelay = 0;
        host = std::make_unique<CQtAppHost>(app, session);
        host->m_takeCentralWidget = [this] { return session.TakeWidget(); };
        session.m_sendCommand = [this](UINT id) {
            if (CMainFrame* frame = Frame())
                frame->ExecuteCommand(id);
        };
        session.m_updateCommand = [this](CCmdUI* ui) {
            if (CMainFrame* frame = Frame())
                frame->UpdateCommand(ui);
        };
        EXPECT_TRUE(host->NewDocument());
        host->ShowMainWindow(1);
        QApplication::processEvents();
    }
    ~ViewFrameFixture() override
    {
        host.reset();
        ResetDrawTools();
        g_nSplashDelay = 3000;
    }
    CMainFrame* Frame() { return host->GetMainFrame(); }
    int Percent() { return ZoomPercent(GetZoomFactor(*session.GetView())); }

    // The tools start afresh before the view gives them their command ids.
    struct FreshTools {
        FreshTools() { ResetDrawTools(); }
    } freshTools;
    TempSettings settings;
    CVantreliaApp app;
    CViewSession session;
    std::unique_ptr<CQtAppHost> host;
};
