// The text tool.
#pragma once

#include "app/shell/CmdUI.h"
#include "app/tools/DrawTool.h"

// The text tool creates texts and edits them in place. Its own mouse and key handling
// comes with the tool's own work; until then it behaves as the base tool and its
// command stays disabled, so that no user picks a tool that does nothing. The select
// tool's double-click on a text still hands over to it through the tool list.
class CTextTool : public CDrawTool {
public:
    CTextTool() : CDrawTool(kToolText) {}

    void OnUpdateCmdUI(CCmdUI* cmdUI) override
    {
        CDrawTool::OnUpdateCmdUI(cmdUI);
        if (cmdUI != nullptr) cmdUI->Enable(FALSE);
    }
};
