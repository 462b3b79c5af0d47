/*
 * Speaks the cutter's framed protocol over a control connection whose life follows the lock count,
 * and streams files over a separate socket. A control call passes through a retry loop, a single
 * attempt that builds and checks the frames, and an exchange that takes the lock, sends and
 * receives. Bulk calls send their frames directly, under the caller's lock or one of their own.
 * The first byte of a payload gives its kind: 0 for control, 1 for bulk-in and 2 for bulk-out, and
 * an answer must repeat it. Open must succeed before Lock or any control or bulk transfer will
 * work.
 */
#include "TcpTransport.h"

#include "Notify.h"
#include "RemoteFile.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Shared by every transport in the process and read at each connect, so a change affects later
// connections only. They are kept in host byte order.
std::uint16_t g_controlPort = 9500;
std::uint16_t g_printPort = 9100;

// 1500 ms becomes 1 s and 500000 µs. A result of zero would mean no time-out at all to the socket
// options.
timeval ToTimeval(int ms) {
    timeval tv {};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The names of this computer itself (RFC 6761): "localhost" and the names
// under it, in any case.
bool IsLoopbackName(const std::string& host) {
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // One trailing dot, the mark of a fully qualified name, is dropped so that "localhost."
    // matches as well.
    if (!name.empty() && name.back() == '.') name.pop_back();
    const std::string local = "localhost";
    // The dot is part of the comparison: "a.localhost" matches, "mylocalhost" does not.
    return name == local ||
           (name.size() > local.size() && name.compare(name.size() - local.size() - 1, std::string::npos, "." + local) == 0);
}

// Resetting the caller's variable makes a second call harmless; closing the old number again could
// hit a descriptor opened since.
void CloseSocket(int& s) {
    if (s >= 0) ::close(s);
    s = -1;
}

}  // namespace

void TcpTransport::SetPortsForTesting(std::uint16_t controlPort, std::uint16_t printPort) {
    g_controlPort = controlPort;
    g_printPort = printPort;
}
std::uint16_t TcpTransport::ControlPort() { return g_controlPort; }
std::uint16_t TcpTransport::PrintPort() { return g_printPort; }

TcpTransport::TcpTransport(int timeoutMs) : m_timeout(timeoutMs) {}

TcpTransport::TcpTransport(const std::string& host, int timeoutMs) : m_host(host), m_timeout(timeoutMs) {}

// Close gives back locks still held, which needs the mutex, so the mutex goes last.
TcpTransport::~TcpTransport() {
    TcpTransport::Close();
    CloseSocket(m_control);
    m_mutex.reset();
}

// The frame is 0x03, a 16-bit big-endian payload length, the payload and a check byte that brings
// the sum of all bytes to 0xFF modulo 256. The one-byte payload 02 gives 03 00 01 02 F9. The
// length must fit in 16 bits, since higher bits are not sent.
std::vector<std::uint8_t> TcpTransport::BuildTcpFrame(const std::uint8_t* payload, std::size_t length) {
    std::vector<std::uint8_t> frame;
    frame.reserve(length + 4);
    frame.push_back(0x03);
    frame.push_back(static_cast<std::uint8_t>(length >> 8));
    frame.push_back(static_cast<std::uint8_t>(length & 0xFF));
    frame.insert(frame.end(), payload, payload + length);
    std::uint8_t sum = 0;
    for (std::uint8_t b : frame) sum = static_cast<std::uint8_t>(sum + b);
    frame.push_back(static_cast<std::uint8_t>(0xFF - sum));
    return frame;
}

// The size must match the announced length exactly, so both a cut frame and one with extra bytes
// behind it are refused.
bool TcpTransport::CheckTcpFrame(const std::uint8_t* frame, std::size_t size) {
    if (size < 4) return false;
    std::size_t n = static_cast<std::size_t>(frame[1]) << 8 | frame[2];
    if (n + 4 != size) return false;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
    return sum == 0xFF;
}

bool TcpTransport::Open() {
    if (m_open) return true;
    if (!m_mutex) m_mutex = NamedMutex::Create(MakeMutexName(GetName()));
    // The connection is only a test that the cutter can be reached; it is closed again, and the
    // first Lock makes the one that is used.
    if (ConnectControl()) {
        CloseControl();
        m_open = true;
    }
    return m_open;
}

bool TcpTransport::Close() {
    while (m_lockCount > 0) Unlock();
    m_open = false;
    return true;
}

