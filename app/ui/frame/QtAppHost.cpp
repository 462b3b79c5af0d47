/*
 * Connects the application object to the Qt main window and the document session. The constructor
 * registers this object as the application's host and installs the file, help and about commands
 * together with the preference-sheet hook. Opening or creating a document first makes sure the
 * frame exists, then asks the session, then refreshes the title. The frame is built on first need,
 * so methods that only act on it return early while there is none. Paths travel as encoded byte
 * strings outside and as QString inside, converted at each boundary.
 */
#include "app/ui/frame/QtAppHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "app/document/DocumentSession.h"
#include "app/properties/PropertyController.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ShellStrings.h"
#include "app/shell/StatusPanes.h"
#include "app/ui/dialogs/PreferencePropSheet.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/frame/VantreliaStatusBar.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#ifndef VANTRELIA_VERSION_MAJOR
// These defaults apply only when the build does not define the major number. A build that defines
// it must define the minor and patch numbers too, because the check covers all three.
#define VANTRELIA_VERSION_MAJOR 1
#define VANTRELIA_VERSION_MINOR 0
#define VANTRELIA_VERSION_PATCH 0
#endif

namespace {
const char kLegalText[] = "Copyright (C) 2026 Corvane Corporation";
const char kFileFilter[] = "Vantrelia Document (*.vnl)";
}  // namespace

CQtAppHost::CQtAppHost(CVantreliaApp& app, IDocumentSession& session) : m_app(app), m_session(session)
{
    m_app.SetHost(this);
    AddAppCommands();
}

CQtAppHost::~CQtAppHost()
{
    // Unhooks only while this object is still the registered host, so one that has since taken its
    // place keeps its registration and its preference hook.
    if (m_app.GetHost() == this) {
        m_app.SetHost(nullptr);
        m_app.m_runPreferenceSheet = nullptr;
    }
}

// A non-empty m_strDataRoot takes precedence over the user's generic data location. The folder is
// created with any missing parents, and one that already exists counts as success. An empty result
// means there was no root or the folder could not be made.
std::string CQtAppHost::CreateCommonDataFolder(const std::string& appName)
{
    QString root = QString::fromStdString(m_strDataRoot);
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
        return {};
    const QString path = QDir(root).filePath(QStringLiteral("%1/%2").arg(QString::fromLatin1(CVantreliaApp::kRegistryKey),
                                                                          QString::fromStdString(appName)));
    if (!QDir().mkpath(path))
        return {};
    return QFile::encodeName(QDir::cleanPath(path)).toStdString();
}

