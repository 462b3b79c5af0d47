/*
 * Carries out the USB transport's device primitives through one SimulatorChannel, which keeps the
 * mapping itself; the handle arguments are therefore not needed for transfers. Control requests
 * are passed on with a fixed request type for each kind, while bulk-out adds the retry loop that
 * the channel leaves to its caller. The notify window has to be set before opening, because it is
 * handed to the channel at that moment.
 */
#include "SimulatorTransport.h"

#include "RemoteFile.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {
constexpr int kDeviceIdScratch = 4092;
}

SimulatorTransport::SimulatorTransport() = default;

SimulatorTransport::~SimulatorTransport() {
    // Close here, while the channel still exists, so the simulator is told.
    Close();
}

bool SimulatorTransport::FindDevicePath(const char* printerName, std::string& path) {
    // No path: Open never takes the already-open shortcut, so each Open maps
    // the area anew.
    return true;
}

DeviceHandle SimulatorTransport::OpenDevice(const std::string& printerName, const std::string& path) {
    return m_channel.Open(printerName, m_notify);
}

bool SimulatorTransport::CloseDevice(DeviceHandle handle) {
    m_channel.Close(handle);
    return true;
}

// The result is always terminated and never exceeds length - 1 characters; an answer of two bytes
// or fewer gives an empty string.
bool SimulatorTransport::QueryDeviceId(DeviceHandle handle, char* buffer, int length) {
    if (length < 1) return false;
    std::vector<unsigned char> scratch(kDeviceIdScratch, 0);
    int n = m_channel.ControlIn(0xA1, 0, 0, 0, scratch.data(), kDeviceIdScratch);
    if (n < 0) return false;
    // Two length bytes (not used) come before the text.
    int text = n >= 2 ? n - 2 : 0;
    // With n = 52 and length = 20, the 50 text bytes are cut to at most 19, leaving room for the
    // terminator.
    text = std::min<int>({text, length - 1, static_cast<int>(kMaxDeviceIdLength)});
    if (text > 0) std::memcpy(buffer, scratch.data() + 2, static_cast<size_t>(text));
    buffer[text] = '\0';
    return true;
}

int SimulatorTransport::VendorGet(DeviceHandle handle, std::uint8_t request, std::uint16_t value,
                                  std::uint16_t index, void* buffer, std::uint16_t length) {
    // 0xC1 is USB's type for a vendor request to an interface with data towards the host; 0x41 in
    // VendorSet is the same with data towards the device.
    return m_channel.ControlIn(0xC1, request, value, index, buffer, length);
}

bool SimulatorTransport::VendorSet(DeviceHandle handle, std::uint8_t request, std::uint16_t value,
                                   std::uint16_t index, const void* data, std::uint16_t length) {
    return m_channel.ControlOut(0x41, request, value, index, data, length);
}

// Sends everything or returns false, in which case part of the data may already have been taken.
bool SimulatorTransport::BulkOut(const void* data, int length) {
    const auto* p = static_cast<const unsigned char*>(data);
    int sent = 0;
    auto start = std::chrono::steady_clock::now();
    while (sent < length) {
        int n = m_channel.BulkOut(p + sent, length - sent);
        if (n < 0) return false;
        if (n == 0) {
            // Not ready: wait a little, but not for ever.
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kNotReadyLimitMs))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kNotReadyPauseMs));
            continue;
        }
        sent += n;
        // Progress restarts the clock, so the limit applies to one stall and not to the whole
        // transfer.
        start = std::chrono::steady_clock::now();
    }
    return true;
}

int SimulatorTransport::BulkIn(void* buffer, int length) { return m_channel.BulkIn(buffer, length); }

bool SimulatorTransport::PrintFile(RemoteFile& file, const char* docName) {
    // Only the path is handed over; the contents are not read here.
    return m_channel.RequestOutputFile(file.GetFilePath());
}