// Locks nest: each success takes the mutex once more and raises the count, and each needs its own
// Unlock. Only the step from 0 to 1 connects.
bool TcpTransport::Lock(std::uint32_t milliseconds) {
    if (!m_open || !m_mutex) return false;
    NamedMutex::WaitResult r = m_mutex->Wait(milliseconds);
    if (r != NamedMutex::WaitResult::Acquired && r != NamedMutex::WaitResult::Recovered) return false;
    if (m_lockCount == 0 && !ConnectControl()) {
        // The count has not been raised yet, so Unlock would not release the mutex here.
        m_mutex->Release();
        return false;
    }
    ++m_lockCount;
    return true;
}

void TcpTransport::Unlock() {
    if (m_lockCount <= 0) return;
    // The connection is closed before the mutex is released, so the next holder does not connect
    // while this one is still open.
    if (--m_lockCount == 0) CloseControl();
    if (m_mutex) m_mutex->Release();
}

bool TcpTransport::ConnectControl() {
    // A reconnect under a held lock would otherwise leak the old socket.
    CloseSocket(m_control);
    m_control = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_control < 0) return false;
    if (!ConnectSocket(m_control, ControlPort())) {
        CloseSocket(m_control);
        return false;
    }
    return true;
}

void TcpTransport::CloseControl() { CloseSocket(m_control); }

void TcpTransport::DropMalformed() {
    // After an answer that does not parse, what is left in the stream could
    // be taken for the next answer; the connection is dropped instead, and
    // the next first lock connects anew.
    CloseControl();
}

