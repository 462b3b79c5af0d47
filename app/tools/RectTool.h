// The rectangle, ellipse, star and polygon tool.
#pragma once

#include "app/tools/DrawTool.h"

// The rectangle-family tool (rectangle, ellipse, star, polygon) drags out a shape of its kind. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool.
class CRectTool : public CDrawTool {
public:
    explicit CRectTool(int kind) : CDrawTool(kind) {}
};
