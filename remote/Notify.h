#pragma once
#include "RemoteControlApi.h"

// Tells a notification target that devices changed, where the design posted
// WM_DEVICECHANGE / DBT_DEVNODES_CHANGED to a window.
inline void PostDeviceChange(RemoteNotifyHandle target) {
    if (target && target->callback)
        target->callback(target->context, kRemoteNotifyDeviceChange, kRemoteNotifyDevNodesChanged, 0);
}
