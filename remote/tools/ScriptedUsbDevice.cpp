/*
 * Plays a USB printer and a print spooler for tests: public fields set by the test decide the
 * answers, and what was called or sent is left in other public fields to be checked afterwards.
 * Control answers come from a queue, bulk reads drain a prepared buffer and bulk writes collect in
 * another. Starting a raw job adds a record to the spooler's list and returns an object that
 * writes into that record, so the spooler must outlive its jobs.
 */
#include "ScriptedUsbDevice.h"

#include <algorithm>
#include <cstring>

DeviceHandle ScriptedUsbDevice::OpenDevice(const std::string& location) {
    opened.push_back(location);
    ++openCount;
    return next_++;
}

bool ScriptedUsbDevice::CloseDevice(DeviceHandle handle) {
    ++closeCount;
    return true;
}

bool ScriptedUsbDevice::ClaimInterface(DeviceHandle handle) {
    if (failClaim) return false;
    ++claims;
    return true;
}

int ScriptedUsbDevice::ControlTransfer(DeviceHandle handle, std::uint8_t requestType,
                                       std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                       void* data, std::uint16_t length, unsigned timeoutMs) {
    Transfer t{requestType, request, value, index, length, {}};
    if (!(requestType & 0x80) && length)
        t.dataOut.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
    // Recorded before the failure check, so a test also sees the transfers that were made to fail.
    transfers.push_back(t);
    if (failControl) return -1;
    if (!(requestType & 0x80)) return length;
    std::vector<std::uint8_t> answer;
    // The identification answer bypasses the queue and starts with a big-endian length that counts
    // its own two bytes: the default 22-character id gives 24, sent as 00 18.
    if (requestType == 0xA1) {
        std::size_t total = deviceId.size() + 2;
        answer = {static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total & 0xFF)};
        answer.insert(answer.end(), deviceId.begin(), deviceId.end());
    } else if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else {
        answer = defaultAnswer;
    }
    // A short buffer gets the front of the answer; the rest is dropped, not kept for the next
    // transfer.
    std::size_t n = std::min<std::size_t>(answer.size(), length);
    if (n > 0) std::memcpy(data, answer.data(), n);
    return static_cast<int>(n);
}

int ScriptedUsbDevice::BulkWrite(DeviceHandle handle, const void* data, int length, unsigned timeoutMs) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bulkOutData.insert(bulkOutData.end(), p, p + length);
    return length;
}

int ScriptedUsbDevice::BulkRead(DeviceHandle handle, void* buffer, int length, unsigned timeoutMs) {
    int n = std::min<int>(length, static_cast<int>(bulkInData.size()));
    if (n > 0) std::memcpy(buffer, bulkInData.data(), static_cast<std::size_t>(n));
    bulkInData.erase(bulkInData.begin(), bulkInData.begin() + n);
    return n;
}

namespace {
class ScriptedJob : public RawPrintJob {
public:
    ScriptedJob(ScriptedSpooler& spooler, std::size_t index) : spooler_(spooler), index_(index) {}
    int Write(const void* data, int length) override {
        ScriptedSpooler::Job& job = spooler_.jobs[index_];
        // A negative limit turns this off; 2 lets two writes through and fails the third. Failed
        // writes are not counted.
        if (spooler_.failAfterWrites >= 0 && job.writes >= spooler_.failAfterWrites) return -1;
        ++job.writes;
        // With maxWrite at 4, ten bytes take three calls: 4, 4 and 2.
        int n = std::min(length, spooler_.maxWrite);
        const auto* p = static_cast<const std::uint8_t*>(data);
        job.data.insert(job.data.end(), p, p + n);
        return n;
    }
    bool Finish(bool ok) override {
        spooler_.jobs[index_].finished = true;
        spooler_.jobs[index_].ok = ok;
        return ok;
    }

private:
    ScriptedSpooler& spooler_;
    // An index, because push_back may move the jobs and would leave a pointer dangling.
    std::size_t index_;
};
}  // namespace

bool ScriptedSpooler::GetPrinter(const std::string& name, PrinterInfo& info) {
    for (const PrinterInfo& p : printers)
        if (p.printerName == name) {
            info = p;
            return true;
        }
    return false;
}

bool ScriptedSpooler::EnumPrinters(std::vector<PrinterInfo>& list) {
    if (failEnum) return false;
    list = printers;
    return true;
}

std::unique_ptr<RawPrintJob> ScriptedSpooler::StartRawJob(const std::string& printerName,
                                                          const std::string& docName) {
    PrinterInfo info;
    if (!GetPrinter(printerName, info)) return nullptr;
    jobs.push_back(Job{printerName, docName, {}, 0, false, false});
    return std::make_unique<ScriptedJob>(*this, jobs.size() - 1);
}
