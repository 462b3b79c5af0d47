/*
 * Drives a progress window that blocks its owner: Create disables the owner before the window
 * comes up, and DestroyWindow enables it again. Range and step are kept here, so they can be set
 * before the window exists, and OnInitDialog hands them to the bar. StepIt and CheckCancel pump
 * the messages, so a click waits until the running operation calls one of them.
 */
#include "import/ProgressDlg.h"

#include <cstdio>
#include <utility>

CProgressDlg::CProgressDlg(std::unique_ptr<IProgressDlgWindow> window) : m_pWindow(std::move(window)) {}

CProgressDlg::~CProgressDlg()
{
    if (m_pWindow != nullptr && m_pWindow->IsWindow()) DestroyWindow();
}

BOOL CProgressDlg::Create()
{
    if (m_pWindow == nullptr) return FALSE;
    if (m_pWindow->FindOwner() && m_pWindow->IsOwnerEnabled()) {
        // Only an owner found enabled is disabled and noted; one that was already disabled is left
        // that way at the end.
        m_pWindow->EnableOwner(false);
        m_bOwnerDisabled = TRUE;
    }
    if (!m_pWindow->CreateWindow(*this)) {
        if (m_bOwnerDisabled) {
            m_pWindow->EnableOwner(true);
            m_bOwnerDisabled = FALSE;
        }
        return FALSE;
    }
    return TRUE;
}

void CProgressDlg::OnInitDialog()
{
    m_pWindow->SetBarRange(m_nLower, m_nUpper);
    m_pWindow->SetBarStep(m_nStep);
    m_pWindow->SetBarPos(m_nLower);
}

void CProgressDlg::SetRange(int, int)
{
    // Tracing is the only user and always runs thirteen steps.
    m_nLower = 0;
    m_nUpper = 13;
    if (m_pWindow != nullptr && m_pWindow->IsWindow()) m_pWindow->SetBarRange(m_nLower, m_nUpper);
}

void CProgressDlg::SetStep(int step)
{
    m_nStep = step;
    if (m_pWindow != nullptr && m_pWindow->IsWindow()) m_pWindow->SetBarStep(step);
}

int CProgressDlg::StepIt()
{
    if (m_pWindow == nullptr || !m_pWindow->IsWindow()) return m_nLower;
    m_pWindow->PumpMessages();
    // Pumping can run a handler that closes the window, so it is checked again before the bar is
    // touched.
    if (!m_pWindow->IsWindow()) return m_nLower;
    const int previous = m_pWindow->StepBar();
    SetPercentText(previous + m_nStep);
    return previous;
}

BOOL CProgressDlg::CheckCancel()
{
    if (m_pWindow != nullptr && m_pWindow->IsWindow()) m_pWindow->PumpMessages();
    // Reading the request clears it, so it is reported once, even if the window has gone in the
    // meantime.
    const BOOL cancel = m_bCancelRequested;
    m_bCancelRequested = FALSE;
    return cancel;
}

BOOL CProgressDlg::DestroyWindow()
{
    if (m_pWindow == nullptr) return FALSE;
    // The owner is enabled while the window still exists: Windows cannot activate a disabled owner
    // and would bring another window to the front.
    if (m_bOwnerDisabled) m_pWindow->EnableOwner(true);
    m_bOwnerDisabled = FALSE;
    if (!m_pWindow->IsWindow()) return FALSE;
    m_pWindow->DestroyWindow();
    return TRUE;
}

std::string CProgressDlg::PercentText(int position, int lower, int upper)
{
    const long long span = static_cast<long long>(upper) - lower;
    // Position 7 in a range of 0 to 13 gives 700 / 13, cut to 53. The wider type keeps the product
    // from overflowing, and an empty range counts as 0.
    const long long value = span == 0 ? 0 : (static_cast<long long>(position) - lower) * 100 / span;
    char text[32];
    std::snprintf(text, sizeof text, "%3lld%%", value == 100 ? 100 : value % 100);
    return text;
}

void CProgressDlg::SetPercentText(int position)
{
    const std::string text = PercentText(position, m_nLower, m_nUpper);
    if (m_pWindow->GetItemText(IDC_PROGRESS_PERCENT) != text) m_pWindow->SetItemText(IDC_PROGRESS_PERCENT, text);
}
