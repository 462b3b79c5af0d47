/*
 * Answers TWAIN-style triplets by driving SANE, and turns the frames SANE delivers into one packed
 * bitmap. Entry is the way in: opening the manager initialises SANE, identity calls choose and
 * open a device, and the remaining groups need that open device. The source's window only records
 * a choice and one pending message; the program picks the message up with its next event call and
 * then asks for the transfer. Transfer applies the choice, reads the frames, converts them and, on
 * a feeder, starts the next page at once. That started page and the pending count are carried over
 * to the next transfer, and closing has to cancel it.
 */
#include "import/SaneSourceManager.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include <sys/stat.h>

#include "platform/DibFormat.h"

namespace {

// The largest scan taken: beyond it the transfer fails instead of
// exhausting memory on a device's word.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;
// Reads in a row that may bring no data before a scan counts as failed.
constexpr int kMaxEmptyReads = 100000;

// The class keeps the handle as void*, so its header needs no SANE include.
SANE_Handle Handle(void* h) { return static_cast<SANE_Handle>(h); }

// Clears the whole field first and copies at most its size less one, so the text always ends in a
// zero and a longer name is cut. OpenSource has to allow for such cut names.
void CopyName(TW_STR32& field, const std::string& text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text.c_str(), sizeof field - 1);
}

// The length is bounded by the field, so a field filled to its last byte without a terminator is
// not read past its end.
std::string FieldText(const TW_STR32& field) { return std::string(field, strnlen(field, sizeof field)); }

// One sample of a frame as 8 bits.
BYTE Sample8(const tagSaneFrame& frame, int line, int index)
{
    // Widened to size_t before multiplying, because line times bytes per line can exceed an int on
    // a large scan.
    const BYTE* row = frame.data.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(frame.bytesPerLine);
    // SANE delivers 16-bit samples in the machine's byte order, so the value is copied out whole
    // and its high byte kept: 0xABCD gives 0xAB. The copy also avoids an unaligned read.
    if (frame.depth == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, row + static_cast<std::size_t>(index) * 2, sizeof value);
        return static_cast<BYTE>(value >> 8);
    }
    // The leftmost sample is the highest bit: index 10 is tested in byte 1 with mask 0x20. A set
    // bit becomes 255.
    if (frame.depth == 1) return (row[index / 8] & (0x80 >> (index % 8))) != 0 ? 255 : 0;
    return row[index];
}

// Checks that a frame's data covers its declared layout, which is what lets the conversion index
// rows without further bounds checks. Callers pass 3 samples per pixel for an RGB frame and 1 for
// grey or a single band.
bool FrameHolds(const tagSaneFrame& frame, int samplesPerPixel)
{
    if (frame.pixelsPerLine <= 0 || frame.lines <= 0 || frame.bytesPerLine <= 0) return false;
    if (frame.depth != 1 && frame.depth != 8 && frame.depth != 16) return false;
    // Computed in 64 bits so large dimensions cannot wrap. An RGB line of 100 pixels at 8 bits
    // needs 2400 bits, so bytesPerLine must be at least 300; longer, padded lines are accepted.
    const std::uint64_t bitsNeeded = std::uint64_t(frame.pixelsPerLine) * std::uint64_t(samplesPerPixel) *
                                     std::uint64_t(frame.depth);
    if (bitsNeeded > std::uint64_t(frame.bytesPerLine) * 8) return false;
    return std::uint64_t(frame.bytesPerLine) * std::uint64_t(frame.lines) <= frame.data.size();
}

}  // namespace