bool TcpTransport::ConnectSocket(int socket, std::uint16_t port) {
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    sockaddr_in address {};
    if (IsLoopbackName(m_host)) {
        // "localhost" is this computer whatever the resolver says: a system
        // without an entry for it in /etc/hosts would otherwise ask the
        // network's name server, or fail.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    } else {
        addrinfo* found = nullptr;
        // The lookup is limited to IPv4, so the result fits a sockaddr_in; only the first address
        // found is tried. The port is filled in below.
        if (m_host.empty() || getaddrinfo(m_host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
        std::memcpy(&address, found->ai_addr, std::min<size_t>(sizeof address, found->ai_addrlen));
        freeaddrinfo(found);
    }
    address.sin_family = AF_INET;
    address.sin_port = htons(port);

    // Non-blocking mode lasts only for the connect, which can then be bounded by m_timeout; later
    // sends and receives block up to the socket time-outs.
    int flags = fcntl(socket, F_GETFL, 0);
    fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    bool ok = ConnectWithTimeout(socket, address, m_timeout);
    fcntl(socket, F_SETFL, flags & ~O_NONBLOCK);
    // Socket time-outs are time values here, not a count of milliseconds.
    timeval tv = ToTimeval(m_timeout);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return ok;
}

bool TcpTransport::ConnectWithTimeout(int socket, const sockaddr_in& address, int ms) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd p {socket, POLLOUT, 0};
    int rc;
    do {
        // An interrupted wait starts again with the full time.
        rc = ::poll(&p, 1, ms);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return false;
    // Writable also means "failed": only a socket without a pending error
    // is connected.
    int error = 0;
    socklen_t len = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return false;
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

// Returns length or -1, never a partial count. After -1 the peer may hold part of a frame, so the
// stream cannot simply be continued.
int TcpTransport::SendAll(int socket, const void* data, int length) {
    const auto* p = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; the default SIGPIPE
        // would end the process.
        ssize_t n = ::send(socket, p + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        sent += static_cast<int>(n);
    }
    return sent;
}

// The buffer must hold kMaxFrame bytes. The frame is not verified here; callers pass it to
// CheckTcpFrame.
int TcpTransport::ReceiveFrame(std::uint8_t* buffer) {
    if (m_control < 0) return -1;
    int got = 0;
    for (;;) {
        ssize_t n = ::recv(m_control, buffer + got, static_cast<size_t>(kMaxFrame - got), 0);
        if (n < 0 && errno == EINTR) continue;
        // On a time-out or a closed connection, the bytes so far are returned as they are and fail
        // the caller's frame check.
        if (n <= 0) return got > 0 ? got : -1;
        got += static_cast<int>(n);
        // A frame may arrive in pieces; read on until it is complete as its
        // header announces, but never past the largest frame.
        if (got < 3) continue;
        int announced = (buffer[1] << 8 | buffer[2]) + 4;
        // A wrong first byte or an oversized length ends the read at once, as waiting for the rest
        // would be pointless. Otherwise got is below kMaxFrame here, so the next recv has room.
        if (buffer[0] != 0x03 || announced > kMaxFrame || got >= announced) return got;
    }
}

// Sends one request frame on the control connection and receives its answer
// under the inner lock; a failed send or receive closes the connection.
int TcpTransport::ExchangeControlFrame(const std::vector<std::uint8_t>& frame, std::uint8_t* answer) {
    if (!Lock(kInnerLockMs)) return -1;
    if (SendAll(m_control, frame.data(), static_cast<int>(frame.size())) < 0) {
        // Without an outer lock, Unlock has already closed the socket and CloseControl does
        // nothing. Under an outer lock, CloseControl is what ends the connection, and
        // EnsureConnected can make a new one.
        Unlock();
        CloseControl();
        return -1;
    }
    const int got = ReceiveFrame(answer);
    Unlock();
    if (got < 0) CloseControl();
    return got;
}

// One attempt: 1 when accepted, 0 when the cutter is busy, -1 on failure. The frame adds 8 bytes
// to the data (3 header, 4 payload prefix, 1 check), hence the limit of 1016.
int TcpTransport::ControlOutOnce(std::uint16_t code, const void* data, int length) {
    if (length < 0 || length + 8 > kMaxFrame) return -1;
    std::vector<std::uint8_t> payload = {0, static_cast<std::uint8_t>(code >> 8),
                                         static_cast<std::uint8_t>(code & 0xFF), 0};
    if (length > 0) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        payload.insert(payload.end(), p, p + length);
    }
    std::vector<std::uint8_t> frame = BuildTcpFrame(payload.data(), payload.size());
    std::uint8_t answer[kMaxFrame];
    const int got = ExchangeControlFrame(frame, answer);
    if (got < 0) return -1;
    // A valid answer is 8 bytes with the same code repeated; a differing code would mean the
    // answer belongs to another request.
    if (got != 8 || !CheckTcpFrame(answer, static_cast<size_t>(got)) || answer[3] != 0 ||
        answer[4] != (code >> 8) || answer[5] != (code & 0xFF)) {
        DropMalformed();
        return -1;
    }
    if (answer[6] == 0) return 1;
    if (answer[6] == 2) return 0;
    return -1;
}

// Returns the byte count, 0 for busy or -1. Asking code 0x0001 for 8 bytes sends 03 00 06 00 00 01
// 01 00 08 EC.
int TcpTransport::ControlInOnce(std::uint16_t code, void* buffer, int length) {
    if (length < 0 || length + 8 > kMaxFrame) return -1;
    std::uint8_t payload[6] = {0, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF), 1,
                               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
    std::vector<std::uint8_t> frame = BuildTcpFrame(payload, sizeof payload);
    std::uint8_t answer[kMaxFrame];
    const int got = ExchangeControlFrame(frame, answer);
    if (got < 0) return -1;
    if (!CheckTcpFrame(answer, static_cast<size_t>(got)) || got < 7 || answer[3] != 0 ||
        answer[4] != (code >> 8) || answer[5] != (code & 0xFF)) {
        DropMalformed();
        return -1;
    }
    if (answer[6] == 2) return 0;
    // Data starts at byte 7 and the check byte ends the frame, so an answer of 8 bytes carries
    // none and counts as a failure.
    if (answer[6] != 0 || got <= 8) return -1;
    // More data than asked for is cut to the caller's buffer.
    int n = std::min(got - 8, length);
    std::memcpy(buffer, answer + 7, static_cast<size_t>(n));
    return n;
}

// Only a busy answer is retried, up to 12 times with 100 ms after each, or 1.2 s of pauses; a
// failure returns at once.
bool TcpTransport::ControlOut(std::uint16_t code, const void* data, int length) {
    if (!m_open) return false;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        int r = ControlOutOnce(code, data, length);
        if (r == 1) return true;
        if (r < 0) return false;
        SleepMs(kBusySleepMs);
    }
    return false;
}

int TcpTransport::ControlIn(std::uint16_t code, void* buffer, int length) {
    if (!m_open) return -1;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        int r = ControlInOnce(code, buffer, length);
        if (r > 0) return r;
        if (r < 0) return -1;
        SleepMs(kBusySleepMs);
    }
    return -1;
}

