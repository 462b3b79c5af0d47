// The desktop side of the application object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>

#include "app/shell/VantreliaApp.h"

class CMainFrame;
class IDocumentSession;
class QWidget;

// The desktop side of the application object: creates the main frame, opens
// and imports files through the document session, carries the commands of
// the application (New, Open, Save, About, Help) and runs the idle work.
class CQtAppHost : public QObject, public IAppHost {
public:
    CQtAppHost(CVantreliaApp& app, IDocumentSession& session);
    ~CQtAppHost() override;

    BOOL InitPlatformSupport() override { return TRUE; }
    std::string CreateCommonDataFolder(const std::string& appName) override;
    std::string GetProgramPath() override;
    BOOL NewDocument() override;
    BOOL OpenDocument(const std::string& path) override;
    BOOL ImportIntoActiveDocument(const std::string& path) override;
    void ShowMainWindow(int showCmd) override;
    void AfterMainWindowShown(BOOL toolBarText) override;
    void AcceptDroppedFiles() override;
    BOOL ReadVersionInfo(std::string& version, std::string& legal) override;
    void ApplyChangedPreferences(BOOL toolBarText) override;
    BOOL HasActiveDocument() override { return m_pFrame ? TRUE : FALSE; }

    CMainFrame* GetMainFrame() const { return m_pFrame.get(); }
    // The frame's title from the document ("name - Vantrelia").
    void UpdateTitle();

    // The help file beside the program or in the installed documentation;
    // empty when there is none.
    std::string GetHelpFilePath() const;
    // Gives the frame its central window (the document's view) when it is made.
    std::function<QWidget*()> m_takeCentralWidget;
    // Where the shared data folder lives (tests move it).
    std::string m_strDataRoot;

    // The application's event filter: the splash sees every event first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BOOL EnsureFrame();
    void AddAppCommands();
    void OnFileOpen();
    void OnFileSave(bool saveAs);

    CVantreliaApp& m_app;
    IDocumentSession& m_session;
    std::unique_ptr<CMainFrame> m_pFrame;
};
