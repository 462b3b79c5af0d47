// The select tool.
#pragma once

#include "app/tools/DrawTool.h"

// The select tool picks, moves and resizes objects and draws the selection band. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool.
class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(kToolSelect) {}
};