// Works in three stages: checks the frames, sizes and fills the header and colour table, then
// converts line by line. The first frame sets the size and kind of the result; for grey or RGB it
// is the only frame used.
HGLOBAL BuildPackedDibFromFrames(const std::vector<tagSaneFrame>& frames)
{
    if (frames.empty()) return {};
    const tagSaneFrame& first = frames.front();
    const bool grey = first.format == SANE_FRAME_GRAY;
    const bool rgb = first.format == SANE_FRAME_RGB;
    const tagSaneFrame* bands[3] = {nullptr, nullptr, nullptr};
    if (grey || rgb) {
        if (!FrameHolds(first, rgb ? 3 : 1)) return {};
    } else {
        // Three-pass: one frame for each band, all of one size.
        for (const tagSaneFrame& frame : frames) {
            // SANE numbers red, green and blue consecutively, so the difference is 0, 1 or 2
            // whatever order the passes arrive in. A grey or RGB frame among them gives a negative
            // band and is refused.
            const int band = frame.format - SANE_FRAME_RED;
            if (band < 0 || band > 2 || !FrameHolds(frame, 1)) return {};
            if (frame.pixelsPerLine != first.pixelsPerLine || frame.lines != first.lines) return {};
            bands[band] = &frame;
        }
        // A band sent twice only replaces its pointer, so the frame count proves nothing; each of
        // the three must have been seen.
        if (bands[0] == nullptr || bands[1] == nullptr || bands[2] == nullptr) return {};
    }

    const int width = first.pixelsPerLine;
    const int height = first.lines;
    // Only 1-bit grey keeps its depth. Grey of 8 or 16 bits becomes 8, and colour of any accepted
    // depth becomes 24.
    const int bits = grey ? (first.depth == 1 ? 1 : 8) : 24;
    // Rounds the row up to whole 32-bit units, as bitmaps require: 5 pixels at 24 bits are 120
    // bits, (120 + 31) / 32 = 4 units, so 16 bytes for 15 bytes of pixels.
    const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    const int colours = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    const std::uint64_t imageBytes = stride * std::uint64_t(height);
    const std::uint64_t total = sizeof(BITMAPINFOHEADER) + std::uint64_t(colours) * 4 + imageBytes;
    // Must come before the allocation. The limit also keeps imageBytes within the DWORD of
    // biSizeImage below.
    if (imageBytes > kMaxImageBytes) return {};

    HGLOBAL block = GlobalAlloc(static_cast<std::size_t>(total));
    if (block == nullptr) return {};
    BYTE* out = block->data();
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    header.biClrUsed = static_cast<DWORD>(colours);
    std::memcpy(out, &header, sizeof header);
    BYTE* table = out + sizeof header;
    if (bits == 1) {
        // SANE's 1 is black: entry 0 white, entry 1 black, bits copied as they are.
        const BYTE entries[8] = {255, 255, 255, 0, 0, 0, 0, 0};
        std::memcpy(table, entries, sizeof entries);
    } else if (bits == 8) {
        // An identity grey ramp, so each pixel byte is its own brightness.
        for (int i = 0; i < 256; ++i) {
            table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = static_cast<BYTE>(i);
            table[i * 4 + 3] = 0;
        }
    }
    BYTE* pixels = table + colours * 4;
    for (int line = 0; line < height; ++line) {
        BYTE* row = pixels + static_cast<std::size_t>(height - 1 - line) * stride;
        if (bits == 1) {
            const BYTE* source = first.data.data() + static_cast<std::size_t>(line) * first.bytesPerLine;
            // Copies only the bytes that hold pixels, 2 for a width of 10. The source line may be
            // longer than the destination's stride, so bytesPerLine must not be used as the length
            // here.
            std::memcpy(row, source, static_cast<std::size_t>((width + 7) / 8));
        } else if (bits == 8) {
            for (int x = 0; x < width; ++x) row[x] = Sample8(first, line, x);
        } else {
            for (int x = 0; x < width; ++x) {
                BYTE r, g, b;
                if (rgb) {
                    r = Sample8(first, line, x * 3);
                    g = Sample8(first, line, x * 3 + 1);
                    b = Sample8(first, line, x * 3 + 2);
                } else {
                    r = Sample8(*bands[0], line, x);
                    g = Sample8(*bands[1], line, x);
                    b = Sample8(*bands[2], line, x);
                }
                // Bitmaps store 24-bit pixels as blue, green, red, the reverse of the order read
                // above.
                row[x * 3] = b;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
            }
        }
    }
    return block;
}

