#pragma once
#include "DeviceTransport.h"

// Holds a transport's lock for one exchange. An exchange that finds the lock
// not taken fails at once without touching the cutter.
class TransportLock {
public:
    explicit TransportLock(DeviceTransport* transport, std::uint32_t ms = 10000)
        : transport_(transport), locked_(transport && transport->Lock(ms)) {}
    ~TransportLock() {
        if (locked_) transport_->Unlock();
    }
    TransportLock(const TransportLock&) = delete;
    TransportLock& operator=(const TransportLock&) = delete;
    bool IsLocked() const { return locked_; }

private:
    DeviceTransport* transport_;
    bool locked_;
};
