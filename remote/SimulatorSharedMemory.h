/*
 * Describes the simulator's mapping as plain byte offsets, with helpers that move numbers in and
 * out of it byte by byte. Fixed fields come first, and three of them hold the offsets of the
 * pipes. Offsets inside a pipe count from that pipe's own start, so bulk-out data is reached by
 * reading the 16-bit value at kBulkOutPipe and adding kPipeData to it.
 */
#pragma once
// The layout of the shared area that the USB simulator program publishes.
// Multi-byte fields are little-endian.

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimulatorSharedMemory {

constexpr std::size_t kState = 0x00;           // bit 7: bulk-out not ready
constexpr std::size_t kPresence = 0x01;        // bit 0: simulator present
constexpr std::size_t kClientWindow = 0x0C;    // 32 bits
constexpr std::size_t kNotifyWindow = 0x10;    // 32 bits
constexpr std::size_t kSetupPending = 0x14;
constexpr std::size_t kRequestType = 0x15;
constexpr std::size_t kRequest = 0x16;
// No field is defined at 0x17, so the 16-bit fields from here on start at even offsets.
constexpr std::size_t kValue = 0x18;
constexpr std::size_t kIndex = 0x1A;
constexpr std::size_t kLength = 0x1C;
constexpr std::size_t kControlPipe = 0x1E;     // 16-bit offsets of the pipes
constexpr std::size_t kBulkOutPipe = 0x20;
constexpr std::size_t kBulkInPipe = 0x22;
// The room is found by subtraction: with the first pipe at 0x128 it is 0x104, or 260, bytes.
constexpr std::size_t kOutputFilePath = 0x24;  // up to the first pipe

// Inside a pipe.
constexpr std::size_t kPipeMaxPacket = 0;
constexpr std::size_t kPipeCapacity = 2;
constexpr std::size_t kPipeLength = 4;
constexpr std::size_t kPipeDirection = 6;
constexpr std::size_t kPipeData = 7;

// The reverse of a USB request type, whose direction bit is set for device to host.
constexpr std::uint8_t kDirectionHostToDevice = 1;
constexpr std::uint8_t kDirectionDeviceToHost = 0;

// The bytes 34 12 give 0x1234. No bounds are checked, so offset + 1 must lie inside the mapping.
inline std::uint16_t Get16(const unsigned char* base, std::size_t offset) {
    return static_cast<std::uint16_t>(base[offset] | base[offset + 1] << 8);
}
inline void Put16(unsigned char* base, std::size_t offset, std::uint16_t value) {
    base[offset] = static_cast<unsigned char>(value & 0xFF);
    base[offset + 1] = static_cast<unsigned char>(value >> 8);
}
inline std::uint32_t Get32(const unsigned char* base, std::size_t offset) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<std::uint32_t>(base[offset]) | static_cast<std::uint32_t>(base[offset + 1]) << 8 |
           static_cast<std::uint32_t>(base[offset + 2]) << 16 |
           static_cast<std::uint32_t>(base[offset + 3]) << 24;
}
inline void Put32(unsigned char* base, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) base[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace SimulatorSharedMemory

// "IPC Memory for <model>".
std::string MakeSimulatorMemoryName(const std::string& model);

// The names of the simulator's nine events.
namespace SimulatorEventNames {
// Unlike the memory name, the event names carry no model.
constexpr const char* kControlRequest = "USB Simulator Control Request";
constexpr const char* kControlAcknowledge = "USB Simulator Control Acknowledge";
constexpr const char* kBulkOutRequest = "USB Simulator BulkOut Request";
constexpr const char* kBulkOutAcknowledge = "USB Simulator BulkOut Acknowledge";
constexpr const char* kBulkInRequest = "USB Simulator BulkIn Request";
constexpr const char* kBulkInAcknowledge = "USB Simulator BulkIn Acknowledge";
constexpr const char* kOutputFileRequest = "USB Simulator Output File Request";
constexpr const char* kOutputFileAcknowledge = "USB Simulator Output File Acknowledge";
constexpr const char* kDisconnect = "USB Simulator Disconnect";
}  // namespace SimulatorEventNames