CSaneSourceManager::CSaneSourceManager(ISaneSourceUi* ui, std::string defaultFile)
    : m_pUi(ui), m_strDefaultFile(defaultFile.empty() ? DefaultDeviceFile() : std::move(defaultFile))
{
}

// The device has to be closed before sane_exit, after which SANE handles are no longer valid.
CSaneSourceManager::~CSaneSourceManager()
{
    CloseSource();
    if (m_bInitialised) sane_exit();
}

// A relative XDG_CONFIG_HOME is ignored, as the XDG convention asks, and HOME is tried instead.
// The result is empty when neither gives a folder.
std::string CSaneSourceManager::DefaultDeviceFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME")) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/Corvane Corporation/Vantrelia-scanner.conf";
}

// Gives an empty list both when nothing is attached and when SANE is not initialised or fails, so
// callers cannot tell these apart. SANE_TRUE limits the search to devices attached to this
// machine.
std::vector<tagSaneDevice> CSaneSourceManager::ListDevices()
{
    std::vector<tagSaneDevice> devices;
    const SANE_Device** list = nullptr;
    if (!m_bInitialised || sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || list == nullptr) return devices;
    for (int i = 0; list[i] != nullptr; ++i) {
        const SANE_Device* d = list[i];
        // The strings are copied because SANE owns the list and keeps it only until the next
        // sane_get_devices call or sane_exit. Null fields become empty text.
        devices.push_back({d->name ? d->name : "", d->vendor ? d->vendor : "", d->model ? d->model : "",
                           d->type ? d->type : ""});
    }
    return devices;
}

// Only the first line of the file counts, and it is not compared with the devices present, so the
// name returned may belong to a scanner that is unplugged. SANE is asked for its list only when
// the file gives no name.
std::string CSaneSourceManager::GetDefaultDevice()
{
    std::ifstream file(m_strDefaultFile);
    std::string name;
    if (file && std::getline(file, name) && !name.empty()) return name;
    const std::vector<tagSaneDevice> devices = ListDevices();
    return devices.empty() ? std::string() : devices.front().name;
}

// Handles the messages that need SANE but not yet an open device. Every one of them fails until
// MSG_OPENDSM has initialised SANE.
TW_UINT16 CSaneSourceManager::OnIdentity(TW_UINT16 msg, TW_IDENTITY* identity)
{
    if (!m_bInitialised) return TWRC_FAILURE;
    switch (msg) {
    case MSG_GETDEFAULT: {
        if (identity == nullptr) return TWRC_FAILURE;
        const std::string name = GetDefaultDevice();
        if (name.empty()) return TWRC_FAILURE;
        identity->Id = 1;
        CopyName(identity->ProductName, name);
        return TWRC_SUCCESS;
    }
    case MSG_USERSELECT: {
        if (identity == nullptr || m_pUi == nullptr) return TWRC_FAILURE;
        const std::vector<tagSaneDevice> devices = ListDevices();
        const std::string current = GetDefaultDevice();
        // The first device is preselected when the default is not in the list; with no devices at
        // all the window is shown with -1.
        int index = 0;
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == current) index = static_cast<int>(i);
        const int chosen = m_pUi->SelectDevice(devices, devices.empty() ? -1 : index);
        // Covers both the window's -1 and an index outside the list, so the lookup below stays in
        // range.
        if (chosen < 0 || chosen >= static_cast<int>(devices.size())) return TWRC_CANCEL;
        const std::string& name = devices[static_cast<std::size_t>(chosen)].name;
        const std::string::size_type slash = m_strDefaultFile.find_last_of('/');
        // The file's folder may not exist on first use. Only the last folder of the path is
        // created, and an existing one is left as it is.
        if (slash != std::string::npos) ::mkdir(m_strDefaultFile.substr(0, slash).c_str(), 0777);
        // The file gets the full name, while the identity below may hold a cut one; OpenSource
        // relies on this to recover the rest.
        std::ofstream(m_strDefaultFile, std::ios::trunc) << name << '\n';
        identity->Id = static_cast<TW_UINT32>(chosen + 1);
        CopyName(identity->ProductName, name);
        return TWRC_SUCCESS;
    }
    case MSG_OPENDS: return OpenSource(identity);
    case MSG_CLOSEDS:
        if (m_hDevice == nullptr) return TWRC_FAILURE;
        CloseSource();
        return TWRC_SUCCESS;
    default: return TWRC_FAILURE;
    }
}

