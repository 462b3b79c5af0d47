#include "app/ui/frame/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/shell/CommandIds.h"
#include "app/shell/CommandStates.h"
#include "app/document/DocumentSession.h"
#include "app/shell/MenuResources.h"
#include "app/shell/ShellStrings.h"
#include "app/shell/StatusPanes.h"
#include "app/shell/VantreliaApp.h"
#include "app/ui/frame/CommandIcons.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/frame/VantreliaStatusBar.h"
#include "app/ui/symbols/SymbolBar.h"
#include "app/shell/CmdUI.h"
#include "app/properties/PropertyController.h"
#include "app/ui/properties/PropertyPanes.h"
#include "app/ui/properties/PropertyPosDialog.h"
#include "app/ui/properties/PropertySizeDialog.h"
#include "app/view/ViewHost.h"
#include "app/view/ViewNodeCommands.h"
#include "platform/StringTable.h"

namespace {

// Set while a menu is browsed and the prompt pane is wide.
bool g_bPromptWidened = false;

}  // namespace

CMainFrame::CMainFrame(CVantreliaApp* app, IDocumentSession* session, QWidget* parent)
    : QMainWindow(parent), m_pApp(app), m_pSession(session)
{
    RegisterShellStrings();
    setWindowTitle(QStringLiteral("Vantrelia"));
    setWindowIcon(LoadProgramIcon());
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame()
{
    if (m_pSession != nullptr && m_pSymbolBar != nullptr) m_pSession->SetSymbolPane(nullptr);
    // The view, the tools and the document outlive the controller.
    if (m_pSession != nullptr && m_pPropertyController != nullptr) m_pSession->SetPropertyController(nullptr);
}

BOOL CMainFrame::OnCreate()
{
    CSplashWnd::ShowSplashScreen(this);

    BuildMenuBar();
    m_pStandardBar = BuildToolBar("Standard", GetStandardToolbar());
    m_pObjectBar = BuildToolBar("Object", GetObjectToolbar());
    if (m_pStandardBar == nullptr || m_pObjectBar == nullptr)
        return FALSE;
    addToolBar(Qt::TopToolBarArea, m_pStandardBar);
    addToolBar(Qt::LeftToolBarArea, m_pObjectBar);

    m_pStatusBar = new CVantreliaStatusBar(this);
    m_pStatusBar->m_onCommand = [this](UINT id) { ExecuteCommand(id); };
    m_pStatusBar->m_onPrepareMenu = [this](QMenu* menu) {
        UpdateMenuActions(menu, [this](CCmdUI* ui) { UpdateCommand(ui); });
    };
    setStatusBar(m_pStatusBar);

    // The symbol library docks at the right or left only and starts hidden.
    m_pSymbolBar = new CSymbolBar(m_pApp != nullptr ? &m_pApp->m_settings : nullptr, this);
    m_pSymbolBar->setWindowTitle(QString::fromStdString(LoadString(IDS_SYMBOL)));
    m_pSymbolBar->setObjectName(QStringLiteral("SymbolPane"));
    m_pSymbolBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_pSymbolBar);
    m_pSymbolBar->hide();
    // Add Symbol is the view's and the document's command.
    m_pSymbolBar->m_sendCommand = [this](UINT id) { ExecuteCommand(id); };
    m_pSymbolBar->m_updateCommand = [this](CCmdUI* ui) { UpdateCommand(ui); };
    if (m_pSession != nullptr) m_pSession->SetSymbolPane(m_pSymbolBar);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    CreatePropertyPanes();

    AddFrameCommands();
    AddDeleteKey();
    RefreshRoute();

    // The Paste button follows the clipboard; a bar or pane shown again
    // shows its buttons' states, and the checks of the View menu follow them.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [] { CommandStatesChanged(); });
    for (QToolBar* bar : {m_pStandardBar, m_pObjectBar})
        connect(bar, &QToolBar::visibilityChanged, this, [] { CommandStatesChanged(); });
    for (QDockWidget* pane : findChildren<QDockWidget*>())
        connect(pane, &QDockWidget::visibilityChanged, this, [] { CommandStatesChanged(); });
    qApp->installEventFilter(this);

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(100);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { OnIdle(); });
    m_pIdleTimer->start();
    return TRUE;
}

