// The single-model library against the stand-in simulator running as a
// program of its own, as a user would run the simulator next to the
// application.

#include "IpcTestNamespace.h"
#include "RemoteControlApi.h"
#include "../TempFolder.h"
#include "../WaitUntil.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// True when `wanted` appears in `lines` in this order (not necessarily
// next to each other).
bool ContainsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

// The single-model library, loaded by the test and freed with it. Loaded
// from `path`, a copy of it elsewhere is a library of its own, with its own
// copy of every variable, as the series library is beside it in the program.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path = NB18_LIBRARY)
        : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() {
        if (handle_) dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    int OpenSimulator(RemoteNotifyHandle notify) {
        return reinterpret_cast<int (*)(RemoteNotifyHandle)>(dlsym(handle_, "OpenSimulator"))(notify);
    }
    RemoteControlApi* Api() {
        return reinterpret_cast<RemoteControlApi* (*)()>(dlsym(handle_, "NB18RemoteControlAPI"))();
    }

private:
    void* handle_;
};

class LibrarySimulatorTest : public testing::Test {
protected:
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGTERM);
            waitpid(child_, nullptr, 0);
        }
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
        ASSERT_TRUE(WaitUntil([&] { return access(ready_.c_str(), F_OK) == 0; }));
    }

    // A second copy of the single-model library, standing in for the other
    // library of the program.
    std::string OtherLibrary() {
        const std::string copy = folder_.Path("libOtherRemoteControlAPI.so");
        std::filesystem::copy_file(NB18_LIBRARY, copy);
        return copy;
    }

    IpcTestNamespace ns_;
    CTempFolder folder_;
    std::string log_ = folder_.Path("sim.log"), ready_ = folder_.Path("sim.ready");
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
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> lines = ReadLines(log_);
        return std::find(lines.begin(), lines.end(), "DISCONNECT") != lines.end();
    }, 1000));
    EXPECT_EQ(api->GetPenForce(), -1) << "closed: back on the real USB transport";
    dlclose(lib);
}

// The program loads both libraries into one process; each has its own
// variables. A second copy of the library stands in for the other library:
// when it opens the area after the first, the first one's close tells the
// second one's target, the client that opened last.
TEST_F(LibrarySimulatorTest, CloseTellsTheClientThatOpenedLastInAnotherLibrary) {
    StartSimulator();
    LoadedLibrary lib;
    ASSERT_TRUE(lib.Loaded()) << dlerror();
    LoadedLibrary other(OtherLibrary());
    ASSERT_TRUE(other.Loaded()) << dlerror();
    ASSERT_NE(lib.Api(), other.Api()) << "two libraries, two API objects";
    Notifications first, second;
    ASSERT_EQ(lib.OpenSimulator(&first.target), 1);
    EXPECT_EQ(first.count, 1);
    ASSERT_EQ(other.OpenSimulator(&second.target), 1);
    EXPECT_EQ(second.count, 1);
    EXPECT_TRUE(lib.Api()->Close());
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(first.count, 1);
    other.Api()->Close();
}

// A library freed while the other stays loaded (the user picked another
// cutter) and loaded again still shares the other library's record of the
// client that opened last.
TEST_F(LibrarySimulatorTest, ALibraryLoadedAgainStillTellsTheClientThatOpenedLast) {
    StartSimulator();
    Notifications first, second;
    LoadedLibrary other(OtherLibrary());
    ASSERT_TRUE(other.Loaded()) << dlerror();
    ASSERT_EQ(other.OpenSimulator(&second.target), 1);
    other.Api()->Close();

    {
        LoadedLibrary lib;
        ASSERT_TRUE(lib.Loaded()) << dlerror();
        ASSERT_EQ(lib.OpenSimulator(&first.target), 1);
        lib.Api()->Close();
    }

    LoadedLibrary lib;
    ASSERT_TRUE(lib.Loaded()) << dlerror();
    ASSERT_EQ(lib.OpenSimulator(&first.target), 1);
    ASSERT_EQ(other.OpenSimulator(&second.target), 1);
    const int firstBefore = first.count, secondBefore = second.count;
    EXPECT_TRUE(lib.Api()->Close());
    EXPECT_EQ(second.count, secondBefore + 1);
    EXPECT_EQ(first.count, firstBefore);
    other.Api()->Close();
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
