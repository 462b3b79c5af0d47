// The process-wide map from cutter model names to remote-control adapters.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "output/RemoteApi.h"

namespace vantrelia::RemoteControl {

// Keyed by model-name prefix; remembers the cutter last connected and carries
// the connect-and-check sequence with its retries.
class RemoteApiRegistry {
public:
    using Getter = AbstractRemoteApi* (*)();

    static bool Register(const std::string& key, Getter getter);
    // The adapter of the first key (ascending byte order) that is a
    // case-insensitive prefix of model; null when none matches.
    static AbstractRemoteApi* FindApi(const std::string& model);
    // Loads, attaches, opens (by IP when known, else by printer name) and
    // checks the connection, each with tries + 1 attempts and a 50 ms pause
    // after every failed one.
    static bool ConnectRemoteMachine(int tries, const std::string& model, const std::string& printerName);
    // The machine positions its crop marks in tool mode.
    static bool IsMachineCropMarkToolMode();
    // Closes and detaches the adapter of the last connected cutter.
    static void ReleaseCurrent();

    static const std::string& GetModel() { return Instance().m_model; }
    static const std::string& GetPrinterName() { return Instance().m_printerName; }
    static const std::string& GetIP() { return Instance().m_ip; }
    static bool IsAttached() { return Instance().m_bAttached; }

    // Tests count and skip the pauses; null restores the real sleep.
    static void SetSleep(std::function<void(unsigned int ms)> sleep);
    // Tests: forget the last cutter and restore the two registrations.
    static void ResetForTest();

private:
    RemoteApiRegistry();
    static RemoteApiRegistry& Instance();
    AbstractRemoteApi* Current() const;
    bool LoadCurrentApi();
    bool OpenCurrentApi();
    void Pause(unsigned int ms) const;

    std::map<std::string, Getter> m_adapters;
    std::string m_model;
    std::string m_printerName;
    std::string m_ip;
    bool m_bAttached = false;
    std::function<void(unsigned int)> m_sleep;
};

}  // namespace vantrelia::RemoteControl
