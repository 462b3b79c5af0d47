/*
 * Declares the common interface for driving a cutter, leaving printer listing, opening and closing
 * to derived classes. The settings getters funnel into GetWord or GetByte with their own request
 * code, while the Query methods take a buffer for raw bytes, words, dwords or text. They all
 * belong to one object that holds one current transport and one byte-order flag. A derived class
 * has to put a transport in place before it connects, as NetworkCutterDevice does in its
 * constructor.
 */
#pragma once
// A cutter spoken to through its request protocol over an exchangeable
// transport: a request, a wait in the cutter's status until the answer is
// ready, then the read. The same sequence runs over USB, TCP/IP and the
// simulator.

#include "CutterRequest.h"
#include "DeviceTransport.h"
#include "RemoteControlApi.h"

#include <cstdint>
#include <string>

class CutterDevice {
public:
    CutterDevice() = default;
    virtual ~CutterDevice() = default;
    // Copying is ruled out because m_transport may point at a member of the same object, as in
    // NetworkCutterDevice. A copied pointer would still lead into the original and dangle once
    // that was destroyed.
    CutterDevice(const CutterDevice&) = delete;
    CutterDevice& operator=(const CutterDevice&) = delete;

    virtual int EnumPrinters() = 0;
    virtual const char* GetConnectionName() = 0;
    virtual const char* GetPrinterName(int index) = 0;
    virtual bool Open(const std::string& name) = 0;
    virtual void Close() = 0;
    virtual bool OpenSimulator(RemoteNotifyHandle notify) = 0;
    // The RC_DEVICE_ID text read through the bulk channel.
    virtual bool ReadDeviceId(std::string& text);
    virtual int ReadRawBlock(void* buffer, int length);

    // Closes the current transport, makes `t` current, returns the old one.
    DeviceTransport* SetTransport(DeviceTransport* t);
    // The pointer is borrowed, and it is null until a derived class or SetTransport supplies a
    // transport.
    DeviceTransport* GetTransport() const { return m_transport; }
    bool GetByteSwap() const { return m_byteSwap; }

    bool ControlOut(std::uint16_t code, const void* data, int length);
    int ControlIn(std::uint16_t code, void* buffer, int length);
    // A request that carries no payload is an outgoing control transfer with a null pointer and
    // length 0.
    bool Request(std::uint16_t code) { return ControlOut(code, nullptr, 0); }
    void ReadStatus(std::uint32_t& statusWord, std::uint32_t& flagWord);
    void ReadStatusUnlocked(std::uint32_t& statusWord, std::uint32_t& flagWord);

    int QueryBytes(std::uint16_t code, void* buffer, int max);
    bool QueryExact(std::uint16_t code, void* buffer, int length);
    bool QueryWords(std::uint16_t code, std::int16_t* values, int n);
    bool QueryDwords(std::uint16_t code, std::int32_t* values, int n);
    bool QueryString(std::uint16_t code, std::string& text);

    std::uint16_t Handshake();
    bool Connect();
    void CloseTransport();
    bool IsConnected();

    bool ReadVersion(std::string& text, int n);
    bool ReadSerialNumber(std::string& text);
    // The array sizes in the parameter list are not enforced, since both decay to plain pointers.
    // The caller must supply two elements for each.
    bool ReadWorkBounds(std::int32_t first[2], std::int32_t second[2]);
    bool ReadWorkSize(std::int32_t* width, std::int32_t* height);

    // The getters below differ only in request code and width. A new one must choose GetWord or
    // GetByte to match the size of the cutter's answer.
    int GetPenForce() { return GetWord(RC_PEN_FORCE); }
    int GetMoveSpeed() { return GetWord(RC_MOVE_SPEED); }
    int GetJumpSpeed() { return GetWord(RC_JUMP_SPEED); }
    int GetCutterOffset() { return GetWord(RC_CUTTER_OFFSET); }
    int GetCutQuality() { return GetByte(RC_CUT_QUALITY); }
    // The current values have request codes of their own, separate from the plain settings above,
    // so neither group can be derived from the other.
    int GetCurrentPenForce() { return GetWord(RC_CURRENT_PEN_FORCE); }
    int GetCurrentMoveSpeed() { return GetWord(RC_CURRENT_MOVE_SPEED); }
    int GetCurrentJumpSpeed() { return GetWord(RC_CURRENT_JUMP_SPEED); }
    int GetCurrentCutterOffset() { return GetWord(RC_CURRENT_CUTTER_OFFSET); }
    int GetCurrentCutQuality() { return GetByte(RC_CURRENT_CUT_QUALITY); }
    int GetEnablePerforation() { return GetByte(RC_ENABLE_PERFORATION); }
    int GetPerforationHalfLength() { return GetWord(RC_PERFORATION_HALF_LENGTH); }
    int GetPerforationHalfForce() { return GetWord(RC_PERFORATION_HALF_FORCE); }
    int GetPerforationDeepLength() { return GetWord(RC_PERFORATION_DEEP_LENGTH); }
    int GetCurrentEnablePerforation() { return GetByte(RC_CURRENT_ENABLE_PERFORATION); }
    int GetCurrentPerforationHalfLength() { return GetWord(RC_CURRENT_PERFORATION_HALF_LENGTH); }
    int GetCurrentPerforationHalfForce() { return GetWord(RC_CURRENT_PERFORATION_HALF_FORCE); }
    int GetCurrentPerforationDeepLength() { return GetWord(RC_CURRENT_PERFORATION_DEEP_LENGTH); }
    int GetCropmarkType() { return GetByte(RC_CROPMARK_TYPE); }
    int GetOverlapCutCount() { return GetByte(RC_OVERLAP_CUT_COUNT); }

    bool Send(const void* data, int length);
    bool OutputFile(const std::string& path, const char* docName);

    // Unsigned because DeviceTransport::Lock takes its wait as an unsigned 32-bit number of
    // milliseconds.
    static constexpr std::uint32_t kLockWaitMs = 10000;
    static constexpr int kDataReadyLimitMs = 3000;
    static constexpr int kBusyLimitMs = 10000;
    // The identification text is kept to this size, and its reading stops
    // after this long even when the cutter keeps answering with nothing.
    static constexpr std::size_t kMaxDeviceIdText = 2048;
    static constexpr int kDeviceIdReadLimitMs = 10000;

protected:
    int WaitDataReady();
    bool WaitWhileBusy();
    int GetWord(std::uint16_t code);
    int GetByte(std::uint16_t code);
    std::uint16_t Swap16(std::uint16_t v) const;
    std::uint32_t Swap32(std::uint32_t v) const;

    // Not owned: the destructor here neither closes nor deletes it. A derived class whose member
    // it points at has to keep that member alive while the pointer is in use.
    DeviceTransport* m_transport = nullptr;
    bool m_byteSwap = false;
};

// Adds no state or behaviour; concrete devices such as NetworkCutterDevice derive from it.
class CutterDeviceBase : public CutterDevice {};
