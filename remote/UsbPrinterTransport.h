#pragma once
// A cutter on a USB port, installed as a CUPS queue with a usb: device URI.
// The queue's URI leads to the USB printer interface (serial number or
// IEEE 1284 identity); cutter requests travel as vendor control transfers,
// bulk data on the interface's endpoints, whole files as RAW print jobs. A
// named mutex serialises every user of one printer across processes.

#include "DeviceTransport.h"
#include "NamedMutex.h"
#include "UsbBackend.h"

#include <memory>
#include <string>
#include <vector>

class PrinterSpooler;

class UsbPrinterTransport : public DeviceTransport {
public:
    // Null seams mean the process-wide defaults (CUPS and libusb).
    explicit UsbPrinterTransport(PrinterSpooler* spooler = nullptr, UsbBackend* usb = nullptr);
    ~UsbPrinterTransport() override;

    bool Open() override;
    bool Close() override;
    bool IsConnected() override;
    bool EnsureConnected() override;
    bool PrintFile(RemoteFile& file, const char* docName) override;
    bool ControlOut(std::uint16_t code, const void* data, int length) override;
    int ControlIn(std::uint16_t code, void* buffer, int length) override;
    bool BulkOut(const void* data, int length) override;
    int BulkIn(void* buffer, int length) override;
    const char* GetName() override;
    bool Lock(std::uint32_t milliseconds) override;
    void Unlock() override;

    bool ReadDeviceId(std::string& text);
    void SetPrinterName(const std::string& name);
    // Lists the local printers whose driver name begins with either filter
    // (case-sensitive; a null filter never matches; no filter at all lists
    // every printer). The number listed, or -1.
    int EnumPrinters(const char* filter1, const char* filter2);
    // Lists the printers whose driver name equals `filter`, ignoring case.
    int EnumPrinters(const char* filter);
    const char* GetPrinterName(unsigned index) const;

    int GetLockCount() const { return m_lockCount; }
    DeviceHandle GetDeviceHandle() const { return m_device; }
    const std::string& GetDevicePath() const { return m_devicePath; }

    static constexpr int kMaxVendorData = 4089;
    static constexpr std::uint32_t kMutexWaitMs = 10000;
    // The identification text never grows beyond this.
    static constexpr std::size_t kMaxDeviceIdLength = 2048;

protected:
    virtual bool FindDevicePath(const char* printerName, std::string& path);
    virtual DeviceHandle OpenDevice(const std::string& printerName, const std::string& path);
    virtual bool CloseDevice(DeviceHandle handle);
    // Writes the NUL-terminated identification text into `buffer`.
    virtual bool QueryDeviceId(DeviceHandle handle, char* buffer, int length);
    virtual int VendorGet(DeviceHandle handle, std::uint8_t request, std::uint16_t value,
                          std::uint16_t index, void* buffer, std::uint16_t length);
    virtual bool VendorSet(DeviceHandle handle, std::uint8_t request, std::uint16_t value,
                           std::uint16_t index, const void* data, std::uint16_t length);

    PrinterSpooler& Spooler() const;
    UsbBackend& Usb() const;

    DeviceHandle m_device = INVALID_HANDLE_VALUE;
    std::string m_printerName;
    std::string m_devicePath;
    std::unique_ptr<NamedMutex> m_mutex;
    int m_lockCount = 0;
    std::vector<std::string> m_printers;

private:
    PrinterSpooler* spooler_;
    UsbBackend* usb_;
};
