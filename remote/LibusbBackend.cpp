/*
 * Finds USB printer interfaces and carries out control and bulk transfers on them through libusb.
 * ListPrinterInterfaces describes each interface with a location text, OpenDevice turns that text
 * back into a device and returns a numeric handle, and the remaining methods look the handle up in
 * a shared table. Callers claim the interface before bulk transfers and release it afterwards.
 * Failures come back as an invalid handle, false or -1, and libusb's own error codes are not
 * passed on.
 */
#include "LibusbBackend.h"

#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <cstdio>

namespace {

// Borrowed, not owned: a test must keep its backend alive until it sets this back to null.
UsbBackend* g_testBackend = nullptr;

constexpr std::uint8_t kPrinterClass = 7;
constexpr unsigned kIdTimeoutMs = 5000;
constexpr std::uint16_t kMaxIdLength = 2048;

// In USB, string index 0 means the device has no such string, so it gives empty text without a
// request. A failed read gives empty text too.
std::string StringDescriptor(libusb_device_handle* h, std::uint8_t index) {
    if (!h || index == 0) return std::string();
    unsigned char buf[256];
    int n = libusb_get_string_descriptor_ascii(h, index, buf, sizeof buf);
    return n > 0 ? std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(n)) : std::string();
}

}  // namespace

UsbBackend& UsbBackend::Default() {
    // Built on the first call even when a test backend is set, so libusb is initialised in either
    // case.
    static LibusbBackend libusb;
    return g_testBackend ? *g_testBackend : libusb;
}

void UsbBackend::SetDefaultForTesting(UsbBackend* backend) { g_testBackend = backend; }

LibusbBackend::LibusbBackend() {
    // Without a context the object still exists: listing then returns nothing and OpenDevice
    // returns the invalid handle.
    if (libusb_init(&context_) != 0) context_ = nullptr;
}

LibusbBackend::~LibusbBackend() {
    // Device handles must be closed before libusb_exit, because they belong to the context.
    for (auto& [id, open] : open_) libusb_close(open.handle);
    open_.clear();
    if (context_) libusb_exit(context_);
}

// Walks device, active configuration, interface and alternate setting, and records the first
// alternate setting of printer class for each interface. A device with two printer interfaces
// therefore yields two entries.
std::vector<UsbPrinterInterface> LibusbBackend::ListPrinterInterfaces() {
    std::vector<UsbPrinterInterface> result;
    if (!context_) return result;
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(context_, &list);
    // A negative count is an error; the loop is then skipped and there is no list to free.
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* dev = list[i];
        libusb_device_descriptor desc {};
        if (libusb_get_device_descriptor(dev, &desc) != 0) continue;
        libusb_config_descriptor* config = nullptr;
        // A device that is not configured has no active configuration and is passed over.
        if (libusb_get_active_config_descriptor(dev, &config) != 0) continue;
        for (int n = 0; n < config->bNumInterfaces; ++n) {
            const libusb_interface& itf = config->interface[n];
            for (int a = 0; a < itf.num_altsetting; ++a) {
                const libusb_interface_descriptor& alt = itf.altsetting[a];
                if (alt.bInterfaceClass != kPrinterClass) continue;
                UsbPrinterInterface entry;
                char loc[64];
                // Bus 1, address 5, interface 0, setting 0 gives "001:005:0:0". OpenDevice parses
                // this same order, so both must change together. The address is assigned when the
                // device is attached, so a location does not survive replugging.
                std::snprintf(loc, sizeof loc, "%03u:%03u:%u:%u",
                              static_cast<unsigned>(libusb_get_bus_number(dev)),
                              static_cast<unsigned>(libusb_get_device_address(dev)),
                              static_cast<unsigned>(alt.bInterfaceNumber),
                              static_cast<unsigned>(alt.bAlternateSetting));
                entry.location = loc;
                libusb_device_handle* h = nullptr;
                // An interface that cannot be opened, for lack of permission for instance, is
                // still listed, with empty serial number and id.
                if (libusb_open(dev, &h) == 0) {
                    entry.serialNumber = StringDescriptor(h, desc.iSerialNumber);
                    unsigned char id[kMaxIdLength];
                    // The kernel's printer driver may hold the interface; it
                    // is detached for the request and attached again after.
                    libusb_set_auto_detach_kernel_driver(h, 1);
                    bool claimed = libusb_claim_interface(h, alt.bInterfaceNumber) == 0;
                    // The index holds the interface in the high byte and the alternate setting in
                    // the low one: interface 1, setting 2 gives 0x0102. Without a claim the
                    // transfer is skipped, and -1 leaves the id empty.
                    int got = !claimed ? -1 : libusb_control_transfer(
                        h, 0xA1, 0, config->bConfigurationValue - 1,
                        static_cast<std::uint16_t>(alt.bInterfaceNumber << 8 | alt.bAlternateSetting),
                        id, kMaxIdLength, kIdTimeoutMs);
                    if (claimed) libusb_release_interface(h, alt.bInterfaceNumber);
                    if (got > 2) {
                        // The answer opens with a big-endian length that counts its own two bytes.
                        // Bytes 0x00 0x6B declare 107, so a full read leaves 105 bytes of text. If
                        // only 64 arrived, the smaller number wins and 62 are kept.
                        int declared = id[0] << 8 | id[1];
                        int len = std::min(got, declared) - 2;
                        if (len > 0) entry.deviceId.assign(reinterpret_cast<char*>(id + 2), static_cast<size_t>(len));
                    }
                    libusb_close(h);
                }
                result.push_back(entry);
                break;  // one entry per interface
            }
        }
        // The break above leaves only the loop over alternate settings, so the descriptor is still
        // freed here once per device.
        libusb_free_config_descriptor(config);
    }
    // The 1 also drops the list's reference on each device.
    if (count >= 0) libusb_free_device_list(list, 1);
    return result;
}

