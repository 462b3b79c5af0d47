#include "CupsConnection.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// How often libcups comes back while it waits in vain: short enough that a
// spent allowance ends the wait soon after.
constexpr int kSilencePeriodMs = 250;

// A piece of a request's data: libcups' own buffer, which it sends at once
// (and then looks whether the server has answered early). While libcups
// waits to send a piece, the room the server makes is refilled at once, so
// the bytes waiting on the socket may stay the same while the data flows:
// a piece taken is what shows it.
constexpr std::size_t kPieceBytes = 32768;

}  // namespace

tagCupsServer tagCupsServer::Current()
{
    tagCupsServer server;
    const char* host = cupsServer();
    server.host = host != nullptr ? host : "";
    server.port = ippPort();
    return server;
}

std::string tagCupsServer::Name() const
{
    if (!host.empty() && host.front() == '/') return host;
    return host + ":" + std::to_string(port);
}

bool CupsSilence::Holds(const tagCupsServer& server) const
{
    return !m_server.empty() && server.Name() == m_server && Clock::now() < m_until;
}

CupsConnection::CupsConnection(const tagCupsServer& server, const tagCupsPatience& patience, CupsSilence& silence)
    : m_server(server), m_silence(silence), m_answerMs(std::max(0, patience.answerMs)),
      m_holdMs(std::max(0, patience.holdMs))
{
    if (m_server.host.empty()) return;
    if (m_silence.Holds(m_server)) {
        m_held = true;
        m_silent = true;
        return;
    }
    const auto start = Clock::now();
    m_http = httpConnect2(m_server.host.c_str(), m_server.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          std::max(1, patience.connectMs), nullptr);
    if (m_http == nullptr) {
        // A refused connection fails at once: there is no server. One that
        // used up the time has a server behind it that does not take calls.
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        m_silent = spent >= patience.connectMs * 9 / 10;
        return;
    }
    httpSetTimeout(m_http, std::min(kSilencePeriodMs, std::max(1, m_answerMs)) / 1000.0, &CupsConnection::OnSilence,
                   this);
    // libcups asks twice for a list of queues, and each request waits up to
    // a second of its own for the server's go-ahead before any silence is
    // counted. One small question first finds a silent server at once;
    // libcups is then not handed the connection.
    AskForTheDefaultQueue();
}

void CupsConnection::AskForTheDefaultQueue()
{
    // As libcups sends a request, but without asking for a go-ahead: every
    // wait here is one the allowance counts.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    httpClearFields(m_http);
    httpSetField(m_http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(m_http, ippLength(request));
    bool sent = httpPost(m_http, "/") == 0;
    while (sent) {
        const ipp_state_t state = ippWrite(m_http, request);
        if (state == IPP_STATE_DATA) break;
        sent = state != IPP_STATE_ERROR;
    }
    ippDelete(request);
    if (!sent) return;
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE) status = httpUpdate(m_http);
    // Whatever the server said, it answered; what it said is not needed.
    if (status != HTTP_STATUS_ERROR) httpFlush(m_http);
}

CupsConnection::~CupsConnection()
{
    if (m_http != nullptr) httpClose(m_http);
}

void CupsConnection::BeginQuestion()
{
    if (m_silent) return;
    m_silenceMs = 0;
    m_looked = false;
}

void CupsConnection::EndQuestion()
{
    // A question that asked nothing leaves what is known as it was.
    if (m_held) return;
    if (m_silent) {
        m_silence.m_server = m_server.Name();
        m_silence.m_until = Clock::now() + std::chrono::milliseconds(m_holdMs);
    } else {
        // Answered, or refused: either way the server is not silent.
        m_silence.m_server.clear();
    }
}

bool CupsConnection::WriteRequestData(const char* data, std::size_t length)
{
    while (length > 0) {
        http_t* http = Get();
        const std::size_t piece = std::min(length, kPieceBytes);
        if (http == nullptr || cupsWriteRequestData(http, data, piece) != HTTP_STATUS_CONTINUE) return false;
        ++m_pieces;
        data += piece;
        length -= piece;
    }
    return !m_silent;
}

CupsConnection::tagTraffic CupsConnection::Traffic() const
{
    tagTraffic traffic;
    traffic.pieces = m_pieces;
    const int fd = httpGetFd(m_http);
    if (fd >= 0) {
        // Unix sockets and TCP both tell what is queued each way.
        if (::ioctl(fd, SIOCOUTQ, &traffic.unsent) != 0) traffic.unsent = -1;
        if (::ioctl(fd, SIOCINQ, &traffic.unread) != 0) traffic.unread = -1;
    }
    traffic.buffered = httpGetReady(m_http);
    traffic.toWrite = httpGetPending(m_http);
    traffic.expected = static_cast<long long>(httpGetRemaining(m_http));
    return traffic;
}

int CupsConnection::OnSilence(http_t*, void* self)
{
    auto* connection = static_cast<CupsConnection*>(self);
    if (!connection->m_silent) {
        // libcups asks after each moment in which its own wait saw no
        // progress; bytes may still have moved (a server that takes a
        // piece of a long job at a time frees too little room for the
        // write to go on). Only time in which nothing moved at all is
        // silence: any movement since the last look starts it anew.
        const tagTraffic now = connection->Traffic();
        if (connection->m_looked && now != connection->m_seen)
            connection->m_silenceMs = 0;
        else
            connection->m_silenceMs += std::min(kSilencePeriodMs, std::max(1, connection->m_answerMs));
        connection->m_looked = true;
        connection->m_seen = now;
        connection->m_silent = connection->m_silenceMs >= connection->m_answerMs;
    }
    // 1 waits on, 0 gives the request up.
    return connection->m_silent ? 0 : 1;
}
