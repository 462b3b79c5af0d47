#pragma once
#include "UsbCutterDevice.h"

// The single model's USB cutter: one name is filter and model name.
class NB18UsbDevice : public UsbCutterDevice {
public:
    NB18UsbDevice() : UsbCutterDevice("Corvane NB-18", "", "Corvane NB-18") {}
};
