// The main window: menus, toolbars, status bar, docks and the document's view.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "app/shell/CmdTarget.h"
#include "platform/Types.h"

class CPropertyController;
class CPropertyPane;
class CSymbolBar;
class CVantreliaApp;
class CVantreliaStatusBar;
class IDocumentSession;
class QAction;
class QDockWidget;
class QMenu;
class QTimer;
class QToolBar;

// The main window: menu bar, the Standard and Object toolbars, the status
// bar and the symbol pane. Commands of menus, toolbars, shortcuts and the
// status bar's popups go through one route: view, document, this frame,
// the application.
class CMainFrame : public QMainWindow {
public:
    CMainFrame(CVantreliaApp* app, IDocumentSession* session, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the bars and panes; FALSE when something could not be made.
    BOOL OnCreate();

    // Routing.
    BOOL ExecuteCommand(UINT id);
    void UpdateCommand(CCmdUI* cmdUI);
    CCommandRouter& GetRouter() { return m_router; }
    CCmdTarget& GetFrameTarget() { return m_frameTarget; }
    // Re-reads the route's targets (after the document or view changed).
    void RefreshRoute();

    // Idle work: toolbar buttons, keys and the symbol pane when a command's
    // state may have changed since the last pass (CommandStatesChanged),
    // the title and the status panes every time.
    void OnIdle();
    std::function<void(CMainFrame*)> m_onIdleStatus;
    // How often idle work has brought the command states up to date.
    int GetCommandStateUpdates() const { return m_nCommandStateUpdates; }

    // The window's title: the document's title with a mark while it has
    // unsaved changes, then the program's name.
    void OnUpdateFrameTitle();

    void SetToolbarTextLabels(BOOL show);
    BOOL GetToolbarTextLabels() const { return m_bToolbarText; }
    void SetBarCaptions();

    // The menu-select prompt: an item highlighted (null: the menu closed).
    void OnMenuSelect(QAction* action);
    static bool IsPromptWidened();

    // Dropped files: the first is imported into the document; when that
    // fails the files are opened as documents (after the question about
    // unsaved changes).
    void OnDropFiles(const std::vector<std::string>& paths);
    std::function<BOOL(const std::string&)> m_openDocument;

    // Window placement into the window settings, then the close.
    void OnClose();
    // While a print preview is up, closing ends the preview only.
    BOOL m_bPrintPreview = FALSE;
    std::function<void()> m_closePreview;

    // The recent-file items of the File menu follow the application's list.
    void RebuildRecentFileMenu();

    // The window's Del key, which Edit > Delete and Object > Anchor Point >
    // Delete both name: the anchor-point tool's while it has nodes to delete,
    // otherwise Edit > Delete; with nothing to erase it reaches the drawing
    // tool as a plain key (a text being edited loses the character after
    // the caret).
    void OnDeleteKey();

    CVantreliaStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QToolBar* GetStandardBar() const { return m_pStandardBar; }
    QToolBar* GetObjectBar() const { return m_pObjectBar; }
    QDockWidget* GetSymbolPane() const;
    CSymbolBar* GetSymbolBar() const { return m_pSymbolBar; }
    // The property panes in the order size, position, format, links, line
    // style, and the controller they work through.
    const std::vector<CPropertyPane*>& GetPropertyPanes() const { return m_propertyPanes; }
    CPropertyController* GetPropertyController() const { return m_pPropertyController.get(); }
    // Every action of a command id (menus and toolbars).
    std::vector<QAction*> FindActions(UINT id) const;
    QMenu* FindTopMenu(const QString& text) const;
    IDocumentSession* GetSession() const { return m_pSession; }
    void SetSession(IDocumentSession* session);

protected:
    bool event(QEvent* event) override;
    // Input anywhere in the program may change a command's state.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenuBar();
    QToolBar* BuildToolBar(const char* name, const std::vector<UINT>& ids);
    void AddFrameCommands();
    void ToggleWidget(QWidget* widget);
    void CreatePropertyPanes();
    void AddDeleteKey();
    void UpdateCommandStates();

    CVantreliaApp* m_pApp;
    IDocumentSession* m_pSession;
    CCmdTarget m_frameTarget;
    CCommandRouter m_router;
    CVantreliaStatusBar* m_pStatusBar = nullptr;
    QToolBar* m_pStandardBar = nullptr;
    QToolBar* m_pObjectBar = nullptr;
    CSymbolBar* m_pSymbolBar = nullptr;
    std::unique_ptr<CPropertyController> m_pPropertyController;
    std::vector<CPropertyPane*> m_propertyPanes;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentAnchor = nullptr;
    std::vector<QAction*> m_recentActions;
    std::multimap<UINT, QAction*> m_actions;
    QTimer* m_pIdleTimer = nullptr;
    QAction* m_pDeleteKey = nullptr;
    BOOL m_bToolbarText = FALSE;
    // The count of changes the command states were last brought up to date
    // for; none before the first idle pass.
    std::optional<std::uint64_t> m_commandStateSerial;
    int m_nCommandStateUpdates = 0;
};
