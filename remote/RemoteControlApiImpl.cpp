/*
 * Passes the interface's calls to a cutter device and turns its answers into plain results, with
 * -1, false or null for most failures. Device() picks the target: the single-model build has just
 * the USB device, while the series build follows the process-wide ActiveMode, which Open and
 * OpenSimulator set through ChooseDevice. One of those two therefore has to come first in the
 * series build; until then the numeric getters give -1. The device ID and firmware texts share one
 * buffer, resultText, so a returned pointer holds only until a later call rewrites it.
 */
#include "RemoteControlApiImpl.h"

#include "PrinterSpooler.h"

#include <cstring>

#if !defined(VANTRELIA_NB18_API)
int ActiveMode = ModeNone;
#endif

RemoteControlApiImpl::RemoteControlApiImpl() {
#if !defined(VANTRELIA_NB18_API)
    // A new object starts with no device chosen, even if an earlier one left a mode behind, since
    // the variable belongs to the process.
    ActiveMode = ModeNone;
#endif
}

RemoteControlApiImpl::~RemoteControlApiImpl() = default;

CutterDevice* RemoteControlApiImpl::Device() {
#if defined(VANTRELIA_NB18_API)
    return &m_usbDevice;
#else
    switch (ActiveMode) {
    case ModeUsb:
        return &m_usbDevice;
    case ModeNetwork:
        return &m_networkDevice;
    // Before the first Open or OpenSimulator there is no device, so callers that do not choose one
    // themselves must test for null.
    default:
        return nullptr;
    }
#endif
}

// Takes the device's getter as a member pointer, so the one null test here serves the numeric
// getters below. -1 means no device; otherwise the device's own result passes through unchanged.
int RemoteControlApiImpl::Getter(int (CutterDevice::*getter)()) {
    CutterDevice* device = Device();
    return device ? (device->*getter)() : -1;
}

bool RemoteControlApiImpl::IsUsbPortPrinter(const char* name) {
    PrinterInfo info;
    // A null name or a printer the spooler cannot find counts as not USB, which in the series
    // build selects the network device.
    if (!name || !PrinterSpooler::Default().GetPrinter(name, info)) return false;
    const std::string& port = info.portName;
    // A CUPS queue on a USB port has a usb: device URI; a port named in the
    // Windows manner ("USB001") counts as well. Both compare case-sensitively.
    return port.compare(0, 4, "usb:") == 0 || port.compare(0, 3, "USB") == 0;
}

#if !defined(VANTRELIA_NB18_API)
void RemoteControlApiImpl::ChooseDevice(const char* name) {
    ActiveMode = IsUsbPortPrinter(name) ? ModeUsb : ModeNetwork;
}
#endif

const char* RemoteControlApiImpl::GetAPIVersion() {
#if defined(VANTRELIA_NB18_API)
    return "V101";
#else
    return "V0100";
#endif
}

bool RemoteControlApiImpl::Open(const char* name, bool flag) {
    if (!name) return false;
#if !defined(VANTRELIA_NB18_API)
    // The mode must be set before Device() is called; after this it cannot return null, so the
    // result is used untested.
    ChooseDevice(name);
#endif
    return Device()->Open(name);
}

bool RemoteControlApiImpl::Close() {
    // The mode stays as it is, so later calls still go to the same device. Closing with no device
    // chosen also counts as success.
    if (CutterDevice* device = Device()) device->Close();
    return true;
}

bool RemoteControlApiImpl::CheckConnection() {
#if defined(VANTRELIA_NB18_API)
    return m_usbDevice.IsConnected();
#else
    // Both devices are asked whatever the mode is, so this can be true before any device was
    // chosen.
    return m_usbDevice.IsConnected() || m_networkDevice.IsConnected();
#endif
}

const char* RemoteControlApiImpl::GetDeviceID() {
    CutterDevice* device = Device();
    std::string id, serial, version;
    // The reads stop at the first failure, which returns null and leaves resultText untouched.
    // With no device they are skipped and the text becomes "SN:;VER:;".
    if (device && (!device->ReadDeviceId(id) || !device->ReadSerialNumber(serial) ||
                   !device->ReadVersion(version, 0)))
        return nullptr;
    // No separator is put after the id: "MDL:X;", serial "12" and version "V1" give
    // "MDL:X;SN:12;VER:V1;".
    resultText = id + "SN:" + serial + ";VER:" + version + ";";
    return resultText.c_str();
}

const char* RemoteControlApiImpl::GetFirmwareVersion() {
    CutterDevice* device = Device();
    if (!device) return resultText.c_str();
    std::string version;
    if (!device->ReadVersion(version, 0)) return nullptr;
    resultText = version;
    return resultText.c_str();
}

bool RemoteControlApiImpl::GetWorkBounds(int bounds[4]) {
    if (!bounds) return false;
    CutterDevice* device = Device();
    if (!device) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
        return true;
    }
    int status = GetStatus();
    // States 1 and 5 come from the raw codes 0 and 1. In them the device is not asked for its
    // bounds, and zeros count as a valid answer.
    if (status == 1 || status == 5) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
        return true;
    }
    std::int32_t first[2], second[2];
    if (!device->ReadWorkBounds(first, second)) return false;
    bounds[0] = first[0];
    bounds[1] = first[1];
    bounds[2] = second[0];
    bounds[3] = second[1];
    return true;
}

