// A remote-control library for tests: every slot answers a value of its own
// (1000 + slot number, "slot N" texts) so a test sees which slot a call
// reached; Open and CheckConnection fail as often as the test asks.
#include <cstring>
#include <string>

#include "remote/RemoteControlApi.h"
#include "tests/output/scripted/ScriptedRemoteControl.h"

namespace {

// Each library built from this code has its own copy of these globals, which keeps its counters
// and failures separate from another library's.
ScriptedRemoteState g_state;
std::string g_lastOpen;

class ScriptedApi final : public RemoteControlApi {
public:
    const char* GetAPIVersion() override { return "slot 0"; }
    bool Open(const char* name, bool) override
    {
        // The call is counted and its name recorded before the outcome is decided, so failed opens
        // show up in the test's numbers as well.
        ++g_state.opens;
        g_lastOpen = name ? name : "";
        if (g_state.openFailures < 0) return false;
        // A positive count is used up one failure at a time: 2 gives false, false, then true, and
        // stays at 0. A negative count is not changed, so it fails for good.
        if (g_state.openFailures > 0) {
            --g_state.openFailures;
            return false;
        }
        return true;
    }
    bool Close() override
    {
        ++g_state.closes;
        return true;
    }
    bool CheckConnection() override
    {
        // This works as in Open but with its own counter, so a test can script failures for the
        // two stages independently.
        ++g_state.checks;
        if (g_state.checkFailures < 0) return false;
        if (g_state.checkFailures > 0) {
            --g_state.checkFailures;
            return false;
        }
        return true;
    }
    // Null can be scripted for the two device texts only; the API version keeps its fixed answer.
    const char* GetDeviceID() override { return g_state.nullTexts ? nullptr : "slot 4"; }
    const char* GetFirmwareVersion() override { return g_state.nullTexts ? nullptr : "slot 5"; }
    bool GetWorkBounds(int bounds[4]) override
    {
        for (int i = 0; i < 4; ++i) bounds[i] = 600 + i;
        return true;
    }
    bool GetWorkSize(int* width, int* height) override
    {
        *width = 700;
        *height = 701;
        return true;
    }
    int GetStatus() override { return 1008; }
    int Send(const void*, int, int) override { return 1009; }
    int GetPenForce() override { return 1010; }
    int GetMoveSpeed() override { return 1011; }
    int GetJumpSpeed() override { return 1012; }
    int GetCutterOffset() override { return 1013; }
    int GetCutQuality() override { return 1014; }
    int GetCurrentPenForce() override { return 1015; }
    int GetCurrentMoveSpeed() override { return 1016; }
    int GetCurrentJumpSpeed() override { return 1017; }
    int GetCurrentCutterOffset() override { return 1018; }
    int GetCurrentCutQuality() override { return 1019; }
    int GetEnablePerforation() override { return 1020; }
    int GetPerforationHalfLength() override { return 1021; }
    int GetPerforationHalfForce() override { return 1022; }
    int GetPerforationDeepLength() override { return 1023; }
    int GetCurrentEnablePerforation() override { return 1024; }
    int GetCurrentPerforationHalfLength() override { return 1025; }
    int GetCurrentPerforationHalfForce() override { return 1026; }
    int GetCurrentPerforationDeepLength() override { return 1027; }
    // This answer comes from the state so that a test can change it while connected. Its default
    // keeps the 1000 + slot pattern.
    int GetCropmarkType() override { return g_state.cropmarkType; }
    bool OpenSimulator(const char*, RemoteNotifyHandle) override { return false; }
    bool OutputFile(const char*, const char*) override { return false; }
    int GetOverlapCutCount() override { return 1031; }
};

ScriptedApi g_api;

}  // namespace

#define SCRIPTED_EXPORT extern "C" __attribute__((visibility("default")))

SCRIPTED_EXPORT RemoteControlApi* NB18RemoteControlAPI()
{
    ++g_state.factoryCalls;
    // Each call hands out the same static object, so the caller must not delete it. The counter
    // tells a test how often an adapter asked for it.
    return &g_api;
}

SCRIPTED_EXPORT ScriptedRemoteState* ScriptedRemoteControlState() { return &g_state; }
// The pointer refers to the live string and is good only until the next Open assigns a new name.
SCRIPTED_EXPORT const char* ScriptedRemoteControlLastOpen() { return g_lastOpen.c_str(); }
