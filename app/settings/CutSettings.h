// The cutting conditions kept in the preferences and in every document.
#pragma once

#include <cstdint>

class CArchive;

// The cutting conditions: kept in the preferences (the conditions of the last
// cut, which seed every new document) and in every document. -1 in quality
// and overlap count means "not set" and is passed on unchanged.
class CCutSettings {
public:
    std::int32_t nForce = 50;            // cut force, gram-force
    std::int32_t nSpeed = 30;            // cut speed, cm/s
    std::int32_t nOffset = 250;          // blade offset
    std::int32_t nQuality = -1;          // -1 machine setting, 0 normal, 1 heavy, 2 high speed
    std::int32_t nOverlapCount = -1;     // -1 machine setting
    std::int32_t nPerfHalfCutLength = 500;   // micrometres
    std::int32_t nPerfHalfCutForce = 1;      // gram-force
    std::int32_t nPerfCutLength = 20000;     // micrometres
    std::int32_t nPerfCutForce = 50;         // gram-force
    bool bUseMachineCut = true;
    bool bUseMachinePerf = true;

    // The 38-byte record of the document file. Its field order differs from
    // the order above; a read that runs out of data throws end-of-file with
    // the fields read so far already stored.
    void Serialize(CArchive& ar);

    static constexpr int kRecordSize = 38;

    friend bool operator==(const CCutSettings&, const CCutSettings&) = default;
};
