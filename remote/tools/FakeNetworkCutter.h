#pragma once
// A network cutter for tests: listens on loopback (control and print ports,
// chosen by the system unless told), answers framed requests through a
// CutterModel, follows a script per request code (busy answers, bad check
// bytes, error status, answers split over two sends or carrying extra data)
// and logs every connection and frame.

#include "CutterModel.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeNetworkCutter {
public:
    struct Script {
        int busy = 0;            // answer "busy" this many times first
        bool badCheck = false;   // spoil the check byte of every answer
        bool split = false;      // send each answer in two pieces
        int extraData = 0;       // add this many bytes to control-in answers
        int status = 0;          // the status byte of a done answer
        bool silent = false;     // never answer
    };

    FakeNetworkCutter();
    ~FakeNetworkCutter();

    // Listens on 127.0.0.1; port 0 lets the system choose.
    bool Start(std::uint16_t controlPort = 0, std::uint16_t printPort = 0);
    void Stop();
    std::uint16_t ControlPort() const { return controlPort_; }
    std::uint16_t PrintPort() const { return printPort_; }

    CutterModel& Cutter() { return cutter_; }
    void SetScript(std::uint16_t code, Script script);
    // Script of the bulk-in and bulk-out requests.
    void SetBulkScript(Script script);

    std::vector<std::string> Log() const;
    void ClearLog();
    std::vector<std::uint8_t> PrintData() const;
    int ControlConnections() const { return controlConnections_; }

private:
    void ServeControl();
    void ServePrint();
    void Handle(int socket, const std::vector<std::uint8_t>& frame);
    void Answer(int socket, std::vector<std::uint8_t> payload, const Script& script);
    void AddLog(const std::string& line);

    CutterModel cutter_;
    int controlListen_ = -1;
    int printListen_ = -1;
    std::uint16_t controlPort_ = 0;
    std::uint16_t printPort_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<int> controlConnections_{0};
    std::thread controlThread_, printThread_;
    mutable std::mutex mutex_;
    std::map<std::uint16_t, Script> scripts_;
    Script bulkScript_;
    std::vector<std::string> log_;
    std::vector<std::uint8_t> printData_;
};
