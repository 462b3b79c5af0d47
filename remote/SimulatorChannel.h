#pragma once
// The client side of the USB simulator's shared area: USB-like transfers,
// one stage at a time, each signalled by a request event and confirmed by an
// acknowledge event within 500 ms.

#include "NamedEvent.h"
#include "RemoteControlApi.h"
#include "SharedMemory.h"
#include "UsbBackend.h"

#include <cstdint>
#include <memory>
#include <string>

class SimulatorChannel {
public:
    SimulatorChannel();
    ~SimulatorChannel();
    SimulatorChannel(const SimulatorChannel&) = delete;
    SimulatorChannel& operator=(const SimulatorChannel&) = delete;

    // Maps the area of the model `name`; the mapping handle, or
    // INVALID_HANDLE_VALUE when it is missing, malformed or the simulator is
    // not present.
    DeviceHandle Open(const std::string& name, RemoteNotifyHandle notify);
    void Close(DeviceHandle handle);
    bool IsPresent();
    bool SignalControl();
    bool PostSetup(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                   std::uint16_t length);
    bool ControlOut(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                    const void* data, int length);
    int ControlIn(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                  void* buffer, int length);
    // Bytes taken, 0 when the simulator is not ready, -1 on failure.
    int BulkOut(const void* data, int length);
    int BulkIn(void* buffer, int length);
    bool RequestOutputFile(const std::string& path);

    static constexpr std::uint32_t kStageTimeoutMs = 500;

private:
    struct SimulatorPipe {
        unsigned char* base = nullptr;
        std::uint16_t maxPacket = 0;
        std::uint16_t capacity = 0;
    };
    // Reads and checks a pipe description the simulator wrote; everything
    // it claims must lie inside the mapping.
    bool GetPipe(std::size_t offsetField, std::size_t minCapacity, SimulatorPipe& pipe) const;
    bool CheckLayout() const;
    std::size_t PathAreaSize() const;
    unsigned char* View() const { return static_cast<unsigned char*>(m_view.Data()); }
    bool Stage(NamedEvent* request, NamedEvent* acknowledge);
    void CreateEvents();

    SharedMemory m_view;
    std::unique_ptr<NamedEvent> m_controlRequest, m_controlAcknowledge;
    std::unique_ptr<NamedEvent> m_bulkOutRequest, m_bulkOutAcknowledge;
    std::unique_ptr<NamedEvent> m_bulkInRequest, m_bulkInAcknowledge;
    std::unique_ptr<NamedEvent> m_outputFileRequest, m_outputFileAcknowledge;
    std::unique_ptr<NamedEvent> m_disconnect;
};
