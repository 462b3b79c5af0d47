#pragma once
// A named manual-reset event shared between processes: a flag with a
// process-shared condition variable in POSIX shared memory. Set wakes every
// waiter and stays set until Reset.

#include "SharedMemory.h"

#include <cstdint>
#include <memory>
#include <string>

class NamedEvent {
public:
    // Opens the event, creating it not signalled when it is missing.
    static std::unique_ptr<NamedEvent> Create(const std::string& name);

    bool Set();
    bool Reset();
    // True when the event is (or becomes) signalled within `ms` milliseconds.
    bool Wait(std::uint32_t ms);
    bool IsSet();

private:
    NamedEvent() = default;
    SharedMemory memory_;
};
