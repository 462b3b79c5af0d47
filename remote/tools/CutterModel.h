#pragma once
// A cutter as the test tools play it: answers the request protocol with
// values a test sets, keeps what it was sent. Both the stand-in simulator and
// the fake network cutter use it.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CutterModel {
public:
    CutterModel();

    // Answers of the query codes (what RC_READ_DATA gives after the request).
    void SetAnswer(std::uint16_t code, std::vector<std::uint8_t> bytes);
    void SetWord(std::uint16_t code, std::int16_t value);
    void SetByte(std::uint16_t code, std::uint8_t value);
    void SetDwords(std::uint16_t code, const std::vector<std::int32_t>& values);
    void SetText(std::uint16_t code, const std::string& text);
    // StatusWord's machine state (low three bits and above).
    void SetStatusWord(std::uint32_t word);
    // Extra FlagWord bits (error 0x10, busy 0x40) reported on every read.
    void SetFlags(std::uint32_t flags);
    // The identification text that RC_DEVICE_ID makes ready on the bulk
    // channel, and how many status reads report busy before it is.
    void SetDeviceIdText(const std::string& text, int busyReads = 0);
    // Bulk-in chunks to hand out for RC_DEVICE_ID instead of the text.
    void SetDeviceIdChunks(std::vector<std::vector<std::uint8_t>> chunks);
    // The 4 handshake bytes, default 01 00 34 12 (1 and 0x1234, little-endian).
    void SetHandshake(std::vector<std::uint8_t> bytes);
    void SetRawBlock(std::vector<std::uint8_t> bytes);
    // Values are sent big-endian (a cutter of the other byte order).
    void SetBigEndian(bool big);

    // Protocol: a request without data (control out).
    bool Request(std::uint16_t code, const std::uint8_t* data, std::size_t length);
    // A control-in of `wanted` bytes.
    std::vector<std::uint8_t> ControlIn(std::uint16_t code, std::size_t wanted);
    std::vector<std::uint8_t> BulkIn(std::size_t max);
    void BulkOut(const std::uint8_t* data, std::size_t length);

    std::vector<std::uint8_t> ReceivedBulk() const;
    std::vector<std::uint16_t> Requests() const;

private:
    void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) const;

    mutable std::mutex mutex_;
    std::map<std::uint16_t, std::vector<std::uint8_t>> answers_;
    std::uint32_t statusWord_ = 0;
    std::uint32_t flags_ = 0;
    bool big_ = false;
    std::vector<std::uint8_t> handshake_;
    std::vector<std::uint8_t> rawBlock_;
    std::vector<std::uint8_t> pending_;
    bool pendingError_ = false;
    std::string deviceId_;
    int deviceIdBusyReads_ = 0;
    int busyLeft_ = 0;
    std::vector<std::vector<std::uint8_t>> deviceIdChunks_;
    std::vector<std::vector<std::uint8_t>> bulkQueue_;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint16_t> requests_;
};
