/*
 * Picks the adapter for a cutter model and takes it through load, attach, open and check. The
 * model and printer name of the last connection attempt are kept in one process-wide object, and
 * the other static calls find their adapter again through that model. ReleaseCurrent undoes the
 * sequence, so it belongs before a connection to another model.
 */
#include "output/RemoteApiRegistry.h"

#include <unistd.h>

#include "output/CutterModels.h"
#include "platform/WaitCursor.h"

namespace vantrelia::RemoteControl {

namespace {

constexpr unsigned int kRetryPauseMs = 50;

}  // namespace

RemoteApiRegistry::RemoteApiRegistry()
{
    // The model families whose cutters a library controls.
    m_adapters.emplace(g_modelPrefixes[kModelVT], &GetVTPROImp);
    m_adapters.emplace(g_modelPrefixes[kModelNB18], &GetNB18Imp);
}

RemoteApiRegistry& RemoteApiRegistry::Instance()
{
    static RemoteApiRegistry registry;
    return registry;
}

bool RemoteApiRegistry::Register(const std::string& key, Getter getter)
{
    // A key already present keeps its getter, and the result is false.
    return Instance().m_adapters.emplace(key, getter).second;
}

AbstractRemoteApi* RemoteApiRegistry::FindApi(const std::string& model)
{
    for (const auto& [key, getter] : Instance().m_adapters) {
        if (MatchesPrefix(key.c_str(), model)) return getter();
    }
    return nullptr;
}

AbstractRemoteApi* RemoteApiRegistry::Current() const { return m_model.empty() ? nullptr : FindApi(m_model); }

bool RemoteApiRegistry::LoadCurrentApi()
{
    AbstractRemoteApi* api = Current();
    return api && api->Load(m_printerName, &m_ip);
}

bool RemoteApiRegistry::OpenCurrentApi()
{
    AbstractRemoteApi* api = Current();
    // The flag records a successful Open, not Attach; ReleaseCurrent relies on it to decide about
    // Close.
    m_bAttached = api && api->Open(m_ip.empty() ? m_printerName : m_ip);
    return m_bAttached;
}

void RemoteApiRegistry::Pause(unsigned int ms) const
{
    if (m_sleep)
        m_sleep(ms);
    else
        ::usleep(ms * 1000);
}

bool RemoteApiRegistry::ConnectRemoteMachine(int tries, const std::string& model, const std::string& printerName)
{
    CWaitCursor wait;
    RemoteApiRegistry& r = Instance();
    r.m_model = model;
    r.m_printerName = printerName;
    // The names are stored before any early return, so ReleaseCurrent can still find the adapter
    // after a partial failure.
    if (tries < 0) return false;
    if (!r.LoadCurrentApi()) return false;
    AbstractRemoteApi* api = r.Current();
    if (!api->Attach()) return false;
    bool opened = false;
    // With tries = 2 there are up to three attempts, and three failures cost 150 ms, as the last
    // one pauses too.
    for (int i = 0; i <= tries && !opened; ++i) {
        opened = r.OpenCurrentApi();
        if (!opened) r.Pause(kRetryPauseMs);
    }
    if (!opened) return false;
    bool connected = false;
    for (int i = 0; i <= tries && !connected; ++i) {
        connected = api->CheckConnection();
        if (!connected) r.Pause(kRetryPauseMs);
    }
    return connected;
}

bool RemoteApiRegistry::IsMachineCropMarkToolMode()
{
    AbstractRemoteApi* api = Instance().Current();
    return api && api->GetCropmarkType() == 1;
}

void RemoteApiRegistry::ReleaseCurrent()
{
    RemoteApiRegistry& r = Instance();
    AbstractRemoteApi* api = r.Current();
    if (!api) return;
    if (r.m_bAttached) {
        api->Close();
        r.m_bAttached = false;
    }
    // Runs even when Open never succeeded, because Load may already hold the library.
    api->Detach();
}

void RemoteApiRegistry::SetSleep(std::function<void(unsigned int)> sleep) { Instance().m_sleep = std::move(sleep); }

void RemoteApiRegistry::ResetForTest() { Instance() = RemoteApiRegistry(); }

}  // namespace vantrelia::RemoteControl
