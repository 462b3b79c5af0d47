/*
 * Imitates a hung print server: it opens a listening Unix or loopback socket, points libcups at
 * it, and lets a background thread accept connections and keep them without reading or writing.
 * For the full port no thread runs, so connections stay in the kernel's queue. The destructor
 * joins the thread before it closes the held sockets.
 */
#include "tests/support/SilentPrintServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


#include <cups/cups.h>

#include "tests/support/UnixSocket.h"

const char* SilentPrintServer::KindName(Kind kind)
{
    switch (kind) {
    case kUnixSocket: return "unix socket";
    case kLocalPort: return "127.0.0.1 port";
    case kFullPort: return "127.0.0.1 port with a full queue";
    }
    return "?";
}

// The former server is read before the body changes it. Each early return leaves m_listener below
// zero, no thread started and libcups unchanged, and the destructor relies on that.
SilentPrintServer::SilentPrintServer(Kind kind) : m_former(tagCupsServer::Current())
{
    if (kind == kUnixSocket) {
        m_folder = std::make_unique<CTempFolder>("silent-cups");
        m_name = m_folder->Path("cups.sock");
        m_listener = ListenOnUnixSocket(m_name);
        if (m_listener < 0) return;
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0) return;
        // The port in the address is still 0, so bind picks a free one and getsockname writes it
        // back for the name and the filler's connect.
        socklen_t length = sizeof address;
        // A queue of one: the fixture's own connection fills it, and the
        // calls after it are never taken.
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, kind == kFullPort ? 0 : 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(m_listener);
            m_listener = -1;
            return;
        }
        m_name = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        if (kind == kFullPort) {
            m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(m_listener);
                m_listener = -1;
                return;
            }
        }
    }
    // A thread on the full port would accept the filler and make room in the queue.
    if (kind != kFullPort) m_thread = std::thread([this] { Serve(); });
    cupsSetServer(m_name.c_str());
}

SilentPrintServer::~SilentPrintServer()
{
    if (m_listener >= 0) {
        // Wakes the waiting accept, which then ends the thread.
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listener);
        cupsSetServer(m_former.host.c_str());
        ippSetPort(m_former.port);
    }
    // The thread has ended by now, so m_held is read without a lock.
    for (const int held : m_held) ::close(held);
    if (m_filler >= 0) ::close(m_filler);
}

void SilentPrintServer::Serve()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        m_held.push_back(client);
        ++m_accepted;
    }
}
