// The application object: start-up, shut-down, settings and the application commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/shell/CmdTarget.h"
#include "app/view/SelectionDeviceSource.h"
#include "app/shell/CommandLineInfo.h"
#include "app/shell/RecentFileList.h"
#include "app/settings/WindowSettings.h"
#include "output/RegPrinter.h"
#include "platform/Types.h"

class IStatusPanes;

// What start-up needs of the desktop and of the windows; the Qt program
// implements it, tests script it.
class IAppHost {
public:
    virtual ~IAppHost() = default;
    // The platform's support for the program (component and clipboard
    // services); FALSE ends start-up.
    virtual BOOL InitPlatformSupport() = 0;
    // The shared data folder of the maker and the program, created when
    // missing; empty when it cannot be had.
    virtual std::string CreateCommonDataFolder(const std::string& appName) = 0;
    // Full path of the program file, empty when unknown.
    virtual std::string GetProgramPath() = 0;
    // File New: creates the main frame (which shows the splash) with a new
    // document when there is none, or renews the document.
    virtual BOOL NewDocument() = 0;
    // Opens a document, creating the main frame first when needed.
    virtual BOOL OpenDocument(const std::string& path) = 0;
    // Imports a file into the active document; FALSE without a main window
    // or document, or when the import fails.
    virtual BOOL ImportIntoActiveDocument(const std::string& path) = 0;
    virtual void ShowMainWindow(int showCmd) = 0;
    // After the window is shown: pane captions and the property panes,
    // bar captions and, when asked, the toolbar text labels.
    virtual void AfterMainWindowShown(BOOL toolBarText) = 0;
    virtual void AcceptDroppedFiles() = 0;
    // Version and legal-notice texts of the build; FALSE when there are none.
    virtual BOOL ReadVersionInfo(std::string& version, std::string& legal) = 0;
    // Changed preferences were saved: the toolbar labels and the layout
    // follow, and the open document is rebuilt and repainted with them.
    virtual void ApplyChangedPreferences(BOOL toolBarText) { (void)toolBarText; }
    // Whether a document is open (its objects then follow the new values).
    virtual BOOL HasActiveDocument() { return FALSE; }
    // Asks where to save a document, starting from `suggested`; empty when
    // the user cancelled.
    virtual std::string PromptSaveFileName(const std::string& suggested)
    {
        (void)suggested;
        return {};
    }
};

// The application object: start-up, shut-down, idle work and the commands
// routed to the application.
class CVantreliaApp : public CCmdTarget {
public:
    static constexpr const char* kRegistryKey = "Corvane Corporation";
    static constexpr const char* kAppName = "Vantrelia";

    CVantreliaApp();
    ~CVantreliaApp() override;
    CVantreliaApp(const CVantreliaApp&) = delete;
    CVantreliaApp& operator=(const CVantreliaApp&) = delete;

    void SetHost(IAppHost* host) { m_pHost = host; }
    IAppHost* GetHost() const { return m_pHost; }

    // Start-up in its fixed order; FALSE ends the program.
    BOOL InitInstance(const std::vector<std::string>& args);
    // Shut-down: devices, preferences and window placement written back.
    int ExitInstance();

    // Fills the grid pane; the view's own panes come from the host.
    void UpdateGridPane(IStatusPanes* bar) const;

    // Version texts from the build: "Version %d.%d%d" of the file version.
    void LoadVersionInfo();
    static std::string FormatVersionText(int major, int minor, int build);

    void AddToRecentFileList(const std::string& path);
    // The path a document is saved under (Save As); empty when cancelled or
    // when there is no desktop to ask.
    std::string DoPromptFileName(const std::string& suggested);

    // The preference sheet at a page (-1: the page it was left at). The sheet
    // edits a copy; an accepted sheet with a change is stored and applied.
    // TRUE when the sheet was accepted.
    BOOL OnPreferences(int page);
    // The sheet's page of the grid (View > Grid > Grid Setup...).
    static constexpr int kGridPreferencePage = 2;
    // Runs the sheet over the working copy from the start page; returns IDOK
    // or IDCANCEL and the page that was active at the end.
    std::function<int(CAppSettings& working, int startPage, int& activePage)> m_runPreferenceSheet;
    // Copies the curve and debug values of the preferences into the values
    // the drawing objects read.
    void ApplyCurveValues() const;
    // Copies the other preferences the drawing side reads (colours, output
    // order) into its process-wide values.
    void ApplyDrawingValues() const;

    // The print setup of the application's printer (queue, paper,
    // orientation). On OK the selection the print-setup target names takes
    // the choice and stays the application's printer. TRUE on OK.
    BOOL DoPrintSetup();
    // The print-setup dialog over the record of the application's printer;
    // TRUE on OK with the chosen blocks in the record.
    std::function<BOOL(PRINTDLG& pd)> m_runPrintSetupDialog;

    CAppSettings m_settings;
    CWindowSettings m_windowSettings;
    // The two printer selections; the cutting device is the application's
    // current printer except while the print device prints or is set up.
    CRegPrinter m_cuttingDevice;
    CRegPrinter m_printDevice;
    int m_nPrintSetupTarget = 0;  // 0: print setup updates the cutting device, 1: the print device
    // What the view reads of the two selections.
    CSelectionDeviceSource m_deviceSource{m_cuttingDevice, m_printDevice};
    std::string m_strDataFolder;
    int m_nLastPreferencePage = 0;
    std::string m_strVersion;
    std::string m_strLegal;
    CRecentFileList m_recentFiles{10};
    CVantreliaCommandLineInfo m_cmdInfo;
    int m_nCmdShow = 1;
    std::string m_strProgramPath;

private:
    IAppHost* m_pHost = nullptr;
};

// The one application object of the process, or null outside the program.
CVantreliaApp* GetVantreliaApp();

// Splash values the splash window reads.
extern int g_nSplashDelay;
extern std::string g_strSplashVersion;
extern std::string g_strSplashLegal;

// Vertical faces are listed as "@" + family.
inline constexpr char kVerticalFontPrefix = '@';
// out = the face without a leading "@"; TRUE when it had one. FALSE (out
// untouched) for a null out.
BOOL StripVerticalFontPrefix(const std::string& face, std::string* out);
// out = "@" + face unless the face already begins with "@" (an empty face
// gets it); TRUE when it was added. FALSE for a null out.
BOOL AddVerticalFontPrefix(const std::string& face, std::string* out);
std::string MakeVerticalFontName(const std::string& face);
