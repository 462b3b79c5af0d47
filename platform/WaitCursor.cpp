#include "WaitCursor.h"

namespace {
WaitCursorHost* g_waitCursorHost = nullptr;
}  // namespace

WaitCursorHost* SetWaitCursorHost(WaitCursorHost* host)
{
    WaitCursorHost* previous = g_waitCursorHost;
    g_waitCursorHost = host;
    return previous;
}

// The host is remembered so that the cursor goes back where it came from even
// if the host is swapped while the operation runs.
CWaitCursor::CWaitCursor() : m_host(g_waitCursorHost)
{
    if (m_host != nullptr) m_host->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (m_host != nullptr) m_host->EndWaitCursor();
}