// Bulk transfers need the control connection, which exists only under a
// lock. A caller without one (the API's Send) would otherwise always fail on
// a closed socket, so the transfer then holds a lock of its own.
class TcpTransport::BulkLock {
public:
    // A count above zero is taken as the caller's own lock, and no second one is added.
    explicit BulkLock(TcpTransport& t) : t_(t), own_(t.m_lockCount == 0) {
        ok_ = !own_ || t_.Lock(10000);
    }
    ~BulkLock() {
        if (own_ && ok_) t_.Unlock();
    }
    bool ok() const { return ok_; }

private:
    TcpTransport& t_;
    bool own_;
    bool ok_ = false;
};

// Each block must be confirmed before the next is sent. False can therefore follow blocks the
// cutter has already accepted.
bool TcpTransport::BulkOut(const void* data, int length) {
    if (!m_open || length < 0) return false;
    if (length == 0) return true;
    BulkLock lock(*this);
    if (!lock.ok()) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    int sent = 0;
    while (sent < length) {
        // 2500 bytes go out as 1019, 1019 and 462; a full block plus 5 bytes of framing is exactly
        // kMaxFrame.
        int c = std::min(kMaxBulkData, length - sent);
        std::vector<std::uint8_t> payload(1, 2);
        payload.insert(payload.end(), p + sent, p + sent + c);
        std::vector<std::uint8_t> frame = BuildTcpFrame(payload.data(), payload.size());
        if (SendAll(m_control, frame.data(), static_cast<int>(frame.size())) < 0) return false;
        std::uint8_t answer[kMaxFrame];
        int got = ReceiveFrame(answer);
        if (got != 5 || !CheckTcpFrame(answer, 5) || answer[3] != 2) {
            DropMalformed();
            return false;
        }
        sent += c;
    }
    return true;
}

// Asks for one frame and returns its data, possibly 0 bytes.
int TcpTransport::BulkIn(void* buffer, int length) {
    if (!m_open || length < 0) return -1;
    BulkLock lock(*this);
    if (!lock.ok()) return -1;
    std::uint8_t kind = 1;
    std::vector<std::uint8_t> frame = BuildTcpFrame(&kind, 1);
    if (SendAll(m_control, frame.data(), static_cast<int>(frame.size())) < 0) return -1;
    std::uint8_t answer[kMaxFrame];
    int got = ReceiveFrame(answer);
    if (got < 5 || !CheckTcpFrame(answer, static_cast<size_t>(got)) || answer[3] != 1) {
        DropMalformed();
        return -1;
    }
    // Data beyond length is lost: a 105-byte answer carries 100 bytes, and a caller asking for 64
    // never sees the other 36.
    int n = std::min(got - 5, length);
    if (n > 0) std::memcpy(buffer, answer + 4, static_cast<size_t>(n));
    return n;
}

// Tests with a real request, so it may wait through the busy retries and takes the lock for each
// attempt.
bool TcpTransport::IsConnected() {
    std::uint8_t scratch[8];
    return ControlIn(0x0001, scratch, 8) == 8;
}

bool TcpTransport::EnsureConnected() {
    if (!m_open) return false;
    if (IsConnected()) return true;
    // Reconnecting makes sense only under a held lock. Without one, the query above has already
    // tried a fresh connection.
    if (m_lockCount > 0) return ConnectControl();
    return false;
}

// Uses a socket of its own and takes no lock. True means the whole file was handed to the socket;
// no answer is read from the cutter.
bool TcpTransport::PrintFile(RemoteFile& file, const char* docName) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    if (!ConnectSocket(s, PrintPort())) {
        CloseSocket(s);
        return false;
    }
    std::vector<char> chunk(kFileChunk);
    for (;;) {
        int n = file.Read(chunk.data(), kFileChunk);
        // A read error ends the job after earlier chunks may already have been sent.
        if (n < 0) {
            CloseSocket(s);
            return false;
        }
        if (n == 0) break;
        if (SendAll(s, chunk.data(), n) < 0) {
            CloseSocket(s);
            return false;
        }
    }
    CloseSocket(s);
    return true;
}

// The notification is posted after every successful call, including one that finds the transport
// already open.
bool LocalTcpTransport::Open() {
    if (!TcpTransport::Open()) return false;
    PostDeviceChange(m_notify);
    return true;
}
