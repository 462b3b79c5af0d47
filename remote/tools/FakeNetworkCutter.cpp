/*
 * Plays a network cutter on two loopback TCP ports, each served by its own thread, one connection
 * at a time. The control thread reads length-prefixed frames and passes them to Handle, which gets
 * data from cutter_ and replies through Answer, altered by the script set for that request. The
 * print thread collects raw bytes. The scripts, log and print data are shared with callers under
 * mutex_, and clearing running_ ends both threads.
 */
#include "FakeNetworkCutter.h"

#include "StandInSimulator.h"
#include "TcpTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// Opens a listening socket on the loopback address and reports the port really bound, so port 0
// lets the system pick a free one. Returns -1 on failure, with the socket closed.
int Listen(std::uint16_t port, std::uint16_t& bound) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int one = 1;
    // Lets a new run bind a fixed port while connections of the last run are still in TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(s);
        return -1;
    }
    bound = ntohs(a.sin_port);
    return s;
}

// Waits for a socket to become readable while `running` holds.
bool WaitReadable(int s, const std::atomic<bool>& running) {
    while (running) {
        pollfd p {s, POLLIN, 0};
        // The wait is cut into 20 ms pieces so that a cleared running_ is noticed soon. A closed
        // connection also counts as readable, and the recv that follows then reports it.
        int rc = poll(&p, 1, 20);
        if (rc > 0) return true;
    }
    return false;
}

