/*
 * Relays connections between libcups clients and a real server's Unix socket, slowing only what
 * the clients send. One thread accepts, and for each connection that reaches the server it starts
 * two pumps, one per direction. The mutex guards the stop flag and the lists of sockets and pumps,
 * while the byte and pause counts are atomic.
 */
#include "tests/support/SlowPrintServer.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cups/cups.h>

#include "tests/support/UnixSocket.h"

namespace {

// send may take only part of the data, so the rest is offered again until none is left.
// MSG_NOSIGNAL turns a closed peer into a false return instead of a SIGPIPE, which would end the
// process by default.
bool SendAll(int socket, const char* data, ssize_t length)
{
    while (length > 0) {
        const ssize_t sent = ::send(socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        length -= sent;
    }
    return true;
}

}  // namespace

SlowPrintServer::SlowPrintServer(const std::string& serverSocket, const tagPace& pace)
    : m_serverSocket(serverSocket), m_pace(pace), m_former(tagCupsServer::Current())
{
    m_folder = std::make_unique<CTempFolder>("slow-cups");
    m_name = m_folder->Path("cups.sock");
    m_listener = ListenOnUnixSocket(m_name);
    if (m_listener < 0) return;
    m_thread = std::thread([this] { Serve(); });
    cupsSetServer(m_name.c_str());
}

SlowPrintServer::~SlowPrintServer()
{
    if (m_listener < 0) return;
    {
        // The lock is released before the joins below, because Serve and Pause need the same mutex
        // to finish.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Wakes the waiting accept, which then ends its thread; no pump is
    // started after it.
    ::shutdown(m_listener, SHUT_RDWR);
    // Once this thread is gone nothing adds to m_sockets or m_pumps, so the loops below need no
    // lock.
    m_thread.join();
    ::close(m_listener);
    // Wakes every pump from its read or write.
    for (const int socket : m_sockets) ::shutdown(socket, SHUT_RDWR);
    for (std::thread& pump : m_pumps) pump.join();
    // Closed only after the joins, so no pump can use a descriptor number that has been given out
    // again.
    for (const int socket : m_sockets) ::close(socket);
    cupsSetServer(m_former.host.c_str());
    ippSetPort(m_former.port);
}

void SlowPrintServer::Serve()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the connect, so that the destructor closes both sockets even if it
        // fails.
        m_sockets.push_back(client);
        if (server >= 0) m_sockets.push_back(server);
        if (server < 0 || m_stopping || !UnixAddress(m_serverSocket, address) ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // No server behind: the client finds its connection closed.
            ::shutdown(client, SHUT_RDWR);
            continue;
        }
        m_pumps.emplace_back([this, client, server] { Upstream(client, server); });
        m_pumps.emplace_back([this, client, server] { Downstream(server, client); });
    }
}

void SlowPrintServer::Upstream(int client, int server)
{
    std::vector<char> buffer(16384);
    for (bool open = true; open;) {
        // What arrives is passed on at once, so that a short request is
        // answered without delay; a long stream stops after each piece.
        long long taken = 0;
        while (open && taken < m_pace.pieceBytes) {
            // With 65536-byte pieces and this 16384-byte buffer, four full reads make one piece;
            // with 20000-byte pieces a full first read leaves 3616 for the second.
            const auto want = std::min<long long>(static_cast<long long>(buffer.size()), m_pace.pieceBytes - taken);
            const ssize_t got = ::recv(client, buffer.data(), static_cast<std::size_t>(want), 0);
            open = got > 0 && SendAll(server, buffer.data(), got);
            if (open) {
                taken += got;
                m_forwarded += got;
            }
        }
        open = open && Pause();
    }
    ::shutdown(server, SHUT_WR);
}

void SlowPrintServer::Downstream(int server, int client)
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
        if (got <= 0 || !SendAll(client, buffer, got)) break;
    }
    ::shutdown(client, SHUT_WR);
}

// wait_for returns the flag's value, so a full wait gives true and a stop gives false at once,
// even if it was set before the wait began.
bool SlowPrintServer::Pause()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_pauses;
    return !m_wake.wait_for(lock, std::chrono::milliseconds(m_pace.pauseMs), [this] { return m_stopping; });
}
