#pragma once

// Shows the busy cursor while a long operation runs. The program installs a
// host that changes the cursor; without one nothing is shown.
class WaitCursorHost {
public:
    virtual ~WaitCursorHost() = default;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// Installs the host (null removes it); returns the previous one.
WaitCursorHost* SetWaitCursorHost(WaitCursorHost* host);

// The busy cursor for the lifetime of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    WaitCursorHost* m_host;
};
