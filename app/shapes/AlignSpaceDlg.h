// The horizontal and vertical spacing dialogs of the uniform-spacing commands.
#pragma once

#include "platform/Types.h"

class CAlignSpaceDlg;

// Runs a spacing dialog modally; the Qt interface implements it. Returns
// the button that closed it (IDOK when accepted).
class CAlignSpaceDlgRunner {
public:
    virtual ~CAlignSpaceDlgRunner() = default;
    virtual int Run(CAlignSpaceDlg& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CAlignSpaceDlgRunner* SetAlignSpaceDlgRunner(CAlignSpaceDlgRunner* runner);

// What both spacing dialogs share: one gap in micrometres, kept within
// +-1 m. The two differ only in their dialog and picture.
class CAlignSpaceDlg {
public:
    static constexpr int IDC_PICTURE = 1118;
    static constexpr int IDC_SPACING = 1061;
    static constexpr int IDC_UNIT = 1000;
    static constexpr int kLimit = 1000000;

    // `inch`: lengths are shown and read in inches.
    CAlignSpaceDlg(int dialogId, UINT bitmapId, BOOL inch) : m_nDialogId(dialogId), m_nBitmapId(bitmapId), m_bInch(inch) {}
    virtual ~CAlignSpaceDlg() = default;

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();
    // OK with the spacing read: TRUE ends the dialog; a spacing beyond +-1 m
    // is clamped to the nearer limit instead, and the dialog stays open to
    // show it.
    BOOL OnOK();

    int GetDialogId() const { return m_nDialogId; }
    UINT GetBitmapId() const { return m_nBitmapId; }
    BOOL IsInch() const { return m_bInch; }
    const char* GetCaption() const;
    const char* GetLabel() const;

    // Micrometres; the caller starts it at 0.
    int m_nSpacing = 0;

private:
    int m_nDialogId;
    UINT m_nBitmapId;
    BOOL m_bInch;
};

// Dialog 288 "Horizontal Spacing" with picture 291.
class CAlignHSpaceDlg : public CAlignSpaceDlg {
public:
    static constexpr int IDD = 288;
    static constexpr UINT IDB_PICTURE = 291;
    explicit CAlignHSpaceDlg(BOOL inch) : CAlignSpaceDlg(IDD, IDB_PICTURE, inch) {}
};

// Dialog 289 "Vertical Spacing" with picture 289.
class CAlignVSpaceDlg : public CAlignSpaceDlg {
public:
    static constexpr int IDD = 289;
    static constexpr UINT IDB_PICTURE = 289;
    explicit CAlignVSpaceDlg(BOOL inch) : CAlignSpaceDlg(IDD, IDB_PICTURE, inch) {}
};
