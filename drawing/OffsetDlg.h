// The Offset dialog's values (COffsetDlg) and whoever shows it.
#pragma once

class CDrawObject;
class COffsetDlg;

// Runs the Offset dialog modally; the Qt interface implements it. Returns the
// button that closed the dialog (IDOK when accepted).
class COffsetDlgRunner {
public:
    virtual ~COffsetDlgRunner() = default;
    virtual int Run(COffsetDlg& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
COffsetDlgRunner* SetOffsetDlgRunner(COffsetDlgRunner* runner);
// The installed runner, or null: the Offset command waits for one.
COffsetDlgRunner* GetOffsetDlgRunner();

// The Offset dialog's values: the direction (0 inside, anything else
// outside) and the distance in micrometres.
class COffsetDlg {
public:
    static constexpr int IDD = 209;
    static constexpr unsigned IDB_INSIDE = 251;
    static constexpr unsigned IDB_OUTSIDE = 252;
    static constexpr int IDC_UNIT = 1000;
    static constexpr int IDC_DISTANCE = 1097;
    static constexpr int IDC_INSIDE = 1098;
    static constexpr int IDC_OUTSIDE = 1099;
    static constexpr int IDC_PICTURE = 1142;
    static constexpr int kMaxDistance = 1000000;

    explicit COffsetDlg(CDrawObject* object) : m_pObject(object) {}

    // IDOK when accepted; IDCANCEL when no dialog can be shown. The distance
    // is kept within 0 .. kMaxDistance whatever the dialog returned.
    int DoModal();
    // OK with the controls read: true ends the dialog. A distance below 0
    // or beyond kMaxDistance is set to the nearer limit instead, and the
    // dialog shows it and stays open.
    bool OnOK();

    CDrawObject* m_pObject;
    int m_nDirection = 0;
    int m_nDistance = 0;
};
