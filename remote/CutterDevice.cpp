/*
 * Queries a cutter and sends it data over a replaceable transport. A typical query sends a request
 * code, polls the status until the device announces an answer length, then reads that many bytes,
 * all under one TransportLock so that another holder of the lock cannot slip in between. Connect
 * comes first: its handshake also settles m_byteSwap, which the number readers apply to what they
 * receive. Failures come back as -1, false or all-ones words.
 */
#include "CutterDevice.h"

#include "RemoteFile.h"
#include "RemoteMessage.h"
#include "TransportLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr std::uint32_t kFailedWord = 0xFFFFFFFFu;
constexpr int kTextBuffer = 256;
constexpr int kBulkChunk = 2048;

}  // namespace

// Swaps only when the handshake found a foreign byte order: 0x1234 becomes 0x3412.
std::uint16_t CutterDevice::Swap16(std::uint16_t v) const {
    return m_byteSwap ? static_cast<std::uint16_t>(v << 8 | v >> 8) : v;
}

std::uint32_t CutterDevice::Swap32(std::uint32_t v) const {
    if (!m_byteSwap) return v;
    return (v & 0xFF) << 24 | (v & 0xFF00) << 8 | (v >> 8 & 0xFF00) | v >> 24;
}

// Closes the old transport but does not delete it; the caller gets it back and decides its fate.
DeviceTransport* CutterDevice::SetTransport(DeviceTransport* t) {
    DeviceTransport* old = m_transport;
    if (old) old->Close();
    m_transport = t;
    return old;
}

bool CutterDevice::ControlOut(std::uint16_t code, const void* data, int length) {
    return m_transport && m_transport->ControlOut(code, data, length);
}

int CutterDevice::ControlIn(std::uint16_t code, void* buffer, int length) {
    return m_transport ? m_transport->ControlIn(code, buffer, length) : -1;
}

// For callers that already hold the lock. A short answer counts as a failed read, so no
// half-filled words get out.
void CutterDevice::ReadStatusUnlocked(std::uint32_t& statusWord, std::uint32_t& flagWord) {
    unsigned char answer[8];
    if (ControlIn(RC_STATUS, answer, 8) != 8) {
        statusWord = flagWord = kFailedWord;
        return;
    }
    std::memcpy(&statusWord, answer, 4);
    std::memcpy(&flagWord, answer + 4, 4);
    statusWord = Swap32(statusWord);
    flagWord = Swap32(flagWord);
}

void CutterDevice::ReadStatus(std::uint32_t& statusWord, std::uint32_t& flagWord) {
    TransportLock lock(m_transport, kLockWaitMs);
    if (!lock.IsLocked()) {
        statusWord = flagWord = kFailedWord;
        return;
    }
    ReadStatusUnlocked(statusWord, flagWord);
}

// Returns the answer length the device puts in the top byte of the flags: 0x08000000 means 8
// bytes, and no answer can exceed 255.
int CutterDevice::WaitDataReady() {
    Clock::time_point start = Clock::now();
    SleepMs(5);
    for (;;) {
        if (ElapsedMs(start) > kDataReadyLimitMs) return -1;
        std::uint32_t status, flags;
        ReadStatusUnlocked(status, flags);
        // Must precede the length test: a failed read leaves all ones, which would otherwise pass
        // as 255 bytes.
        if (flags & kFlagError) return -1;
        if (flags >> 24) return static_cast<int>(flags >> 24);
        SleepMs(10);
    }
}

bool CutterDevice::WaitWhileBusy() {
    Clock::time_point start = Clock::now();
    SleepMs(5);
    for (;;) {
        if (ElapsedMs(start) > kBusyLimitMs) return false;
        std::uint32_t status, flags;
        ReadStatus(status, flags);
        if (status == kFailedWord || (flags & kFlagError)) return false;
        if (!(flags & kFlagBusy)) return true;
        SleepMs(10);
    }
}

int CutterDevice::QueryBytes(std::uint16_t code, void* buffer, int max) {
    TransportLock lock(m_transport, kLockWaitMs);
    if (!lock.IsLocked()) return -1;
    if (!Request(code)) return -1;
    int n = WaitDataReady();
    if (n < 0) return -1;
    // A longer answer is cut to the buffer: 20 bytes announced for a buffer of 8 reads 8.
    if (static_cast<unsigned>(n) > static_cast<unsigned>(max)) n = max;
    if (n == 0) return 0;
    return ControlIn(RC_READ_DATA, buffer, n);
}

// A shorter answer fails; a longer one passes with its first length bytes.
bool CutterDevice::QueryExact(std::uint16_t code, void* buffer, int length) {
    return QueryBytes(code, buffer, length) == length;
}

bool CutterDevice::QueryWords(std::uint16_t code, std::int16_t* values, int n) {
    if (!QueryExact(code, values, 2 * n)) return false;
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<std::int16_t>(Swap16(static_cast<std::uint16_t>(values[i])));
    return true;
}

// With lengths of at most 255 bytes, n can be up to 63 here and 127 in QueryWords.
bool CutterDevice::QueryDwords(std::uint16_t code, std::int32_t* values, int n) {
    if (!QueryExact(code, values, 4 * n)) return false;
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<std::int32_t>(Swap32(static_cast<std::uint32_t>(values[i])));
    return true;
}

