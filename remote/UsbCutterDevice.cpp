/*
 * Passes each printer call to the current transport, the real USB one or the simulator, through
 * one pointer that starts at m_usb. Open names the printer before it connects, OpenSimulator
 * switches transports and may switch back, and Close returns to the real one.
 */
#include "UsbCutterDevice.h"

UsbCutterDevice::UsbCutterDevice(std::string filter1, std::string filter2, std::string modelName,
                                 PrinterSpooler* spooler, UsbBackend* usb)
    : m_filter1(std::move(filter1)),
      m_filter2(std::move(filter2)),
      m_modelName(std::move(modelName)),
      m_usb(spooler, usb) {
    m_transport = &m_usb;
}

UsbCutterDevice::~UsbCutterDevice() { m_transport = nullptr; }

int UsbCutterDevice::EnumPrinters() {
#if defined(VANTRELIA_NB18_API)
    return Current()->EnumPrinters(m_filter1.c_str());
#else
    // An empty filter must go down as null: the prefix test takes an empty prefix as a match for
    // every driver name, while a null one matches none.
    return Current()->EnumPrinters(m_filter1.empty() ? nullptr : m_filter1.c_str(),
                                   m_filter2.empty() ? nullptr : m_filter2.c_str());
#endif
}

const char* UsbCutterDevice::GetConnectionName() { return m_transport->GetName(); }

const char* UsbCutterDevice::GetPrinterName(int index) {
    if (index < 0) return nullptr;
    return Current()->GetPrinterName(static_cast<unsigned>(index));
}

bool UsbCutterDevice::Open(const std::string& name) {
    Current()->SetPrinterName(name);
    return Connect();
}

void UsbCutterDevice::Close() {
    SetTransport(&m_usb);
    m_usb.Close();
}

bool UsbCutterDevice::OpenSimulator(RemoteNotifyHandle notify) {
    m_simulator.SetNotifyWindow(notify);
    DeviceTransport* old = SetTransport(&m_simulator);
    if (Open(m_modelName)) return true;
    // With a window to tell, the simulator stays the device: the next Open
    // goes to it once it runs.
    if (!notify && old) SetTransport(old);
    return false;
}

bool UsbCutterDevice::ReadDeviceId(std::string& text) { return Current()->ReadDeviceId(text); }
