/*
 * Connects to a cutter by host name, or to a local simulator, by switching the current transport
 * between two member objects.
 */
#include "NetworkCutterDevice.h"

#include "RemoteMessage.h"

NetworkCutterDevice::NetworkCutterDevice(int timeoutMs) : m_tcp(timeoutMs) { m_transport = &m_tcp; }

// The members are destroyed before the base class, so the pointer to them is cleared first.
NetworkCutterDevice::~NetworkCutterDevice() { m_transport = nullptr; }

const char* NetworkCutterDevice::GetPrinterName(int index) {
    // A network cutter has no printer list.
    ShowRemoteMessage("PrinterName", "??");
    return nullptr;
}

bool NetworkCutterDevice::Open(const std::string& name) {
    m_tcp.SetHostName(name);
    return Connect();
}

void NetworkCutterDevice::Close() {
    if (m_transport) m_transport->Close();
    SetTransport(&m_tcp);
}

bool NetworkCutterDevice::OpenSimulator(RemoteNotifyHandle notify) {
    m_local.SetNotifyWindow(notify);
    DeviceTransport* old = SetTransport(&m_local);
    if (Connect()) return true;
    // A failed attempt puts the previous transport back.
    if (old) SetTransport(old);
    return false;
}
