// The text tool.
#pragma once

#include "app/tools/DrawTool.h"

// The text tool creates texts and edits them in place. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool.
class CTextTool : public CDrawTool {
public:
    CTextTool() : CDrawTool(kToolText) {}
};
