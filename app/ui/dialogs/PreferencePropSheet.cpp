/*
 * Runs the tabbed preferences sheet over its own copy of the settings. RunPreferenceSheet copies
 * the settings in, names the start page, calls DoModal and copies them back only on IDOK.
 * OnInitDialog activates the first page; later changes of tab reach OnTabChanged, which lets the
 * page being left refuse before the new one is activated. m_nCurrent links these steps: negative
 * until the sheet opens, it then names the page to return to after a refusal.
 */
#include "app/ui/dialogs/PreferencePropSheet.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/shell/ShellStrings.h"
#include "app/ui/dialogs/AdvancedPage.h"
#include "app/ui/dialogs/ColorsPage.h"
#include "app/ui/dialogs/DebugPage.h"
#include "app/ui/dialogs/GridSetupPage.h"
#include "app/ui/dialogs/PreferencePage.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

CPreferencePropSheet::CPreferencePropSheet(bool inch, QWidget* parent) : QDialog(parent)
{
    // Comes before LoadString, which looks up the caption; an empty result falls back to the fixed
    // text.
    RegisterShellStrings();
    std::string caption = LoadString(IDS_PREFERENCES);
    if (caption.empty()) caption = "Preferences";
    setWindowTitle(QString::fromStdString(caption));

    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabs"));
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CPreferencePropSheet::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CPreferencePropSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pButtons);

    m_pPagePreference = new CPreferencePage(this, inch);
    m_pPageColors = new CColorsPage(this, inch);
    m_pPageGrid = new CGridSetupPage(this, inch);
    m_pPageAdvanced = new CAdvancedPage(this, inch);
    // The Debug page waits, hidden, until the sheet adds it.
    m_pPageDebug = new CDebugPage(this, inch);
    m_pPageDebug->hide();
    // The order of these calls must match the page indices kGeneralPage to kCurvePage; the Debug
    // page, added later, then gets index 4.
    AddPage(m_pPagePreference);
    AddPage(m_pPageColors);
    AddPage(m_pPageGrid);
    AddPage(m_pPageAdvanced);
    // Connected only now: adding the first tab made it current before any
    // working copy was there to show.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPreferencePropSheet::OnTabChanged);
}

CPreferencePropSheet::~CPreferencePropSheet()
{
    // The tabs go with the sheet's children after this object's own
    // members: their last changes of page must not reach it.
    disconnect(m_pTabs, nullptr, this, nullptr);
}

void CPreferencePropSheet::AddPage(CPreferenceSheetPage* page)
{
    // The vector and the tabs grow together, so one index serves both.
    m_pages.push_back(page);
    m_pTabs->addTab(page, page->GetTitle());
}

void CPreferencePropSheet::AddDebugPage()
{
    if (m_bDebugPageAdded) return;
    m_bDebugPageAdded = TRUE;
    AddPage(m_pPageDebug);
}

int CPreferencePropSheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPreferenceSheetPage* CPreferencePropSheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPreferencePropSheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

void CPreferencePropSheet::SetActivePage(int index)
{
    // Before the opening the index is only remembered, and OnInitDialog checks it. Afterwards the
    // change goes through the tab control, so the active page can still refuse it.
    if (m_nCurrent < 0) {
        m_nStartPage = index;
        return;
    }
    if (GetPage(index) != nullptr) m_pTabs->setCurrentIndex(index);
}

void CPreferencePropSheet::ShowTab(int index)
{
    // With the signals blocked, OnTabChanged does not run and no page is asked or activated.
    const QSignalBlocker block(m_pTabs);
    m_pTabs->setCurrentIndex(index);
}

void CPreferencePropSheet::OnInitDialog()
{
    // Must come before the start page is looked up, or a remembered Debug page would not be found.
    if (m_settings.m_bDebug) AddDebugPage();
    // A remembered page that is not there this time (the Debug page
    // without debugging) gives way to the General page.
    const int start = GetPage(m_nStartPage) != nullptr ? m_nStartPage : kGeneralPage;
    ShowTab(start);
    m_nCurrent = start;
    GetPage(start)->OnSetActive();
}

void CPreferencePropSheet::OnTabChanged(int index)
{
    if (m_bSwitching) return;
    // The tab control already shows the new tab when this runs, so a refusal means switching back:
    // going from page 0 to 2, a refusal by page 0 makes tab 0 current again and leaves m_nCurrent
    // at 0.
    CPreferenceSheetPage* leaving = GetPage(m_nCurrent);
    if (leaving != nullptr && index != m_nCurrent && !leaving->OnKillActive()) {
        // Refused or corrected: the page stays, the focus on its field.
        m_bSwitching = true;
        ShowTab(m_nCurrent);
        m_bSwitching = false;
        leaving->RestoreFocus();
        return;
    }
    m_nCurrent = index;
    if (CPreferenceSheetPage* page = GetPage(index)) page->OnSetActive();
}

int CPreferencePropSheet::DoModal()
{
    OnInitDialog();
    const int result = exec();
    // Recorded whatever the result, so a cancelled sheet also reports its last page.
    m_nActivePage = GetActiveIndex();
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPreferencePropSheet::accept()
{
    // Asking the active page is enough, because a page left earlier had to pass its own
    // OnKillActive in OnTabChanged. A refusal keeps the sheet open.
    if (CPreferenceSheetPage* page = GetPage(GetActiveIndex())) {
        if (!page->OnKillActive()) {
            page->RestoreFocus();
            return;
        }
    }
    QDialog::accept();
}

void CPreferencePropSheet::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only Ctrl and Shift, nothing else, with the right button.
    if (event->button() == Qt::RightButton && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        AddDebugPage();
        event->accept();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

int RunPreferenceSheet(QWidget* parent, CAppSettings& working, int startPage, int& activePage)
{
    CPreferencePropSheet sheet(working.IsInch() != FALSE, parent);
    // The copy must be in place before DoModal, because OnInitDialog reads m_bDebug from it and
    // the pages then show its values.
    sheet.m_settings = working;
    sheet.SetActivePage(startPage);
    const int result = sheet.DoModal();
    activePage = sheet.m_nActivePage;
    if (result == IDOK) working = sheet.m_settings;
    return result;
}