// Finds the device by bus and address, notes its bulk endpoints and stores the opened handle under
// a new number. The interface is not claimed here; that is left to ClaimInterface.
DeviceHandle LibusbBackend::OpenDevice(const std::string& location) {
    unsigned bus = 0, address = 0, number = 0, altSetting = 0;
    // All four numbers are required. %u reads decimal, so the padded "001" comes back as 1.
    if (!context_ || std::sscanf(location.c_str(), "%u:%u:%u:%u", &bus, &address, &number, &altSetting) != 4)
        return INVALID_HANDLE_VALUE;
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(context_, &list);
    DeviceHandle result = INVALID_HANDLE_VALUE;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* dev = list[i];
        if (libusb_get_bus_number(dev) != bus || libusb_get_device_address(dev) != address) continue;
        Open open;
        open.interfaceNumber = static_cast<int>(number);
        open.altSetting = static_cast<int>(altSetting);
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(dev, &config) == 0) {
            for (int n = 0; n < config->bNumInterfaces; ++n) {
                const libusb_interface& itf = config->interface[n];
                for (int a = 0; a < itf.num_altsetting; ++a) {
                    const libusb_interface_descriptor& alt = itf.altsetting[a];
                    // Endpoints belong to one alternate setting, so those of the other settings
                    // must not be picked up.
                    if (alt.bInterfaceNumber != number || alt.bAlternateSetting != altSetting) continue;
                    for (int e = 0; e < alt.bNumEndpoints; ++e) {
                        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                        // The low two bits of bmAttributes hold the transfer type; interrupt and
                        // isochronous endpoints are ignored.
                        if ((ep.bmAttributes & 3) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                        // Bit 0x80 marks device-to-host, so 0x81 is an input and 0x02 an output.
                        // The first of each direction is kept. Zero can mean "none", as endpoint 0
                        // is reserved for control transfers.
                        if (ep.bEndpointAddress & 0x80) {
                            if (!open.endpointIn) open.endpointIn = ep.bEndpointAddress;
                        } else if (!open.endpointOut) {
                            open.endpointOut = ep.bEndpointAddress;
                        }
                    }
                }
            }
            libusb_free_config_descriptor(config);
        }
        // An interface without bulk endpoints still opens; BulkWrite or BulkRead then returns -1
        // for the missing direction.
        if (libusb_open(dev, &open.handle) == 0) {
            libusb_set_auto_detach_kernel_driver(open.handle, 1);
            std::lock_guard<std::mutex> guard(mutex_);
            // Numbers only count upwards, so a handle that was closed is not found again under a
            // later device.
            result = next_++;
            open_[result] = open;
        }
        // Bus and address identify one device, so the search ends here whether or not it could be
        // opened.
        break;
    }
    // An open handle holds its own reference to the device, so freeing the list does not
    // invalidate it.
    if (count >= 0) libusb_free_device_list(list, 1);
    return result;
}

