/*
 * Passes the Offset dialog to an installed, unowned runner and bounds the distance it leaves
 * behind.
 */
#include "drawing/OffsetDlg.h"

#include <algorithm>

#include "platform/Prompter.h"

namespace {
COffsetDlgRunner* g_offsetDlgRunner = nullptr;
}  // namespace

COffsetDlgRunner* SetOffsetDlgRunner(COffsetDlgRunner* runner)
{
    COffsetDlgRunner* previous = g_offsetDlgRunner;
    g_offsetDlgRunner = runner;
    return previous;
}

COffsetDlgRunner* GetOffsetDlgRunner() { return g_offsetDlgRunner; }

int COffsetDlg::DoModal()
{
    if (g_offsetDlgRunner == nullptr) return IDCANCEL;
    const int result = g_offsetDlgRunner->Run(*this);
    // The clamp also applies after a cancel: -5 becomes 0.
    m_nDistance = std::clamp(m_nDistance, 0, kMaxDistance);
    return result;
}
