// A connection to the print server on which no wait is long: connecting and every answer are bounded.
#pragma once

// Built on its own into the libraries the program loads (remote control,
// port information) as well as into the program: it uses libcups, POSIX
// and the standard library only.

#include <chrono>
#include <string>

#include <cups/cups.h>

// How long the program waits on the print server. An office whose print
// server hangs must not have the program hang with it: libcups on its own
// waits 30 s to connect and a minute for each answer, on the thread that
// paints the window.
struct tagCupsPatience {
    int connectMs = 2000;  // to have the connection taken
    // Of silence over one question, however many requests it takes. (A
    // request of libcups also waits up to a second on its own for the
    // server's go-ahead, uncounted; a new connection's first question is
    // asked without it, so a silent server is given up after this.)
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
// connection each time the server has been silent for a moment; the
// connection counts that silence against the question's allowance and
// ends the wait when it is spent. A new connection asks the server one
// small question of its own first, so that a silent server is found once.
// A server held as silent is not called at all.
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
    // run out of time) and then said nothing within the allowance; or it
    // is held as silent from before.
    bool Silent() const { return m_silent; }

private:
    static int OnSilence(http_t* http, void* self);
    void AskForTheDefaultQueue();

    tagCupsServer m_server;
    CupsSilence& m_silence;
    int m_answerMs = 0;
    int m_holdMs = 0;
    http_t* m_http = nullptr;
    bool m_held = false;
    int m_silenceMs = 0;
    bool m_silent = false;
};
