// Device modes, device names and the print-dialog record: the blocks in which a printer selection travels.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Types.h"

// A movable memory block passed around by handle, as printer selections pass
// their device mode and device names. Copies of a handle share one block, so
// what the driver writes into the application's printer reaches the
// selection it came from. A null handle is no block.
using HGLOBAL = std::shared_ptr<std::vector<BYTE>>;

// A zero-filled block of `bytes` bytes.
HGLOBAL GlobalAlloc(std::size_t bytes);
// A block holding a copy of the bytes.
HGLOBAL GlobalCopy(const BYTE* data, std::size_t bytes);
// Size of the block; 0 for a null handle.
std::size_t GlobalSize(const HGLOBAL& block);

// The public part of a device mode. Its layout is the 156 bytes of the
// desktop's ANSI device mode, so that the private area of a driver starts at
// dmSize and the block can travel as bytes.
struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    std::int16_t dmOrientation;
    std::int16_t dmPaperSize;
    std::int16_t dmPaperLength;  // tenths of a millimetre
    std::int16_t dmPaperWidth;   // tenths of a millimetre
    std::int16_t dmScale;
    std::int16_t dmCopies;
    std::int16_t dmDefaultSource;
    std::int16_t dmPrintQuality;  // dots per inch when positive
    std::int16_t dmColor;
    std::int16_t dmDuplex;
    std::int16_t dmYResolution;
    std::int16_t dmTTOption;
    std::int16_t dmCollate;
    BYTE dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156, "the public part of a device mode is 156 bytes");

inline constexpr WORD kDevModeSize = 156;
inline constexpr WORD DM_SPECVERSION = 0x0401;

// dmFields bits.
enum : DWORD {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_PRINTQUALITY = 0x400,
    DM_YRESOLUTION = 0x2000,
    DM_FORMNAME = 0x10000,
};
enum : std::int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
// The paper size of a device mode whose size is given by length and width.
inline constexpr std::int16_t DMPAPER_USER = 256;

// The form name of a device mode names the queue's medium by its own keyword.
// False (and the field cleared, DM_FORMNAME off) when the keyword does not
// fit the 31 characters the field holds: the medium is then found by size.
bool SetDevModeFormName(DEVMODEA& fields, const std::string& keyword);
// The form name when DM_FORMNAME is set; empty otherwise.
std::string DevModeFormName(const DEVMODEA& fields);

// A new device-mode block laid out as the fields say: the public part
// (dmSize bytes, 156 at most taken from the fields) followed by a
// zero-filled private area of dmDriverExtra bytes. Null when dmSize is
// smaller than the fields up to dmFields.
HGLOBAL NewDevMode(const DEVMODEA& fields);
// The public fields of a device-mode block. False (and `out` zeroed) when the
// block is too short for its own dmSize and dmDriverExtra, or when dmSize is
// smaller than the fields up to dmFields.
bool ReadDevMode(const HGLOBAL& block, DEVMODEA& out);
// Writes the public fields back (dmSize bytes of them at most, as the block's
// own layout says); false when the block does not hold them.
bool WriteDevMode(HGLOBAL& block, const DEVMODEA& fields);
// The driver's private area: dmDriverExtra bytes at offset dmSize. Null (and
// length 0) when the block does not hold it.
BYTE* DevModeDriverExtra(const HGLOBAL& block, int& length);

// The device-names block: offsets (in bytes from the start of the block) of
// the driver, device and output texts, then whether the device is the
// default printer, then the NUL-terminated texts.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8, "the device-names header is 8 bytes");
inline constexpr WORD DN_DEFAULTPRN = 0x1;

// A device-names block with the three texts after the header, in the order
// driver, device, output. Null when the texts do not fit 16-bit offsets.
HGLOBAL MakeDevNames(const std::string& driver, const std::string& device, const std::string& output,
                     WORD wDefault = 0);
// The header of a device-names block; false when the block is too short.
bool ReadDevNames(const HGLOBAL& block, DEVNAMES& out);
// The text at a byte offset of the block, up to its NUL or the end of the
// block; empty when the offset lies outside.
std::string DevNamesText(const HGLOBAL& block, WORD offset);
std::string DevNamesDriver(const HGLOBAL& block);
std::string DevNamesDevice(const HGLOBAL& block);
std::string DevNamesOutput(const HGLOBAL& block);

// Print-dialog flags.
enum : DWORD {
    PD_ALLPAGES = 0x0,
    PD_SELECTION = 0x1,
    PD_PAGENUMS = 0x2,
    PD_NOSELECTION = 0x4,
    PD_NOPAGENUMS = 0x8,
    PD_PRINTSETUP = 0x40,
    PD_RETURNDEFAULT = 0x400,
    PD_ENABLEPRINTHOOK = 0x1000,
    PD_USEDEVMODECOPIES = 0x40000,
    PD_HIDEPRINTTOFILE = 0x100000,
};

// The print-dialog record: the selection's blocks and the page range.
struct PRINTDLG {
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags = 0;
    WORD nFromPage = 0xFFFF;
    WORD nToPage = 0xFFFF;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
};
