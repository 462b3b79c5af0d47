#pragma once
// The abstract transport that the cutter protocol is written against. USB,
// simulator and TCP transports implement it.

#include <cstdint>

class RemoteFile;

class DeviceTransport {
public:
    virtual ~DeviceTransport() = default;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsConnected() = 0;
    virtual bool EnsureConnected() = 0;
    virtual bool PrintFile(RemoteFile& file, const char* docName) = 0;
    virtual bool ControlOut(std::uint16_t code, const void* data, int length) = 0;
    // Bytes read, or -1.
    virtual int ControlIn(std::uint16_t code, void* buffer, int length) = 0;
    virtual bool BulkOut(const void* data, int length) = 0;
    // Bytes read, or -1.
    virtual int BulkIn(void* buffer, int length) = 0;
    virtual const char* GetName() = 0;
    virtual bool Lock(std::uint32_t milliseconds) = 0;
    virtual void Unlock() = 0;

};
