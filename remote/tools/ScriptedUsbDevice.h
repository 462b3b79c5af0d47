#pragma once
// A scripted USB printer and spooler for tests of the USB transport: the
// UsbBackend and PrinterSpooler seams answer from a script and record every
// call.

#include "PrinterSpooler.h"
#include "UsbBackend.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedUsbDevice : public UsbBackend {
public:
    struct Transfer {
        std::uint8_t requestType;
        std::uint8_t request;
        std::uint16_t value;
        std::uint16_t index;
        std::uint16_t length;
        std::vector<std::uint8_t> dataOut;  // host-to-device bytes
    };

    std::vector<UsbPrinterInterface> interfaces;
    // Answers of device-to-host control transfers, taken in order; an empty
    // queue answers with `defaultAnswer`.
    std::deque<std::vector<std::uint8_t>> answers;
    std::vector<std::uint8_t> defaultAnswer{0, 0, 0};
    bool failControl = false;
    bool failClaim = false;
    std::string deviceId = "MFG:Corvane;MDL:NB-18;";
    std::vector<std::uint8_t> bulkInData;
    std::vector<std::uint8_t> bulkOutData;

    std::vector<Transfer> transfers;
    std::vector<std::string> opened;
    int openCount = 0;
    int closeCount = 0;
    int claims = 0;
    int releases = 0;

    std::vector<UsbPrinterInterface> ListPrinterInterfaces() override { return interfaces; }
    DeviceHandle OpenDevice(const std::string& location) override;
    bool CloseDevice(DeviceHandle handle) override;
    bool ClaimInterface(DeviceHandle handle) override;
    void ReleaseInterface(DeviceHandle handle) override { ++releases; }
    std::uint16_t InterfaceIndex(DeviceHandle handle, bool withAltSetting) override {
        return withAltSetting ? 0x0000 : 0;
    }
    int ControlTransfer(DeviceHandle handle, std::uint8_t requestType, std::uint8_t request,
                        std::uint16_t value, std::uint16_t index, void* data, std::uint16_t length,
                        unsigned timeoutMs) override;
    int BulkWrite(DeviceHandle handle, const void* data, int length, unsigned timeoutMs) override;
    int BulkRead(DeviceHandle handle, void* buffer, int length, unsigned timeoutMs) override;

private:
    DeviceHandle next_ = 100;
};

class ScriptedSpooler : public PrinterSpooler {
public:
    std::vector<PrinterInfo> printers;
    bool failEnum = false;
    struct Job {
        std::string printer, docName;
        std::vector<std::uint8_t> data;
        int writes = 0;
        bool finished = false, ok = false;
    };
    std::vector<Job> jobs;
    // Largest number of bytes one Write takes (to test partial writes).
    int maxWrite = 1 << 30;
    int failAfterWrites = -1;

    bool GetPrinter(const std::string& name, PrinterInfo& info) override;
    bool EnumPrinters(std::vector<PrinterInfo>& list) override;
    std::unique_ptr<RawPrintJob> StartRawJob(const std::string& printerName,
                                             const std::string& docName) override;
};
