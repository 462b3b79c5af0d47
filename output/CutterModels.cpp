/*
 * Answers questions about a cutter from its driver name: whether it is a known model, what it can
 * do and which limits apply. The answers come from testing the name against the prefix table, so
 * where one prefix begins another the order of the tests decides the result.
 */
#include "output/CutterModels.h"

#include <cstring>

#include "output/PrintCutInfo.h"
#include "platform/CodePage.h"

// Matches indexes this table with the kModel constants, so an entry cannot move without its
// constant. A VT-480 name also matches the shorter "Corvane VT-".
const char* const g_modelPrefixes[kModelPrefixCount] = {
    "Corvane VT-480", "Corvane VT-360",  "Corvane VT-250", "Corvane DW-",
    "Corvane ZAVR-7 ", "Corvane VT-",    "Corvane NB-18",  "Corvane PM-",
    "Corvane HL-52",  "Corvane PM-30",   "Corvane TK-",
};

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
BYTE Lower(BYTE c) { return c >= 'A' && c <= 'Z' ? static_cast<BYTE>(c - 'A' + 'a') : c; }

bool Matches(int model, const std::string& driverName) { return MatchesPrefix(g_modelPrefixes[model], driverName); }

constexpr int kCaps4Marks = DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS | DEVCAP_SHARED_AREA | DEVCAP_FOUR_MARKS;

}  // namespace

bool MatchesPrefix(const char* prefix, const std::string& driverName)
{
    if (prefix == nullptr) return false;
    const std::size_t n = std::strlen(prefix);
    // Keeps the indexing below within the name.
    if (driverName.size() < n) return false;
    const int codePage = GetAnsiCodePage();
    for (std::size_t i = 0; i < n; ++i) {
        const BYTE a = static_cast<BYTE>(prefix[i]);
        const BYTE b = static_cast<BYTE>(driverName[i]);
        // A lead byte at the very end of the prefix has no partner there and is compared as a
        // single byte.
        if (IsDBCSLeadByte(a, codePage) && i + 1 < n) {
            // A double-byte character has no case: both bytes must agree.
            if (a != b || prefix[i + 1] != driverName[i + 1]) return false;
            ++i;
            continue;
        }
        if (Lower(a) != Lower(b)) return false;
    }
    return true;
}

bool MatchesAnyPrefix(const char* const* prefixes, int count, const std::string& driverName)
{
    for (int i = 0; i < count; ++i) {
        if (MatchesPrefix(prefixes[i], driverName)) return true;
    }
    return false;
}

bool IsCutterDriver(const std::string& driverName)
{
    return MatchesAnyPrefix(g_modelPrefixes, kModelPrefixCount, driverName);
}

// The first matching model wins; an unknown driver gets 0.
int GetModelCapabilities(const std::string& driverName, const CPrintCutInfo* printCut)
{
    if (Matches(kModelTK, driverName)) return DEVCAP_CROP_MARKS | DEVCAP_SHARED_AREA | DEVCAP_AREA_CHECK;
    // Tested before its shorter family prefix "Corvane PM-".
    if (Matches(kModelPM30, driverName)) return DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS;
    if (Matches(kModelPM, driverName) || Matches(kModelHL52, driverName)) return kCaps4Marks;
    if (Matches(kModelNB18, driverName) || Matches(kModelVT, driverName)) {
        // Without a record no layout was chosen: three marks.
        const bool fourMarks = printCut != nullptr && printCut->m_nLayoutPoints == 1;
        // Layout 1 keeps the four-mark bit; other layouts clear it and leave the rest of the set.
        const int marks = fourMarks ? kCaps4Marks : kCaps4Marks & ~DEVCAP_FOUR_MARKS;
        return marks | DEVCAP_MACHINE_SETTINGS | DEVCAP_PERFORATION | DEVCAP_RED_PERFORATION;
    }
    if (Matches(kModelDW, driverName) || Matches(kModelZAVR7, driverName)) return DEVCAP_ORIGIN_LOWER;
    return 0;
}

// Null outputs are skipped. The minimums and the maximum length are written even when the result
// is false, as for a VT name other than the three tested here.
bool GetModelMediaLimits(const std::string& driverName, int* minWidth, int* minLength, int* maxWidth,
                         int* maxLength)
{
    if (minWidth != nullptr) *minWidth = 1000;
    if (minLength != nullptr) *minLength = 1000;
    if (maxLength != nullptr) *maxLength = 25000000;
    int width = 0;
    if (Matches(kModelNB18, driverName)) {
        width = 604200;
    } else if (Matches(kModelVT250, driverName)) {
        width = 1224000;
    } else if (Matches(kModelVT360, driverName)) {
        width = 1524000;
    } else if (Matches(kModelVT480, driverName)) {
        width = 1842000;
    } else {
        return false;
    }
    if (maxWidth != nullptr) *maxWidth = width;
    return true;
}

void GetModelConditionLimits(const std::string& driverName, int* minForce, int* maxForce, int* minSpeed,
                             int* maxSpeed, int* minOffset, int* maxOffset)
{
    // There are two sets of limits, one for the VT family and one for everything else, so NB-18
    // and unknown drivers share a force range of 30 to 350.
    const bool vt = Matches(kModelVT, driverName);
    if (minForce != nullptr) *minForce = vt ? 20 : 30;
    if (maxForce != nullptr) *maxForce = vt ? 600 : 350;
    if (minSpeed != nullptr) *minSpeed = 1;
    if (maxSpeed != nullptr) *maxSpeed = vt ? 105 : 50;
    if (minOffset != nullptr) *minOffset = 0;
    if (maxOffset != nullptr) *maxOffset = 1000;
}
