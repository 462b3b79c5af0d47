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
extern "C" {
RemoteControlApi* NB18RemoteControlAPI();
const char* GetAPIVersion();
int Open(const char* name, int flag);
int Close();
int CheckConnection();
const char* GetDeviceID();
const char* GetFirmwareVersion();
int GetWorkBounds(int bounds[4]);
int GetWorkSize(int* width, int* height);
int GetStatus();
int Send(const void* data, int length, int reserved);
int GetPenForce();
int GetMoveSpeed();
int GetJumpSpeed();
int GetCutterOffset();
int GetCutQuality();
int GetCurrentPenForce();
int GetCurrentMoveSpeed();
int GetCurrentJumpSpeed();
int GetCurrentCutterOffset();
int GetCurrentCutQuality();
int GetEnablePerforation();
int GetPerforationHalfLength();
int GetPerforationHalfForce();
int GetPerforationDeepLength();
int GetCurrentEnablePerforation();
int GetCurrentPerforationHalfLength();
int GetCurrentPerforationHalfForce();
int GetCurrentPerforationDeepLength();
int GetCropmarkType();
#if defined(VANTRELIA_NB18_API)
int OpenSimulator(RemoteNotifyHandle notify);
#else
int OpenSimulator(const char* name, RemoteNotifyHandle notify);
int OutputFile(const char* path, const char* docName);
int GetOverlapCutCount();
#endif
}
