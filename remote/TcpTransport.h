#pragma once
// A network cutter over TCP/IPv4: framed control messages on the control
// port, raw data unframed on the print port. The control connection exists
// only while a transport lock is held: the first holder connects, the last
// one disconnects.

#include "DeviceTransport.h"
#include "NamedMutex.h"
#include "RemoteControlApi.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TcpTransport : public DeviceTransport {
public:
    explicit TcpTransport(int timeoutMs);
    TcpTransport(const std::string& host, int timeoutMs);
    ~TcpTransport() override;

    bool Open() override;
    bool Close() override;
    bool IsConnected() override;
    bool EnsureConnected() override;
    bool PrintFile(RemoteFile& file, const char* docName) override;
    bool ControlOut(std::uint16_t code, const void* data, int length) override;
    int ControlIn(std::uint16_t code, void* buffer, int length) override;
    bool BulkOut(const void* data, int length) override;
    int BulkIn(void* buffer, int length) override;
    // One name for every host: one mutex serialises all network cutters.
    const char* GetName() override { return "QELT"; }
    bool Lock(std::uint32_t milliseconds) override;
    void Unlock() override;

    void SetHostName(const std::string& host) { m_host = host; }
    const char* GetHostName() const { return m_host.c_str(); }
    int GetLockCount() const { return m_lockCount; }
    bool IsOpen() const { return m_open; }
    bool HasControlConnection() const { return m_control >= 0; }

    static std::vector<std::uint8_t> BuildTcpFrame(const std::uint8_t* payload, std::size_t length);
    static bool CheckTcpFrame(const std::uint8_t* frame, std::size_t size);

    // The cutter's ports; tests point them at a fake cutter.
    static void SetPortsForTesting(std::uint16_t controlPort, std::uint16_t printPort);
    static std::uint16_t ControlPort();
    static std::uint16_t PrintPort();

    static constexpr int kMaxFrame = 1024;
    static constexpr int kMaxControlData = 1016;
    static constexpr int kMaxBulkData = 1019;
    static constexpr int kBusyAttempts = 12;
    static constexpr int kBusySleepMs = 100;
    static constexpr std::uint32_t kInnerLockMs = 100;
    static constexpr int kFileChunk = 32768;

protected:
    bool ConnectControl();
    bool ConnectSocket(int socket, std::uint16_t port);
    bool ConnectWithTimeout(int socket, const sockaddr_in& address, int ms);
    void CloseControl();
    void DropMalformed();
    int ControlOutOnce(std::uint16_t code, const void* data, int length);
    int ControlInOnce(std::uint16_t code, void* buffer, int length);
    static int SendAll(int socket, const void* data, int length);
    // One answer frame from the control connection; its size, or -1.
    int ReceiveFrame(std::uint8_t* buffer);

    class BulkLock;

    std::string m_host;
    bool m_open = false;
    bool m_socketsLibrary = true;  // nothing to start on this platform
    int m_control = -1;
    std::unique_ptr<NamedMutex> m_mutex;
    int m_lockCount = 0;
    int m_timeout;
};

// The simulator route of a network cutter: a simulator on this computer.
class LocalTcpTransport : public TcpTransport {
public:
    LocalTcpTransport() : TcpTransport("localhost", 5000) {}
    void SetNotifyWindow(RemoteNotifyHandle notify) { m_notify = notify; }
    bool Open() override;

private:
    RemoteNotifyHandle m_notify = nullptr;
};
