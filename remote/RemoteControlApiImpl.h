#pragma once
// The one API object of a library: chooses the cutter device an operation
// goes to and turns its answers into the interface's results.

#include "RemoteControlApi.h"

#include <string>

#if defined(VANTRELIA_NB18_API)
#include "NB18UsbDevice.h"
#else
#include "VTPRONetworkDevice.h"
#include "VTPROUsbDevice.h"
#endif

#if !defined(VANTRELIA_NB18_API)
// The device the series library's operations go to; process-wide.
enum ActiveModeValue { ModeNone = 0, ModeUsb = 1, ModeNetwork = 2 };
extern int ActiveMode;
#endif

class RemoteControlApiImpl : public RemoteControlApi {
public:
    RemoteControlApiImpl();
    virtual ~RemoteControlApiImpl();

    const char* GetAPIVersion() override;
    bool Open(const char* name, bool flag) override;
    bool Close() override;
    bool CheckConnection() override;
    const char* GetDeviceID() override;
    const char* GetFirmwareVersion() override;
    bool GetWorkBounds(int bounds[4]) override;
    bool GetWorkSize(int* width, int* height) override;
    int GetStatus() override;
    int Send(const void* data, int length, int reserved) override;
    int GetPenForce() override;
    int GetMoveSpeed() override;
    int GetJumpSpeed() override;
    int GetCutterOffset() override;
    int GetCutQuality() override;
    int GetCurrentPenForce() override;
    int GetCurrentMoveSpeed() override;
    int GetCurrentJumpSpeed() override;
    int GetCurrentCutterOffset() override;
    int GetCurrentCutQuality() override;
    int GetEnablePerforation() override;
    int GetPerforationHalfLength() override;
    int GetPerforationHalfForce() override;
    int GetPerforationDeepLength() override;
    int GetCurrentEnablePerforation() override;
    int GetCurrentPerforationHalfLength() override;
    int GetCurrentPerforationHalfForce() override;
    int GetCurrentPerforationDeepLength() override;
    int GetCropmarkType() override;
#if defined(VANTRELIA_NB18_API)
    bool OpenSimulator(RemoteNotifyHandle notify) override;
#else
    bool OpenSimulator(const char* name, RemoteNotifyHandle notify) override;
    bool OutputFile(const char* path, const char* docName) override;
    int GetOverlapCutCount() override;
#endif

    // The USB port test of the device choice: a local printer whose port is
    // a USB one.
    static bool IsUsbPortPrinter(const char* name);

#if defined(VANTRELIA_NB18_API)
    NB18UsbDevice& UsbDevice() { return m_usbDevice; }
#else
    VTPROUsbDevice& UsbDevice() { return m_usbDevice; }
    VTPRONetworkDevice& NetworkDevice() { return m_networkDevice; }
#endif

private:
    // The device chosen by the mode; null with no mode.
    CutterDevice* Device();
    int Getter(int (CutterDevice::*getter)());
#if !defined(VANTRELIA_NB18_API)
    void ChooseDevice(const char* name);
#endif

    std::string resultText;
#if defined(VANTRELIA_NB18_API)
    NB18UsbDevice m_usbDevice;
#else
    VTPROUsbDevice m_usbDevice;
    VTPRONetworkDevice m_networkDevice;
#endif
};
