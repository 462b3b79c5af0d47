// A print server behind a slow link: a proxy in front of a real one that takes what it is sent a piece at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CupsConnection.h"
#include "tests/TempFolder.h"

// Listens on a socket of its own and hands every connection on to the real
// server's socket. What a client sends is taken a piece at a time with a
// pause after each piece, as a print server on a slow link or a busy one
// takes a long job; the server's answers go back at once. While it lives,
// libcups is pointed at it (this thread's server setting); the server set
// before comes back when it goes.
class SlowPrintServer {
public:
    struct tagPace {
        int pieceBytes = 64 * 1024;  // taken from the client at a time
        int pauseMs = 300;           // then nothing is taken for this long
    };

    SlowPrintServer(const std::string& serverSocket, const tagPace& pace);
    ~SlowPrintServer();
    SlowPrintServer(const SlowPrintServer&) = delete;
    SlowPrintServer& operator=(const SlowPrintServer&) = delete;

    bool Listening() const { return m_listener >= 0; }
    // As libcups takes it: the socket's path.
    const std::string& Name() const { return m_name; }
    // How many bytes the clients have sent on so far, and after how many
    // pauses.
    long long Forwarded() const { return m_forwarded.load(); }
    int Pauses() const { return m_pauses.load(); }

private:
    void Serve();
    // Client to server: a piece, then a pause. Server to client: at once.
    void Upstream(int client, int server);
    void Downstream(int server, int client);
    // False when the proxy is going away.
    bool Pause();

    std::string m_serverSocket;
    tagPace m_pace;
    std::unique_ptr<CTempFolder> m_folder;
    std::string m_name;
    int m_listener = -1;
    std::atomic<long long> m_forwarded{0};
    std::atomic<int> m_pauses{0};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::vector<int> m_sockets;          // guarded by m_mutex
    std::vector<std::thread> m_pumps;    // guarded by m_mutex
    tagCupsServer m_former;
};
