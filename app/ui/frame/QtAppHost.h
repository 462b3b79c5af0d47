// The desktop side of the application object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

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
    CVantreliaApp& GetApp() const { return m_app; }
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
    std::string PromptSaveFileName(const std::string& suggested) override;

    CMainFrame* GetMainFrame() const { return m_pFrame.get(); }
    // The frame's title from the document ("name - Vantrelia", with a mark
    // while it has unsaved changes).
    void UpdateTitle();

    // The help file beside the program or in the installed documentation;
    // where it would be installed when there is none.
    std::string GetHelpFilePath() const;
    // Help > Contents: the help page in the desktop's viewer, or a message
    // with the page's path when the desktop has none (or the page is missing).
    void OnHelp();

    // The file dialogs and the desktop's handler of the help page; tests
    // answer in their place. The dialogs return an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& suggested)> m_getSaveFileName;
    std::function<QString(QWidget* parent)> m_getOpenFileName;
    std::function<bool(const QString& path)> m_openHelpPage;
    // The help page to show instead of the one beside the program (tests).
    std::string m_strHelpPath;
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
