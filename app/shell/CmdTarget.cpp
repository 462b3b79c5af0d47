#include "app/shell/CmdTarget.h"

void CCmdTarget::OnCommand(UINT first, UINT last, Handler handler, UpdateHandler update)
{
    m_entries.push_back({first, last, std::move(handler), std::move(update)});
}

void CCmdTarget::OnUpdate(UINT first, UINT last, UpdateHandler update)
{
    m_entries.push_back({first, last, Handler(), std::move(update)});
}

BOOL CCmdTarget::OnCmdMsg(UINT id, CCmdUI* cmdUI)
{
    for (const Entry& e : m_entries) {
        if (id < e.first || id > e.last)
            continue;
        if (cmdUI == nullptr) {
            if (!e.handler)
                continue;
            e.handler(id);
            return TRUE;
        }
        if (e.update) {
            e.update(cmdUI);
            return TRUE;
        }
    }
    return FALSE;
}

bool CCmdTarget::HasHandler(UINT id) const
{
    for (const Entry& e : m_entries)
        if (id >= e.first && id <= e.last && e.handler)
            return true;
    return false;
}

BOOL CCommandRouter::Execute(UINT id)
{
    // A button or key shows the state of the last idle pass; what changed
    // since may have disabled its command, which then does nothing, as a
    // greyed item would.
    CCmdUI state(id);
    Update(&state);
    if (!state.m_bEnabled)
        return FALSE;
    for (CCmdTarget* target : m_route)
        if (target != nullptr && target->OnCmdMsg(id, nullptr))
            return TRUE;
    return FALSE;
}

void CCommandRouter::Update(CCmdUI* cmdUI)
{
    for (CCmdTarget* target : m_route)
        if (target != nullptr && target->OnCmdMsg(cmdUI->m_nID, cmdUI))
            return;
    // No update handler: a command is usable exactly when someone carries it out.
    bool handled = false;
    for (CCmdTarget* target : m_route) {
        if (target == nullptr)
            continue;
        if (target->HasHandler(cmdUI->m_nID)) {
            handled = true;
            break;
        }
    }
    cmdUI->Enable(handled ? TRUE : FALSE);
}
