// The "New Group" dialog of the symbol library (CNewSymbolGroupDlg) and whoever shows it.
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

class CNewSymbolGroupDlg;

// Runs the dialog modally; the Qt interface implements it. Returns the
// button that closed it (IDOK when accepted).
class CNewSymbolGroupDlgRunner {
public:
    virtual ~CNewSymbolGroupDlgRunner() = default;
    virtual int Run(CNewSymbolGroupDlg& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CNewSymbolGroupDlgRunner* SetNewSymbolGroupDlgRunner(CNewSymbolGroupDlgRunner* runner);

// Message: a group name holds a character that a folder name cannot.
inline constexpr UINT IDS_BAD_GROUP_NAME = 180;
// Caption of the dialog when it renames a group.
inline constexpr UINT IDS_RENAME_GROUP = 178;
// Adds the texts of 178 and 180 (the symbol pane shows them too); later
// calls do nothing.
void RegisterNewSymbolGroupStrings();

// Dialog 208: the name of a new or renamed group of the symbol library. The
// name becomes a folder name, so the characters no file system of the
// desktop takes are refused here; an empty name is left to the caller.
class CNewSymbolGroupDlg {
public:
    static constexpr int IDD = 208;
    static constexpr int IDC_NAME = 1152;

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();
    // OK with the name read: TRUE ends the dialog. A name with a refused
    // character shows message 180 and keeps the dialog open (the window puts
    // the focus back into the name).
    BOOL OnOK();

    // The title when one is set, else "New Group".
    std::string GetCaption() const;

    // Whether the name holds one of \ / : * ? " < > |.
    static bool HasBadCharacter(std::string_view name);

    // UTF-8. The name is shown in the edit and read back after OK; a title
    // that is not empty replaces the caption.
    std::string m_strName;
    std::string m_strTitle;
};
