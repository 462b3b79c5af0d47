#pragma once
// A named mutex shared by every process of the user: a robust, recursive,
// process-shared pthread mutex in POSIX shared memory. It is re-entrant for
// the thread that holds it, and a holder that dies does not leave it owned
// forever: the next wait recovers it.

#include "SharedMemory.h"

#include <cstdint>
#include <memory>
#include <string>

class NamedMutex {
public:
    enum class WaitResult { Acquired, Recovered, Timeout, Failed };

    // Opens the mutex of this name, creating it unowned when it is missing;
    // null when the name or the shared memory cannot be used.
    static std::unique_ptr<NamedMutex> Create(const std::string& name);

    // Waits at most `ms` milliseconds. Recovered means the previous holder
    // died while holding it; the caller owns it then, as with Acquired.
    WaitResult Wait(std::uint32_t ms);
    bool Release();

    const std::string& Name() const { return name_; }

private:
    NamedMutex() = default;
    SharedMemory memory_;
    std::string name_;
};

// The name of the mutex that guards a printer, a model or the network cutters.
std::string MakeMutexName(const std::string& name);
