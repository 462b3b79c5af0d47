/*
 * Runs the application's life: start-up, preferences, printer choice and the save at exit.
 * InitInstance loads devices, settings and window state, copies settings into the globals used by
 * drawing and import, then opens, imports or creates a document before it shows the window. The
 * host object does the platform work and must be set before InitInstance, while the preference and
 * print setup dialogs are optional callbacks. OnPreferences repeats the copying when settings
 * change, and ExitInstance writes back what InitInstance read.
 */
#include "app/shell/VantreliaApp.h"

#include <cstdio>

#include "app/shell/CommandIds.h"
#include "platform/Prompter.h"
#include "app/settings/DrawColorSettings.h"
#include "app/settings/ProfileSection.h"
#include "app/shell/ShellStrings.h"
#include "app/shell/StatusPanes.h"
#include "app/view/ViewDevice.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "import/PictureFile.h"
#include "output/AppPrinter.h"
#include "platform/PrintSystem.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

int g_nSplashDelay = 3000;
std::string g_strSplashVersion;
std::string g_strSplashLegal;

namespace {
CVantreliaApp* g_pApp = nullptr;
}  // namespace

CVantreliaApp* GetVantreliaApp() { return g_pApp; }

CVantreliaApp::CVantreliaApp()
{
    // The first object made becomes the one GetVantreliaApp returns; a later one does not displace
    // it.
    if (g_pApp == nullptr)
        g_pApp = this;
    // Grid Setup is the sheet opened at its grid page; both wait for a sheet.
    auto sheetAvailable = [this](CCmdUI* ui) { ui->Enable(m_runPreferenceSheet ? TRUE : FALSE); };
    OnCommand(ID_PREFERENCES, [this](UINT) { OnPreferences(-1); }, sheetAvailable);
    OnCommand(ID_GRID_SETUP, [this](UINT) { OnPreferences(kGridPreferencePage); }, sheetAvailable);
}

