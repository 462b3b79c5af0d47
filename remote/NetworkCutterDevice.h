#pragma once
// A cutter on the network, found by host name; a simulator on this computer
// can stand in for it through the local TCP transport.

#include "CutterDevice.h"
#include "TcpTransport.h"

class NetworkCutterDevice : public CutterDeviceBase {
public:
    explicit NetworkCutterDevice(int timeoutMs);
    ~NetworkCutterDevice() override;

    int EnumPrinters() override { return 0; }
    const char* GetConnectionName() override { return m_tcp.GetHostName(); }
    const char* GetPrinterName(int index) override;
    bool Open(const std::string& name) override;
    void Close() override;
    bool OpenSimulator(RemoteNotifyHandle notify) override;

    TcpTransport& RealTransport() { return m_tcp; }
    LocalTcpTransport& LocalTransport() { return m_local; }

private:
    LocalTcpTransport m_local;
    TcpTransport m_tcp;
};
