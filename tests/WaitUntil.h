// Waiting for something another thread or process does, up to a deadline.
#pragma once

#include <chrono>
#include <thread>

// Checks the condition every few milliseconds until it holds or timeoutMs
// have passed; whether it held in the end. A test waits only as long as the
// work takes, and a generous deadline costs nothing when all goes well.
template <class Condition>
bool WaitUntil(Condition done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
