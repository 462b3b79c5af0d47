// The base of the preference sheet's pages (CPreferenceSheetPage): the working copy, the data exchange and the page lifecycle.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <QString>

#include "app/settings/AppSettings.h"
#include "app/shell/LengthField.h"
#include "platform/qt/PropertyPageDlg.h"

class CPreferencePropSheet;
class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;

// A page of the preference sheet. Its controls are children named by their
// dialog ids; the exchange reads and fills them against the sheet's working
// copy. The sheet drives the lifecycle: the first activation opens the page
// (OnInitDialog), later ones refill it; leaving it reads it back and may keep
// it (a refused or corrected entry).
class CPreferenceSheetPage : public CPropertyPageDlg, public IDialogControls {
public:
    CPreferenceSheetPage(CPreferencePropSheet* sheet, const QString& title, bool inch);

    const QString& GetTitle() const { return m_strTitle; }
    CPreferencePropSheet* GetSheet() const { return m_pSheet; }
    // The working copy the pages edit.
    CAppSettings& Settings() const;

    // A control by its dialog id; null when the page has none.
    QWidget* Control(int id) const;

    // The page becomes the active one: opens it the first time, refills
    // its controls afterwards.
    virtual bool OnSetActive();
    // The page is left (another page, or OK): false keeps it.
    virtual bool OnKillActive() { return UpdateData(true); }
    bool IsInitialized() const { return m_bInitialized; }

    // Runs the exchange; false after a refused entry (its message shown).
    bool UpdateData(bool save);

    // IDialogControls over the page's edits.
    std::string GetControlText(int id) const override;
    void SetControlText(int id, const std::string& text) override;
    bool IsControlReadOnly(int id) const override;
    void FocusControl(int id) override;
    // Puts the focus back into the field a refusal or correction chose.
    void RestoreFocus();

protected:
    virtual void OnInitDialog() { UpdateData(false); }
    virtual void DoDataExchange(CDataExchange* pDX) = 0;

    // Enter and Escape belong to the sheet (OK and Cancel).
    void keyPressEvent(QKeyEvent* event) override;

    // Controls named by their ids.
    QLineEdit* MakeEdit(int id, int width = 80);
    QLabel* MakeLabel(const char* text, QWidget* buddy = nullptr);
    QLabel* MakeUnitLabel(int id);
    // Radios numbered from 0 in one exclusive group; each named by its id.
    QButtonGroup* MakeRadioGroup(std::initializer_list<std::pair<int, const char*>> radios);
    QAbstractButton* MakeCheck(int id, const char* text);

    // Moves the value into low .. high; true when it had to be moved.
    static bool ClampInto(int& value, int low, int high);

    // Check boxes and radio groups exchanged as 0 / 1 or the radio's number.
    void DDX_Check(CDataExchange* pDX, int id, BOOL& value);
    static void DDX_Radio(CDataExchange* pDX, QButtonGroup* group, int& value);

private:
    CPreferencePropSheet* m_pSheet;
    QString m_strTitle;
    bool m_bInitialized = false;
    int m_nFocus = 0;
};