// Adding other devices does not move a map node, so the pointer holds until CloseDevice erases
// that entry.
LibusbBackend::Open* LibusbBackend::Find(DeviceHandle handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
}

bool LibusbBackend::CloseDevice(DeviceHandle handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = open_.find(handle);
    // Closing an unknown or already closed handle returns false, and libusb_close runs once per
    // handle.
    if (it == open_.end()) return false;
    libusb_close(it->second.handle);
    open_.erase(it);
    return true;
}

bool LibusbBackend::ClaimInterface(DeviceHandle handle) {
    Open* open = Find(handle);
    if (!open || libusb_claim_interface(open->handle, open->interfaceNumber) != 0) return false;
    // libusb requires the interface to be claimed before its alternate setting is changed. Setting
    // 0 sends no request.
    if (open->altSetting != 0)
        libusb_set_interface_alt_setting(open->handle, open->interfaceNumber, open->altSetting);
    return true;
}

void LibusbBackend::ReleaseInterface(DeviceHandle handle) {
    if (Open* open = Find(handle)) libusb_release_interface(open->handle, open->interfaceNumber);
}

// Interface 1 with setting 2 gives 0x0102 with the alternate setting and 1 without. An unknown
// handle gives 0.
std::uint16_t LibusbBackend::InterfaceIndex(DeviceHandle handle, bool withAltSetting) {
    Open* open = Find(handle);
    if (!open) return 0;
    return static_cast<std::uint16_t>(withAltSetting ? (open->interfaceNumber << 8 | open->altSetting)
                                                     : open->interfaceNumber);
}

int LibusbBackend::ControlTransfer(DeviceHandle handle, std::uint8_t requestType,
                                   std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                   void* data, std::uint16_t length, unsigned timeoutMs) {
    Open* open = Find(handle);
    if (!open) return -1;
    int n = libusb_control_transfer(open->handle, requestType, request, value, index,
                                    static_cast<unsigned char*>(data), length, timeoutMs);
    // Zero is a valid result, a transfer without data, so only negative codes become -1.
    return n < 0 ? -1 : n;
}

int LibusbBackend::BulkWrite(DeviceHandle handle, const void* data, int length, unsigned timeoutMs) {
    Open* open = Find(handle);
    if (!open || !open->endpointOut) return -1;
    int done = 0;
    // libusb has one signature for both directions, hence the const_cast; an outgoing transfer
    // only reads the buffer. A timeout returns -1 here even if part of the data went out, unlike
    // in BulkRead.
    int rc = libusb_bulk_transfer(open->handle, open->endpointOut,
                                  const_cast<unsigned char*>(static_cast<const unsigned char*>(data)),
                                  length, &done, timeoutMs);
    return rc == 0 ? done : -1;
}

int LibusbBackend::BulkRead(DeviceHandle handle, void* buffer, int length, unsigned timeoutMs) {
    Open* open = Find(handle);
    if (!open || !open->endpointIn) return -1;
    int done = 0;
    int rc = libusb_bulk_transfer(open->handle, open->endpointIn, static_cast<unsigned char*>(buffer),
                                  length, &done, timeoutMs);
    // Bytes that arrived before the timeout are handed over, so 0 means try again and -1 means the
    // read failed.
    if (rc == LIBUSB_ERROR_TIMEOUT) return done;  // nothing (more) ready yet
    return rc == 0 ? done : -1;
}
