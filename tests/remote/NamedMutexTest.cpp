/*
 * Checks named mutexes and events across handles, threads and processes. Where a second process is
 * needed, a forked child takes the mutex and reports through a pipe, so the parent begins its
 * timed waits only once the mutex is held, and later reaps the child with waitpid. The fixture
 * puts the namespace into the environment before a name is used; the child inherits it, so both
 * sides open the same object.
 */
#include "IpcTestNamespace.h"
#include "NamedEvent.h"
#include "NamedMutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort the limits checked below.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A second process that takes the mutex, tells the parent through a pipe and
// holds it for `holdMs` (or until killed when holdMs < 0).
pid_t SpawnHolder(const std::string& name, int holdMs) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto mutex = NamedMutex::Create(name);
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // program. Recovered counts as a failure too: the holder has to start from a free mutex.
        if (!mutex || mutex->Wait(5000) != NamedMutex::WaitResult::Acquired) _exit(3);
        char c = 'L';
        if (write(fds[1], &c, 1) != 1) _exit(4);
        if (holdMs < 0) {
            // pause returns after a handled signal, hence the loop.
            for (;;) pause();
        }
        usleep(static_cast<useconds_t>(holdMs) * 1000);
        mutex->Release();
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 if the child ends without reporting, or
    // if fork failed, and the result is -1. Left open, it would block the read forever.
    close(fds[1]);
    char c = 0;
    if (read(fds[0], &c, 1) != 1) c = 0;
    close(fds[0]);
    return c == 'L' ? pid : -1;
}

class NamedMutexTest : public testing::Test {
protected:
    IpcTestNamespace ns_;
};

TEST_F(NamedMutexTest, ExcludesAnotherProcessUntilItReleases) {
    pid_t child = SpawnHolder("Global\\RemoteController Cutter A", 400);
    ASSERT_GT(child, 0);
    auto mutex = NamedMutex::Create("Global\\RemoteController Cutter A");
    ASSERT_TRUE(mutex);
    // The child holds for 400 ms. After this 50 ms timeout about 350 ms remain, so the 200 ms
    // bound below leaves room for scheduling delays.
    EXPECT_EQ(mutex->Wait(50), NamedMutex::WaitResult::Timeout);
    auto start = Clock::now();
    EXPECT_EQ(mutex->Wait(5000), NamedMutex::WaitResult::Acquired);
    EXPECT_GE(MsSince(start), 200);
    EXPECT_TRUE(mutex->Release());
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(NamedMutexTest, DifferentNamesDoNotExclude) {
    pid_t child = SpawnHolder("Global\\RemoteController One", 300);
    ASSERT_GT(child, 0);
    auto other = NamedMutex::Create("Global\\RemoteController Two");
    ASSERT_TRUE(other);
    // The child still holds the other name for 300 ms, so this succeeds only if the names lead to
    // separate objects.
    EXPECT_EQ(other->Wait(50), NamedMutex::WaitResult::Acquired);
    other->Release();
    waitpid(child, nullptr, 0);
}

TEST_F(NamedMutexTest, TenSecondWaitTimesOutWhileAnotherProcessHoldsIt) {
    pid_t child = SpawnHolder("Global\\RemoteController Busy", -1);
    ASSERT_GT(child, 0);
    auto mutex = NamedMutex::Create("Global\\RemoteController Busy");
    ASSERT_TRUE(mutex);
    auto start = Clock::now();
    EXPECT_EQ(mutex->Wait(10000), NamedMutex::WaitResult::Timeout);
    long elapsed = MsSince(start);
    EXPECT_GE(elapsed, 9900);
    EXPECT_LT(elapsed, 14000);
    // This child never exits by itself, so it must be killed before waitpid.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(NamedMutexTest, SameThreadReentersAndMustReleaseAsOftenAsItTook) {
    auto mutex = NamedMutex::Create("Global\\RemoteController Nested");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex->Wait(100), NamedMutex::WaitResult::Acquired);
    ASSERT_EQ(mutex->Wait(100), NamedMutex::WaitResult::Acquired);
    // Two waits and one release leave the mutex held once.
    EXPECT_TRUE(mutex->Release());

    // Still held once: another thread cannot take it.
    std::thread other([] {
        auto again = NamedMutex::Create("Global\\RemoteController Nested");
        EXPECT_EQ(again->Wait(50), NamedMutex::WaitResult::Timeout);
    });
    other.join();
    EXPECT_TRUE(mutex->Release());
    std::thread after([] {
        auto again = NamedMutex::Create("Global\\RemoteController Nested");
        EXPECT_EQ(again->Wait(50), NamedMutex::WaitResult::Acquired);
        again->Release();
    });
    after.join();
}

TEST_F(NamedMutexTest, KilledHolderDoesNotLeaveTheMutexOwned) {
    pid_t child = SpawnHolder("Global\\RemoteController Dies", -1);
    ASSERT_GT(child, 0);
    kill(child, SIGKILL);
    // Reaping the child first makes sure it is dead before the wait.
    waitpid(child, nullptr, 0);
    auto mutex = NamedMutex::Create("Global\\RemoteController Dies");
    ASSERT_TRUE(mutex);
    // Recovered also means owned, so a Release must follow. It is reported once; the next wait
    // gives Acquired.
    EXPECT_EQ(mutex->Wait(1000), NamedMutex::WaitResult::Recovered);
    EXPECT_TRUE(mutex->Release());
    // Afterwards it works as before.
    EXPECT_EQ(mutex->Wait(100), NamedMutex::WaitResult::Acquired);
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, PrinterNamesCannotReachOutsideTheNamespace) {
    for (const char* name : {"../../etc/passwd", "a/b", "Global\\RemoteController x/../y"}) {
        std::string posix = IpcName::ToPosix(name);
        if (posix.empty()) continue;  // too long: refused
        // The search starts at index 1 because a leading slash is part of a POSIX object name.
        EXPECT_EQ(posix.find('/', 1), std::string::npos) << posix;
    }
    EXPECT_TRUE(IpcName::ToPosix(std::string(300, 'x')).empty());
    EXPECT_FALSE(NamedMutex::Create(std::string(300, 'x')));
}

TEST_F(NamedMutexTest, ManualResetEventStaysSetUntilReset) {
    auto event = NamedEvent::Create("Test Event");
    auto same = NamedEvent::Create("Test Event");
    ASSERT_TRUE(event && same);
    EXPECT_FALSE(same->Wait(20));
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        event->Set();
    });
    EXPECT_TRUE(same->Wait(2000));
    setter.join();
    // A wait of 0 only polls; a successful wait must not clear the event.
    EXPECT_TRUE(same->Wait(0));  // still set: manual reset
    EXPECT_TRUE(same->Wait(0));
    event->Reset();
    EXPECT_FALSE(same->Wait(20));
}

}  // namespace