void CMainFrame::BuildMenuBar()
{
    QMenuBar* bar = menuBar();
    auto onCommand = [this](UINT id) { ExecuteCommand(id); };
    for (const tagMenuItem& popup : GetMainMenu()) {
        QMenu* menu = bar->addMenu(QString::fromStdString(popup.text));
        for (QAction* a : BuildMenu(menu, popup.children, onCommand)) {
            const UINT id = ActionCommandId(a);
            // Menu items show the picture of their toolbar button.
            if (HasCommandIcon(id))
                a->setIcon(LoadCommandIcon(id));
            m_actions.emplace(id, a);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (menu == m_pFileMenu)
                RebuildRecentFileMenu();
            UpdateMenuActions(menu, [this](CCmdUI* ui) { UpdateCommand(ui); });
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { OnMenuSelect(nullptr); });
        std::function<void(QMenu*)> hookHover = [this, &hookHover](QMenu* m) {
            connect(m, &QMenu::hovered, this, [this](QAction* a) { OnMenuSelect(a); });
            for (QAction* a : m->actions())
                if (a->menu() != nullptr)
                    hookHover(a->menu());
        };
        hookHover(menu);
        if (popup.text == "&File")
            m_pFileMenu = menu;
    }
    // The "Recent File" item stands for the list.
    for (QAction* a : m_pFileMenu->actions())
        if (ActionCommandId(a) == ID_FILE_MRU_FILE1)
            m_pRecentAnchor = a;
}

QToolBar* CMainFrame::BuildToolBar(const char* name, const std::vector<UINT>& ids)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (UINT id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(LoadCommandIcon(id), QString());
        a->setData(static_cast<uint>(id));
        a->setToolTip(QString::fromStdString(GetCommandTooltip(id)));
        a->setStatusTip(QString::fromStdString(GetCommandPrompt(id)));
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        m_actions.emplace(id, a);
    }
    return bar;
}

void CMainFrame::AddFrameCommands()
{
    auto visible = [](QWidget* w) { return [w](CCmdUI* ui) { ui->SetCheck(w != nullptr && w->isVisible() ? 1 : 0); }; };
    m_frameTarget.OnCommand(ID_VIEW_TOOLBAR, [this](UINT) { ToggleWidget(m_pStandardBar); }, visible(m_pStandardBar));
    m_frameTarget.OnCommand(ID_VIEW_OBJECT_BAR, [this](UINT) { ToggleWidget(m_pObjectBar); }, visible(m_pObjectBar));
    m_frameTarget.OnCommand(ID_VIEW_SYMBOL, [this](UINT) { ToggleWidget(m_pSymbolBar); }, visible(m_pSymbolBar));
    const UINT paneCommands[] = {ID_PANE_SIZE, ID_PANE_POSITION, ID_PANE_FORMAT, ID_PANE_LINKS, ID_PANE_LINE_STYLE};
    for (std::size_t i = 0; i < m_propertyPanes.size(); ++i) {
        CPropertyPane* pane = m_propertyPanes[i];
        m_frameTarget.OnCommand(paneCommands[i], [this, pane](UINT) { ToggleWidget(pane); }, visible(pane));
    }
    m_frameTarget.OnCommand(ID_VIEW_STATUS_BAR, [this](UINT) { ToggleWidget(m_pStatusBar); }, visible(m_pStatusBar));
    m_frameTarget.OnCommand(ID_APP_EXIT, [this](UINT) { close(); });
    m_frameTarget.OnCommand(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT id) {
        if (m_pApp == nullptr)
            return;
        const auto& files = m_pApp->m_recentFiles.GetFiles();
        const std::size_t index = id - ID_FILE_MRU_FILE1;
        if (index >= files.size())
            return;
        const std::string path = files[index];
        // Cancel keeps the document and the list as they are; only a file
        // that cannot be opened leaves the list.
        if (m_pSession != nullptr && !m_pSession->SaveModified())
            return;
        if (m_openDocument && !m_openDocument(path))
            m_pApp->m_recentFiles.Remove(static_cast<int>(index));
    }, [this](CCmdUI* ui) {
        ui->Enable(m_pApp != nullptr && !m_pApp->m_recentFiles.GetFiles().empty());
    });
}

