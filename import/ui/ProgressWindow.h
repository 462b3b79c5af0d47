// CProgressWindow: the Qt window of the "Processing" dialog (117) that shows tracing's progress and offers Cancel.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "import/ProgressDlg.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CProgressWindow : public IProgressDlgWindow {
public:
    CProgressWindow() = default;
    ~CProgressWindow() override;
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    // The active modal window, else the active window, else the program's
    // visible main window.
    bool FindOwner() override;
    bool IsOwnerEnabled() const override;
    void EnableOwner(bool enable) override;
    bool CreateWindow(CProgressDlg& dlg) override;
    bool IsWindow() const override { return m_pDialog != nullptr; }
    void DestroyWindow() override;
    void SetBarRange(int lower, int upper) override;
    void SetBarStep(int step) override { m_nBarStep = step; }
    void SetBarPos(int position) override;
    int StepBar() override;
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    void PumpMessages() override;

    // The widgets, for tests and screenshots (null without the window).
    QDialog* GetDialog() const { return m_pDialog; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QProgressBar* GetBar() const { return m_pBar; }
    QWidget* GetOwner() const { return m_pOwner; }

private:
    QLabel* Label(int id) const;

    QPointer<QWidget> m_pOwner;
    QPointer<QDialog> m_pDialog;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pPercent = nullptr;
    QProgressBar* m_pBar = nullptr;
    QPushButton* m_pCancel = nullptr;
    int m_nBarStep = 10;
};

// The program's "Processing" window: the dialog over a new Qt window.
std::unique_ptr<IProgress> NewProgressWindow();