// Opens one device at a time: a second open fails until the first is closed. The failure text is
// cleared on entry, so it describes only the latest attempt that got past the first check.
TW_UINT16 CSaneSourceManager::OpenSource(TW_IDENTITY* identity)
{
    if (identity == nullptr || m_hDevice != nullptr) return TWRC_FAILURE;
    m_strOpenFailure.clear();
    // Names longer than the identity's field come from the default file.
    std::string name = identity->ProductName[0] != '\0' ? FieldText(identity->ProductName) : std::string();
    const std::string fallback = GetDefaultDevice();
    // A name that begins the default's name is taken as its cut form. With "test:0" as default,
    // "test" opens "test:0", while "other" is opened as it stands.
    if (name.empty() || fallback.compare(0, name.size(), name) == 0) name = fallback;
    // SANE would take an empty name as a request for the first device it finds, so it is stopped
    // here with its own message.
    if (name.empty()) {
        m_strOpenFailure = kNoScannerText;
        return TWRC_FAILURE;
    }
    SANE_Handle device = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &device);
    if (status != SANE_STATUS_GOOD || device == nullptr) {
        const SANE_String_Const reason = status != SANE_STATUS_GOOD ? sane_strstatus(status) : nullptr;
        m_strOpenFailure = "The scanner " + name + " could not be opened: " +
                           (reason != nullptr ? reason : "no device was returned") + ".";
        return TWRC_FAILURE;
    }
    m_hDevice = device;
    m_strDevice = name;
    // Drops what a previous source left behind, so an old scan or close request is not delivered
    // for the new device.
    m_nPendingMessage = MSG_NULL;
    m_nPendingCount = 0;
    m_bStarted = false;
    identity->Id = identity->Id != 0 ? identity->Id : 1;
    CopyName(identity->ProductName, name);
    // Cleared first because ReadChoice appends modes and leaves fields alone when the device lacks
    // an option; values of the previous device would otherwise remain.
    m_choice = {};
    ReadChoice(m_choice);
    return TWRC_SUCCESS;
}

// Can be called with nothing open, as the destructor and MSG_CLOSEDSM do. The window goes first,
// then a page already started for the feeder is cancelled, then the handle is closed.
void CSaneSourceManager::CloseSource()
{
    if (m_bUiShown && m_pUi != nullptr) m_pUi->HideSource();
    m_bUiShown = false;
    if (m_hDevice != nullptr) {
        if (m_bStarted) sane_cancel(Handle(m_hDevice));
        sane_close(Handle(m_hDevice));
    }
    m_hDevice = nullptr;
    m_bStarted = false;
}

// Walks the descriptors until SANE returns null and gives the option's number, or -1. An inactive
// option counts as absent, because it cannot be read or set in the device's current state.
int CSaneSourceManager::FindOption(const char* name)
{
    if (m_hDevice == nullptr) return -1;
    // Option 0 holds the number of options, so the search starts at 1 and callers can test for a
    // result above 0.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_hDevice), i);
        if (d == nullptr) return -1;
        if (d->name != nullptr && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
    }
}

