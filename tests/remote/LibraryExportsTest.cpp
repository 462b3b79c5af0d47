// Loads both libraries side by side, as the program does, and checks what
// they export and what they answer before a cutter is opened.

#include "IpcTestNamespace.h"
#include "RemoteControlApi.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// The 31 names both libraries have to export. The export tests turn the list into a set, so a name
// entered twice would shrink the set and fail their size check.
const char* const kCommonExports[] = {
    "NB18RemoteControlAPI", "GetAPIVersion", "Open", "Close", "CheckConnection", "GetDeviceID",
    "GetFirmwareVersion", "GetWorkBounds", "GetWorkSize", "GetStatus", "Send", "GetPenForce",
    "GetMoveSpeed", "GetJumpSpeed", "GetCutterOffset", "GetCutQuality", "GetCurrentPenForce",
    "GetCurrentMoveSpeed", "GetCurrentJumpSpeed", "GetCurrentCutterOffset", "GetCurrentCutQuality",
    "GetEnablePerforation", "GetPerforationHalfLength", "GetPerforationHalfForce",
    "GetPerforationDeepLength", "GetCurrentEnablePerforation", "GetCurrentPerforationHalfLength",
    "GetCurrentPerforationHalfForce", "GetCurrentPerforationDeepLength", "GetCropmarkType",
    "OpenSimulator"};

// Exports called through one int() function pointer type. The cast is unchecked, so a name with
// another signature must not go in here. GetOverlapCutCount is left out because the single-model
// library does not export it.
const char* const kGetters[] = {
    "GetPenForce", "GetMoveSpeed", "GetJumpSpeed", "GetCutterOffset", "GetCutQuality",
    "GetCurrentPenForce", "GetCurrentMoveSpeed", "GetCurrentJumpSpeed", "GetCurrentCutterOffset",
    "GetCurrentCutQuality", "GetEnablePerforation", "GetPerforationHalfLength",
    "GetPerforationHalfForce", "GetPerforationDeepLength", "GetCurrentEnablePerforation",
    "GetCurrentPerforationHalfLength", "GetCurrentPerforationHalfForce",
    "GetCurrentPerforationDeepLength", "GetCropmarkType"};

// Reads the dynamic symbol table by running nm. When the command cannot be started the set stays
// empty, which makes the comparison in the caller fail rather than pass.
std::set<std::string> DynamicExports(const std::string& library) {
    std::set<std::string> names;
    std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], type[8], name[400];
        // A defined symbol prints as address, type and name, so "0000000000001139 T Open" yields
        // "Open"; a line with fewer fields is skipped. The widths are one below the array sizes to
        // leave room for the terminator.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) names.insert(name);
    }
    pclose(pipe);
    return names;
}