CVantreliaApp::~CVantreliaApp()
{
    // The device source is a member and dies with this object, so the global pointer to it is
    // withdrawn, but only if no other source has replaced it.
    if (GetViewDeviceSource() == &m_deviceSource)
        SetViewDeviceSource(nullptr);
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CVantreliaApp::InitInstance(const std::vector<std::string>& args)
{
    // Comes first because the failure message below is looked up by its string id.
    RegisterShellStrings();
    if (m_pHost == nullptr)
        return FALSE;

    if (!m_pHost->InitPlatformSupport()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return FALSE;
    }

    // The data folder is made for the symbol library; start-up goes on
    // without it.
    m_strDataFolder = m_pHost->CreateCommonDataFolder(kAppName);

    m_recentFiles.ReadList();

    // A stored device that is gone gives way to the default printer. Both
    // devices are found from one look at the spooler.
    {
        // Not used by name; it has to stay alive until both devices are loaded, which is what the
        // enclosing block is for.
        const PrintSystem::Reading reading;
        if (!m_cuttingDevice.Load("CuttingDevice"))
            m_cuttingDevice.LoadDefaults();
        // The program starts out on the cutting device. The print device is only loaded here, in
        // line with the setup target 0 set below.
        GetAppPrinter().SelectPrinter(m_cuttingDevice.m_hDevNames, m_cuttingDevice.m_hDevMode);
        if (!m_printDevice.Load("PrintDevice"))
            m_printDevice.LoadDefaults(true);
    }
    m_nPrintSetupTarget = 0;
    SetViewDeviceSource(&m_deviceSource);

    m_settings.Load();
    ApplyCurveValues();
    ApplyDrawingValues();

    m_windowSettings.Load();
    m_nCmdShow = m_windowSettings.m_nShowCmd;

    m_strProgramPath = m_pHost->GetProgramPath();
    if (!m_strProgramPath.empty())
        CProfileSection("Folder").WriteString("Path", m_strProgramPath);

    m_cmdInfo = CVantreliaCommandLineInfo();
    m_cmdInfo.Parse(args);

    // Without the splash the delay is 0, whatever the settings say.
    g_nSplashDelay = m_cmdInfo.m_bShowSplash ? m_settings.m_nSplashTimer : 0;

    // One empty text is enough to trigger a load, and a successful load replaces both. The splash
    // globals are copied afterwards so that they receive the loaded texts.
    if (m_strLegal.empty())
        LoadVersionInfo();
    if (m_strVersion.empty())
        LoadVersionInfo();
    g_strSplashVersion = m_strVersion;
    g_strSplashLegal = m_strLegal;

    if (m_cmdInfo.m_bImportOnStart) {
        // The window stays hidden until the import has worked; a failed
        // import ends the program (the importer has said why).
        const int showCmd = m_nCmdShow;
        m_nCmdShow = 0;
        BOOL ok = m_pHost->NewDocument();
        // An import start without a file name counts as a failed import.
        if (ok)
            ok = m_cmdInfo.m_strFileName.empty() ? FALSE : m_pHost->ImportIntoActiveDocument(m_cmdInfo.m_strFileName);
        // Put back before the result is tested, so the stored show state survives either outcome
        // and is what ShowMainWindow receives.
        m_nCmdShow = showCmd;
        if (!ok)
            return FALSE;
    } else if (m_cmdInfo.m_nShellCommand == CVantreliaCommandLineInfo::FileOpen) {
        if (!m_pHost->OpenDocument(m_cmdInfo.m_strFileName))
            return FALSE;
        // Reached only after the document has opened, so a file that failed does not enter the
        // list.
        AddToRecentFileList(m_cmdInfo.m_strFileName);
    } else if (!m_pHost->NewDocument()) {
        return FALSE;
    }

    // A stored state of 0 would leave the window hidden, so 1 is used instead.
    m_pHost->ShowMainWindow(m_nCmdShow == 0 ? 1 : m_nCmdShow);
    m_pHost->AfterMainWindowShown(m_settings.m_bToolBarText);
    m_pHost->AcceptDroppedFiles();
    return TRUE;
}

int CVantreliaApp::ExitInstance()
{
    // Lives until the return and so spans all five saves. WriteList opens a batch of its own on
    // the same store inside this one, so batches have to nest.
    CSettingsStore::Batch batch(GetProfileStore());
    m_cuttingDevice.Save("CuttingDevice");
    m_printDevice.Save("PrintDevice");
    m_settings.Save();
    m_windowSettings.Save();
    m_recentFiles.WriteList();
    return 0;
}

void CVantreliaApp::UpdateGridPane(IStatusPanes* bar) const
{
    if (bar != nullptr && bar->HasPane(ID_PANE_GRID))
        bar->SetPaneText(ID_PANE_GRID, FormatGridPaneText(m_settings));
}

std::string CVantreliaApp::FormatVersionText(int major, int minor, int build)
{
    char text[64];
    // Minor and build follow each other without a separator: 3, 1, 4 gives "Version 3.14".
    std::snprintf(text, sizeof text, "Version %d.%d%d", major, minor, build);
    return text;
}

void CVantreliaApp::LoadVersionInfo()
{
    if (m_pHost == nullptr)
        return;
    std::string version;
    std::string legal;
    // Without version information both texts stay as they were.
    if (m_pHost->ReadVersionInfo(version, legal)) {
        m_strVersion = version;
        m_strLegal = legal;
    }
}

// The globals are copies, so a changed setting has no effect on their readers until this runs
// again.
void CVantreliaApp::ApplyCurveValues() const
{
    g_nCurveTolerance = m_settings.m_nCurveTolerance;
    g_nCurveAngle = m_settings.m_nCurveAngle;
    g_nCurveMinLength = m_settings.m_nCurveMinLength;
    g_bShowDebug = m_settings.m_nShowDebug;
}

void CVantreliaApp::ApplyDrawingValues() const
{
    ApplyDrawColors(m_settings);
    g_bDisableOutputSort = m_settings.m_bDisableOutputSort ? 1 : 0;
    // Picture files are read with or without the image plug-ins.
    g_bUseSPI = m_settings.m_bUseSPI;
}

BOOL CVantreliaApp::OnPreferences(int page)
{
    if (!m_runPreferenceSheet)
        return FALSE;
    // The sheet edits a copy, so cancelling leaves the current settings untouched.
    CAppSettings working = m_settings;
    // A negative page, as the Preferences command passes, reopens the page remembered from last
    // time.
    int active = page < 0 ? m_nLastPreferencePage : page;
    const int result = m_runPreferenceSheet(working, active, active);
    // OK without a change saves and applies nothing, yet the function still returns TRUE.
    if (result == IDOK && !(working == m_settings)) {
        m_settings = working;
        m_settings.Save();
        ApplyDrawingValues();
        if (m_pHost != nullptr) {
            // Curve values are renewed only while a document is active, drawing values in either
            // case. Both come before the host is told, so its update already finds the new
            // globals.
            if (m_pHost->HasActiveDocument())
                ApplyCurveValues();
            m_pHost->ApplyChangedPreferences(m_settings.m_bToolBarText);
        }
    }
    // The page is remembered whatever the outcome.
    m_nLastPreferencePage = active;
    return result == IDOK ? TRUE : FALSE;
}

void CVantreliaApp::AddToRecentFileList(const std::string& path) { m_recentFiles.Add(path); }

std::string CVantreliaApp::DoPromptFileName(const std::string& suggested)
{
    return m_pHost != nullptr ? m_pHost->PromptSaveFileName(suggested) : std::string();
}

// Removes at most one leading prefix. The result is TRUE only if one was removed; otherwise the
// name is copied unchanged, and a null out gives FALSE with nothing written.
BOOL StripVerticalFontPrefix(const std::string& face, std::string* out)
{
    if (out == nullptr) return FALSE;
    if (!face.empty() && face[0] == kVerticalFontPrefix) {
        *out = face.substr(1);
        return TRUE;
    }
    *out = face;
    return FALSE;
}

BOOL AddVerticalFontPrefix(const std::string& face, std::string* out)
{
    if (out == nullptr) return FALSE;
    // An empty name counts as having no prefix, so it becomes the prefix alone and the result is
    // TRUE.
    if (face.empty() || face[0] != kVerticalFontPrefix) {
        *out = MakeVerticalFontName(face);
        return TRUE;
    }
    *out = face;
    return FALSE;
}

std::string MakeVerticalFontName(const std::string& face) { return std::string(1, kVerticalFontPrefix) + face; }

BOOL CVantreliaApp::DoPrintSetup()
{
    PRINTDLG pd;
    if (!m_runPrintSetupDialog || !GetAppPrinter().GetPrinterDeviceDefaults(&pd)) return FALSE;
    pd.Flags |= PD_PRINTSETUP;
    // A cancelled dialog, or one that leaves either handle empty, returns before the stored device
    // is touched.
    if (!m_runPrintSetupDialog(pd) || !pd.hDevNames || !pd.hDevMode) return FALSE;
    // Target 1 is the print device and any other value the cutting device. The choice takes effect
    // at once through SelectPrinter, but reaches the settings only in ExitInstance.
    CRegPrinter& target = m_nPrintSetupTarget == 1 ? m_printDevice : m_cuttingDevice;
    target.m_hDevNames = pd.hDevNames;
    target.m_hDevMode = pd.hDevMode;
    GetAppPrinter().SelectPrinter(target.m_hDevNames, target.m_hDevMode);
    return TRUE;
}
