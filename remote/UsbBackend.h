#pragma once
// USB access as the USB printer transport needs it: the printer-class
// interfaces present, and control and bulk transfers on one of them.
// libusb implements it in the libraries; tests use a scripted device.

#include <cstdint>
#include <string>
#include <vector>

using DeviceHandle = std::intptr_t;
constexpr DeviceHandle INVALID_HANDLE_VALUE = -1;

struct UsbPrinterInterface {
    std::string location;      // "bus:address:interface:altsetting", the device path
    std::string serialNumber;  // the device's serial-number string, may be empty
    std::string deviceId;      // the IEEE 1284 identification text, may be empty
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;

    virtual std::vector<UsbPrinterInterface> ListPrinterInterfaces() = 0;
    virtual DeviceHandle OpenDevice(const std::string& location) = 0;
    virtual bool CloseDevice(DeviceHandle handle) = 0;
    // The printer-class interface is claimed only while an exchange runs, so
    // the spooler can print between exchanges.
    virtual bool ClaimInterface(DeviceHandle handle) = 0;
    virtual void ReleaseInterface(DeviceHandle handle) = 0;
    // wIndex for requests to the interface: its number, and for the class's
    // device-identification request its number and alternate setting.
    virtual std::uint16_t InterfaceIndex(DeviceHandle handle, bool withAltSetting) = 0;
    // A control transfer with this setup; bytes moved in the data stage, or -1.
    virtual int ControlTransfer(DeviceHandle handle, std::uint8_t requestType,
                                std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                void* data, std::uint16_t length, unsigned timeoutMs) = 0;
    // Bulk transfers on the interface's endpoints; bytes moved, or -1.
    virtual int BulkWrite(DeviceHandle handle, const void* data, int length,
                          unsigned timeoutMs) = 0;
    virtual int BulkRead(DeviceHandle handle, void* buffer, int length, unsigned timeoutMs) = 0;

    static UsbBackend& Default();
    static void SetDefaultForTesting(UsbBackend* backend);
};
