// The text tool.
#pragma once

#include "app/shell/CmdUI.h"
#include "app/tools/DrawTool.h"

// The text tool creates texts and edits them in place. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool, cannot be
// picked and its command stays disabled, so that no user ends up in a tool that does
// nothing (the select tool's double-click on a text does not hand over to it either).
class CTextTool : public CDrawTool {
public:
    CTextTool() : CDrawTool(kToolText) {}

    bool IsAvailable() const override { return false; }
    void OnUpdateCmdUI(CCmdUI* cmdUI) override
    {
        CDrawTool::OnUpdateCmdUI(cmdUI);
        if (cmdUI != nullptr) cmdUI->Enable(IsAvailable() ? TRUE : FALSE);
    }
};
