// A port-information library for tests: "Open" and "GetIPAddress" answer what
// the test scripts.
#include <cstring>

#include "tests/output/scripted/ScriptedRemoteControl.h"

namespace {
ScriptedPortInfoState g_state;
}

#define SCRIPTED_EXPORT extern "C" __attribute__((visibility("default")))

SCRIPTED_EXPORT int Open(const char* printerName, int)
{
    ++g_state.opens;
    // At most 255 characters are copied, so the last byte keeps the zero from the state's initial
    // value and the name stays terminated.
    std::strncpy(g_state.lastPrinter, printerName ? printerName : "", sizeof g_state.lastPrinter - 1);
    return g_state.openResult;
}

SCRIPTED_EXPORT int GetIPAddress(char* buffer)
{
    // Returning before any write leaves the caller's buffer untouched. Otherwise the buffer must
    // hold 256 bytes, as the unterminated case fills them all.
    if (g_state.ipResult == 0) return 0;
    if (g_state.unterminated)
        std::memset(buffer, 'A', 256);
    else
        std::strcpy(buffer, g_state.ip);
    return g_state.ipResult;
}

SCRIPTED_EXPORT void Close() { ++g_state.closes; }

SCRIPTED_EXPORT ScriptedPortInfoState* ScriptedPortInfoStateGet() { return &g_state; }
