#pragma once
// A USB printer transport whose device is the USB simulator program: the
// device primitives become transfers through the simulator's shared area;
// opening, locking and the cutter requests are those of the USB transport.
// The printer name holds the model name, the device path stays empty and
// the device handle is the mapping's.

#include "RemoteControlApi.h"
#include "SimulatorChannel.h"
#include "UsbPrinterTransport.h"

class SimulatorTransport : public UsbPrinterTransport {
public:
    SimulatorTransport();
    ~SimulatorTransport() override;

    void SetNotifyWindow(RemoteNotifyHandle notify) { m_notify = notify; }

    bool PrintFile(RemoteFile& file, const char* docName) override;
    bool BulkOut(const void* data, int length) override;
    int BulkIn(void* buffer, int length) override;

    // How long a bulk-out waits for a simulator that keeps reporting itself
    // not ready, and the pause between tries.
    static constexpr int kNotReadyLimitMs = 10000;
    static constexpr int kNotReadyPauseMs = 10;

protected:
    bool FindDevicePath(const char* printerName, std::string& path) override;
    DeviceHandle OpenDevice(const std::string& printerName, const std::string& path) override;
    bool CloseDevice(DeviceHandle handle) override;
    bool QueryDeviceId(DeviceHandle handle, char* buffer, int length) override;
    int VendorGet(DeviceHandle handle, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                  void* buffer, std::uint16_t length) override;
    bool VendorSet(DeviceHandle handle, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                   const void* data, std::uint16_t length) override;

private:
    SimulatorChannel m_channel;
    RemoteNotifyHandle m_notify = nullptr;
};
