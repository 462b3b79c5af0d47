// Adapters that load a remote-control library at run time and forward to its interface.
#pragma once

#include <string>

class RemoteControlApi;

namespace vantrelia::RemoteControl {

// One adapter per model family. The library is never linked: Load opens it by
// absolute path from the program's library folder, Attach asks its factory
// for the interface, and the operations forward to the interface's slots in
// the library's own order. Without an interface every operation answers the
// library's own failure value, so nothing calls through a null interface.
class AbstractRemoteApi {
public:
    AbstractRemoteApi() = default;
    AbstractRemoteApi(const AbstractRemoteApi&) = delete;
    AbstractRemoteApi& operator=(const AbstractRemoteApi&) = delete;

    virtual bool Attach();
    virtual bool Detach();
    virtual bool CheckConnection();
    virtual bool Open(const std::string& name);
    virtual std::string GetAPIVersion();
    virtual bool Close();
    virtual std::string GetDeviceID();
    virtual std::string GetFirmwareVersion();
    virtual bool GetWorkBounds(int bounds[4]);
    virtual bool GetWorkSize(int* width, int* height);
    virtual int GetStatus();
    virtual int GetPenForce();
    virtual int GetMoveSpeed();
    virtual int GetJumpSpeed();
    virtual int GetCutterOffset();
    virtual int GetCutQuality();
    virtual int GetCurrentPenForce();
    virtual int GetCurrentMoveSpeed();
    virtual int GetCurrentJumpSpeed();
    virtual int GetCurrentCutterOffset();
    virtual int GetCurrentCutQuality();
    virtual int GetCropmarkType();
    virtual int GetEnablePerforation();
    virtual int GetPerforationHalfLength();
    virtual int GetPerforationHalfForce();
    virtual int GetPerforationDeepLength();
    virtual int GetCurrentEnablePerforation();
    virtual int GetCurrentPerforationHalfLength();
    virtual int GetCurrentPerforationHalfForce();
    virtual int GetCurrentPerforationDeepLength();
    virtual ~AbstractRemoteApi();
    // The library's file name for this printer; may fill or clear *ip.
    virtual std::string GetDllName(const std::string& printerName, std::string* ip) = 0;
    // The factory export both libraries share.
    virtual std::string GetFactoryName();

    // Opens the library named by GetDllName from the program's library folder
    // unless one is already held; true when a library is held afterwards.
    bool Load(const std::string& printerName, std::string* ip);

    void* GetModule() const { return m_hModule; }
    RemoteControlApi* GetInterface() const { return m_pApi; }

protected:
    void* m_hModule = nullptr;
    RemoteControlApi* m_pApi = nullptr;
};

// The series cutters: their library is only named when the port-information
// library opens the printer's port, which also tells the cutter's IP address.
class VTPROImp : public AbstractRemoteApi {
public:
    std::string GetDllName(const std::string& printerName, std::string* ip) override;
};

// The single-model cutter.
class NB18Imp : public AbstractRemoteApi {
public:
    std::string GetDllName(const std::string& printerName, std::string* ip) override;
};

AbstractRemoteApi* GetVTPROImp();
AbstractRemoteApi* GetNB18Imp();

// File names of the libraries in the program's library folder.
inline constexpr const char* kVTPROLibraryName = "libVTPRORemoteControlAPI.so";
inline constexpr const char* kNB18LibraryName = "libNB18RemoteControlAPI.so";
inline constexpr const char* kPortInfoLibraryName = "libQXDriverPortInfo.so";

}  // namespace vantrelia::RemoteControl
