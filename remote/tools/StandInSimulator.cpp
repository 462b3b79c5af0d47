/*
 * Plays the device side of a USB link over shared memory. Create lays out the area and makes the
 * events; after that either the thread from Start or a caller's own loop runs ServePending, which
 * takes each signalled request, moves bytes between the area and the cutter model and, except for
 * a disconnect, acknowledges it. A control transfer spans several requests, so its setup values
 * and data stay in members between them; these have no lock and belong to the one thread that
 * serves. The log and the id text share a mutex.
 */
#include "StandInSimulator.h"

#include "SimulatorSharedMemory.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <fstream>

using namespace SimulatorSharedMemory;
namespace N = SimulatorEventNames;

std::string HexBytes(const std::uint8_t* data, std::size_t length) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", data[i]);
        out += buf;
    }
    return out;
}

StandInSimulator::StandInSimulator(Options options) : options_(std::move(options)) {}

StandInSimulator::~StandInSimulator() {
    // The thread must have ended before the members it uses are destroyed; destroying a
    // std::thread that is still joinable would also end the program.
    Stop();
    if (Area()) Area()[kPresence] = 0;
}

bool StandInSimulator::Create() {
    std::size_t control = kOutputFilePath + options_.pathArea;
    std::size_t bulkOut = control + kPipeData + options_.controlCapacity;
    std::size_t bulkIn = bulkOut + kPipeData + options_.bulkOutCapacity;
    std::size_t size = bulkIn + kPipeData + options_.bulkInCapacity;
    // Pipe offsets are stored in 16 bits. The bulk-in pipe comes last, so if its start fits, the
    // other two do as well.
    if (bulkIn > 0xFFFF) return false;
    if (!area_.Create(MakeSimulatorMemoryName(options_.model), size)) return false;
    unsigned char* a = Area();
    Put16(a, kControlPipe, static_cast<std::uint16_t>(control));
    Put16(a, kBulkOutPipe, static_cast<std::uint16_t>(bulkOut));
    Put16(a, kBulkInPipe, static_cast<std::uint16_t>(bulkIn));
    Put16(a + control, kPipeMaxPacket, options_.controlMaxPacket);
    Put16(a + control, kPipeCapacity, options_.controlCapacity);
    Put16(a + bulkOut, kPipeMaxPacket, options_.bulkOutMaxPacket);
    Put16(a + bulkOut, kPipeCapacity, options_.bulkOutCapacity);
    Put16(a + bulkIn, kPipeMaxPacket, options_.bulkInMaxPacket);
    Put16(a + bulkIn, kPipeCapacity, options_.bulkInCapacity);
    controlRequest_ = NamedEvent::Create(N::kControlRequest);
    controlAck_ = NamedEvent::Create(N::kControlAcknowledge);
    bulkOutRequest_ = NamedEvent::Create(N::kBulkOutRequest);
    bulkOutAck_ = NamedEvent::Create(N::kBulkOutAcknowledge);
    bulkInRequest_ = NamedEvent::Create(N::kBulkInRequest);
    bulkInAck_ = NamedEvent::Create(N::kBulkInAcknowledge);
    outputFileRequest_ = NamedEvent::Create(N::kOutputFileRequest);
    outputFileAck_ = NamedEvent::Create(N::kOutputFileAcknowledge);
    disconnect_ = NamedEvent::Create(N::kDisconnect);
    if (!controlRequest_ || !controlAck_ || !bulkOutRequest_ || !bulkOutAck_ || !bulkInRequest_ ||
        !bulkInAck_ || !outputFileRequest_ || !outputFileAck_ || !disconnect_)
        return false;
    // Set last, so that a program seeing the device present finds the pipes and events in place.
    a[kPresence] = options_.present ? 1 : 0;
    return true;
}

void StandInSimulator::Remove() { SharedMemory::Remove(MakeSimulatorMemoryName(options_.model)); }

void StandInSimulator::SetPresent(bool present) {
    if (Area()) Area()[kPresence] = present ? 1 : 0;
}

