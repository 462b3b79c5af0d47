/*
 * Loads a remote-control library at run time and passes calls on to the interface its factory
 * returns. The order is Load, Attach, Open, the queries, Close and Detach: Load supplies the
 * handle that Attach searches for the factory, and Attach supplies the interface that the
 * forwarding calls need. Both pointers live in the adapter, and each adapter is a single object
 * shared by its callers, so a Detach by one ends the connection for the others too.
 */
#include "output/RemoteApi.h"

#include <dlfcn.h>

#include "platform/LibraryFolder.h"
#include "remote/RemoteControlApi.h"

namespace vantrelia::RemoteControl {

namespace {

// The library may answer null, from which a std::string must not be built.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

void* OpenLibrary(const std::string& name)
{
    if (name.empty()) return nullptr;
    const std::string folder = ProgramLibraryFolder();
    // Only the program's own folder: a bare name would let the loader's search
    // path decide which code runs.
    if (folder.empty()) return nullptr;
    // The two texts are joined without a separator, so the folder has to end in one. RTLD_NOW
    // makes an unresolved symbol fail here instead of in a later call.
    return ::dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

AbstractRemoteApi::~AbstractRemoteApi()
{
    if (m_hModule) ::dlclose(m_hModule);
}

bool AbstractRemoteApi::Attach()
{
    // An interface already held is kept, so a repeated Attach does not run the factory again.
    if (!m_pApi && m_hModule) {
        using Factory = RemoteControlApi* (*)();
        if (auto factory = reinterpret_cast<Factory>(::dlsym(m_hModule, GetFactoryName().c_str())))
            m_pApi = factory();
    }
    return m_pApi != nullptr;
}

bool AbstractRemoteApi::Detach()
{
    if (m_hModule) ::dlclose(m_hModule);
    // Clearing the handle keeps the destructor from closing it twice and lets a later Load open
    // the library afresh; the interface goes with it because its code is unloaded.
    m_hModule = nullptr;
    m_pApi = nullptr;
    return true;
}

std::string AbstractRemoteApi::GetFactoryName() { return "NB18RemoteControlAPI"; }

bool AbstractRemoteApi::Load(const std::string& printerName, std::string* ip)
{
    const std::string name = GetDllName(printerName, ip);
    // GetDllName has already run even when a library is held, so the IP address can still be
    // refreshed; the name then has no effect.
    if (!m_hModule) m_hModule = OpenLibrary(name);
    return m_hModule != nullptr;
}

bool AbstractRemoteApi::CheckConnection() { return m_pApi && m_pApi->CheckConnection(); }
bool AbstractRemoteApi::Open(const std::string& name) { return m_pApi && m_pApi->Open(name.c_str(), false); }
std::string AbstractRemoteApi::GetAPIVersion() { return m_pApi ? Text(m_pApi->GetAPIVersion()) : std::string(); }
bool AbstractRemoteApi::Close() { return m_pApi && m_pApi->Close(); }
std::string AbstractRemoteApi::GetDeviceID() { return m_pApi ? Text(m_pApi->GetDeviceID()) : std::string(); }
std::string AbstractRemoteApi::GetFirmwareVersion()
{
    return m_pApi ? Text(m_pApi->GetFirmwareVersion()) : std::string();
}
bool AbstractRemoteApi::GetWorkBounds(int bounds[4]) { return m_pApi && m_pApi->GetWorkBounds(bounds); }
bool AbstractRemoteApi::GetWorkSize(int* width, int* height) { return m_pApi && m_pApi->GetWorkSize(width, height); }

// The int queries answer -1 without an interface, which keeps 0 free as a real reading.
#define VANTRELIA_FORWARD_INT(name) \
    int AbstractRemoteApi::name() { return m_pApi ? m_pApi->name() : -1; }
VANTRELIA_FORWARD_INT(GetStatus)
VANTRELIA_FORWARD_INT(GetPenForce)
VANTRELIA_FORWARD_INT(GetMoveSpeed)
VANTRELIA_FORWARD_INT(GetJumpSpeed)
VANTRELIA_FORWARD_INT(GetCutterOffset)
VANTRELIA_FORWARD_INT(GetCutQuality)
VANTRELIA_FORWARD_INT(GetCurrentPenForce)
VANTRELIA_FORWARD_INT(GetCurrentMoveSpeed)
VANTRELIA_FORWARD_INT(GetCurrentJumpSpeed)
VANTRELIA_FORWARD_INT(GetCurrentCutterOffset)
VANTRELIA_FORWARD_INT(GetCurrentCutQuality)
VANTRELIA_FORWARD_INT(GetCropmarkType)
VANTRELIA_FORWARD_INT(GetEnablePerforation)
VANTRELIA_FORWARD_INT(GetPerforationHalfLength)
VANTRELIA_FORWARD_INT(GetPerforationHalfForce)
VANTRELIA_FORWARD_INT(GetPerforationDeepLength)
VANTRELIA_FORWARD_INT(GetCurrentEnablePerforation)
VANTRELIA_FORWARD_INT(GetCurrentPerforationHalfLength)
VANTRELIA_FORWARD_INT(GetCurrentPerforationHalfForce)
VANTRELIA_FORWARD_INT(GetCurrentPerforationDeepLength)
#undef VANTRELIA_FORWARD_INT

std::string VTPROImp::GetDllName(const std::string& printerName, std::string* ip)
{
    if (!ip) return {};
    void* portInfo = OpenLibrary(kPortInfoLibraryName);
    if (!portInfo) return {};
    using OpenFn = int (*)(const char*, int);
    using CloseFn = void (*)();
    using GetIPAddressFn = int (*)(char*);
    auto open = reinterpret_cast<OpenFn>(::dlsym(portInfo, "Open"));
    auto close = reinterpret_cast<CloseFn>(::dlsym(portInfo, "Close"));
    auto getIPAddress = reinterpret_cast<GetIPAddressFn>(::dlsym(portInfo, "GetIPAddress"));
    // The tests short-circuit: the port is opened only once all three exports are found, and a
    // failed open needs no close. *ip keeps its old value on this path.
    if (!open || !close || !getIPAddress || open(printerName.c_str(), 0) == 0) {
        ::dlclose(portInfo);
        return {};
    }
    char buffer[256] = {};
    if (getIPAddress(buffer) != 0) {
        // The library promises a terminated text; a full buffer is cut rather
        // than read past its end.
        buffer[sizeof buffer - 1] = '\0';
        *ip = buffer;
    } else {
        // No address is not a failure: the library name is still returned, and an empty address
        // makes the registry open by printer name.
        ip->clear();
    }
    // The port must be closed first, since the function pointer is dead once the library is
    // unloaded.
    close();
    ::dlclose(portInfo);
    return kVTPROLibraryName;
}

std::string NB18Imp::GetDllName(const std::string&, std::string*) { return kNB18LibraryName; }

namespace {
VTPROImp g_VTPROImp;
NB18Imp g_NB18Imp;
}  // namespace

AbstractRemoteApi* GetVTPROImp() { return &g_VTPROImp; }
AbstractRemoteApi* GetNB18Imp() { return &g_NB18Imp; }

}  // namespace vantrelia::RemoteControl
