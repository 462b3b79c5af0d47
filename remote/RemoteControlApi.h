#pragma once
// The boundary between the program and the two remote-control libraries.
// Both libraries are built from one code base; slots 0 to 28 are the same in
// both, slot 29 differs in its arguments and slots 30/31 exist only in the
// series library. A caller has to know which library it loaded; code that
// talks to the single-model library defines VANTRELIA_NB18_API before
// including this header.

#include <cstdint>

// Stands in for the notification window of the original design: the library
// calls `callback` where a window message would have been posted.
struct RemoteNotifyTarget {
    void (*callback)(void* context, unsigned int message, std::uintptr_t wParam,
                     std::intptr_t lParam);
    void* context;
};
using RemoteNotifyHandle = RemoteNotifyTarget*;

// Message and parameter the libraries send to the notification target when a
// simulated device appears or goes away.
constexpr unsigned int kRemoteNotifyDeviceChange = 0x0219;
constexpr std::uintptr_t kRemoteNotifyDevNodesChanged = 7;

class RemoteControlApi {
public:
    virtual const char* GetAPIVersion() = 0;
    virtual bool Open(const char* name, bool flag) = 0;
    virtual bool Close() = 0;
    virtual bool CheckConnection() = 0;
    virtual const char* GetDeviceID() = 0;
    virtual const char* GetFirmwareVersion() = 0;
    virtual bool GetWorkBounds(int bounds[4]) = 0;
    virtual bool GetWorkSize(int* width, int* height) = 0;
    virtual int GetStatus() = 0;
    virtual int Send(const void* data, int length, int reserved) = 0;
    virtual int GetPenForce() = 0;
    virtual int GetMoveSpeed() = 0;
    virtual int GetJumpSpeed() = 0;
    virtual int GetCutterOffset() = 0;
    virtual int GetCutQuality() = 0;
    virtual int GetCurrentPenForce() = 0;
    virtual int GetCurrentMoveSpeed() = 0;
    virtual int GetCurrentJumpSpeed() = 0;
    virtual int GetCurrentCutterOffset() = 0;
    virtual int GetCurrentCutQuality() = 0;
    virtual int GetEnablePerforation() = 0;
    virtual int GetPerforationHalfLength() = 0;
    virtual int GetPerforationHalfForce() = 0;
    virtual int GetPerforationDeepLength() = 0;
    virtual int GetCurrentEnablePerforation() = 0;
    virtual int GetCurrentPerforationHalfLength() = 0;
    virtual int GetCurrentPerforationHalfForce() = 0;
    virtual int GetCurrentPerforationDeepLength() = 0;
    virtual int GetCropmarkType() = 0;
#if defined(VANTRELIA_NB18_API)
    virtual bool OpenSimulator(RemoteNotifyHandle notify) = 0;
#else
    virtual bool OpenSimulator(const char* name, RemoteNotifyHandle notify) = 0;
    virtual bool OutputFile(const char* path, const char* docName) = 0;
    virtual int GetOverlapCutCount() = 0;
#endif

protected:
    // The caller never destroys the object; it lives as long as the library.
    ~RemoteControlApi() = default;
};

// Flat exports of both libraries; each forwards to the one object.
#define REMOTE_CONTROL_EXPORT __attribute__((visibility("default")))
extern "C" {
REMOTE_CONTROL_EXPORT RemoteControlApi* NB18RemoteControlAPI();
REMOTE_CONTROL_EXPORT const char* GetAPIVersion();
REMOTE_CONTROL_EXPORT int Open(const char* name, int flag);
REMOTE_CONTROL_EXPORT int Close();
REMOTE_CONTROL_EXPORT int CheckConnection();
REMOTE_CONTROL_EXPORT const char* GetDeviceID();
REMOTE_CONTROL_EXPORT const char* GetFirmwareVersion();
REMOTE_CONTROL_EXPORT int GetWorkBounds(int bounds[4]);
REMOTE_CONTROL_EXPORT int GetWorkSize(int* width, int* height);
REMOTE_CONTROL_EXPORT int GetStatus();
REMOTE_CONTROL_EXPORT int Send(const void* data, int length, int reserved);
REMOTE_CONTROL_EXPORT int GetPenForce();
REMOTE_CONTROL_EXPORT int GetMoveSpeed();
REMOTE_CONTROL_EXPORT int GetJumpSpeed();
REMOTE_CONTROL_EXPORT int GetCutterOffset();
REMOTE_CONTROL_EXPORT int GetCutQuality();
REMOTE_CONTROL_EXPORT int GetCurrentPenForce();
REMOTE_CONTROL_EXPORT int GetCurrentMoveSpeed();
REMOTE_CONTROL_EXPORT int GetCurrentJumpSpeed();
REMOTE_CONTROL_EXPORT int GetCurrentCutterOffset();
REMOTE_CONTROL_EXPORT int GetCurrentCutQuality();
REMOTE_CONTROL_EXPORT int GetEnablePerforation();
REMOTE_CONTROL_EXPORT int GetPerforationHalfLength();
REMOTE_CONTROL_EXPORT int GetPerforationHalfForce();
REMOTE_CONTROL_EXPORT int GetPerforationDeepLength();
REMOTE_CONTROL_EXPORT int GetCurrentEnablePerforation();
REMOTE_CONTROL_EXPORT int GetCurrentPerforationHalfLength();
REMOTE_CONTROL_EXPORT int GetCurrentPerforationHalfForce();
REMOTE_CONTROL_EXPORT int GetCurrentPerforationDeepLength();
REMOTE_CONTROL_EXPORT int GetCropmarkType();
#if defined(VANTRELIA_NB18_API)
REMOTE_CONTROL_EXPORT int OpenSimulator(RemoteNotifyHandle notify);
#else
REMOTE_CONTROL_EXPORT int OpenSimulator(const char* name, RemoteNotifyHandle notify);
REMOTE_CONTROL_EXPORT int OutputFile(const char* path, const char* docName);
REMOTE_CONTROL_EXPORT int GetOverlapCutCount();
#endif
}
