// The program as a user has it, for widget tests: the application, the
// document with its view in the main window, scripted questions and file
// dialogs, and a folder for files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CmdUI.h"
#include "app/shell/VantreliaApp.h"
#include "app/ui/properties/PropertyPane.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "drawing/DrawPage.h"
#include "platform/Prompter.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/FileTestView.h"
#include "tests/app/TempSettings.h"

// Runs a command as its toolbar button or menu item does, its state first
// brought up to date as the window's idle time does.
inline void TriggerCommand(CMainFrame* frame, UINT id)
{
    frame->OnIdle();
    const std::vector<QAction*> actions = frame->FindActions(id);
    ASSERT_FALSE(actions.empty()) << id;
    actions.front()->trigger();
    QApplication::processEvents();
}

struct ProgramFixture : ::testing::Test {
    ProgramFixture() : session(app.m_settings)
    {
        g_nSplashDelay = 0;
        host = std::make_unique<CQtAppHost>(app, session);
        // Commands and menu states go through the frame's route, as in the program.
        session.AttachToHost(*host);
        host->m_getSaveFileName = [this](QWidget*, const QString& suggested) {
            suggestions.push_back(suggested.toStdString());
            return saveAnswer;
        };
        host->m_getOpenFileName = [this](QWidget*) { return openAnswer; };
        EXPECT_TRUE(host->NewDocument());
        host->ShowMainWindow(1);
        // Wide enough that the view keeps 900 pixels beside the property panes.
        Frame()->resize(1200, 650);
        QApplication::processEvents();
        Frame()->resize(900 + WidthBesideTheView(), 650);
        QApplication::processEvents();
    }
    // What the docked panes, their splitter and the frame's margins take.
    int WidthBesideTheView() { return Frame()->width() - session.GetWidget()->width(); }
    ~ProgramFixture() override
    {
        host.reset();
        ResetDrawTools();
        g_nSplashDelay = 3000;
    }

    CMainFrame* Frame() { return host->GetMainFrame(); }
    CVantreliaDoc* Doc() { return session.GetDocument(); }
    QString Path(const std::string& name) { return QString::fromStdString(folder.Path(name)); }

    void Trigger(UINT id) { TriggerCommand(Frame(), id); }

    // What a drawing tool does: a new box on the page as one undo step.
    void DrawBox(int x)
    {
        CDrawCurve* box = NewBox(x, 10000, 20000, 15000);
        box->m_pDocument = Doc();
        Doc()->m_pCurPage->AddObject(box, FALSE);
        Doc()->EndModify(box);
    }
    int ObjectCount() { return Doc()->m_pCurPage->m_objects.GetCount(); }

    // A document with `boxes` boxes saved under the name; the window then
    // holds a new document again.
    std::string MakeFile(const std::string& name, int boxes)
    {
        for (int i = 0; i < boxes; ++i)
            DrawBox(10000 + 30000 * i);
        const std::string path = folder.Path(name);
        EXPECT_TRUE(Doc()->OnSaveDocument(path));
        EXPECT_TRUE(host->NewDocument());
        return path;
    }

    std::string Title() { return Frame()->windowTitle().toStdString(); }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages)
            texts.push_back(m.text);
        return texts;
    }

    // The tools start afresh before the view gives them their command ids.
    struct FreshTools {
        FreshTools() { ResetDrawTools(); }
    } freshTools;
    TempSettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CTempFolder folder;
    CVantreliaApp app;
    CViewSession session;
    std::unique_ptr<CQtAppHost> host;
    std::vector<std::string> suggestions;
    QString saveAnswer;
    QString openAnswer;
};
