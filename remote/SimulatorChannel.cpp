#include "SimulatorChannel.h"

#include "Notify.h"
#include "SimulatorSharedMemory.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

using namespace SimulatorSharedMemory;

namespace {

// The target of the client in this process that opened an area last. The
// header can only carry a 32-bit value, so it carries our process id, and a
// close in this process looks the target up here. Both libraries run in one
// process, each with its own copy of every variable, so the target is kept
// in a small mapping named after the process that both of them map: the
// single-model library's close then tells the series library's client when
// that one opened the area last. Targets of other processes cannot be
// called from here.
std::string ProcessRecordName() { return "Vantrelia notify target " + std::to_string(getpid()); }

struct ProcessRecordData {
    std::uintptr_t target;
    std::uint32_t users;  // copies of this code in the process that map the record
};

// This library's mapping of the record. The name stays while any library
// maps the record: the last one to go removes it, so a library loaded again
// finds the record the other one still uses instead of making a new one.
class ProcessRecord {
public:
    ~ProcessRecord() {
        if (!m_memory.IsOpen()) return;
        if (std::atomic_ref<std::uint32_t>(Data()->users).fetch_sub(1) == 1) SharedMemory::Remove(m_name);
    }

    // Null when the record cannot be mapped.
    ProcessRecordData* Get() {
        if (!m_memory.IsOpen()) {
            m_name = ProcessRecordName();
            if (!m_memory.OpenOrCreate(m_name, sizeof(ProcessRecordData),
                                       [](void* data) { std::memset(data, 0, sizeof(ProcessRecordData)); }))
                return nullptr;
            std::atomic_ref<std::uint32_t>(Data()->users).fetch_add(1);
        }
        return Data();
    }

private:
    ProcessRecordData* Data() const { return static_cast<ProcessRecordData*>(m_memory.Data()); }

    SharedMemory m_memory;
    std::string m_name;
};

ProcessRecord g_processRecord;

void SetLastNotify(RemoteNotifyHandle notify) {
    if (ProcessRecordData* record = g_processRecord.Get())
        record->target = reinterpret_cast<std::uintptr_t>(notify);
}

RemoteNotifyHandle LastNotify() {
    const ProcessRecordData* record = g_processRecord.Get();
    return record ? reinterpret_cast<RemoteNotifyHandle>(record->target) : nullptr;
}

std::uint32_t NotifyToken(RemoteNotifyHandle notify) {
    return notify ? static_cast<std::uint32_t>(getpid()) : 0;
}

}  // namespace

std::string MakeSimulatorMemoryName(const std::string& model) { return "IPC Memory for " + model; }

SimulatorChannel::SimulatorChannel() = default;

void SimulatorChannel::CreateEvents() {
    if (m_controlRequest) return;
    namespace N = SimulatorEventNames;
    m_controlRequest = NamedEvent::Create(N::kControlRequest);
    m_controlAcknowledge = NamedEvent::Create(N::kControlAcknowledge);
    m_bulkOutRequest = NamedEvent::Create(N::kBulkOutRequest);
    m_bulkOutAcknowledge = NamedEvent::Create(N::kBulkOutAcknowledge);
    m_bulkInRequest = NamedEvent::Create(N::kBulkInRequest);
    m_bulkInAcknowledge = NamedEvent::Create(N::kBulkInAcknowledge);
    m_outputFileRequest = NamedEvent::Create(N::kOutputFileRequest);
    m_outputFileAcknowledge = NamedEvent::Create(N::kOutputFileAcknowledge);
    m_disconnect = NamedEvent::Create(N::kDisconnect);
}

SimulatorChannel::~SimulatorChannel() { m_view.Close(); }

std::size_t SimulatorChannel::PathAreaSize() const {
    const unsigned char* v = View();
    std::size_t first = std::min({Get16(v, kControlPipe), Get16(v, kBulkOutPipe), Get16(v, kBulkInPipe)});
    return first > kOutputFilePath ? first - kOutputFilePath : 0;
}

