// A connection to the print server on which no wait is long: connecting and every silence are bounded.
#pragma once

// Built on its own into the libraries the program loads (remote control,
// port information) as well as into the program: it uses libcups, POSIX
// and the standard library only.

#include <chrono>
#include <cstddef>
#include <string>

#include <cups/cups.h>

// How long the program waits on the print server. An office whose print
// server hangs must not have the program hang with it: libcups on its own
// waits 30 s to connect and a minute for each answer, on the thread that
// paints the window.
struct tagCupsPatience {
    int connectMs = 2000;  // to have the connection taken
    // Of silence during one question: time in which no byte moves either
    // way, however many requests the question takes. A server that takes a
    // long job slowly is not silent while it takes it. (A request of libcups
    // also waits up to a second on its own for the server's go-ahead,
    // uncounted; a new connection's first question is asked without it, so
    // a silent server is given up after this.)
    int answerMs = 1500;
    // A server that let a question go unanswered is not asked again for
    // this long: the questions that follow fail at once.
    int holdMs = 30000;
};

// The print server libcups is set to (CUPS_SERVER, client.conf, the local
// socket): a socket's path, or a host and a port.
struct tagCupsServer {
    std::string host;
    int port = 0;

    static tagCupsServer Current();
    // As the user knows it: the socket's path, or host:port.
    std::string Name() const;
};

// What the asker knows of the server's silence: the server that let the
// latest question go unanswered, not asked again until the hold is over.
// Each asker keeps one for all of its connections.
class CupsSilence {
public:
    // The server that let the latest question go unanswered; empty once a
    // question was answered (or found no server at all).
    const std::string& Server() const { return m_server; }
    // Whether the server is not to be asked now.
    bool Holds(const tagCupsServer& server) const;

private:
    friend class CupsConnection;
    std::string m_server;
    std::chrono::steady_clock::time_point m_until;
};

// One connection of the program's own to the server, handed to the libcups
// calls in place of the library's shared one. libcups consults the
// connection each time it has waited a moment in vain; the connection
// counts the time in which nothing moved on it against the question's
// allowance and ends the wait when it is spent. A new connection asks the
// server one small question of its own first, so that a silent server is
// found once. A server held as silent is not called at all.
//
// A new connection begins a question, which its own first one is part of;
// each question ends with EndQuestion.
class CupsConnection {
public:
    CupsConnection(const tagCupsServer& server, const tagCupsPatience& patience, CupsSilence& silence);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // The connection to ask on; null when the server could not be reached,
    // is held as silent or has fallen silent.
    http_t* Get() const { return m_silent ? nullptr : m_http; }
    const tagCupsServer& Server() const { return m_server; }
    // A further question gets the whole allowance of silence, unless the
    // server has already let one go unanswered.
    void BeginQuestion();
    // What the question showed is kept in the asker's CupsSilence: a
    // server that did not answer is held as silent; one that answered, or
    // refused the call, is not.
    void EndQuestion();
    // The server did not answer: it took the connection (or let the attempt
    // run out of time) and then let the allowance pass with nothing moving;
    // or it is held as silent from before.
    bool Silent() const { return m_silent; }
    // A request's data (a job's document), in place of one
    // cupsWriteRequestData: handed to libcups a piece at a time, so that
    // each piece the server takes is seen to move. False when libcups
    // refused a piece or the server fell silent.
    bool WriteRequestData(const char* data, std::size_t length);

private:
    // What can be seen of the traffic from outside libcups: the pieces of
    // data handed over, the bytes sent and not yet taken by the server, the
    // bytes come and not yet read, and what libcups has buffered and still
    // expects. While libcups waits, a change in any of them means bytes
    // moved.
    struct tagTraffic {
        long long pieces = 0;
        int unsent = 0;
        int unread = 0;
        std::size_t buffered = 0;
        std::size_t toWrite = 0;
        long long expected = 0;
        bool operator==(const tagTraffic&) const = default;
    };

    static int OnSilence(http_t* http, void* self);
    tagTraffic Traffic() const;
    void AskForTheDefaultQueue();

    tagCupsServer m_server;
    CupsSilence& m_silence;
    int m_answerMs = 0;
    int m_holdMs = 0;
    http_t* m_http = nullptr;
    bool m_held = false;
    // The silence of the current question so far, and the traffic at the
    // last look (none yet in this question).
    int m_silenceMs = 0;
    long long m_pieces = 0;
    bool m_looked = false;
    tagTraffic m_seen;
    bool m_silent = false;
};