void CSaneSourceManager::ReadChoice(tagSaneScanChoice& choice)
{
    const int mode = FindOption(SANE_NAME_SCAN_MODE);
    if (mode > 0) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_hDevice), mode);
        if (d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->size > 0) {
            for (const SANE_String_Const* s = d->constraint.string_list; *s != nullptr; ++s) choice.modes.emplace_back(*s);
            // One byte more than the option's size, so the text ends in a zero even if the device
            // fills the buffer.
            std::vector<char> value(static_cast<std::size_t>(d->size) + 1, '\0');
            if (sane_control_option(Handle(m_hDevice), mode, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
                SANE_STATUS_GOOD)
                choice.mode = value.data();
        }
    }
    const int resolution = FindOption(SANE_NAME_SCAN_RESOLUTION);
    if (resolution > 0) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_hDevice), resolution);
        const bool fixed = d->type == SANE_TYPE_FIXED;
        if ((fixed || d->type == SANE_TYPE_INT) && d->size == sizeof(SANE_Word)) {
            // Fixed-point values are rounded to the nearest whole number, so 299.99 becomes 300
            // and not 299.
            auto toInt = [fixed](SANE_Word w) { return fixed ? static_cast<int>(SANE_UNFIX(w) + 0.5) : static_cast<int>(w); };
            SANE_Word value = 0;
            if (sane_control_option(Handle(m_hDevice), resolution, SANE_ACTION_GET_VALUE, &value, nullptr) ==
                SANE_STATUS_GOOD)
                choice.resolution = toInt(value);
            if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range != nullptr) {
                choice.minResolution = std::max(1, toInt(d->constraint.range->min));
                choice.maxResolution = toInt(d->constraint.range->max);
            } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list != nullptr &&
                       d->constraint.word_list[0] > 0) {
                // Word 0 of a SANE word list is its length. For {3, 75, 150, 300} the range
                // becomes 75 to 300, the first and last entries; the values between are not passed
                // on.
                choice.minResolution = toInt(d->constraint.word_list[1]);
                choice.maxResolution = toInt(d->constraint.word_list[d->constraint.word_list[0]]);
            } else {
                // With no usable constraint the range shrinks to the current value.
                choice.minResolution = choice.maxResolution = choice.resolution;
            }
        }
    }
}

// Sends the mode before the resolution and looks the second option up only afterwards, since
// setting one SANE option may change or disable others. An empty mode or a resolution of 0 leaves
// the device's setting alone.
void CSaneSourceManager::ApplyChoice(const tagSaneScanChoice& choice)
{
    const int mode = FindOption(SANE_NAME_SCAN_MODE);
    if (mode > 0 && !choice.mode.empty()) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_hDevice), mode);
        if (d->size > 0) {
            std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)), '\0');
            // The buffer has exactly the option's size and starts zeroed; copying one byte less
            // keeps the terminator.
            std::strncpy(value.data(), choice.mode.c_str(), value.size() - 1);
            sane_control_option(Handle(m_hDevice), mode, SANE_ACTION_SET_VALUE, value.data(), nullptr);
        }
    }
    const int resolution = FindOption(SANE_NAME_SCAN_RESOLUTION);
    if (resolution > 0 && choice.resolution > 0) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_hDevice), resolution);
        // The value must be in the option's own format: 300 is passed as 300 to an integer option
        // but as 300 * 65536 to a fixed-point one.
        SANE_Word value = d->type == SANE_TYPE_FIXED ? SANE_FIX(choice.resolution) : choice.resolution;
        sane_control_option(Handle(m_hDevice), resolution, SANE_ACTION_SET_VALUE, &value, nullptr);
    }
}