bool SimulatorChannel::GetPipe(std::size_t offsetField, std::size_t minCapacity, SimulatorPipe& pipe) const {
    unsigned char* v = View();
    if (!v || m_view.Size() < kOutputFilePath + 1) return false;
    std::size_t offset = Get16(v, offsetField);
    // A pipe may not reach into the header or past the end of the mapping.
    if (offset <= kOutputFilePath || offset + kPipeData > m_view.Size()) return false;
    std::uint16_t maxPacket = Get16(v, offset + kPipeMaxPacket);
    std::uint16_t capacity = Get16(v, offset + kPipeCapacity);
    if (maxPacket == 0 || (maxPacket & (maxPacket - 1)) != 0) return false;
    if (capacity < minCapacity || offset + kPipeData + capacity > m_view.Size()) return false;
    pipe.base = v + offset;
    pipe.maxPacket = maxPacket;
    pipe.capacity = capacity;
    return true;
}

bool SimulatorChannel::CheckLayout() const {
    SimulatorPipe p;
    return GetPipe(kControlPipe, 5, p) && GetPipe(kBulkOutPipe, 1, p) && GetPipe(kBulkInPipe, 1, p) &&
           PathAreaSize() >= 1;
}

DeviceHandle SimulatorChannel::Open(const std::string& name, RemoteNotifyHandle notify) {
    // The events are made on first use rather than when the library loads,
    // so that loading it leaves nothing behind in shared memory.
    CreateEvents();
    if (!m_view.Open(MakeSimulatorMemoryName(name))) return INVALID_HANDLE_VALUE;
    if (m_view.Size() < kOutputFilePath + 1 || !CheckLayout()) {
        // A simulator that describes its area wrongly is treated as absent.
        m_view.Close();
        return INVALID_HANDLE_VALUE;
    }
    unsigned char* v = View();
    Put32(v, kClientWindow, 0);
    Put32(v, kNotifyWindow, NotifyToken(notify));
    if (notify) SetLastNotify(notify);
    if (v[kPresence] & 1) {
        PostDeviceChange(notify);
        return m_view.Handle();
    }
    Close(m_view.Handle());
    return INVALID_HANDLE_VALUE;
}

void SimulatorChannel::Close(DeviceHandle handle) {
    if (unsigned char* v = View()) {
        if (v[kPresence] & 1) {
            if (m_disconnect) m_disconnect->Set();
            if (Get32(v, kNotifyWindow) == static_cast<std::uint32_t>(getpid()))
                PostDeviceChange(LastNotify());
        }
    }
    // Unmapping also closes the mapping's descriptor, which is the handle.
    m_view.Close();
}

bool SimulatorChannel::IsPresent() {
    unsigned char* v = View();
    if (!v) return false;
    // The client main window field stays 0: a library has no main window of
    // its own here.
    return (v[kPresence] & 1) != 0;
}

bool SimulatorChannel::Stage(NamedEvent* request, NamedEvent* acknowledge) {
    if (!request || !acknowledge) return false;
    request->Set();
    bool ok = acknowledge->Wait(kStageTimeoutMs);
    acknowledge->Reset();
    return ok;
}

bool SimulatorChannel::SignalControl() {
    return Stage(m_controlRequest.get(), m_controlAcknowledge.get());
}

bool SimulatorChannel::PostSetup(std::uint8_t type, std::uint8_t request, std::uint16_t value,
                                 std::uint16_t index, std::uint16_t length) {
    unsigned char* v = View();
    if (!v) return false;
    v[kSetupPending] = 1;
    v[kRequestType] = type;
    v[kRequest] = request;
    Put16(v, kValue, value);
    Put16(v, kIndex, 0);
    Put16(v, kLength, length);
    bool ok = SignalControl();
    v[kSetupPending] = 0;
    return ok;
}