// RTLD_LOCAL keeps each library's symbols out of the global scope, so two libraries that export
// the same names can be loaded together and looked up by handle. RTLD_NOW makes an unresolved
// symbol fail the load, not a later call.
struct Library {
    void* handle = nullptr;
    explicit Library(const char* path) { handle = dlopen(path, RTLD_NOW | RTLD_LOCAL); }
    ~Library() {
        if (handle) dlclose(handle);
    }
    // F has to match the real signature, as nothing checks it. A missing name gives a null
    // pointer, which must not be called.
    template <typename F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

using Factory = RemoteControlApi* (*)();
using TextFn = const char* (*)();
using IntFn = int (*)();

// Set equality fails for a missing name as well as for an extra symbol that leaks out. The size
// check guards the list itself: 31 common names plus 2 make 33.
TEST(LibraryExports, SeriesLibraryExportsExactlyItsOperationsAndTheFactory) {
    std::set<std::string> expected(std::begin(kCommonExports), std::end(kCommonExports));
    expected.insert("OutputFile");
    expected.insert("GetOverlapCutCount");
    EXPECT_EQ(DynamicExports(VTPRO_LIBRARY), expected);
    EXPECT_EQ(expected.size(), 33u);
}

// Nothing is added to the common list here, so exporting OutputFile or GetOverlapCutCount from
// this library would fail the test.
TEST(LibraryExports, SingleModelLibraryExportsExactlyItsOperationsAndTheFactory) {
    std::set<std::string> expected(std::begin(kCommonExports), std::end(kCommonExports));
    EXPECT_EQ(DynamicExports(NB18_LIBRARY), expected);
    EXPECT_EQ(expected.size(), 31u);
}

// Members are built in this order and destroyed in reverse: the namespace is set before either
// library loads, and removed only after both are closed.
class BothLibraries : public testing::Test {
protected:
    IpcTestNamespace ns_;
    Library series_{VTPRO_LIBRARY};
    Library single_{NB18_LIBRARY};
};

TEST_F(BothLibraries, LoadSideBySideWithTheirOwnObjects) {
    ASSERT_TRUE(series_.handle) << dlerror();
    ASSERT_TRUE(single_.handle) << dlerror();
    auto seriesFactory = series_.Get<Factory>("NB18RemoteControlAPI");
    auto singleFactory = single_.Get<Factory>("NB18RemoteControlAPI");
    ASSERT_TRUE(seriesFactory && singleFactory);
    RemoteControlApi* a = seriesFactory();
    RemoteControlApi* b = singleFactory();
    EXPECT_NE(a, b);
    EXPECT_EQ(a, seriesFactory()) << "one object per library";
    // The version texts differ, so they show which library answered through the object and through
    // the flat export.
    EXPECT_STREQ(a->GetAPIVersion(), "V0100");
    EXPECT_STREQ(b->GetAPIVersion(), "V101");
    EXPECT_STREQ(series_.Get<TextFn>("GetAPIVersion")(), "V0100");
    EXPECT_STREQ(single_.Get<TextFn>("GetAPIVersion")(), "V101");
}

TEST_F(BothLibraries, FlatExportsReachTheFactorysObject) {
    ASSERT_TRUE(series_.handle);
    RemoteControlApi* api = series_.Get<Factory>("NB18RemoteControlAPI")();
    // The firmware text of "no device" is the shared result buffer: the same
    // pointer through both routes shows the same object answers.
    const char* viaObject = api->GetDeviceID();
    const char* viaExport = series_.Get<TextFn>("GetFirmwareVersion")();
    ASSERT_TRUE(viaObject && viaExport);
    // On two char pointers EXPECT_EQ compares addresses, so equal text in two separate buffers
    // would fail.
    EXPECT_EQ(viaObject, viaExport);
}

TEST_F(BothLibraries, SeriesLibraryBeforeOpenAnswersAsNoDevice) {
    RemoteControlApi* api = series_.Get<Factory>("NB18RemoteControlAPI")();
    EXPECT_STREQ(api->GetDeviceID(), "SN:;VER:;");
    EXPECT_STREQ(series_.Get<TextFn>("GetDeviceID")(), "SN:;VER:;");
    EXPECT_EQ(api->GetStatus(), -1);
    for (const char* getter : kGetters) EXPECT_EQ(series_.Get<IntFn>(getter)(), -1) << getter;
    EXPECT_EQ(series_.Get<IntFn>("GetOverlapCutCount")(), -1);
    EXPECT_EQ(api->GetPenForce(), -1);
    char data[4] = {};
    EXPECT_EQ(api->Send(data, 4, 0), -1);
    EXPECT_FALSE(api->OutputFile("/nonexistent", nullptr));
    // The nines show that the call really writes: success here means four zeros were stored.
    int bounds[4] = {9, 9, 9, 9};
    EXPECT_TRUE(api->GetWorkBounds(bounds));
    EXPECT_THAT(bounds, testing::ElementsAre(0, 0, 0, 0));
    // Unlike the bounds, the size query fails, and 7 and 8 must survive untouched.
    int w = 7, h = 8;
    EXPECT_FALSE(api->GetWorkSize(&w, &h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 8);
    EXPECT_TRUE(api->Close());
    EXPECT_FALSE(api->CheckConnection());
}

TEST_F(BothLibraries, SingleModelLibraryBeforeOpenFailsEveryQuery) {
    RemoteControlApi* api = single_.Get<Factory>("NB18RemoteControlAPI")();
    EXPECT_EQ(api->GetDeviceID(), nullptr);
    EXPECT_EQ(api->GetFirmwareVersion(), nullptr);
    EXPECT_EQ(api->GetStatus(), -1);
    for (const char* getter : kGetters) EXPECT_EQ(single_.Get<IntFn>(getter)(), -1) << getter;
    char data[4] = {};
    EXPECT_EQ(api->Send(data, 4, 0), -1);
    int bounds[4] = {9, 9, 9, 9};
    // Here the bounds query fails and leaves the nines, where the series library reports success
    // with zeros.
    EXPECT_FALSE(api->GetWorkBounds(bounds));
    EXPECT_THAT(bounds, testing::ElementsAre(9, 9, 9, 9));
    int w = 7, h = 8;
    EXPECT_FALSE(api->GetWorkSize(&w, &h));
    EXPECT_TRUE(api->Close());
    EXPECT_FALSE(api->CheckConnection());
    // A second close with nothing open still succeeds, and the flat export gives true as the int
    // 1.
    EXPECT_EQ(single_.Get<IntFn>("Close")(), 1);
}

TEST_F(BothLibraries, NullArgumentsFailInsteadOfCrashing) {
    using OpenFn = int (*)(const char*, int);
    using BoundsFn = int (*)(int*);
    using SizeFn = int (*)(int*, int*);
    using SendFn = int (*)(const void*, int, int);
    // No device is open in either library. Failure is 0 for the calls that answer yes or no, and
    // -1 for Send, whose result is a byte count.
    for (Library* lib : {&series_, &single_}) {
        EXPECT_EQ(lib->Get<OpenFn>("Open")(nullptr, 0), 0);
        EXPECT_EQ(lib->Get<SendFn>("Send")(nullptr, 10, 0), -1);
        EXPECT_EQ(lib->Get<SizeFn>("GetWorkSize")(nullptr, nullptr), 0);
        EXPECT_EQ(lib->Get<BoundsFn>("GetWorkBounds")(nullptr), 0);
    }
}

}  // namespace
