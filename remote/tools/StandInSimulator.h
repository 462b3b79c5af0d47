#pragma once
// A stand-in for the USB simulator program: publishes the shared area and
// the nine events, serves control, bulk and output-file stages like a
// cutter (through a CutterModel) and logs every setup and packet.

#include "CutterModel.h"
#include "NamedEvent.h"
#include "SharedMemory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandInSimulator {
public:
    struct Options {
        std::string model = "Corvane NB-18";
        std::uint16_t controlMaxPacket = 64;
        std::uint16_t controlCapacity = 256;
        std::uint16_t bulkOutMaxPacket = 64;
        std::uint16_t bulkOutCapacity = 512;
        std::uint16_t bulkInMaxPacket = 64;
        std::uint16_t bulkInCapacity = 512;
        std::uint16_t pathArea = 260;  // bytes from 0x24 to the first pipe
        bool present = true;
        std::string logPath;           // also append the log to this file
    };

    explicit StandInSimulator(Options options);
    StandInSimulator() : StandInSimulator(Options()) {}
    ~StandInSimulator();

    // Creates the area and the events; false when that fails.
    bool Create();
    // Serves stages on a thread of its own until Stop.
    void Start();
    void Stop();
    // Serves whatever stages are signalled now; true when one was served.
    bool ServePending();

    CutterModel& Cutter() { return cutter_; }
    unsigned char* Area() { return static_cast<unsigned char*>(area_.Data()); }
    std::size_t AreaSize() const { return area_.Size(); }
    void SetPresent(bool present);
    void SetNotReady(bool notReady);
    // While false, control stages are taken but not acknowledged.
    void SetAcknowledgeControl(bool ack) { ackControl_ = ack; }
    // While true, data packets claim more bytes than the pipe holds.
    void SetOversizePackets(bool oversize) { oversize_ = oversize; }
    // Removes the area's name (the program does so when it ends).
    void Remove();

    // The IEEE 1284 text of the printer-class identification request.
    void SetIeee1284Id(const std::string& id) {
        std::lock_guard<std::mutex> g(logMutex_);
        ieee1284Id_ = id;
    }
    std::string Ieee1284Id() const {
        std::lock_guard<std::mutex> g(logMutex_);
        return ieee1284Id_;
    }

    std::vector<std::string> Log() const;
    void ClearLog();

private:
    void AddLog(const std::string& line);
    void ServeControl();
    void ServeBulkOut();
    void ServeBulkIn();
    void ServeOutputFile();
    unsigned char* PipeAt(std::size_t field);

    Options options_;
    CutterModel cutter_;
    SharedMemory area_;
    std::unique_ptr<NamedEvent> controlRequest_, controlAck_, bulkOutRequest_, bulkOutAck_,
        bulkInRequest_, bulkInAck_, outputFileRequest_, outputFileAck_, disconnect_;

    // The control transfer in progress.
    std::uint8_t setupType_ = 0;
    std::uint8_t setupRequest_ = 0;
    std::uint16_t setupValue_ = 0;
    std::uint16_t setupLength_ = 0;
    std::vector<std::uint8_t> inData_;
    std::size_t inSent_ = 0;
    std::vector<std::uint8_t> outData_;

    std::atomic<bool> ackControl_{true};
    std::atomic<bool> oversize_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::string ieee1284Id_ = "MFG:Corvane;MDL:NB-18;CMD:QXGL;";
};

// Formats bytes as "01 02 0A".
std::string HexBytes(const std::uint8_t* data, std::size_t length);
