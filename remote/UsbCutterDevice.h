#pragma once
// A cutter installed as a printer on a USB port; the simulator can stand in
// for it.

#include "CutterDevice.h"
#include "SimulatorTransport.h"
#include "UsbPrinterTransport.h"

#include <string>

class UsbCutterDevice : public CutterDeviceBase {
public:
    // The series library lists printers whose driver name begins with either
    // filter; the single-model library those whose driver name equals the
    // first one, which is also the model name.
    UsbCutterDevice(std::string filter1, std::string filter2, std::string modelName,
                    PrinterSpooler* spooler = nullptr, UsbBackend* usb = nullptr);
    ~UsbCutterDevice() override;

    int EnumPrinters() override;
    const char* GetConnectionName() override;
    const char* GetPrinterName(int index) override;
    bool Open(const std::string& name) override;
    void Close() override;
    bool OpenSimulator(RemoteNotifyHandle notify) override;
    bool ReadDeviceId(std::string& text) override;

    UsbPrinterTransport& RealTransport() { return m_usb; }
    SimulatorTransport& Simulator() { return m_simulator; }

private:
    UsbPrinterTransport* Current() { return static_cast<UsbPrinterTransport*>(m_transport); }

    std::string m_filter1;
    std::string m_filter2;
    std::string m_modelName;
    SimulatorTransport m_simulator;
    UsbPrinterTransport m_usb;
};
