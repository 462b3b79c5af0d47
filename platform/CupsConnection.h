// A connection to the print server on which no wait is long: connecting and every answer are bounded.
#pragma once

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

// One connection of the program's own to the server, handed to the libcups
// calls in place of the library's shared one. libcups consults the
// connection each time the server has been silent for a moment; the
// connection counts that silence against the question's allowance and
// ends the wait when it is spent. A new connection asks the server one
// small question of its own first, so that a silent server is found once.
class CupsConnection {
public:
    CupsConnection(const tagCupsServer& server, const tagCupsPatience& patience);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // Null when the server could not be reached.
    http_t* Get() const { return m_http; }
    const tagCupsServer& Server() const { return m_server; }
    // A new question gets the whole allowance of silence again, unless the
    // server has already let one go unanswered.
    void BeginQuestion();
    // The server did not answer: it took the connection (or let the attempt
    // run out of time) and then said nothing within the allowance.
    bool Silent() const { return m_silent; }

private:
    static int OnSilence(http_t* http, void* self);
    void AskForTheDefaultQueue();

    tagCupsServer m_server;
    http_t* m_http = nullptr;
    int m_answerMs = 0;
    int m_silenceMs = 0;
    bool m_silent = false;
};