bool SimulatorChannel::ControlOut(std::uint8_t type, std::uint8_t request, std::uint16_t value,
                                  std::uint16_t index, const void* data, int length) {
    if (length < 0 || length + 4 > 0xFFFF || !IsPresent()) return false;
    if (!PostSetup(static_cast<std::uint8_t>(type & 0x7F), request, value, index,
                   static_cast<std::uint16_t>(length + 4)))
        return false;
    const auto* src = static_cast<const unsigned char*>(data);
    SimulatorPipe pipe;
    if (!GetPipe(kControlPipe, 5, pipe)) return false;
    pipe.base[kPipeDirection] = kDirectionHostToDevice;
    unsigned char* d = pipe.base + kPipeData;
    d[0] = request;
    d[1] = static_cast<unsigned char>(value >> 8);
    d[2] = static_cast<unsigned char>(value & 0xFF);
    d[3] = 0;
    int c = std::min<int>(pipe.capacity - 4, length);
    if (c > 0) std::memcpy(d + 4, src, static_cast<size_t>(c));
    Put16(pipe.base, kPipeLength, static_cast<std::uint16_t>(c + 4));
    if (!SignalControl()) return false;
    int sent = c;
    while (sent < length) {
        if (!GetPipe(kControlPipe, 5, pipe)) return false;
        pipe.base[kPipeDirection] = kDirectionHostToDevice;
        c = std::min<int>(pipe.capacity, length - sent);
        std::memcpy(pipe.base + kPipeData, src + sent, static_cast<size_t>(c));
        Put16(pipe.base, kPipeLength, static_cast<std::uint16_t>(c));
        if (!SignalControl()) return false;
        sent += c;
    }
    if (!GetPipe(kControlPipe, 5, pipe)) return false;
    pipe.base[kPipeDirection] = kDirectionDeviceToHost;
    Put16(pipe.base, kPipeLength, 0);
    return SignalControl();
}

int SimulatorChannel::ControlIn(std::uint8_t type, std::uint8_t request, std::uint16_t value,
                                std::uint16_t index, void* buffer, int length) {
    if (length < 0 || length > 0xFFFF || !IsPresent()) return -1;
    if (!PostSetup(static_cast<std::uint8_t>(type | 0x80), request, value, index,
                   static_cast<std::uint16_t>(length)))
        return -1;
    SimulatorPipe pipe;
    if (!GetPipe(kControlPipe, 5, pipe)) return -1;
    pipe.base[kPipeDirection] = kDirectionDeviceToHost;
    auto* dst = static_cast<unsigned char*>(buffer);
    int copied = 0;
    for (;;) {
        if (!SignalControl()) return -1;
        if (!GetPipe(kControlPipe, 5, pipe)) return -1;
        std::uint16_t packet = Get16(pipe.base, kPipeLength);
        if (packet > pipe.capacity) return -1;  // the simulator claims more than its pipe holds
        int c = std::min<int>(packet, length - copied);
        if (c > 0) std::memcpy(dst + copied, pipe.base + kPipeData, static_cast<size_t>(c));
        copied += c;
        if (packet == 0 || packet % pipe.maxPacket != 0 || copied >= length) break;
    }
    pipe.base[kPipeDirection] = kDirectionHostToDevice;
    Put16(pipe.base, kPipeLength, 0);
    if (!SignalControl()) return -1;
    return copied;
}

int SimulatorChannel::BulkOut(const void* data, int length) {
    if (length < 0 || !IsPresent()) return -1;
    unsigned char* v = View();
    if (v[kState] & 0x80) return 0;
    SimulatorPipe pipe;
    if (!GetPipe(kBulkOutPipe, 1, pipe)) return -1;
    pipe.base[kPipeDirection] = kDirectionHostToDevice;
    int c = std::min<int>(pipe.capacity, length);
    Put16(pipe.base, kPipeLength, static_cast<std::uint16_t>(c));
    if (c > 0) std::memcpy(pipe.base + kPipeData, data, static_cast<size_t>(c));
    if (!Stage(m_bulkOutRequest.get(), m_bulkOutAcknowledge.get())) return -1;
    return c;
}

int SimulatorChannel::BulkIn(void* buffer, int length) {
    if (length < 0 || !IsPresent()) return -1;
    if (!Stage(m_bulkInRequest.get(), m_bulkInAcknowledge.get())) return -1;
    SimulatorPipe pipe;
    if (!GetPipe(kBulkInPipe, 1, pipe)) return -1;
    pipe.base[kPipeDirection] = kDirectionDeviceToHost;
    std::uint16_t packet = Get16(pipe.base, kPipeLength);
    if (packet > pipe.capacity) return -1;
    int c = std::min<int>(packet, length);
    if (c > 0) std::memcpy(buffer, pipe.base + kPipeData, static_cast<size_t>(c));
    return c;
}

bool SimulatorChannel::RequestOutputFile(const std::string& path) {
    if (!IsPresent() || !CheckLayout()) return false;
    // The path with its NUL must fit the area before the first pipe.
    if (path.size() >= PATH_MAX || path.size() + 1 > PathAreaSize()) return false;
    std::memcpy(View() + kOutputFilePath, path.c_str(), path.size() + 1);
    return Stage(m_outputFileRequest.get(), m_outputFileAcknowledge.get());
}
