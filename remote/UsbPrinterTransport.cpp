/*
 * Reaches a cutter through its print queue: the queue's device URI is matched against the USB
 * printer interfaces found, and the matching location is opened. Open does this from the name
 * given to SetPrinterName and also makes the named mutex for that printer. Requests then run as
 * control or bulk transfers, each under a short-lived interface claim, while PrintFile goes
 * through the spooler and needs no open device. A failed identification read drops the handle,
 * which is how a lost device is noticed and later reopened.
 */
#include "UsbPrinterTransport.h"

#include "PrinterSpooler.h"
#include "RemoteFile.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// A cutter answers a vendor request at once; a silent device must not hold
// the printer's mutex (and so every process) for long.
constexpr unsigned kControlTimeoutMs = 5000;
constexpr unsigned kBulkInTimeoutMs = 5000;
// Bulk data may have to wait while the cutter is cutting.
constexpr unsigned kBulkOutTimeoutMs = 60000;
constexpr int kFileChunk = 32768;
constexpr int kDeviceIdArea = 4096;
constexpr int kDeviceIdRead = 4093;

// Turns %XX escapes into bytes, so "A%20B" becomes "A B". An escape that is cut short or has a
// non-hex digit is copied through unchanged.
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: in "%4" i + 2 is 2, equal to the size, so the
        // percent sign is kept as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi << 4 | lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The parts of a CUPS usb: device URI: usb://MAKE/MODEL?serial=S&interface=N.
struct UsbUri {
    std::string make, model, serial;
    // Stays -1 when the URI names no interface, and FindDevicePath then accepts any interface
    // number.
    int interfaceNumber = -1;
};

