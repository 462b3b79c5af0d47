/*
 * Places a pthread mutex in shared memory and translates its lock results into WaitResult. Create
 * opens or initialises it, Wait takes it with a time limit, and Release gives it back. Each
 * Acquired or Recovered needs one matching Release.
 */
#include "NamedMutex.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace {

struct SharedMutex {
    pthread_mutex_t mutex;
};

// Turns a duration into the absolute time that pthread_mutex_clocklock expects, carrying excess
// nanoseconds: 0.9 s on the clock plus 200 ms becomes 1 s and 100000000 ns.
timespec Deadline(std::uint32_t ms) {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += static_cast<time_t>(ms / 1000);
    ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

}  // namespace

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name) {
    std::unique_ptr<NamedMutex> result(new NamedMutex);
    bool ok = result->memory_.OpenOrCreate("mutex " + name, sizeof(SharedMutex), [](void* p) {
        auto* shared = static_cast<SharedMutex*>(p);
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        // The owning thread may lock again, and the mutex is free only after as many releases.
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&shared->mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    });
    if (!ok) return nullptr;
    result->name_ = name;
    return result;
}

NamedMutex::WaitResult NamedMutex::Wait(std::uint32_t ms) {
    auto* shared = static_cast<SharedMutex*>(memory_.Data());
    if (!shared) return WaitResult::Failed;
    timespec deadline = Deadline(ms);
    // The monotonic clock keeps the limit unaffected by changes to the system time. With ms = 0 a
    // free mutex is still acquired.
    int rc = pthread_mutex_clocklock(&shared->mutex, CLOCK_MONOTONIC, &deadline);
    switch (rc) {
    case 0:
        return WaitResult::Acquired;
    case EOWNERDEAD:
        // The holder died inside its exchange. The device may be in the middle
        // of an answer, but every exchange starts from a fresh request, so the
        // mutex is made usable again rather than left owned for good.
        pthread_mutex_consistent(&shared->mutex);
        return WaitResult::Recovered;
    case ETIMEDOUT:
        return WaitResult::Timeout;
    default:
        return WaitResult::Failed;
    }
}

bool NamedMutex::Release() {
    auto* shared = static_cast<SharedMutex*>(memory_.Data());
    // Unlocking from a thread that does not hold the mutex fails and gives false.
    return shared && pthread_mutex_unlock(&shared->mutex) == 0;
}

std::string MakeMutexName(const std::string& name) { return "Global\\RemoteController " + name; }