std::string CQtAppHost::GetProgramPath()
{
    if (QCoreApplication::instance() == nullptr)
        return {};
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

// Builds the frame once; later calls return at once. The frame stays in a local pointer until
// OnCreate succeeds, so a failure destroys it, leaves m_pFrame null and lets the next call try
// again.
BOOL CQtAppHost::EnsureFrame()
{
    if (m_pFrame)
        return TRUE;
    auto frame = std::make_unique<CMainFrame>(&m_app, &m_session);
    if (!frame->OnCreate())
        return FALSE;
    // The frame takes ownership of the widget handed over here. A null result leaves the central
    // area unset.
    if (m_takeCentralWidget)
        if (QWidget* central = m_takeCentralWidget())
            frame->setCentralWidget(central);
    frame->m_openDocument = [this](const std::string& path) { return OpenDocument(path); };
    // Runs on the frame's idle passes and does nothing while the status bar is hidden. Without a
    // view status the five view panes are cleared, so no values of an earlier view stay behind.
    frame->m_onIdleStatus = [this](CMainFrame* f) {
        CVantreliaStatusBar* bar = f->GetStatusBar();
        if (bar == nullptr || !bar->isVisible())
            return;
        tagViewStatus status;
        if (!m_session.GetViewStatus(status)) {
            for (UINT id : {ID_PANE_CURSOR, ID_PANE_CENTER, ID_PANE_SIZE_TEXT, ID_PANE_GRID, ID_PANE_ZOOM})
                ClearStatusPane(bar, id);
            return;
        }
        FillViewStatusPanes(bar, status, m_app.m_settings.IsInch());
        m_app.UpdateGridPane(bar);
    };
    m_pFrame = std::move(frame);
    return TRUE;
}

BOOL CQtAppHost::NewDocument()
{
    // The commands that replace a document have asked about its changes.
    if (!EnsureFrame() || !m_session.NewDocument())
        return FALSE;
    UpdateTitle();
    return TRUE;
}

BOOL CQtAppHost::OpenDocument(const std::string& path)
{
    if (!EnsureFrame() || !m_session.OpenDocument(path))
        return FALSE;
    UpdateTitle();
    return TRUE;
}

// Unlike opening, this does not create the frame: an import needs a window that is already there.
BOOL CQtAppHost::ImportIntoActiveDocument(const std::string& path)
{
    if (!m_pFrame)
        return FALSE;
    return m_session.ImportFile(path, TRUE);
}

void CQtAppHost::ShowMainWindow(int showCmd)
{
    if (!m_pFrame)
        return;
    // A saved rectangle counts only if it has a positive width and height. Left 100, top 50, right
    // 900, bottom 650 gives an 800 by 600 window at (100, 50); an all-zero rectangle falls back to
    // the default size.
    const CRect& r = m_app.m_windowSettings.m_rcNormal;
    if (r.right > r.left && r.bottom > r.top)
        m_pFrame->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    else
        m_pFrame->resize(1024, 720);
    // The geometry is set before showing, so a maximized window has a normal size to be restored
    // to.
    if (showCmd == 3)
        m_pFrame->showMaximized();
    else
        m_pFrame->show();
    m_pFrame->update();
}

void CQtAppHost::AfterMainWindowShown(BOOL toolBarText)
{
    if (!m_pFrame)
        return;
    m_pFrame->SetBarCaptions();
    // Labels are only ever switched on here, whereas ApplyChangedPreferences passes the setting on
    // in both directions.
    if (toolBarText)
        m_pFrame->SetToolbarTextLabels(TRUE);
}

void CQtAppHost::AcceptDroppedFiles()
{
    if (m_pFrame)
        m_pFrame->setAcceptDrops(true);
}

BOOL CQtAppHost::ReadVersionInfo(std::string& version, std::string& legal)
{
    version = CVantreliaApp::FormatVersionText(VANTRELIA_VERSION_MAJOR, VANTRELIA_VERSION_MINOR,
                                               VANTRELIA_VERSION_PATCH);
    legal = kLegalText;
    return TRUE;
}

void CQtAppHost::ApplyChangedPreferences(BOOL toolBarText)
{
    if (!m_pFrame)
        return;
    m_pFrame->SetToolbarTextLabels(toolBarText);
    m_session.RefreshFromPreferences();
    if (CPropertyController* controller = m_pFrame->GetPropertyController()) {
        // The unit goes in before the panes are updated, so that update already works with the new
        // one.
        controller->SetUnit(m_app.m_settings.IsInch());
        controller->UpdatePanes();
    }
}

void CQtAppHost::UpdateTitle()
{
    if (m_pFrame)
        m_pFrame->OnUpdateFrameTitle();
}

// An explicit m_strHelpPath wins without a check that it exists. Otherwise the page beside the
// program is tried before the installed one: for a program in /opt/app/bin, the second is
// /opt/app/share/doc/vantrelia/vantrelia.html. When neither exists the installed path is still
// returned, which gives OnHelp a path to name in its message.
std::string CQtAppHost::GetHelpFilePath() const
{
    if (!m_strHelpPath.empty())
        return m_strHelpPath;
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty())
        return {};
    const QString beside = QDir(dir).filePath(QStringLiteral("vantrelia.html"));
    const QString installed = QDir(dir).filePath(QStringLiteral("../share/doc/vantrelia/vantrelia.html"));
    for (const QString& candidate : {beside, installed}) {
        if (QFileInfo::exists(candidate))
            return QFile::encodeName(QDir::cleanPath(candidate)).toStdString();
    }
    return QFile::encodeName(QDir::cleanPath(installed)).toStdString();
}

