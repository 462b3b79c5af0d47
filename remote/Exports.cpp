// The library's exports: the factory and one flat function per operation,
// all reaching the one API object. Nothing is thrown across the boundary: a
// failure inside becomes the operation's failure result.

#include "RemoteControlApi.h"
#include "RemoteControlApiImpl.h"

#include <new>

namespace {

// The library's application object: built when the library is loaded,
// destroyed when it is unloaded, and with it the devices and transports.
class CRemoteControlApp {
public:
    RemoteControlApiImpl api;
};

// Static objects in different source files have no fixed construction order, so a static
// constructor elsewhere must not call these exports.
CRemoteControlApp theApp;

// Result is deduced from the failure value alone, and the call's answer is converted to it. With
// noexcept on the outside, the catch-all is what keeps an exception from ending the process.
template <typename Result, typename Call>
Result Guard(Result failure, Call call) noexcept {
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

RemoteControlApiImpl& Api() { return theApp.api; }

}  // namespace

extern "C" {

// The caller borrows this pointer and must not delete it; it is good until the library is
// unloaded. Calls made through it go straight to the object and do not pass through Guard.
RemoteControlApi* NB18RemoteControlAPI() { return &theApp.api; }

// The type is spelled out because a bare nullptr would make Result std::nullptr_t, which cannot
// hold the returned text.
const char* GetAPIVersion() { return Guard<const char*>(nullptr, [] { return Api().GetAPIVersion(); }); }
int Open(const char* name, int flag) {
    // Only exactly 1 counts as true: a flag of 2 or -1 is passed on as false.
    return Guard(0, [&] { return Api().Open(name, flag == 1) ? 1 : 0; });
}
int Close() { return Guard(0, [] { return Api().Close() ? 1 : 0; }); }
int CheckConnection() { return Guard(0, [] { return Api().CheckConnection() ? 1 : 0; }); }
const char* GetDeviceID() { return Guard<const char*>(nullptr, [] { return Api().GetDeviceID(); }); }
const char* GetFirmwareVersion() {
    return Guard<const char*>(nullptr, [] { return Api().GetFirmwareVersion(); });
}
// The 4 documents the need for four ints; the compiler sees a plain pointer and does not check it.
int GetWorkBounds(int bounds[4]) { return Guard(0, [&] { return Api().GetWorkBounds(bounds) ? 1 : 0; }); }
int GetWorkSize(int* width, int* height) {
    return Guard(0, [&] { return Api().GetWorkSize(width, height) ? 1 : 0; });
}
// Numeric results use -1 for failure, unlike the yes/no exports, where 0 is the failure.
int GetStatus() { return Guard(-1, [] { return Api().GetStatus(); }); }
int Send(const void* data, int length, int reserved) {
    return Guard(-1, [&] { return Api().Send(data, length, reserved); });
}

// The one argument names both the export and the API method, so the two must match. GetPenForce
// becomes an int GetPenForce() that calls Api().GetPenForce() and gives -1 on an exception.
#define VANTRELIA_GETTER(name) \
    int name() { return Guard(-1, [] { return Api().name(); }); }
VANTRELIA_GETTER(GetPenForce)
VANTRELIA_GETTER(GetMoveSpeed)
VANTRELIA_GETTER(GetJumpSpeed)
VANTRELIA_GETTER(GetCutterOffset)
VANTRELIA_GETTER(GetCutQuality)
VANTRELIA_GETTER(GetCurrentPenForce)
VANTRELIA_GETTER(GetCurrentMoveSpeed)
VANTRELIA_GETTER(GetCurrentJumpSpeed)
VANTRELIA_GETTER(GetCurrentCutterOffset)
VANTRELIA_GETTER(GetCurrentCutQuality)
VANTRELIA_GETTER(GetEnablePerforation)
VANTRELIA_GETTER(GetPerforationHalfLength)
VANTRELIA_GETTER(GetPerforationHalfForce)
VANTRELIA_GETTER(GetPerforationDeepLength)
VANTRELIA_GETTER(GetCurrentEnablePerforation)
VANTRELIA_GETTER(GetCurrentPerforationHalfLength)
VANTRELIA_GETTER(GetCurrentPerforationHalfForce)
VANTRELIA_GETTER(GetCurrentPerforationDeepLength)
VANTRELIA_GETTER(GetCropmarkType)

#if defined(VANTRELIA_NB18_API)
int OpenSimulator(RemoteNotifyHandle notify) {
    return Guard(0, [&] { return Api().OpenSimulator(notify) ? 1 : 0; });
}
#else
// C linkage does not allow overloads, so the two OpenSimulator signatures cannot share a build and
// the macro selects one.
int OpenSimulator(const char* name, RemoteNotifyHandle notify) {
    return Guard(0, [&] { return Api().OpenSimulator(name, notify) ? 1 : 0; });
}
int OutputFile(const char* path, const char* docName) {
    return Guard(0, [&] { return Api().OutputFile(path, docName) ? 1 : 0; });
}
VANTRELIA_GETTER(GetOverlapCutCount)
#endif
#undef VANTRELIA_GETTER
}
