// What the output devices and the cut renderer need of the document.
#pragma once

#include <cstdint>

class CDrawObjectList;
class CPrintCutInfo;

// The cutting conditions as the cutter's driver receives them: force in
// gram-force, speed in cm/s, blade offset, quality and overlap count (-1 the
// machine's setting), half-cut and perforation lengths in micrometres with
// their forces, and whether the machine's own settings are used.
struct tagCutConditions {
    std::int32_t force = 0;
    std::int32_t speed = 0;
    std::int32_t offset = 0;
    std::int32_t quality = -1;
    std::int32_t overlapCount = -1;
    std::int32_t halfCutLength = 0;
    std::int32_t halfCutForce = 0;
    std::int32_t perforationLength = 0;
    std::int32_t perforationForce = 0;
    bool useMachineCut = true;
    bool useMachinePerforation = true;
};

// The document as output sees it: its print-and-cut record, its cutting
// conditions and the objects of its current page. The application's
// document implements it.
class IOutputDocument {
public:
    virtual ~IOutputDocument() = default;
    virtual const CPrintCutInfo& GetPrintCutRecord() const = 0;
    virtual tagCutConditions GetCutConditions() const = 0;
    // The objects of the current page, or null when there is no page.
    virtual const CDrawObjectList* GetCurrentPageObjects() const = 0;
};
