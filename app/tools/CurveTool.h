// The polyline and curve tool.
#pragma once

#include "app/tools/DrawTool.h"

// The polyline and curve tool builds a curve node by node. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool.
class CCurveTool : public CDrawTool {
public:
    explicit CCurveTool(int kind) : CDrawTool(kind) {}
};
