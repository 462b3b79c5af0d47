// The anchor-point editing tool.
#pragma once

#include "app/tools/DrawTool.h"

// The anchor-point tool edits the nodes of curves. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool.
class CEditCurveTool : public CDrawTool {
public:
    CEditCurveTool() : CDrawTool(kToolEditCurve) {}
};