void StandInSimulator::SetNotReady(bool notReady) {
    if (Area()) Area()[kState] = notReady ? 0x80 : 0;
}

void StandInSimulator::Start() {
    // Must be set before the thread starts, or its loop could end at once.
    running_ = true;
    thread_ = std::thread([this] {
        while (running_) {
            if (!ServePending()) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
}

void StandInSimulator::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

bool StandInSimulator::ServePending() {
    bool served = false;
    if (controlRequest_ && controlRequest_->IsSet()) {
        // Reset comes before the work, so a request signalled meanwhile stays set for the next
        // pass; the acknowledgement follows the work, so the results are in the area by then. The
        // other acknowledged stages keep the same order.
        controlRequest_->Reset();
        ServeControl();
        if (ackControl_) controlAck_->Set();
        served = true;
    }
    if (bulkOutRequest_ && bulkOutRequest_->IsSet()) {
        bulkOutRequest_->Reset();
        ServeBulkOut();
        bulkOutAck_->Set();
        served = true;
    }
    if (bulkInRequest_ && bulkInRequest_->IsSet()) {
        bulkInRequest_->Reset();
        ServeBulkIn();
        bulkInAck_->Set();
        served = true;
    }
    if (outputFileRequest_ && outputFileRequest_->IsSet()) {
        outputFileRequest_->Reset();
        ServeOutputFile();
        outputFileAck_->Set();
        served = true;
    }
    if (disconnect_ && disconnect_->IsSet()) {
        disconnect_->Reset();
        AddLog("DISCONNECT");
        served = true;
    }
    return served;
}

unsigned char* StandInSimulator::PipeAt(std::size_t field) { return Area() + Get16(Area(), field); }

// One call handles one stage. A setup stage stores the request and, for device-to-host, prepares
// the entire answer; later stages send it piece by piece or collect incoming data.
void StandInSimulator::ServeControl() {
    unsigned char* a = Area();
    unsigned char* pipe = PipeAt(kControlPipe);
    char line[160];
    if (a[kSetupPending]) {
        setupType_ = a[kRequestType];
        setupRequest_ = a[kRequest];
        setupValue_ = Get16(a, kValue);
        setupLength_ = Get16(a, kLength);
        std::snprintf(line, sizeof line, "SETUP type=%02X request=%02X value=%04X index=%04X length=%u",
                      setupType_, setupRequest_, setupValue_, Get16(a, kIndex), setupLength_);
        AddLog(line);
        inData_.clear();
        inSent_ = 0;
        outData_.clear();
        if (setupType_ & 0x80) {
            if (setupType_ == 0xA1 && setupRequest_ == 0) {
                // IEEE 1284 identification: a 2-byte length, then the text.
                std::string id = Ieee1284Id();
                std::size_t total = id.size() + 2;
                inData_.push_back(static_cast<std::uint8_t>(total >> 8));
                inData_.push_back(static_cast<std::uint8_t>(total & 0xFF));
                inData_.insert(inData_.end(), id.begin(), id.end());
            } else {
                inData_ = cutter_.ControlIn(setupValue_, setupLength_);
            }
            // The host must not get more than it asked for, whatever the model returned.
            if (inData_.size() > setupLength_) inData_.resize(setupLength_);
        }
        return;
    }
    std::uint8_t direction = pipe[kPipeDirection];
    std::uint16_t maxPacket = Get16(pipe, kPipeMaxPacket);
    std::uint16_t capacity = Get16(pipe, kPipeCapacity);
    if (setupType_ & 0x80) {
        if (direction == kDirectionDeviceToHost) {
            // Rounded down to whole packets: a capacity of 100 with 64-byte packets gives 64. With
            // 256 and 64, a 300-byte answer goes out as 256, then 44, then 0. The packet size must
            // not be zero.
            std::size_t room = capacity - capacity % maxPacket;
            std::size_t c = std::min(room, inData_.size() - inSent_);
            if (c > 0) std::memcpy(pipe + kPipeData, inData_.data() + inSent_, c);
            // With oversize on, the claimed length exceeds the pipe, such as 356 for a capacity of
            // 256, while c bytes were copied and inSent_ still moves by c.
            Put16(pipe, kPipeLength, static_cast<std::uint16_t>(oversize_ ? capacity + 100 : c));
            inSent_ += c;
            std::snprintf(line, sizeof line, "IN dir=0 length=%zu", c);
            AddLog(std::string(line) + (c ? " data=" + HexBytes(pipe + kPipeData, c) : ""));
        } else {
            std::snprintf(line, sizeof line, "STATUS dir=%u length=%u", direction, Get16(pipe, kPipeLength));
            AddLog(line);
        }
    } else {
        if (direction == kDirectionHostToDevice) {
            std::uint16_t length = Get16(pipe, kPipeLength);
            outData_.insert(outData_.end(), pipe + kPipeData, pipe + kPipeData + length);
            std::snprintf(line, sizeof line, "OUT dir=1 length=%u data=", length);
            AddLog(line + HexBytes(pipe + kPipeData, length));
        } else {
            std::snprintf(line, sizeof line, "STATUS dir=%u length=%u", direction, Get16(pipe, kPipeLength));
            AddLog(line);
            // The status stage ends the transfer, so the collected data goes to the model here and
            // not earlier. Bytes 1 and 2 hold the code, high byte first: 12 34 gives 0x1234. Data
            // shorter than 4 bytes makes no request; exactly 4 make one with an empty payload.
            if (outData_.size() >= 4) {
                std::uint16_t code = static_cast<std::uint16_t>(outData_[1] << 8 | outData_[2]);
                cutter_.Request(code, outData_.data() + 4, outData_.size() - 4);
            }
        }
    }
}

void StandInSimulator::ServeBulkOut() {
    unsigned char* pipe = PipeAt(kBulkOutPipe);
    std::uint16_t length = Get16(pipe, kPipeLength);
    cutter_.BulkOut(pipe + kPipeData, length);
    AddLog("BULKOUT length=" + std::to_string(length));
}

void StandInSimulator::ServeBulkIn() {
    unsigned char* pipe = PipeAt(kBulkInPipe);
    std::uint16_t capacity = Get16(pipe, kPipeCapacity);
    std::vector<std::uint8_t> data = cutter_.BulkIn(capacity);
    if (!data.empty()) std::memcpy(pipe + kPipeData, data.data(), data.size());
    Put16(pipe, kPipeLength, static_cast<std::uint16_t>(oversize_ ? capacity + 100 : data.size()));
    AddLog("BULKIN length=" + std::to_string(data.size()));
}

void StandInSimulator::ServeOutputFile() {
    const char* path = reinterpret_cast<const char*>(Area() + kOutputFilePath);
    // strnlen stops at the end of the path area, in case the text fills it with no terminator.
    std::string text(path, strnlen(path, options_.pathArea));
    std::ifstream in(text, std::ios::binary);
    // A file that cannot be opened yields no bytes; the model still gets a call with length 0 and
    // the log shows bytes=0.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cutter_.BulkOut(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    AddLog("OUTPUTFILE " + text + " bytes=" + std::to_string(bytes.size()));
}

void StandInSimulator::AddLog(const std::string& line) {
    std::lock_guard<std::mutex> g(logMutex_);
    log_.push_back(line);
    if (!options_.logPath.empty()) {
        // Opened in append mode and closed again for each line, so other programs can follow the
        // log while this one runs.
        std::ofstream out(options_.logPath, std::ios::app);
        out << line << '\n';
    }
}

std::vector<std::string> StandInSimulator::Log() const {
    std::lock_guard<std::mutex> g(logMutex_);
    // A copy made under the lock, so the caller can walk it while serving goes on.
    return log_;
}

void StandInSimulator::ClearLog() {
    std::lock_guard<std::mutex> g(logMutex_);
    log_.clear();
}
