/*
 * Keeps a flag, a mutex and a condition variable in shared memory so that processes can signal
 * each other. Set, Reset, IsSet and Wait all lock the mutex before touching the flag, and return
 * false when there is no memory or the lock fails. Wait sleeps on the condition variable until Set
 * broadcasts or its deadline passes.
 */
#include "NamedEvent.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace {

// This layout is shared between processes, so every program using an event must be built with the
// same one.
struct SharedEvent {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    std::uint32_t signaled;
};

bool LockShared(SharedEvent* e) {
    int rc = pthread_mutex_lock(&e->mutex);
    // A process that died while touching the flag cannot have left it
    // half-written (one word), so the state is taken as it is.
    if (rc == EOWNERDEAD) {
        // Must happen before the unlock; otherwise the mutex becomes permanently unusable for
        // everyone.
        pthread_mutex_consistent(&e->mutex);
        rc = 0;
    }
    return rc == 0;
}

}  // namespace

std::unique_ptr<NamedEvent> NamedEvent::Create(const std::string& name) {
    std::unique_ptr<NamedEvent> result(new NamedEvent);
    // The "event " prefix keeps an event apart from a mutex of the same name.
    bool ok = result->memory_.OpenOrCreate("event " + name, sizeof(SharedEvent), [](void* p) {
        auto* e = static_cast<SharedEvent*>(p);
        pthread_mutexattr_t ma;
        pthread_mutexattr_init(&ma);
        pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(&e->mutex, &ma);
        pthread_mutexattr_destroy(&ma);
        pthread_condattr_t ca;
        pthread_condattr_init(&ca);
        pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
        // Must match the clock in Wait, which computes its deadline from CLOCK_MONOTONIC.
        pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
        pthread_cond_init(&e->cond, &ca);
        pthread_condattr_destroy(&ca);
        e->signaled = 0;
    });
    if (!ok) return nullptr;
    return result;
}

bool NamedEvent::Set() {
    auto* e = static_cast<SharedEvent*>(memory_.Data());
    if (!e || !LockShared(e)) return false;
    // Changed under the mutex, so a waiter cannot miss it between testing the flag and going to
    // sleep.
    e->signaled = 1;
    pthread_cond_broadcast(&e->cond);
    pthread_mutex_unlock(&e->mutex);
    return true;
}

bool NamedEvent::Reset() {
    auto* e = static_cast<SharedEvent*>(memory_.Data());
    if (!e || !LockShared(e)) return false;
    e->signaled = 0;
    pthread_mutex_unlock(&e->mutex);
    return true;
}

bool NamedEvent::IsSet() {
    auto* e = static_cast<SharedEvent*>(memory_.Data());
    if (!e || !LockShared(e)) return false;
    bool set = e->signaled != 0;
    pthread_mutex_unlock(&e->mutex);
    return set;
}

bool NamedEvent::Wait(std::uint32_t ms) {
    auto* e = static_cast<SharedEvent*>(memory_.Data());
    if (!e || !LockShared(e)) return false;
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // The nanoseconds must stay below one second. With 0.5 s on the clock and ms = 2750, adding
    // gives 2 s and 1250000000 ns, which becomes 3 s and 250000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // Condition variables can wake without cause, so the flag is tested again after each wake-up.
    while (!e->signaled) {
        int rc = pthread_cond_timedwait(&e->cond, &e->mutex, &deadline);
        if (rc == EOWNERDEAD) {
            // The wait returned with the mutex held, so after the repair the loop simply goes on.
            pthread_mutex_consistent(&e->mutex);
        } else if (rc == ETIMEDOUT) {
            break;
        } else if (rc != 0) {
            break;
        }
    }
    // The flag decides, not the return code: an event set right at the deadline still counts.
    bool set = e->signaled != 0;
    pthread_mutex_unlock(&e->mutex);
    return set;
}
