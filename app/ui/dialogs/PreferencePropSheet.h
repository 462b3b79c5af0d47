// The Preferences sheet (CPreferencePropSheet): the General, Colors, Grid, Curve and Debug pages over a working copy of the settings.
#pragma once

#include <vector>

#include <QDialog>

#include "app/settings/AppSettings.h"

class CAdvancedPage;
class CColorsPage;
class CDebugPage;
class CGridSetupPage;
class CPreferencePage;
class CPreferenceSheetPage;
class QDialogButtonBox;
class QMouseEvent;
class QTabWidget;

// A modal sheet of tabs without an Apply button. The pages edit the working
// copy only; the caller copies it in before DoModal and takes it back after
// OK. The Debug page is shown when the working copy has debugging enabled,
// or once a right double-click with Ctrl and Shift held asks for it.
class CPreferencePropSheet : public QDialog {
public:
    // Page indices in the order the pages are added.
    enum : int { kGeneralPage = 0, kColorsPage = 1, kGridPage = 2, kCurvePage = 3, kDebugPage = 4 };

    // `inch`: the display unit in force, which the pages' lengths keep for
    // this opening whatever unit the General page picks.
    explicit CPreferencePropSheet(bool inch, QWidget* parent = nullptr);
    ~CPreferencePropSheet() override;

    // The page that opens (before DoModal) or becomes active (while shown).
    void SetActivePage(int index);
    int GetActiveIndex() const;
    int GetPageCount() const;
    // The page at a tab index; null beyond the pages added.
    CPreferenceSheetPage* GetPage(int index) const;
    QTabWidget* GetTabControl() const { return m_pTabs; }
    QDialogButtonBox* GetButtons() const { return m_pButtons; }

    // Adds the Debug page after the others, once.
    void AddDebugPage();

    // Runs the sheet; IDOK or IDCANCEL. m_nActivePage then holds the page
    // that was active at the end.
    int DoModal();

    void accept() override;

    CPreferencePage* m_pPagePreference;
    CColorsPage* m_pPageColors;
    CGridSetupPage* m_pPageGrid;
    CAdvancedPage* m_pPageAdvanced;
    CDebugPage* m_pPageDebug;
    // The working copy the pages edit.
    CAppSettings m_settings;
    // The page that was active when the sheet closed.
    int m_nActivePage = 0;
    BOOL m_bDebugPageAdded = FALSE;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void AddPage(CPreferenceSheetPage* page);
    // Opening: the Debug page when debugging is on, then the start page
    // (the General page when the asked one is not there).
    void OnInitDialog();
    void OnTabChanged(int index);
    // Makes the tab current without asking the pages.
    void ShowTab(int index);

    QTabWidget* m_pTabs;
    QDialogButtonBox* m_pButtons;
    std::vector<CPreferenceSheetPage*> m_pages;  // the pages added, in tab order
    int m_nStartPage = 0;
    int m_nCurrent = -1;  // the page whose OnSetActive ran last
    bool m_bSwitching = false;
};

// Runs the sheet over `working` from `startPage` in the window of `parent`;
// IDOK with the edited copy in `working`, or IDCANCEL. `activePage` receives
// the page that was active at the end.
int RunPreferenceSheet(QWidget* parent, CAppSettings& working, int startPage, int& activePage);
