/*
 * Declares the USB backend that hands out numeric handles and keeps the libusb handle, interface
 * and endpoints behind each in a map.
 */
#pragma once
#include "UsbBackend.h"

#include <map>
#include <memory>
#include <mutex>

// Forward declarations keep the libusb header out of every file that includes this one.
struct libusb_context;
struct libusb_device_handle;

// UsbBackend on libusb-1.0. The kernel's printer driver, when bound, is
// detached while the interface is claimed and attached again afterwards.
class LibusbBackend : public UsbBackend {
public:
    LibusbBackend();
    ~LibusbBackend() override;

    std::vector<UsbPrinterInterface> ListPrinterInterfaces() override;
    DeviceHandle OpenDevice(const std::string& location) override;
    bool CloseDevice(DeviceHandle handle) override;
    bool ClaimInterface(DeviceHandle handle) override;
    void ReleaseInterface(DeviceHandle handle) override;
    std::uint16_t InterfaceIndex(DeviceHandle handle, bool withAltSetting) override;
    int ControlTransfer(DeviceHandle handle, std::uint8_t requestType, std::uint8_t request,
                        std::uint16_t value, std::uint16_t index, void* data,
                        std::uint16_t length, unsigned timeoutMs) override;
    int BulkWrite(DeviceHandle handle, const void* data, int length, unsigned timeoutMs) override;
    int BulkRead(DeviceHandle handle, void* buffer, int length, unsigned timeoutMs) override;

private:
    // What a transfer needs to know about one opened interface.
    struct Open {
        libusb_device_handle* handle = nullptr;
        int interfaceNumber = 0;
        int altSetting = 0;
        // Endpoint addresses as the descriptor gives them, with 0 for a direction that has none.
        unsigned char endpointOut = 0;
        unsigned char endpointIn = 0;
    };
    Open* Find(DeviceHandle handle);

    // Null when libusb could not be initialised.
    libusb_context* context_ = nullptr;
    // Taken around lookups, insertions and removals in open_, and around the use of next_.
    std::mutex mutex_;
    std::map<DeviceHandle, Open> open_;
    DeviceHandle next_ = 1;
};