bool ParseUsbUri(const std::string& uri, UsbUri& out) {
    const std::string scheme = "usb://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return false;
    std::string rest = uri.substr(scheme.size());
    std::string query;
    if (size_t q = rest.find('?'); q != std::string::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    size_t slash = rest.find('/');
    out.make = PercentDecode(rest.substr(0, slash));
    out.model = slash == std::string::npos ? std::string() : PercentDecode(rest.substr(slash + 1));
    size_t pos = 0;
    // After a trailing '&' pos equals the query's size, which substr still accepts; the item is
    // then empty and the loop ends.
    while (pos <= query.size() && !query.empty()) {
        size_t amp = query.find('&', pos);
        std::string item = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = item.find('=');
        if (eq != std::string::npos) {
            std::string key = item.substr(0, eq), value = PercentDecode(item.substr(eq + 1));
            if (key == "serial") out.serial = value;
            if (key == "interface") out.interfaceNumber = std::atoi(value.c_str());
        }
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return true;
}

// Cuts the text at semicolons and each item at its first colon, so "MFG:Maker;MDL:Model A;" gives
// MFG = "Maker" and MDL = "Model A". Items without a colon are skipped, and a repeated key keeps
// its last value. Spaces are stripped before the key but kept in the value.
std::map<std::string, std::string> ParseDeviceId(const std::string& id) {
    std::map<std::string, std::string> fields;
    size_t pos = 0;
    while (pos < id.size()) {
        size_t semi = id.find(';', pos);
        std::string item = id.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
        size_t colon = item.find(':');
        if (colon != std::string::npos) {
            std::string key = item.substr(0, colon);
            while (!key.empty() && key.front() == ' ') key.erase(0, 1);
            fields[key] = item.substr(colon + 1);
        }
        if (semi == std::string::npos) break;
        pos = semi + 1;
    }
    return fields;
}

// Takes the third number of the location, so "1:5:0:0" gives 0. A location without four numbers
// gives -1, which cannot equal an interface number a URI asks for.
int InterfaceOf(const std::string& location) {
    unsigned bus, address, number, alt;
    if (std::sscanf(location.c_str(), "%u:%u:%u:%u", &bus, &address, &number, &alt) != 4) return -1;
    return static_cast<int>(number);
}

// Holds the printer interface claimed for one exchange.
class InterfaceClaim {
public:
    InterfaceClaim(UsbBackend& usb, DeviceHandle handle) : usb_(usb), handle_(handle) {
        claimed_ = usb_.ClaimInterface(handle_);
    }
    ~InterfaceClaim() {
        // A claim that failed must not be released, so the result is remembered from the
        // constructor.
        if (claimed_) usb_.ReleaseInterface(handle_);
    }
    explicit operator bool() const { return claimed_; }

private:
    UsbBackend& usb_;
    DeviceHandle handle_;
    bool claimed_;
};

}  // namespace

UsbPrinterTransport::UsbPrinterTransport(PrinterSpooler* spooler, UsbBackend* usb)
    : spooler_(spooler), usb_(usb) {}

UsbPrinterTransport::~UsbPrinterTransport() {
    // Close through this class: the derived part is already gone here.
    m_printerName.clear();
    m_devicePath.clear();
    if (m_device != INVALID_HANDLE_VALUE) {
        UsbPrinterTransport::CloseDevice(m_device);
        m_device = INVALID_HANDLE_VALUE;
    }
    while (m_lockCount > 0) Unlock();
    // The mutex goes last because Unlock can release a hold only while m_mutex still exists.
    m_mutex.reset();
}

PrinterSpooler& UsbPrinterTransport::Spooler() const {
    // The default is looked up at each call and not stored, so a null seam follows whatever
    // default is in force at that moment.
    return spooler_ ? *spooler_ : PrinterSpooler::Default();
}

UsbBackend& UsbPrinterTransport::Usb() const { return usb_ ? *usb_ : UsbBackend::Default(); }

// Needs a printer name. Does nothing when both path and handle are present; otherwise finds the
// path if it is missing, opens the device and replaces the mutex by one for the current name. The
// locks held before are taken again on the new mutex, so the caller's Lock and Unlock calls still
// balance.
bool UsbPrinterTransport::Open() {
    if (m_printerName.empty()) return false;
    if (!m_devicePath.empty() && m_device != INVALID_HANDLE_VALUE) return true;
    // A handle without a path is left from the printer that was set before SetPrinterName changed
    // the name, so it is closed before the new one is looked up.
    if (m_device != INVALID_HANDLE_VALUE) {
        CloseDevice(m_device);
        m_device = INVALID_HANDLE_VALUE;
    }
    if (m_devicePath.empty() && !FindDevicePath(m_printerName.c_str(), m_devicePath)) return false;
    DeviceHandle handle = OpenDevice(m_printerName, m_devicePath);
    if (handle == INVALID_HANDLE_VALUE) return false;
    m_device = handle;

    int held = 0;
    if (m_mutex) {
        // Unlock lowers m_lockCount, so the depth is saved first. With a depth of 2, the old mutex
        // is released twice and the new one is waited for twice, each time for up to kMutexWaitMs.
        held = m_lockCount;
        while (m_lockCount > 0) Unlock();
        m_mutex.reset();
    }
    m_mutex = NamedMutex::Create(MakeMutexName(m_printerName));
    while (m_lockCount < held)
        if (!Lock(kMutexWaitMs)) return false;
    return true;
}

// Forgets the name as well, so Open fails until SetPrinterName is called again. The mutex and its
// lock count are left alone, and a caller that holds the lock must still unlock it.
bool UsbPrinterTransport::Close() {
    m_printerName.clear();
    m_devicePath.clear();
    if (m_device != INVALID_HANDLE_VALUE) {
        bool ok = CloseDevice(m_device);
        m_device = INVALID_HANDLE_VALUE;
        return ok;
    }
    return true;
}

// Asks the device for its identification text instead of just looking at the handle. This is not a
// pure test: when the query fails, ReadDeviceId closes the handle.
bool UsbPrinterTransport::IsConnected() {
    std::string scratch;
    return ReadDeviceId(scratch);
}

// The order matters: a failed IsConnected has already reset m_device, so Open does not take the
// stale handle for a working one and opens the device again.
bool UsbPrinterTransport::EnsureConnected() { return IsConnected() || Open(); }

bool UsbPrinterTransport::ReadDeviceId(std::string& text) {
    if (m_device == INVALID_HANDLE_VALUE) return false;
    // The area is zeroed and a little larger than the length offered, and strnlen below is bounded
    // too, so the text ends properly even if an overriding QueryDeviceId fills all it was offered.
    std::vector<char> area(kDeviceIdArea, 0);
    if (!QueryDeviceId(m_device, area.data(), kDeviceIdRead)) {
        CloseDevice(m_device);
        m_device = INVALID_HANDLE_VALUE;
        return false;
    }
    text.assign(area.data(), strnlen(area.data(), kDeviceIdRead));
    // The query in this class already keeps to this limit; the cut holds it for derived classes
    // that override QueryDeviceId.
    if (text.size() > kMaxDeviceIdLength) text.resize(kMaxDeviceIdLength);
    return true;
}

void UsbPrinterTransport::SetPrinterName(const std::string& name) {
    // Setting the same name again keeps the path, so an open device stays in use. A new name
    // clears only the path and leaves the old handle for Open to close.
    if (name != m_printerName) {
        m_printerName = name;
        m_devicePath.clear();
    }
}

bool UsbPrinterTransport::ControlOut(std::uint16_t code, const void* data, int length) {
    // Checked before the cast to 16 bits, which would turn 0x10001 into 1. VendorSet then applies
    // its own lower limit.
    if (length < 0 || length > 0xFFFF) return false;
    return VendorSet(m_device, 1, code, 0, data, static_cast<std::uint16_t>(length));
}

int UsbPrinterTransport::ControlIn(std::uint16_t code, void* buffer, int length) {
    if (length < 0 || length > 0xFFFF) return -1;
    return VendorGet(m_device, 1, code, 0, buffer, static_cast<std::uint16_t>(length));
}

// Sends a 4-byte header and the data as one record. Request 1 with value 0x0203 and data AA BB
// goes out as 01 02 03 00 AA BB, and success means that all 6 bytes were moved.
bool UsbPrinterTransport::VendorSet(DeviceHandle handle, std::uint8_t request, std::uint16_t value,
                                    std::uint16_t index, const void* data, std::uint16_t length) {
    if (length > kMaxVendorData) return false;
    if (handle == INVALID_HANDLE_VALUE) return false;
    // The request header travels in front of the data, as the printer-class
    // driver on the other platform sends it; the cutter expects it there.
    std::vector<unsigned char> record(static_cast<size_t>(length) + 4);
    record[0] = request;
    record[1] = static_cast<unsigned char>(value >> 8);
    record[2] = static_cast<unsigned char>(value & 0xFF);
    record[3] = 0;
    // With null data and a length above 0 the payload stays zero, as the vector was created
    // zero-filled.
    if (length > 0 && data) std::memcpy(record.data() + 4, data, length);
    UsbBackend& usb = Usb();
    InterfaceClaim claim(usb, handle);
    if (!claim) return false;
    // 0x41 marks a vendor request to the interface from host to device; VendorGet uses 0xC1, the
    // same with the direction bit set.
    int n = usb.ControlTransfer(handle, 0x41, request, value, usb.InterfaceIndex(handle, false),
                                record.data(), static_cast<std::uint16_t>(record.size()),
                                kControlTimeoutMs);
    return n == static_cast<int>(record.size());
}

// Returns the number of bytes read, or -1 on a bad handle, a refused claim or a failed transfer. A
// result below the requested length is passed on, so callers must check the count.
int UsbPrinterTransport::VendorGet(DeviceHandle handle, std::uint8_t request, std::uint16_t value,
                                   std::uint16_t index, void* buffer, std::uint16_t length) {
    if (length < 3) {
        // Short reads go out as 3-byte reads, as the class driver needs.
        unsigned char scratch[3] = {};
        // The inner call asks for 3 bytes and so does not come back to this branch. The scratch
        // area is zeroed, so bytes the device did not send read as 0, and the result is the
        // requested length.
        int n = VendorGet(handle, request, value, index, scratch, 3);
        if (n < 0) return -1;
        if (length > 0) std::memcpy(buffer, scratch, length);
        return length;
    }
    if (handle == INVALID_HANDLE_VALUE) return -1;
    UsbBackend& usb = Usb();
    InterfaceClaim claim(usb, handle);
    if (!claim) return -1;
    int n = usb.ControlTransfer(handle, 0xC1, request, value, usb.InterfaceIndex(handle, false),
                                buffer, length, kControlTimeoutMs);
    // A count larger than the buffer cannot be right and is reported as a failure, so callers can
    // use the result as an index.
    if (n > length) return -1;
    return n;
}

bool UsbPrinterTransport::QueryDeviceId(DeviceHandle handle, char* buffer, int length) {
    if (handle == INVALID_HANDLE_VALUE || length < 1) return false;
    UsbBackend& usb = Usb();
    InterfaceClaim claim(usb, handle);
    if (!claim) return false;
    // Two bytes more than the longest text, to make room for the length prefix. For the 4093 bytes
    // ReadDeviceId offers, this asks for 2050.
    int want = std::min<int>(length, static_cast<int>(kMaxDeviceIdLength) + 2);
    std::vector<unsigned char> raw(static_cast<size_t>(want), 0);
    int n = usb.ControlTransfer(handle, 0xA1, 0, 0, usb.InterfaceIndex(handle, true), raw.data(),
                                static_cast<std::uint16_t>(want), kControlTimeoutMs);
    if (n < 0 || n > want) return false;
    // A 2-byte big-endian length (counting itself) comes before the text; a
    // length that claims more than arrived is not trusted.
    int textLength = 0;
    // With 10 bytes arrived and a prefix of 00 0A the text is 8 bytes; a prefix of 00 40 still
    // gives 8, and 00 06 gives 4. Fewer than 2 bytes leave an empty text, which still counts as
    // success.
    if (n >= 2) {
        int declared = raw[0] << 8 | raw[1];
        textLength = std::max(0, std::min(n, declared) - 2);
    }
    // Keeps one byte of the caller's buffer for the terminating NUL.
    textLength = std::min(textLength, length - 1);
    if (textLength > 0) std::memcpy(buffer, raw.data() + 2, static_cast<size_t>(textLength));
    buffer[textLength] = '\0';
    return true;
}

// Repeats the transfer until all bytes are out, holding one claim throughout so that the data is
// not split between claims. On failure part of the data may already have been sent.
bool UsbPrinterTransport::BulkOut(const void* data, int length) {
    if (m_device == INVALID_HANDLE_VALUE || length < 0) return false;
    UsbBackend& usb = Usb();
    InterfaceClaim claim(usb, m_device);
    if (!claim) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    int done = 0;
    while (done < length) {
        int n = usb.BulkWrite(m_device, p + done, length - done, kBulkOutTimeoutMs);
        // A transfer that moves nothing counts as a failure too; otherwise the loop might never
        // end.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Makes a single transfer and returns what came, which may be less than asked for; a caller that
// needs more calls again.
int UsbPrinterTransport::BulkIn(void* buffer, int length) {
    if (m_device == INVALID_HANDLE_VALUE || length < 0) return -1;
    UsbBackend& usb = Usb();
    InterfaceClaim claim(usb, m_device);
    if (!claim) return -1;
    int n = usb.BulkRead(m_device, buffer, length, kBulkInTimeoutMs);
    return n > length ? -1 : n;
}

const char* UsbPrinterTransport::GetName() { return m_printerName.c_str(); }

// Fails before the first successful Open, as there is no mutex yet. A Recovered result is a hold
// like Acquired, so it is counted and needs its own Unlock.
bool UsbPrinterTransport::Lock(std::uint32_t milliseconds) {
    if (!m_mutex) return false;
    NamedMutex::WaitResult r = m_mutex->Wait(milliseconds);
    if (r != NamedMutex::WaitResult::Acquired && r != NamedMutex::WaitResult::Recovered)
        return false;
    ++m_lockCount;
    return true;
}

void UsbPrinterTransport::Unlock() {
    // An Unlock without a matching Lock is ignored, so the mutex is not released more often than
    // it was taken.
    if (m_lockCount <= 0) return;
    --m_lockCount;
    if (m_mutex) m_mutex->Release();
}

// Copies the file to a raw job in 32768-byte chunks until Read returns 0. A read error or a write
// that takes nothing ends the copy and makes the result false.
bool UsbPrinterTransport::PrintFile(RemoteFile& file, const char* docName) {
    std::unique_ptr<RawPrintJob> job =
        Spooler().StartRawJob(m_printerName, docName ? docName : "RemoteController");
    if (!job) return false;
    std::vector<char> chunk(kFileChunk);
    bool ok = true;
    for (;;) {
        int n = file.Read(chunk.data(), kFileChunk);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        int done = 0;
        // Write may take only part of a chunk, so the rest is offered again from where it stopped.
        while (done < n) {
            int w = job->Write(chunk.data() + done, n - done);
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    // Finish comes first in the condition so that it runs after a failed copy too, and is told of
    // the failure.
    return job->Finish(ok) && ok;
}

int UsbPrinterTransport::EnumPrinters(const char* filter1, const char* filter2) {
    // The old list is cleared before the spooler is asked, so after a -1 no printers remain
    // listed. Pointers from GetPrinterName do not outlive this call.
    m_printers.clear();
    std::vector<PrinterInfo> printers;
    if (!Spooler().EnumPrinters(printers)) return -1;
    auto begins = [](const std::string& text, const char* prefix) {
        return prefix && text.compare(0, std::strlen(prefix), prefix) == 0;
    };
    for (const PrinterInfo& p : printers) {
        if ((!filter1 && !filter2) || begins(p.driverName, filter1) || begins(p.driverName, filter2))
            m_printers.push_back(p.printerName);
    }
    return static_cast<int>(m_printers.size());
}

int UsbPrinterTransport::EnumPrinters(const char* filter) {
    m_printers.clear();
    std::vector<PrinterInfo> printers;
    if (!Spooler().EnumPrinters(printers)) return -1;
    for (const PrinterInfo& p : printers)
        if (!filter || strcasecmp(p.driverName.c_str(), filter) == 0) m_printers.push_back(p.printerName);
    return static_cast<int>(m_printers.size());
}

const char* UsbPrinterTransport::GetPrinterName(unsigned index) const {
    return index < m_printers.size() ? m_printers[index].c_str() : nullptr;
}

// Looks the queue up in the spooler, parses its port name as a usb: URI and takes the first listed
// interface that matches. Path is written only on success. Fails for an unknown printer, a queue
// that is not usb:, or a device not present.
bool UsbPrinterTransport::FindDevicePath(const char* printerName, std::string& path) {
    PrinterInfo info;
    if (!printerName || !Spooler().GetPrinter(printerName, info)) return false;
    UsbUri uri;
    if (!ParseUsbUri(info.portName, uri)) return false;
    for (const UsbPrinterInterface& itf : Usb().ListPrinterInterfaces()) {
        if (uri.interfaceNumber >= 0 && InterfaceOf(itf.location) != uri.interfaceNumber) continue;
        bool match;
        // A serial number in the URI decides alone; maker and model are then not compared.
        if (!uri.serial.empty()) {
            match = itf.serialNumber == uri.serial;
        } else {
            // Without a serial number the queue is tied to the device's
            // IEEE 1284 maker and model, as CUPS built the URI from them.
            auto id = ParseDeviceId(itf.deviceId);
            // Devices may use the short or the long key. If neither is there, the map lookup gives
            // an empty string, and an empty maker is refused below so that a device without
            // identification matches no queue.
            std::string make = id.count("MFG") ? id["MFG"] : id["MANUFACTURER"];
            std::string model = id.count("MDL") ? id["MDL"] : id["MODEL"];
            match = !make.empty() && make == uri.make && model == uri.model;
        }
        if (match) {
            path = itf.location;
            return true;
        }
    }
    return false;
}

DeviceHandle UsbPrinterTransport::OpenDevice(const std::string& printerName, const std::string& path) {
    return Usb().OpenDevice(path);
}

bool UsbPrinterTransport::CloseDevice(DeviceHandle handle) { return Usb().CloseDevice(handle); }
