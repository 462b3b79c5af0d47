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
    static constexpr int kMaxDistance = 1000000;

    explicit COffsetDlg(CDrawObject* object) : m_pObject(object) {}

    // IDOK when accepted; IDCANCEL when no dialog can be shown. The distance
    // is kept within 0 .. kMaxDistance whatever the dialog returned.
    int DoModal();

    CDrawObject* m_pObject;
    int m_nDirection = 0;
    int m_nDistance = 0;
};
