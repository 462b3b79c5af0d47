/*
 * Starts Xvfb as a child process and reads the display number it chose from a pipe whose write end
 * the child inherits. The constructor waits for a whole line, and on failure leaves a message and
 * an empty display name. The destructor terminates and reaps the child.
 */
#include "tests/support/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 20000;

}  // namespace

CXvfbServer::CXvfbServer()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Everything the child needs is made before fork: only exec follows.
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                          "-noreset", nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) {
        m_error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        // The display number goes out through this end; it must survive exec.
        ::fcntl(fds[1], F_SETFD, 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
        }
        ::execvp("Xvfb", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    // Set before the wait, so the destructor also reaps a child that never reports a display. The
    // parent's write end is closed so that a child exiting early gives end of file rather than a
    // full timeout.
    m_pid = pid;
    ::close(fds[1]);

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may arrive in parts, so reading goes on to the newline; a line of 99 becomes the
    // display :99.
    while (number.find('\n') == std::string::npos) {
        const int ready = ::poll(&p, 1, kStartTimeoutMs);
        if (ready <= 0) break;
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    const std::size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        m_error = "Xvfb did not report a display (is it installed?)";
        return;
    }
    m_display = ":" + number.substr(0, end);
}

CXvfbServer::~CXvfbServer()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child is reaped.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}
