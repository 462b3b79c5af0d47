// A print server that takes calls and never answers them, for tests of what the program does then.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/CupsConnection.h"
#include "tests/TempFolder.h"

// Listens on a socket of its own and holds every connection it is given
// open without reading or writing a byte, as a print server does whose
// scheduler hangs. While it lives, libcups is pointed at it (this thread's
// server setting); the server set before comes back when it goes.
class SilentPrintServer {
public:
    enum Kind {
        kUnixSocket,  // a socket in a temporary folder that accepts
        kLocalPort,   // a 127.0.0.1 port that accepts
        kFullPort,    // a 127.0.0.1 port whose queue is full: connecting runs out of time
    };

    explicit SilentPrintServer(Kind kind);
    ~SilentPrintServer();
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;

    bool Listening() const { return m_listener >= 0; }
    // As libcups takes it: the socket's path, or 127.0.0.1:port.
    const std::string& Name() const { return m_name; }
    // How many connections it has taken so far.
    int Accepted() const { return m_accepted.load(); }

    static const char* KindName(Kind kind);

private:
    void Serve();

    std::unique_ptr<CTempFolder> m_folder;
    std::string m_name;
    int m_listener = -1;
    int m_filler = -1;  // the connection that fills a full port's queue
    std::atomic<int> m_accepted{0};
    std::vector<int> m_held;
    std::thread m_thread;
    tagCupsServer m_former;
};