void CQtAppHost::OnHelp()
{
    const std::string help = GetHelpFilePath();
    const QString path = QFile::decodeName(help.c_str());
    if (help.empty() || !QFileInfo::exists(path)) {
        AfxMessageBox(FormatMessageText(LoadString(IDS_HELP_NOT_FOUND), {help}), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const bool shown = m_openHelpPage ? m_openHelpPage(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!shown)
        AfxMessageBox(FormatMessageText(LoadString(IDS_HELP_NO_VIEWER), {help}), MB_OK | MB_ICONINFORMATION);
}

void CQtAppHost::AddAppCommands()
{
    // New and Open ask about unsaved changes before anything else happens;
    // Cancel leaves the document as it is.
    m_app.OnCommand(ID_FILE_NEW, [this](UINT) {
        if (m_session.SaveModified())
            NewDocument();
    });
    m_app.OnCommand(ID_FILE_OPEN, [this](UINT) { OnFileOpen(); });
    m_app.OnCommand(ID_FILE_SAVE, [this](UINT) { OnFileSave(false); });
    m_app.OnCommand(ID_FILE_SAVE_AS, [this](UINT) { OnFileSave(true); });
    m_app.OnCommand(ID_APP_ABOUT, [this](UINT) {
        // Shown until a key or a button closes it.
        g_nSplashDelay = -1;
        CSplashWnd::ShowSplashScreen(m_pFrame.get());
    });
    m_app.OnCommand(ID_HELP_CONTENTS, [this](UINT) { OnHelp(); });
    // Preferences and Grid Setup open the preference sheet over the window.
    m_app.m_runPreferenceSheet = [this](CAppSettings& working, int startPage, int& activePage) {
        // The frame is looked up when the sheet opens, since none exists yet when the constructor
        // installs this hook.
        return RunPreferenceSheet(m_pFrame.get(), working, startPage, activePage);
    };
}

void CQtAppHost::OnFileOpen()
{
    const QString path = m_getOpenFileName
                             ? m_getOpenFileName(m_pFrame.get())
                             : QFileDialog::getOpenFileName(m_pFrame.get(), QString(), QString(),
                                                            QString::fromLatin1(kFileFilter));
    // The file is chosen first, so dismissing the dialog ends the command without the question
    // about unsaved changes.
    if (path.isEmpty() || !m_session.SaveModified())
        return;
    OpenDocument(QFile::encodeName(path).toStdString());
}

void CQtAppHost::OnFileSave(bool saveAs)
{
    if (saveAs)
        m_session.DoSave(std::string());
    else
        m_session.DoFileSave();
    UpdateTitle();
}

// Returns an empty string when the user cancels. The built-in dialog completes a name without a
// suffix, so "plan" becomes "plan.vnl"; a name from m_getSaveFileName is taken as it comes.
std::string CQtAppHost::PromptSaveFileName(const std::string& suggested)
{
    const QString start = QFile::decodeName(suggested.c_str());
    QString chosen;
    if (m_getSaveFileName) {
        chosen = m_getSaveFileName(m_pFrame.get(), start);
    } else {
        QFileDialog dialog(m_pFrame.get(), QString(), start, QString::fromLatin1(kFileFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("vnl"));
        dialog.setObjectName(QStringLiteral("SaveAsDialog"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen).toStdString();
}

bool CQtAppHost::eventFilter(QObject* watched, QEvent* event)
{
    // The splash window sees each event first, and one it consumes goes no further.
    if (CSplashWnd::PreTranslateAppMessage(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}
