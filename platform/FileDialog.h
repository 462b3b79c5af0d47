// CFileDialog: the open and save file dialogs, shown by a runner the program installs.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// Flags of the file dialogs, with the values the program's code uses.
enum : DWORD {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_EXPLORER = 0x80000,
};

// One entry of a dialog's filter: the text shown and its patterns.
struct tagFileFilter {
    std::string name;
    std::vector<std::string> patterns;  // "*.bmp", "*.*", ...
};

class CFileDialog;

// Shows a file dialog: the Qt one in the program, a script in tests. On OK
// the runner fills the dialog's path and its 1-based filter index.
class IFileDialogRunner {
public:
    virtual ~IFileDialogRunner() = default;
    // IDOK or IDCANCEL.
    virtual int Run(CFileDialog& dialog) = 0;
};

// Installs a runner (null: none, every dialog is cancelled); returns the previous one.
IFileDialogRunner* SetFileDialogRunner(IFileDialogRunner* runner);

// An open or save dialog described the way the program's code describes it:
// a filter string "Name|patterns|Name|patterns||" (patterns separated by
// ";"), a title, flags and the 1-based filter shown first.
class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                const std::string& filter);

    // IDOK with the path chosen, or IDCANCEL. A save dialog whose default
    // extension is "*" appends the chosen filter's first extension when the
    // name typed has none.
    int DoModal();
    std::string GetPathName() const { return m_strPathName; }
    // The filters of the filter string, in order.
    const std::vector<tagFileFilter>& GetFilters() const { return m_filters; }

    // Splits a filter string into its entries; empty patterns are dropped.
    static std::vector<tagFileFilter> ParseFilter(const std::string& filter);
    // The extension (".jpg") of a filter's first pattern that names one, or "".
    static std::string FilterExtension(const tagFileFilter& filter);

    BOOL m_bOpenFileDialog;
    std::string m_strDefaultExtension;
    DWORD m_nFlags;
    std::string m_strTitle;
    // 1-based; 0 shows the first filter.
    int m_nFilterIndex = 0;
    // Set by the runner on OK.
    std::string m_strPathName;

private:
    std::vector<tagFileFilter> m_filters;
};

// Installs a runner for the lifetime of the guard.
class CScopedFileDialogRunner {
public:
    explicit CScopedFileDialogRunner(IFileDialogRunner& runner) : m_previous(SetFileDialogRunner(&runner)) {}
    ~CScopedFileDialogRunner() { SetFileDialogRunner(m_previous); }
    CScopedFileDialogRunner(const CScopedFileDialogRunner&) = delete;
    CScopedFileDialogRunner& operator=(const CScopedFileDialogRunner&) = delete;

private:
    IFileDialogRunner* m_previous;
};
