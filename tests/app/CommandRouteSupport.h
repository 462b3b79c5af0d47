// The state a command route gives a menu item, for tests of view commands.
#pragma once

#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"

inline bool CommandEnabled(CCommandRouter& router, UINT id)
{
    CCmdUI ui(id);
    router.Update(&ui);
    return ui.m_bEnabled != FALSE;
}

inline int CommandCheck(CCommandRouter& router, UINT id)
{
    CCmdUI ui(id);
    router.Update(&ui);
    return ui.m_nCheck;
}