// TCP may deliver a frame in pieces, so it reads on until n bytes are there. False means the peer
// closed, an error occurred or the server is stopping; a partly read frame is then given up.
bool ReadExactly(int s, std::uint8_t* buffer, std::size_t n, const std::atomic<bool>& running) {
    std::size_t got = 0;
    while (got < n) {
        if (!WaitReadable(s, running)) return false;
        ssize_t r = ::recv(s, buffer + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

void SendBytes(int s, const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE, which would end the process. One send may take only part of the data, hence the
        // loop.
        ssize_t r = ::send(s, data, n, MSG_NOSIGNAL);
        if (r <= 0) return;
        data += r;
        n -= static_cast<std::size_t>(r);
    }
}

}  // namespace

FakeNetworkCutter::FakeNetworkCutter() = default;

FakeNetworkCutter::~FakeNetworkCutter() { Stop(); }

bool FakeNetworkCutter::Start(std::uint16_t controlPort, std::uint16_t printPort) {
    controlListen_ = Listen(controlPort, controlPort_);
    printListen_ = Listen(printPort, printPort_);
    if (controlListen_ < 0 || printListen_ < 0) {
        // One of the two sockets may have opened, and Stop closes whichever did.
        Stop();
        return false;
    }
    // Must be set before the threads start, as their loops would otherwise end at once.
    running_ = true;
    controlThread_ = std::thread([this] { ServeControl(); });
    printThread_ = std::thread([this] { ServePrint(); });
    return true;
}

// The threads are joined before the listening sockets are closed, because they still poll those
// descriptors. A second call does nothing: the threads are no longer joinable and the descriptors
// are -1.
void FakeNetworkCutter::Stop() {
    running_ = false;
    if (controlThread_.joinable()) controlThread_.join();
    if (printThread_.joinable()) printThread_.join();
    if (controlListen_ >= 0) ::close(controlListen_);
    if (printListen_ >= 0) ::close(printListen_);
    controlListen_ = printListen_ = -1;
}

void FakeNetworkCutter::SetScript(std::uint16_t code, Script script) {
    std::lock_guard<std::mutex> g(mutex_);
    scripts_[code] = script;
}

void FakeNetworkCutter::SetBulkScript(Script script) {
    std::lock_guard<std::mutex> g(mutex_);
    bulkScript_ = script;
}

void FakeNetworkCutter::ServeControl() {
    while (running_) {
        if (!WaitReadable(controlListen_, running_)) break;
        int s = ::accept4(controlListen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        ++controlConnections_;
        AddLog("CONNECT control");
        for (;;) {
            std::uint8_t header[3];
            if (!ReadExactly(s, header, 3, running_)) break;
            // The length is big-endian and covers neither the 3 header bytes nor the check byte at
            // the end. A header with 01 02 in its last two bytes announces 258 bytes, so 259 more
            // are read.
            std::size_t n = static_cast<std::size_t>(header[1] << 8 | header[2]);
            std::vector<std::uint8_t> frame(header, header + 3);
            frame.resize(3 + n + 1);
            if (!ReadExactly(s, frame.data() + 3, n + 1, running_)) break;
            AddLog("FRAME " + HexBytes(frame.data(), frame.size()));
            Handle(s, frame);
        }
        AddLog("DISCONNECT control");
        ::close(s);
    }
}

void FakeNetworkCutter::ServePrint() {
    while (running_) {
        if (!WaitReadable(printListen_, running_)) break;
        int s = ::accept4(printListen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        AddLog("CONNECT print");
        std::size_t total = 0;
        std::uint8_t buffer[65536];
        while (WaitReadable(s, running_)) {
            ssize_t r = ::recv(s, buffer, sizeof buffer, 0);
            if (r <= 0) break;
            total += static_cast<std::size_t>(r);
            // Locked for each block and released at the end of the pass, so PrintData can be read
            // during a transfer and AddLog can take the same mutex afterwards.
            std::lock_guard<std::mutex> g(mutex_);
            printData_.insert(printData_.end(), buffer, buffer + r);
        }
        AddLog("PRINT bytes=" + std::to_string(total));
        ::close(s);
    }
}

// Byte 3 selects the kind: 0 is a control request, 1 a bulk read, 2 a bulk write. A frame that
// fails the check is logged and gets no answer, so the client sees a time-out.
void FakeNetworkCutter::Handle(int s, const std::vector<std::uint8_t>& frame) {
    if (!TcpTransport::CheckTcpFrame(frame.data(), frame.size()) || frame.size() < 5) {
        AddLog("BAD FRAME");
        return;
    }
    std::uint8_t kind = frame[3];
    Script script;
    if (kind == 0 && frame.size() >= 8) {
        std::uint16_t code = static_cast<std::uint16_t>(frame[4] << 8 | frame[5]);
        {
            std::lock_guard<std::mutex> g(mutex_);
            auto it = scripts_.find(code);
            if (it != scripts_.end()) {
                // The copy is taken before the countdown, so busy = 2 gives exactly two busy
                // answers. Working on the copy also frees mutex_ before the reply, which may
                // sleep.
                script = it->second;
                if (it->second.busy > 0) --it->second.busy;
            }
        }
        std::vector<std::uint8_t> answer = {0, frame[4], frame[5], 0};
        if (script.silent) return;
        if (script.busy > 0) {
            // A busy reply carries no data and the request does not reach cutter_, so the client
            // has to send it again.
            answer[3] = 2;
            Answer(s, answer, script);
            return;
        }
        answer[3] = static_cast<std::uint8_t>(script.status);
        // A 1 in byte 6 means a read, with the wanted size in bytes 7 and 8; including the check
        // byte such a frame has at least 10 bytes.
        if (frame[6] == 1 && frame.size() >= 10) {
            std::size_t wanted = static_cast<std::size_t>(frame[7] << 8 | frame[8]);
            std::vector<std::uint8_t> data = cutter_.ControlIn(code, wanted);
            answer.insert(answer.end(), data.begin(), data.end());
            for (int i = 0; i < script.extraData; ++i) answer.push_back(static_cast<std::uint8_t>(0xE0 + i));
        } else {
            // The data starts at byte 7 and the last byte is the check, so 8 bytes are taken off
            // the size; a request without data is 8 bytes long and passes a length of 0.
            cutter_.Request(code, frame.data() + 7, frame.size() - 8);
        }
        Answer(s, answer, script);
    } else if (kind == 1) {
        {
            std::lock_guard<std::mutex> g(mutex_);
            script = bulkScript_;
        }
        std::vector<std::uint8_t> answer = {1};
        std::vector<std::uint8_t> data = cutter_.BulkIn(1019);
        answer.insert(answer.end(), data.begin(), data.end());
        Answer(s, answer, script);
    } else if (kind == 2) {
        {
            std::lock_guard<std::mutex> g(mutex_);
            script = bulkScript_;
        }
        // Here 4 bytes come before the data and the check byte follows it, which makes 5 to take
        // off.
        cutter_.BulkOut(frame.data() + 4, frame.size() - 5);
        Answer(s, {2}, script);
    }
}

void FakeNetworkCutter::Answer(int s, std::vector<std::uint8_t> payload, const Script& script) {
    std::vector<std::uint8_t> frame = TcpTransport::BuildTcpFrame(payload.data(), payload.size());
    // Adding 1 changes the last byte whatever its value, as 0xFF wraps to 0, so the check is
    // certain to differ.
    if (script.badCheck) frame.back() = static_cast<std::uint8_t>(frame.back() + 1);
    if (script.split && frame.size() > 2) {
        std::size_t half = frame.size() / 2;
        SendBytes(s, frame.data(), half);
        // The pause makes it likely that the halves arrive separately, which tests that the client
        // puts a split frame together.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SendBytes(s, frame.data() + half, frame.size() - half);
    } else {
        SendBytes(s, frame.data(), frame.size());
    }
}

void FakeNetworkCutter::AddLog(const std::string& line) {
    std::lock_guard<std::mutex> g(mutex_);
    log_.push_back(line);
}

std::vector<std::string> FakeNetworkCutter::Log() const {
    std::lock_guard<std::mutex> g(mutex_);
    return log_;
}

void FakeNetworkCutter::ClearLog() {
    std::lock_guard<std::mutex> g(mutex_);
    log_.clear();
}

std::vector<std::uint8_t> FakeNetworkCutter::PrintData() const {
    std::lock_guard<std::mutex> g(mutex_);
    return printData_;
}
