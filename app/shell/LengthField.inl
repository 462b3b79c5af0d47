#pragma once

#include "platform/Exception.h"

template <typename Fn>
BOOL RunDataExchange(IDialogControls& dialog, BOOL saveAndValidate, Fn&& exchange)
{
    CDataExchange dx(dialog, saveAndValidate);
    try {
        exchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}