bool RemoteControlApiImpl::GetWorkSize(int* width, int* height) {
    CutterDevice* device = Device();
    // Unlike in GetWorkBounds, having no device is a failure here, and the outputs stay unwritten.
    if (!device || !width || !height) return false;
    int status = GetStatus();
    if (status == 1 || status == 5) {
        *width = *height = 0;
        return true;
    }
    std::int32_t w, h;
    if (!device->ReadWorkSize(&w, &h)) return false;
    *width = w;
    *height = h;
    return true;
}

int RemoteControlApiImpl::GetStatus() {
    CutterDevice* device = Device();
    if (!device) return -1;
    std::uint32_t status, flags;
    device->ReadStatus(status, flags);
    if (status == 0xFFFFFFFFu) return -1;
    // Only the low three bits choose the state, which keeps the index inside the table: raw 9
    // gives index 1 and so state 5, while indexes 5 to 7 give -1.
    static const int kStates[8] = {1, 5, 2, 3, 4, -1, -1, -1};
    return kStates[status & 7];
}

int RemoteControlApiImpl::Send(const void* data, int length, int reserved) {
    CutterDevice* device = Device();
    // Null data is accepted only with length 0. The result is the full length or -1, never a
    // partial count.
    if (!device || length < 0 || (!data && length > 0)) return -1;
    return device->Send(data, length) ? length : -1;
}

int RemoteControlApiImpl::GetPenForce() { return Getter(&CutterDevice::GetPenForce); }
int RemoteControlApiImpl::GetMoveSpeed() { return Getter(&CutterDevice::GetMoveSpeed); }
int RemoteControlApiImpl::GetJumpSpeed() { return Getter(&CutterDevice::GetJumpSpeed); }
int RemoteControlApiImpl::GetCutterOffset() { return Getter(&CutterDevice::GetCutterOffset); }
int RemoteControlApiImpl::GetCutQuality() { return Getter(&CutterDevice::GetCutQuality); }
int RemoteControlApiImpl::GetCurrentPenForce() { return Getter(&CutterDevice::GetCurrentPenForce); }
int RemoteControlApiImpl::GetCurrentMoveSpeed() { return Getter(&CutterDevice::GetCurrentMoveSpeed); }
int RemoteControlApiImpl::GetCurrentJumpSpeed() { return Getter(&CutterDevice::GetCurrentJumpSpeed); }
int RemoteControlApiImpl::GetCurrentCutterOffset() { return Getter(&CutterDevice::GetCurrentCutterOffset); }
int RemoteControlApiImpl::GetCurrentCutQuality() { return Getter(&CutterDevice::GetCurrentCutQuality); }
int RemoteControlApiImpl::GetEnablePerforation() { return Getter(&CutterDevice::GetEnablePerforation); }
int RemoteControlApiImpl::GetPerforationHalfLength() { return Getter(&CutterDevice::GetPerforationHalfLength); }
int RemoteControlApiImpl::GetPerforationHalfForce() { return Getter(&CutterDevice::GetPerforationHalfForce); }
int RemoteControlApiImpl::GetPerforationDeepLength() { return Getter(&CutterDevice::GetPerforationDeepLength); }
int RemoteControlApiImpl::GetCurrentEnablePerforation() {
    return Getter(&CutterDevice::GetCurrentEnablePerforation);
}
int RemoteControlApiImpl::GetCurrentPerforationHalfLength() {
    return Getter(&CutterDevice::GetCurrentPerforationHalfLength);
}
int RemoteControlApiImpl::GetCurrentPerforationHalfForce() {
    return Getter(&CutterDevice::GetCurrentPerforationHalfForce);
}
int RemoteControlApiImpl::GetCurrentPerforationDeepLength() {
    return Getter(&CutterDevice::GetCurrentPerforationDeepLength);
}
int RemoteControlApiImpl::GetCropmarkType() { return Getter(&CutterDevice::GetCropmarkType); }

#if defined(VANTRELIA_NB18_API)
bool RemoteControlApiImpl::OpenSimulator(RemoteNotifyHandle notify) { return m_usbDevice.OpenSimulator(notify); }
#else
bool RemoteControlApiImpl::OpenSimulator(const char* name, RemoteNotifyHandle notify) {
    // As in Open, choosing first makes Device() non-null. A null name is allowed here and selects
    // the network device.
    ChooseDevice(name);
    return Device()->OpenSimulator(notify);
}

bool RemoteControlApiImpl::OutputFile(const char* path, const char* docName) {
    CutterDevice* device = Device();
    // The file goes to the device an earlier Open or OpenSimulator chose; no choice is made here.
    if (!device || !path) return false;
    return device->OutputFile(path, docName);
}

int RemoteControlApiImpl::GetOverlapCutCount() { return Getter(&CutterDevice::GetOverlapCutCount); }
#endif
