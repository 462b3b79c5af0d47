#pragma once
#include "NetworkCutterDevice.h"

// The series' network cutters, with a 5 s socket time-out.
class VTPRONetworkDevice : public NetworkCutterDevice {
public:
    VTPRONetworkDevice() : NetworkCutterDevice(5000) {}
};