// Judges by the text of the source selected now, not by what the device could offer: "Automatic
// Document Feeder" counts, "Flatbed" does not. A missing or unreadable option counts as no feeder.
bool CSaneSourceManager::HasFeeder()
{
    const int source = FindOption(SANE_NAME_SCAN_SOURCE);
    if (source <= 0) return false;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_hDevice), source);
    if (d->type != SANE_TYPE_STRING || d->size <= 0) return false;
    std::vector<char> value(static_cast<std::size_t>(d->size) + 1, '\0');
    if (sane_control_option(Handle(m_hDevice), source, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return false;
    const std::string text = value.data();
    return text.find("ADF") != std::string::npos || text.find("Feeder") != std::string::npos;
}

TW_UINT16 CSaneSourceManager::ShowSource()
{
    if (m_hDevice == nullptr || m_pUi == nullptr) return TWRC_FAILURE;
    m_pUi->ShowSource(*this, m_strDevice, m_choice);
    m_bUiShown = true;
    return TWRC_SUCCESS;
}

void CSaneSourceManager::OnScan(const tagSaneScanChoice& choice)
{
    // Only the two chosen values are taken over; the modes and limits read from the device stay in
    // m_choice for the next time the window is shown.
    m_choice.mode = choice.mode;
    m_choice.resolution = choice.resolution;
    // There is one slot, not a queue, so a later request replaces an undelivered one.
    m_nPendingMessage = MSG_XFERREADY;
}

void CSaneSourceManager::OnCloseRequest()
{
    m_nPendingMessage = MSG_CLOSEDSREQ;
}

// Needs a scan already started. Each pass of the outer loop reads one frame to its end; on false
// the scan is still running and Transfer has to cancel it.
bool CSaneSourceManager::ReadFrames(std::vector<tagSaneFrame>& frames)
{
    // Counts across all frames, so three passes together share the size limit.
    std::uint64_t total = 0;
    while (true) {
        SANE_Parameters p{};
        // Asked again for each frame, because SANE's parameters are exact only after sane_start
        // and the format changes between passes.
        if (sane_get_parameters(Handle(m_hDevice), &p) != SANE_STATUS_GOOD) return false;
        if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0) return false;
        tagSaneFrame frame;
        frame.format = p.format;
        frame.depth = p.depth;
        frame.pixelsPerLine = p.pixels_per_line;
        frame.bytesPerLine = p.bytes_per_line;
        std::vector<BYTE> buffer(32768);
        int empty = 0;
        while (true) {
            SANE_Int length = 0;
            const SANE_Status status =
                sane_read(Handle(m_hDevice), buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
            if (status == SANE_STATUS_EOF) break;
            if (status != SANE_STATUS_GOOD) return false;
            if (length < 0 || static_cast<std::size_t>(length) > buffer.size()) return false;
            // A device that keeps answering with nothing must not hold the program.
            if (length == 0 && ++empty > kMaxEmptyReads) return false;
            // Only an unbroken run of empty reads counts towards the limit; any data starts the
            // count again.
            if (length != 0) empty = 0;
            total += static_cast<std::uint64_t>(length);
            if (total > kMaxImageBytes) return false;
            frame.data.insert(frame.data.end(), buffer.begin(), buffer.begin() + length);
        }
        // A hand scanner tells its line count only by what it sent.
        frame.lines = p.lines > 0 ? p.lines : static_cast<int>(frame.data.size() / static_cast<std::size_t>(p.bytes_per_line));
        frames.push_back(std::move(frame));
        if (p.last_frame) return true;
        // SANE needs a new start for each further frame of the same image.
        if (sane_start(Handle(m_hDevice)) != SANE_STATUS_GOOD) return false;
    }
}

// Scans one page. A page started at the end of the previous transfer is read directly, without
// applying the choice again; otherwise the choice is applied and the scan started here.
TW_UINT16 CSaneSourceManager::Transfer(HGLOBAL* image)
{
    if (image == nullptr || m_hDevice == nullptr) return TWRC_FAILURE;
    image->reset();
    if (!m_bStarted) {
        ApplyChoice(m_choice);
        if (sane_start(Handle(m_hDevice)) != SANE_STATUS_GOOD) {
            m_nPendingCount = 0;
            return TWRC_FAILURE;
        }
    }
    // The started page is being used up now; the flag is set again only if another page starts
    // below.
    m_bStarted = false;
    std::vector<tagSaneFrame> frames;
    const bool read = ReadFrames(frames);
    m_nPendingCount = 0;
    if (!read) {
        // After a failed read the device is still scanning and must be cancelled before it can
        // start again.
        sane_cancel(Handle(m_hDevice));
        return TWRC_FAILURE;
    }
    *image = BuildPackedDibFromFrames(frames);
    // A feeder's next page is started now, so the count tells whether one waits.
    if (HasFeeder() && sane_start(Handle(m_hDevice)) == SANE_STATUS_GOOD) {
        m_bStarted = true;
        m_nPendingCount = 1;
    } else {
        // Also ends the scan when the feeder is empty, which returns the device to a state where
        // options can be set.
        sane_cancel(Handle(m_hDevice));
    }
    return *image != nullptr ? TWRC_XFERDONE : TWRC_FAILURE;
}

// Dispatches in order of what must exist: manager calls need nothing, identity calls need SANE,
// and everything after the device check needs an open source and a destination. Combinations not
// handled end in TWRC_FAILURE.
TW_UINT16 CSaneSourceManager::Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat,
                                    TW_UINT16 msg, TW_MEMREF data)
{
    (void)origin;
    if (group == DG_CONTROL && dat == DAT_PARENT) {
        if (msg == MSG_OPENDSM) {
            // Opening an open manager succeeds without a second sane_init, and no count is kept:
            // one MSG_CLOSEDSM closes it.
            if (!m_bInitialised) {
                SANE_Int version = 0;
                if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return TWRC_FAILURE;
                m_bInitialised = true;
            }
            return TWRC_SUCCESS;
        }
        if (msg == MSG_CLOSEDSM) {
            if (!m_bInitialised) return TWRC_FAILURE;
            CloseSource();
            sane_exit();
            m_bInitialised = false;
            return TWRC_SUCCESS;
        }
        return TWRC_FAILURE;
    }
    if (group == DG_CONTROL && dat == DAT_IDENTITY) return OnIdentity(msg, static_cast<TW_IDENTITY*>(data));
    if (m_hDevice == nullptr || destination == nullptr) return TWRC_FAILURE;
    if (group == DG_CONTROL && dat == DAT_CAPABILITY && msg == MSG_SET) {
        auto* cap = static_cast<TW_CAPABILITY*>(data);
        if (cap == nullptr || cap->Cap != ICAP_XFERMECH || cap->ConType != TWON_ONEVALUE ||
            GlobalSize(cap->hContainer) < sizeof(TW_ONEVALUE))
            return TWRC_FAILURE;
        TW_ONEVALUE value{};
        std::memcpy(&value, cap->hContainer->data(), sizeof value);
        // Native transfer is the only one the adapter has.
        return value.ItemType == TWTY_UINT16 && value.Item == TWSX_NATIVE ? TWRC_SUCCESS : TWRC_FAILURE;
    }
    if (group == DG_CONTROL && dat == DAT_USERINTERFACE) {
        if (msg == MSG_ENABLEDS) return m_bUiShown ? static_cast<TW_UINT16>(TWRC_FAILURE) : ShowSource();
        if (msg == MSG_DISABLEDS) {
            if (!m_bUiShown) return TWRC_FAILURE;
            if (m_pUi != nullptr) m_pUi->HideSource();
            m_bUiShown = false;
            return TWRC_SUCCESS;
        }
        return TWRC_FAILURE;
    }
    if (group == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        auto* event = static_cast<TW_EVENT*>(data);
        if (event == nullptr) return TWRC_FAILURE;
        // Handing the message over empties the slot, so each request is reported once and later
        // calls answer TWRC_NOTDSEVENT.
        event->TWMessage = m_nPendingMessage;
        m_nPendingMessage = MSG_NULL;
        return event->TWMessage != MSG_NULL ? TWRC_DSEVENT : TWRC_NOTDSEVENT;
    }
    if (group == DG_CONTROL && dat == DAT_PENDINGXFERS && msg == MSG_ENDXFER) {
        auto* pending = static_cast<TW_PENDINGXFERS*>(data);
        if (pending == nullptr) return TWRC_FAILURE;
        // Only reports what Transfer found out and does not touch the device: 1 when another page
        // is started, else 0.
        pending->Count = m_nPendingCount;
        return TWRC_SUCCESS;
    }
    if (group == DG_IMAGE && dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) return Transfer(static_cast<HGLOBAL*>(data));
    return TWRC_FAILURE;
}
