// The cutter model table: driver-name prefixes, capabilities, media and condition limits, the private-area layout.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DeviceCapabilities.h"
#include "platform/Types.h"

class CPrintCutInfo;

// The driver-name prefixes of the maker's cutter drivers, in their stored
// order; the indexes name the models below.
inline constexpr int kModelPrefixCount = 11;
extern const char* const g_modelPrefixes[kModelPrefixCount];
enum : int {
    kModelVT480 = 0,
    kModelVT360 = 1,
    kModelVT250 = 2,
    kModelDW = 3,
    kModelZAVR7 = 4,   // "Corvane ZAVR-7 " ends in a blank
    kModelVT = 5,
    kModelNB18 = 6,
    kModelPM = 7,
    kModelHL52 = 8,
    kModelPM30 = 9,
    kModelTK = 10,
};

// Whether the driver name begins with the prefix, compared without regard
// to case in the current code page (double-byte characters compare whole).
bool MatchesPrefix(const char* prefix, const std::string& driverName);
// Whether any of the count prefixes matches.
bool MatchesAnyPrefix(const char* const* prefixes, int count, const std::string& driverName);
// Whether the driver belongs to a model of the table.
bool IsCutterDriver(const std::string& driverName);

// The capability bits of a driver (without DEVCAP_ROTATED, which follows the
// device mode). The print-and-cut record only chooses between three and four
// crop marks (layout choice 1); without one the models get three.
int GetModelCapabilities(const std::string& driverName, const CPrintCutInfo* printCut);

// Media limits in micrometres: minimum 1000 x 1000, maximum length 25 m;
// the maximum width of the models that set one. False (maxWidth untouched)
// for any other driver.
bool GetModelMediaLimits(const std::string& driverName, int* minWidth, int* minLength, int* maxWidth,
                         int* maxLength);
// Cutting-condition limits: force in gram-force, speed in cm/s, blade offset.
void GetModelConditionLimits(const std::string& driverName, int* minForce, int* maxForce, int* minSpeed,
                             int* maxSpeed, int* minOffset, int* maxOffset);

// The driver's private area at the end of its device mode. Block 1 holds
// the signature, the crop values and the shared area; block 2 the cutting
// conditions as words numbered from 0 at offset 64.
namespace DriverExtra {
inline constexpr int kBlock1Size = 65;   // a private area of this many bytes holds block 1
inline constexpr int kBlock2Size = 121;  // ... and block 2
inline constexpr int kStandardSize = 128;
inline constexpr int kSignature = 0;
inline constexpr int kSignatureCompare = 10;  // nine letters and their NUL
inline constexpr int kSignatureField = 12;
inline constexpr int kBlock2Enable = 12;
inline constexpr int kCropValue1 = 16;
inline constexpr int kCropValue2 = 20;
inline constexpr int kCropValue3 = 24;
inline constexpr int kCropValue4 = 28;
inline constexpr int kAreaTop = 32;
inline constexpr int kAreaBottom = 36;
inline constexpr int kAreaLeft = 40;
inline constexpr int kAreaRight = 44;
inline constexpr int kReportedCropValue3 = 48;
inline constexpr int kReportedCropValue4 = 52;
inline constexpr int kCropMarkCount = 56;
inline constexpr int kBlock2 = 64;
constexpr int Word(int n) { return kBlock2 + 4 * n; }
inline constexpr int kLayoutStamp = 3;
inline constexpr const char kVantreliaSignature[] = "VANTRELIA";
inline constexpr const char kAreaCheckSignature[] = "AREACHECK";

// Little-endian 32-bit words of the area; the caller checks the offset.
inline std::int32_t ReadWord(const BYTE* area, int offset)
{
    const std::uint32_t v = std::uint32_t{area[offset]} | std::uint32_t{area[offset + 1]} << 8 |
                            std::uint32_t{area[offset + 2]} << 16 | std::uint32_t{area[offset + 3]} << 24;
    return static_cast<std::int32_t>(v);
}
inline void WriteWord(BYTE* area, int offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) area[offset + i] = static_cast<BYTE>(v >> (8 * i));
}
}  // namespace DriverExtra
