// The single-model library against the stand-in simulator running as a
// program of its own, as a user would run the simulator next to the
// application.

#include "IpcTestNamespace.h"
#include "RemoteControlApi.h"
#include "SimulatorChannel.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool WaitForFile(const std::string& path, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True when `wanted` appears in `lines` in this order (not necessarily
// next to each other).
bool ContainsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

class LibrarySimulatorTest : public testing::Test {
protected:
    void SetUp() override {
        std::string home = getenv("HOME") ? getenv("HOME") : "/tmp";
        log_ = home + "/sim-" + std::to_string(getpid()) + ".log";
        ready_ = home + "/sim-" + std::to_string(getpid()) + ".ready";
        std::remove(log_.c_str());
        std::remove(ready_.c_str());
    }
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGTERM);
            waitpid(child_, nullptr, 0);
        }
        std::remove(log_.c_str());
        std::remove(ready_.c_str());
    }
    void StartSimulator() {
        child_ = fork();
        if (child_ == 0) {
            execl(USB_SIMULATOR, USB_SIMULATOR, "--log", log_.c_str(), "--ready", ready_.c_str(), "--word",
                  "0x4004=321", "--byte", "0x4204=7", "--text", "0x0200=SN-77", "--text", "0x0101=1.02",
                  "--id", "MFG:Corvane;MDL:NB-18;", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(child_, 0);
        ASSERT_TRUE(WaitForFile(ready_, 10000));
    }

    IpcTestNamespace ns_;
    std::string log_, ready_;
    pid_t child_ = -1;
};

struct Notifications {
    int count = 0;
    RemoteNotifyTarget target{&Notifications::Callback, this};
    static void Callback(void* context, unsigned message, std::uintptr_t wParam, std::intptr_t) {
        if (message == kRemoteNotifyDeviceChange && wParam == kRemoteNotifyDevNodesChanged)
            ++static_cast<Notifications*>(context)->count;
    }
};

TEST_F(LibrarySimulatorTest, SingleModelLibraryReadsValuesFromTheSimulatorProgram) {
    StartSimulator();
    void* lib = dlopen(NB18_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    using OpenSimulatorFn = int (*)(RemoteNotifyHandle);
    auto openSimulator = reinterpret_cast<OpenSimulatorFn>(dlsym(lib, "OpenSimulator"));
    auto api = reinterpret_cast<RemoteControlApi* (*)()>(dlsym(lib, "NB18RemoteControlAPI"))();
    Notifications notify;
    ASSERT_EQ(openSimulator(&notify.target), 1);
    EXPECT_EQ(notify.count, 1);

    EXPECT_EQ(api->GetPenForce(), 321);
    EXPECT_EQ(api->GetCutQuality(), 7);
    EXPECT_TRUE(api->CheckConnection());
    const char* id = api->GetDeviceID();
    ASSERT_TRUE(id);
    EXPECT_STREQ(id, "MFG:Corvane;MDL:NB-18;SN:SN-77;VER:1.02;");
    EXPECT_STREQ(api->GetFirmwareVersion(), "1.02");
    EXPECT_EQ(api->GetMoveSpeed(), -1) << "a request the cutter does not know";

    std::vector<std::string> log = ReadLines(log_);
    // The handshake of the open, then the pen-force query: request, status
    // reads until the answer is ready, then the read of exactly 2 bytes.
    EXPECT_TRUE(ContainsInOrder(
        log, {"SETUP type=C1 request=01 value=0002 index=0000 length=4", "IN dir=0 length=4 data=01 00 34 12",
              "STATUS dir=1 length=0", "SETUP type=41 request=01 value=4004 index=0000 length=4",
              "OUT dir=1 length=4 data=01 40 04 00", "STATUS dir=0 length=0",
              "SETUP type=C1 request=01 value=0001 index=0000 length=8",
              "SETUP type=C1 request=01 value=0003 index=0000 length=2", "IN dir=0 length=2 data=41 01",
              "STATUS dir=1 length=0"}))
        << testing::PrintToString(log);

    EXPECT_TRUE(api->Close());
    EXPECT_EQ(notify.count, 2);
    bool disconnected = false;
    for (int i = 0; i < 100 && !disconnected; ++i) {
        std::vector<std::string> lines = ReadLines(log_);
        disconnected = std::find(lines.begin(), lines.end(), "DISCONNECT") != lines.end();
        if (!disconnected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(disconnected);
    EXPECT_EQ(api->GetPenForce(), -1) << "closed: back on the real USB transport";
    dlclose(lib);
}

// The program loads both libraries into one process; each has its own
// variables. This test program's own channel code stands in for the other
// library: when it opens the area after the single-model library, that
// library's close tells this program's target, the client that opened last.
TEST_F(LibrarySimulatorTest, CloseTellsTheClientThatOpenedLastInAnotherLibrary) {
    StartSimulator();
    void* lib = dlopen(NB18_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    using OpenSimulatorFn = int (*)(RemoteNotifyHandle);
    auto openSimulator = reinterpret_cast<OpenSimulatorFn>(dlsym(lib, "OpenSimulator"));
    auto api = reinterpret_cast<RemoteControlApi* (*)()>(dlsym(lib, "NB18RemoteControlAPI"))();
    Notifications first, second;
    ASSERT_EQ(openSimulator(&first.target), 1);
    EXPECT_EQ(first.count, 1);
    {
        SimulatorChannel other;
        const DeviceHandle handle = other.Open("Corvane NB-18", &second.target);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(second.count, 1);
        EXPECT_TRUE(api->Close());
        EXPECT_EQ(second.count, 2);
        EXPECT_EQ(first.count, 1);
        other.Close(handle);
    }
    dlclose(lib);
}

// A library freed while the other stays loaded (the user picked another
// cutter) and loaded again still shares the other library's record of the
// client that opened last.
TEST_F(LibrarySimulatorTest, ALibraryLoadedAgainStillTellsTheClientThatOpenedLast) {
    StartSimulator();
    Notifications first, second;
    SimulatorChannel other;
    DeviceHandle handle = other.Open("Corvane NB-18", &second.target);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    other.Close(handle);

    using OpenSimulatorFn = int (*)(RemoteNotifyHandle);
    void* lib = dlopen(NB18_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    ASSERT_EQ(reinterpret_cast<OpenSimulatorFn>(dlsym(lib, "OpenSimulator"))(&first.target), 1);
    reinterpret_cast<RemoteControlApi* (*)()>(dlsym(lib, "NB18RemoteControlAPI"))()->Close();
    dlclose(lib);

    lib = dlopen(NB18_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    auto api = reinterpret_cast<RemoteControlApi* (*)()>(dlsym(lib, "NB18RemoteControlAPI"))();
    ASSERT_EQ(reinterpret_cast<OpenSimulatorFn>(dlsym(lib, "OpenSimulator"))(&first.target), 1);
    handle = other.Open("Corvane NB-18", &second.target);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const int firstBefore = first.count, secondBefore = second.count;
    EXPECT_TRUE(api->Close());
    EXPECT_EQ(second.count, secondBefore + 1);
    EXPECT_EQ(first.count, firstBefore);
    other.Close(handle);
    dlclose(lib);
}

TEST_F(LibrarySimulatorTest, OpenSimulatorFailsWithoutTheProgram) {
    void* lib = dlopen(NB18_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib);
    using OpenSimulatorFn = int (*)(RemoteNotifyHandle);
    auto openSimulator = reinterpret_cast<OpenSimulatorFn>(dlsym(lib, "OpenSimulator"));
    EXPECT_EQ(openSimulator(nullptr), 0);
    dlclose(lib);
}

}  // namespace
