// The fake network cutter as a program, for trying the series library by
// hand: vantrelia-fake-cutter [--control-port N] [--print-port N]
// [--word CODE=VALUE]... [--byte CODE=VALUE]... [--text CODE=TEXT]...
// Prints its log when it ends (SIGINT or SIGTERM).

#include "FakeNetworkCutter.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
// Set by the signal handler and polled by main. A handler may write a volatile sig_atomic_t, so it
// does nothing beyond that and leaves the shutdown work to main.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    FakeNetworkCutter cutter;
    unsigned long controlPort = 0, printPort = 0;
    // Options are read in pairs of name and value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        std::size_t eq = v.find('=');
        // Base 0 accepts decimal, 0x hex and leading-zero octal, so "0x10=5" gives code 16 and
        // value "5". A port value has no '=': find returns npos, substr takes the whole text, and
        // the resulting code is left unused.
        auto code = static_cast<std::uint16_t>(std::strtoul(v.substr(0, eq).c_str(), nullptr, 0));
        std::string value = eq == std::string::npos ? std::string() : v.substr(eq + 1);
        if (a == "--control-port") controlPort = std::strtoul(v.c_str(), nullptr, 0);
        else if (a == "--print-port") printPort = std::strtoul(v.c_str(), nullptr, 0);
        else if (a == "--word") cutter.Cutter().SetWord(code, static_cast<std::int16_t>(std::strtol(value.c_str(), nullptr, 0)));
        else if (a == "--byte") cutter.Cutter().SetByte(code, static_cast<std::uint8_t>(std::strtoul(value.c_str(), nullptr, 0)));
        else if (a == "--text") cutter.Cutter().SetText(code, value);
        else {
            std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
            return 2;
        }
    }
    if (!cutter.Start(static_cast<std::uint16_t>(controlPort), static_cast<std::uint16_t>(printPort))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("control %u print %u\n", cutter.ControlPort(), cutter.PrintPort());
    // Flushed at once, since a reader on a pipe might otherwise not see the chosen ports while the
    // loop below runs.
    std::fflush(stdout);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cutter.Stop();
    for (const std::string& line : cutter.Log()) std::printf("%s\n", line.c_str());
    return 0;
}
