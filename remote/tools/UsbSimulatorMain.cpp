// The stand-in USB simulator as a program of its own, for tests that need
// the simulator in another process and for trying the libraries by hand.
//
//   vantrelia-usb-simulator [--model NAME] [--log FILE] [--absent]
//       [--word CODE=VALUE]... [--byte CODE=VALUE]... [--text CODE=TEXT]...
//       [--id TEXT] [--ready FILE]
// Runs until SIGTERM or SIGINT; then clears its presence bit and removes the
// area's name.

#include "StandInSimulator.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool Split(const char* arg, unsigned& code, std::string& value) {
    const char* eq = std::strchr(arg, '=');
    if (!eq) return false;
    code = static_cast<unsigned>(std::strtoul(std::string(arg, eq).c_str(), nullptr, 0));
    value = eq + 1;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    StandInSimulator::Options options;
    std::string readyFile;
    struct Setting {
        char kind;
        unsigned code;
        std::string value;
    };
    std::vector<Setting> settings;
    std::string id;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        unsigned code = 0;
        std::string value;
        if (a == "--model") options.model = next();
        else if (a == "--log") options.logPath = next();
        else if (a == "--absent") options.present = false;
        else if (a == "--ready") readyFile = next();
        else if (a == "--id") id = next();
        else if ((a == "--word" || a == "--byte" || a == "--text") && Split(next(), code, value))
            settings.push_back({a[2], code, value});
        else {
            std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
            return 2;
        }
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    StandInSimulator simulator(options);
    for (const Setting& s : settings) {
        auto code = static_cast<std::uint16_t>(s.code);
        if (s.kind == 'w') simulator.Cutter().SetWord(code, static_cast<std::int16_t>(std::strtol(s.value.c_str(), nullptr, 0)));
        else if (s.kind == 'b') simulator.Cutter().SetByte(code, static_cast<std::uint8_t>(std::strtoul(s.value.c_str(), nullptr, 0)));
        else simulator.Cutter().SetText(code, s.value);
    }
    if (!id.empty()) simulator.SetIeee1284Id(id);
    if (!simulator.Create()) {
        std::fprintf(stderr, "cannot create the simulator's shared area\n");
        return 1;
    }
    if (!readyFile.empty()) std::ofstream(readyFile) << "ready\n";
    while (!g_stop) {
        if (!simulator.ServePending()) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    simulator.SetPresent(false);
    simulator.Remove();
    return 0;
}
