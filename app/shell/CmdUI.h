// The state an update handler gives a menu item or tool button.
#pragma once

#include "platform/Types.h"

// The state a command's update handler gives its menu item or tool button.
// The Qt side reads it back after the handler ran.
class CCmdUI {
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE) { m_bEnabled = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    // A check shown as a radio mark.
    virtual void SetRadio(BOOL on = TRUE)
    {
        m_bRadio = true;
        m_nCheck = on ? 1 : 0;
    }

    UINT m_nID;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    bool m_bRadio = false;
};
