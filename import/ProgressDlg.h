// CProgressDlg: the "Processing" window of long operations (bar, percentage, Cancel), with its window side as an interface.
#pragma once

#include <memory>
#include <string>

#include "import/Progress.h"

// Control ids of dialog 117.
enum : int {
    IDD_PROGRESS = 117,
    IDC_PROGRESS_BAR = 1006,
    IDC_PROGRESS_MESSAGE = 1007,
    IDC_PROGRESS_PERCENT = 1008,
};

class CProgressDlg;

// What the dialog needs of a real window: its owner, the controls of
// dialog 117 and the thread's message queue. The Qt window implements it;
// tests script it.
class IProgressDlgWindow {
public:
    virtual ~IProgressDlgWindow() = default;
    // Looks for the owner (the application's active top-level window) and
    // keeps it for the window's life; false when there is none.
    virtual bool FindOwner() = 0;
    virtual bool IsOwnerEnabled() const = 0;
    virtual void EnableOwner(bool enable) = 0;
    // Creates and shows the window with its controls; the dialog's Cancel,
    // Esc and closing call dlg.OnCancel().
    virtual bool CreateWindow(CProgressDlg& dlg) = 0;
    virtual bool IsWindow() const = 0;
    virtual void DestroyWindow() = 0;
    virtual void SetBarRange(int lower, int upper) = 0;
    virtual void SetBarStep(int step) = 0;
    virtual void SetBarPos(int position) = 0;
    // Advances the bar by its step (starting over from the lower end past
    // the upper one); returns the previous position.
    virtual int StepBar() = 0;
    virtual std::string GetItemText(int id) const = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    // Handles every message waiting, without waiting for more.
    virtual void PumpMessages() = 0;
};

class CProgressDlg : public IProgress {
public:
    explicit CProgressDlg(std::unique_ptr<IProgressDlgWindow> window);
    ~CProgressDlg() override;
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Disables an enabled owner for the window's life; FALSE (owner as it
    // was) when the window cannot be made.
    BOOL Create() override;
    // The bar always runs from 0 to 13, the thirteen steps of tracing.
    void SetRange(int lower, int upper) override;
    void SetStep(int step) override;
    int StepIt() override;
    BOOL CheckCancel() override;
    // Enables the owner again when this window disabled it, then closes it.
    void Destroy() override { DestroyWindow(); }
    BOOL DestroyWindow();

    // The window side's calls.
    void OnInitDialog();
    void OnCancel() { m_bCancelRequested = TRUE; }

    // "%3d%%" of the position's share of the range, 100 at the end and
    // modulo 100 past it.
    static std::string PercentText(int position, int lower, int upper);

    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    int GetStep() const { return m_nStep; }
    BOOL IsCancelRequested() const { return m_bCancelRequested; }
    BOOL HasDisabledOwner() const { return m_bOwnerDisabled; }
    IProgressDlgWindow* GetWindow() { return m_pWindow.get(); }

private:
    void SetPercentText(int position);

    std::unique_ptr<IProgressDlgWindow> m_pWindow;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    BOOL m_bCancelRequested = FALSE;
    BOOL m_bOwnerDisabled = FALSE;
};
