// A document as the output code sees it, set directly by the output tests.
#pragma once

#include "drawing/DrawObjectList.h"
#include "output/OutputDocument.h"
#include "output/PrintCutInfo.h"

// A print-and-cut record, cutting conditions and a current page (none when
// hasPage is false). The page's objects belong to the test.
class StubOutputDocument : public IOutputDocument {
public:
    const CPrintCutInfo& GetPrintCutRecord() const override { return record; }
    tagCutConditions GetCutConditions() const override { return conditions; }
    const CDrawObjectList* GetCurrentPageObjects() const override { return hasPage ? &page : nullptr; }

    CPrintCutInfo record;
    tagCutConditions conditions;
    CDrawObjectList page;
    bool hasPage = true;
};

// Conditions of the user's own choosing (neither use-machine flag set),
// with the half-cut length 510 and perforation length 20000 whose driver
// words truncate to 20 and 800.
inline tagCutConditions SampleCutConditions()
{
    tagCutConditions c;
    c.force = 120;
    c.speed = 30;
    c.offset = 250;
    c.quality = 2;
    c.overlapCount = 3;
    c.halfCutLength = 510;
    c.halfCutForce = 7;
    c.perforationLength = 20000;
    c.perforationForce = 90;
    c.useMachineCut = false;
    c.useMachinePerforation = false;
    return c;
}
