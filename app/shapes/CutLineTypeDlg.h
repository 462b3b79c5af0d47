// The cut-line-kind question of Weld and Overlap on mixed line kinds.
#pragma once

#include "platform/Types.h"

class CCutLineTypeDlg;

// Runs the dialog modally; the Qt interface implements it. Returns the
// button that closed it (IDOK when accepted).
class CCutLineTypeDlgRunner {
public:
    virtual ~CCutLineTypeDlgRunner() = default;
    virtual int Run(CCutLineTypeDlg& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CCutLineTypeDlgRunner* SetCutLineTypeDlgRunner(CCutLineTypeDlgRunner* runner);

// Dialog 314 "Change Cut Lines": a plain or a perforated cut line for the
// result of a shape operation.
class CCutLineTypeDlg {
public:
    static constexpr int IDD = 314;
    static constexpr int IDC_CUT_LINE = 1250;    // kind 0
    static constexpr int IDC_PERFORATED = 1251;  // kind 1
    static constexpr int kNoKind = -1;

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();
    // OK waits for a kind.
    BOOL IsOKEnabled() const { return m_nKind != kNoKind; }

    // 0 cut line, 1 perforated cut line, -1 none chosen yet.
    int m_nKind = kNoKind;
};