void CMainFrame::AddDeleteKey()
{
    // Two menu items name Del. Were it the shortcut of both, Qt would call
    // the key ambiguous whenever both commands can run, and do nothing. The
    // items keep showing the key (the text after a tab) and one action of
    // the window carries it out.
    QKeySequence del(Qt::Key_Delete);
    for (const UINT id : {static_cast<UINT>(ID_EDIT_CLEAR), static_cast<UINT>(ID_NODE_DELETE)}) {
        for (QAction* a : FindActions(id)) {
            if (a->shortcut().isEmpty()) continue;
            del = a->shortcut();
            a->setShortcuts({});
            a->setText(a->text() + QLatin1Char('\t') + del.toString(QKeySequence::NativeText));
        }
    }
    m_pDeleteKey = new QAction(this);
    m_pDeleteKey->setShortcut(del);
    m_pDeleteKey->setShortcutContext(Qt::WindowShortcut);
    connect(m_pDeleteKey, &QAction::triggered, this, [this] { OnDeleteKey(); });
    addAction(m_pDeleteKey);
}

void CMainFrame::OnDeleteKey()
{
    if (m_pSession == nullptr)
        return;
    if (m_pSession->ToolTakesKey(VK_DELETE)) {
        m_pSession->SendKeyToTool(VK_DELETE);
        return;
    }
    CCmdUI erase(ID_EDIT_CLEAR);
    UpdateCommand(&erase);
    if (erase.m_bEnabled) {
        ExecuteCommand(ID_EDIT_CLEAR);
        return;
    }
    m_pSession->SendKeyToTool(VK_DELETE);
}

void CMainFrame::CreatePropertyPanes()
{
    m_pPropertyController = std::make_unique<CPropertyController>();
    const bool inch = m_pApp != nullptr && m_pApp->m_settings.IsInch();
    // Made in the order size, position, format, links, line style.
    CPropertyPane* size = new CPropertySizePane(inch, this);
    CPropertyPane* position = new CPropertyPosPane(inch, this);
    CPropertyPane* format = new CPropertyFontPane(inch, this);
    CPropertyPane* links = new CPropertyLinkPane(inch, this);
    CPropertyPane* lineStyle = new CPropertyLineFillPane(inch, this);
    m_propertyPanes = {size, position, format, links, lineStyle};
    const char* names[] = {"SizePane", "PositionPane", "FormatPane", "LinksPane", "LineStylePane"};
    const QSize defaultSizes[] = {{350, 400}, {150, 200}, {350, 450}, {400, 150}, {250, 150}};
    for (std::size_t i = 0; i < m_propertyPanes.size(); ++i) {
        CPropertyPane* pane = m_propertyPanes[i];
        pane->setObjectName(QString::fromUtf8(names[i]));
        pane->SetDefaultSize(defaultSizes[i]);
        pane->Create();
        pane->SetController(m_pPropertyController.get());
        pane->SetCaption();
        addDockWidget(Qt::RightDockWidgetArea, pane);
    }
    // The controller keeps them in the order size, position, line style,
    // format, links.
    for (CPropertyPane* pane : {size, position, lineStyle, format, links}) m_pPropertyController->AddPane(pane);
    // Each pane attached to the size pane's tabs becomes the active tab; the
    // group keeps the size pane's width.
    for (CPropertyPane* pane : {position, lineStyle, format, links}) tabifyDockWidget(size, pane);
    resizeDocks({size}, {size->GetDefaultSize().width()}, Qt::Horizontal);
    if (m_pSession != nullptr) m_pSession->SetPropertyController(m_pPropertyController.get());
    m_pPropertyController->UpdatePanes();
}

void CMainFrame::ToggleWidget(QWidget* widget)
{
    if (widget == nullptr)
        return;
    if (widget->isVisible()) {
        widget->hide();
    } else {
        widget->show();
        widget->raise();
    }
}

QDockWidget* CMainFrame::GetSymbolPane() const { return m_pSymbolBar; }