bool CutterDevice::QueryString(std::uint16_t code, std::string& text) {
    char buffer[kTextBuffer];
    int n = QueryBytes(code, buffer, kTextBuffer);
    if (n < 1) return false;
    // strnlen keeps within the n bytes read when the device sends no terminator.
    text.assign(buffer, strnlen(buffer, static_cast<size_t>(n)));
    return true;
}

int CutterDevice::GetWord(std::uint16_t code) {
    std::int16_t value = 0;
    return QueryWords(code, &value, 1) ? value : -1;
}

int CutterDevice::GetByte(std::uint16_t code) {
    unsigned char value = 0;
    return QueryExact(code, &value, 1) ? value : -1;
}

std::uint16_t CutterDevice::Handshake() {
    TransportLock lock(m_transport, kLockWaitMs);
    if (!lock.IsLocked()) return 0xFFFF;
    unsigned char answer[4];
    if (ControlIn(RC_HANDSHAKE, answer, 4) != 4) return 0xFFFF;
    std::uint16_t first, second;
    std::memcpy(&first, answer, 2);
    std::memcpy(&second, answer + 2, 2);
    // The device sends 0x1234 in its own byte order; read as anything else, such as 0x3412, it
    // turns swapping on for later reads.
    m_byteSwap = second != 0x1234;
    return first;
}

bool CutterDevice::Connect() {
    if (!m_transport || !m_transport->Open()) return false;
    // A device that does not answer 1 is closed again, so a failed handshake leaves no open
    // transport.
    if (Handshake() != 1) {
        m_transport->Close();
        return false;
    }
    return true;
}

void CutterDevice::CloseTransport() {
    if (m_transport) m_transport->Close();
}

bool CutterDevice::IsConnected() { return m_transport && m_transport->IsConnected(); }

bool CutterDevice::ReadVersion(std::string& text, int n) {
    if (n < 0 || n > 254) return false;
    return QueryString(static_cast<std::uint16_t>(RC_VERSION + n), text);
}

bool CutterDevice::ReadSerialNumber(std::string& text) { return QueryString(RC_SERIAL_NUMBER, text); }

bool CutterDevice::ReadWorkBounds(std::int32_t first[2], std::int32_t second[2]) {
    std::int32_t v[4];
    if (!QueryDwords(RC_WORK_BOUNDS, v, 4)) return false;
    first[0] = v[0];
    first[1] = v[1];
    second[0] = v[2];
    second[1] = v[3];
    return true;
}

bool CutterDevice::ReadWorkSize(std::int32_t* width, std::int32_t* height) {
    std::int32_t v[2];
    if (!QueryDwords(RC_WORK_SIZE, v, 2)) return false;
    *width = v[0];
    *height = v[1];
    return true;
}

bool CutterDevice::ReadDeviceId(std::string& text) {
    TransportLock lock(m_transport, kLockWaitMs);
    if (!lock.IsLocked()) return false;
    if (!Request(RC_DEVICE_ID)) return false;
    // The text comes through BulkIn without an announced length, so this waits for the device to
    // go idle rather than for a byte count.
    if (!WaitWhileBusy()) return false;
    std::string received;
    std::vector<char> chunk(kBulkChunk);
    Clock::time_point start = Clock::now();
    for (;;) {
        // A cutter that never finishes its text must not hold the lock (and
        // with it every process) for ever.
        if (ElapsedMs(start) > kDeviceIdReadLimitMs) return false;
        int n = m_transport->BulkIn(chunk.data(), kBulkChunk);
        // A count above the chunk size would index past the chunk below.
        if (n < 0 || n > kBulkChunk) return false;
        if (n == 0) {
            SleepMs(10);
            continue;
        }
        // Text past the limit is dropped, but reading goes on to the terminator so the rest is not
        // left for the next reader.
        if (received.size() < kMaxDeviceIdText)
            received.append(chunk.data(), std::min<size_t>(static_cast<size_t>(n), kMaxDeviceIdText - received.size()));
        // The end shows only as a zero in the last byte of a chunk; c_str below then cuts at the
        // first zero.
        if (chunk[static_cast<size_t>(n) - 1] == '\0') break;
    }
    text.assign(received.c_str());
    return true;
}

int CutterDevice::ReadRawBlock(void* buffer, int length) {
    TransportLock lock(m_transport, kLockWaitMs);
    if (!lock.IsLocked()) return -1;
    int n = ControlIn(RC_RAW_BLOCK, buffer, length);
    // Only the first two 32-bit words are put in host order, which needs 8 bytes; the rest stays
    // as received.
    if (n > 7) {
        auto* words = static_cast<unsigned char*>(buffer);
        for (int i = 0; i < 2; ++i) {
            std::uint32_t v;
            std::memcpy(&v, words + 4 * i, 4);
            v = Swap32(v);
            std::memcpy(words + 4 * i, &v, 4);
        }
    }
    return n;
}

bool CutterDevice::Send(const void* data, int length) {
    return m_transport && m_transport->BulkOut(data, length);
}

bool CutterDevice::OutputFile(const std::string& path, const char* docName) {
    RemoteFile file;
    if (!file.Open(path)) {
        ShowRemoteMessage(std::string("Cannot open the file ") + path + ": " + std::strerror(errno),
                          "File error");
        return false;
    }
    // Without a transport this is false and the file is still closed.
    bool ok = m_transport && m_transport->PrintFile(file, docName);
    file.Close();
    return ok;
}
