// A private X server for tests that need a real desktop clipboard between processes.
#pragma once

#include <string>

#include <sys/types.h>

// Starts Xvfb on a display number it picks itself (-displayfd), reachable
// only through its local socket. Programs started with DISPLAY set to
// Display() and QT_QPA_PLATFORM=xcb share its clipboard; nothing of the
// user's own desktop is touched. The server is stopped by its process id
// when the object goes.
class CXvfbServer {
public:
    CXvfbServer();
    ~CXvfbServer();
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    bool Started() const { return m_pid > 0 && !m_display.empty(); }
    // ":N"; empty when the server did not come up.
    const std::string& Display() const { return m_display; }
    // Why it did not come up.
    const std::string& Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};
