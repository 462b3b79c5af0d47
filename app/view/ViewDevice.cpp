/*
 * Keeps a plain pointer to the current device source and never deletes it.
 */
#include "ViewDevice.h"

namespace {
IViewDeviceSource* s_source = nullptr;
}

IViewDeviceSource* GetViewDeviceSource() { return s_source; }
void SetViewDeviceSource(IViewDeviceSource* source) { s_source = source; }