void CMainFrame::SetSession(IDocumentSession* session)
{
    if (m_pSession != nullptr && m_pSession != session) {
        m_pSession->SetPropertyController(nullptr);
        m_pSession->SetSymbolPane(nullptr);
    }
    m_pSession = session;
    if (m_pSession != nullptr && m_pSymbolBar != nullptr) m_pSession->SetSymbolPane(m_pSymbolBar);
    if (m_pSession != nullptr && m_pPropertyController != nullptr)
        m_pSession->SetPropertyController(m_pPropertyController.get());
    RefreshRoute();
    CommandStatesChanged();
}

void CMainFrame::RefreshRoute()
{
    m_router.SetRoute({m_pSession ? m_pSession->GetViewTarget() : nullptr,
                       m_pSession ? m_pSession->GetDocumentTarget() : nullptr, &m_frameTarget, m_pApp});
}

BOOL CMainFrame::ExecuteCommand(UINT id)
{
    RefreshRoute();
    const BOOL done = m_router.Execute(id);
    CommandStatesChanged();
    return done;
}

void CMainFrame::UpdateCommand(CCmdUI* cmdUI)
{
    RefreshRoute();
    m_router.Update(cmdUI);
}

void CMainFrame::OnIdle()
{
    // Some states take a walk over every node of a path of millions; they
    // are worked out again only after something that may change them.
    if (m_commandStateSerial != GetCommandStateSerial()) {
        UpdateCommandStates();
        // What the update handlers themselves touch calls for no new pass.
        m_commandStateSerial = GetCommandStateSerial();
        ++m_nCommandStateUpdates;
    }
    OnUpdateFrameTitle();
    if (m_onIdleStatus)
        m_onIdleStatus(this);
    // The panes catch up with changes made where nobody told them (a
    // command that emptied the selection, a document question that moved
    // the objects), as the status bar above does.
    if (m_pPropertyController != nullptr)
        m_pPropertyController->CatchUp();
}

