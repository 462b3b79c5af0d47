// The "Multiple Copy" dialog's values and checks (CMultiCopyDlg) and whoever shows it.
#pragma once

#include "platform/Types.h"

class CDataExchange;
class CMultiCopyDlg;

// Runs the dialog modally; the Qt interface implements it. Returns the
// button that closed it (IDOK when accepted).
class CMultiCopyDlgRunner {
public:
    virtual ~CMultiCopyDlgRunner() = default;
    virtual int Run(CMultiCopyDlg& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CMultiCopyDlgRunner* SetMultiCopyDlgRunner(CMultiCopyDlgRunner* runner);

// Dialog 207: how many copies side by side and one above the other, and the
// gaps between them. Counts run from 1 to 1000; gaps are micrometres within
// +-1 m (negative gaps overlap the copies).
class CMultiCopyDlg {
public:
    static constexpr int IDD = 207;
    static constexpr UINT IDB_ORIGIN_LOWER = 248;
    static constexpr UINT IDB_ORIGIN_UPPER = 302;
    static constexpr int IDC_PICTURE = 1166;
    static constexpr int IDC_HORZ_COUNT = 1067;
    static constexpr int IDC_VERT_COUNT = 1068;
    static constexpr int IDC_HORZ_SPACE = 1069;
    static constexpr int IDC_VERT_SPACE = 1070;
    static constexpr int IDC_HORZ_UNIT = 1001;
    static constexpr int IDC_VERT_UNIT = 1002;
    static constexpr int kMaxCount = 1000;
    static constexpr int kSpaceLimit = 1000000;

    // `originLower`: the material's origin lies at the lower side, which the
    // picture shows. `inch`: lengths are shown and read in inches.
    CMultiCopyDlg(BOOL originLower, BOOL inch) : m_bOriginLower(originLower), m_bInch(inch) {}

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();
    // The counts as integers in 1..1000, the gaps as lengths.
    void DoDataExchange(CDataExchange* pDX);
    // OK with the controls read: 0 ends the dialog. A gap beyond +-1 m is
    // set to the nearer limit instead, and the id of the edit to put the
    // focus into comes back (the horizontal one when both were corrected);
    // the dialog shows the corrected values and stays open.
    int OnOK();

    UINT GetBitmapId() const { return m_bOriginLower ? IDB_ORIGIN_LOWER : IDB_ORIGIN_UPPER; }
    BOOL IsOriginLower() const { return m_bOriginLower; }
    BOOL IsInch() const { return m_bInch; }

    int m_nHorzCount = 1;
    int m_nVertCount = 1;
    int m_nHorzSpace = 500;
    int m_nVertSpace = 500;

private:
    BOOL m_bOriginLower;
    BOOL m_bInch;
};
