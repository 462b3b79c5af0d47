/*
 * Answers the cutter protocol from values set beforehand. Request prepares the reply to a code,
 * ControlIn then gives the status and the prepared bytes, and BulkIn hands out the identification
 * text or its chunks. What arrives is recorded for later inspection. One mutex guards the state,
 * because tests may change it while another thread is serving requests.
 */
#include "CutterModel.h"

#include "CutterRequest.h"

#include <algorithm>

CutterModel::CutterModel() : handshake_{0x01, 0x00, 0x34, 0x12} {}

// Appends the low bytes of v in the chosen order: 0x1234 in 2 bytes gives 34 12, or 12 34 when
// big_ is set. It takes no lock because ControlIn calls it with mutex_ held, and that mutex cannot
// be locked twice by one thread.
void CutterModel::PutWord(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) const {
    for (int i = 0; i < bytes; ++i) {
        int shift = big_ ? 8 * (bytes - 1 - i) : 8 * i;
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

void CutterModel::SetAnswer(std::uint16_t code, std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> g(mutex_);
    answers_[code] = std::move(bytes);
}

void CutterModel::SetWord(std::uint16_t code, std::int16_t value) {
    std::vector<std::uint8_t> b;
    // The value is encoded now and stored as bytes, so the byte order must be chosen before the
    // answer is set. For example -2 is stored as FE FF in little-endian order.
    PutWord(b, static_cast<std::uint16_t>(value), 2);
    SetAnswer(code, b);
}

void CutterModel::SetByte(std::uint16_t code, std::uint8_t value) { SetAnswer(code, {value}); }

void CutterModel::SetDwords(std::uint16_t code, const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> b;
    for (std::int32_t v : values) PutWord(b, static_cast<std::uint32_t>(v), 4);
    SetAnswer(code, b);
}

void CutterModel::SetText(std::uint16_t code, const std::string& text) {
    std::vector<std::uint8_t> b(text.begin(), text.end());
    // The terminating NUL is part of the answer and counts in its length, so "AB" is 3 bytes.
    b.push_back(0);
    SetAnswer(code, b);
}

void CutterModel::SetStatusWord(std::uint32_t word) {
    std::lock_guard<std::mutex> g(mutex_);
    statusWord_ = word;
}

void CutterModel::SetFlags(std::uint32_t flags) {
    std::lock_guard<std::mutex> g(mutex_);
    flags_ = flags;
}

void CutterModel::SetDeviceIdText(const std::string& text, int busyReads) {
    std::lock_guard<std::mutex> g(mutex_);
    deviceId_ = text;
    deviceIdBusyReads_ = busyReads;
}

void CutterModel::SetDeviceIdChunks(std::vector<std::vector<std::uint8_t>> chunks) {
    std::lock_guard<std::mutex> g(mutex_);
    deviceIdChunks_ = std::move(chunks);
}

void CutterModel::SetHandshake(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> g(mutex_);
    handshake_ = std::move(bytes);
}

void CutterModel::SetRawBlock(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> g(mutex_);
    rawBlock_ = std::move(bytes);
}

void CutterModel::SetBigEndian(bool big) {
    std::lock_guard<std::mutex> g(mutex_);
    big_ = big;
}

bool CutterModel::Request(std::uint16_t code, const std::uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> g(mutex_);
    requests_.push_back(code);
    // A new request discards what the previous one left unread, along with its error.
    pending_.clear();
    pendingError_ = false;
    if (code == RC_DEVICE_ID) {
        busyLeft_ = deviceIdBusyReads_;
        // The chunks are copied, since BulkIn consumes the queue; each identification request
        // therefore starts again with the full set. Without chunks, the text and its NUL form a
        // single one.
        bulkQueue_ = deviceIdChunks_;
        if (bulkQueue_.empty()) {
            std::vector<std::uint8_t> text(deviceId_.begin(), deviceId_.end());
            text.push_back(0);
            bulkQueue_.push_back(text);
        }
        return true;
    }
    auto it = answers_.find(code);
    if (it == answers_.end()) {
        pendingError_ = true;  // an unknown request: the cutter reports an error
        return true;
    }
    pending_ = it->second;
    return true;
}

std::vector<std::uint8_t> CutterModel::ControlIn(std::uint16_t code, std::size_t wanted) {
    std::lock_guard<std::mutex> g(mutex_);
    std::vector<std::uint8_t> out;
    switch (code) {
    case RC_STATUS: {
        std::uint32_t flags = flags_;
        if (pendingError_) flags |= kFlagError;
        // Each status read uses up one busy report: with deviceIdBusyReads_ at 2, two reads show
        // busy and the third does not.
        if (busyLeft_ > 0) {
            flags |= kFlagBusy;
            --busyLeft_;
        }
        // The top byte tells how many answer bytes are waiting, capped at 255 to fit. A 2-byte
        // answer with no other flags gives 0x02000000.
        flags |= static_cast<std::uint32_t>(std::min<std::size_t>(pending_.size(), 255)) << 24;
        PutWord(out, statusWord_, 4);
        PutWord(out, flags, 4);
        break;
    }
    case RC_HANDSHAKE:
        out = handshake_;
        break;
    case RC_READ_DATA:
        out.assign(pending_.begin(), pending_.begin() + static_cast<long>(std::min(wanted, pending_.size())));
        // One read ends the answer: if 4 of 10 bytes are asked for, the other 6 are dropped.
        pending_.clear();
        break;
    case RC_RAW_BLOCK:
        out = rawBlock_;
        break;
    default:
        break;
    }
    if (out.size() > wanted) out.resize(wanted);
    return out;
}

// Gives at most max bytes and does not join chunks: 1500 bytes read with a max of 1019 come as
// 1019 and then 481. An empty result means the queue has run out or the chunk itself was empty.
std::vector<std::uint8_t> CutterModel::BulkIn(std::size_t max) {
    std::lock_guard<std::mutex> g(mutex_);
    if (bulkQueue_.empty()) return {};
    std::vector<std::uint8_t>& front = bulkQueue_.front();
    std::vector<std::uint8_t> out(front.begin(), front.begin() + static_cast<long>(std::min(max, front.size())));
    front.erase(front.begin(), front.begin() + static_cast<long>(out.size()));
    if (front.empty()) bulkQueue_.erase(bulkQueue_.begin());
    return out;
}

void CutterModel::BulkOut(const std::uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> g(mutex_);
    received_.insert(received_.end(), data, data + length);
}

std::vector<std::uint8_t> CutterModel::ReceivedBulk() const {
    std::lock_guard<std::mutex> g(mutex_);
    return received_;
}

std::vector<std::uint16_t> CutterModel::Requests() const {
    std::lock_guard<std::mutex> g(mutex_);
    return requests_;
}