void CMainFrame::UpdateCommandStates()
{
    auto update = [this](CCmdUI* ui) { UpdateCommand(ui); };
    for (QToolBar* bar : {m_pStandardBar, m_pObjectBar})
        if (bar != nullptr && bar->isVisible())
            for (QAction* a : bar->actions())
                ApplyUpdate(a, update);
    // A menu item's key works only while its command does: the key of a
    // command nobody carries out reaches the view instead.
    for (const auto& [id, a] : m_actions)
        if (id != 0 && !a->shortcut().isEmpty())
            ApplyUpdate(a, update);
    if (m_pSymbolBar != nullptr && m_pSymbolBar->isVisible())
        m_pSymbolBar->UpdateControls();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        CommandStatesChanged();
        break;
    case QEvent::MouseMove:
        // A drag changes things; a mouse merely passing over does not.
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
            CommandStatesChanged();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnUpdateFrameTitle()
{
    if (m_pSession == nullptr)
        return;
    // Qt shows the mark in place of "[*]" while the window is modified.
    const std::string name = m_pSession->GetTitle();
    const QString app = QString::fromLatin1(CVantreliaApp::kAppName);
    const QString title = name.empty() ? app : QString::fromStdString(name + "[*] - ") + app;
    if (windowTitle() != title)
        setWindowTitle(title);
    setWindowModified(m_pSession->IsModified() != FALSE);
}

void CMainFrame::SetToolbarTextLabels(BOOL show)
{
    show = show ? TRUE : FALSE;
    if (show == m_bToolbarText || m_pStandardBar == nullptr)
        return;
    for (QAction* a : m_pStandardBar->actions()) {
        const UINT id = ActionCommandId(a);
        a->setIconText(show && id != 0 ? QString::fromStdString(GetToolbarLabel(id)) : QString());
    }
    m_pStandardBar->setToolButtonStyle(show ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    m_bToolbarText = show;
}

void CMainFrame::SetBarCaptions()
{
    // Only some languages name the toolbars; elsewhere the captions stay empty.
    if (m_pStandardBar != nullptr)
        m_pStandardBar->setWindowTitle(QString::fromStdString(LoadString(IDS_STANDARD_BAR)));
    if (m_pObjectBar != nullptr)
        m_pObjectBar->setWindowTitle(QString::fromStdString(LoadString(IDS_OBJECT_BAR)));
    menuBar()->setWindowTitle(QString::fromStdString(LoadString(IDS_MENU_BAR)));
}

bool CMainFrame::IsPromptWidened() { return g_bPromptWidened; }

void CMainFrame::OnMenuSelect(QAction* action)
{
    if (m_pStatusBar == nullptr)
        return;
    if (action == nullptr) {
        m_pStatusBar->SetPromptWidth(1);
        m_pStatusBar->SetPrompt(QString());
        g_bPromptWidened = false;
        return;
    }
    if (!g_bPromptWidened) {
        m_pStatusBar->SetPromptWidth(kPromptPaneMenuWidth);
        g_bPromptWidened = true;
    }
    m_pStatusBar->SetPrompt(action->statusTip());
}

bool CMainFrame::event(QEvent* e)
{
    // The docked panes share a tab bar that the window makes as panes are
    // tabbed together. Its captions are never shortened ("P..." cannot be
    // told from "L..."), so the dock area keeps the width the whole captions
    // need.
    if (e->type() == QEvent::ChildPolished) {
        if (auto* bar = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(e)->child())) {
            bar->setElideMode(Qt::ElideNone);
            bar->setUsesScrollButtons(false);
        }
    }
    // Prompts of menus and buttons go to the prompt pane, not over the panes.
    if (e->type() == QEvent::StatusTip) {
        if (m_pStatusBar != nullptr)
            m_pStatusBar->SetPrompt(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths)
{
    raise();
    activateWindow();
    if (m_pSession != nullptr && !paths.empty() && m_pSession->ImportFile(paths.front(), FALSE))
        return;
    // An import the user stopped (Cancel while a picture was read) ends the
    // drop: the file is not then opened as a document.
    if (m_pSession != nullptr && !paths.empty() && m_pSession->WasImportStopped())
        return;
    // Otherwise the files are opened as documents, as dropping does anywhere.
    if (paths.empty() || (m_pSession != nullptr && !m_pSession->SaveModified()))
        return;
    for (const std::string& path : paths)
        if (m_openDocument)
            m_openDocument(path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CMainFrame::OnClose()
{
    // The symbol pane keeps its sort and group in the preferences.
    if (m_pSymbolBar != nullptr)
        m_pSymbolBar->OnClose();
    if (m_pApp == nullptr)
        return;
    CWindowSettings& ws = m_pApp->m_windowSettings;
    ws.m_nShowCmd = isMaximized() ? 3 : 1;
    const QRect r = normalGeometry();
    if (r.isValid())
        ws.m_rcNormal = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bPrintPreview) {
        if (m_closePreview)
            m_closePreview();
        event->ignore();
        return;
    }
    if (m_pSession != nullptr && !m_pSession->SaveModified()) {
        event->ignore();
        return;
    }
    OnClose();
    event->accept();
}

void CMainFrame::RebuildRecentFileMenu()
{
    if (m_pFileMenu == nullptr || m_pRecentAnchor == nullptr || m_pApp == nullptr)
        return;
    for (QAction* a : m_recentActions) {
        m_pFileMenu->removeAction(a);
        delete a;
    }
    m_recentActions.clear();
    const auto& files = m_pApp->m_recentFiles.GetFiles();
    // Without files the "Recent File" item shows, disabled; with files it
    // gives way to the numbered entries.
    m_pRecentAnchor->setVisible(files.empty());
    for (std::size_t i = 0; i < files.size() && i < 10; ++i) {
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        const QString name = QFileInfo(QFile::decodeName(files[i].c_str())).fileName();
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1 == 10 ? 0 : i + 1).arg(name), m_pFileMenu);
        a->setData(static_cast<uint>(id));
        a->setStatusTip(QString::fromStdString(GetCommandPrompt(ID_FILE_MRU_FILE1)));
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        m_pFileMenu->insertAction(m_pRecentAnchor, a);
        m_recentActions.push_back(a);
    }
}

std::vector<QAction*> CMainFrame::FindActions(UINT id) const
{
    std::vector<QAction*> found;
    auto range = m_actions.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(it->second);
    return found;
}

QMenu* CMainFrame::FindTopMenu(const QString& text) const
{
    for (QAction* a : menuBar()->actions())
        if (a->menu() != nullptr && a->text() == text)
            return a->menu();
    return nullptr;
}
