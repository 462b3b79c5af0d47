/*
 * Builds and takes apart the two blocks of a printer selection, treating them as raw bytes whose
 * own headers say where each part lies. Device-mode access starts in Layout, which checks the
 * stated sizes against the block before a reader, a writer or the private-area lookup relies on
 * them. Device names are written by one function and read back through the offsets in their
 * header. Headers are moved with memcpy, so a block needs no particular alignment.
 */
#include "DevMode.h"

#include <cstddef>
#include <cstring>

namespace {

// dmSize must at least cover the fields up to dmFields for a block to count
// as a device mode.
constexpr std::size_t kMinimalPublicPart = offsetof(DEVMODEA, dmFields) + sizeof(DWORD);

// The sizes may already be filled in when the result is false, so they count only after true. For
// a 200-byte block, dmSize 156 with dmDriverExtra 44 passes and 45 fails.
bool Layout(const HGLOBAL& block, WORD& size, WORD& extra)
{
    if (!block || block->size() < kMinimalPublicPart) return false;
    std::memcpy(&size, block->data() + offsetof(DEVMODEA, dmSize), sizeof size);
    std::memcpy(&extra, block->data() + offsetof(DEVMODEA, dmDriverExtra), sizeof extra);
    if (size < kMinimalPublicPart) return false;
    return std::size_t{size} + extra <= block->size();
}

}  // namespace

HGLOBAL GlobalAlloc(std::size_t bytes) { return std::make_shared<std::vector<BYTE>>(bytes, BYTE{0}); }

HGLOBAL GlobalCopy(const BYTE* data, std::size_t bytes)
{
    HGLOBAL block = GlobalAlloc(bytes);
    // Null data leaves the block zero-filled at the full size.
    if (bytes > 0 && data != nullptr) std::memcpy(block->data(), data, bytes);
    return block;
}

std::size_t GlobalSize(const HGLOBAL& block) { return block ? block->size() : 0; }

bool SetDevModeFormName(DEVMODEA& fields, const std::string& keyword)
{
    // Clearing the whole field first removes the tail of a longer old name and supplies the
    // closing NUL: 31 characters fit, 32 are refused.
    std::memset(fields.dmFormName, 0, sizeof fields.dmFormName);
    fields.dmFields &= ~static_cast<DWORD>(DM_FORMNAME);
    // A NUL inside would name another medium than the one meant.
    if (keyword.empty() || keyword.size() >= sizeof fields.dmFormName || keyword.find('\0') != std::string::npos)
        return false;
    std::memcpy(fields.dmFormName, keyword.data(), keyword.size());
    fields.dmFields |= DM_FORMNAME;
    return true;
}

std::string DevModeFormName(const DEVMODEA& fields)
{
    if ((fields.dmFields & DM_FORMNAME) == 0) return {};
    const char* text = reinterpret_cast<const char*>(fields.dmFormName);
    // The bound matters when a block fills all 32 bytes without a NUL.
    std::size_t length = 0;
    while (length < sizeof fields.dmFormName && text[length] != '\0') ++length;
    return std::string(text, length);
}

HGLOBAL NewDevMode(const DEVMODEA& fields)
{
    if (fields.dmSize < kMinimalPublicPart) return nullptr;
    HGLOBAL block = GlobalAlloc(std::size_t{fields.dmSize} + fields.dmDriverExtra);
    // With dmSize 200, the 156 bytes the structure has are copied and the other 44 stay zero.
    std::memcpy(block->data(), &fields, fields.dmSize < sizeof fields ? fields.dmSize : sizeof fields);
    return block;
}

bool ReadDevMode(const HGLOBAL& block, DEVMODEA& out)
{
    std::memset(&out, 0, sizeof out);
    WORD size = 0, extra = 0;
    if (!Layout(block, size, extra)) return false;
    // A smaller public part (an older layout) leaves the fields past it zero.
    std::memcpy(&out, block->data(), size < sizeof out ? size : sizeof out);
    return true;
}

bool WriteDevMode(HGLOBAL& block, const DEVMODEA& fields)
{
    WORD size = 0, extra = 0;
    if (!Layout(block, size, extra)) return false;
    // dmSize and dmDriverExtra describe the block and stay as they are.
    DEVMODEA copy = fields;
    // The private area is found through dmSize: a caller's 120 put over 156 would make
    // DevModeDriverExtra start 36 bytes early.
    copy.dmSize = size;
    copy.dmDriverExtra = extra;
    std::memcpy(block->data(), &copy, size < sizeof copy ? size : sizeof copy);
    return true;
}

BYTE* DevModeDriverExtra(const HGLOBAL& block, int& length)
{
    length = 0;
    WORD size = 0, extra = 0;
    if (!Layout(block, size, extra) || extra == 0) return nullptr;
    length = extra;
    // Points into the shared block, so it lasts only while a handle keeps the block and its vector
    // is not resized.
    return block->data() + size;
}

HGLOBAL MakeDevNames(const std::string& driver, const std::string& device, const std::string& output, WORD wDefault)
{
    const std::size_t total = sizeof(DEVNAMES) + driver.size() + 1 + device.size() + 1 + output.size() + 1;
    if (total > 0xFFFF) return nullptr;
    HGLOBAL block = GlobalAlloc(total);
    DEVNAMES header;
    header.wDriverOffset = static_cast<WORD>(sizeof(DEVNAMES));
    // The extra one skips the NUL, which GlobalAlloc's zeros already supply. Texts of 3, 2 and 1
    // characters start at 8, 12 and 15 in a 17-byte block.
    header.wDeviceOffset = static_cast<WORD>(header.wDriverOffset + driver.size() + 1);
    header.wOutputOffset = static_cast<WORD>(header.wDeviceOffset + device.size() + 1);
    header.wDefault = wDefault;
    std::memcpy(block->data(), &header, sizeof header);
    std::memcpy(block->data() + header.wDriverOffset, driver.data(), driver.size());
    std::memcpy(block->data() + header.wDeviceOffset, device.data(), device.size());
    std::memcpy(block->data() + header.wOutputOffset, output.data(), output.size());
    return block;
}

bool ReadDevNames(const HGLOBAL& block, DEVNAMES& out)
{
    std::memset(&out, 0, sizeof out);
    if (!block || block->size() < sizeof(DEVNAMES)) return false;
    std::memcpy(&out, block->data(), sizeof out);
    return true;
}

std::string DevNamesText(const HGLOBAL& block, WORD offset)
{
    if (!block || offset >= block->size()) return {};
    const char* begin = reinterpret_cast<const char*>(block->data()) + offset;
    const std::size_t room = block->size() - offset;
    const void* nul = std::memchr(begin, 0, room);
    return std::string(begin, nul ? static_cast<const char*>(nul) - begin : room);
}

std::string DevNamesDriver(const HGLOBAL& block)
{
    DEVNAMES names;
    return ReadDevNames(block, names) ? DevNamesText(block, names.wDriverOffset) : std::string();
}

std::string DevNamesDevice(const HGLOBAL& block)
{
    DEVNAMES names;
    return ReadDevNames(block, names) ? DevNamesText(block, names.wDeviceOffset) : std::string();
}

std::string DevNamesOutput(const HGLOBAL& block)
{
    DEVNAMES names;
    return ReadDevNames(block, names) ? DevNamesText(block, names.wOutputOffset) : std::string();
}
